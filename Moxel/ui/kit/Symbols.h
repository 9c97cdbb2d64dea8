// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The symbol table as QML sees it: the singleton `Symbols`. SymbolIcon draws
// with `glyph()`; image sources for menus come from `imageSource()`, whose
// provider the singleton registers with each engine that uses it.
class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    [[nodiscard]] static Symbols *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] static QString fontFamily();

    Q_INVOKABLE [[nodiscard]] static QString glyph(const QString &name);
    Q_INVOKABLE [[nodiscard]] static bool contains(const QString &name);
    // "image://moxelsymbol/<name>/<colour>" for an Image or a menu icon.
    Q_INVOKABLE [[nodiscard]] static QUrl imageSource(const QString &name, const QColor &color);

private:
    // Made only through create(), so every engine gets the image provider.
    Symbols();
};
