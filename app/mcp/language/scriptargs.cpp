/*
 * Reads the JSON arguments of the script tools into glyphs, strokes, primitives, pen settings,
 * metrics and layout options, and builds the schema that describes strokes. Nothing is stored
 * here: callers pass in a value of their own, let these functions fill it and then save it or drop
 * it. The parse functions put fixed defaults in place of missing values, while the apply functions
 * start from the settings passed in and leave alone what the arguments do not mention. Bad input
 * mostly turns into a default; an unknown variant transform or a repeated glyph name comes back as
 * an error.
 */
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/language/languagetoolparts.h"
#include "core/conlang/writingsystemenums.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonValue>
#include <QtCore/QSet>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::Result;

using core::conlang::Glyph;
using core::conlang::GlyphVariant;
using core::conlang::Stroke;
using core::conlang::StrokePoint;
using core::conlang::WritingSystem;

namespace {

// No conversion takes place: a missing key, null or a string such as "0.5" gives the fallback.
// Numbers pass through without a range check, so limits are up to the code that uses them.
double scriptNumberOr(const QJsonObject &object, QStringView key, double fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

bool scriptBoolOr(const QJsonObject &object, QStringView key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

QString unknownTransformMessage(const QString &tool, const QString &transform)
{
    return QCoreApplication::translate("ScriptArgs",
        "%1: '%2' is not a known transform. Use mirror-y (flip across a HORIZONTAL axis -- the parts keep their "
        "left-to-right order), mirror-x (flip across a vertical axis -- the order reverses), rotate180, rotate90 or "
        "rotate270.")
        .arg(tool, transform);
}

// The variants of one "variants" array, or the refusal of the first unknown
// transform, naming the tool.
Result<void> readGlyphVariants(const QJsonArray &elements, const QString &tool, std::vector<GlyphVariant> &variants)
{
    // Variants are appended as they are read, so after a refusal the vector still holds those
    // before the bad one. Both callers read into a local value and drop it on error.
    for (const QJsonValue &element : elements) {
        const QJsonObject object = element.toObject();
        const QString transformName = rawStringArg(object, QStringLiteral("transform"));
        const std::optional<core::conlang::GlyphTransform> transform
            = core::conlang::glyphTransformFromName(transformName);
        if (!transform)
            return Error(unknownTransformMessage(tool, transformName));
        variants.push_back({ rawStringArg(object, QStringLiteral("name")), *transform });
    }
    return {};
}

// The schema requires x and y, but parseStrokes does not rely on that and reads a missing
// coordinate as 0.
QJsonObject pointSchema()
{
    return objectSchema(
        QJsonObject {
            { QStringLiteral("x"), numberProperty(QStringLiteral("0 at the left edge, 1 at the right.")) },
            { QStringLiteral("y"), numberProperty(QStringLiteral("0 at the top, 1 at the bottom.")) },
            { QStringLiteral("pressure"), numberProperty(QStringLiteral("Pen pressure 0..1; 1 for a placed point.")) },
            { QStringLiteral("corner"),
                booleanProperty(QStringLiteral("A hard angle here, which smoothing will not round away.")) },
        },
        { QStringLiteral("x"), QStringLiteral("y") });
}

} // namespace

// Order and duplicates are kept; elements that are not strings, or are blank after trimming, are
// dropped: [" a ", 3, "", "b"] gives a and b. A missing key also gives an empty list, so a caller
// that must tell absent from empty tests for the key first, as upsertGlyph does.
std::vector<QString> stringListArg(const QJsonObject &object, const QString &key)
{
    std::vector<QString> texts;
    for (const QJsonValue &element : object.value(key).toArray()) {
        const QString text = element.isString() ? element.toString().trimmed() : QString();
        if (!text.isEmpty())
            texts.push_back(text);
    }
    return texts;
}

// Keeps strokes and points in the order given. No argument sets a stroke's locked flag, so a tool
// call cannot lock a drawing.
std::vector<Stroke> parseStrokes(const QJsonArray &elements)
{
    std::vector<Stroke> strokes;
    for (const QJsonValue &element : elements) {
        const QJsonObject object = element.toObject();
        Stroke stroke;
        for (const QJsonValue &pointValue : object.value(u"points").toArray()) {
            const QJsonObject point = pointValue.toObject();
            stroke.points.push_back({ scriptNumberOr(point, u"x", 0.0), scriptNumberOr(point, u"y", 0.0),
                scriptNumberOr(point, u"pressure", 1.0), scriptBoolOr(point, u"corner", false) });
        }
        stroke.closed = scriptBoolOr(object, u"closed", false);
        // A smoothing name that is not recognised is not refused; the stroke falls back to
        // catmull.
        stroke.smoothing = core::conlang::strokeSmoothingFromName(rawStringArg(object, QStringLiteral("smoothing")))
                               .value_or(core::conlang::StrokeSmoothing::catmull);
        stroke.penScale = scriptNumberOr(object, u"pen_scale", 1.0);
        // A stroke without points is dropped, so the result can be empty although the array was
        // not. setWritingSystemTool then treats the glyph as one sent without strokes.
        if (!stroke.points.empty())
            strokes.push_back(std::move(stroke));
    }
    return strokes;
}

// One locked stroke protects the whole drawing, because the tools replace a glyph's strokes as a
// set. An empty drawing is not locked.
bool hasLockedStroke(const std::vector<Stroke> &strokes)
{
    return std::any_of(strokes.begin(), strokes.end(), [](const Stroke &stroke) { return stroke.locked; });
}

// Reads into a separate vector and assigns it only when every transform is known, so a refusal
// leaves the glyph's variants as they were. Without a "variants" array the list becomes empty,
// which is why upsertGlyph calls this only when the key is present.
Result<void> parseGlyphVariants(const QJsonObject &arguments, Glyph &glyph)
{
    std::vector<GlyphVariant> variants;
    if (Result<void> read
        = readGlyphVariants(arguments.value(u"variants").toArray(), QStringLiteral("upsert_glyph"), variants);
        !read)
        return read;
    glyph.variants = std::move(variants);
    return {};
}

// Appends to writingSystem.glyphs and may stop halfway, so on an error the caller has to give up
// its working copy, as setWritingSystemTool does.
Result<void> parseWritingSystemGlyphs(const QJsonObject &arguments, WritingSystem &writingSystem)
{
    QSet<QString> names;
    for (const QJsonValue &element : arguments.value(u"glyphs").toArray()) {
        const QJsonObject object = element.toObject();
        Glyph glyph;
        // Variants are read before the name is looked at, so an unknown transform refuses the
        // whole call even in a glyph that would be skipped for having no name.
        if (Result<void> read = readGlyphVariants(
                object.value(u"variants").toArray(), QStringLiteral("set_writing_system"), glyph.variants);
            !read)
            return read;
        glyph.name = rawStringArg(object, QStringLiteral("name"));
        glyph.grapheme = rawStringArg(object, QStringLiteral("grapheme"));
        glyph.svgPath = rawStringArg(object, QStringLiteral("svg_path"));
        glyph.variantOf = rawStringArg(object, QStringLiteral("variant_of"));
        glyph.transform = rawStringArg(object, QStringLiteral("transform"));
        glyph.primitiveIds = stringListArg(object, QStringLiteral("primitive_ids"));
        glyph.unit = rawStringArg(object, QStringLiteral("unit"));
        glyph.strokes = parseStrokes(object.value(u"strokes").toArray());
        glyph.advance = scriptNumberOr(object, u"advance", 1.0);
        glyph.notes = rawStringArg(object, QStringLiteral("notes"));
        if (glyph.name.isEmpty())
            continue;
        // A glyph's name is its identity: the single-glyph tools could only
        // ever reach the first of two glyphs sharing one.
        if (names.contains(glyph.name)) {
            return Error(QCoreApplication::translate("ScriptArgs",
                "set_writing_system: two glyphs are named '%1'; a glyph's name is its identity in the script, so give "
                "each glyph a name of its own.")
                             .arg(glyph.name));
        }
        // The name has to be recorded before the move below, which leaves glyph.name unspecified.
        names.insert(glyph.name);
        writingSystem.glyphs.push_back(std::move(glyph));
    }
    return {};
}

// Appends primitives and slots to what is already there, so callers pass a fresh script or clear
// both first. The joined flag is assigned in any case and becomes false without a "composition"
// object.
void parsePrimitivesAndComposition(const QJsonObject &arguments, WritingSystem &writingSystem)
{
    for (const QJsonValue &element : arguments.value(u"primitives").toArray()) {
        const QJsonObject object = element.toObject();
        core::conlang::GlyphPrimitive primitive;
        primitive.id = rawStringArg(object, QStringLiteral("id"));
        primitive.name = rawStringArg(object, QStringLiteral("name"));
        primitive.grapheme = rawStringArg(object, QStringLiteral("grapheme"));
        primitive.featureTags = stringListArg(object, QStringLiteral("feature_tags"));
        primitive.svgPath = rawStringArg(object, QStringLiteral("svg_path"));
        primitive.strokes = parseStrokes(object.value(u"strokes").toArray());
        if (!primitive.id.isEmpty())
            writingSystem.primitives.push_back(std::move(primitive));
    }
    const QJsonObject composition = arguments.value(u"composition").toObject();
    writingSystem.composition.joined = scriptBoolOr(composition, u"joined", false);
    for (const QJsonValue &element : composition.value(u"slots").toArray()) {
        const QJsonObject slot = element.toObject();
        writingSystem.composition.slots.push_back(
            { scriptNumberOr(slot, u"offset_x", 0.0), scriptNumberOr(slot, u"offset_y", 0.0),
                scriptNumberOr(slot, u"scale", 1.0), rawStringArg(slot, QStringLiteral("fills")) });
    }
}

// Changes the pen in place. Each number falls back to its own current value, so {"taper": 0.3}
// inside "pen" leaves the other settings alone, and an unknown pressure model keeps the present
// one. renderText applies this to a copy for one drawing, setScriptMetrics to the script it saves.
void applyPenArgs(const QJsonObject &arguments, core::conlang::PenSettings &pen)
{
    const QJsonObject object = arguments.value(u"pen").toObject();
    const std::pair<const char16_t *, double core::conlang::PenSettings::*> numbers[] = {
        { u"nib_width", &core::conlang::PenSettings::nibWidth },
        { u"nib_angle", &core::conlang::PenSettings::nibAngle },
        { u"pressure_depth", &core::conlang::PenSettings::pressureDepth },
        { u"taper", &core::conlang::PenSettings::taper },
        { u"taper_exponent", &core::conlang::PenSettings::taperExponent },
        { u"tremor", &core::conlang::PenSettings::tremor },
        { u"tremor_scale", &core::conlang::PenSettings::tremorScale },
    };
    for (const auto &[key, member] : numbers)
        pen.*member = scriptNumberOr(object, QStringView(key), pen.*member);
    if (object.contains(u"pressure_model")) {
        if (const auto model
            = core::conlang::pressureModelFromName(rawStringArg(object, QStringLiteral("pressure_model"))))
            pen.pressureModel = *model;
    }
}

// Presence of the key decides: an absent key keeps the stored value, while a present one of the
// wrong type sets the default written here. "snap_angle": "x" gives 0; leaving it out keeps, say,
// 15. Pen numbers differ and keep the old value in both cases.
void applyScriptMetricsArgs(const QJsonObject &arguments, core::conlang::WritingMetrics &metrics)
{
    if (arguments.contains(u"guides")) {
        // Guides are replaced as a whole, so an empty array removes them and changing one means
        // sending the full list.
        metrics.guides.clear();
        for (const QJsonValue &element : arguments.value(u"guides").toArray()) {
            const QJsonObject object = element.toObject();
            core::conlang::GuideLine guide;
            guide.name = rawStringArg(object, QStringLiteral("name"));
            guide.orientation
                = core::conlang::guideOrientationFromName(rawStringArg(object, QStringLiteral("orientation")))
                      .value_or(core::conlang::GuideOrientation::horizontal);
            guide.position = scriptNumberOr(object, u"position", 0.0);
            guide.snap = scriptBoolOr(object, u"snap", true);
            metrics.guides.push_back(std::move(guide));
        }
    }
    if (arguments.contains(u"anchored_ends"))
        metrics.anchoredEnds = scriptBoolOr(arguments, u"anchored_ends", false);
    // toInt accepts whole numbers only: 4 gives 4, while 4.5 gives the default 0.
    if (arguments.contains(u"grid_divisions"))
        metrics.gridDivisions = arguments.value(u"grid_divisions").toInt(0);
    if (arguments.contains(u"snap_to_grid"))
        metrics.snapToGrid = scriptBoolOr(arguments, u"snap_to_grid", false);
    if (arguments.contains(u"snap_angle"))
        metrics.snapAngle = scriptNumberOr(arguments, u"snap_angle", 0.0);
    if (arguments.contains(u"box_aspect"))
        metrics.boxAspect = scriptNumberOr(arguments, u"box_aspect", 1.0);
}

// Falls back to the script's main direction, so writingSystem.direction must be set before this is
// called.
core::conlang::WritingDirection nestedDirectionArg(
    const QJsonObject &directions, const WritingSystem &writingSystem, const QString &key)
{
    const QJsonValue value = directions.value(key);
    return core::conlang::writingDirectionFromName(value.isString() ? value.toString() : QString())
        .value_or(writingSystem.direction);
}

// Lets a glyph be sent again by name without repeating its drawing. An empty field counts as not
// sent and is filled from the first current glyph of that name, so sending notes as "" keeps the
// old notes. Grapheme and advance are not carried over, and current glyphs missing from the new
// list are not brought back.
void carryOverGlyphContent(const std::vector<Glyph> &current, std::vector<Glyph> &glyphs)
{
    for (Glyph &glyph : glyphs) {
        if (glyph.name.isEmpty())
            continue;
        const auto old = std::find_if(
            current.begin(), current.end(), [&](const Glyph &candidate) { return candidate.name == glyph.name; });
        if (old == current.end())
            continue;
        // Whole strokes are copied, locked flags included, so a locked drawing stays locked when
        // the script is replaced.
        if (glyph.strokes.empty())
            glyph.strokes = old->strokes;
        if (glyph.svgPath.isEmpty())
            glyph.svgPath = old->svgPath;
        if (glyph.unit.isEmpty())
            glyph.unit = old->unit;
        if (glyph.notes.isEmpty())
            glyph.notes = old->notes;
        if (glyph.variants.empty())
            glyph.variants = old->variants;
        if (glyph.primitiveIds.empty())
            glyph.primitiveIds = old->primitiveIds;
    }
}

// Zero, negative or huge numbers come through unchanged; callers must run textLayoutOptionsProblem
// on the result before laying anything out.
writingsystem::TextLayoutOptions scriptTextLayoutArgs(const QJsonObject &arguments)
{
    writingsystem::TextLayoutOptions options;
    options.size = scriptNumberOr(arguments, u"size", 64.0);
    options.letterSpacing = scriptNumberOr(arguments, u"letter_spacing", 0.0);
    options.wordSpacing = scriptNumberOr(arguments, u"word_spacing", 0.5);
    options.lineSpacing = scriptNumberOr(arguments, u"line_spacing", 1.25);
    options.maxWidth = scriptNumberOr(arguments, u"max_width", 0.0);
    return options;
}

// The keys have to stay in step with those parseStrokes reads. "points" is required because a
// stroke without points is discarded there.
QJsonObject strokesSchema()
{
    const QJsonObject stroke = objectSchema(
        QJsonObject {
            { QStringLiteral("points"),
                arrayProperty(QStringLiteral("The points, in the order they are drawn."), pointSchema()) },
            { QStringLiteral("closed"), booleanProperty(QStringLiteral("The last point joins back to the first.")) },
            { QStringLiteral("smoothing"), stringProperty(QStringLiteral("catmull / quad / none.")) },
            { QStringLiteral("pen_scale"),
                numberProperty(QStringLiteral("A per-stroke multiplier on the nib width.")) },
        },
        { QStringLiteral("points") });
    return arrayProperty(QStringLiteral("The drawn form, as an ordered list of strokes. Stroke ORDER is data -- it is "
                                        "taught and culturally fixed in several writing systems -- so it is kept as "
                                        "given. Coordinates are 0..1 within the glyph box."),
        stroke);
}

} // namespace iw::app::mcp
