/*
 * Turns laid-out script into one SVG document. The text and specimen entry points first build a
 * GlyphLayout and hand it to layoutToSvg, which works in two passes. The first finds each
 * placement's glyph and takes its escaped outline from the cache, drawing and storing it on a
 * miss, while adding up the text length. The second writes the collected groups in placement order
 * into a buffer reserved from that sum.
 */
#include "app/writingsystem/glyphsvg.h"

#include "app/writingsystem/glyphpath.h"

#include <QtCore/QHash>

#include <algorithm>

namespace iw::app::writingsystem {

using core::conlang::WritingSystem;

namespace {

QString scriptSvgNumber(double value)
{
    QString text;
    appendFixed3(text, value);
    return text;
}

} // namespace

GlyphRenderStyle glyphRenderStyle(const WritingSystem &writingSystem, const GlyphPlacement &placement)
{
    GlyphRenderStyle style;
    style.pen = writingSystem.pen;
    // The seed and the tapers are the only style values taken from the placement. A further one
    // would also have to enter the cache key in layoutToSvg, or placements that differ in it would
    // share one outline.
    style.seed = fnv1aHash(placement.glyphName);
    style.taperStart = placement.taperStart;
    style.taperEnd = placement.taperEnd;
    style.tremorAtEnds = !writingSystem.metrics.anchoredEnds;
    return style;
}

QString layoutToSvg(const WritingSystem &writingSystem, const GlyphLayout &layout)
{
    // Starts empty, so outlines are shared only within this layout.
    GlyphOutlineCache outlines;
    return layoutToSvg(writingSystem, layout, outlines);
}

QString layoutToSvg(const WritingSystem &writingSystem, const GlyphLayout &layout, GlyphOutlineCache &cache)
{
    // A glyph's outline depends only on the glyph, its variant, the cell size
    // and the tapers (the tremor seed is the glyph's name), so a passage
    // outlines each such combination once.
    struct DrawnGroup
    {
        double x;
        double y;
        QString escapedPath; // shares the cached text
    };
    std::vector<DrawnGroup> drawn;
    qsizetype pathLength = 0;
    for (const GlyphPlacement &placement : layout.placements) {
        const auto *glyph = writingSystem.findGlyph(placement.glyphName);
        if (!glyph)
            continue;
        // The null characters keep the names apart, so "ab" with "c" and "a" with "bc" get
        // different keys. Seventeen significant digits tell any two different doubles apart, and
        // the two flags have a fixed width at the end.
        const QString key = placement.glyphName + QChar(0) + placement.variantName + QChar(0)
            + QString::number(placement.size, 'g', 17) + QChar(placement.taperStart ? u'1' : u'0')
            + QChar(placement.taperEnd ? u'1' : u'0');
        auto cached = cache.constFind(key);
        if (cached == cache.constEnd()) {
            const GlyphRenderStyle style = glyphRenderStyle(writingSystem, placement);
            const QString path = placement.variantName.isEmpty()
                ? glyphPathData(*glyph, writingSystem, style, placement.size)
                : variantPathData(*glyph, writingSystem, placement.variantName, style, placement.size);
            // Escaped before it is stored, since the text goes into a quoted attribute. Empty
            // outlines are stored too, so a glyph with nothing to draw is worked out once.
            cached = cache.insert(key, path.toHtmlEscaped());
        }
        if (cached->isEmpty())
            continue;
        drawn.push_back({ placement.x, placement.y, *cached });
        pathLength += cached->size();
    }

    // A negative width or height is an error in SVG, so both stop at zero.
    const QString width = scriptSvgNumber(std::max(layout.width, 0.0));
    const QString height = scriptSvgNumber(std::max(layout.height, 0.0));
    // A passage's document runs to many megabytes: it is written once into a
    // buffer of its final size instead of being regrown and copied.
    QString document;
    // The fixed markup of a group takes 44 characters, which leaves 20 of the 64 for its two
    // coordinates. Longer numbers only make the string grow.
    document.reserve(pathLength + static_cast<qsizetype>(drawn.size()) * 64 + 160);
    document += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" width=\"%1\" "
                               "height=\"%2\" fill=\"currentColor\">")
                    .arg(width, height);
    for (const DrawnGroup &group : drawn) {
        document += QLatin1String("<g transform=\"translate(");
        document += scriptSvgNumber(group.x);
        document += u' ';
        document += scriptSvgNumber(group.y);
        document += QLatin1String(")\"><path d=\"");
        document += group.escapedPath;
        document += QLatin1String("\"/></g>");
    }
    document += QLatin1String("</svg>");
    return document;
}

QString renderTextSvg(const WritingSystem &writingSystem, const QString &text, const TextLayoutOptions &options)
{
    return layoutToSvg(writingSystem, layoutText(writingSystem, text, options));
}

QString scriptSpecimenSvg(const WritingSystem &writingSystem, const TextLayoutOptions &options, int columns)
{
    return layoutToSvg(writingSystem, layoutSpecimen(writingSystem, options, columns));
}

} // namespace iw::app::writingsystem
