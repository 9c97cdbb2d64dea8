// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The screenshot export of the real program: the four pictures, their
// sizes, frame and looks (against the reference pictures in references/),
// the same pictures whatever font a machine offers for the directional
// formatting characters, a second run over the first, a folder that cannot
// be made, and the user's settings, keyring and history left as they were.
//
// The references are the pictures at half size. After an intended change of
// the looks, write them anew and look at them before committing:
//
//   MOXEL_UPDATE_SCREENSHOT_REFERENCES=1 ctest --preset asan -R tst_screenshotexport

#include "ProgramRun.h"
#include "TallBidiControls.h"
#include "TempHome.h"
#include "shell/screenshots/PopoverScreenshotFrame.h"
#include "shell/screenshots/ScreenshotExporter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A session bus that is none: it takes every connection and hangs up at
// once, counting them. The keyring (and any other service) is reached only
// through the session bus, so a count of 0 means nothing was asked of it.
class RefusingBus : public QObject
{
public:
    explicit RefusingBus(const QString &path)
    {
        QLocalServer::removeServer(path);
        m_server.listen(path);
        QObject::connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                ++m_callers;
                socket->abort();
                socket->deleteLater();
            }
        });
    }
    [[nodiscard]] bool isListening() const { return m_server.isListening(); }
    [[nodiscard]] QString address() const { return u"unix:path="_s + m_server.fullServerName(); }
    [[nodiscard]] int callers() const { return m_callers; }

private:
    QLocalServer m_server;
    int m_callers = 0;
};

// The user's files, byte for byte, with their folder's listing.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, TempHome::readFile(path).value_or(QByteArray("<unreadable>")));
    }
    return files;
}

QStringList picturesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {u"*.png"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

// How far two pictures of the same size are apart: the share of pixels whose
// colour differs clearly, after both were taken down to half size (which
// evens out the finest differences of glyph edges between machines).
struct Difference {
    double clearlyDifferent = 0; // 0...1 of the pixels
    double meanDelta = 0; // 0...255
};

QImage halfSize(const QImage &picture)
{
    return picture.scaled(picture.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

Difference compare(const QImage &actualHalf, const QImage &reference)
{
    const QImage expected = reference.convertToFormat(QImage::Format_ARGB32);
    Difference difference;
    qint64 clear = 0;
    double total = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actualHalf.constScanLine(y));
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            const int delta = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                        std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            total += delta;
            if (delta > 48)
                ++clear;
        }
    }
    const double pixels = double(expected.width()) * expected.height();
    difference.clearlyDifferent = double(clear) / pixels;
    difference.meanDelta = total / pixels;
    return difference;
}

// Within this, two pictures look the same.
constexpr double clearlyDifferentAtMost = 0.005;
constexpr double meanDeltaAtMost = 1.5;

} // namespace

class ScreenshotExportTest : public QObject
{
    Q_OBJECT

