// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/StagingJob.h"

#include "model/AppInfo.h"
#include "model/L10n.h"
#include "update/Ed25519.h"
#include "update/StagingFolder.h"
#include "update/UpdateNetwork.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 readChunk = 256 * 1024;

AppUpdaterError httpError()
{
    return AppUpdaterError::downloadFailed(u"HTTP"_s);
}

AppUpdaterError noPublisherKey()
{
    return AppUpdaterError::downloadFailed(
        L10n::t(u"esta versão do Moxel não tem a chave do publicador e não pode instalar atualizações."_s,
                u"this build of Moxel has no publisher key and cannot install updates."_s));
}

} // namespace

StagingJob::StagingJob(AppUpdater *updater, ReleaseInfo release, AppUpdater::ProgressHandler progress,
                       AppUpdater::Completion completion)
    : QObject(updater), m_updater(updater), m_settings(updater->settings()), m_checkObserver(updater->checkObserver()),
      m_release(std::move(release)), m_progress(std::move(progress)), m_completion(std::move(completion))
{
    connect(&m_checks, &QFutureWatcher<Checked>::finished, this, &StagingJob::checksFinished);
}

StagingJob::~StagingJob()
{
    m_cancelled->store(true);
    if (m_checks.isRunning())
        m_checks.waitForFinished();
    closeFile();
    if (!m_done && !m_folder.isEmpty())
        (void)StagingFolder::remove(m_folder);
}

void StagingJob::start()
{
    const UpdateResult<AppUpdater::DownloadPlan> plan =
        AppUpdater::validateBeforeDownload(m_release, AppInfo::version(), m_settings);
    if (!plan) {
        fail(plan.error());
        return;
    }
    // Without the publisher's key any validly signed bundle would pass:
    // such a build announces releases but installs none.
    if (!Ed25519::isPublicKey(m_settings.publisherKey)) {
        fail(noPublisherKey());
        return;
    }
    m_limit = plan.value().size;

    UpdateResult<QString> folder = StagingFolder::create(m_settings.stagingParent);
    if (!folder) {
        fail(folder.error());
        return;
    }
    m_folder = folder.value();
    const QByteArray archive =
        QFile::encodeName(QDir(m_folder).filePath(QString::fromLatin1(StagingFolder::archiveName)));
    m_fd = open(archive.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        fail(AppUpdaterError::systemErrno(errno));
        return;
    }

    m_manager = UpdateNetwork::makeManager();
    QNetworkRequest request = UpdateNetwork::makeRequest(QUrl(plan.value().url, QUrl::StrictMode), m_settings, {});
    request.setTransferTimeout(int(m_settings.downloadTimeout.count()));
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { (void)acceptMetaData(); });
    connect(m_reply, &QNetworkReply::readyRead, this, &StagingJob::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &StagingJob::downloadFinished);
}

void StagingJob::cancel()
{
    if (m_done)
        return;
    m_cancelled->store(true);
    // The caller may be gone as soon as this returns: nothing of it is
    // called or kept from here on.
    m_progress = {};
    m_completion = {};
    // A running check ends its stage first; checksFinished() then cleans up.
    if (!m_checks.isRunning())
        fail(AppUpdaterError::of(AppUpdaterError::Kind::Cancelled));
}

// The status and the announced length, checked before any byte is kept.
bool StagingJob::acceptMetaData()
{
    if (m_metaDataChecked || !m_reply)
        return !m_done;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return true;
    m_metaDataChecked = true;
    if (status.toInt() != 200) {
        fail(httpError());
        return false;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        m_expected = length.toLongLong();
        if (m_expected > m_limit) {
            fail(AppUpdaterError::fileSizeDiffers());
            return false;
        }
    }
    return true;
}

void StagingJob::readBody()
{
    if (m_done || !m_reply || !acceptMetaData())
        return;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(readChunk);
        if (chunk.isEmpty())
            break;
        if (m_written + chunk.size() > m_limit) {
            fail(AppUpdaterError::fileSizeDiffers());
            return;
        }
        const char *data = chunk.constData();
        qsizetype left = chunk.size();
        while (left > 0) {
            const ssize_t written = write(m_fd, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0) {
                fail(AppUpdaterError::systemErrno(errno));
                return;
            }
            data += written;
            left -= written;
        }
        m_written += chunk.size();
        report(m_expected > 0 ? double(m_written) / double(m_expected) : 0.0, m_written, m_expected);
    }
}

