#pragma once

#include "core/conlang/glyph.h"
#include "core/conlang/writingsystem.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace iw::app::writingsystem {

// How the strokes of one glyph are drawn: the writing system's pen plus the
// per-glyph tremor seed and which stroke ends taper.
struct GlyphRenderStyle
{
    core::conlang::PenSettings pen;
    std::uint32_t seed = 0; // fnv1aHash of the glyph's name: stable, per glyph
    bool taperStart = false;
    bool taperEnd = false;
    bool tremorAtEnds = true; // false fades the tremor to nothing at both ends
};

// Every function here is pure: the same inputs always give the same result.

// The stroke densified by its smoothing mode. Smoothing none, fewer than two
// points or samplesPerSegment < 1 return the points unchanged; a segment that
// starts or ends at a corner stays straight. An open stroke keeps its last
// point; a closed one does not repeat its first.
std::vector<core::conlang::StrokePoint> sampleStroke(const core::conlang::Stroke &stroke, int samplesPerSegment);

// Length of the polyline of the stroke's points; a closed stroke of three or
// more points adds the closing edge. Fewer than two points give 0.
double strokeLength(const core::conlang::Stroke &stroke);

// Pressure made up from the drawing direction (y grows downward): 1 for a
// downstroke, 0.5 across, 0 for an upstroke; 1 when there is no direction.
double synthesisedPressure(double dx, double dy);

// Half the nib width (≥ 0) at position t (0..1) along a stroke whose unit
// tangent there is (tx, ty), from the pen's pressure model, taper and angle.
double nibHalfWidth(double t, double tx, double ty, double capturedPressure, const GlyphRenderStyle &style);

// The closed outline polygon the pen leaves along the stroke: the left side in
// order, then the right side reversed (the closing edge is implied). A closed
// stroke of three or more samples is a ring without tapered ends: the left
// side round to its first point again, its first right point, then the right
// side reversed round to that point, so that the ring fills under either
// fill rule. Corners keep the full width on both of their segments. Empty
// when the stroke samples to fewer than two points. Outline points have
// pressure 1 and no corner flag.
std::vector<core::conlang::StrokePoint> strokeOutline(
    const core::conlang::Stroke &stroke, const GlyphRenderStyle &style);

// FNV-1a over the UTF-8 bytes of the text.
std::uint32_t fnv1aHash(const QString &text);

} // namespace iw::app::writingsystem
