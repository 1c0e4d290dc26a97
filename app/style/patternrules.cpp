#include "app/style/patternrules.h"

#include "app/style/wordcharacters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

// These rules were first written as regular expressions (case-insensitive,
// with Unicode properties). The scanners below find exactly what those
// expressions found, in one pass each and without the expression engine:
// words are runs of \w, spacing is \s, letters are \p{L} (wordcharacters.h),
// and a text that is not well-formed UTF-16 gives no issues, as the engine
// refused such text.
namespace iw::app::style {

namespace {

const char16_t kParticiples[]
    = u"written|spoken|taken|given|done|made|seen|known|shown|held|told|found|brought|thought|caught|taught|"
      u"built|sent|kept|left|felt|put|set|born|borne|worn|torn|drawn|grown|thrown|blown|flown|chosen|frozen|"
      u"broken|stolen|driven|forgotten|hidden|bitten|beaten|eaten|fallen|risen|ridden|gone|begun|sung|become|"
      u"understood|stood|won|lost|bound|ground|wound|shot|sought|fought|sold|dealt|meant|hung|laid|paid|said|"
      u"lit|split|spread|swept|struck|stuck|slain|sworn|read|led|met";

const char16_t kAdverbExceptions[]
    = u"only ally rally tally bully belly jelly folly holly gully dolly filly lily doily family apply reply "
      u"supply comply imply multiply monopoly assembly anomaly homily panoply friendly lonely lovely likely "
      u"lively lowly homely comely costly deadly deathly earthly elderly ghastly ghostly godly gnarly grisly "
      u"heavenly kingly knightly leisurely manly measly miserly motherly neighborly orderly prickly princely "
      u"queenly saintly scholarly seemly shapely sickly sisterly smelly stately surly timely ugly unlikely "
      u"unruly wobbly worldly silly chilly hilly curly burly holy oily early daily weekly monthly yearly "
      u"nightly hourly quarterly really basically actually literally simply honestly definitely certainly "
      u"essentially virtually completely extremely entirely absolutely totally utterly";

const char16_t kAuxiliaries[] = u"am|is|are|was|were|be|been|being";

constexpr qsizetype kPatternLongestWord = 16; // longer than any listed word

// A run of word characters: [start, end) in code units.
struct PatternRun
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype codePoints = 0;
    bool allLetters = true;
};

// The run of word characters that starts at `start` (a word character).
PatternRun patternRunAt(QStringView text, qsizetype start)
{
    PatternRun run { start, start, 0, true };
    const qsizetype size = text.size();
    const char16_t *units = text.utf16();
    std::uint8_t letters = StyleAsciiLetter;
    while (run.end < size) {
        const char16_t unit = units[run.end];
        if (unit < 128) {
            const std::uint8_t classes = kStyleAsciiClasses[unit];
            if (!(classes & StyleAsciiWord))
                break;
            letters &= classes;
            ++run.end;
        } else {
            const char32_t u = styleCodePointAt(text, run.end);
            if (!isStyleWordCodePoint(u))
                break;
            if (!isStyleLetterCodePoint(u))
                letters = 0;
            run.end += styleCodePointUnits(u);
        }
        ++run.codePoints;
    }
    run.allLetters = letters != 0;
    return run;
}

// Where the word character that starts at or after `position` starts, or the
// end of the text.
qsizetype patternNextWord(QStringView text, qsizetype position)
{
    const qsizetype size = text.size();
    const char16_t *units = text.utf16();
    while (position < size) {
        const char16_t unit = units[position];
        if (unit < 128) {
            if (kStyleAsciiClasses[unit] & StyleAsciiWord)
                return position;
            ++position;
            continue;
        }
        const char32_t u = styleCodePointAt(text, position);
        if (isStyleWordCodePoint(u))
            return position;
        position += styleCodePointUnits(u);
    }
    return size;
}

// Where the spacing that starts at i ends (i itself when there is none).
qsizetype patternSkipSpace(QStringView text, qsizetype i)
{
    while (i < text.size()) {
        const char32_t u = styleCodePointAt(text, i);
        if (!isStyleSpaceCodePoint(u))
            break;
        i += styleCodePointUnits(u);
    }
    return i;
}

// Whether the last code points of the run are, regardless of case, the
// lower-case ASCII `suffix`.
bool patternRunEndsWith(QStringView text, const PatternRun &run, std::u16string_view suffix)
{
    qsizetype i = run.end;
    for (auto it = suffix.rbegin(); it != suffix.rend(); ++it) {
        if (i <= run.start)
            return false;
        const char32_t u = styleCodePointBefore(text, i);
        if (styleAsciiLetterFold(u) != *it)
            return false;
        i -= styleCodePointUnits(u);
    }
    return true;
}

// A list of lower-case ASCII words, sorted for look-ups of folded runs.
class PatternWordList
{
public:
    explicit PatternWordList(std::u16string_view barSeparated)
    {
        size_t from = 0;
        for (;;) {
            const size_t bar = barSeparated.find(u'|', from);
            m_words.push_back(barSeparated.substr(from, bar == std::u16string_view::npos ? bar : bar - from));
            if (bar == std::u16string_view::npos)
                break;
            from = bar + 1;
        }
        std::sort(m_words.begin(), m_words.end());
        for (const std::u16string_view word : m_words) {
            m_firstLetters |= 1u << (word.front() - u'a');
            m_shortest = std::min<qsizetype>(m_shortest, static_cast<qsizetype>(word.size()));
            m_longest = std::max<qsizetype>(m_longest, static_cast<qsizetype>(word.size()));
        }
    }

