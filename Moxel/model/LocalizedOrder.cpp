#include "LocalizedOrder.h"

namespace {

QLocale collationLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

LocalizedOrder::LocalizedOrder()
    : LocalizedOrder(QLocale())
{
}

LocalizedOrder::LocalizedOrder(const QLocale &locale)
    : m_collator(collationLocale(locale))
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int LocalizedOrder::compare(const QString &a, const QString &b) const
{
    return m_collator.compare(a, b);
}

QCollatorSortKey LocalizedOrder::sortKey(const QString &text) const
{
    return m_collator.sortKey(text);
}
