// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reading/JsonArrayElements.h"

#include <QByteArray>

namespace JsonArrayElements {

namespace {

// States hold attributes a few levels deep; anything deeper is read whole.
constexpr int kDeepest = 64;

// Up to this many digits a number's value is always finite and not zero by
// underflow, whatever its exponent's two digits say.
constexpr int kPlainDigits = 17;
constexpr int kPlainExponentDigits = 2;

bool isSpace(uchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(uchar c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

class Scanner
{
public:
    explicit Scanner(QByteArrayView text)
        : m_at(reinterpret_cast<const uchar *>(text.data())), m_begin(m_at), m_end(m_at + text.size())
    { }

    std::optional<std::vector<Span>> elements()
    {
        skipByteOrderMark();
        skipSpace();
        std::vector<Span> spans;
        if (m_at == m_end || *m_at != '[' || !array(1, &spans))
            return std::nullopt;
        skipSpace();
        if (m_at != m_end)
            return std::nullopt;
        return spans;
    }

private:
    qsizetype offset() const { return m_at - m_begin; }

    // As Qt's reader: a UTF-8 byte order mark before a text of more than it.
    void skipByteOrderMark()
    {
        if (m_end - m_at > 3 && m_at[0] == 0xEF && m_at[1] == 0xBB && m_at[2] == 0xBF)
            m_at += 3;
    }

    void skipSpace()
    {
        while (m_at != m_end && isSpace(*m_at))
            ++m_at;
    }

    bool take(uchar c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    bool takeWord(const char *word)
    {
        for (; *word; ++word) {
            if (!take(uchar(*word)))
                return false;
        }
        return true;
    }

    bool value(int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return depth < kDeepest && object(depth + 1);
        case '[':
            return depth < kDeepest && array(depth + 1);
        case '"':
            return string();
        case 't':
            return takeWord("true");
        case 'f':
            return takeWord("false");
        case 'n':
            return takeWord("null");
        default:
            return number();
        }
    }

    bool object(int depth)
    {
        ++m_at; // {
        skipSpace();
        if (take('}'))
            return true;
        for (;;) {
            if (m_at == m_end || *m_at != '"' || !string())
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            if (take('}'))
                return true;
            if (!take(','))
                return false;
            skipSpace();
        }
    }

    // Adds where each element lies to `spans` when given.
    bool array(int depth, std::vector<Span> *spans = nullptr)
    {
        ++m_at; // [
        skipSpace();
        if (take(']'))
            return true;
        for (;;) {
            const qsizetype begin = offset();
            if (!value(depth))
                return false;
            if (spans)
                spans->push_back({begin, offset() - begin});
            skipSpace();
            if (take(']'))
                return true;
            if (!take(','))
                return false;
            skipSpace();
        }
    }

    bool string()
    {
        ++m_at; // "
        while (m_at != m_end) {
            const uchar c = *m_at;
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                if (!escape())
                    return false;
            } else if (c < 0x20) {
                return false; // a control character must be escaped
            } else if (c < 0x80) {
                ++m_at;
            } else if (!utf8Sequence()) {
                return false;
            }
        }
        return false;
    }

    bool escape()
    {
        if (m_end - m_at < 2)
            return false;
        const uchar c = m_at[1];
        m_at += 2;
        switch (c) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            return true;
        case 'u':
            if (m_end - m_at < 4)
                return false;
            for (int i = 0; i < 4; ++i) {
                if (!isHexDigit(*m_at++))
                    return false;
            }
            return true;
        default:
            return false;
        }
    }

    // One character of two to four bytes: no overlong form, no surrogate, no
    // code point past U+10FFFF.
    bool utf8Sequence()
    {
        const uchar lead = *m_at;
        int length = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (m_end - m_at < length || m_at[1] < low || m_at[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (!isContinuation(m_at[i]))
                return false;
        }
        m_at += length;
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? with few enough digits
    // that the value is surely an ordinary double.
    bool number()
    {
        take('-');
        if (m_at == m_end || !isDigit(*m_at))
            return false;
        int digits = 0;
        if (!take('0')) {
            for (; m_at != m_end && isDigit(*m_at); ++m_at)
                ++digits;
        }
        if (take('.')) {
            const int before = digits;
            for (; m_at != m_end && isDigit(*m_at); ++m_at)
                ++digits;
            if (digits == before)
                return false;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (!take('+'))
                take('-');
            int exponentDigits = 0;
            for (; m_at != m_end && isDigit(*m_at); ++m_at)
                ++exponentDigits;
            if (exponentDigits == 0 || exponentDigits > kPlainExponentDigits)
                return false;
        }
        return digits <= kPlainDigits;
    }

    const uchar *m_at;
    const uchar *const m_begin;
    const uchar *const m_end;
};

} // namespace

std::optional<std::vector<Span>> split(QByteArrayView text)
{
    return Scanner(text).elements();
}

} // namespace JsonArrayElements
