/*
 * Turns glyphs into SVG path data. resolveGlyphStrokes gathers a glyph's strokes in the unit box,
 * either its own or those of its primitives placed in slots; glyphPathData then outlines each
 * visible stroke and scales it to the output size. A variant goes the same way after its strokes
 * are transformed, and a glyph with neither strokes nor primitives uses its stored outline,
 * rescaled as text. Affine maps carry all the geometry, and appendFixed3 writes the computed
 * numbers with three decimals.
 */
#include "app/writingsystem/glyphpath.h"

#include <QtCore/QStringList>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace iw::app::writingsystem {

using core::conlang::Glyph;
using core::conlang::GlyphTransform;
using core::conlang::Stroke;
using core::conlang::StrokePoint;
using core::conlang::WritingSystem;

namespace {

constexpr double glyphPathDegrees = std::numbers::pi / 180.0;

QString glyphPathNumber(double value)
{
    QString text;
    appendFixed3(text, value);
    return text;
}

bool glyphPathIsSeparator(QChar c)
{
    return c.isSpace() || c == u',';
}

// Reads one SVG path number at position i (sign, digits, fraction, exponent);
// returns its end, or nullopt when no number starts there.
std::optional<qsizetype> glyphPathNumberEnd(const QString &text, qsizetype i)
{
    const qsizetype n = text.size();
    qsizetype j = i;
    if (j < n && (text[j] == u'+' || text[j] == u'-'))
        ++j;
    qsizetype digits = 0;
    while (j < n && text[j].isDigit()) {
        ++j;
        ++digits;
    }
    if (j < n && text[j] == u'.') {
        ++j;
        while (j < n && text[j].isDigit()) {
            ++j;
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "-" and "." alone are not.
    if (digits == 0)
        return std::nullopt;
    if (j < n && (text[j] == u'e' || text[j] == u'E')) {
        // The exponent is taken only if a digit follows it; otherwise the number ends before the
        // "e".
        qsizetype k = j + 1;
        if (k < n && (text[k] == u'+' || text[k] == u'-'))
            ++k;
        if (k < n && text[k].isDigit()) {
            while (k < n && text[k].isDigit())
                ++k;
            j = k;
        }
    }
    return j;
}

} // namespace

void appendFixed3(QString &out, double value)
{
    if (!std::isfinite(value)) {
        out.append(QString::number(value, 'f', 3));
        return;
    }
    if (value == 0.0)
        value = 0.0; // Qt drops the sign of an exact zero, but not of a value that rounds to zero
    // Large enough for any finite double: at most 309 digits before the point, plus the sign, the
    // point and three decimals.
    char buffer[400];
    // A tie at the fourth decimal is a multiple of 1/16 with an odd numerator;
    // std::to_chars rounds it to even, Qt away from zero.
    const double sixteenths = value * 16.0;
    // The bound keeps both the cast and the later multiplication by 125 within long long.
    if (std::abs(sixteenths) <= 9007199254740992.0 && sixteenths == std::floor(sixteenths)
        && static_cast<long long>(sixteenths) % 2 != 0) {
        const long long magnitude = std::llabs(static_cast<long long>(sixteenths));
        // One sixteenth is 62.5 thousandths, so an odd count always ends in a half, which adding 1
        // rounds away from zero. For 0.0625 this gives (125 + 1) / 2 = 63, written 0.063.
        const long long thousandths = (magnitude * 125 + 1) / 2;
        if (value < 0)
            out.append(u'-');
        out.append(QString::number(thousandths / 1000));
        out.append(u'.');
        const long long fraction = thousandths % 1000;
        // Writes the digits one by one to keep leading zeros, as in the 063 of 0.063.
        out.append(QChar(u'0' + static_cast<char16_t>(fraction / 100)));
        out.append(QChar(u'0' + static_cast<char16_t>(fraction / 10 % 10)));
        out.append(QChar(u'0' + static_cast<char16_t>(fraction % 10)));
        return;
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    out.append(QLatin1StringView(buffer, result.ptr - buffer));
}

Affine translation(double dx, double dy)
{
    return Affine { 1.0, 0.0, 0.0, 1.0, dx, dy };
}

Affine scaleAbout(double sx, double sy, double cx, double cy)
{
    return Affine { sx, 0.0, 0.0, sy, cx - sx * cx, cy - sy * cy };
}

// With y pointing down, a positive angle turns clockwise: 90 degrees about (0.5, 0.5) takes (1,
// 0.5) to (0.5, 1).
Affine rotationAbout(double angleDegrees, double cx, double cy)
{
    const double c = std::cos(angleDegrees * glyphPathDegrees);
    const double s = std::sin(angleDegrees * glyphPathDegrees);
    return Affine { c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy };
}

// Moves x by tan A times the distance from cy, and y by tan B times the distance from cx, both
// measured on the original point. The tangents grow without limit towards 90 degrees.
Affine shearAbout(double angleADegrees, double angleBDegrees, double cx, double cy)
{
    const double ta = std::tan(angleADegrees * glyphPathDegrees);
    const double tb = std::tan(angleBDegrees * glyphPathDegrees);
    return Affine { 1.0, tb, ta, 1.0, -ta * cy, -tb * cx };
}

// Applies a first, then b, and the order matters: halving and then moving by 0.25 takes 1 to 0.75,
// while the reverse gives 0.625.
Affine compose(const Affine &a, const Affine &b)
{
    return Affine { a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22, a.m21 * b.m11 + a.m22 * b.m21,
        a.m21 * b.m12 + a.m22 * b.m22, a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy };
}

// The maps send the unit box onto itself; mirrorX, for one, takes x to 1 - x.
Affine transformFor(GlyphTransform transform)
{
    switch (transform) {
    case GlyphTransform::mirrorY:
        return Affine { 1.0, 0.0, 0.0, -1.0, 0.0, 1.0 };
    case GlyphTransform::mirrorX:
        return Affine { -1.0, 0.0, 0.0, 1.0, 1.0, 0.0 };
    case GlyphTransform::rotate180:
        return Affine { -1.0, 0.0, 0.0, -1.0, 1.0, 1.0 };
    case GlyphTransform::rotate90:
        return rotationAbout(90.0, 0.5, 0.5);
    case GlyphTransform::rotate270:
        return rotationAbout(270.0, 0.5, 0.5);
    }
    return Affine {};
}

StrokePoint transformPoint(const Affine &affine, const StrokePoint &point)
{
    // Starts from a copy so that everything but x and y carries over unchanged.
    StrokePoint mapped = point;
    mapped.x = affine.m11 * point.x + affine.m21 * point.y + affine.dx;
    mapped.y = affine.m12 * point.x + affine.m22 * point.y + affine.dy;
    return mapped;
}

Stroke transformStroke(const Stroke &stroke, const Affine &affine)
{
    Stroke mapped = stroke;
    for (StrokePoint &point : mapped.points)
        point = transformPoint(affine, point);
    return mapped;
}

Stroke mirrorStrokeAcross(const Stroke &stroke, double axisX)
{
    return transformStroke(stroke, scaleAbout(-1.0, 1.0, axisX, 0.0));
}

// A glyph's own strokes win outright; its primitives are then not looked at.
std::vector<Stroke> resolveGlyphStrokes(const Glyph &glyph, const WritingSystem &writingSystem)
{
    if (!glyph.strokes.empty())
        return glyph.strokes;
    std::vector<Stroke> strokes;
    const auto &slots = writingSystem.composition.slots;
    for (std::size_t i = 0; i < glyph.primitiveIds.size(); ++i) {
        const auto *primitive = writingSystem.findPrimitive(glyph.primitiveIds[i]);
        if (!primitive || primitive->strokes.empty())
            continue;
        Affine placement;
        // The slot is found by the primitive's place in the list, so a missing primitive leaves
        // its slot empty instead of shifting later ones. Scaling about the origin comes before the
        // offset: scale 0.5 with offset 0.5 maps 0..1 onto 0.5..1. Primitives beyond the last slot
        // keep their full size and position.
        if (i < slots.size())
            placement = compose(
                scaleAbout(slots[i].scale, slots[i].scale, 0.0, 0.0), translation(slots[i].offsetX, slots[i].offsetY));
        for (const Stroke &stroke : primitive->strokes)
            strokes.push_back(transformStroke(stroke, placement));
    }
    return strokes;
}

QString polygonPathData(const std::vector<StrokePoint> &points, double scale)
{
    // Fewer than three points enclose no area; the empty text lets glyphPathData leave the stroke
    // out.
    if (points.size() < 3)
        return {};
    QString text;
    text.reserve(static_cast<qsizetype>(points.size()) * 20 + 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            text.append(u' ');
        text.append(i == 0 ? u'M' : u'L');
        appendFixed3(text, points[i].x * scale);
        text.append(u' ');
        appendFixed3(text, points[i].y * scale);
    }
    text.append(u" Z");
    return text;
}

QString scaledOutlinePathData(const QString &svgPath, double size)
{
    const double factor = size / 100.0;
    if (factor == 1.0)
        return svgPath;
    // Every number of path data is a coordinate or a length, except an arc's
    // x-axis rotation and its two flags (arguments 3 to 5 of every 7).
    QString out;
    out.reserve(svgPath.size() + svgPath.size() / 2);
    const qsizetype n = svgPath.size();
    bool arc = false;
    int argument = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = svgPath[i];
        // The letter e is left out because it belongs to an exponent, not to a command.
        if (c.isLetter() && c != u'e' && c != u'E') {
            arc = c == u'A' || c == u'a';
            argument = 0;
            out.append(c);
            ++i;
            continue;
        }
        if (glyphPathIsSeparator(c)) {
            out.append(c);
            ++i;
            continue;
        }
        // The count runs on through repeated arcs that share one command letter, so the remainder
        // still gives the place within the current arc.
        const int slot = argument % 7;
        // At half size, "a5 5 0 0110 10" becomes "a2.500 2.500 0 0 1 5.000 5.000". Read as an
        // ordinary number, "0110" would swallow both flags and the x that follows.
        if (arc && (slot == 3 || slot == 4) && (c == u'0' || c == u'1')) {
            // A flag is one digit and may run into the next number.
            if (!out.isEmpty() && !glyphPathIsSeparator(out.back()) && !out.back().isLetter())
                out.append(u' ');
            out.append(c);
            ++i;
            ++argument;
            continue;
        }
        const auto end = glyphPathNumberEnd(svgPath, i);
        if (!end) {
            // Not path data we understand: copy the character as it is.
            out.append(c);
            ++i;
            continue;
        }
        const double value = svgPath.mid(i, *end - i).toDouble();
        const bool keep = arc && slot == 2;
        // Path data may leave out separators, as in "1.5.5" or "10-5". Rewritten numbers would run
        // together, so a space goes in: at half size the first becomes "0.750 0.250".
        if (!out.isEmpty() && !glyphPathIsSeparator(out.back()) && !out.back().isLetter())
            out.append(u' ');
        out.append(keep ? svgPath.mid(i, *end - i) : glyphPathNumber(value * factor));
        i = *end;
        ++argument;
    }
    return out;
}

QString glyphPathData(
    const Glyph &glyph, const WritingSystem &writingSystem, const GlyphRenderStyle &style, double size)
{
    const std::vector<Stroke> strokes = resolveGlyphStrokes(glyph, writingSystem);
    // Only a glyph that asks for no strokes at all falls back to its stored
    // outline; one whose primitives are all missing draws nothing.
    if (strokes.empty())
        return glyph.primitiveIds.empty() ? scaledOutlinePathData(glyph.svgPath, size) : QString();
    QStringList parts;
    for (const Stroke &stroke : strokes) {
        // The fallback has been decided by now, so a glyph whose strokes are all hidden gives
        // empty data, not its stored outline.
        if (stroke.hidden)
            continue;
        QString text = polygonPathData(strokeOutline(stroke, style), size);
        if (!text.isEmpty())
            parts.append(std::move(text));
    }
    return parts.join(u' ');
}

// The first variant whose name matches, whatever its case, is used; an unknown name draws the
// plain form.
QString variantPathData(const Glyph &glyph, const WritingSystem &writingSystem, const QString &variantName,
    const GlyphRenderStyle &style, double size)
{
    for (const auto &variant : glyph.variants) {
        if (variant.name.compare(variantName, Qt::CaseInsensitive) != 0)
            continue;
        Glyph copy = glyph;
        // Resolving first makes the transform act on the composed glyph as a whole, not on each
        // primitive within its slot. The outline is drawn afterwards, so the style applies to
        // strokes already mirrored or turned.
        copy.strokes = resolveGlyphStrokes(glyph, writingSystem);
        copy.primitiveIds.clear();
        const Affine map = transformFor(variant.transform);
        for (Stroke &stroke : copy.strokes)
            stroke = transformStroke(stroke, map);
        return glyphPathData(copy, writingSystem, style, size);
    }
    return glyphPathData(glyph, writingSystem, style, size);
}

QString glyphSvg(const Glyph &glyph, const WritingSystem &writingSystem, const GlyphRenderStyle &style, double size)
{
    // Stored outline text can pass through unparsed, so it is escaped below to keep a quote or
    // angle bracket from ending the attribute. Both arguments go into one arg call, so a "%1"
    // inside the path data is not replaced.
    const QString d = glyphPathData(glyph, writingSystem, style, size);
    const QString side = glyphPathNumber(size);
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %1\" width=\"%1\" "
                          "height=\"%1\"><path d=\"%2\" fill=\"currentColor\" fill-rule=\"nonzero\"/></svg>")
        .arg(side, d.toHtmlEscaped());
}

} // namespace iw::app::writingsystem
