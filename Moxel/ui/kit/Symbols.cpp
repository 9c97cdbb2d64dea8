// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/Symbols.h"

#include "ui/kit/KitFonts.h"
#include "ui/kit/SymbolImageProvider.h"
#include "ui/kit/SymbolTable.h"
#include "ui/kit/UiLogging.h"

#include <QColor>
#include <QMutex>
#include <QQmlEngine>
#include <QSet>

using namespace Qt::StringLiterals;

Symbols::Symbols()
{
    KitFonts::ensureLoaded();
}

Symbols *Symbols::create(QQmlEngine *engine, QJSEngine *)
{
    const QString id = QString::fromLatin1(SymbolImageProvider::providerId);
    if (engine && !engine->imageProvider(id))
        engine->addImageProvider(id, new SymbolImageProvider);
    return new Symbols;
}

QString Symbols::fontFamily()
{
    return KitFonts::symbolFamily();
}

QString Symbols::glyph(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (!SymbolTable::contains(name)) {
        // Once per name: a configured script icon may be anything.
        static QMutex mutex;
        static QSet<QString> reported;
        QMutexLocker lock(&mutex);
        if (!reported.contains(name)) {
            reported.insert(name);
            qCWarning(lcUi) << "no glyph for the symbol" << name << "- drawing the fallback";
        }
    }
    return SymbolTable::glyph(name);
}

bool Symbols::contains(const QString &name)
{
    return SymbolTable::contains(name);
}

QUrl Symbols::imageSource(const QString &name, const QColor &color)
{
    QUrl url;
    url.setScheme(u"image"_s);
    url.setHost(QString::fromLatin1(SymbolImageProvider::providerId));
    url.setPath(u"/"_s + name + u"/"_s + color.name(QColor::HexArgb).mid(1));
    return url;
}
