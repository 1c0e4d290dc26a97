#pragma once

#include "app/style/wordcharacters.h"

#include <QtCore/QChar>
#include <QtCore/QStringView>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

// The words of a text as the name matcher (style::WordListMatcher) tells them
// apart, for the indexes that find the texts holding a name by its words
// instead of reading every text. A word is a run of word code points
// (style::isStyleWordCodePoint), folded as the matcher folds (ASCII by table,
// other units of the basic plane one by one, a pair as a pair only where its
// fold is a pair too) and kept as an FNV-1a hash of its folded units, 32 or
// 64 bits wide as the index chooses. A name the matcher finds in a text is
// then made of whole words of the text, in the same order and next to each
// other, unless a character's fold is of the other word class than the
// character itself (U+0345 folds to iota): there the matcher's words can
// begin or end where these do not, and the reader says so. Lone surrogates
// are no word characters and fold as themselves, as the matcher has them.
// Plain functions with no copy of the text: safe on any thread.
namespace iw::app::document {

template <typename Hash> struct FnvParameters;
template <> struct FnvParameters<std::uint32_t>
{
    static constexpr std::uint32_t offset = 2166136261u;
    static constexpr std::uint32_t prime = 16777619u;
};
template <> struct FnvParameters<std::uint64_t>
{
    static constexpr std::uint64_t offset = 14695981039346656037ull;
    static constexpr std::uint64_t prime = 1099511628211ull;
};

// Calls word(hash) for each word of the text, in text order. Returns false
// when the text holds a character whose fold is of the other word class:
// its words are still given, but a name may match across their boundaries.
template <typename Hash, typename Word> bool readFoldedWords(QStringView text, Word &&word)
{
    static_assert(std::is_same_v<Hash, std::uint32_t> || std::is_same_v<Hash, std::uint64_t>);
    constexpr Hash offset = FnvParameters<Hash>::offset;
    constexpr Hash prime = FnvParameters<Hash>::prime;
    bool sure = true;
    Hash hash = offset;
    bool inWord = false;
    const auto add = [&](char16_t unit) {
        hash = (hash ^ unit) * prime;
        inWord = true;
    };
    const auto endWord = [&] {
        if (inWord)
            word(hash);
        hash = offset;
        inWord = false;
    };
    const qsizetype size = text.size();
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        if (u < 128) {
            if (style::kStyleAsciiClasses[u] & style::StyleAsciiWord)
                add(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            else
                endWord();
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            const char32_t point = QChar::surrogateToUcs4(u, units[i + 1]);
            const char32_t folded = QChar::toCaseFolded(point);
            const bool isWord = style::isStyleWordCodePoint(point);
            if (QChar::requiresSurrogates(folded) && isWord != style::isStyleWordCodePoint(folded))
                sure = false;
            if (isWord) {
                const char32_t kept = QChar::requiresSurrogates(folded) ? folded : point;
                add(QChar::highSurrogate(kept));
                add(QChar::lowSurrogate(kept));
            } else {
                endWord();
            }
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u)) {
            endWord();
            continue;
        }
        const char16_t folded = QChar::toCaseFolded(u);
        const bool isWord = style::isStyleWordCodePoint(u);
        if (isWord != style::isStyleWordCodePoint(folded))
            sure = false;
        if (isWord)
            add(folded);
        else
            endWord();
    }
    endWord();
    return sure;
}

// What a text holds: the hashes of its words, ascending, each once, and
// whether a name may match across their boundaries (see readFoldedWords).
template <typename Hash> struct TextWords
{
    std::vector<Hash> hashes;
    bool unsure = false;
};

template <typename Hash> TextWords<Hash> readTextWords(QStringView text)
{
    TextWords<Hash> words;
    words.unsure = !readFoldedWords<Hash>(text, [&words](Hash hash) { words.hashes.push_back(hash); });
    std::sort(words.hashes.begin(), words.hashes.end());
    words.hashes.erase(std::unique(words.hashes.begin(), words.hashes.end()), words.hashes.end());
    return words;
}

// The words of a name in order, repeats kept: every text the matcher finds
// the name in holds them all, one after the other. None when the words
// cannot tell: a name beyond the basic plane (its units fold as pairs the
// unit searches do not see), one with a character whose fold is of the other
// word class, or one with no word character at all. Such a name is looked
// for in every text.
template <typename Hash> std::optional<std::vector<Hash>> readNameWords(QStringView name)
{
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSurrogate(); }))
        return std::nullopt;
    std::vector<Hash> words;
    if (!readFoldedWords<Hash>(name, [&words](Hash hash) { words.push_back(hash); }) || words.empty())
        return std::nullopt;
    return words;
}

} // namespace iw::app::document
