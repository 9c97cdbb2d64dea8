// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the entity mapper on synthetic installations of 1,000, 5,000 and
// 10,000 entities: decoding the /api/states body, mapping every state to
// devices and scenes with rooms, and applying single live updates. Each
// figure is the median of several runs; one line per figure. Sizes given on
// the command line replace the three defaults (e.g. `bench_mapper 10000` to
// profile one size).

#include "BenchMeasures.h"
#include "SyntheticHome.h"
#include "model/HAEntityMapper.h"
#include "model/HATimestamp.h"
#include "model/L10n.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace BenchMeasures;

namespace {

constexpr int kRuns = 9;
constexpr int kUpdates = 1000;

// Keeps a result alive so the optimiser cannot drop the work.
volatile qsizetype s_sink = 0;

QString milliseconds(double value)
{
    return QString::number(value, 'f', 2);
}

// The entity counts given on the command line, the three defaults without
// any, or nothing when one is not a positive number.
std::optional<QList<int>> entityCounts(const QStringList &arguments)
{
    QList<int> counts;
    for (const QString &argument : arguments) {
        bool ok = false;
        const int count = argument.toInt(&ok);
        if (!ok || count < 1)
            return std::nullopt;
        counts.append(count);
    }
    if (counts.isEmpty())
        counts = {1000, 5000, 10000};
    return counts;
}

QJsonArray benchParse(const SyntheticHome::Installation &home, int count, QTextStream &out)
{
    QJsonArray states;
    const double parse = medianMilliseconds(
        kRuns, [&] { states = {}; },
        [&] {
            states = QJsonDocument::fromJson(home.statesJson).array();
            s_sink = s_sink + states.size();
        });
    out << "parse /api/states n=" << count << " (" << home.statesJson.size() / 1024 << " KiB): " << milliseconds(parse)
        << " ms\n";
    return states;
}

HAEntityMapper::MappedStates benchMapStates(const QJsonArray &states, const SyntheticHome::Installation &home,
                                            int count, QTextStream &out)
{
    const auto areas = HAEntityMapper::parseAreasResponse(QJsonDocument::fromJson(home.areasJson).array());
    const HATimestamp now = HATimestamp::parse(u"2025-06-01T12:00:00Z").value_or(HATimestamp());

    // The previous result is dropped before the clock starts: freeing it is
    // the caller's cost, not the mapping's.
    HAEntityMapper::MappedStates mapped;
    const double map = medianMilliseconds(
        kRuns, [&] { mapped = {}; },
        [&] {
            mapped = HAEntityMapper::mapStates(states, areas, {}, now, u"°C"_s);
            s_sink = s_sink + mapped.devices.size();
        });
    out << "mapStates n=" << count << " (" << mapped.devices.size() << " devices, " << mapped.scenes.size()
        << " scenes, " << areas.rooms.size() << " rooms): " << milliseconds(map) << " ms\n";
    return mapped;
}

// Live updates: the next state of a device's entity, applied to the held
// device, cycling through the devices.
void benchUpdates(const QJsonArray &states, const QList<HADeviceItem> &mapped, int count, QTextStream &out)
{
    QHash<QString, QJsonObject> stateById;
    for (const QJsonValue &value : states) {
        const QJsonObject object = value.toObject();
        stateById.insert(object.value(u"entity_id"_s).toString(), object);
    }
    std::vector<QJsonObject> updates;
    updates.reserve(kUpdates);
    for (int i = 0; i < kUpdates; ++i) {
        const HADeviceItem &device = mapped.at(i % mapped.size());
        updates.push_back(SyntheticHome::nextState(stateById.value(device.id), i + 1));
    }
    QList<HADeviceItem> devices;
    const auto freshCopy = [&] {
        devices = mapped;
        devices.detach();
    };
    const double apply = medianMilliseconds(kRuns, freshCopy, [&] {
        for (int i = 0; i < kUpdates; ++i)
            HAEntityMapper::applyStateUpdate(updates[std::size_t(i)], devices[i % devices.size()]);
        s_sink = s_sink + devices.size();
    });
    out << "applyStateUpdate n=" << count << ": " << QString::number(apply * 1000.0 / kUpdates, 'f', 2)
        << " µs per update (" << kUpdates << " updates)\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    L10n::setForcedLanguage(u"en"_s);
    const std::optional<QList<int>> counts = entityCounts(app.arguments().mid(1));
    if (!counts) {
        QTextStream(stderr) << "usage: bench_mapper [entity count...]\n";
        return 2;
    }
    QTextStream out(stdout);
    for (const int count : *counts) {
        const SyntheticHome::Installation home = SyntheticHome::generate(count);
        const QJsonArray states = benchParse(home, count, out);
        const HAEntityMapper::MappedStates mapped = benchMapStates(states, home, count, out);
        benchUpdates(states, mapped.devices, count, out);
        out.flush();
    }
    return 0;
}
