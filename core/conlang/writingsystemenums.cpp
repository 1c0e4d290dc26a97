#include "core/conlang/writingsystemenums.h"

#include "core/conlang/enumtable.h"

namespace iw::core::conlang {

using detail::enumFromName;
using detail::EnumName;
using detail::enumName;

namespace {

// Each table starts with its fallback row.

const EnumName<WritingDirection> directionNames[] = {
    { WritingDirection::ltr, u"ltr" },
    { WritingDirection::rtl, u"rtl" },
    { WritingDirection::ttb, u"ttb" },
    { WritingDirection::btt, u"btt" },
};

const EnumName<GlyphTransform> transformNames[] = {
    { GlyphTransform::mirrorY, u"mirror-y" },
    { GlyphTransform::mirrorX, u"mirror-x" },
    { GlyphTransform::rotate180, u"rotate180" },
    { GlyphTransform::rotate90, u"rotate90" },
    { GlyphTransform::rotate270, u"rotate270" },
};

const EnumName<GuideOrientation> orientationNames[] = {
    { GuideOrientation::horizontal, u"horizontal" },
    { GuideOrientation::vertical, u"vertical" },
};

const EnumName<PressureModel> pressureNames[] = {
    { PressureModel::combined, u"combined" },
    { PressureModel::captured, u"captured" },
    { PressureModel::synthesised, u"synthesised" },
    { PressureModel::uniform, u"uniform" },
};

const EnumName<UnitKind> unitKindNames[] = {
    { UnitKind::phoneme, u"phoneme" },
    { UnitKind::syllable, u"syllable" },
    { UnitKind::morpheme, u"morpheme" },
    { UnitKind::word, u"word" },
    { UnitKind::free, u"free" },
};

const EnumName<StrokeSmoothing> smoothingNames[] = {
    { StrokeSmoothing::catmull, u"catmull" },
    { StrokeSmoothing::quad, u"quad" },
    { StrokeSmoothing::none, u"none" },
};

const EnumName<ArticulationStrategy> strategyNames[] = {
    { ArticulationStrategy::nearest, u"nearest" },
    { ArticulationStrategy::time, u"time" },
    { ArticulationStrategy::convex, u"convex" },
};

const EnumName<ArticulationMarkKind> markKindNames[] = {
    { ArticulationMarkKind::ripple, u"ripple" },
    { ArticulationMarkKind::jagged, u"jagged" },
    { ArticulationMarkKind::split, u"split" },
    { ArticulationMarkKind::breakMark, u"break" },
    { ArticulationMarkKind::circle, u"circle" },
};

} // namespace

QString writingDirectionName(WritingDirection value)
{
    return enumName(directionNames, value);
}

std::optional<WritingDirection> writingDirectionFromName(QStringView name)
{
    return enumFromName(directionNames, name);
}

QString glyphTransformName(GlyphTransform value)
{
    return enumName(transformNames, value);
}

std::optional<GlyphTransform> glyphTransformFromName(QStringView name)
{
    return enumFromName(transformNames, name);
}

QString guideOrientationName(GuideOrientation value)
{
    return enumName(orientationNames, value);
}

std::optional<GuideOrientation> guideOrientationFromName(QStringView name)
{
    return enumFromName(orientationNames, name);
}

QString pressureModelName(PressureModel value)
{
    return enumName(pressureNames, value);
}

std::optional<PressureModel> pressureModelFromName(QStringView name)
{
    return enumFromName(pressureNames, name);
}

QString unitKindName(UnitKind value)
{
    return enumName(unitKindNames, value);
}

std::optional<UnitKind> unitKindFromName(QStringView name)
{
    return enumFromName(unitKindNames, name);
}

QString strokeSmoothingName(StrokeSmoothing value)
{
    return enumName(smoothingNames, value);
}

std::optional<StrokeSmoothing> strokeSmoothingFromName(QStringView name)
{
    return enumFromName(smoothingNames, name);
}

QString articulationStrategyName(ArticulationStrategy value)
{
    return enumName(strategyNames, value);
}

std::optional<ArticulationStrategy> articulationStrategyFromName(QStringView name)
{
    return enumFromName(strategyNames, name);
}

QString articulationMarkKindName(ArticulationMarkKind value)
{
    return enumName(markKindNames, value);
}

std::optional<ArticulationMarkKind> articulationMarkKindFromName(QStringView name)
{
    return enumFromName(markKindNames, name);
}

} // namespace iw::core::conlang
