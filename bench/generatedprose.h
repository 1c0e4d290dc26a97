#pragma once

// Generated names and prose shared by the benchmarks that scan a manuscript
// for names: the same seed gives the same text on every machine.

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <span>

namespace iw::bench {

// Word lists joined in order, at compile time.
template <size_t... N> constexpr auto joinWords(const std::array<const char *, N> &...lists)
{
    std::array<const char *, (N + ...)> joined {};
    size_t at = 0;
    ((std::copy(lists.begin(), lists.end(), joined.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return joined;
}

// The twenty most common words of English prose, which every generated
// vocabulary begins with, and the six after them.
inline constexpr std::array<const char *, 20> kCommonProseWords = { "the", "and", "of", "to", "a", "in", "she", "he",
    "was", "that", "it", "her", "his", "with", "as", "had", "on", "at", "for", "but" };
inline constexpr std::array<const char *, 6> kNextProseWords = { "not", "they", "from", "by", "were", "said" };

// The vocabulary of the manuscripts scanned for names.
inline constexpr auto kManuscriptVocabulary = joinWords(kCommonProseWords, kNextProseWords,
    std::array { "river", "kingdom", "whispered", "beneath", "silver", "moon", "ancient", "map", "shadow", "tower",
        "ran", "towards", "gate", "while", "storm", "gathered", "over", "hills", "letter", "captain", "harbour",
        "lantern", "quietly", "remember", "never", "again", "before", "morning" });

// The same with filler words, adverbs, a wordy phrase and a cliché for the
// style checker, and words the spelling checker must know.
inline constexpr auto kStyleVocabulary = joinWords(kManuscriptVocabulary,
    std::array { "council", "betrayal", "oath", "sword", "winter", "across", "sea", "very", "really", "just", "opened",
        "taken", "slowly", "in order to", "at the end of the day", "don't", "couldn't", "lighthouse", "keeper",
        "daughter", "promise", "children", "thousand", "carefully", "breakwater" });

// The vocabulary of the health report's manuscript: fewer story words, more
// filler words and adverbs.
inline constexpr auto kHealthVocabulary = joinWords(kCommonProseWords,
    std::array { "river", "kingdom", "beneath", "silver", "moon", "ancient", "shadow", "tower", "ran", "gate", "storm",
        "over", "hills", "letter", "captain", "harbour", "lantern", "quietly", "never", "again", "sword", "winter",
        "across", "very", "just", "taken", "slowly", "don't", "morning", "council" });

inline const char *const kProseSyllables[]
    = { "al", "bri", "cor", "dun", "el", "fen", "gar", "hal", "is", "jor", "ka", "lin", "mor", "nae", "or", "pel",
          "qui", "ran", "sel", "tor", "ul", "vey", "wyn", "ath", "ber", "cyn", "dra", "eth", "fal", "gwe" };

// Made-up names of two to four syllables, unique ignoring case; one in eight
// has a second word.
class NameMaker
{
public:
    explicit NameMaker(std::mt19937 &rng) : m_rng(rng) { }

    QString next()
    {
        for (;;) {
            QString n = word();
            if (m_rng() % 8 == 0)
                n += u' ' + word();
            if (!m_seen.contains(n.toLower())) {
                m_seen.insert(n.toLower());
                return n;
            }
        }
    }

private:
    QString word()
    {
        QString n;
        const int parts = 2 + static_cast<int>(m_rng() % 3);
        for (int p = 0; p < parts; ++p)
            n += QLatin1String(kProseSyllables[m_rng() % std::size(kProseSyllables)]);
        n[0] = n[0].toUpper();
        return n;
    }

    std::mt19937 &m_rng;
    QSet<QString> m_seen;
};

// Sentences of the vocabulary's words with one word in twelve a name, an
// occasional comma and a paragraph break now and then. When firstWords is
// given, it receives the text of the first 300 words.
inline QString generateProse(std::mt19937 &rng, std::span<const char *const> vocabulary, const QStringList &names,
    int wordCount, QString *firstWords = nullptr)
{
    QString text;
    text.reserve(wordCount * 7);
    int sentence = 0;
    for (int words = 1; words <= wordCount; ++words) {
        QString word
            = (rng() % 12 == 0) ? names[rng() % names.size()] : QLatin1String(vocabulary[rng() % vocabulary.size()]);
        if (sentence == 0)
            word[0] = word[0].toUpper();
        text += word;
        ++sentence;
        if (sentence > 8 && rng() % 10 == 0) {
            text += QStringLiteral(". ");
            sentence = 0;
            if (rng() % 8 == 0)
                text += QStringLiteral("\n\n");
        } else {
            text += (rng() % 12 == 0) ? QStringLiteral(", ") : QStringLiteral(" ");
        }
        if (firstWords && words == 300)
            *firstWords = text;
    }
    return text;
}

} // namespace iw::bench
