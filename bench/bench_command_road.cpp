// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command road through the home store on the real event loop, on a
// synthetic installation (10,000 entities unless sizes are given on the
// command line): from a user's tap (a toggle, not debounced) to the service
// call handed to the client, and the part of it the tap itself takes on the
// main thread; then the same tap through the real client until the request
// reaches a Home Assistant server on 127.0.0.1. One line per figure.

#include "BenchMeasures.h"
#include "FakeCredentialStorage.h"
#include "FakeHomeAssistant.h"
#include "SyntheticHome.h"
#include "connection/client/HomeAssistantClient.h"
#include "connection/storage/InMemoryPreferenceStore.h"
#include "model/L10n.h"
#include "store/EventLoopScheduler.h"
#include "store/HomeAssistantStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace BenchMeasures;

namespace {

constexpr int kTaps = 500;

// A client that answers from memory: the installation for a sync, success
// for a service call, whose arrival it reports.
class InstantAPI final : public HomeAssistantAPI
{
public:
    InstantAPI(QJsonArray states, QJsonArray areas) : m_states(std::move(states)), m_areas(std::move(areas)) { }

    std::function<void(const QString &entityId)> serviceCalled;

    HARequestHandle fetchAreas(const QString &, const QString &, QObject *context, ListCallback done) override
    {
        deliverLater<HAResult<QJsonArray>>(context, std::move(done), m_areas);
        return {};
    }
    HARequestHandle fetchStates(const QString &, const QString &, QObject *context, StatesCallback done) override
    {
        deliverLater<HAResult<HAStateList>>(context, std::move(done), HAStateList(m_states));
        return {};
    }
    HARequestHandle callService(const QString &, const QString &, const QString &, const QString &,
                                const QJsonObject &payload, QObject *context, DoneCallback done) override
    {
        if (serviceCalled)
            serviceCalled(payload.value(u"entity_id"_s).toString());
        deliverLater<HAResult<void>>(context, std::move(done), HAResult<void>());
        return {};
    }
    HARequestHandle testConnection(const QString &, const QString &, QObject *, TestCallback) override { return {}; }
    void connectWebSocket(const QString &, const QString &) override { }
    void disconnectWebSocket() override { }

private:
    QJsonArray m_states;
    QJsonArray m_areas;
};

// Devices a tap switches without a prompt, spread over the list.
QStringList tappable(const HomeAssistantStore &store, int count)
{
    QStringList ids;
    for (const HADeviceItem &device : store.devices()) {
        if ((device.domain == HADomain::Switch || device.domain == HADomain::Light || device.domain == HADomain::Fan) &&
            device.canToggle())
            ids.append(device.id);
    }
    QStringList spread;
    const qsizetype step = std::max<qsizetype>(1, ids.size() / count);
    for (qsizetype i = 0; i < ids.size() && spread.size() < count; i += step)
        spread.append(ids.at(i));
    return spread;
}

bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer deadline;
    deadline.start();
    while (!done()) {
        if (deadline.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void benchHandOver(QTextStream &out, int size, const SyntheticHome::Installation &home)
{
    EventLoopScheduler scheduler;
    InMemoryPreferenceStore defaults;
    FakeCredentialStorage credentials(&scheduler);
    credentials.stored.token = u"token"_s;
    auto *client = new InstantAPI(arrayOf(home.statesJson), arrayOf(home.areasJson));
    HomeAssistantStore store({client, &defaults, &credentials, &scheduler, nullptr}, true);
    if (!runUntil([&] { return store.devices().size() > size / 4; }, 60000)) {
        out << "tap to service call n=" << size << ": the store did not sync\n";
        return;
    }

    QElapsedTimer sinceTap;
    double handedOverMs = -1;
    client->serviceCalled = [&](const QString &) { handedOverMs = elapsedMs(sinceTap); };
    std::vector<double> toCall;
    std::vector<double> inTap;
    for (const QString &id : tappable(store, kTaps)) {
        handedOverMs = -1;
        sinceTap.start();
        store.toggleDevice(id);
        inTap.push_back(elapsedMs(sinceTap));
        // Until the call has left and its answer is back, so the next tap
        // finds the queue empty.
        if (!runUntil(
                [&] {
                    return handedOverMs >= 0 &&
                           store.commandStatuses().value(id).kind() == DeviceCommandStatus::Kind::AwaitingConfirmation;
                },
                10000))
            break;
        toCall.push_back(handedOverMs);
    }
    if (toCall.empty()) {
        out << "tap to service call n=" << size << ": no call was made\n";
        return;
    }
    const int taps = int(toCall.size());
    out << "tap to service call handed to the client median n=" << size << " taps=" << taps << ": "
        << percentile(toCall, 0.5) << " ms\n";
    out << "tap to service call handed to the client p99 n=" << size << " taps=" << taps << ": "
        << percentile(toCall, 0.99) << " ms\n";
    out << "tap itself on the main thread median n=" << size << " taps=" << taps << ": " << percentile(inTap, 0.5)
        << " ms\n";
    out << "tap itself on the main thread p99 n=" << size << " taps=" << taps << ": " << percentile(inTap, 0.99)
        << " ms\n";

    // A slider drag: 100 values on one dimmer, each within the debounce
    // window of the one before, then a rest.
    const auto dimmer = std::find_if(store.devices().cbegin(), store.devices().cend(), [](const HADeviceItem &d) {
        return d.domain == HADomain::Light && d.supportsBrightness && d.canControl();
    });
    if (dimmer == store.devices().cend())
        return;
    const QString dimmerId = dimmer->id;
    int calls = 0;
    client->serviceCalled = [&](const QString &id) { calls += id == dimmerId ? 1 : 0; };
    for (int value = 1; value <= 100; ++value) {
        store.setBrightness(dimmerId, value);
        QElapsedTimer gap;
        gap.start();
        runUntil([&] { return gap.elapsed() >= 2; }, 1000);
    }
    runUntil(
        [&] {
            return store.commandStatuses().value(dimmerId).kind() == DeviceCommandStatus::Kind::AwaitingConfirmation;
        },
        5000);
    out << "dimmer drag of 100 values within the debounce window n=" << size << ": " << calls << " calls\n";

    // Every light off at once: one optimistic edit and one hand-over each.
    int lights = 0;
    for (const HADeviceItem &device : store.devices())
        lights += device.domain == HADomain::Light && device.availability == HAAvailability::Available ? 1 : 0;
    QElapsedTimer allOff;
    allOff.start();
    store.turnOffAllLights();
    out << "turn off all lights on the main thread n=" << size << " lights=" << lights << ": " << elapsedMs(allOff)
        << " ms\n";
}

void benchThroughTheClient(QTextStream &out, int size, const SyntheticHome::Installation &home)
{
    FakeHomeAssistant server;
    QList<QJsonObject> states;
    for (const QJsonValue &value : arrayOf(home.statesJson))
        states.append(value.toObject());
    server.setStates(states);
    server.setAreas(arrayOf(home.areasJson));
    if (!server.listen()) {
        out << "tap to request at the server n=" << size << ": the server did not listen\n";
        return;
    }
    EventLoopScheduler scheduler;
    InMemoryPreferenceStore defaults;
    FakeCredentialStorage credentials(&scheduler);
    credentials.stored.serverURL = server.baseURL();
    credentials.stored.token = server.token();
    HomeAssistantStore store({new HomeAssistantClient, &defaults, &credentials, &scheduler, nullptr}, true);
    if (!runUntil([&] { return store.connectionStatus().kind() == HAConnectionStatus::Kind::Connected; }, 60000)) {
        out << "tap to request at the server n=" << size << ": the store did not connect\n";
        return;
    }

    QElapsedTimer sinceTap;
    double arrivedMs = -1;
    QObject::connect(&server, &FakeHomeAssistant::requestReceived, [&](const FakeHomeAssistant::Request &request) {
        if (request.path.startsWith("/api/services/"))
            arrivedMs = elapsedMs(sinceTap);
    });
    std::vector<double> toServer;
    for (const QString &id : tappable(store, 100)) {
        arrivedMs = -1;
        sinceTap.start();
        store.toggleDevice(id);
        if (!runUntil([&] { return arrivedMs >= 0 && !store.commandStatuses().contains(id); }, 10000))
            break;
        toServer.push_back(arrivedMs);
    }
    if (toServer.empty()) {
        out << "tap to request at the server n=" << size << ": no request arrived\n";
        return;
    }
    out << "tap to request read by the server median n=" << size << " taps=" << toServer.size() << ": "
        << percentile(toServer, 0.5) << " ms\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    L10n::setForcedLanguage(u"en"_s);
    QTextStream out(stdout);

    for (const int size : sizesOrDefaults(argc, argv, {10000})) {
        const SyntheticHome::Installation home = SyntheticHome::generate(size, 1);
        benchHandOver(out, size, home);
        out.flush();
        benchThroughTheClient(out, size, home);
        out.flush();
    }
    return 0;
}
