// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/PasswordPromptDialog.h"

#include "model/L10n.h"
#include "shell/ShellLogging.h"
#include "shell/windows/QmlHostWindow.h"
#include "ui/kit/MaskedFieldText.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>
#include <QtMath>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QUrl viewUrl(u"qrc:/Moxel/UI/PasswordPromptView.qml"_s);

} // namespace

PasswordPromptDialog::PasswordPromptDialog(QObject *parent) : QObject(parent) { }

PasswordPromptDialog::~PasswordPromptDialog()
{
    if (m_window)
        m_window->removeEventFilter(this);
    Answer answer = std::exchange(m_answer, nullptr);
    m_request.reset();
    // The window goes before the engine that built its content.
    m_window.reset();
    m_engine.reset();
    if (answer)
        answer(std::nullopt);
}

QString PasswordPromptDialog::windowTitle()
{
    return L10n::t(u"Autenticação — Moxel"_s, u"Authentication — Moxel"_s);
}

void PasswordPromptDialog::askPassword(const PasswordPromptRequest &request, Answer answer)
{
    if (Answer replaced = std::exchange(m_answer, nullptr)) {
        // Later, so that the older request's owner never runs inside this call.
        // No context: the owner hears its answer even when this dialog goes
        // first, and its callback guards its own lifetime.
        QTimer::singleShot(0, [replaced = std::move(replaced)] { // clazy:exclude=connect-3arg-lambda
            replaced(std::nullopt);
        });
    }
    clearField();
    if (!ensureWindow()) {
        m_request.reset();
        // As above: the answer reaches its owner whatever becomes of this dialog.
        QTimer::singleShot(0, [answer = std::move(answer)] { // clazy:exclude=connect-3arg-lambda
            answer(std::nullopt);
        });
        return;
    }
    m_request = request;
    m_answer = std::move(answer);
    present();
}

void PasswordPromptDialog::submit()
{
    if (!isOpen())
        return;
    QString text = takeFieldText();
    if (text.isEmpty())
        return;
    finish(Password::fromText(text));
}

void PasswordPromptDialog::cancel()
{
    if (!isOpen())
        return;
    clearField();
    finish(std::nullopt);
}

bool PasswordPromptDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cancel();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool PasswordPromptDialog::ensureWindow()
{
    if (m_window)
        return true;
    auto engine = std::make_unique<QQmlEngine>();
    auto window = std::make_unique<QmlHostWindow>(engine.get());
    window->setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    window->setModality(Qt::ApplicationModal);
    if (!window->setRoot(viewUrl)) {
        qCWarning(lcShell) << "The password prompt could not be built";
        return false;
    }
    if (!window->connectRootSignal("submitted()", this, "submit()") ||
        !window->connectRootSignal("cancelled()", this, "cancel()")) {
        qCWarning(lcShell) << "The password prompt's view lacks its signals";
        return false;
    }
    connect(window->rootObject(), &QQuickItem::implicitHeightChanged, this, &PasswordPromptDialog::fitToContent);
    // Closed by its title bar, the window manager or anything else: cancelled.
    connect(window.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            cancel();
    });
    window->installEventFilter(this);
    m_engine = std::move(engine);
    m_window = std::move(window);
    return true;
}

void PasswordPromptDialog::present()
{
    m_window->setTitle(windowTitle());
    m_window->setRootProperty("reason", m_request->reason);
    m_window->setRootProperty("userName", m_request->userName);
    m_window->setRootProperty("cancelTitle", m_request->cancelTitle);
    fitToContent();
    if (!m_window->isVisible()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->setPosition(frame.topLeft());
        }
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    if (QQuickItem *field = passwordField())
        field->forceActiveFocus(Qt::ActiveWindowFocusReason);
}

// The width is the view's own; the height follows the reason's lines.
void PasswordPromptDialog::fitToContent()
{
    QQuickItem *root = m_window ? m_window->rootObject() : nullptr;
    if (!root)
        return;
    const int width = qCeil(root->implicitWidth());
    root->setWidth(width);
    const QSize size(width, qCeil(root->implicitHeight()));
    m_window->setMinimumSize(size);
    m_window->setMaximumSize(size);
    m_window->resize(size);
}

QQuickItem *PasswordPromptDialog::passwordField() const
{
    QQuickItem *root = m_window ? m_window->rootObject() : nullptr;
    return root ? root->findChild<QQuickItem *>(u"passwordField"_s) : nullptr;
}

QString PasswordPromptDialog::takeFieldText()
{
    QQuickItem *field = passwordField();
    if (!field)
        return {};
    // Shares the field's characters until the field lets go of them, so the
    // returned text is their last owner and Password can overwrite them.
    QString text = MaskedFieldText::read(*field);
    clearField();
    return text;
}

void PasswordPromptDialog::clearField()
{
    if (QQuickItem *field = passwordField())
        QMetaObject::invokeMethod(field, "clear");
}

void PasswordPromptDialog::finish(std::optional<Password> password)
{
    Answer answer = std::exchange(m_answer, nullptr);
    m_request.reset();
    m_window->hide();
    answer(std::move(password));
}
