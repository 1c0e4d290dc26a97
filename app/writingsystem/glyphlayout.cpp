/*
 * Turns text into square glyph cells with page positions. layoutText drives the work: splitWords
 * cuts the passage at white space, layoutWord matches each word through splitUnits and nextUnit
 * and places its cells from the word's own origin, breakLines groups word indexes into lines, and
 * placeLine shifts the cells to page positions. The within-word and across-page directions are
 * independent, so a word may run along its line or across it. layoutSpecimen skips these steps and
 * fills a plain grid from the glyph list. The functions ending in Problem check options for
 * callers; the layout functions do not call them and guard only against a size that is not above
 * 0.
 */
#include "app/writingsystem/glyphlayout.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

namespace iw::app::writingsystem {

using core::conlang::WritingDirection;
using core::conlang::WritingSystem;

namespace {

bool layoutIsVertical(WritingDirection direction)
{
    return direction == WritingDirection::ttb || direction == WritingDirection::btt;
}

bool layoutIsReversed(WritingDirection direction)
{
    return direction == WritingDirection::rtl || direction == WritingDirection::btt;
}

// An empty part is refused because every string starts with an empty one; an empty ligature
// sequence would otherwise match anywhere and consume nothing.
bool layoutBeginsAt(const QString &word, qsizetype position, const QString &part)
{
    return !part.isEmpty() && QStringView(word).mid(position).startsWith(part);
}

// The space a word takes along its line: its thickness when it runs across the line, else its
// length.
double wordSpan(const WordLayout &word, bool perpendicular)
{
    return perpendicular ? word.thickness : word.length;
}

} // namespace

std::vector<QString> splitWords(const QString &text)
{
    std::vector<QString> words;
    qsizetype start = -1;
    // The index goes one past the end so that the end counts as a space and closes the last word.
    // For " ab c", start is 1, and the space at 3 yields mid(1, 2), "ab". Runs of spaces yield no
    // empty words.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (!space && start < 0)
            start = i;
        else if (space && start >= 0) {
            words.push_back(text.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

QString longestVariantMarker(const WritingSystem &writingSystem, const QString &word, qsizetype position)
{
    QString best;
    for (const auto &trigger : writingSystem.variantTriggers)
        if (trigger.marker.size() > best.size() && layoutBeginsAt(word, position, trigger.marker))
            best = trigger.marker;
    return best;
}

// Expects position to be inside the word. With marker "^", ligature "sh" and the word "^sha", p is
// 1, the unit's text is "sh" and consumed is 3, so the marker is paid for together with the unit
// it changes.
GlyphUnit nextUnit(const WritingSystem &writingSystem, const QString &word, qsizetype position, qsizetype &consumed)
{
    GlyphUnit unit;
    const QString marker = longestVariantMarker(writingSystem, word, position);
    unit.variantName = writingSystem.variantForMarker(marker);
    const qsizetype p = position + marker.size();
    // A marker with nothing after it has no unit to change, so the marker itself becomes the text
    // of a missing unit and the rest of the word is consumed.
    if (p >= word.size()) {
        unit.text = word.mid(position);
        unit.missing = true;
        consumed = word.size() - position;
        return unit;
    }

    const core::conlang::Ligature *ligature = nullptr;
    for (const auto &candidate : writingSystem.ligatures)
        if ((!ligature || candidate.sequence.size() > ligature->sequence.size())
            && layoutBeginsAt(word, p, candidate.sequence))
            ligature = &candidate;
    if (ligature) {
        unit.glyphName = ligature->glyphName;
        unit.text = ligature->sequence;
        // A ligature without a glyph name still wins and consumes its whole sequence; it is
        // reported as missing rather than being retried as single glyphs.
        unit.missing = ligature->glyphName.isEmpty();
        consumed = marker.size() + ligature->sequence.size();
        return unit;
    }

    const core::conlang::Glyph *glyph = nullptr;
    for (const auto &candidate : writingSystem.glyphs)
        if ((!glyph || candidate.grapheme.size() > glyph->grapheme.size())
            && layoutBeginsAt(word, p, candidate.grapheme))
            glyph = &candidate;
    if (glyph) {
        unit.glyphName = glyph->name;
        unit.text = glyph->grapheme;
        consumed = marker.size() + glyph->grapheme.size();
        return unit;
    }

    // Steps over one code unit after the marker, so an unmatched character outside the basic plane
    // gives two missing units, one for each surrogate.
    unit.text = word.mid(p, 1);
    unit.missing = true;
    consumed = marker.size() + 1;
    return unit;
}

std::vector<GlyphUnit> splitUnits(const WritingSystem &writingSystem, const QString &word)
{
    std::vector<GlyphUnit> units;
    qsizetype position = 0;
    while (position < word.size()) {
        qsizetype consumed = 0;
        units.push_back(nextUnit(writingSystem, word, position, consumed));
        // The floor of 1 guarantees progress, and so an end to the loop, whatever consumed holds.
        position += std::max<qsizetype>(consumed, 1);
    }
    return units;
}

// With size 10, letter spacing 0.2 and three units, the gap is 2, the length 34 and the cells
// start at 0, 12 and 24. In a reversed direction they start at 24, 12 and 0, still stored in
// reading order.
WordLayout layoutWord(const WritingSystem &writingSystem, const QString &word, const TextLayoutOptions &options)
{
    WordLayout layout;
    const std::vector<GlyphUnit> units = splitUnits(writingSystem, word);
    if (units.empty())
        return layout;
    const bool anchored = writingSystem.metrics.anchoredEnds;
    const double size = options.size;
    // Anchored ends make neighbouring cells touch, so the letter spacing is ignored for such a
    // script.
    const double gap = anchored ? 0.0 : options.letterSpacing * size;
    const auto n = static_cast<int>(units.size());
    layout.length = n * size + std::max(n - 1, 0) * gap;
    layout.thickness = size;
    const bool vertical = layoutIsVertical(writingSystem.withinWord);
    const bool reversed = layoutIsReversed(writingSystem.withinWord);
    layout.placements.reserve(units.size());
    for (int i = 0; i < n; ++i) {
        const GlyphUnit &unit = units[static_cast<std::size_t>(i)];
        const double along = reversed ? layout.length - i * (size + gap) - size : i * (size + gap);
        GlyphPlacement placement;
        placement.glyphName = unit.glyphName;
        placement.text = unit.text;
        placement.variantName = unit.variantName;
        placement.missing = unit.missing;
        placement.x = vertical ? 0.0 : along;
        placement.y = vertical ? along : 0.0;
        placement.size = size;
        // A connected script tapers only where a word begins and ends.
        placement.taperStart = !anchored || i == 0;
        placement.taperEnd = !anchored || i == n - 1;
        layout.placements.push_back(std::move(placement));
    }
    return layout;
}

// Lines hold indexes into words. With spans of 30, 30 and 30, a gap of 5 and a maximum of 70, the
// run goes 30, 65, 100, so the third word opens a second line. No words at all still give one
// empty line.
std::vector<std::vector<int>> breakLines(
    const std::vector<WordLayout> &words, double wordGap, double maxWidth, bool perpendicular)
{
    std::vector<std::vector<int>> lines(1);
    double run = 0.0;
    for (int i = 0; i < static_cast<int>(words.size()); ++i) {
        const double span = wordSpan(words[static_cast<std::size_t>(i)], perpendicular);
        // The first word of a line is taken without a width check, so a word wider than the
        // maximum gets its own line and no empty line is left before it.
        if (lines.back().empty()) {
            run = span;
        } else {
            run += wordGap + span;
            if (maxWidth > 0.0 && run > maxWidth) {
                lines.emplace_back();
                run = span;
            }
        }
        lines.back().push_back(i);
    }
    return lines;
}

// Appends one line's cells to the layout and adds its missing units to the count. Each word's
// start is added on the line's axis and the offset on the other.
void placeLine(GlyphLayout &layout, const std::vector<WordLayout> &words, const std::vector<int> &line,
    const LineParameters &parameters)
{
    double run = 0.0;
    for (const int index : line) {
        const WordLayout &word = words[static_cast<std::size_t>(index)];
        const double span = wordSpan(word, parameters.perpendicular);
        // A reversed line counts back from its far end: with length 65, spans of 30 and a gap of
        // 5, the words start at 35 and 0. This needs lineLength to be summed from the same spans
        // and gaps as run.
        const double start = parameters.reversed ? parameters.lineLength - run - span : run;
        for (GlyphPlacement placement : word.placements) {
            placement.x += parameters.acrossVertical ? parameters.offset : start;
            placement.y += parameters.acrossVertical ? start : parameters.offset;
            if (placement.missing)
                ++layout.missingCount;
            layout.placements.push_back(std::move(placement));
        }
        run += span + parameters.wordGap;
    }
}

GlyphLayout layoutText(const WritingSystem &writingSystem, const QString &text, const TextLayoutOptions &options)
{
    GlyphLayout layout;
    const std::vector<QString> texts = splitWords(text);
    // Written as a negated comparison so that a NaN size also gives an empty layout.
    if (texts.empty() || !(options.size > 0.0))
        return layout;
    const bool acrossVertical = layoutIsVertical(writingSystem.acrossPage);
    // True when words and lines lie on different axes, such as top-to-bottom words set side by
    // side; each word then takes only one cell's size along the line.
    const bool perpendicular = layoutIsVertical(writingSystem.withinWord) != acrossVertical;
    const double wordGap = options.size * options.wordSpacing;
    // Size 10 and line spacing 1.25 give a gap of 2.5; a spacing below 1 gives 0, so it never
    // pulls lines into each other.
    const double lineGap = std::max(options.lineSpacing - 1.0, 0.0) * options.size;

    std::vector<WordLayout> words;
    words.reserve(texts.size());
    for (const QString &word : texts)
        words.push_back(layoutWord(writingSystem, word, options));
    const auto lines = breakLines(words, wordGap, options.maxWidth, perpendicular);

    double offset = 0.0;
    double longest = 0.0;
    for (const auto &line : lines) {
        double lineLength = 0.0;
        double lineThickness = 0.0;
        for (std::size_t k = 0; k < line.size(); ++k) {
            const WordLayout &word = words[static_cast<std::size_t>(line[k])];
            lineLength += wordSpan(word, perpendicular) + (k > 0 ? wordGap : 0.0);
            // Takes the extent that wordSpan does not, so when words run across the line, the
            // longest word sets how far the next line moves.
            lineThickness = std::max(lineThickness, perpendicular ? word.length : word.thickness);
        }
        placeLine(layout, words, line,
            LineParameters { offset, lineLength, wordGap, acrossVertical, layoutIsReversed(writingSystem.acrossPage),
                perpendicular });
        offset += lineThickness + lineGap;
        longest = std::max(longest, lineLength);
    }
    const double total = std::max(offset - lineGap, 0.0);
    layout.width = acrossVertical ? total : longest;
    layout.height = acrossVertical ? longest : total;
    return layout;
}

GlyphLayout layoutSpecimen(const WritingSystem &writingSystem, const TextLayoutOptions &options, int columns)
{
    GlyphLayout layout;
    if (!(options.size > 0.0))
        return layout;
    columns = std::max(columns, 1);
    // The distance from cell to cell, gap included. Unlike in layoutText, the line spacing
    // multiplies the whole size, so a value below 1 does bring rows closer.
    const double cellWidth = (options.letterSpacing + 1.0) * options.size;
    const double cellHeight = options.lineSpacing * options.size;
    int placed = 0;
    for (const auto &glyph : writingSystem.glyphs) {
        // A skipped glyph does not advance placed, so it leaves no hole in the grid.
        if (!glyph.hasContent())
            continue;
        GlyphPlacement placement;
        placement.glyphName = glyph.name;
        placement.text = glyph.unit.isEmpty() ? glyph.grapheme : glyph.unit;
        placement.x = (placed % columns) * cellWidth;
        placement.y = (placed / columns) * cellHeight;
        placement.size = options.size;
        placement.taperStart = true;
        placement.taperEnd = true;
        layout.placements.push_back(std::move(placement));
        ++placed;
    }
    if (placed > 0) {
        layout.width = std::min(placed, columns) * cellWidth;
        // Rounds the row count up: five glyphs in four columns give (5 - 1) / 4 + 1 = 2 rows. The
        // spacing after the last column and row stays in the size.
        layout.height = ((placed - 1) / columns + 1) * cellHeight;
    }
    return layout;
}

QString glyphBoxSizeProblem(double size)
{
    if (std::isfinite(size) && size > 0.0 && size <= kMaxScriptGlyphSize)
        return {};
    return QCoreApplication::translate("GlyphLayout", "The glyph size must be above 0 and at most %1; %2 is not.")
        .arg(QString::number(kMaxScriptGlyphSize), QString::number(size));
}

// Reports only the first problem found, starting with the size.
QString textLayoutOptionsProblem(const TextLayoutOptions &options)
{
    if (const QString problem = glyphBoxSizeProblem(options.size); !problem.isEmpty())
        return problem;
    // Whole sentences, so that each translates as one.
    const auto outOfRange = [](double value) { return !std::isfinite(value) || std::abs(value) > kMaxScriptSpacing; };
    const QString limit = QString::number(kMaxScriptSpacing);
    if (outOfRange(options.letterSpacing)) {
        return QCoreApplication::translate(
            "GlyphLayout", "The letter spacing must be from -%1 to %1 times the glyph size; %2 is not.")
            .arg(limit, QString::number(options.letterSpacing));
    }
    if (outOfRange(options.wordSpacing)) {
        return QCoreApplication::translate(
            "GlyphLayout", "The word spacing must be from -%1 to %1 times the glyph size; %2 is not.")
            .arg(limit, QString::number(options.wordSpacing));
    }
    if (outOfRange(options.lineSpacing)) {
        return QCoreApplication::translate(
            "GlyphLayout", "The line spacing must be from -%1 to %1 times the glyph size; %2 is not.")
            .arg(limit, QString::number(options.lineSpacing));
    }
    // There is no lower bound because 0 and negative widths mean no wrapping; infinities of either
    // sign are still refused.
    if (!std::isfinite(options.maxWidth) || options.maxWidth > kMaxScriptLineWidth) {
        // The fixed format prints the limit in full digits, where the default would switch to an
        // exponent.
        return QCoreApplication::translate(
            "GlyphLayout", "The line width must be at most %1 (0 or less for no wrapping); %2 is not.")
            .arg(QString::number(kMaxScriptLineWidth, 'f', 0), QString::number(options.maxWidth));
    }
    return {};
}

// Takes a double so that a NaN or a huge value can be refused before it is turned into the int
// that layoutSpecimen takes.
QString specimenColumnsProblem(double columns)
{
    if (std::isfinite(columns) && columns >= 1.0 && columns <= kMaxSpecimenColumns)
        return {};
    return QCoreApplication::translate("GlyphLayout", "A specimen sheet has 1 to %1 columns; %2 is not.")
        .arg(QString::number(kMaxSpecimenColumns), QString::number(columns));
}

} // namespace iw::app::writingsystem
