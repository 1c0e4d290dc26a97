#pragma once

#include "core/conlang/language.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// Which units of a language still lack a drawn glyph: the units the writing
// system has to write (phonemes, syllables, words or the glyphs' own units),
// each with the glyph that writes it.
namespace iw::app::writingsystem {

struct CoverageEntry
{
    QString unit; // the text a glyph must write
    QString detail; // the phoneme's IPA, the word's gloss, the syllable's template or the glyph's notes
    QString glyphName; // empty when no glyph writes the unit
    bool drawn = false;

    friend bool operator==(const CoverageEntry &, const CoverageEntry &) = default;
};

struct CoverageCounts
{
    int total = 0;
    int drawn = 0;
    bool truncated = false;

    friend bool operator==(const CoverageCounts &, const CoverageCounts &) = default;
};

// At most limit units in the order the writing system's unit kind gives,
// no two equal ignoring case, each matched to its glyph.
std::vector<CoverageEntry> inventoryCoverage(const core::conlang::Language &language, int limit);
// Whether the language has more than limit units.
bool coverageIsTruncated(const core::conlang::Language &language, int limit);
CoverageCounts coverageCounts(const std::vector<CoverageEntry> &entries, bool truncated);
// The entries whose unit or detail holds the trimmed search (ignoring case),
// only drawn ones when drawnOnly is set.
std::vector<CoverageEntry> filterCoverage(
    const std::vector<CoverageEntry> &entries, const QString &search, bool drawnOnly);
// The first undrawn unit after the current one, wrapping around; empty when every unit is drawn.
QString nextUndrawnUnit(const std::vector<CoverageEntry> &entries, const QString &current);

// Appends the unit unless it is empty or already seen ignoring case.
void addCoverageUnit(
    std::vector<CoverageEntry> &entries, QSet<QString> &seen, const QString &unit, const QString &detail);
// The syllables a template shape spells, string-major, stopping at the limit.
QStringList expandSyllableTemplate(const QString &shape,
    const std::vector<core::conlang::PhonotacticCategory> &categories,
    const std::vector<core::conlang::Phoneme> &phonemes, int limit);

} // namespace iw::app::writingsystem
