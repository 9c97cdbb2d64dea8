// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/auth/PolkitOwnerAuthenticator.h"

#include "store/StoreLogging.h"
#include "store/auth/CurrentUser.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QPointer>

#include <unistd.h>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString authorityService = u"org.freedesktop.PolicyKit1"_s;
const QString authorityPath = u"/org/freedesktop/PolicyKit1/Authority"_s;
const QString authorityInterface = u"org.freedesktop.PolicyKit1.Authority"_s;
constexpr quint32 allowUserInteraction = 0x1;

// Field 22 of /proc/self/stat: when this process started, in clock ticks
// after boot. polkit pairs it with the pid so a recycled pid is not mistaken
// for this process. 0 when it cannot be read.
quint64 readStartTime()
{
    QFile file(u"/proc/self/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.read(4096);
    // The command name (field 2) is in parentheses and may itself hold
    // spaces and parentheses: count from the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' '); // fields 3, 4, ...
    constexpr int startTimeField = 22 - 3;
    if (fields.size() <= startTimeField)
        return 0;
    bool ok = false;
    const quint64 startTime = fields.at(startTimeField).toULongLong(&ok);
    return ok ? startTime : 0;
}

// (sa{sv}): this process as a polkit unix-process subject.
QDBusArgument thisProcess(quint64 startTime)
{
    QDBusArgument subject;
    subject.beginStructure();
    subject << u"unix-process"_s
            << QVariantMap{
                   {u"pid"_s, QVariant::fromValue(quint32(getpid()))},
                   {u"start-time"_s, QVariant::fromValue(quint64(startTime))},
                   {u"uid"_s, QVariant::fromValue(qint32(getuid()))},
               };
    subject.endStructure();
    return subject;
}

// a{ss}, built by hand so that no D-Bus type needs registering.
QDBusArgument detailsArgument(const QMap<QString, QString> &entries)
{
    QDBusArgument map;
    map.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        map.beginMapEntry();
        map << it.key() << it.value();
        map.endMapEntry();
    }
    map.endMap();
    return map;
}

// A device name from the server, made fit for a line in a system dialog:
// no control or formatting characters, no line breaks, bounded length.
QString promptSafe(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            safe += u' ';
            break;
        default:
            safe += c;
        }
    }
    return safe.simplified().left(100);
}

// polkit accepts details only from root and from the users the action's
// "org.freedesktop.policykit.owner" annotation names; anyone else's check
// fails outright ("Only trusted callers ... can pass details").
bool mayPassDetails(const QMap<QString, QString> &annotations)
{
    if (geteuid() == 0)
        return true;
    const QString byId = u"unix-user:"_s + QString::number(geteuid());
    const QString byName = u"unix-user:"_s + CurrentUser::name();
    const QStringList owners = annotations.value(u"org.freedesktop.policykit.owner"_s).split(u' ', Qt::SkipEmptyParts);
    return owners.contains(byId) || (byName.size() > 10 && owners.contains(byName));
}

// The annotations of `actionId` in an EnumerateActions reply, or nothing when
// the reply does not list it (or is not the list polkit sends).
std::optional<QMap<QString, QString>> findAction(const QDBusMessage &reply, const QString &actionId)
{
    if (reply.arguments().size() != 1 || reply.signature() != u"a(ssssssuuua{ss})"_s) {
        qCWarning(lcStore) << "polkit listed its actions in an unexpected form:" << reply.signature();
        return std::nullopt;
    }
    // Read to the end whatever is found: each begin*() must meet its end*(),
    // or QtDBus keeps the reader it opened.
    std::optional<QMap<QString, QString>> found;
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString id, description, message, vendor, vendorUrl, icon;
        quint32 allowAny = 0, allowInactive = 0, allowActive = 0;
        QMap<QString, QString> annotations;
        list.beginStructure();
        list >> id >> description >> message >> vendor >> vendorUrl >> icon >> allowAny >> allowInactive >>
            allowActive >> annotations;
        list.endStructure();
        if (id == actionId)
            found = std::move(annotations);
    }
    list.endArray();
    return found;
}

} // namespace

PolkitOwnerAuthenticator::PolkitOwnerAuthenticator(QDBusConnection bus, QObject *parent)
    : PolkitOwnerAuthenticator(std::move(bus), Options{}, parent)
{ }

