// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/LocalizedOrder.h"

#include <QList>

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

QLocale collationLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The Latin-1 letters that are a Latin letter with an accent (canonically the
// letter followed by a combining mark), with that letter.
struct AccentedLetter {
    char16_t letter;
    char16_t base;
};
constexpr AccentedLetter kAccentedLetters[] = {
    {u'À', u'a'}, {u'Á', u'a'}, {u'Â', u'a'}, {u'Ã', u'a'}, {u'Ä', u'a'}, {u'Å', u'a'}, {u'Ç', u'c'}, {u'È', u'e'},
    {u'É', u'e'}, {u'Ê', u'e'}, {u'Ë', u'e'}, {u'Ì', u'i'}, {u'Í', u'i'}, {u'Î', u'i'}, {u'Ï', u'i'}, {u'Ñ', u'n'},
    {u'Ò', u'o'}, {u'Ó', u'o'}, {u'Ô', u'o'}, {u'Õ', u'o'}, {u'Ö', u'o'}, {u'Ù', u'u'}, {u'Ú', u'u'}, {u'Û', u'u'},
    {u'Ü', u'u'}, {u'Ý', u'y'}, {u'à', u'a'}, {u'á', u'a'}, {u'â', u'a'}, {u'ã', u'a'}, {u'ä', u'a'}, {u'å', u'a'},
    {u'ç', u'c'}, {u'è', u'e'}, {u'é', u'e'}, {u'ê', u'e'}, {u'ë', u'e'}, {u'ì', u'i'}, {u'í', u'i'}, {u'î', u'i'},
    {u'ï', u'i'}, {u'ñ', u'n'}, {u'ò', u'o'}, {u'ó', u'o'}, {u'ô', u'o'}, {u'õ', u'o'}, {u'ö', u'o'}, {u'ù', u'u'},
    {u'ú', u'u'}, {u'û', u'u'}, {u'ü', u'u'}, {u'ý', u'y'}, {u'ÿ', u'y'},
};

// The longest run of digits a quick key writes as one number. Collators
// split much longer runs; such names take the collator's path.
constexpr qsizetype kMaxDigits = 200;

} // namespace

LocalizedOrder::LocalizedOrder() : LocalizedOrder(QLocale()) { }

LocalizedOrder::LocalizedOrder(const QLocale &locale) : m_collator(collationLocale(locale))
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Quick keys rest on the collation giving Latin letters, digits and ASCII
    // punctuation their plain Unicode order, with no letter pairs collated
    // as one. English and Portuguese use that order unchanged; many other
    // languages adjust it (Czech "ch", Danish "aa", Turkish dotless i).
    const QLocale::Language language = m_collator.locale().language();
    m_quickKeys = language == QLocale::English || language == QLocale::Portuguese;
}

LocalizedOrder::~LocalizedOrder() = default;

int LocalizedOrder::compare(const QString &a, const QString &b) const
{
    return m_collator.compare(a, b);
}

QCollatorSortKey LocalizedOrder::sortKey(const QString &text) const
{
    return m_collator.sortKey(text);
}

