// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QObject;

// The characters of a secret text field. Such a field declares its own
// "text" as the mask it shows, so assistive technology (which reads "text")
// never finds the secret; the typed characters stay in the text input's own
// property, reached here through Qt's text input class.
namespace MaskedFieldText {

// What the user typed; empty when `field` is not a text input.
[[nodiscard]] QString read(const QObject &field);
// Replaces the field's characters; false when `field` is not a text input.
bool write(QObject &field, const QString &text);

} // namespace MaskedFieldText
