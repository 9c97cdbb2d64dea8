// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/MaskedFieldText.h"

#include <QMetaProperty>
#include <QObject>

#include <optional>

namespace {

std::optional<QMetaProperty> inputText(const QObject &field)
{
    const QMetaObject *input = field.metaObject();
    while (input && qstrcmp(input->className(), "QQuickTextInput") != 0)
        input = input->superClass();
    if (!input)
        return std::nullopt;
    return input->property(input->indexOfProperty("text"));
}

} // namespace

namespace MaskedFieldText {

QString read(const QObject &field)
{
    const std::optional<QMetaProperty> text = inputText(field);
    return text ? text->read(&field).toString() : QString();
}

bool write(QObject &field, const QString &text)
{
    const std::optional<QMetaProperty> property = inputText(field);
    return property && property->write(&field, text);
}

} // namespace MaskedFieldText