// Learns each covered character's primary weight (its rank where accents and
// case do not count) from the collator itself, and checks that the collation
// has the shape quick keys assume; without it, no quick keys.
const LocalizedOrder::Weights *LocalizedOrder::weights() const
{
    if (!m_quickKeys)
        return nullptr;
    if (m_weightsLearned)
        return m_weights.get();
    m_weightsLearned = true;

    const auto less = [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; };
    // Printable ASCII without capitals, with "0" standing for every number.
    QList<QString> symbols;
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        if (!isDigit(c) && !(c >= u'A' && c <= u'Z'))
            symbols.append(QString(QChar(c)));
    }
    symbols.append(u"0"_s);
    std::sort(symbols.begin(), symbols.end(), less);

    auto weights = std::make_unique<Weights>();
    quint8 weight = 0;
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const QString &symbol = symbols[i];
        if (i == 0 || less(symbols[i - 1], symbol)) {
            // A primary difference: it outweighs a later difference the
            // other way.
            if (i > 0 && !less(symbols[i - 1] + u'b', symbol + u'a'))
                return nullptr;
            ++weight;
        }
        if (symbol == "0"_L1) {
            weights->digits = weight;
        } else {
            weights->primary[symbol.front().unicode()] = weight;
            weights->plain[symbol.front().unicode()] = true;
        }
    }
    // Every number sits at the same place among the other characters.
    for (const QString &symbol : std::as_const(symbols)) {
        if (symbol != "0"_L1 && less(symbol, u"0"_s) != less(symbol, u"9"_s))
            return nullptr;
    }
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const char16_t lower = c + (u'a' - u'A');
        if (m_collator.compare(QString(QChar(c)), QString(QChar(lower))) != 0)
            return nullptr;
        weights->primary[c] = weights->primary[lower];
        weights->plain[c] = true;
    }
    // An accented letter weighs as its letter when a later difference
    // decides against the accent either way.
    for (const AccentedLetter &accented : kAccentedLetters) {
        const QString letter(QChar(accented.letter));
        const QString base(QChar(accented.base));
        if (less(letter + u'a', base + u'b') && less(base + u'a', letter + u'b'))
            weights->primary[accented.letter] = weights->primary[accented.base];
    }
    m_weights = std::move(weights);
    return m_weights.get();
}

// A quick key is the text's sequence of primary weights, one byte per
// character, and for a run of digits the digits' weight, the number of digits
// without leading zeros, then those digits. Comparing two such sequences
// byte by byte compares them as the collator compares primary weights. The
// sequence stops early, before a character it does not cover (and before the
// character or number ahead of it, which such a character may modify or
// continue); two texts that the covered part cannot tell apart, and two that
// differ by accents or leading zeros only, are compared by the collator.
LocalizedOrder::Key LocalizedOrder::key(const QString &text) const
{
    Key key;
    key.m_order = this;
    key.m_text = text;
    const Weights *weights = this->weights();
    if (!weights) {
        key.m_collatorKey = m_collator.sortKey(text);
        return key;
    }

    const auto covered = [weights](char16_t c) { return isDigit(c) || (c < 256 && weights->primary[c] != 0); };
    const auto *chars = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype length = text.size();
    // A character gives one byte; a number at most two more than its digits,
    // and a number needs at least one character before the next.
    QByteArray &primary = key.m_primary;
    primary.resize(length + length / 2 + 2);
    char *out = primary.data();
    bool plain = true;
    qsizetype i = 0;
    while (i < length) {
        const char16_t c = chars[i];
        if (isDigit(c)) {
            qsizetype end = i;
            while (end < length && isDigit(chars[end]))
                ++end;
            if (end < length && !covered(chars[end]))
                break;
            qsizetype first = i;
            while (first < end && chars[first] == u'0')
                ++first;
            if (end - first > kMaxDigits)
                break;
            plain = plain && first == i;
            *out++ = char(weights->digits);
            *out++ = char(end - first);
            for (qsizetype digit = first; digit < end; ++digit)
                *out++ = char(chars[digit]);
            i = end;
            continue;
        }
        if (!covered(c) || (i + 1 < length && !covered(chars[i + 1])))
            break;
        plain = plain && weights->plain[c];
        *out++ = char(weights->primary[c]);
        ++i;
    }
    primary.truncate(out - primary.constData());
    key.m_complete = i == length;
    key.m_plain = key.m_complete && plain;
    return key;
}

int LocalizedOrder::Key::compare(const Key &other) const
{
    if (m_collatorKey)
        return m_collatorKey->compare(*other.m_collatorKey);
    const qsizetype size = m_primary.size();
    const qsizetype otherSize = other.m_primary.size();
    if (const int bytes =
            std::memcmp(m_primary.constData(), other.m_primary.constData(), std::size_t(std::min(size, otherSize))))
        return bytes < 0 ? -1 : 1;
    // One sequence begins the other. A complete shorter one has run out of
    // weights where the other has more.
    if (size < otherSize && m_complete)
        return -1;
    if (otherSize < size && other.m_complete)
        return 1;
    if (size == otherSize && m_plain && other.m_plain)
        return 0;
    return m_order->compare(m_text, other.m_text);
}
