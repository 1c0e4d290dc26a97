#pragma once

#include "core/conlang/writingsystem.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::writingsystem {

// How a passage is set; every length is in output units or a fraction of size.
struct TextLayoutOptions
{
    double size = 1.0; // side of one glyph cell
    double letterSpacing = 0.0; // gap between the units of a word, times size
    double wordSpacing = 0.5; // gap between words, times size
    double lineSpacing = 1.25; // line to line, times size; only the part above 1 adds a gap
    double maxWidth = 0.0; // a line wraps beyond this; 0 or less never wraps
};

// One unit of text in its cell.
struct GlyphPlacement
{
    QString glyphName; // empty when the unit has no glyph
    QString text; // what the unit stands for
    QString variantName; // chosen by a variant marker; empty for the plain form
    double x = 0.0; // top-left corner of the cell, y downwards
    double y = 0.0;
    double size = 0.0;
    bool taperStart = false;
    bool taperEnd = false;
    bool missing = false; // the unit matched nothing the script writes

    friend bool operator==(const GlyphPlacement &, const GlyphPlacement &) = default;
};

struct GlyphLayout
{
    std::vector<GlyphPlacement> placements; // in reading order
    double width = 0.0;
    double height = 0.0;
    int missingCount = 0;
};

// What one step of a word's matching produced.
struct GlyphUnit
{
    QString glyphName;
    QString text;
    QString variantName;
    bool missing = false;

    friend bool operator==(const GlyphUnit &, const GlyphUnit &) = default;
};

// A word laid out along the within-word direction, relative to its origin.
struct WordLayout
{
    std::vector<GlyphPlacement> placements;
    double length = 0.0; // extent along the within-word direction
    double thickness = 0.0; // extent across it
};

// Where one line goes and how it runs.
struct LineParameters
{
    double offset = 0.0; // across the page, from the first line
    double lineLength = 0.0;
    double wordGap = 0.0;
    bool acrossVertical = false;
    bool reversed = false; // the words of the line run from its far end
    bool perpendicular = false; // words run across the line direction
};

// Matching is exact and case-sensitive on UTF-16 code units, longest first:
// a variant marker, then a ligature (which wins over any glyph), then a glyph
// grapheme, else one missing code unit. Nothing here fails or keeps state.

std::vector<QString> splitWords(const QString &text);
// The first of the longest non-empty variant markers that begins the word at position.
QString longestVariantMarker(
    const core::conlang::WritingSystem &writingSystem, const QString &word, qsizetype position);
GlyphUnit nextUnit(
    const core::conlang::WritingSystem &writingSystem, const QString &word, qsizetype position, qsizetype &consumed);
std::vector<GlyphUnit> splitUnits(const core::conlang::WritingSystem &writingSystem, const QString &word);
WordLayout layoutWord(
    const core::conlang::WritingSystem &writingSystem, const QString &word, const TextLayoutOptions &options);
// Greedy: a word that does not fit starts a new line; words are never split.
std::vector<std::vector<int>> breakLines(
    const std::vector<WordLayout> &words, double wordGap, double maxWidth, bool perpendicular);
void placeLine(GlyphLayout &layout, const std::vector<WordLayout> &words, const std::vector<int> &line,
    const LineParameters &parameters);

// The passage in cells along the script's within-word and across-page directions.
GlyphLayout layoutText(
    const core::conlang::WritingSystem &writingSystem, const QString &text, const TextLayoutOptions &options);
// A grid of every drawn glyph in list order, columns wide; directions ignored.
GlyphLayout layoutSpecimen(
    const core::conlang::WritingSystem &writingSystem, const TextLayoutOptions &options, int columns);

// The bounds of what a caller may ask for. Beyond them a passage's size
// overflows to infinity in the SVG, or a sheet comes out empty.
inline constexpr double kMaxScriptGlyphSize = 10'000.0; // output units
inline constexpr double kMaxScriptSpacing = 100.0; // times the glyph size, either sign
inline constexpr double kMaxScriptLineWidth = 1'000'000'000.0; // output units
inline constexpr int kMaxSpecimenColumns = 1'000;

// Why the options cannot be laid out, or empty when they can: the size must
// be above 0 and at most kMaxScriptGlyphSize, the spacings within
// kMaxScriptSpacing of 0 and the line width at most kMaxScriptLineWidth, all
// finite numbers. The sentence is for the writer, translated.
QString textLayoutOptionsProblem(const TextLayoutOptions &options);
// The same for the box size of one glyph's SVG.
QString glyphBoxSizeProblem(double size);
// The same for the columns of a specimen sheet: 1 to kMaxSpecimenColumns.
QString specimenColumnsProblem(double columns);

} // namespace iw::app::writingsystem
