// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/UpdateSettings.h"

#include "UpdateBuildSettings.h"
#include "model/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

#ifdef MOXEL_UPDATE_TEST_SETTINGS
// Fills the settings from constants compiled into the program and derives the feed's host and TLS
// configuration from them. In a build with MOXEL_UPDATE_TEST_SETTINGS, environment variables are
// applied last and replace single values. Limits and time-outs keep the defaults of the struct.
QList<QSslCertificate> certificatesFromFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 1 MiB is read; certificates beyond that are not seen.
    return QSslCertificate::fromData(file.read(1 << 20), QSsl::Pem);
}

// A variable that is set but empty still counts: an empty feed key replaces the built-in one and
// so turns in-app updating off.
void applyTestEnvironment(UpdateSettings &settings)
{
    if (qEnvironmentVariableIsSet("MOXEL_TEST_UPDATE_BASE_URL"))
        settings.baseURL = qEnvironmentVariable("MOXEL_TEST_UPDATE_BASE_URL");
    if (qEnvironmentVariableIsSet("MOXEL_TEST_UPDATE_FEED_KEY"))
        settings.feedKeyBase64 = qEnvironmentVariable("MOXEL_TEST_UPDATE_FEED_KEY");
    if (qEnvironmentVariableIsSet("MOXEL_TEST_UPDATE_PUBLISHER_KEY"))
        settings.publisherKey = QByteArray::fromBase64(qgetenv("MOXEL_TEST_UPDATE_PUBLISHER_KEY"));
    if (qEnvironmentVariableIsSet("MOXEL_TEST_UPDATE_CA_FILE"))
        settings.extraCertificateAuthorities = certificatesFromFile(qEnvironmentVariable("MOXEL_TEST_UPDATE_CA_FILE"));
    if (qEnvironmentVariableIsSet("MOXEL_TEST_UPDATE_STAGING_DIR"))
        settings.stagingParent = qEnvironmentVariable("MOXEL_TEST_UPDATE_STAGING_DIR");
}
#endif

} // namespace

UpdateSettings UpdateSettings::fromBuild()
{
    UpdateSettings settings;
    settings.baseURL = QString::fromUtf8(AppInfo::updateBaseURLString);
    // The feed key stays Base64 text, since UpdateTrust decodes it strictly later, while the
    // publisher key is turned into raw bytes here.
    settings.feedKeyBase64 = QString::fromLatin1(MoxelUpdateBuild::feedKey);
    settings.publisherKey = QByteArray::fromBase64(QByteArray(MoxelUpdateBuild::publisherKey));
    settings.extraCertificateAuthorities = QSslCertificate::fromData(QByteArray(MoxelUpdateBuild::extraAuthorities));
    settings.stagingParent = QDir::tempPath();
#ifdef MOXEL_UPDATE_TEST_SETTINGS
    applyTestEnvironment(settings);
#endif
    return settings;
}

QString UpdateSettings::host() const
{
    // A base address that strict parsing refuses gives an empty host.
    return QUrl(baseURL, QUrl::StrictMode).host();
}

QSslConfiguration UpdateSettings::tlsConfiguration() const
{
    // Works on a copy of the default configuration, so the extra authorities do not reach the
    // program's other connections.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!extraCertificateAuthorities.isEmpty())
        configuration.addCaCertificates(extraCertificateAuthorities);
    // Set explicitly, so that a changed default cannot switch off the check of the feed's
    // certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}