    // Whether the run, folded code point by code point, is one of the words.
    bool holds(QStringView text, const PatternRun &run) const
    {
        if (run.codePoints < m_shortest || run.codePoints > std::min(m_longest, kPatternLongestWord))
            return false;
        const char16_t first = styleAsciiLetterFold(styleCodePointAt(text, run.start));
        if (first == 0 || !(m_firstLetters & (1u << (first - u'a'))))
            return false;
        std::array<char16_t, kPatternLongestWord> folded {};
        qsizetype length = 0;
        for (qsizetype i = run.start; i < run.end;) {
            const char32_t u = styleCodePointAt(text, i);
            const char16_t ascii = styleAsciiLetterFold(u);
            if (ascii == 0)
                return false;
            folded[length++] = ascii;
            i += styleCodePointUnits(u);
        }
        return std::binary_search(m_words.begin(), m_words.end(), std::u16string_view(folded.data(), length));
    }

private:
    std::vector<std::u16string_view> m_words;
    std::uint32_t m_firstLetters = 0; // bit n: a word starts with the n-th letter
    qsizetype m_shortest = kPatternLongestWord;
    qsizetype m_longest = 0;
};

const PatternWordList &patternAuxiliaries()
{
    static const PatternWordList list { std::u16string_view(kAuxiliaries) };
    return list;
}

const PatternWordList &patternParticiples()
{
    static const PatternWordList list { std::u16string_view(kParticiples) };
    return list;
}

// A participle: a word ending in -ed after at least two word characters, or a
// listed irregular one.
bool patternIsParticiple(QStringView text, const PatternRun &run)
{
    if (run.codePoints >= 4 && patternRunEndsWith(text, run, u"ed"))
        return true;
    return patternParticiples().holds(text, run);
}

// Where a passive construction that opens with the auxiliary ending at
// `auxiliaryEnd` ends: spacing, optionally "not" or an -ly word and more
// spacing, then a participle. -1 when there is none. With the optional word
// tried first, "was not taken" gives the longer reading.
qsizetype patternPassiveEnd(QStringView text, qsizetype auxiliaryEnd)
{
    const qsizetype size = text.size();
    const qsizetype firstStart = patternSkipSpace(text, auxiliaryEnd);
    if (firstStart == auxiliaryEnd || firstStart == size || !isStyleWordCodePoint(styleCodePointAt(text, firstStart)))
        return -1;
    const PatternRun first = patternRunAt(text, firstStart);
    const bool isNot = first.codePoints == 3 && patternRunEndsWith(text, first, u"not");
    const bool isLy = first.codePoints >= 3 && patternRunEndsWith(text, first, u"ly");
    if (isNot || isLy) {
        const qsizetype secondStart = patternSkipSpace(text, first.end);
        if (secondStart > first.end && secondStart < size
            && isStyleWordCodePoint(styleCodePointAt(text, secondStart))) {
            const PatternRun second = patternRunAt(text, secondStart);
            if (patternIsParticiple(text, second))
                return second.end;
        }
    }
    return patternIsParticiple(text, first) ? first.end : -1;
}

// Where a copy of text[wordStart, wordEnd) that starts at `copyStart` ends,
// code point by code point regardless of case; -1 when it differs.
qsizetype patternCopyEnd(QStringView text, qsizetype wordStart, qsizetype wordEnd, qsizetype copyStart)
{
    qsizetype i = wordStart;
    qsizetype j = copyStart;
    while (i < wordEnd) {
        if (j >= text.size())
            return -1;
        const char32_t a = styleCodePointAt(text, i);
        const char32_t b = styleCodePointAt(text, j);
        if (!isSameLetterIgnoringCase(a, b))
            return -1;
        i += styleCodePointUnits(a);
        j += styleCodePointUnits(b);
    }
    return j;
}

} // namespace