PolkitOwnerAuthenticator::PolkitOwnerAuthenticator(QDBusConnection bus, Options options, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_options(std::move(options)), m_startTime(readStartTime())
{ }

PolkitOwnerAuthenticator::~PolkitOwnerAuthenticator()
{
    for (const QString &id : std::as_const(m_openChecks))
        withdraw(id);
}

void PolkitOwnerAuthenticator::authenticate(const OwnerAuthRequest &request, Answer answer)
{
    if (!m_bus.isConnected() || m_startTime == 0) {
        answerLater(std::move(answer), Result::CannotEvaluate);
        return;
    }
    // The action is usable only once polkit has read its policy file.
    QDBusMessage list =
        QDBusMessage::createMethodCall(authorityService, authorityPath, authorityInterface, u"EnumerateActions"_s);
    list << QString();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, answer = std::move(answer)](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                actionsListed(call->reply(), request, answer);
            });
}

void PolkitOwnerAuthenticator::actionsListed(const QDBusMessage &reply, const OwnerAuthRequest &request, Answer answer)
{
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCInfo(lcStore) << "polkit is not available:" << reply.errorName();
        answer(Result::CannotEvaluate);
        return;
    }
    const auto annotations = findAction(reply, m_options.actionId);
    if (!annotations) {
        qCInfo(lcStore) << "polkit does not know" << m_options.actionId;
        answer(Result::CannotEvaluate);
        return;
    }
    checkAuthorization(request, mayPassDetails(*annotations), std::move(answer));
}

void PolkitOwnerAuthenticator::checkAuthorization(const OwnerAuthRequest &request, bool withDetails, Answer answer)
{
    QMap<QString, QString> details;
    if (withDetails) {
        details.insert(u"device"_s, promptSafe(request.deviceName));
        details.insert(u"entity_id"_s, promptSafe(request.entityId));
    }
    const QString cancellationId = u"moxel-%1-%2"_s.arg(getpid()).arg(++m_lastCheck);
    QDBusMessage check =
        QDBusMessage::createMethodCall(authorityService, authorityPath, authorityInterface, u"CheckAuthorization"_s);
    check << QVariant::fromValue(thisProcess(m_startTime)) << m_options.actionId
          << QVariant::fromValue(detailsArgument(details)) << allowUserInteraction << cancellationId;
    m_openChecks.insert(cancellationId);
    const int timeoutMs = int(std::min<qint64>(m_options.answerTimeout.count(), std::numeric_limits<int>::max()));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(check, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, cancellationId, answer = std::move(answer)](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                m_openChecks.remove(cancellationId);
                answer(resultOfCheck(call->reply(), cancellationId));
            });
}

OwnerAuthenticator::Result PolkitOwnerAuthenticator::resultOfCheck(const QDBusMessage &reply,
                                                                   const QString &cancellationId)
{
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        qCWarning(lcStore) << "polkit check failed:" << name << reply.errorMessage();
        if (name == u"org.freedesktop.DBus.Error.NoReply"_s) {
            // Nobody answered in time: close the dialog that may still be open.
            withdraw(cancellationId);
            return Result::Cancelled;
        }
        if (name == u"org.freedesktop.PolicyKit1.Error.Cancelled"_s)
            return Result::Cancelled;
        if (name == u"org.freedesktop.PolicyKit1.Error.Failed"_s && reply.errorMessage().contains(u"not registered"_s))
            return Result::CannotEvaluate; // the policy file went away since the list was read
        if (name == u"org.freedesktop.DBus.Error.ServiceUnknown"_s ||
            name == u"org.freedesktop.DBus.Error.NameHasNoOwner"_s)
            return Result::CannotEvaluate;
        return Result::Failed;
    }
    if (reply.arguments().size() != 1 || reply.signature() != u"(bba{ss})"_s) {
        qCWarning(lcStore) << "polkit answered in an unexpected form:" << reply.signature();
        return Result::Failed;
    }
    bool authorized = false;
    bool challenge = false;
    QMap<QString, QString> details;
    const auto result = reply.arguments().constFirst().value<QDBusArgument>();
    result.beginStructure();
    result >> authorized >> challenge >> details;
    result.endStructure();
    if (authorized)
        return Result::Success;
    if (details.value(u"polkit.dismissed"_s) == u"true"_s)
        return Result::Cancelled;
    // polkit would ask but found no authentication agent to ask with.
    if (challenge)
        return Result::CannotEvaluate;
    return Result::Failed;
}

void PolkitOwnerAuthenticator::withdraw(const QString &cancellationId)
{
    QDBusMessage cancel = QDBusMessage::createMethodCall(authorityService, authorityPath, authorityInterface,
                                                         u"CancelCheckAuthorization"_s);
    cancel << cancellationId;
    cancel.setAutoStartService(false);
    m_bus.send(cancel);
}

void PolkitOwnerAuthenticator::answerLater(Answer answer, Result result)
{
    QMetaObject::invokeMethod(
        this, [answer = std::move(answer), result] { answer(result); }, Qt::QueuedConnection);
}
