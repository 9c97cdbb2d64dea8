// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TestCertificates.h"

#include <QHash>
#include <QObject>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpServer>

#include <memory>
#include <optional>

// An HTTPS release feed on 127.0.0.1: answers each path as the test set it,
// faults included (lengths that lie, chunked bodies, early closes,
// redirects), and records what was asked. Its certificate comes from a test
// authority that only the client under test is told to trust.
class UpdateFeedServer : public QObject
{
    Q_OBJECT

public:
    struct Response {
        int status = 200;
        QByteArray body;
        // a file served in pieces instead of `body`
        QString file;
        // the Content-Length sent; the body's real length when absent
        std::optional<qint64> announcedLength;
        // sends the body chunked, with no length
        bool chunked = false;
        QByteArray location;
        // closes the connection after this many body bytes
        qint64 closeAfter = -1;
        // with closeAfter: keeps the connection open instead, sending nothing
        bool holdOpen = false;
    };

    explicit UpdateFeedServer(const TestCertificateAuthority::Issued &certificate, QObject *parent = nullptr);
    ~UpdateFeedServer() override;

    [[nodiscard]] bool listen();
    [[nodiscard]] quint16 port() const;
    // "https://127.0.0.1:<port>/moxel/"
    [[nodiscard]] QString baseURL() const;

    void setResponse(const QString &path, const Response &response);
    // the paths asked for, in order
    [[nodiscard]] const QStringList &requests() const { return m_requests; }

private:
    class Listener;
    void serve(QSslSocket *socket);

    std::unique_ptr<Listener> m_listener;
    QSslConfiguration m_configuration;
    QHash<QString, Response> m_responses;
    QStringList m_requests;
};
