#pragma once

#include "app/writingsystem/strokeoutline.h"
#include "core/conlang/glyph.h"
#include "core/conlang/writingsystem.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::writingsystem {

// An affine map of the glyph box: (x, y) goes to
// (m11·x + m21·y + dx, m12·x + m22·y + dy), the affine part of a QTransform.
struct Affine
{
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    friend bool operator==(const Affine &, const Affine &) = default;
};

Affine translation(double dx, double dy);
Affine scaleAbout(double sx, double sy, double cx, double cy);
// Degrees; in the y-down glyph box a positive angle turns clockwise on screen.
Affine rotationAbout(double angleDegrees, double cx, double cy);
// x' = x + tan a·(y − cy), y' = y + tan b·(x − cx); angles in degrees.
Affine shearAbout(double angleADegrees, double angleBDegrees, double cx, double cy);
// Applies first, then second.
Affine compose(const Affine &first, const Affine &second);
// The map of a glyph variant on the unit box; an unknown value is the identity.
Affine transformFor(core::conlang::GlyphTransform transform);

// Maps x and y only; pressure and the corner flag are kept.
core::conlang::StrokePoint transformPoint(const Affine &affine, const core::conlang::StrokePoint &point);
// Maps every point and keeps every other member of the stroke.
core::conlang::Stroke transformStroke(const core::conlang::Stroke &stroke, const Affine &affine);
// The stroke mirrored across the vertical line x = axisX.
core::conlang::Stroke mirrorStrokeAcross(const core::conlang::Stroke &stroke, double axisX);

// The strokes a glyph is drawn with: its own when it has any, else those of
// its primitives in order, each placed by the composition slot of the same
// index (p · scale + offset; unchanged without a slot). Missing primitives
// and primitives without strokes are skipped.
std::vector<core::conlang::Stroke> resolveGlyphStrokes(
    const core::conlang::Glyph &glyph, const core::conlang::WritingSystem &writingSystem);

// Appends the number with three decimals exactly as QString::number(value, 'f', 3)
// writes it (ties away from zero, "0.000" for negative zero), without the cost
// of a temporary string per coordinate.
void appendFixed3(QString &out, double value);

// One closed subpath "M.. L.. Z" with every coordinate multiplied by scale and
// written with exactly three decimals; empty for fewer than three points.
QString polygonPathData(const std::vector<core::conlang::StrokePoint> &points, double scale);

// A stored outline (path data in a 100 by 100 box) redrawn for a box of the
// given size: every coordinate is scaled by size / 100, arc angles and flags
// are kept. At size 100 the text is returned exactly as stored.
QString scaledOutlinePathData(const QString &svgPath, double size);

// Path data of the glyph in a box of the given size: each visible stroke's
// outline as its own closed subpath (fill with the nonzero rule). A glyph
// with neither strokes nor primitives gives its stored outline scaled to the
// size; one whose primitives all resolve to nothing gives empty data.
QString glyphPathData(const core::conlang::Glyph &glyph, const core::conlang::WritingSystem &writingSystem,
    const GlyphRenderStyle &style, double size);

// Path data of the glyph's first variant named variantName (without regard to
// case), its strokes mapped by the variant's transform; the glyph itself when
// no variant has that name. An outline-only glyph is drawn untransformed.
QString variantPathData(const core::conlang::Glyph &glyph, const core::conlang::WritingSystem &writingSystem,
    const QString &variantName, const GlyphRenderStyle &style, double size);

// A standalone one-line SVG document of the glyph at the given size, filled
// with currentColor.
QString glyphSvg(const core::conlang::Glyph &glyph, const core::conlang::WritingSystem &writingSystem,
    const GlyphRenderStyle &style, double size);

} // namespace iw::app::writingsystem
