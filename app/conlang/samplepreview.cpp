/*
 * Draws a sample text in a language's script as an SVG string. The text is first cut into pieces
 * by trying ligatures and graphemes from a table, longest first; then the pieces are put in
 * display order and each gets one square cell. Because the order is settled before drawing, the
 * drawing step simply counts cells from left to right or from top to bottom.
 */
#include "app/conlang/samplepreview.h"

#include <algorithm>

namespace iw::app::conlang {

using core::conlang::WritingDirection;
using core::conlang::WritingSystem;

std::vector<std::pair<QString, QString>> sampleMatchTable(const WritingSystem &writingSystem)
{
    std::vector<std::pair<QString, QString>> table;
    // Empty sequences and graphemes are left out because an empty text matches anywhere with
    // length 0, and the loop in sampleGlyphSequence would then stop moving forward.
    for (const auto &ligature : writingSystem.ligatures)
        if (!ligature.sequence.isEmpty())
            table.emplace_back(ligature.sequence, ligature.glyphName);
    for (const auto &glyph : writingSystem.glyphs)
        if (!glyph.grapheme.isEmpty())
            table.emplace_back(glyph.grapheme, glyph.name);
    std::stable_sort(
        table.begin(), table.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    return table;
}

std::vector<QString> sampleGlyphSequence(const WritingSystem &writingSystem, const QString &text)
{
    const auto table = sampleMatchTable(writingSystem);
    std::vector<QString> sequence;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // The first hit is the longest one: with "s" and "sh" in the table, "sha" starts with
        // "sh".
        const auto match = std::find_if(table.begin(), table.end(), [&](const auto &entry) {
            return pos + entry.first.size() <= text.size()
                && QStringView(text).mid(pos, entry.first.size()).compare(entry.first, Qt::CaseInsensitive) == 0;
        });
        if (match != table.end()) {
            sequence.push_back(match->second);
            pos += match->first.size();
            continue;
        }
        // A character outside the BMP is shown whole: half a surrogate pair
        // would be written out as a replacement character.
        const qsizetype length
            = text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate() ? 2 : 1;
        sequence.push_back(text.mid(pos, length));
        pos += length;
    }
    // Reversed after matching, so ligatures are still found in typing order. The pieces A, B, C
    // become C, B, A, which puts A in the rightmost or lowest cell.
    if (writingSystem.direction == WritingDirection::rtl || writingSystem.direction == WritingDirection::btt)
        std::reverse(sequence.begin(), sequence.end());
    return sequence;
}

QString xmlEscape(const QString &text)
{
    QString escaped = text;
    // The ampersand goes first; done later, it would also hit the ones written for the other
    // characters and turn "&lt;" into "&amp;lt;".
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'"', QStringLiteral("&quot;"));
    return escaped;
}

QString sampleTextSvg(const WritingSystem &writingSystem, const QString &text, int cellSize)
{
    if (text.isEmpty() || cellSize <= 0)
        return {};
    const std::vector<QString> sequence = sampleGlyphSequence(writingSystem, text);
    const auto n = static_cast<int>(sequence.size());
    const bool vertical
        = writingSystem.direction == WritingDirection::ttb || writingSystem.direction == WritingDirection::btt;
    // A cell of 40 needs the scale 0.4. Dividing by 100.0 keeps the fraction that integer division
    // would drop.
    const QString scale = QString::number(cellSize / 100.0);
    QString items;
    for (int i = 0; i < n; ++i) {
        const int x = vertical ? 0 : i * cellSize;
        const int y = vertical ? i * cellSize : 0;
        const QString &item = sequence[static_cast<std::size_t>(i)];
        // An item is a glyph name or unmatched text. Without a glyph of that name, or with one
        // that has no outline, the item itself is written as text.
        const auto *glyph = writingSystem.findGlyph(item);
        if (glyph && !glyph->svgPath.isEmpty()) {
            items += QStringLiteral("<g transform=\"translate(%1 %2) scale(%3)\"><path d=\"%4\" "
                                    "fill=\"currentColor\"/></g>")
                         .arg(QString::number(x), QString::number(y), scale, xmlEscape(glyph->svgPath));
        } else {
            QString shown = item;
            shown.replace(u'&', QStringLiteral("&amp;"));
            shown.replace(u'<', QStringLiteral("&lt;"));
            // For a cell of 40 at the origin the text starts at x 4, with its baseline at y 30 and
            // a font size of 20.
            items += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\">%4</text>")
                         .arg(QString::number(x + cellSize / 10), QString::number(y + (3 * cellSize) / 4),
                             QString::number(cellSize / 2), shown);
        }
    }
    const int width = vertical ? cellSize : n * cellSize;
    const int height = vertical ? n * cellSize : cellSize;
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" width=\"%1\" "
                          "height=\"%2\">%3</svg>")
        .arg(QString::number(width), QString::number(height), items);
}

} // namespace iw::app::conlang
