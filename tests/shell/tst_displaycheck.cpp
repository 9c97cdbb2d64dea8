// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display check on a real X server (Xvfb) that no other client uses, as
// at a login where Moxel is the first program on the display. An X server
// resets when its last client leaves, and a connection made meanwhile waits
// for the reset; the check's own connection must not be that last client
// before the application's connection is up. A reset is seen by its loss of
// every atom clients interned. Runs inside run-with-desktop.sh --x11.

#include "shell/DisplayCheck.h"

#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray markName = "MOXEL_DISPLAY_CHECK_MARK";

// Interns the mark (when `create`) or looks it up; XCB_ATOM_NONE when the
// server does not know it.
xcb_atom_t mark(xcb_connection_t *connection, bool create)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, create ? 0 : 1, uint16_t(markName.size()), markName.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

class TestDisplayCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under run-with-desktop.sh --x11"); }

    // The check answers with its connection held; a client that comes and
    // goes meanwhile (the application's, had it failed) leaves no reset
    // behind, so the application's own connection meets a running server.
    void heldConnectionKeepsTheServerUp()
    {
        DisplayCheck::HeldConnection held;
        QCOMPARE(DisplayCheck::problem(held), std::nullopt);
        QVERIFY(held.isHeld());

        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        QVERIFY(mark(other, true) != XCB_ATOM_NONE);
        xcb_disconnect(other);

        xcb_connection_t *application = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(application));
        QVERIFY2(mark(application, false) != XCB_ATOM_NONE, "the server reset while the check's connection was held");
        held.release();
        QVERIFY(!held.isHeld());
        xcb_disconnect(application);
    }

    // A display that does not answer: the one line, and nothing held.
    void silentDisplayHoldsNothing()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", ":97");
        DisplayCheck::HeldConnection held;
        const std::optional<QString> problem = DisplayCheck::problem(held);
        qputenv("DISPLAY", display);
        QVERIFY(problem.has_value());
        QVERIFY(problem->contains(u"cannot open the display"_s));
        QVERIFY(!held.isHeld());
    }
};

QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
