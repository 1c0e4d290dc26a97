/*
 * Builds the list of units a writing system has to write and matches each to the glyph that writes
 * it. inventoryCoverage picks the sources by unit kind and feeds them through one shared list,
 * which drops empty and repeated units and stops at the limit; only then are glyphs looked up. The
 * counting, filtering and stepping functions work on the finished entries and do not go back to
 * the language.
 */
#include "app/writingsystem/coverage.h"

namespace iw::app::writingsystem {

using core::conlang::Glyph;
using core::conlang::Language;
using core::conlang::LexiconEntry;
using core::conlang::Phoneme;
using core::conlang::PhonotacticCategory;
using core::conlang::UnitKind;

namespace {

// Collects entries together with the lowercase keys already taken, so several sources can share
// one limit and one duplicate check. The limit starts at zero, which makes the list full until a
// caller sets it.
struct CoverageList
{
    std::vector<CoverageEntry> entries;
    QSet<QString> seen;
    std::size_t limit = 0;

    bool full() const { return entries.size() >= limit; }
    void add(const QString &unit, const QString &detail)
    {
        // Units that addCoverageUnit rejects use up none of the limit.
        if (!full())
            addCoverageUnit(entries, seen, unit, detail);
    }
};

void coverageAddWords(CoverageList &list, const std::vector<LexiconEntry> &lexicon)
{
    for (const LexiconEntry &entry : lexicon) {
        if (list.full())
            return;
        list.add(entry.word, entry.gloss);
    }
}

void coverageAddSyllables(CoverageList &list, const Language &language)
{
    const auto &phonotactics = language.phonotactics();
    for (const auto &syllableTemplate : phonotactics.templates) {
        if (list.full())
            return;
        // The number of syllables multiplies with each template character, so the expansion gets a
        // cap of its own instead of being cut down afterwards.
        const QStringList syllables = expandSyllableTemplate(syllableTemplate.shape, phonotactics.categories,
            language.inventory().phonemes, static_cast<int>(list.limit));
        for (const QString &syllable : syllables) {
            if (list.full())
                return;
            list.add(syllable, syllableTemplate.shape);
        }
    }
}

} // namespace

void addCoverageUnit(
    std::vector<CoverageEntry> &entries, QSet<QString> &seen, const QString &unit, const QString &detail)
{
    if (unit.isEmpty())
        return;
    // Only the key is lowercased. With "Ka" followed by "ka", the entry keeps the spelling and
    // detail of "Ka".
    const QString key = unit.toLower();
    if (seen.contains(key))
        return;
    seen.insert(key);
    entries.push_back({ unit, detail, QString(), false });
}

// Grows all strings by one template character at a time, with the leftmost choice varying slowest.
// If C has members p and t, and V has a and i, then "CV" gives pa, pi, ta, ti when the limit is
// not reached.
QStringList expandSyllableTemplate(const QString &shape, const std::vector<PhonotacticCategory> &categories,
    const std::vector<Phoneme> &phonemes, int limit)
{
    // Starts with one empty string, so the first character has a prefix to extend; an empty list
    // would stay empty.
    QStringList built { QString() };
    for (const QChar c : shape) {
        QStringList options;
        const PhonotacticCategory *category = nullptr;
        for (const PhonotacticCategory &candidate : categories) {
            if (candidate.symbol.size() == 1 && candidate.symbol.front() == c) {
                category = &candidate;
                break;
            }
        }
        if (!category) {
            // A character that is no category's symbol stands for itself.
            options.append(QString(c));
        } else if (!category->members.isEmpty()) {
            options = category->members;
        } else {
            // A category without members stands for every phoneme that has a spelling.
            for (const Phoneme &phoneme : phonemes) {
                const QString spelling = phoneme.spelling();
                if (!spelling.isEmpty())
                    options.append(spelling);
            }
        }
        // One position that cannot be filled makes the whole template yield nothing.
        if (options.isEmpty())
            return {};
        QStringList extended;
        for (const QString &prefix : built) {
            for (const QString &option : options) {
                extended.append(prefix + option);
                if (extended.size() >= limit)
                    return extended;
            }
        }
        built = std::move(extended);
    }
    return built;
}

std::vector<CoverageEntry> inventoryCoverage(const Language &language, int limit)
{
    if (limit < 1)
        return {};
    CoverageList list;
    list.limit = static_cast<std::size_t>(limit);
    const auto &writingSystem = language.writingSystem();
    switch (writingSystem.unitKind) {
    case UnitKind::phoneme:
        for (const Phoneme &phoneme : language.inventory().phonemes) {
            if (list.full())
                break;
            list.add(phoneme.spelling(), phoneme.ipa);
        }
        break;
    case UnitKind::syllable:
        coverageAddSyllables(list, language);
        break;
    case UnitKind::morpheme:
        // Words go in before syllables, so a text that is both keeps the word's gloss as its
        // detail.
        coverageAddWords(list, language.lexicon());
        coverageAddSyllables(list, language);
        break;
    case UnitKind::word:
        coverageAddWords(list, language.lexicon());
        break;
    case UnitKind::free:
        for (const Glyph &glyph : writingSystem.glyphs) {
            if (list.full())
                break;
            // A glyph with neither a unit nor a grapheme is dropped by the empty check in
            // addCoverageUnit.
            list.add(glyph.unit.isEmpty() ? glyph.grapheme : glyph.unit, glyph.notes);
        }
        break;
    default:
        break;
    }
    for (CoverageEntry &entry : list.entries) {
        // A glyph assigned to the unit takes precedence over one that merely has it as its
        // grapheme.
        const Glyph *glyph = writingSystem.glyphForUnit(entry.unit);
        if (!glyph)
            glyph = writingSystem.findGlyphByGrapheme(entry.unit);
        if (glyph) {
            entry.glyphName = glyph->name;
            // A glyph can be matched and still have nothing drawn, so a filled glyphName does not
            // imply drawn.
            entry.drawn = glyph->hasContent();
        }
    }
    // The entries are a member of a local, which a plain return would copy.
    return std::move(list.entries);
}

bool coverageIsTruncated(const Language &language, int limit)
{
    if (limit < 0)
        return false;
    // Asks for one unit beyond the limit and sees whether it arrives: with a limit of 2, three
    // phonemes with distinct spellings give 3 > 2. This builds and matches the list anew on each
    // call.
    return inventoryCoverage(language, limit + 1).size() > static_cast<std::size_t>(limit);
}

// The total counts the entries passed in, so for a list cut at its limit it is only a lower bound;
// the flag carries that to the caller.
CoverageCounts coverageCounts(const std::vector<CoverageEntry> &entries, bool truncated)
{
    CoverageCounts counts;
    counts.total = static_cast<int>(entries.size());
    for (const CoverageEntry &entry : entries)
        counts.drawn += entry.drawn ? 1 : 0;
    counts.truncated = truncated;
    return counts;
}

std::vector<CoverageEntry> filterCoverage(
    const std::vector<CoverageEntry> &entries, const QString &search, bool drawnOnly)
{
    const QString needle = search.trimmed();
    std::vector<CoverageEntry> passing;
    for (const CoverageEntry &entry : entries) {
        if (drawnOnly && !entry.drawn)
            continue;
        // A blank search trims to nothing and lets every unit through.
        if (!needle.isEmpty() && !entry.unit.contains(needle, Qt::CaseInsensitive)
            && !entry.detail.contains(needle, Qt::CaseInsensitive))
            continue;
        passing.push_back(entry);
    }
    return passing;
}

// Searches from just after the current unit to the end, then from the start up to and including
// the current one. The current unit is therefore returned itself when it is the only undrawn one
// left.
QString nextUndrawnUnit(const std::vector<CoverageEntry> &entries, const QString &current)
{
    std::size_t found = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].unit.compare(current, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    // An unknown current unit starts the search at the first entry.
    const std::size_t from = found < entries.size() ? found + 1 : 0;
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (!entries[i].drawn)
            return entries[i].unit;
    }
    // In that case the loop above has already covered the whole list, so there is nothing to wrap
    // to.
    if (found == entries.size())
        return {};
    for (std::size_t i = 0; i <= found; ++i) {
        if (!entries[i].drawn)
            return entries[i].unit;
    }
    return {};
}

} // namespace iw::app::writingsystem
