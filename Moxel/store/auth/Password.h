// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A password on its way from the prompt to PAM, held once as UTF-8 and
// overwritten with zeros when it is destroyed. Move-only, so no copy is left
// behind; never logged.
class Password
{
public:
    Password() = default;
    // Takes the text the user typed. When `text` held the only reference to
    // its characters they are overwritten too; `text` is empty afterwards.
    // (The prompt that typed it should clear its own field as well.)
    [[nodiscard]] static Password fromText(QString &text);

    Password(Password &&other) noexcept;
    Password &operator=(Password &&other) noexcept;
    Password(const Password &) = delete;
    Password &operator=(const Password &) = delete;
    ~Password();

    [[nodiscard]] QByteArrayView utf8() const { return m_utf8; }
    [[nodiscard]] bool isEmpty() const { return m_utf8.isEmpty(); }

    // Overwrites the characters with zeros when this object is their only
    // owner (a shared or literal buffer is left alone), then empties it.
    static void wipe(QByteArray &bytes);
    static void wipe(QString &text);

private:
    QByteArray m_utf8;
};
