// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first rows of a list: the right ones as the source and the limit
// change, checked by the model tester throughout.

#include "ui/popover/LeadingRowsModel.h"

#include <QAbstractItemModelTester>
#include <QStringListModel>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Puts a LeadingRowsModel with a limit of 4 over a six-row string list, makes one change to the
// list or the limit, and compares the rows shown and the source count with the expected ones. The
// helper reads rows through rowCount() and data(), as a view would. Each table row names its
// change, and the test turns that name into a call.
QStringList shown(const LeadingRowsModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.index(row, 0).data().toString());
    return rows;
}

} // namespace

class LeadingRowsModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRowsFollowTheSource_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("sourceCount");
        QTest::newRow("unchanged") << u"none"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << 6;
        QTest::newRow("a row inserted at the top pushes the last one out")
            << u"insertTop"_s << QStringList{u"new"_s, u"a"_s, u"b"_s, u"c"_s} << 7;
        // The visible rows stay a to d, but the source count still rises from 6 to 7: it counts
        // the whole list, not the part shown.
        QTest::newRow("a row inserted beyond the limit is not shown")
            << u"insertEnd"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << 7;
        QTest::newRow("a row removed at the top pulls the next one in")
            << u"removeTop"_s << QStringList{u"b"_s, u"c"_s, u"d"_s, u"e"_s} << 5;
        QTest::newRow("a row moved from the end to the top")
            << u"moveLastToTop"_s << QStringList{u"f"_s, u"a"_s, u"b"_s, u"c"_s} << 6;
        // Two rows are fewer than the limit of 4, so the limit is a maximum and the model must not
        // promise rows that do not exist.
        QTest::newRow("a new list") << u"reset"_s << QStringList{u"x"_s, u"y"_s} << 2;
        QTest::newRow("a larger limit") << u"limit6"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}
                                        << 6;
        QTest::newRow("no limit shows nothing") << u"limit0"_s << QStringList{} << 6;
    }

    void firstRowsFollowTheSource()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QFETCH(int, sourceCount);
        QStringListModel source({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s});
        LeadingRowsModel model;
        // Attached before the limit and the source are set, so it watches those steps too. Locals
        // are destroyed in reverse order: the tester goes first, then the model, then the source.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLimit(4);
        model.setSourceModel(&source);
        QCOMPARE(model.sourceCount(), 6);

        if (change == u"insertTop"_s) {
            // insertRows() adds an empty row and setData() fills it, so the model has to pass on
            // an insertion and then a data change.
            source.insertRows(0, 1);
            source.setData(source.index(0), u"new"_s);
        } else if (change == u"insertEnd"_s) {
            source.insertRows(6, 1);
        } else if (change == u"removeTop"_s) {
            source.removeRows(0, 1);
        } else if (change == u"moveLastToTop"_s) {
            // Moves row 5 in front of row 0. Seen through the limit this is no plain move: f
            // enters at the top and d drops out, giving f, a, b, c.
            source.moveRows({}, 5, 1, {}, 0);
        } else if (change == u"reset"_s) {
            source.setStringList({u"x"_s, u"y"_s});
        } else if (change == u"limit6"_s) {
            model.setLimit(6);
        } else if (change == u"limit0"_s) {
            model.setLimit(0);
        }
        QCOMPARE(shown(model), expected);
        QCOMPARE(model.sourceCount(), sourceCount);
    }
};

QTEST_GUILESS_MAIN(LeadingRowsModelTest)
#include "tst_leadingrowsmodel.moc"
