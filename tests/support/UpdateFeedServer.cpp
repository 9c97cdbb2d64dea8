// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UpdateFeedServer.h"

#include <QFile>
#include <QFileInfo>
#include <QSslSocket>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// Sends one response on one connection, in pieces as the socket drains.
class Exchange : public QObject
{
public:
    Exchange(QSslSocket *socket, const UpdateFeedServer::Response &response)
        : QObject(socket), m_socket(socket), m_response(response)
    {
        if (!response.file.isEmpty()) {
            m_file.setFileName(response.file);
            (void)m_file.open(QIODevice::ReadOnly);
            m_length = m_file.size();
        } else {
            m_length = response.body.size();
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        if (!response.location.isEmpty())
            head += "Location: " + response.location + "\r\n";
        if (response.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Content-Length: " + QByteArray::number(response.announcedLength.value_or(m_length)) + "\r\n";
        head += "\r\n";
        m_socket->write(head);
        connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &Exchange::pump);
        pump();
    }

private:
    QByteArray nextPiece(qint64 size)
    {
        if (m_file.isOpen())
            return m_file.read(size);
        const QByteArray piece = m_response.body.mid(m_sent, size);
        return piece;
    }

    void pump()
    {
        if (m_finished || m_socket->encryptedBytesToWrite() + m_socket->bytesToWrite() > 512 * 1024)
            return;
        qint64 limit = m_response.closeAfter >= 0 ? m_response.closeAfter : m_length;
        while (m_sent < limit && m_socket->bytesToWrite() < 512 * 1024) {
            const QByteArray piece = nextPiece(std::min<qint64>(64 * 1024, limit - m_sent));
            if (piece.isEmpty())
                break;
            m_sent += piece.size();
            if (m_response.chunked)
                m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            else
                m_socket->write(piece);
        }
        if (m_sent >= limit) {
            m_finished = true;
            if (m_response.chunked && m_response.closeAfter < 0)
                m_socket->write("0\r\n\r\n");
            if (!m_response.holdOpen)
                m_socket->disconnectFromHost();
        }
    }

    QSslSocket *m_socket;
    UpdateFeedServer::Response m_response;
    QFile m_file;
    qint64 m_length = 0;
    qint64 m_sent = 0;
    bool m_finished = false;
};

} // namespace

// Takes each connection as an encrypted socket of its own and hands it on
// once the handshake is done.
class UpdateFeedServer::Listener : public QTcpServer
{
public:
    explicit Listener(UpdateFeedServer *server) : m_server(server) { }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(m_server);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSslConfiguration(m_server->m_configuration);
        connect(socket, &QSslSocket::encrypted, m_server, [this, socket] { m_server->serve(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    UpdateFeedServer *m_server;
};

UpdateFeedServer::~UpdateFeedServer() = default;

quint16 UpdateFeedServer::port() const
{
    return m_listener->serverPort();
}

UpdateFeedServer::UpdateFeedServer(const TestCertificateAuthority::Issued &certificate, QObject *parent)
    : QObject(parent), m_listener(std::make_unique<Listener>(this))
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate.certificate);
    configuration.setPrivateKey(certificate.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    // HTTP/1.1 only: the answers are written by hand.
    configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    m_configuration = configuration;
}

bool UpdateFeedServer::listen()
{
    return m_listener->listen(QHostAddress::LocalHost, 0);
}

QString UpdateFeedServer::baseURL() const
{
    return u"https://127.0.0.1:%1/moxel/"_s.arg(port());
}

void UpdateFeedServer::setResponse(const QString &path, const Response &response)
{
    m_responses.insert(path, response);
}

void UpdateFeedServer::serve(QSslSocket *socket)
{
    struct Request {
        QByteArray text;
        bool answered = false;
    };
    auto request = std::make_shared<Request>();
    const auto read = [this, socket, request] {
        if (request->answered)
            return;
        request->text.append(socket->readAll());
        if (!request->text.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> line = request->text.left(request->text.indexOf("\r\n")).split(' ');
        request->answered = true;
        const QString path = line.size() >= 2 ? QString::fromLatin1(line.at(1)) : QString();
        m_requests.append(path);
        Response response;
        response.status = 404;
        response = m_responses.value(path, response);
        new Exchange(socket, response);
    };
    connect(socket, &QSslSocket::readyRead, this, read);
    // The request may have come with the end of the handshake.
    if (socket->bytesAvailable() > 0)
        read();
}
