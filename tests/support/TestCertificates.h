// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// Certificate authorities and server certificates made at test time, so an
// HTTPS server on 127.0.0.1 can be trusted by exactly the code that is told
// to trust it and by nothing else.
class TestCertificateAuthority
{
public:
    struct Issued {
        QSslCertificate certificate;
        QSslKey key;
    };

    explicit TestCertificateAuthority(const QString &name);

    [[nodiscard]] const QSslCertificate &certificate() const { return m_certificate; }
    [[nodiscard]] QByteArray certificatePem() const { return m_certificate.toPem(); }

    // A server certificate for 127.0.0.1 (and localhost) signed by this
    // authority.
    [[nodiscard]] Issued issueServerCertificate() const;

private:
    QSslCertificate m_certificate;
    QByteArray m_keyPem;
};
