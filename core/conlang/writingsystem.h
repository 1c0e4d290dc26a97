#pragma once

#include "core/conlang/glyph.h"
#include "core/conlang/writingsystemenums.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <vector>

namespace iw::core::conlang {

// One slot of a featural composition: where a primitive sits in the glyph box.
struct CompositionSlot
{
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scale = 1.0;
    QString fills;

    friend bool operator==(const CompositionSlot &, const CompositionSlot &) = default;
};

struct Composition
{
    std::vector<CompositionSlot> slots;
    bool joined = false;

    // No slots; joined is not looked at, because without slots nothing of the
    // composition is stored.
    bool isEmpty() const { return slots.empty(); }

    friend bool operator==(const Composition &, const Composition &) = default;
};

// A sequence of text written by one glyph, or assembled from primitives.
struct Ligature
{
    QString sequence;
    QString glyphName;
    std::vector<QString> primitiveIds;

    friend bool operator==(const Ligature &, const Ligature &) = default;
};

// A mark in the text that selects a glyph variant (an orientation) by name.
struct VariantTrigger
{
    QString marker;
    QString variantName;

    friend bool operator==(const VariantTrigger &, const VariantTrigger &) = default;
};

// A guide line of the drawing surface, at a position in glyph units.
struct GuideLine
{
    QString name;
    GuideOrientation orientation = GuideOrientation::horizontal;
    double position = 0.0;
    bool snap = true;

    friend bool operator==(const GuideLine &, const GuideLine &) = default;
};

// The drawing surface of a script.
struct WritingMetrics
{
    std::vector<GuideLine> guides;
    double boxAspect = 1.0; // width of the glyph box divided by its height
    double baseline = 0.65; // the writing line, as a fraction down the box
    bool anchoredEnds = false; // glyphs start and end at the anchors and join into a line
    StrokePoint startAnchor { 0.0, 1.0 };
    StrokePoint endAnchor { 1.0, 1.0 };
    int gridDivisions = 8; // 0 for no grid
    bool snapToGrid = false;
    double snapAngle = 0.0; // degrees; 0 leaves angles free

    // No guides and every other member, the anchors in all four of their
    // members, exactly at its default. A NaN never equals a default.
    bool isDefault() const;

    friend bool operator==(const WritingMetrics &, const WritingMetrics &) = default;
};

// The nib pen a script is drawn with.
struct PenSettings
{
    double nibWidth = 0.06; // glyph-box units
    double nibAngle = 0.0; // degrees
    PressureModel pressureModel = PressureModel::combined;
    double pressureDepth = 0.5;
    double taper = 0.0;
    double taperExponent = 1.0;
    double tremor = 0.0;
    double tremorScale = 0.25;

    // Every member exactly at its default.
    bool isDefault() const;

    friend bool operator==(const PenSettings &, const PenSettings &) = default;
};

// A language's drawn script. A value type: the language owns it whole.
struct WritingSystem
{
    QString name;
    WritingDirection direction = WritingDirection::ltr;
    WritingDirection withinGlyph = WritingDirection::ltr; // the order of a glyph's parts
    WritingDirection withinWord = WritingDirection::ltr; // how the glyphs of a word follow each other
    WritingDirection acrossPage = WritingDirection::ltr; // how words and lines are set on the page
    std::vector<Glyph> glyphs;
    std::vector<GlyphPrimitive> primitives;
    Composition composition;
    bool noDescenders = false; // every glyph sits above the writing line
    std::vector<Ligature> ligatures;
    UnitKind unitKind = UnitKind::phoneme;
    WritingMetrics metrics;
    PenSettings pen;
    std::vector<VariantTrigger> variantTriggers;

    // The first glyph whose name equals the text exactly, or null. The pointer
    // lives as long as the glyph list is not changed.
    const Glyph *findGlyph(QStringView glyphName) const;
    // The first glyph whose grapheme equals the text exactly, or null.
    const Glyph *findGlyphByGrapheme(const QString &grapheme) const;
    // The first glyph with a non-empty unit equal to the text without regard
    // to case, or null; an empty text finds nothing.
    const Glyph *glyphForUnit(const QString &unit) const;
    // The first primitive whose id equals the text exactly, or null.
    const GlyphPrimitive *findPrimitive(QStringView id) const;
    // The variant name of the first trigger with a non-empty marker equal to
    // the text, else empty.
    QString variantForMarker(const QString &marker) const;
    // How many glyphs have something drawn (Glyph::hasContent).
    int contentGlyphCount() const;

    // Equal to a new writing system; the composition's joined flag is not
    // looked at. Doubles are compared exactly.
    bool isDefault() const;

    friend bool operator==(const WritingSystem &, const WritingSystem &) = default;
};

} // namespace iw::core::conlang
