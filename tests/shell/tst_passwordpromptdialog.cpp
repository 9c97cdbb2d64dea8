// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestWait.h"
#include "model/L10n.h"
#include "shell/windows/PasswordPromptDialog.h"
#include "shell/windows/QmlHostWindow.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"
#include "ui/kit/L10nBinding.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every answer a request got, in order: the password typed, or nothing. The
// list outlives the test function, since a replaced request is answered on
// a later turn of the event loop.
class Answers
{
public:
    using List = QList<std::optional<QByteArray>>;

    // The returned function holds its own reference to the list and not to this object, so it may
    // be called after the Answers is gone. It can be const because only the shared list changes.
    PasswordPrompt::Answer recorder() const
    {
        return [list = m_list](std::optional<Password> password) {
            // Copies the bytes out, as the Password is gone once the call ends. A cancelled
            // request is stored as an empty optional, which differs from an empty password.
            list->append(password ? std::optional(password->utf8().toByteArray()) : std::nullopt);
        };
    }
    const List &received() const { return *m_list; }

private:
    // Shared with each recorder. Many tests declare the dialog before the Answers, so the dialog
    // is destroyed last and may still answer an open request then.
    std::shared_ptr<List> m_list = std::make_shared<List>();
};

// Differs from garage() in the reason only, so a test that swaps the two can tell them apart by
// that text.
PasswordPromptRequest frontDoor()
{
    return {.reason = u"Authorize opening Front door"_s, .userName = u"alice"_s, .cancelTitle = u"Cancel"_s};
}

PasswordPromptRequest garage()
{
    return {.reason = u"Authorize opening Garage"_s, .userName = u"alice"_s, .cancelTitle = u"Cancel"_s};
}

// Finds a QML item by its objectName at any depth. Gives null while no window is built or when no
// item has that name, so most callers here use it only after askPassword().
QQuickItem *item(const PasswordPromptDialog &dialog, const QString &objectName)
{
    QQuickItem *root = dialog.window() ? dialog.window()->rootObject() : nullptr;
    return root ? root->findChild<QQuickItem *>(objectName) : nullptr;
}

// What the field holds: the text input's own property, since the view
// gives the field a "text" that is only the mask.
QString fieldText(const PasswordPromptDialog &dialog)
{
    QQuickItem *field = item(dialog, u"passwordField"_s);
    const QMetaObject *input = field->metaObject();
    // Climbs from the QML type to Qt's own text input class. The field has to derive from
    // QQuickTextInput, or the walk runs past the last superclass.
    while (qstrcmp(input->className(), "QQuickTextInput") != 0)
        input = input->superClass();
    // Looking the name up in the base class finds the property declared there, even though the
    // derived type has another "text". Its index is valid for the derived object too.
    return input->property(input->indexOfProperty("text")).read(field).toString();
}

// QTest types into widgets only.
void typeText(QWindow *window, const QString &text)
{
    // The character travels as the text of the event with no key code, so letters such as "ö" work
    // without a matching Qt::Key.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key(0), QString(c), Qt::NoModifier);
}

void click(QQuickWindow *window, QQuickItem *target)
{
    // Scene coordinates are window coordinates here. A target of 80 by 30 at (10, 20) is clicked
    // at (50, 35).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Asks, waits until the window can take keys, and types `text`.
void askAndType(PasswordPromptDialog &dialog, const PasswordPromptRequest &request, PasswordPrompt::Answer answer,
                const QString &text)
{
    // The checks below return from this helper only; after a failure the calling test goes on,
    // already marked as failed.
    dialog.askPassword(request, std::move(answer));
    QVERIFY(dialog.window());
    // An item has active focus only in an active window; keys sent earlier could miss the field.
    QVERIFY(QTest::qWaitForWindowActive(dialog.window(), TestWait::ms()));
    typeText(dialog.window(), text);
    // Compares the whole content, so this also proves that the field was empty before typing.
    QCOMPARE(fieldText(dialog), text);
}

} // namespace

class TestPasswordPromptDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KitSetup::prepareApplication();
        // Stays on for the whole run, so the checks that follow an event at once do not depend on
        // animations.
        AppTheme::instance()->setReduceMotionOverride(true);
    }

    // Runs after each test function and each data row, also after a failed one, so a forced
    // language cannot leak into the next. The refresh has to come after the change to pass it on.
    void cleanup()
    {
        L10n::setForcedLanguage(std::nullopt);
        L10nBinding::instance()->refresh();
    }

    void nothingIsBuiltBeforeTheFirstRequest()
    {
        PasswordPromptDialog dialog;
        QVERIFY(!dialog.window());
        QVERIFY(!dialog.isOpen());
        // Without a request both calls must do nothing: they neither crash nor build the window.
        dialog.submit();
        dialog.cancel();
        QVERIFY(!dialog.window());
    }

    void showsTheRequestInAModalDialog()
    {
        PasswordPromptDialog dialog;
        Answers answers;
        dialog.askPassword(frontDoor(), answers.recorder());
        QmlHostWindow *window = dialog.window();
        QVERIFY(window);
        // The focus check below needs an active window, not just a visible one.
        QVERIFY(QTest::qWaitForWindowActive(window, TestWait::ms()));
        QVERIFY(dialog.isOpen());
        QCOMPARE(dialog.shownRequest(), std::optional(frontDoor()));
        QCOMPARE(window->modality(), Qt::ApplicationModal);
        QVERIFY(window->flags().testFlag(Qt::Dialog));
        QCOMPARE(window->title(), u"Authentication — Moxel"_s);
        QCOMPARE(item(dialog, u"promptReason"_s)->property("text").toString(), u"Authorize opening Front door"_s);
        QCOMPARE(item(dialog, u"promptUser"_s)->property("text").toString(), u"Password for alice"_s);
        QCOMPARE(item(dialog, u"promptCancel"_s)->property("text").toString(), u"Cancel"_s);
        QCOMPARE(window->activeFocusItem(), item(dialog, u"passwordField"_s));
        QCOMPARE(item(dialog, u"passwordField"_s)->property("echoMode").toInt(), 2); // TextInput.Password
        // The whole content fits: the buttons end inside the window.
        QQuickItem *ok = item(dialog, u"promptOk"_s);
        // Maps the bottom edge of the lowest button into the window; ending exactly at the
        // window's edge is still allowed.
        QVERIFY(ok->mapToScene(QPointF(0, ok->height())).y() <= window->height());
        QVERIFY(answers.received().isEmpty());
    }

    void typedPasswordIsTheAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Return in the field") << u"return"_s;
        QTest::newRow("Enter on the keypad") << u"enter"_s;
        QTest::newRow("OK clicked") << u"ok"_s;
        QTest::newRow("OK pressed with the keyboard") << u"okKey"_s;
    }

    void typedPasswordIsTheAnswer()
    {
        QFETCH(QString, how);
        PasswordPromptDialog dialog;
        Answers answers;
        // The text has 11 characters but 12 bytes in UTF-8, because "ö" takes two. An answer in
        // another encoding would not match.
        askAndType(dialog, frontDoor(), answers.recorder(), u"s3cret wörd"_s);
        // Kept from before the answer and used after it: the dialog hides its window and does not
        // destroy it.
        QmlHostWindow *window = dialog.window();
        if (how == u"return"_s) {
            QTest::keyClick(window, Qt::Key_Return);
        } else if (how == u"enter"_s) {
            // The keypad key has a key code of its own, so handling Return alone would not cover
            // it.
            QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (how == u"ok"_s) {
            click(window, item(dialog, u"promptOk"_s));
        } else {
            // The first Tab goes from the field to Cancel, the second to OK.
            QTest::keyClick(window, Qt::Key_Tab);
            QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(window->activeFocusItem(), item(dialog, u"promptOk"_s));
            QTest::keyClick(window, Qt::Key_Space);
        }
        // Does not wait, so the answer must be there when the input call returns. The list of one
        // entry also rules out a second answer.
        QCOMPARE(answers.received(), Answers::List{u"s3cret wörd"_s.toUtf8()});
        QVERIFY(!dialog.isOpen());
        QVERIFY(!window->isVisible());
        // The hidden window lives on, so the typed password must be wiped from it.
        QCOMPARE(fieldText(dialog), QString());
    }

    void cancelledRequestsGetNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel clicked") << u"button"_s;
        QTest::newRow("cancel pressed with the keyboard") << u"buttonKey"_s;
        QTest::newRow("Escape in the field") << u"escape"_s;
        QTest::newRow("window closed") << u"close"_s;
        QTest::newRow("window hidden by someone else") << u"hide"_s;
    }

    // Each way out must give exactly one empty answer and leave a dialog that can be used again.
    void cancelledRequestsGetNothing()
    {
        QFETCH(QString, how);
        PasswordPromptDialog dialog;
        Answers answers;
        askAndType(dialog, frontDoor(), answers.recorder(), u"half-typed"_s);
        QmlHostWindow *window = dialog.window();
        if (how == u"button"_s) {
            click(window, item(dialog, u"promptCancel"_s));
        } else if (how == u"buttonKey"_s) {
            QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(window->activeFocusItem(), item(dialog, u"promptCancel"_s));
            // With the focus on Cancel, Return must press that button and not submit the
            // half-typed password.
            QTest::keyClick(window, Qt::Key_Return);
        } else if (how == u"escape"_s) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else if (how == u"close"_s) {
            QVERIFY(window->close());
        } else {
            // Hiding sends no close event, so the dialog has to notice the change of visibility
            // itself or the request would stay open.
            window->hide();
        }
        QCOMPARE(answers.received(), Answers::List{std::nullopt});
        QVERIFY(!dialog.isOpen());
        QVERIFY(!window->isVisible());
        QCOMPARE(fieldText(dialog), QString());

        // The next request opens the window again, with an empty field.
        Answers next;
        // The check inside the helper fails if "half-typed" is still in the field, as the text
        // would then not equal "again".
        askAndType(dialog, garage(), next.recorder(), u"again"_s);
        QTest::keyClick(dialog.window(), Qt::Key_Return);
        QCOMPARE(next.received(), Answers::List{"again"_ba});
        // Finishing the second request must not answer the first one again.
        QCOMPARE(answers.received().size(), 1);
    }

    // Nothing typed, nothing to check: OK is off and Return does nothing.
    void anEmptyFieldDoesNotAnswer()
    {
        PasswordPromptDialog dialog;
        Answers answers;
        dialog.askPassword(frontDoor(), answers.recorder());
        QVERIFY(QTest::qWaitForWindowActive(dialog.window(), TestWait::ms()));
        QVERIFY(!item(dialog, u"promptOk"_s)->isEnabled());
        QTest::keyClick(dialog.window(), Qt::Key_Return);
        // A disabled button must ignore the click; otherwise an empty password would be sent.
        click(dialog.window(), item(dialog, u"promptOk"_s));
        QVERIFY(answers.received().isEmpty());
        QVERIFY(dialog.isOpen());
        // One typed character is enough to enable OK.
        QTest::keyClick(dialog.window(), Qt::Key_X);
        QVERIFY(item(dialog, u"promptOk"_s)->isEnabled());
    }

    // A second request replaces the first: the first is cancelled on a later
    // turn, what was typed for it is gone, and the window names the second.
    void aSecondRequestReplacesTheFirst()
    {
        PasswordPromptDialog dialog;
        Answers first;
        Answers second;
        askAndType(dialog, frontDoor(), first.recorder(), u"typed for the door"_s);
        // Asked while the first request is still open and has text, so the dialog must clear the
        // field and keep the window up.
        dialog.askPassword(garage(), second.recorder());
        QVERIFY(first.received().isEmpty()); // never inside askPassword
        QCOMPARE(fieldText(dialog), QString());
        QCOMPARE(dialog.shownRequest(), std::optional(garage()));
        QCOMPARE(item(dialog, u"promptReason"_s)->property("text").toString(), u"Authorize opening Garage"_s);
        QVERIFY(dialog.window()->isVisible());
        // Lets the event loop turn until the late cancellation arrives. The second request must
        // still be open after it, which the typing below shows.
        QTRY_COMPARE(first.received(), Answers::List{std::nullopt});

        typeText(dialog.window(), u"garage"_s);
        QTest::keyClick(dialog.window(), Qt::Key_Return);
        QCOMPARE(second.received(), Answers::List{"garage"_ba});
        // The password typed for the garage must not reach the first request.
        QCOMPARE(first.received().size(), 1);
    }

    // An answer may ask again at once (a retry): the new request shows.
    void anAnswerMayAskAgain()
    {
        PasswordPromptDialog dialog;
        Answers second;
        bool firstAnswered = false;
        // Captures by reference, which is fine because the call comes while this function still
        // runs. The answer itself is ignored.
        askAndType(
            dialog, frontDoor(),
            [&](std::optional<Password>) {
                firstAnswered = true;
                // Runs inside the dialog's own handling of Escape. The dialog must be done with
                // the first request before it calls the answer, or its closing steps would hide
                // the new one.
                dialog.askPassword(garage(), second.recorder());
            },
            u"x"_s);
        QTest::keyClick(dialog.window(), Qt::Key_Escape);
        QVERIFY(firstAnswered);
        QVERIFY(dialog.isOpen());
        QVERIFY(dialog.window()->isVisible());
        QCOMPARE(dialog.shownRequest(), std::optional(garage()));
        // Still open when the test ends; the recorder keeps its list alive for an answer given
        // during destruction.
        QVERIFY(second.received().isEmpty());
    }

    void destroyedWhileOpenAnswersNothing()
    {
        Answers answers;
        {
            // The inner scope destroys the dialog with its request open, while the Answers lives
            // on to be checked.
            PasswordPromptDialog dialog;
            askAndType(dialog, frontDoor(), answers.recorder(), u"abc"_s);
        }
        // Checked without waiting: the empty answer must come from the destructor itself, as no
        // dialog is left to send it later.
        QCOMPARE(answers.received(), Answers::List{std::nullopt});
    }

    // The field hides what it holds and gives none of it away.
    void thePasswordCannotBeCopied()
    {
        PasswordPromptDialog dialog;
        Answers answers;
        // A known text in the clipboard makes any copy visible, even a copy of bullets or of
        // nothing.
        QGuiApplication::clipboard()->setText(u"before"_s);
        askAndType(dialog, frontDoor(), answers.recorder(), u"hunter2"_s);
        // Copy and cut act on a selection, so everything is selected first; without this the test
        // would prove nothing.
        QTest::keyClick(dialog.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.window(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(dialog.window(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
        // Cut must not remove the text either, even though the clipboard stays as it was.
        QCOMPARE(fieldText(dialog), u"hunter2"_s);
        QVERIFY(item(dialog, u"passwordField"_s)->property("displayText").toString() != u"hunter2"_s);
    }

    // Every control tells assistive technology what it is and what it says;
    // the password field, which Qt leaves unnamed, by its description.
    void everyControlHasAnAccessibleName()
    {
        // Qt serves accessibility only while it is active, so the test turns it on as a screen
        // reader would.
        QAccessible::setActive(true);
        PasswordPromptDialog dialog;
        Answers answers;
        askAndType(dialog, frontDoor(), answers.recorder(), u"a"_s);
        const QList<std::pair<QString, QAccessible::Role>> controls{
            {u"promptTitle"_s, QAccessible::StaticText}, {u"promptReason"_s, QAccessible::StaticText},
            {u"promptUser"_s, QAccessible::StaticText},  {u"passwordField"_s, QAccessible::EditableText},
            {u"promptCancel"_s, QAccessible::Button},    {u"promptOk"_s, QAccessible::Button},
        };
        for (const auto &[name, role] : controls) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item(dialog, name));
            QVERIFY2(accessible, qPrintable(name));
            QCOMPARE(accessible->role(), role);
            // The field is exempt because Qt leaves it unnamed; its description is checked below.
            if (role != QAccessible::EditableText)
                QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(item(dialog, u"passwordField"_s));
        QVERIFY(field->state().passwordEdit);
        // Assistive technology hears as many bullets as were typed, never
        // the password itself.
        typeText(dialog.window(), u"bc"_s);
        QCOMPARE(fieldText(dialog), u"abc"_s);
        // The "a" from before and the "bc" just typed make three characters, so three bullets.
        QCOMPARE(field->text(QAccessible::Value), QString(3, QChar(0x2022)));
        QAccessibleTextInterface *text = field->textInterface();
        QVERIFY(text);
        // A second way for assistive technology to read the field, so it needs its own check. The
        // end position is not included: 0 to 3 covers all three characters.
        QCOMPARE(text->text(0, 3), QString(3, QChar(0x2022)));
        QCOMPARE(field->text(QAccessible::Description), u"Password for alice"_s);
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(dialog.window()->rootObject());
        QCOMPARE(root->role(), QAccessible::Dialog);
        QCOMPARE(root->text(QAccessible::Name), u"Authentication required"_s);
        // The setting is shared by the whole process, so it is switched off again for the tests
        // that follow.
        QAccessible::setActive(false);
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("user");
        QTest::newRow("English") << u"en"_s << u"Authentication — Moxel"_s << u"Authentication required"_s
                                 << u"Password for alice"_s;
        QTest::newRow("Portuguese") << u"pt"_s << u"Autenticação — Moxel"_s << u"Autenticação necessária"_s
                                    << u"Senha de alice"_s;
    }

    void textsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, heading);
        QFETCH(QString, user);
        // Both calls are needed, in this order: the first changes the language, the second tells
        // the QML bindings. The dialog is made afterwards and must start in that language.
        L10n::setForcedLanguage(language);
        L10nBinding::instance()->refresh();
        PasswordPromptDialog dialog;
        Answers answers;
        dialog.askPassword(frontDoor(), answers.recorder());
        // The texts are read without waiting for the window to become active; they must be set
        // when askPassword() returns.
        QCOMPARE(dialog.window()->title(), title);
        QCOMPARE(item(dialog, u"promptTitle"_s)->property("text").toString(), heading);
        QCOMPARE(item(dialog, u"promptUser"_s)->property("text").toString(), user);
        QCOMPARE(item(dialog, u"promptOk"_s)->property("text").toString(), u"OK"_s);
    }

    // A long reason wraps, and the window grows to show all of it.
    void theWindowFitsALongReason()
    {
        PasswordPromptDialog dialog;
        Answers answers;
        dialog.askPassword(frontDoor(), answers.recorder());
        // Measured with the short reason, as the base for comparison; the same dialog then has to
        // grow.
        const int shortHeight = dialog.window()->height();
        PasswordPromptRequest longer = frontDoor();
        // The repeated part is 22 characters long, so eight of them and the 18 in front make 194,
        // too long for one line.
        longer.reason = u"Authorize opening "_s + QString(u"Very long device name "_s).repeated(8);
        dialog.askPassword(longer, answers.recorder());
        // The new height may come on a later turn of the event loop, so this waits for it.
        QTRY_VERIFY(dialog.window()->height() > shortHeight);
        QQuickItem *ok = item(dialog, u"promptOk"_s);
        // Growing is not enough: the OK button must end inside the new height.
        QVERIFY(ok->mapToScene(QPointF(0, ok->height())).y() <= dialog.window()->height());
    }
};

// Windows, focus and the clipboard need a GUI application, so the guiless main will not do here.
QTEST_MAIN(TestPasswordPromptDialog)
#include "tst_passwordpromptdialog.moc"