QString LongSentenceRule::id() const
{
    return QStringLiteral("long-sentence");
}
int LongSentenceRule::kind() const
{
    return LongSentence;
}

namespace {

// Calls found(start, length, words) for each sentence of more than 40 words.
template <typename Found> void scanLongSentences(QStringView text, Found &&found)
{
    if (!isWellFormedUtf16(text))
        return;
    const auto isEnd = [](QChar c) { return c == u'.' || c == u'!' || c == u'?'; };
    const qsizetype size = text.size();
    qsizetype position = 0;
    while (position < size) {
        // A sentence is a run of anything but end marks and the run of end
        // marks after it; end marks with no sentence before them are skipped.
        while (position < size && isEnd(text[position]))
            ++position;
        if (position == size)
            break;
        qsizetype start = position;
        while (position < size && !isEnd(text[position]))
            ++position;
        while (position < size && isEnd(text[position]))
            ++position;
        qsizetype end = position;
        while (start < end && text[start].isSpace())
            ++start;
        while (end > start && text[end - 1].isSpace())
            --end;
        if (start == end)
            continue;
        int words = 0;
        bool inWord = false;
        for (qsizetype i = start; i < end; ++i) {
            const bool space = text[i].isSpace();
            if (!space && !inWord)
                ++words;
            inWord = !space;
        }
        if (words > 40)
            found(start, end - start, words);
    }
}

} // namespace

std::vector<StyleIssue> LongSentenceRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    scanLongSentences(text, [&](qsizetype start, qsizetype length, int words) {
        issues.push_back({ start, length, LongSentence,
            QStringLiteral("Long sentence (%1 words). Consider breaking it up.").arg(words), {} });
    });
    return issues;
}

qsizetype LongSentenceRule::countIssues(QStringView text) const
{
    qsizetype count = 0;
    scanLongSentences(text, [&](qsizetype, qsizetype, int) { ++count; });
    return count;
}

QString PassiveVoiceRule::id() const
{
    return QStringLiteral("passive-voice");
}
int PassiveVoiceRule::kind() const
{
    return PassiveVoice;
}

namespace {

// Calls found(start, length) for each passive construction.
template <typename Found> void scanPassiveVoice(QStringView text, Found &&found)
{
    if (!isWellFormedUtf16(text))
        return;
    const qsizetype size = text.size();
    qsizetype position = 0;
    // `position` always follows a character that is no word character, so
    // each run found here is a whole word.
    while ((position = patternNextWord(text, position)) < size) {
        const PatternRun auxiliary = patternRunAt(text, position);
        const qsizetype end
            = patternAuxiliaries().holds(text, auxiliary) ? patternPassiveEnd(text, auxiliary.end) : qsizetype(-1);
        if (end < 0) {
            position = auxiliary.end;
            continue;
        }
        found(position, end - position);
        position = end;
    }
}

} // namespace

std::vector<StyleIssue> PassiveVoiceRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    scanPassiveVoice(text, [&](qsizetype start, qsizetype length) {
        issues.push_back(
            { start, length, PassiveVoice, QStringLiteral("Passive voice: ") + text.sliced(start, length), {} });
    });
    return issues;
}

qsizetype PassiveVoiceRule::countIssues(QStringView text) const
{
    qsizetype count = 0;
    scanPassiveVoice(text, [&](qsizetype, qsizetype) { ++count; });
    return count;
}

QString RepeatedWordRule::id() const
{
    return QStringLiteral("repeated-word");
}
int RepeatedWordRule::kind() const
{
    return RepeatedWord;
}

