// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTest>

#include <optional>

// Paths and contents of the test fixtures: the small hand-made JSON under
// tests/data, and the real Home Assistant samples, read in place from the
// folder that the CMake cache path MOXEL_HA_SAMPLES_DIR names (they are never
// copied into the tree).
namespace TestData {

[[nodiscard]] QString path(const QString &name);
// The whole file; fails the calling test (QFAIL-style message on stderr)
// and returns an empty array when it cannot be read.
[[nodiscard]] QByteArray read(const QString &name);

// The folder of the real samples, and a file in it.
[[nodiscard]] QString samplesFolder();
[[nodiscard]] QString samplePath(const QString &name);
// The whole sample file; empty when it cannot be read (a test that needs the
// samples starts with MOXEL_REQUIRE_HA_SAMPLES()).
[[nodiscard]] QByteArray readSample(const QString &name);
// The samples' states, with `changes` (by entity id) written over the state
// objects they name: "state" over the state, every other key over the
// attributes. Empty when the samples cannot be read.
[[nodiscard]] QJsonArray sampleStates(const QHash<QString, QJsonObject> &changes = {});
// The samples' areas; empty when they cannot be read.
[[nodiscard]] QJsonArray sampleAreas();
// Why the samples cannot be used, naming the folder; absent when they can.
[[nodiscard]] std::optional<QString> samplesMissing();
// True under CI (the environment holds CI=true), where missing samples fail
// a test rather than skip it.
[[nodiscard]] bool samplesRequired();

// JSON written inline in a test. A literal that does not parse as the
// expected kind is a fault in the test itself and aborts it with the
// parser's message.
[[nodiscard]] QJsonArray jsonArray(const char *json);
[[nodiscard]] QJsonObject jsonObject(const char *json);

} // namespace TestData

// Skips the calling test (or data row) when the real samples are missing,
// with a message that names the folder; under CI it fails instead, so the
// real data is never skipped silently there.
#define MOXEL_REQUIRE_HA_SAMPLES()                                                                                     \
    do {                                                                                                               \
        if (const std::optional<QString> missing = TestData::samplesMissing()) {                                       \
            if (TestData::samplesRequired())                                                                           \
                QFAIL(qPrintable(*missing));                                                                           \
            QSKIP(qPrintable(*missing));                                                                               \
        }                                                                                                              \
    } while (false)
