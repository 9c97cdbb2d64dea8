// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestData.h"

#include <QFile>
#include <QJsonDocument>
#include <QtGlobal>

namespace TestData {

QString path(const QString &name)
{
    return QStringLiteral(MOXEL_TEST_DATA_DIR "/") + name;
}

QByteArray read(const QString &name)
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read test data %s", qPrintable(file.fileName()));
        return {};
    }
    return file.readAll();
}

QJsonArray jsonArray(const char *json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (!document.isArray())
        qFatal("bad JSON array literal in a test: %s: %s", qPrintable(error.errorString()), json);
    return document.array();
}

QJsonObject jsonObject(const char *json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (!document.isObject())
        qFatal("bad JSON object literal in a test: %s: %s", qPrintable(error.errorString()), json);
    return document.object();
}

} // namespace TestData
