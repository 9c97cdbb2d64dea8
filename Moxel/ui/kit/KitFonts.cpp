// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/KitFonts.h"

#include "ui/kit/UiLogging.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString colourEmojiFamily = u"Noto Color Emoji"_s;

struct Families {
    QString interface = u"Inter"_s;
    QString symbols = u"Material Icons"_s;
    QString bidiControls = u"Moxel Bidi Controls"_s;
};

// The font's bytes where they lie in the program when they are stored
// uncompressed (as the build stores them), so the font database keeps no copy
// of its own; a copy otherwise.
QByteArray fontData(const QString &resource)
{
    const QResource stored(resource);
    if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression && stored.data())
        return QByteArray::fromRawData(reinterpret_cast<const char *>(stored.data()), stored.size());
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString addFont(const QString &resource)
{
    const QByteArray data = fontData(resource);
    const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
        qCWarning(lcUi) << "cannot load the embedded font" << resource;
        return {};
    }
    return families.first();
}

const Families &families()
{
    static const Families loaded = [] {
        Families result;
        for (const char *weight : {"Regular", "Medium", "SemiBold", "Bold"}) {
            const QString family = addFont(u":/Moxel/UI/fonts/Inter-%1.otf"_s.arg(QLatin1StringView(weight)));
            if (!family.isEmpty())
                result.interface = family;
        }
        if (const QString family = addFont(u":/Moxel/UI/fonts/MaterialIcons-Regular.ttf"_s); !family.isEmpty())
            result.symbols = family;
        if (const QString family = addFont(u":/Moxel/UI/fonts/MoxelBidiControls.ttf"_s); !family.isEmpty())
            result.bidiControls = family;
        // Inter has no glyph for the directional formatting characters (the
        // isolates around every name): the bundled blank ones come first, so
        // no installed font with taller lines is pulled in for them. Names
        // from the server may hold emoji ("🎄 Christmas Tree"), which Inter
        // does not draw either: the system's colour emoji font stands in for
        // them, ahead of whatever else the font configuration would pick.
        QStringList fallbacks{result.bidiControls};
        if (QFontDatabase::hasFamily(colourEmojiFamily))
            fallbacks.append(colourEmojiFamily);
        else
            qCInfo(lcUi) << "no colour emoji font installed; emoji in names may show as boxes";
        QFont::insertSubstitutions(result.interface, fallbacks);
        return result;
    }();
    return loaded;
}

} // namespace

namespace KitFonts {

void ensureLoaded()
{
    (void)families();
}

QString interfaceFamily()
{
    return families().interface;
}

QString symbolFamily()
{
    return families().symbols;
}

QString emojiFamily()
{
    return colourEmojiFamily;
}

} // namespace KitFonts
