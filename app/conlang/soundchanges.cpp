/*
 * Applies ordered sound change rules to words and derives a daughter lexicon with them. A rule is
 * first compiled: its target and environment are cut into symbols, each resolved to a category's
 * members, a boundary or a literal. A word is cut into segments by the phoneme spellings, and each
 * rule runs over them from left to right, its result being the input of the next rule. Symbols
 * must be sorted longest first before cutting, since the first that fits is taken. Compiled rules
 * point into the phonotactics, which must stay unchanged while the rules are used.
 */
#include "app/conlang/soundchanges.h"

#include <QtCore/QHash>

#include <algorithm>

namespace iw::app::conlang {

using core::conlang::Phoneme;
using core::conlang::PhonotacticCategory;
using core::conlang::Phonotactics;
using core::conlang::SoundChangeRule;
using core::conlang::SoundChangeSet;

namespace {

void soundSortLongestFirst(QStringList &symbols)
{
    std::stable_sort(
        symbols.begin(), symbols.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

const QString soundBoundary = QStringLiteral("#");
const QString soundPlace = QStringLiteral("_");

} // namespace

QStringList segmentSymbols(const std::vector<Phoneme> &phonemes)
{
    QStringList symbols;
    for (const Phoneme &phoneme : phonemes) {
        QString spelling = phoneme.spelling();
        if (!spelling.isEmpty())
            symbols.append(std::move(spelling));
    }
    soundSortLongestFirst(symbols);
    return symbols;
}

// Categories and phonemes are sorted together, so the longer text wins whichever kind it is: with
// a category "C" and a phoneme "Ch", the pattern "Cha" starts with the phoneme.
QStringList patternSymbols(const std::vector<PhonotacticCategory> &categories, const QStringList &segmentSymbols)
{
    QStringList symbols;
    for (const PhonotacticCategory &category : categories) {
        if (!category.symbol.isEmpty())
            symbols.append(category.symbol);
    }
    symbols.append(segmentSymbols);
    soundSortLongestFirst(symbols);
    return symbols;
}

QStringList segmentText(const QString &text, const QStringList &symbols)
{
    QStringList segments;
    qsizetype p = 0;
    while (p < text.size()) {
        // Where no symbol fits, one UTF-16 unit becomes a segment, so the loop moves on and the
        // joined segments give the text back.
        qsizetype length = 1;
        for (const QString &symbol : symbols) {
            if (!symbol.isEmpty() && QStringView(text).mid(p).startsWith(symbol)) {
                length = symbol.size();
                break;
            }
        }
        segments.append(text.mid(p, length));
        p += length;
    }
    return segments;
}

SoundChangeEnvironment splitEnvironment(const QString &environment, const QStringList &patternSymbols)
{
    const QStringList segments = segmentText(environment, patternSymbols);
    const qsizetype place = segments.indexOf(soundPlace);
    // Without "_" both sides are empty, and the rule then applies wherever its target matches.
    // "V_#" splits into "V" before and "#" after.
    if (place < 0)
        return {};
    return { segments.mid(0, place), segments.mid(place + 1) };
}

bool segmentMatches(const QString &segment, const QString &patternSegment, const Phonotactics &phonotactics)
{
    const QStringList &members = phonotactics.categoryMembers(patternSegment);
    if (!members.isEmpty())
        return members.contains(segment);
    return segment == patternSegment;
}

namespace {

// One symbol of a rule, resolved once: a boundary, a category's members, or a literal text.
struct SoundPatternUnit
{
    QString text;
    const QStringList *members = nullptr; // a category with members
    bool boundary = false;
};

// Does not look at the boundary flag; soundApply tests that first for the environment, and
// soundCompile clears it for targets.
bool soundUnitMatches(QStringView segment, const SoundPatternUnit &unit)
{
    return unit.members ? unit.members->contains(segment) : segment == unit.text;
}

// A rule read once for many words; it points into the phonotactics, which
// must outlive it.
struct SoundCompiledRule
{
    std::vector<SoundPatternUnit> target;
    // Kept in reading order; soundApply walks it backwards, starting next to the target.
    std::vector<SoundPatternUnit> before;
    std::vector<SoundPatternUnit> after;
    QString replacement;
};

std::vector<SoundPatternUnit> soundUnits(const QStringList &segments, const Phonotactics &phonotactics)
{
    std::vector<SoundPatternUnit> units;
    units.reserve(static_cast<size_t>(segments.size()));
    for (const QString &segment : segments) {
        SoundPatternUnit unit;
        unit.text = segment;
        unit.boundary = segment == soundBoundary;
        const QStringList &members = phonotactics.categoryMembers(segment);
        if (!members.isEmpty())
            unit.members = &members;
        units.push_back(std::move(unit));
    }
    return units;
}

SoundCompiledRule soundCompile(const SoundChangeRule &rule, const Phonotactics &phonotactics,
    const QStringList &wordSymbols, const QStringList &ruleSymbols)
{
    SoundCompiledRule compiled;
    compiled.target = soundUnits(segmentText(rule.target, ruleSymbols), phonotactics);
    // "#" means a boundary only in the environment; in a target it is a literal.
    for (SoundPatternUnit &unit : compiled.target)
        unit.boundary = false;
    // Cut with the word symbols and joined again, which gives the replacement text back, so a
    // category symbol in it is written out literally.
    compiled.replacement = segmentText(rule.replacement, wordSymbols).join(QString());
    const SoundChangeEnvironment environment = splitEnvironment(rule.environment, ruleSymbols);
    compiled.before = soundUnits(environment.before, phonotactics);
    compiled.after = soundUnits(environment.after, phonotactics);
    return compiled;
}

// segmentText as views into the text: the hot path cuts every word once per
// rule and must not allocate a string per segment.
// The segment symbols grouped by their first unit, longest first within a
// group as in the full list, so each position tries only the symbols that can fit.
struct SoundSymbolIndex
{
    QHash<char16_t, QStringList> byFirstUnit;
};

SoundSymbolIndex soundIndex(const QStringList &symbols)
{
    SoundSymbolIndex index;
    for (const QString &symbol : symbols) {
        // Appending in list order keeps each group longest first, provided the list came in sorted
        // that way. An empty symbol has no first unit to be filed under.
        if (!symbol.isEmpty())
            index.byFirstUnit[symbol.at(0).unicode()].append(symbol);
    }
    return index;
}

void soundSegmentViews(QStringView text, const SoundSymbolIndex &index, std::vector<QStringView> &segments)
{
    segments.clear();
    qsizetype p = 0;
    while (p < text.size()) {
        qsizetype length = 1;
        const QStringView rest = text.mid(p);
        const auto group = index.byFirstUnit.constFind(rest.at(0).unicode());
        const QStringList noSymbols;
        for (const QString &symbol : group == index.byFirstUnit.constEnd() ? noSymbols : group.value()) {
            if (rest.startsWith(symbol)) {
                length = symbol.size();
                break;
            }
        }
        segments.push_back(text.mid(p, length));
        p += length;
    }
}

QString soundApply(const QString &word, const SoundCompiledRule &rule, const SoundSymbolIndex &wordSymbols)
{
    // A target of width 0 would match without moving forward, and the copy loop below would not
    // end.
    if (rule.target.empty())
        return word;
    // Reused by each call on the same thread. The views left in it after a return are stale, and
    // the next call clears them before reading.
    thread_local std::vector<QStringView> segments;
    soundSegmentViews(word, wordSymbols, segments);
    const qsizetype count = static_cast<qsizetype>(segments.size());
    const qsizetype width = static_cast<qsizetype>(rule.target.size());

    // Reads the word's original segments, not the output, so a replacement cannot create or remove
    // a site for the same rule. When "a" becomes "b" after "a", "aaa" turns into "abb", not "aba".
    const auto matchesAt = [&](qsizetype p) {
        if (p + width > count)
            return false;
        for (qsizetype i = 0; i < width; ++i) {
            if (!soundUnitMatches(segments[static_cast<size_t>(p + i)], rule.target[static_cast<size_t>(i)]))
                return false;
        }
        // Runs from the nearest symbol outwards. A boundary uses up no segment but requires that
        // none is left: for "#C" at p = 1, "C" takes segment 0, q drops to -1 and "#" holds.
        qsizetype q = p - 1;
        for (auto it = rule.before.rbegin(); it != rule.before.rend(); ++it) {
            if (it->boundary) {
                if (q != -1)
                    return false;
            } else {
                if (q < 0 || !soundUnitMatches(segments[static_cast<size_t>(q)], *it))
                    return false;
                --q;
            }
        }
        qsizetype r = p + width;
        for (const SoundPatternUnit &unit : rule.after) {
            if (unit.boundary) {
                if (r != count)
                    return false;
            } else {
                if (r >= count || !soundUnitMatches(segments[static_cast<size_t>(r)], unit))
                    return false;
                ++r;
            }
        }
        return true;
    };

    // Most rules find no site in most words: the word is then returned as it
    // is, without building a copy.
    qsizetype p = 0;
    while (p < count && !matchesAt(p))
        ++p;
    if (p == count)
        return word;
    QString output;
    output.reserve(word.size() + rule.replacement.size());
    // Copies the part before the first site; the pointer difference is its length, since the
    // segments are views into the word.
    output += QStringView(word).left(segments[static_cast<size_t>(p)].data() - word.constData());
    while (p < count) {
        if (matchesAt(p)) {
            output += rule.replacement;
            // Steps over the whole target, so sites do not overlap: the target "aa" is replaced
            // once in "aaa" and the last "a" is kept.
            p += width;
        } else {
            output += segments[static_cast<size_t>(p)];
            ++p;
        }
    }
    return output;
}

// The rules of a set, read once.
std::vector<SoundCompiledRule> soundCompileSet(
    const SoundChangeSet &set, const Phonotactics &phonotactics, const QStringList &wordSymbols)
{
    const QStringList ruleSymbols = patternSymbols(phonotactics.categories, wordSymbols);
    std::vector<SoundCompiledRule> rules;
    rules.reserve(set.rules.size());
    for (const SoundChangeRule &rule : set.rules)
        rules.push_back(soundCompile(rule, phonotactics, wordSymbols, ruleSymbols));
    return rules;
}

QString soundApplyAll(
    const QString &word, const std::vector<SoundCompiledRule> &rules, const SoundSymbolIndex &wordSymbols)
{
    QString result = word;
    // Each rule cuts the word afresh, so an "s" and an "h" brought together by one rule count as
    // "sh" for the next if that is a phoneme.
    for (const SoundCompiledRule &rule : rules)
        result = soundApply(result, rule, wordSymbols);
    return result;
}

} // namespace

QString applySoundChangeRule(const QString &word, const SoundChangeRule &rule, const Phonotactics &phonotactics,
    const std::vector<Phoneme> &phonemes)
{
    const QStringList wordSymbols = segmentSymbols(phonemes);
    const QStringList ruleSymbols = patternSymbols(phonotactics.categories, wordSymbols);
    return soundApply(word, soundCompile(rule, phonotactics, wordSymbols, ruleSymbols), soundIndex(wordSymbols));
}

QString applySoundChangeSet(const QString &word, const SoundChangeSet &set, const Phonotactics &phonotactics,
    const std::vector<Phoneme> &phonemes)
{
    const QStringList wordSymbols = segmentSymbols(phonemes);
    return soundApplyAll(word, soundCompileSet(set, phonotactics, wordSymbols), soundIndex(wordSymbols));
}

DaughterLanguage deriveDaughterLanguage(
    const core::conlang::Language &parent, const SoundChangeSet &set, const QString &name)
{
    DaughterLanguage daughter;
    // Starts as a copy of the parent's data; the name, the sound changes and the lexicon entries
    // are what is altered below.
    daughter.data = parent.data();
    daughter.data.name = name;
    daughter.data.soundChanges.clear();
    // The symbols and rules are read once for the whole lexicon.
    const QStringList wordSymbols = segmentSymbols(parent.inventory().phonemes);
    const std::vector<SoundCompiledRule> rules = soundCompileSet(set, parent.phonotactics(), wordSymbols);
    const SoundSymbolIndex index = soundIndex(wordSymbols);
    daughter.changes.reserve(parent.lexicon().size());
    for (core::conlang::LexiconEntry &entry : daughter.data.lexicon) {
        const QString derived = soundApplyAll(entry.word, rules, index);
        // The record and the etymology both need the old word, so they come before it is replaced.
        // The word "pata" of a parent named "Old" gets the etymology "< Old: pata" in place of any
        // copied one.
        daughter.changes.push_back({ entry.word, derived, entry.gloss });
        entry.etymology = QStringLiteral("< %1: %2").arg(parent.name(), entry.word);
        entry.word = derived;
        entry.id.clear();
        // The copied IPA belongs to the old word. With it empty, lexiconTableRow derives a
        // pronunciation from the new spelling when there is an inventory.
        entry.ipa.clear();
        entry.rootId.clear();
    }
    return daughter;
}

} // namespace iw::app::conlang