    TempHome m_home;
    QTemporaryDir m_root;
    std::unique_ptr<RefusingBus> m_bus;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(u"HOME"_s, m_home.path());
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_root.filePath(u"runtime"_s));
        environment.insert(u"TMPDIR"_s, m_root.filePath(u"tmp"_s));
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus->address());
        return environment;
    }

    // The real program; the bus hangs up on whoever calls meanwhile.
    ProgramRun exportTo(const QString &folder, const QProcessEnvironment &changes = {}) const
    {
        QProcessEnvironment environment = this->environment();
        environment.insert(changes);
        return ProgramRun::of(QStringLiteral(MOXEL_EXECUTABLE), {u"--export-screenshots"_s, folder}, environment,
                              m_root.path(), 240000);
    }

    QString shotsFolder() const { return m_root.filePath(u"out/new/shots"_s); }

    void compareWithReference(const QString &name, const QImage &picture)
    {
        const QString referencePath = QDir(QStringLiteral(MOXEL_SCREENSHOT_REFERENCES)).filePath(name);
        const QImage half = halfSize(picture);
        if (qEnvironmentVariableIsSet("MOXEL_UPDATE_SCREENSHOT_REFERENCES")) {
            QVERIFY2(half.save(referencePath), qPrintable(referencePath));
            qInfo("wrote %s", qPrintable(referencePath));
            return;
        }
        const QImage reference(referencePath);
        QVERIFY2(!reference.isNull(), qPrintable(u"no reference picture "_s + referencePath));
        QCOMPARE(half.size(), reference.size());
        const Difference difference = compare(half, reference);
        if (difference.clearlyDifferent > clearlyDifferentAtMost || difference.meanDelta > meanDeltaAtMost) {
            const QString kept = QDir(QDir::tempPath()).filePath(u"moxel-screenshot-actual-"_s + name);
            half.save(kept);
            QFAIL(qPrintable(u"%1 differs from its reference: %2% of the pixels clearly, by %3 on average "
                             "(the picture is kept as %4)"_s.arg(name)
                                 .arg(difference.clearlyDifferent * 100, 0, 'f', 2)
                                 .arg(difference.meanDelta, 0, 'f', 2)
                                 .arg(kept)));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(m_root.filePath(u"runtime"_s)));
        QVERIFY(QFile::setPermissions(m_root.filePath(u"runtime"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(m_root.filePath(u"tmp"_s)));
        m_bus = std::make_unique<RefusingBus>(m_root.filePath(u"bus"_s));
        QVERIFY(m_bus->isListening());

        // The user's own settings, script list and history.
        const QByteArray settings = "{\"moxel.themeMode\": \"light\", \"moxel.language\": \"en\", "
                                    "\"moxel.autoCheckUpdates\": true, \"moxel.requireBiometrics\": true, "
                                    "\"moxel.menuBarDisplayMode\": \"power\"}\n";
        const QByteArray config = "{\"scriptCommands\": [{\"name\": \"Wake\", \"entityId\": \"script.wake\"}]}\n";
        const QByteArray history = "{\"version\": 1, \"entries\": []}\n";
        QVERIFY(TempHome::writeFile(m_home.settingsFile(), settings));
        QVERIFY(TempHome::writeFile(m_home.configFile(), config));
        QVERIFY(TempHome::writeFile(m_home.auditFile(), history));
    }

    // Into a folder whose parents do not exist yet: the four pictures at
    // twice their size in points, the popover's in its frame.
    void writesTheFourPictures()
    {
        const QMap<QString, QByteArray> before = snapshot(m_home.path());
        const ProgramRun run = exportTo(shotsFolder());
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray());

        const QStringList names = ScreenshotExporter::fileNames();
        QCOMPARE(names, (QStringList{u"moxel-dashboard.png"_s, u"moxel-light-detail.png"_s,
                                     u"moxel-dashboard-light-en.png"_s, u"moxel-settings-light-en.png"_s}));
        const int framedWidth = 2 * (430 + 2 * 28);
        const int framedHeight = 2 * (680 + 2 * 28);
        const QList<QSize> sizes{
            {framedWidth, framedHeight}, {framedWidth, framedHeight}, {2 * 430, 2 * 680}, {2 * 560, 2 * 700}};
        QCOMPARE(QDir(shotsFolder()).entryList(QDir::Files | QDir::Hidden).size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QImage picture(QDir(shotsFolder()).filePath(names.at(i)));
            QVERIFY2(!picture.isNull(), qPrintable(names.at(i)));
            QCOMPARE(picture.size(), sizes.at(i));
        }

        // Nothing of the user's was read into a write, nor asked of the
        // keyring or any other service on the bus.
        QCOMPARE(snapshot(m_home.path()), before);
        QCOMPARE(m_bus->callers(), 0);
        // The settings window's history lived in a private folder of the
        // temporary folder, gone with the run.
        QVERIFY(QDir(m_root.filePath(u"tmp"_s)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The framed pictures' corners are the backdrop's gradient; the bare
    // popover's are the popover itself.
    void theFrameIsTheGradient()
    {
        const QImage framed =
            QImage(QDir(shotsFolder()).filePath(u"moxel-dashboard.png"_s)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!framed.isNull());
        const QColor corner = framed.pixelColor(0, 0);
        const QColor start = PopoverScreenshotFrame::gradientStart();
        QVERIFY2(std::abs(corner.red() - start.red()) <= 2 && std::abs(corner.green() - start.green()) <= 2 &&
                     std::abs(corner.blue() - start.blue()) <= 2,
                 qPrintable(corner.name()));
        const QColor end = PopoverScreenshotFrame::gradientEnd();
        const QColor last = framed.pixelColor(framed.width() - 1, framed.height() - 1);
        QVERIFY2(std::abs(last.red() - end.red()) <= 3 && std::abs(last.green() - end.green()) <= 3 &&
                     std::abs(last.blue() - end.blue()) <= 3,
                 qPrintable(last.name()));

        const QImage bare = QImage(QDir(shotsFolder()).filePath(u"moxel-dashboard-light-en.png"_s))
                                .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(bare.pixelColor(0, 0).lightness() > 200); // the light popover, edge to edge
    }

    void looksAsItsReference_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : ScreenshotExporter::fileNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void looksAsItsReference()
    {
        QFETCH(QString, name);
        const QImage picture(QDir(shotsFolder()).filePath(name));
        QVERIFY(!picture.isNull());
        compareWithReference(name, picture);
    }

    // The isolates around names never pull another font into a line: on a
    // machine whose fonts offer one for them with far taller lines, right
    // after Inter in the fallbacks, the same pictures come out.
    void aFontForTheDirectionalControlsChangesNothing()
    {
        QTemporaryDir place;
        const QString configuration = TallBidiControls::writeFontConfiguration(place.path());
        QVERIFY(!configuration.isEmpty());
        QProcessEnvironment tallControls;
        tallControls.insert(u"FONTCONFIG_FILE"_s, configuration);

        const QDir folder(place.filePath(u"shots"_s));
        const ProgramRun run = exportTo(folder.path(), tallControls);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray());
        for (const QString &name : ScreenshotExporter::fileNames()) {
            const QImage picture(folder.filePath(name));
            const QImage usual(QDir(shotsFolder()).filePath(name));
            QVERIFY2(!picture.isNull() && !usual.isNull(), qPrintable(name));
            QCOMPARE(picture.size(), usual.size());
            const Difference difference = compare(halfSize(picture), halfSize(usual));
            QVERIFY2(difference.clearlyDifferent <= clearlyDifferentAtMost && difference.meanDelta <= meanDeltaAtMost,
                     qPrintable(u"%1: %2% of the pixels differ clearly, by %3 on average"_s.arg(name)
                                    .arg(difference.clearlyDifferent * 100, 0, 'f', 2)
                                    .arg(difference.meanDelta, 0, 'f', 2)));
        }
    }

    // A second run into the same folder writes every file anew, and the
    // same pictures come out.
    void aSecondRunReplacesTheFiles()
    {
        const QDir folder(shotsFolder());
        QList<QImage> first;
        for (const QString &name : ScreenshotExporter::fileNames()) {
            first.append(QImage(folder.filePath(name)));
            QVERIFY(TempHome::writeFile(folder.filePath(name), "not a picture"));
        }
        const ProgramRun run = exportTo(shotsFolder());
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QStringList names = ScreenshotExporter::fileNames();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QImage again(folder.filePath(names.at(i)));
            QVERIFY2(!again.isNull(), qPrintable(names.at(i)));
            QCOMPARE(again.size(), first.at(i).size());
            const Difference difference = compare(halfSize(again), halfSize(first.at(i)));
            QVERIFY2(difference.clearlyDifferent <= clearlyDifferentAtMost, qPrintable(names.at(i)));
        }
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), names.size());
    }

    // A folder that cannot be made: one line on standard error, status 1,
    // nothing written anywhere.
    void aFolderThatCannotBeMadeFails_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("a regular file") << u"occupied"_s;
        QTest::newRow("a folder beneath a regular file") << u"occupied/shots"_s;
    }

    void aFolderThatCannotBeMadeFails()
    {
        QFETCH(QString, folder);
        QTemporaryDir place;
        const QString file = place.filePath(u"occupied"_s);
        QVERIFY(TempHome::writeFile(file, "mine"));

        const ProgramRun run = exportTo(place.filePath(folder));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.startsWith("Screenshot export failed: "), run.err.constData());
        QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
        QCOMPARE(TempHome::readFile(file), std::optional<QByteArray>("mine"));
        QVERIFY(picturesUnder(place.path()).isEmpty());
        QVERIFY(picturesUnder(m_root.filePath(u"tmp"_s)).isEmpty());
    }

    // On a machine without the colour emoji font (here: a font
    // configuration that lists no font at all), the pictures would differ:
    // it says what is missing and writes nothing.
    void withoutTheColourEmojiFontItWritesNothing()
    {
        QTemporaryDir place;
        const QString configuration = place.filePath(u"fonts.conf"_s);
        QVERIFY(TempHome::writeFile(configuration, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n"));
        QProcessEnvironment noFonts;
        noFonts.insert(u"FONTCONFIG_FILE"_s, configuration);

        const ProgramRun run = exportTo(place.filePath(u"shots"_s), noFonts);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("Screenshot export failed: the colour emoji font \"Noto Color Emoji\" is not "
                                     "installed (Debian package fonts-noto-color-emoji)\n"));
        QVERIFY(!QFileInfo::exists(place.filePath(u"shots"_s)));
    }
};

QTEST_GUILESS_MAIN(ScreenshotExportTest)
#include "tst_screenshotexport.moc"
