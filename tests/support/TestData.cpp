// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestData.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace {

// The sample files that tests and the fake server read.
const char *const kSampleFiles[] = {"states-real.json", "areas-real.json", "config.json"};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read test data %s", qPrintable(file.fileName()));
        return {};
    }
    return file.readAll();
}

// A JSON literal of a test; one that is not an array (or an object) stops
// the test program, naming it.
QJsonDocument literal(const char *json, bool array)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (array ? !document.isArray() : !document.isObject())
        qFatal("bad JSON %s literal in a test: %s: %s", array ? "array" : "object", qPrintable(error.errorString()),
               json);
    return document;
}

} // namespace

namespace TestData {

QString path(const QString &name)
{
    return u"" MOXEL_TEST_DATA_DIR "/"_s + name;
}

QByteArray read(const QString &name)
{
    return readWhole(path(name));
}

QString samplesFolder()
{
    return u"" MOXEL_HA_SAMPLES_DIR ""_s;
}

QString samplePath(const QString &name)
{
    return samplesFolder() + u'/' + name;
}

QByteArray readSample(const QString &name)
{
    if (samplesMissing())
        return {};
    return readWhole(samplePath(name));
}

QJsonArray sampleStates(const QHash<QString, QJsonObject> &changes)
{
    QJsonArray states;
    for (const QJsonValue &value : QJsonDocument::fromJson(readSample(u"states-real.json"_s)).array()) {
        QJsonObject state = value.toObject();
        const auto change = changes.constFind(state.value(u"entity_id"_s).toString());
        if (change != changes.cend()) {
            QJsonObject attributes = state.value(u"attributes"_s).toObject();
            for (auto it = change->begin(); it != change->end(); ++it) {
                if (it.key() == u"state"_s)
                    state.insert(it.key(), it.value());
                else
                    attributes.insert(it.key(), it.value());
            }
            state.insert(u"attributes"_s, attributes);
        }
        states.append(state);
    }
    return states;
}

QJsonArray sampleAreas()
{
    return QJsonDocument::fromJson(readSample(u"areas-real.json"_s)).array();
}

std::optional<QString> samplesMissing()
{
    for (const char *name : kSampleFiles) {
        const QFileInfo file(samplePath(QString::fromLatin1(name)));
        if (!file.isFile() || !file.isReadable())
            return u"the real Home Assistant samples are not in %1 (%2 is missing); point the CMake cache path "
                   u"MOXEL_HA_SAMPLES_DIR at them"_s.arg(samplesFolder(), file.fileName());
    }
    return std::nullopt;
}

bool samplesRequired()
{
    return qEnvironmentVariable("CI") == "true"_L1;
}

QJsonArray jsonArray(const char *json)
{
    return literal(json, true).array();
}

QJsonObject jsonObject(const char *json)
{
    return literal(json, false).object();
}

} // namespace TestData
