// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the spotlight's action list, which the search field rebuilds on every
// keystroke, over synthetic installations of 1,000 and 10,000 entities: one
// figure per kind of query (a scene search, a brightness command matching
// many lights, one matching none, the turn-off phrase), each the median of
// several runs. Sizes given on the command line replace the defaults.

#include "BenchMeasures.h"
#include "SyntheticHome.h"
#include "model/HAEntityMapper.h"
#include "model/HATimestamp.h"
#include "model/L10n.h"
#include "ui/popover/SpotlightEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using namespace BenchMeasures;

namespace {

constexpr int kRuns = 15;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    L10n::setForcedLanguage(u"en"_s);
    QTextStream out(stdout);

    QList<int> counts;
    for (const QString &argument : app.arguments().mid(1)) {
        bool ok = false;
        const int count = argument.toInt(&ok);
        if (!ok || count < 1) {
            QTextStream(stderr) << "usage: bench_spotlight [entity count...]\n";
            return 2;
        }
        counts.append(count);
    }
    if (counts.isEmpty())
        counts = {1000, 10000};

    const QStringList queries{u"a"_s, u"light 50"_s, u"nothing here 50"_s, u"turn off all"_s};

    for (const int count : std::as_const(counts)) {
        const SyntheticHome::Installation home = SyntheticHome::generate(count);
        const QJsonArray states = arrayOf(home.statesJson);
        const auto areas = HAEntityMapper::parseAreasResponse(arrayOf(home.areasJson));
        const HATimestamp now = HATimestamp::parse(u"2025-06-01T12:00:00Z").value_or(HATimestamp());
        const HAEntityMapper::MappedStates mapped = HAEntityMapper::mapStates(states, areas, {}, now, u"°C"_s);

        for (const QString &query : queries) {
            qsizetype listed = 0;
            const double time = medianMilliseconds(kRuns, [&] {
                listed = SpotlightEngine::actions(query, mapped.devices, areas.rooms, mapped.scenes).size();
            });
            out << "spotlight actions n=" << count << " (" << mapped.devices.size() << " devices, query \"" << query
                << "\", " << listed << " actions): " << QString::number(time, 'f', 2) << " ms\n";
        }
        out.flush();
    }
    return 0;
}