void StagingJob::downloadFinished()
{
    if (m_done || !m_reply)
        return;
    if (!acceptMetaData())
        return;
    readBody();
    if (m_done)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->disconnect(this);
    if (error != QNetworkReply::NoError && status == 0) {
        fail(AppUpdaterError::system(errorText));
        return;
    }
    if (status != 200) {
        fail(httpError());
        return;
    }
    if (error != QNetworkReply::NoError) {
        fail(AppUpdaterError::system(errorText));
        return;
    }
    struct stat info {
    };
    if (fstat(m_fd, &info) != 0) {
        fail(AppUpdaterError::systemErrno(errno));
        return;
    }
    closeFile();
    if (info.st_size != m_limit || m_written != m_limit) {
        fail(AppUpdaterError::fileSizeDiffers());
        return;
    }
    m_checks.setFuture(
        QtConcurrent::run(&StagingJob::check, m_folder, m_release, m_settings, m_checkObserver, m_cancelled));
}

StagingJob::Checked StagingJob::check(const QString &folder, const ReleaseInfo &release, const UpdateSettings &settings,
                                      const AppUpdater::CheckObserver &observer,
                                      const std::shared_ptr<std::atomic<bool>> &cancelled)
{
    const auto starting = [&observer](AppUpdater::Check check) {
        if (observer)
            observer(check);
    };
    const QString archive = QDir(folder).filePath(QString::fromLatin1(StagingFolder::archiveName));
    starting(AppUpdater::Check::Digest);
    if (auto digest = AppUpdater::verifyDigest(archive, release.sha256); !digest)
        return {digest.error(), {}, {}};
    if (cancelled->load())
        return {AppUpdaterError::of(AppUpdaterError::Kind::Cancelled), {}, {}};
    starting(AppUpdater::Check::Archive);
    UpdateResult<QString> bundle = AppUpdater::unpackAndValidate(folder, release, settings);
    if (!bundle)
        return {bundle.error(), {}, {}};
    if (cancelled->load())
        return {AppUpdaterError::of(AppUpdaterError::Kind::Cancelled), {}, {}};
    starting(AppUpdater::Check::Fingerprint);
    UpdateResult<QByteArray> fingerprint = AppUpdater::bundleFingerprint(bundle.value());
    if (!fingerprint)
        return {fingerprint.error(), {}, {}};
    return {std::nullopt, bundle.value(), fingerprint.value()};
}

void StagingJob::checksFinished()
{
    if (m_done)
        return;
    // Cancelled while the last check ran: nothing is recorded or reported,
    // and the folder goes.
    if (m_cancelled->load()) {
        fail(AppUpdaterError::of(AppUpdaterError::Kind::Cancelled));
        return;
    }
    const Checked checked = m_checks.result();
    if (checked.error) {
        fail(*checked.error);
        return;
    }
    if (m_updater)
        m_updater->recordVerifiedBundle(checked.bundle, {checked.fingerprint, m_release.version});
    if (!QFile::remove(QDir(m_folder).filePath(QString::fromLatin1(StagingFolder::archiveName)))) {
        fail(AppUpdaterError::system(u"The downloaded archive could not be removed."_s));
        return;
    }
    report(1.0, m_limit, m_limit);
    complete(checked.bundle);
}

void StagingJob::fail(const AppUpdaterError &error)
{
    if (m_done)
        return;
    if (m_reply) {
        QNetworkReply *reply = std::exchange(m_reply, nullptr);
        reply->disconnect(this);
        UpdateNetwork::discardLater(reply);
    }
    closeFile();
    if (!m_folder.isEmpty())
        (void)StagingFolder::remove(std::exchange(m_folder, QString()));
    complete(error);
}

void StagingJob::report(double fraction, qint64 received, qint64 expected)
{
    // Called through a copy: the handler may cancel the job, which lets go
    // of the job's own copy.
    if (const AppUpdater::ProgressHandler progress = m_progress)
        progress(fraction, received, expected);
}

void StagingJob::complete(UpdateResult<QString> result)
{
    m_done = true;
    auto completion = std::move(m_completion);
    m_completion = {};
    m_progress = {};
    deleteLater();
    // Always after the call that started the run has returned, and only
    // while the updater that made the job, and whose thread the completion
    // belongs to, is still there.
    if (completion && m_updater) {
        QMetaObject::invokeMethod(
            m_updater.data(), [completion = std::move(completion), result = std::move(result)] { completion(result); },
            Qt::QueuedConnection);
    }
}

void StagingJob::closeFile()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}
