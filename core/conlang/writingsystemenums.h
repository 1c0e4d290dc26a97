#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <optional>

namespace iw::core::conlang {

// The enumerations of the writing-system model. Values and names are stored in
// language files and script documents: never renumber or rename. A parse
// function matches exactly (case-sensitive, no trimming).

// ltr, rtl, ttb, btt: left to right, right to left, top to bottom, bottom to top.
enum class WritingDirection : std::uint32_t { ltr = 0, rtl = 1, ttb = 2, btt = 3 };

// How a glyph variant is derived from its base glyph. mirror-y swaps top and
// bottom (the parts keep their left-to-right order); mirror-x reverses the order
// of the parts.
enum class GlyphTransform : std::uint32_t { mirrorY = 0, mirrorX = 1, rotate180 = 2, rotate90 = 3, rotate270 = 4 };

enum class GuideOrientation : std::uint32_t { horizontal = 0, vertical = 1 };

// Where the pen's pressure comes from.
enum class PressureModel : std::uint32_t { uniform = 0, captured = 1, synthesised = 2, combined = 3 };

// What one glyph stands for; free means nothing fixed.
enum class UnitKind : std::uint32_t { phoneme = 0, syllable = 1, morpheme = 2, word = 3, free = 4 };

// How a stroke's points are joined into a curve.
enum class StrokeSmoothing : std::uint32_t { none = 0, quad = 1, catmull = 2 };

// How an articulation routes the pen through its channel nodes: always to the
// nearest node not yet visited, in time order, or around the outside.
enum class ArticulationStrategy : std::uint32_t { nearest = 0, time = 1, convex = 2 };

// A mark laid along a stretch of an articulation channel.
enum class ArticulationMarkKind : std::uint32_t { ripple = 0, jagged = 1, split = 2, breakMark = 3, circle = 4 };

// For a value outside its table each name function gives its fallback name:
// "ltr", "mirror-y", "horizontal", "combined", "phoneme", "catmull", "nearest",
// "ripple".
QString writingDirectionName(WritingDirection value);
std::optional<WritingDirection> writingDirectionFromName(QStringView name);

QString glyphTransformName(GlyphTransform value);
std::optional<GlyphTransform> glyphTransformFromName(QStringView name);

QString guideOrientationName(GuideOrientation value);
std::optional<GuideOrientation> guideOrientationFromName(QStringView name);

QString pressureModelName(PressureModel value);
std::optional<PressureModel> pressureModelFromName(QStringView name);

QString unitKindName(UnitKind value);
std::optional<UnitKind> unitKindFromName(QStringView name);

QString strokeSmoothingName(StrokeSmoothing value);
std::optional<StrokeSmoothing> strokeSmoothingFromName(QStringView name);

QString articulationStrategyName(ArticulationStrategy value);
std::optional<ArticulationStrategy> articulationStrategyFromName(QStringView name);

QString articulationMarkKindName(ArticulationMarkKind value);
std::optional<ArticulationMarkKind> articulationMarkKindFromName(QStringView name);

} // namespace iw::core::conlang
