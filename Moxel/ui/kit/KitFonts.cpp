// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/KitFonts.h"

#include "ui/kit/UiLogging.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

#include <iterator>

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

// The embedded fonts, registered one at a time (see KitFonts::loadNext()),
// and the families they turned out to hold.
class Registry
{
public:
    // Registers the next font; false once all are, and their fallbacks set.
    bool loadNext()
    {
        if (m_next == std::size(files)) {
            if (!m_done)
                finish();
            return false;
        }
        const File &file = files[m_next++];
        if (const QString family = addFont(QLatin1StringView(file.resource)); !family.isEmpty())
            m_families.*file.family = family;
        return true;
    }

    const Families &families()
    {
        while (loadNext()) { }
        return m_families;
    }

private:
    struct File {
        const char *resource;
        QString Families::*family;
    };
    static constexpr File files[] = {
        {":/Moxel/UI/fonts/Inter-Regular.otf", &Families::interface},
        {":/Moxel/UI/fonts/Inter-Medium.otf", &Families::interface},
        {":/Moxel/UI/fonts/Inter-SemiBold.otf", &Families::interface},
        {":/Moxel/UI/fonts/Inter-Bold.otf", &Families::interface},
        {":/Moxel/UI/fonts/MaterialIcons-Regular.ttf", &Families::symbols},
        {":/Moxel/UI/fonts/MoxelBidiControls.ttf", &Families::bidiControls},
    };

    void finish()
    {
        m_done = true;
        // Inter has no glyph for the directional formatting characters (the
        // isolates around every name): the bundled blank ones come first, so
        // no installed font with taller lines is pulled in for them. Names
        // from the server may hold emoji ("🎄 Christmas Tree"), which Inter
        // does not draw either: the system's colour emoji font stands in for
        // them, ahead of whatever else the font configuration would pick.
        QStringList fallbacks{m_families.bidiControls};
        if (QFontDatabase::hasFamily(colourEmojiFamily))
            fallbacks.append(colourEmojiFamily);
        else
            qCInfo(lcUi) << "no colour emoji font installed; emoji in names may show as boxes";
        QFont::insertSubstitutions(m_families.interface, fallbacks);
    }

    Families m_families;
    size_t m_next = 0;
    bool m_done = false;
};

Registry &registry()
{
    static Registry registry;
    return registry;
}

const Families &families()
{
    return registry().families();
}

} // namespace

namespace KitFonts {

void ensureLoaded()
{
    (void)families();
}

bool loadNext()
{
    return registry().loadNext();
}

QList<QFont> faces()
{
    QList<QFont> faces;
    for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
        QFont face(interfaceFamily());
        face.setWeight(weight);
        faces.append(face);
    }
    faces.append(QFont(symbolFamily()));
    return faces;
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
