// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Paths and contents of the JSON fixtures under tests/data.
namespace TestData {

[[nodiscard]] QString path(const QString &name);
// The whole file; fails the calling test (QFAIL-style message on stderr)
// and returns an empty array when it cannot be read.
[[nodiscard]] QByteArray read(const QString &name);

// JSON written inline in a test. A literal that does not parse as the
// expected kind is a fault in the test itself and aborts it with the
// parser's message.
[[nodiscard]] QJsonArray jsonArray(const char *json);
[[nodiscard]] QJsonObject jsonObject(const char *json);

} // namespace TestData
