// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The directional formatting characters (the isolates around every name and
// the controls a name may hold) never pull another font into a line. The
// program runs on a font configuration that offers a font for them with far
// taller lines, right after Inter: a line holding them is exactly as tall and
// as wide as the same line without them, draws a glyph of Inter for every
// other character, and is drawn by the bundled fonts alone.

#include "TallBidiControls.h"
#include "model/IsolatedText.h"
#include "ui/kit/KitFonts.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Line {
    qreal ascent = 0;
    qreal descent = 0;
    qreal width = 0;
    QStringList families;
    // The glyphs drawn by Inter.
    QList<quint32> interfaceGlyphs;
};

Line layOut(const QString &text)
{
    QFont font(KitFonts::interfaceFamily());
    font.setPixelSize(13);
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Line result{line.ascent(), line.descent(), line.naturalTextWidth(), {}, {}};
    for (const QGlyphRun &run : layout.glyphRuns()) {
        result.families.append(run.rawFont().familyName());
        if (run.rawFont().familyName() == KitFonts::interfaceFamily())
            result.interfaceGlyphs.append(run.glyphIndexes());
    }
    return result;
}

} // namespace

class BidiControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KitFonts::ensureLoaded();
        // The machine's configuration does offer the tall font.
        QVERIFY2(QFontDatabase::hasFamily(TallBidiControls::family()),
                 qPrintable(QFontDatabase::families().join(u", "_s)));
    }

    void addNothingToALine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a name in a first-strong isolate") << (u"Turn on "_s + IsolatedText::name(u"Kitchen"_s));
        QTest::newRow("a name at the end of a title")
            << (u"Lighting & Devices — "_s + IsolatedText::name(u"Favorites"_s));
        QTest::newRow("a name before words") << (IsolatedText::name(u"Kitchen"_s) + u" is on"_s);
        QTest::newRow("a name alone") << IsolatedText::name(u"Kitchen"_s);
        const QList<std::pair<char16_t, const char *>> controls{
            {u'\u200E', "left-to-right mark"},         {u'\u200F', "right-to-left mark"},
            {u'\u202A', "left-to-right embedding"},    {u'\u202B', "right-to-left embedding"},
            {u'\u202C', "pop directional formatting"}, {u'\u202D', "left-to-right override"},
            {u'\u202E', "right-to-left override"},     {u'\u2066', "left-to-right isolate"},
            {u'\u2067', "right-to-left isolate"},      {u'\u2068', "first strong isolate"},
            {u'\u2069', "pop directional isolate"}};
        for (const auto &[control, name] : controls)
            QTest::newRow(qPrintable(u"a %1 in a name"_s.arg(QLatin1StringView(name))))
                << (u"Kitchen "_s + QChar(control) + u"Lamp"_s);
    }

    void addNothingToALine()
    {
        QFETCH(QString, text);
        QString bare = text;
        bare.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
        QVERIFY(bare != text);

        const Line with = layOut(text);
        const Line without = layOut(bare);
        QCOMPARE(with.ascent, without.ascent);
        QCOMPARE(with.descent, without.descent);
        // As many glyphs (no character lost, none drawn twice), none of them
        // the box of a missing glyph, and the controls take no room. (The
        // glyphs themselves may differ: a run ends at an isolate, so Inter's
        // contextual forms do not see across it.)
        QCOMPARE(with.interfaceGlyphs.size(), without.interfaceGlyphs.size());
        QVERIFY(!with.interfaceGlyphs.contains(0));
        QVERIFY2(std::abs(with.width - without.width) < 0.5,
                 qPrintable(u"%1 wide, %2 without the controls"_s.arg(with.width).arg(without.width)));
        QVERIFY2(!with.families.contains(TallBidiControls::family()), qPrintable(with.families.join(u", "_s)));
        for (const QString &family : with.families)
            QVERIFY2(family == KitFonts::interfaceFamily() || family == u"Moxel Bidi Controls"_s, qPrintable(family));
    }
};

int main(int argc, char **argv)
{
    // fontconfig reads its configuration once, when the first font is looked
    // up: before the application exists.
    QTemporaryDir place;
    const QString configuration = place.isValid() ? TallBidiControls::writeFontConfiguration(place.path()) : QString();
    if (configuration.isEmpty()) {
        qCritical("cannot write a font configuration");
        return 1;
    }
    qputenv("FONTCONFIG_FILE", configuration.toLocal8Bit());
    QGuiApplication app(argc, argv);
    BidiControlsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bidicontrols.moc"
