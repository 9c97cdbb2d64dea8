// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HAContentDecoder.h"
#include "connection/client/HomeAssistantClientTimings.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkRequest>
#include <QObject>

#include <deque>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The client's one network session for REST: a QNetworkAccessManager on the
// main thread that follows no redirect, keeps and sends no cookie, caches
// nothing and verifies TLS. It asks for gzip itself, so Qt hands compressed
// bodies over as they came and the caller inflates them where it likes (off
// the main thread for large ones). At most maxConcurrentRequests are on the wire at
// once; later ones wait in order. It answers, for each request, whether a
// complete HTTP response came back; what the response means is the client's
// business.
class HARestTransport : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxConcurrentRequests = 4;
    // A larger body is refused rather than held in memory.
    static constexpr qint64 maxResponseSize = qint64(64) * 1024 * 1024;

    struct Outcome {
        enum class Kind {
            Response, // a complete HTTP Response: status and whole body
            NoResponse, // transport failure, time-out or abort
            TooLarge, // the body outgrew maxResponseSize
        };
        Kind kind = Kind::NoResponse;
        int status = 0;
        // As sent: maxResponseSize caps the bytes on the wire; the caller
        // caps what they inflate to.
        HAContentDecoder::Body body;
    };
    using Completion = std::function<void(Outcome)>;

    // Qt sends a request again by itself when the connection closes before
    // an answer. Harmless for a read; a command could run twice.
    enum class Resend { Allowed, Never };

    explicit HARestTransport(const HomeAssistantClientTimings &timings, QObject *parent = nullptr);
    ~HARestTransport() override;

    // Queues one request; `done` is called exactly once on the main thread,
    // possibly from inside abort() or abortAll(), never inside send().
    // `method` is "GET" (the body is ignored) or "POST". With Resend::Never,
    // a request that Qt would send again fails as `noResponse` instead.
    [[nodiscard]] quint64 send(QNetworkRequest request, QByteArray method, QByteArray body, Resend resend,
                               Completion done);
    // Completes the request with `noResponse` now: a waiting one is never sent.
    void abort(quint64 id);
    // abort() for every request, waiting or on the wire.
    void abortAll();

    [[nodiscard]] int inFlightCount() const { return int(m_active.size()); }
    [[nodiscard]] int waitingCount() const { return int(m_waiting.size()); }

private:
    struct Waiting {
        quint64 id;
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;
        Resend resend;
        Completion done;
    };
    struct Active {
        QNetworkReply *reply = nullptr;
        Completion done;
        bool aborted = false; // by abort(), abortAll() or the total time limit
        bool tooLarge = false;
    };

    void startWaiting();
    void start(Waiting waiting);
    void finish(quint64 id);

    HomeAssistantClientTimings m_timings;
    QNetworkAccessManager *m_manager;
    std::deque<Waiting> m_waiting;
    QHash<quint64, Active> m_active;
    quint64 m_nextId = 1;
};
