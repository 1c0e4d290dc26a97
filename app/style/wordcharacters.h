#pragma once

#include <QtCore/QChar>
#include <QtCore/QStringView>

#include <array>
#include <cstdint>

// The character classes the style scanners read prose with. They are the
// classes of Qt's regular expressions with Unicode properties (\w, \s and
// \p{L} of the PCRE2 build Qt links), so a hand-written scanner finds the same
// words as a whole-word expression would. Positions are UTF-16 code units; a
// surrogate pair is read as one code point. Plain functions, safe anywhere.
namespace iw::app::style {

// The code point starting at i; a lone surrogate is returned as itself.
inline char32_t styleCodePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

// The code point ending right before i (i > 0).
inline char32_t styleCodePointBefore(QStringView text, qsizetype i)
{
    const QChar c = text[i - 1];
    if (c.isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[i - 2], c);
    return c.unicode();
}

// The classes of the ASCII characters as bits, for scanners' fast paths.
enum StyleAsciiClass : std::uint8_t {
    StyleAsciiWord = 1,
    StyleAsciiLetter = 2,
    StyleAsciiSpace = 4,
};

inline constexpr std::array<std::uint8_t, 128> kStyleAsciiClasses = [] {
    std::array<std::uint8_t, 128> classes {};
    for (char16_t u = 0; u < 128; ++u) {
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (letter || (u >= u'0' && u <= u'9') || u == u'_')
            classes[u] |= StyleAsciiWord;
        if (letter)
            classes[u] |= StyleAsciiLetter;
        if (u == u' ' || (u >= u'\t' && u <= u'\r'))
            classes[u] |= StyleAsciiSpace;
    }
    return classes;
}();

// UTF-16 code units of a code point.
inline qsizetype styleCodePointUnits(char32_t u)
{
    return QChar::requiresSurrogates(u) ? 2 : 1;
}

// \w: a letter or number of any script, or the underscore.
inline bool isStyleWordCodePoint(char32_t u)
{
    if (u < 128)
        return kStyleAsciiClasses[u] & StyleAsciiWord;
    return QChar::isLetterOrNumber(u);
}

// \s: the Unicode separators, tab to carriage return, U+0085 and U+180E
// (which the expression engine keeps as horizontal space).
inline bool isStyleSpaceCodePoint(char32_t u)
{
    if (u < 128)
        return kStyleAsciiClasses[u] & StyleAsciiSpace;
    return QChar::isSpace(u) || u == 0x180E;
}

// \p{L}: a letter of any script.
inline bool isStyleLetterCodePoint(char32_t u)
{
    if (u < 128)
        return kStyleAsciiClasses[u] & StyleAsciiLetter;
    return QChar::isLetter(u);
}

// The lower-case ASCII letter the code point equals regardless of case, or 0.
// Besides the ASCII letters, U+017F (long s) folds to "s" and U+212A (Kelvin
// sign) to "k" under Unicode case folding.
inline char16_t styleAsciiLetterFold(char32_t u)
{
    if (u < 128) {
        if (u >= u'A' && u <= u'Z')
            return char16_t(u + 32);
        return (u >= u'a' && u <= u'z') ? char16_t(u) : char16_t(0);
    }
    if (u == 0x017F)
        return u's';
    if (u == 0x212A)
        return u'k';
    return 0;
}

// Whether two code points are equal regardless of case: the same under
// simple case folding.
inline bool isSameLetterIgnoringCase(char32_t a, char32_t b)
{
    if (a == b)
        return true;
    if (a < 128 && b < 128) {
        const auto lower = [](char32_t u) { return (u >= u'A' && u <= u'Z') ? u + 32 : u; };
        return lower(a) == lower(b);
    }
    return QChar::toCaseFolded(a) == QChar::toCaseFolded(b);
}

// Whether every surrogate is part of a pair. The expressions find nothing in
// a text that is not, and the scanners that stand in for them do the same.
inline bool isWellFormedUtf16(QStringView text)
{
    // Most texts hold no surrogate at all: a branch-free look first.
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    bool anySurrogate = false;
    for (qsizetype i = 0; i < size; ++i)
        anySurrogate |= (units[i] & 0xF800) == 0xD800;
    if (!anySurrogate)
        return true;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (!QChar::isSurrogate(u))
            continue;
        if (!QChar::isHighSurrogate(u) || i + 1 >= size || !text[i + 1].isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}

} // namespace iw::app::style
