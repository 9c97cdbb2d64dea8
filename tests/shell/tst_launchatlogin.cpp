// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/login/DesktopEntry.h"
#include "shell/login/LaunchAtLoginManager.h"
#include "shell/login/XdgAutostartService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <glib.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Status = LoginItemService::Status;

// Reads an Exec line the way GLib's launcher does: the key file's string
// escapes, percent signs, then shell-style quoting (g_shell_parse_argv). An
// implementation of the rules independent of ours.
std::optional<QString> programAsGLibSeesIt(const QString &entryPath)
{
    GKeyFile *file = g_key_file_new();
    std::optional<QString> program;
    if (g_key_file_load_from_file(file, QFile::encodeName(entryPath).constData(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar *exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr)) {
            const QByteArray withPercent = QByteArray(exec).replace("%%", "%");
            gchar **argv = nullptr;
            if (g_shell_parse_argv(withPercent.constData(), nullptr, &argv, nullptr)) {
                program = QString::fromUtf8(argv[0]);
                g_strfreev(argv);
            }
            g_free(exec);
        }
    }
    g_key_file_free(file);
    return program;
}

// A login item the test scripts: its status, and whether each call fails.
class ScriptedLoginItem : public LoginItemService
{
public:
    Status current = Status::NotRegistered;
    std::optional<QString> nextError;
    int registerCalls = 0;
    int unregisterCalls = 0;

    [[nodiscard]] Status status() const override { return current; }
    [[nodiscard]] std::optional<QString> registerItem() override
    {
        ++registerCalls;
        if (nextError)
            return std::exchange(nextError, std::nullopt);
        current = Status::Enabled;
        return std::nullopt;
    }
    [[nodiscard]] std::optional<QString> unregisterItem() override
    {
        ++unregisterCalls;
        if (nextError)
            return std::exchange(nextError, std::nullopt);
        current = Status::NotRegistered;
        return std::nullopt;
    }
};

} // namespace

class TestLaunchAtLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_home.isValid());
        m_configHome = m_home.path() + u"/config home"_s;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome));
        QFile::remove(XdgAutostartService::defaultEntryPath());
    }

    void defaultEntryFollowsXdgConfigHome()
    {
        QCOMPARE(XdgAutostartService::defaultEntryPath(), m_configHome + u"/autostart/moxel.desktop"_s);
    }

    // Any program path survives the trip through the file: ours reads it
    // back, and so does GLib's launcher.
    void executablePathRoundTrips_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << u"/usr/bin/moxel"_s;
        QTest::newRow("spaces") << u"/home/ana/My Apps/Moxel.app/bin/moxel"_s;
        QTest::newRow("double quotes") << u"/opt/\"quoted\"/moxel"_s;
        QTest::newRow("single quote") << u"/home/o'neil/moxel"_s;
        QTest::newRow("dollar") << u"/opt/$HOME/${PATH}/moxel"_s;
        QTest::newRow("percent and field-code look-alikes") << u"/opt/100%/%u %f %%/moxel"_s;
        QTest::newRow("backslashes") << u"/opt/back\\slash\\\\twice/moxel\\"_s;
        QTest::newRow("backtick") << u"/opt/`rm -rf ~`/moxel"_s;
        QTest::newRow("tab") << u"/opt/a\tb/moxel"_s;
        QTest::newRow("new line") << u"/opt/a\nb/moxel"_s;
        QTest::newRow("shell specials") << u"/opt/a;b|c&d<e>f(g)*?#~/moxel"_s;
        QTest::newRow("leading space") << u" /opt/moxel"_s;
        QTest::newRow("non-ASCII") << u"/home/joão/Aplicações/moxel"_s;
        QTest::newRow("everything at once") << u"/a b/\"c\"/$d/%e/\\f/`g`/'h'/moxel"_s;
    }

    void executablePathRoundTrips()
    {
        QFETCH(QString, program);
        const QString entry = XdgAutostartService::defaultEntryPath();
        XdgAutostartService service(entry, program);
        QCOMPARE(service.status(), Status::NotRegistered);
        QCOMPARE(service.registerItem(), std::nullopt);

        QCOMPARE(service.status(), Status::Enabled);
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QHash<QString, QString> keys = DesktopEntry::readMainGroup(QString::fromUtf8(file.readAll()));
        QCOMPARE(DesktopEntry::splitExec(keys.value(u"Exec"_s)), QStringList{program});
        QCOMPARE(programAsGLibSeesIt(entry), program);

        QCOMPARE(service.unregisterItem(), std::nullopt);
        QVERIFY(!QFileInfo::exists(entry));
        QCOMPARE(service.status(), Status::NotRegistered);
    }

    void entryIsPrivateAndComplete()
    {
        const QString entry = XdgAutostartService::defaultEntryPath();
        XdgAutostartService service(entry, u"/usr/bin/moxel"_s);
        QCOMPARE(service.registerItem(), std::nullopt);
        QCOMPARE(QFileInfo(entry).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QHash<QString, QString> keys = DesktopEntry::readMainGroup(QString::fromUtf8(file.readAll()));
        QCOMPARE(keys.value(u"Type"_s), u"Application"_s);
        QCOMPARE(keys.value(u"Name"_s), u"Moxel"_s);
        QCOMPARE(keys.value(u"Exec"_s), u"\"/usr/bin/moxel\""_s);
    }

    // Only an entry that would start this very program counts.
    void statusReadsTheEntry_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Status>("status");
        QTest::newRow("ours") << QByteArray("[Desktop Entry]\nType=Application\nExec=\"/usr/bin/moxel\"\n")
                              << Status::Enabled;
        QTest::newRow("ours, unquoted") << QByteArray("[Desktop Entry]\nExec=/usr/bin/moxel\n") << Status::Enabled;
        QTest::newRow("hidden by the user")
            << QByteArray("[Desktop Entry]\nExec=/usr/bin/moxel\nHidden=true\n") << Status::NotRegistered;
        QTest::newRow("switched off in GNOME")
            << QByteArray("[Desktop Entry]\nExec=/usr/bin/moxel\nX-GNOME-Autostart-enabled=false\n")
            << Status::NotRegistered;
        QTest::newRow("left by an installation that moved")
            << QByteArray("[Desktop Entry]\nExec=/old/place/moxel\n") << Status::NotRegistered;
        QTest::newRow("Exec in another group only")
            << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/usr/bin/moxel\n")
            << Status::NotRegistered;
        QTest::newRow("unterminated quote")
            << QByteArray("[Desktop Entry]\nExec=\"/usr/bin/moxel\n") << Status::NotRegistered;
        QTest::newRow("not a desktop entry") << QByteArray("\x00\x01garbage", 9) << Status::NotRegistered;
    }

    void statusReadsTheEntry()
    {
        QFETCH(QByteArray, content);
        QFETCH(Status, status);
        const QString entry = XdgAutostartService::defaultEntryPath();
        QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QCOMPARE(XdgAutostartService(entry, u"/usr/bin/moxel"_s).status(), status);
    }

    // Enabling over an entry of a moved installation writes the current path.
    void enablingReplacesAStaleEntry()
    {
        const QString entry = XdgAutostartService::defaultEntryPath();
        QCOMPARE(XdgAutostartService(entry, u"/old/moxel"_s).registerItem(), std::nullopt);
        LaunchAtLoginManager manager(std::make_unique<XdgAutostartService>(entry, u"/new place/moxel"_s));
        QVERIFY(!manager.isEnabled());
        manager.setEnabled(true);
        QVERIFY(manager.isEnabled());
        QCOMPARE(programAsGLibSeesIt(entry), u"/new place/moxel"_s);
    }

    void unwritableFolderGivesAnError()
    {
        const QString blocked = m_home.path() + u"/blocked"_s;
        QFile blocker(blocked);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        LaunchAtLoginManager manager(
            std::make_unique<XdgAutostartService>(blocked + u"/autostart/moxel.desktop"_s, u"/usr/bin/moxel"_s));
        manager.setEnabled(true);
        QVERIFY(!manager.isEnabled());
        QVERIFY(!manager.errorMessage().isEmpty());
    }

    void managerFollowsTheRegistration()
    {
        auto owned = std::make_unique<ScriptedLoginItem>();
        ScriptedLoginItem *item = owned.get();
        item->current = Status::Enabled;
        LaunchAtLoginManager manager(std::move(owned));
        QVERIFY(manager.isEnabled());
        QSignalSpy enabledSpy(&manager, &LaunchAtLoginManager::isEnabledChanged);

        // Enabling while enabled: nothing registered, state unchanged, observers told.
        manager.setEnabled(true);
        QCOMPARE(item->registerCalls, 0);
        QVERIFY(manager.isEnabled());
        QCOMPARE(enabledSpy.count(), 1);

        manager.setEnabled(false);
        QCOMPARE(item->unregisterCalls, 1);
        QVERIFY(!manager.isEnabled());

        // Disabling while not registered: no unregistration.
        manager.setEnabled(false);
        QCOMPARE(item->unregisterCalls, 1);

        // A failure shows its reason; the next attempt clears it first.
        item->nextError = u"disk full"_s;
        manager.setEnabled(true);
        QVERIFY(!manager.isEnabled());
        QCOMPARE(manager.errorMessage(), u"disk full"_s);
        QSignalSpy errorSpy(&manager, &LaunchAtLoginManager::errorMessageChanged);
        manager.setEnabled(true);
        QVERIFY(manager.isEnabled());
        QCOMPARE(manager.errorMessage(), QString());
        QCOMPARE(errorSpy.count(), 1);
    }

    void splitExec_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<std::optional<QStringList>>("arguments");
        using Args = std::optional<QStringList>;
        QTest::newRow("words") << u"moxel --flag  value"_s << Args({u"moxel"_s, u"--flag"_s, u"value"_s});
        QTest::newRow("field codes are dropped") << u"moxel %U"_s << Args(QStringList{u"moxel"_s});
        QTest::newRow("double percent") << u"moxel 100%%"_s << Args({u"moxel"_s, u"100%"_s});
        QTest::newRow("quoted escapes") << u"\"a \\\"b\\\" \\$c \\\\d \\`e\\`\""_s
                                        << Args(QStringList{u"a \"b\" $c \\d `e`"_s});
        QTest::newRow("unterminated quote") << u"\"moxel"_s << Args();
        QTest::newRow("field code inside quotes") << u"\"moxel %u\""_s << Args();
        QTest::newRow("empty") << u""_s << Args(QStringList());
    }

    void splitExec()
    {
        QFETCH(QString, exec);
        QFETCH(std::optional<QStringList>, arguments);
        QCOMPARE(DesktopEntry::splitExec(exec), arguments);
    }

private:
    QTemporaryDir m_home;
    QString m_configHome;
};

QTEST_GUILESS_MAIN(TestLaunchAtLogin)
#include "tst_launchatlogin.moc"
