// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/ConnectionTestResult.h"

#include <QString>

#include <optional>

// The connection section's rules on the texts of its two fields, free of
// the store and of QML.
namespace ConnectionRules {

// The test button: any token text, even blanks (they are sent trimmed).
[[nodiscard]] bool canTest(const QString &tokenInput);
// The save button: the address is a server address once normalised.
[[nodiscard]] bool canSave(const QString &urlInput);
// The address parses as a URL whose scheme, in any letter case, is http:
// the token would cross the network in clear.
[[nodiscard]] bool warnsOfHttp(const QString &urlInput);
// What "Paste" puts in the token field: the clipboard's text without the
// blanks and line breaks around it, replacing the field; absent (the field
// is left alone) when the clipboard holds no text.
[[nodiscard]] std::optional<QString> pastedToken(const std::optional<QString> &clipboardText);
// The outcome line of a connection test in the current language: the
// server's version on success, else the matching error's description.
[[nodiscard]] QString resultText(const ConnectionTestResult &result);

} // namespace ConnectionRules
