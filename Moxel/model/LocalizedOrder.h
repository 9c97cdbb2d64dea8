// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QCollator>
#include <QLocale>
#include <QString>

#include <array>
#include <memory>
#include <optional>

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
    ~LocalizedOrder();
    LocalizedOrder(const LocalizedOrder &) = delete;
    LocalizedOrder &operator=(const LocalizedOrder &) = delete;

    // Negative, zero or positive as a sorts before, with or after b.
    [[nodiscard]] int compare(const QString &a, const QString &b) const;
    [[nodiscard]] bool lessThan(const QString &a, const QString &b) const { return compare(a, b) < 0; }

    // A key that compares like compare() does, for sorting many names without
    // collating each pair afresh.
    [[nodiscard]] QCollatorSortKey sortKey(const QString &text) const;

    // A key that also compares exactly like compare() does, and costs far
    // less to make than sortKey() for names in Latin letters under an English
    // or Portuguese collation. It refers to this order, so it must not
    // outlive it.
    class Key
    {
    public:
        [[nodiscard]] int compare(const Key &other) const;
        bool operator<(const Key &other) const { return compare(other) < 0; }

    private:
        friend class LocalizedOrder;
        const LocalizedOrder *m_order = nullptr;
        QString m_text;
        QByteArray m_primary; // see LocalizedOrder::key()
        bool m_complete = false; // m_primary covers the whole text
        bool m_plain = false; // complete, without accents or leading zeros: equal weights, equal texts
        std::optional<QCollatorSortKey> m_collatorKey; // when the order has no quick keys
    };
    [[nodiscard]] Key key(const QString &text) const;

private:
    // What quick keys need to know of the collation; see key().
    struct Weights {
        std::array<quint8, 256> primary{}; // by Latin-1 code; 0: not covered
        std::array<bool, 256> plain{}; // weighs as itself only (no accent)
        quint8 digits = 0; // the weight that starts a number
    };
    [[nodiscard]] const Weights *weights() const;

    QCollator m_collator;
    bool m_quickKeys = false;
    mutable bool m_weightsLearned = false;
    mutable std::unique_ptr<Weights> m_weights;
};
