#pragma once

#include <QByteArray>
#include <QString>

// Paths and contents of the JSON fixtures under tests/data.
namespace TestData {

[[nodiscard]] QString path(const QString &name);
// The whole file; fails the calling test (QFAIL-style message on stderr)
// and returns an empty array when it cannot be read.
[[nodiscard]] QByteArray read(const QString &name);

} // namespace TestData
