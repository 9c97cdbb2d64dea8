// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/auth/PamOwnerAuthenticator.h"

#include "model/L10n.h"
#include "store/StoreLogging.h"
#include "store/auth/CurrentUser.h"
#include "store/auth/Password.h"
#include "store/auth/PasswordPrompt.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string.h>

using namespace Qt::StringLiterals;

namespace {

// Where PAM looks for a service file when it is given no folder.
const QStringList systemPamFolders{u"/etc/pam.d"_s, u"/usr/lib/pam.d"_s};

// State that one PAM transaction shares across its calls to converse. The password is a view into
// the caller's Password, so that object has to outlive the transaction; answered stays set from
// one call to the next, so the limit of one answer holds for the whole transaction.
struct Conversation {
    QByteArrayView password;
    bool answered = false;
};

// Frees a reply array that will not reach PAM. count must be the length it was allocated with;
// entries without a text are null and are skipped, so a half-filled array is fine.
void dropReplies(pam_response *replies, int count)
{
    for (int i = 0; i < count; ++i) {
        if (char *text = replies[i].resp) {
            // Wiped before it is freed, since the text is a plain copy of the password.
            explicit_bzero(text, std::strlen(text));
            std::free(text);
        }
    }
    std::free(replies);
}

// Answers the first hidden prompt with the password. A second hidden prompt
// (a new password, a one-time code) and any visible prompt get no answer: the
// in-app prompt asks only for the password. Messages are ignored.
int converse(int count, const pam_message **messages, pam_response **out, void *data)
{
    auto *conversation = static_cast<Conversation *>(data);
    // Checked first because count sizes the allocation below. On this and every other error path
    // *out stays untouched and the replies are released here.
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    // Zeroed memory matters: messages that need no answer keep a null resp, and dropReplies relies
    // on null to tell which entries were filled.
    auto *replies = static_cast<pam_response *>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF: {
            // Two hidden prompts in one call also end here: the first gets its copy, the second
            // finds answered set, and dropReplies wipes that copy.
            if (conversation->answered) {
                dropReplies(replies, count);
                return PAM_CONV_ERR;
            }
            const QByteArrayView password = conversation->password;
            // Allocated with malloc because the receiver releases it with free. The view carries a
            // length and no promised terminator, so an 8-byte password takes 9 bytes, with the
            // zero written at index 8.
            auto *copy = static_cast<char *>(std::malloc(size_t(password.size()) + 1));
            if (!copy) {
                dropReplies(replies, count);
                return PAM_BUF_ERR;
            }
            std::memcpy(copy, password.data(), size_t(password.size()));
            copy[password.size()] = '\0';
            replies[i].resp = copy; // PAM wipes and frees it
            conversation->answered = true;
            break;
        }
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            break;
        default:
            dropReplies(replies, count);
            return PAM_CONV_ERR;
        }
    }
    *out = replies;
    return PAM_SUCCESS;
}

// Separates a refusal from a check that could not be made. Codes in the first group mean PAM
// judged the user or password and said no; whatever is not listed becomes CannotEvaluate, so an
// unfamiliar code never counts as success.
OwnerAuthenticator::Result resultOf(int code)
{
    switch (code) {
    case PAM_SUCCESS:
        return OwnerAuthenticator::Result::Success;
    case PAM_AUTH_ERR:
    case PAM_MAXTRIES:
    case PAM_USER_UNKNOWN:
    case PAM_CRED_INSUFFICIENT:
    case PAM_PERM_DENIED:
        return OwnerAuthenticator::Result::Failed;
    default: // PAM_AUTHINFO_UNAVAIL, PAM_CONV_ERR, PAM_SYSTEM_ERR, PAM_ABORT, ...
        return OwnerAuthenticator::Result::CannotEvaluate;
    }
}

} // namespace

PamOwnerAuthenticator::PamOwnerAuthenticator(PasswordPrompt *prompt, QObject *parent)
    : PamOwnerAuthenticator(prompt, Options{}, parent)
{ }

PamOwnerAuthenticator::PamOwnerAuthenticator(PasswordPrompt *prompt, Options options, QObject *parent)
    : QObject(parent), m_prompt(prompt), m_options(std::move(options))
{
    // One thread makes checks run one after another; a second request waits in the pool until the
    // first PAM transaction has ended.
    m_workers.setMaxThreadCount(1);
}

PamOwnerAuthenticator::~PamOwnerAuthenticator() = default;

