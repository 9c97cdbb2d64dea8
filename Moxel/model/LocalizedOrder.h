#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

// The order in which names are listed: the locale's collation, ignoring case,
// with runs of digits compared by value ("Lamp 2" before "Lamp 10"), as a
// file manager sorts. Build one per sorting job: a QCollator is not safe to
// share between threads.
class LocalizedOrder
{
public:
    // The default locale (QLocale()). The C locale has no collation rules, so
    // it falls back to en_US rather than to code-point order.
    LocalizedOrder();
    explicit LocalizedOrder(const QLocale &locale);

    // Negative, zero or positive as a sorts before, with or after b.
    [[nodiscard]] int compare(const QString &a, const QString &b) const;
    [[nodiscard]] bool lessThan(const QString &a, const QString &b) const { return compare(a, b) < 0; }

    // A key that compares like compare() does, for sorting many names without
    // collating each pair afresh.
    [[nodiscard]] QCollatorSortKey sortKey(const QString &text) const;

private:
    QCollator m_collator;
};
