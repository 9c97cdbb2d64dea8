// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/ElfHeader.h"

#include <QFile>

namespace {

constexpr int classOffset = 4;
constexpr int dataOffset = 5;
constexpr int machineOffset = 18;
constexpr unsigned char class64 = 2;
constexpr unsigned char littleEndian = 1;
constexpr unsigned machineX86_64 = 62;

} // namespace

namespace ElfHeader {

bool isX86_64(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(64);
    if (header.size() < 64 || !header.startsWith("\x7f"
                                                 "ELF"))
        return false;
    const auto byte = [&header](int offset) { return static_cast<unsigned char>(header.at(offset)); };
    const unsigned machine = byte(machineOffset) | (unsigned(byte(machineOffset + 1)) << 8);
    return byte(classOffset) == class64 && byte(dataOffset) == littleEndian && machine == machineX86_64;
}

} // namespace ElfHeader
