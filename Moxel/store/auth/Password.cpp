// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/auth/Password.h"

#include <string.h>

#include <utility>

Password Password::fromText(QString &text)
{
    Password password;
    password.m_utf8 = text.toUtf8();
    wipe(text);
    return password;
}

Password::Password(Password &&other) noexcept : m_utf8(std::exchange(other.m_utf8, QByteArray())) { }

Password &Password::operator=(Password &&other) noexcept
{
    if (this != &other) {
        wipe(m_utf8);
        m_utf8 = std::exchange(other.m_utf8, QByteArray());
    }
    return *this;
}

Password::~Password()
{
    wipe(m_utf8);
}

void Password::wipe(QByteArray &bytes)
{
    // isDetached() is false for shared and for static (literal) data, which
    // must not be written through.
    if (!bytes.isEmpty() && bytes.isDetached())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void Password::wipe(QString &text)
{
    if (!text.isEmpty() && text.isDetached())
        explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}
