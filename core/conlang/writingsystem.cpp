/*
 * Looks up the parts of a drawn script and tells whether its values are still the built-in ones.
 * The lookups walk their list from the front and stop at the first match, so stored order decides
 * between duplicates. The default checks nest: the whole script asks its metrics and its pen for
 * their own answer.
 */
#include "core/conlang/writingsystem.h"

#include <algorithm>

namespace iw::core::conlang {

bool WritingMetrics::isDefault() const
{
    // Compared member by member against a fresh value so that a NaN, which
    // equals nothing, is never taken for a default.
    const WritingMetrics fresh;
    // The members are listed by hand, so one added to WritingMetrics must be added here too, or a
    // change to it alone still counts as default.
    return guides.empty() && boxAspect == fresh.boxAspect && baseline == fresh.baseline
        && anchoredEnds == fresh.anchoredEnds && startAnchor == fresh.startAnchor && endAnchor == fresh.endAnchor
        && gridDivisions == fresh.gridDivisions && snapToGrid == fresh.snapToGrid && snapAngle == fresh.snapAngle;
}

bool PenSettings::isDefault() const
{
    // The generated comparison takes in new members by itself.
    return *this == PenSettings();
}

const Glyph *WritingSystem::findGlyph(QStringView glyphName) const
{
    for (const Glyph &glyph : glyphs) {
        if (glyph.name == glyphName)
            return &glyph;
    }
    return nullptr;
}

const Glyph *WritingSystem::findGlyphByGrapheme(const QString &grapheme) const
{
    for (const Glyph &glyph : glyphs) {
        if (glyph.grapheme == grapheme)
            return &glyph;
    }
    return nullptr;
}

const Glyph *WritingSystem::glyphForUnit(const QString &unit) const
{
    for (const Glyph &glyph : glyphs) {
        // Without the emptiness test an empty text would match the first glyph that has no unit.
        if (!glyph.unit.isEmpty() && glyph.unit.compare(unit, Qt::CaseInsensitive) == 0)
            return &glyph;
    }
    return nullptr;
}

const GlyphPrimitive *WritingSystem::findPrimitive(QStringView id) const
{
    for (const GlyphPrimitive &primitive : primitives) {
        if (primitive.id == id)
            return &primitive;
    }
    return nullptr;
}

QString WritingSystem::variantForMarker(const QString &marker) const
{
    for (const VariantTrigger &trigger : variantTriggers) {
        if (!trigger.marker.isEmpty() && trigger.marker == marker)
            return trigger.variantName;
    }
    return {};
}

int WritingSystem::contentGlyphCount() const
{
    return int(std::count_if(glyphs.begin(), glyphs.end(), [](const Glyph &glyph) { return glyph.hasContent(); }));
}

bool WritingSystem::isDefault() const
{
    // Differs from comparing with a fresh WritingSystem in one case: joined set without slots
    // still counts as default.
    return name.isEmpty() && glyphs.empty() && ligatures.empty() && primitives.empty() && composition.isEmpty()
        && !noDescenders && direction == WritingDirection::ltr && withinGlyph == WritingDirection::ltr
        && withinWord == WritingDirection::ltr && acrossPage == WritingDirection::ltr && unitKind == UnitKind::phoneme
        && metrics.isDefault() && pen.isDefault() && variantTriggers.empty();
}

} // namespace iw::core::conlang
