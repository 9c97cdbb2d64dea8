// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReleaseToolFeed.h"

#include <QFile>

using namespace Qt::StringLiterals;

ReleaseToolFeed::ReleaseToolFeed(QString releaseTool) : m_tool(std::move(releaseTool)) { }

std::optional<QString> ReleaseToolFeed::setUp()
{
    if (!m_folder.isValid())
        return u"no temporary folder"_s;
    if (!m_server.listen())
        return u"the feed server does not listen"_s;
    QFile authority(filePath(u"authority.pem"_s));
    if (!authority.open(QIODevice::WriteOnly) || authority.write(m_authority.certificatePem()) <= 0)
        return u"the authority's certificate could not be written"_s;
    authority.close();
    const ProgramRun feed = runTool({u"keygen"_s, feedKeyFile()});
    const ProgramRun publisher = runTool({u"keygen"_s, publisherKeyFile()});
    for (const ProgramRun *run : {&feed, &publisher}) {
        if (run->exitStatus != QProcess::NormalExit || run->exitCode != 0)
            return u"keygen failed: "_s + QString::fromUtf8(run->err);
    }
    m_feedKey = QString::fromLatin1(feed.out.trimmed());
    m_publisherKey = QString::fromLatin1(publisher.out.trimmed());
    return std::nullopt;
}

ProgramRun ReleaseToolFeed::runTool(const QStringList &arguments, int timeoutMs, const QString &workingDirectory) const
{
    return ProgramRun::of(m_tool, arguments, QProcessEnvironment::systemEnvironment(), workingDirectory, timeoutMs);
}

ProgramRun ReleaseToolFeed::makeRelease(const QString &program, const QString &version, const QString &out,
                                        int timeoutMs, const QString &workingDirectory) const
{
    return runTool({u"make"_s, u"--program"_s, program, u"--version"_s, version, u"--publisher-key"_s,
                    publisherKeyFile(), u"--feed-key"_s, feedKeyFile(), u"--base-url"_s, m_server.baseURL(), u"--out"_s,
                    out},
                   timeoutMs, workingDirectory);
}

void ReleaseToolFeed::serve(const QByteArray &feed, const QString &version, const QString &archive)
{
    UpdateFeedServer::Response latest;
    latest.body = feed;
    m_server.setResponse(u"/moxel/latest.json"_s, latest);
    UpdateFeedServer::Response download;
    download.file = archive;
    m_server.setResponse(u"/moxel/"_s + version + u"/Moxel.zip"_s, download);
}

void ReleaseToolFeed::answerArchive(const QString &version, int status)
{
    UpdateFeedServer::Response answer;
    answer.status = status;
    answer.body = "<html><body>" + QByteArray::number(status) + "</body></html>\n";
    m_server.setResponse(u"/moxel/"_s + version + u"/Moxel.zip"_s, answer);
}

QProcessEnvironment ReleaseToolFeed::environment(const QString &staging) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"MOXEL_TEST_UPDATE_BASE_URL"_s, m_server.baseURL());
    environment.insert(u"MOXEL_TEST_UPDATE_FEED_KEY"_s, m_feedKey);
    environment.insert(u"MOXEL_TEST_UPDATE_PUBLISHER_KEY"_s, m_publisherKey);
    environment.insert(u"MOXEL_TEST_UPDATE_CA_FILE"_s, filePath(u"authority.pem"_s));
    environment.insert(u"MOXEL_TEST_UPDATE_STAGING_DIR"_s, staging);
    return environment;
}