void PamOwnerAuthenticator::authenticate(const OwnerAuthRequest &request, Answer answer)
{
    const QString user = CurrentUser::name();
    // Without a prompt or an account name there is nothing to ask or check. The answer is still
    // queued, so the caller gets it after this call has returned.
    if (!m_prompt || user.isEmpty()) {
        answerLater(std::move(answer), Result::CannotEvaluate);
        return;
    }
    const PasswordPromptRequest promptRequest{
        .reason = request.reason,
        .userName = user,
        .cancelTitle = L10n::t(u"Cancelar"_s, u"Cancel"_s),
    };
    QPointer<PamOwnerAuthenticator> self(this);
    // The callback may run after this object is gone, hence the guarded pointer; the answer is
    // then dropped. An empty password counts as a failed attempt and starts no worker.
    m_prompt->askPassword(promptRequest, [self, user, answer = std::move(answer)](std::optional<Password> password) {
        if (!self)
            return;
        if (!password)
            self->answerLater(answer, Result::Cancelled);
        else if (password->isEmpty())
            self->answerLater(answer, Result::Failed);
        else
            self->check(user, std::move(*password), answer);
    });
}

void PamOwnerAuthenticator::check(const QString &user, Password password, Answer answer)
{
    // Password is move-only, while the task may be copied. The shared pointer makes the lambda
    // copyable and also lets its const body clear the password after the check.
    auto held = std::make_shared<Password>(std::move(password));
    auto *watcher = new QFutureWatcher<Result>(this);
    // Connected before setFuture so that a check that finishes quickly cannot be missed. With this
    // object as context, the answer runs on its thread and not on the worker.
    connect(watcher, &QFutureWatcher<Result>::finished, this, [watcher, answer = std::move(answer)] {
        const Result result = watcher->result();
        // Deferred because the watcher is still emitting the signal that runs this lambda.
        watcher->deleteLater();
        answer(result);
    });
    // The task captures copies of the options and user name and does not touch this object from
    // the worker thread.
    watcher->setFuture(QtConcurrent::run(&m_workers, [options = m_options, user, held] {
        const Result result = checkPassword(chooseService(options), user, *held);
        *held = Password(); // wiped here rather than whenever the last copy of the task goes
        return result;
    }));
}

// Queues the answer on this object's event loop, so it does not run inside the call that asked for
// it. If this object is destroyed first, the queued call is discarded.
void PamOwnerAuthenticator::answerLater(Answer answer, Result result)
{
    QMetaObject::invokeMethod(
        this, [answer = std::move(answer), result] { answer(result); }, Qt::QueuedConnection);
}

// The first match wins. With the default options confDir is empty, so /etc/pam.d/moxel is tried,
// then /usr/lib/pam.d/moxel, and finally login is returned without looking for its file.
PamOwnerAuthenticator::ServiceChoice PamOwnerAuthenticator::chooseService(const Options &options)
{
    if (!options.confDir.isEmpty() && QFileInfo(QDir(options.confDir).filePath(options.service)).isFile())
        return {options.service, options.confDir};
    for (const QString &folder : systemPamFolders) {
        if (QFileInfo(QDir(folder).filePath(options.service)).isFile())
            return {options.service, {}};
    }
    return {options.fallbackService, {}};
}

OwnerAuthenticator::Result PamOwnerAuthenticator::checkPassword(const ServiceChoice &service, const QString &user,
                                                                const Password &password)
{
    // Repeats the test made in authenticate, because this static method can be called directly.
    if (password.isEmpty())
        return Result::Failed;
    const QByteArray serviceName = service.service.toLocal8Bit();
    const QByteArray userName = user.toLocal8Bit();
    const QByteArray confDir = QFile::encodeName(service.confDir);

    // Must stay alive until pam_end: PAM holds its address and passes it to converse as data.
    Conversation conversation{.password = password.utf8()};
    const pam_conv callbacks{&converse, &conversation};
    pam_handle_t *handle = nullptr;
    int code = service.confDir.isEmpty() ? pam_start(serviceName.constData(), userName.constData(), &callbacks, &handle)
                                         : pam_start_confdir(serviceName.constData(), userName.constData(), &callbacks,
                                                             confDir.constData(), &handle);
    if (code != PAM_SUCCESS) {
        qCWarning(lcStore) << "PAM could not start service" << service.service << "code" << code;
        // handle starts as null, so a non-null value after a failed start means there is something
        // to release.
        if (handle)
            pam_end(handle, code);
        return Result::CannotEvaluate;
    }
    // An account without a password never passes, whatever the service file says.
    code = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    const Result result = resultOf(code);
    // Only this outcome is logged, as a wrong password is ordinary. pam_strerror takes the handle,
    // so the message is built before pam_end.
    if (result == Result::CannotEvaluate)
        qCWarning(lcStore) << "PAM could not check the password:" << pam_strerror(handle, code);
    // Ends the transaction on both outcomes, passing the last code on to the modules' cleanup.
    pam_end(handle, code);
    return result;
}
