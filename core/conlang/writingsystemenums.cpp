/*
 * Converts the writing-system enumerations to their stored names and back. Each enumeration has
 * one table of values and names that both of its functions share, so the two directions cannot
 * drift apart. Writing goes through enumNameOrFirst, where the first row stands in for a value the
 * table lacks; reading goes through enumFromName and gives an optional, which leaves an unknown
 * name for the caller to handle.
 */
#include "core/conlang/writingsystemenums.h"

#include "core/foundation/enumnames.h"

namespace iw::core::conlang {

using foundation::enumFromName;
using foundation::EnumName;
using foundation::enumNameOrFirst;

namespace {

// Each table starts with its fallback row.

constexpr EnumName<WritingDirection> directionNames[] = {
    { WritingDirection::ltr, u"ltr" },
    { WritingDirection::rtl, u"rtl" },
    { WritingDirection::ttb, u"ttb" },
    { WritingDirection::btt, u"btt" },
};

// Only the mirror names carry a hyphen; since reading matches exactly, "rotate-90" is not found.
constexpr EnumName<GlyphTransform> transformNames[] = {
    { GlyphTransform::mirrorY, u"mirror-y" },
    { GlyphTransform::mirrorX, u"mirror-x" },
    { GlyphTransform::rotate180, u"rotate180" },
    { GlyphTransform::rotate90, u"rotate90" },
    { GlyphTransform::rotate270, u"rotate270" },
};

constexpr EnumName<GuideOrientation> orientationNames[] = {
    { GuideOrientation::horizontal, u"horizontal" },
    { GuideOrientation::vertical, u"vertical" },
};

// Row order, not the number, picks the fallback: combined leads although its value is 3 and
// uniform is 0. Sorting the rows by value would turn the fallback into "uniform".
constexpr EnumName<PressureModel> pressureNames[] = {
    { PressureModel::combined, u"combined" },
    { PressureModel::captured, u"captured" },
    { PressureModel::synthesised, u"synthesised" },
    { PressureModel::uniform, u"uniform" },
};

constexpr EnumName<UnitKind> unitKindNames[] = {
    { UnitKind::phoneme, u"phoneme" },
    { UnitKind::syllable, u"syllable" },
    { UnitKind::morpheme, u"morpheme" },
    { UnitKind::word, u"word" },
    { UnitKind::free, u"free" },
};

// Again not in numeric order: catmull is 2 and none is 0, so an out-of-range 7 is written as
// "catmull", not "none".
constexpr EnumName<StrokeSmoothing> smoothingNames[] = {
    { StrokeSmoothing::catmull, u"catmull" },
    { StrokeSmoothing::quad, u"quad" },
    { StrokeSmoothing::none, u"none" },
};

constexpr EnumName<ArticulationStrategy> strategyNames[] = {
    { ArticulationStrategy::nearest, u"nearest" },
    { ArticulationStrategy::time, u"time" },
    { ArticulationStrategy::convex, u"convex" },
};

// breakMark is stored as "break", a C++ keyword that cannot name an enumerator.
constexpr EnumName<ArticulationMarkKind> markKindNames[] = {
    { ArticulationMarkKind::ripple, u"ripple" },
    { ArticulationMarkKind::jagged, u"jagged" },
    { ArticulationMarkKind::split, u"split" },
    { ArticulationMarkKind::breakMark, u"break" },
    { ArticulationMarkKind::circle, u"circle" },
};

} // namespace

QString writingDirectionName(WritingDirection value)
{
    // A stray value does not survive a round trip: 9 is written as "ltr" and read back as
    // WritingDirection::ltr.
    return enumNameOrFirst(directionNames, value);
}

std::optional<WritingDirection> writingDirectionFromName(QStringView name)
{
    return enumFromName(directionNames, name);
}

QString glyphTransformName(GlyphTransform value)
{
    return enumNameOrFirst(transformNames, value);
}

std::optional<GlyphTransform> glyphTransformFromName(QStringView name)
{
    return enumFromName(transformNames, name);
}

QString guideOrientationName(GuideOrientation value)
{
    return enumNameOrFirst(orientationNames, value);
}

std::optional<GuideOrientation> guideOrientationFromName(QStringView name)
{
    return enumFromName(orientationNames, name);
}

QString pressureModelName(PressureModel value)
{
    return enumNameOrFirst(pressureNames, value);
}

std::optional<PressureModel> pressureModelFromName(QStringView name)
{
    return enumFromName(pressureNames, name);
}

QString unitKindName(UnitKind value)
{
    return enumNameOrFirst(unitKindNames, value);
}

std::optional<UnitKind> unitKindFromName(QStringView name)
{
    return enumFromName(unitKindNames, name);
}

QString strokeSmoothingName(StrokeSmoothing value)
{
    return enumNameOrFirst(smoothingNames, value);
}

std::optional<StrokeSmoothing> strokeSmoothingFromName(QStringView name)
{
    // An empty optional means the name is unknown, while StrokeSmoothing::none is a real value
    // read from "none"; callers must keep the two apart.
    return enumFromName(smoothingNames, name);
}

QString articulationStrategyName(ArticulationStrategy value)
{
    return enumNameOrFirst(strategyNames, value);
}

std::optional<ArticulationStrategy> articulationStrategyFromName(QStringView name)
{
    return enumFromName(strategyNames, name);
}

QString articulationMarkKindName(ArticulationMarkKind value)
{
    return enumNameOrFirst(markKindNames, value);
}

std::optional<ArticulationMarkKind> articulationMarkKindFromName(QStringView name)
{
    return enumFromName(markKindNames, name);
}

} // namespace iw::core::conlang