namespace {

// Calls found(start, length, wordLength) for each word repeated right after
// itself; wordLength is the first copy's.
template <typename Found> void scanRepeatedWords(QStringView text, Found &&found)
{
    if (!isWellFormedUtf16(text))
        return;
    const qsizetype size = text.size();
    qsizetype position = 0;
    const char16_t *units = text.utf16();
    // The length of the letter at i, or 0 when there is none.
    const auto letterAt = [&](qsizetype i) -> qsizetype {
        if (units[i] < 128)
            return (kStyleAsciiClasses[units[i]] & StyleAsciiLetter) ? 1 : 0;
        const char32_t u = styleCodePointAt(text, i);
        return isStyleLetterCodePoint(u) ? styleCodePointUnits(u) : 0;
    };
    while (position < size) {
        if (const qsizetype step = letterAt(position); step == 0) {
            position += units[position] < 128 ? 1 : styleCodePointUnits(styleCodePointAt(text, position));
            continue;
        }
        // The word is the whole run of letters, and it must start a word: a
        // digit or underscore right before it joins it to that word.
        const qsizetype start = position;
        qsizetype wordEnd = start;
        while (wordEnd < size) {
            const qsizetype step = letterAt(wordEnd);
            if (step == 0)
                break;
            wordEnd += step;
        }
        position = wordEnd;
        if (start > 0 && isStyleWordCodePoint(styleCodePointBefore(text, start)))
            continue;
        qsizetype copyStart = wordEnd;
        while (copyStart < size && (text[copyStart] == u' ' || text[copyStart] == u'\t'))
            ++copyStart;
        if (copyStart == wordEnd)
            continue;
        const qsizetype copyEnd = patternCopyEnd(text, start, wordEnd, copyStart);
        if (copyEnd < 0 || (copyEnd < size && isStyleWordCodePoint(styleCodePointAt(text, copyEnd))))
            continue;
        found(start, copyEnd - start, wordEnd - start);
        // Resuming at the second copy lets it pair with a third one. It is
        // taken to be as long as the first.
        const qsizetype secondStart = copyEnd - (wordEnd - start);
        position = secondStart > start ? secondStart : start + 1;
    }
}

} // namespace

std::vector<StyleIssue> RepeatedWordRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    scanRepeatedWords(text, [&](qsizetype start, qsizetype length, qsizetype wordLength) {
        // The fix deletes as many units as the first copy holds, from where
        // the second copy would start if it were as long.
        const QStringView word = text.sliced(start, wordLength);
        issues.push_back({ start, length, RepeatedWord, QStringLiteral("Repeated word: ") + word,
            { makeDeleteFix(text, start + length - wordLength, wordLength) } });
    });
    return issues;
}

qsizetype RepeatedWordRule::countIssues(QStringView text) const
{
    qsizetype count = 0;
    scanRepeatedWords(text, [&](qsizetype, qsizetype, qsizetype) { ++count; });
    return count;
}

AdverbRule::AdverbRule()
{
    const QStringList words = QString::fromUtf16(kAdverbExceptions).split(u' ');
    m_exceptions = QSet<QString>(words.begin(), words.end());
}

QString AdverbRule::id() const
{
    return QStringLiteral("adverb");
}
int AdverbRule::kind() const
{
    return Adverb;
}

namespace {

// Calls found(start, length) for each adverb not among the exceptions.
template <typename Found> void scanAdverbs(QStringView text, const QSet<QString> &exceptions, Found &&found)
{
    if (!isWellFormedUtf16(text))
        return;
    const qsizetype size = text.size();
    qsizetype position = 0;
    while ((position = patternNextWord(text, position)) < size) {
        // Only a whole word of letters counts: four or more, ending in -ly.
        const PatternRun run = patternRunAt(text, position);
        position = run.end;
        if (!run.allLetters || run.codePoints < 4 || !patternRunEndsWith(text, run, u"ly"))
            continue;
        if (exceptions.contains(text.sliced(run.start, run.end - run.start).toString().toLower()))
            continue;
        found(run.start, run.end - run.start);
    }
}

} // namespace

std::vector<StyleIssue> AdverbRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    scanAdverbs(text, m_exceptions, [&](qsizetype start, qsizetype length) {
        const QStringView word = text.sliced(start, length);
        issues.push_back(
            { start, length, Adverb, QStringLiteral("Adverb: ") + word + QStringLiteral(". Consider a stronger verb."),
                { makeDeleteFix(text, start, length) } });
    });
    return issues;
}

qsizetype AdverbRule::countIssues(QStringView text) const
{
    qsizetype count = 0;
    scanAdverbs(text, m_exceptions, [&](qsizetype, qsizetype) { ++count; });
    return count;
}

} // namespace iw::app::style
