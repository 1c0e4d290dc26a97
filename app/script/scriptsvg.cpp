/*
 * Turns laid-out script text into a standalone SVG string. renderTextSvg and scriptSpecimenSvg
 * only choose the layout, running text or a specimen sheet, and both pass it to layoutToSvg. That
 * function derives a render style for each placed glyph, asks for its path data and wraps the
 * result in a translated group.
 */
#include "app/script/scriptsvg.h"

#include "app/script/glyphpath.h"

#include <algorithm>

namespace iw::app::script {

using core::conlang::WritingSystem;

namespace {

// Fixed notation with three decimals and always a point, whatever the locale: 0.12345 becomes
// "0.123".
QString scriptSvgNumber(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

// The seed comes from the glyph's name alone, so repeated placements of one glyph share it and
// rendering the same text again gives the same seeds. Tapering is decided by each placement.
GlyphRenderStyle glyphRenderStyle(const WritingSystem &writingSystem, const GlyphPlacement &placement)
{
    GlyphRenderStyle style;
    style.pen = writingSystem.pen;
    style.seed = fnv1aHash(placement.glyphName);
    style.taperStart = placement.taperStart;
    style.taperEnd = placement.taperEnd;
    style.tremorAtEnds = !writingSystem.metrics.anchoredEnds;
    return style;
}

QString layoutToSvg(const WritingSystem &writingSystem, const ScriptLayout &layout)
{
    QString groups;
    for (const GlyphPlacement &placement : layout.placements) {
        const auto *glyph = writingSystem.findGlyph(placement.glyphName);
        // A placement whose glyph is not in the writing system is left out; the others keep their
        // positions.
        if (!glyph)
            continue;
        const GlyphRenderStyle style = glyphRenderStyle(writingSystem, placement);
        const QString path = placement.variantName.isEmpty()
            ? glyphPathData(*glyph, writingSystem, style, placement.size)
            : variantPathData(*glyph, writingSystem, placement.variantName, style, placement.size);
        if (path.isEmpty())
            continue;
        // The path is already made at the placement's size, so the group only moves it. The arg
        // call with several texts replaces the markers in one pass, so a percent sign inside an
        // inserted text is not taken for a marker.
        groups += QStringLiteral("<g transform=\"translate(%1 %2)\"><path d=\"%3\"/></g>")
                      .arg(scriptSvgNumber(placement.x), scriptSvgNumber(placement.y), path.toHtmlEscaped());
    }
    // SVG does not allow a negative size, so a negative extent becomes 0.
    const QString width = scriptSvgNumber(std::max(layout.width, 0.0));
    const QString height = scriptSvgNumber(std::max(layout.height, 0.0));
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" width=\"%1\" "
                          "height=\"%2\" fill=\"currentColor\">%3</svg>")
        .arg(width, height, groups);
}

QString renderTextSvg(const WritingSystem &writingSystem, const QString &text, const TextLayoutOptions &options)
{
    return layoutToSvg(writingSystem, layoutText(writingSystem, text, options));
}

QString scriptSpecimenSvg(const WritingSystem &writingSystem, const TextLayoutOptions &options, int columns)
{
    return layoutToSvg(writingSystem, layoutSpecimen(writingSystem, options, columns));
}

} // namespace iw::app::script
