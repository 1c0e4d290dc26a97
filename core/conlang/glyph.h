#pragma once

#include "core/conlang/writingsystemenums.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::conlang {

// A point of a stroke, a channel path or an anchor, in glyph units: the glyph
// box spans 0 to 1 on both axes and y grows downward. Pressure runs 0 to 1; a
// corner is a hard joint that smoothing keeps. Equality is exact.
struct StrokePoint
{
    double x = 0.0;
    double y = 0.0;
    double pressure = 1.0;
    bool corner = false;

    friend bool operator==(const StrokePoint &, const StrokePoint &) = default;
};

// One drawn pen stroke; the order of a glyph's strokes is the writing order.
struct Stroke
{
    std::vector<StrokePoint> points;
    bool closed = false;
    StrokeSmoothing smoothing = StrokeSmoothing::catmull;
    double penScale = 1.0; // multiplier on the nib width for this stroke
    bool hidden = false;
    bool locked = false;

    friend bool operator==(const Stroke &, const Stroke &) = default;
};

// A named orientation of a glyph, derived by a transform instead of drawn.
struct GlyphVariant
{
    QString name;
    GlyphTransform transform = GlyphTransform::mirrorY;

    friend bool operator==(const GlyphVariant &, const GlyphVariant &) = default;
};

struct Glyph
{
    QString name;
    QString grapheme; // the written form the glyph stands for in text
    QString svgPath; // an outline given as path data, in a 100 by 100 box
    QString variantOf; // the glyph this one derives from
    QString transform; // a GlyphTransform name, kept as text
    std::vector<GlyphVariant> variants;
    std::vector<QString> primitiveIds; // in composition (slot) order
    QString unit; // the sound, syllable, root or word the glyph writes
    std::vector<Stroke> strokes;
    double advance = 1.0; // how far the pen moves on after the glyph
    QString notes;

    // Something is drawn: strokes, an outline or primitives.
    bool hasContent() const { return !strokes.empty() || !svgPath.isEmpty() || !primitiveIds.empty(); }

    friend bool operator==(const Glyph &, const Glyph &) = default;
};

// A reusable part that a featural script assembles its glyphs from.
struct GlyphPrimitive
{
    QString id; // what glyphs and ligatures list in primitiveIds
    QString name;
    QString grapheme;
    std::vector<QString> featureTags;
    QString svgPath;
    std::vector<Stroke> strokes;

    friend bool operator==(const GlyphPrimitive &, const GlyphPrimitive &) = default;
};

} // namespace iw::core::conlang
