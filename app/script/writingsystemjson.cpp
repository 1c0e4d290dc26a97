/*
 * Converts writing systems and articulations to JSON objects and back. Small readers and writers
 * for single values carry the rules, and the functions for glyphs, strokes, pen and metrics are
 * built from them, up to writingSystemToJson and writingSystemFromJson. Writers mostly leave out
 * values that equal a default, and readers put the same default back, so the two sides have to be
 * changed together. Reading reports no errors: a missing or mistyped value becomes its default and
 * the rest is still read.
 */
#include "app/script/writingsystemjson.h"

#include <QtCore/QJsonValue>

#include <cmath>
#include <limits>

namespace iw::app::script {

using namespace core::conlang;

namespace {

// --- Reading: each helper gives the stated default for anything unexpected.

QString textOf(const QJsonObject &object, const QString &key)
{
    // Only a JSON string counts. A number such as 5 gives empty text and is not converted, and a
    // missing key does the same.
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A number stored as text, such as "2", is not converted and gives the default.
double numberOf(const QJsonObject &object, const QString &key, double defaultValue)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : defaultValue;
}

// A whole number within the 32-bit range; 7.5 or 1e10 give the default.
int integerOf(const QJsonObject &object, const QString &key, int defaultValue)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return defaultValue;
    const double number = value.toDouble();
    // The range has to be checked before the cast, because converting a double that does not fit
    // into an int is undefined behaviour. Both limits of int are exact as doubles, so the limits
    // themselves are accepted.
    if (!std::isfinite(number) || std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return defaultValue;
    return int(number);
}

// Only true and false count; 0 and 1 are numbers in JSON and give the default.
bool flagOf(const QJsonObject &object, const QString &key, bool defaultValue)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : defaultValue;
}

QJsonObject objectOf(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject(); // a non-object gives an empty object
}

// Each element read as an object, a non-object element as an empty one, so
// that the list keeps its length and order.
template <typename T, typename Read> std::vector<T> objectList(const QJsonValue &value, Read read)
{
    std::vector<T> list;
    // A missing key arrives here as an undefined value, which is not an array either, so it gives
    // an empty list.
    if (!value.isArray())
        return list;
    const QJsonArray array = value.toArray();
    list.reserve(std::size_t(array.size()));
    for (const QJsonValue &element : array)
        list.push_back(read(element.toObject()));
    return list;
}

// The parse function returns an optional. An unknown name therefore ends in the fallback just like
// a missing key, which lets a file with a newer or misspelt name still load.
template <typename E, typename Parse> E enumOf(const QJsonObject &object, const QString &key, E fallback, Parse parse)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return fallback;
    return parse(value.toString()).value_or(fallback);
}

// The defaults for pressure and corner are the values that pointToJson leaves out, 1.0 and false.
StrokePoint pointFromJson(const QJsonObject &object)
{
    StrokePoint point;
    point.x = numberOf(object, QStringLiteral("x"), 0.0);
    point.y = numberOf(object, QStringLiteral("y"), 0.0);
    point.pressure = numberOf(object, QStringLiteral("pressure"), 1.0);
    point.corner = flagOf(object, QStringLiteral("corner"), false);
    return point;
}

// Channel path points carry only a position.
StrokePoint pathPointFromJson(const QJsonObject &object)
{
    // A "pressure" or "corner" key on such a point is ignored, and both members keep the defaults
    // of StrokePoint.
    StrokePoint point;
    point.x = numberOf(object, QStringLiteral("x"), 0.0);
    point.y = numberOf(object, QStringLiteral("y"), 0.0);
    return point;
}

// A stroke saved with nothing but its points comes back open, visible, unlocked, catmull-smoothed
// and at pen scale 1.0, which is what strokeToJson means by leaving those keys out.
Stroke strokeFromJson(const QJsonObject &object)
{
    Stroke stroke;
    stroke.points = objectList<StrokePoint>(object.value(QStringLiteral("points")), pointFromJson);
    stroke.closed = flagOf(object, QStringLiteral("closed"), false);
    stroke.smoothing = enumOf(object, QStringLiteral("smoothing"), StrokeSmoothing::catmull, strokeSmoothingFromName);
    stroke.penScale = numberOf(object, QStringLiteral("penScale"), 1.0);
    stroke.hidden = flagOf(object, QStringLiteral("hidden"), false);
    stroke.locked = flagOf(object, QStringLiteral("locked"), false);
    return stroke;
}

// glyphToJson writes the transform for each variant, so mirrorY is used only for input that lacks
// it or has an unknown name.
GlyphVariant variantFromJson(const QJsonObject &object)
{
    GlyphVariant variant;
    variant.name = textOf(object, QStringLiteral("name"));
    variant.transform = enumOf(object, QStringLiteral("transform"), GlyphTransform::mirrorY, glyphTransformFromName);
    return variant;
}

Glyph glyphFromJson(const QJsonObject &object)
{
    Glyph glyph;
    glyph.name = textOf(object, QStringLiteral("name"));
    glyph.grapheme = textOf(object, QStringLiteral("grapheme"));
    glyph.svgPath = textOf(object, QStringLiteral("svgPath"));
    glyph.variantOf = textOf(object, QStringLiteral("variantOf"));
    glyph.transform = textOf(object, QStringLiteral("transform")); // kept as text, not validated
    glyph.variants = objectList<GlyphVariant>(object.value(QStringLiteral("variants")), variantFromJson);
    glyph.primitiveIds = stringListFromJson(object, QStringLiteral("primitiveIds"));
    glyph.unit = textOf(object, QStringLiteral("unit"));
    // toArray gives an empty array for anything that is not one, so the glyph then has no strokes.
    glyph.strokes = strokesFromJson(object.value(QStringLiteral("strokes")).toArray());
    glyph.advance = numberOf(object, QStringLiteral("advance"), 1.0);
    glyph.notes = textOf(object, QStringLiteral("notes"));
    return glyph;
}

// The optional keys fall back to empty text and empty lists, which primitiveToJson does not write.
GlyphPrimitive primitiveFromJson(const QJsonObject &object)
{
    GlyphPrimitive primitive;
    primitive.id = textOf(object, QStringLiteral("id"));
    primitive.name = textOf(object, QStringLiteral("name"));
    primitive.grapheme = textOf(object, QStringLiteral("grapheme"));
    primitive.featureTags = stringListFromJson(object, QStringLiteral("featureTags"));
    primitive.svgPath = textOf(object, QStringLiteral("svgPath"));
    primitive.strokes = strokesFromJson(object.value(QStringLiteral("strokes")).toArray());
    return primitive;
}

// A slot without a scale is drawn at full size, since the default is 1.0 and not 0.
CompositionSlot slotFromJson(const QJsonObject &object)
{
    CompositionSlot slot;
    slot.offsetX = numberOf(object, QStringLiteral("offsetX"), 0.0);
    slot.offsetY = numberOf(object, QStringLiteral("offsetY"), 0.0);
    slot.scale = numberOf(object, QStringLiteral("scale"), 1.0);
    slot.fills = textOf(object, QStringLiteral("fills"));
    return slot;
}

Ligature ligatureFromJson(const QJsonObject &object)
{
    Ligature ligature;
    ligature.sequence = textOf(object, QStringLiteral("sequence"));
    ligature.glyphName = textOf(object, QStringLiteral("glyphName"));
    ligature.primitiveIds = stringListFromJson(object, QStringLiteral("primitiveIds"));
    return ligature;
}

VariantTrigger triggerFromJson(const QJsonObject &object)
{
    // The order of the two texts must follow the members of VariantTrigger. Both are strings, so a
    // swap would still compile.
    return { textOf(object, QStringLiteral("marker")), textOf(object, QStringLiteral("variantName")) };
}

// Snapping defaults to true here, unlike the other flags in these readers. That is why guideToJson
// writes it even when it is false.
GuideLine guideFromJson(const QJsonObject &object)
{
    GuideLine guide;
    guide.name = textOf(object, QStringLiteral("name"));
    guide.orientation
        = enumOf(object, QStringLiteral("orientation"), GuideOrientation::horizontal, guideOrientationFromName);
    guide.position = numberOf(object, QStringLiteral("position"), 0.0);
    guide.snap = flagOf(object, QStringLiteral("snap"), true);
    return guide;
}

// A mark without a range covers 0 to 1. The numbers are taken as they stand; from is not compared
// with to.
ArticulationMark markFromJson(const QJsonObject &object)
{
    ArticulationMark mark;
    mark.kind = enumOf(object, QStringLiteral("kind"), ArticulationMarkKind::ripple, articulationMarkKindFromName);
    mark.from = numberOf(object, QStringLiteral("from"), 0.0);
    mark.to = numberOf(object, QStringLiteral("to"), 1.0);
    mark.amount = numberOf(object, QStringLiteral("amount"), 0.0);
    return mark;
}

// The path is read with pathPointFromJson and not pointFromJson, matching the plain positions that
// channelToJson writes.
ArticulationChannel channelFromJson(const QJsonObject &object)
{
    ArticulationChannel channel;
    channel.name = textOf(object, QStringLiteral("name"));
    channel.colour = textOf(object, QStringLiteral("colour"));
    channel.path = objectList<StrokePoint>(object.value(QStringLiteral("path")), pathPointFromJson);
    channel.closed = flagOf(object, QStringLiteral("closed"), false);
    channel.marks = objectList<ArticulationMark>(object.value(QStringLiteral("marks")), markFromJson);
    return channel;
}

Articulation articulationFromJson(const QJsonObject &object)
{
    // A default-constructed articulation supplies the anchor defaults, so they are defined in one
    // place for reading and writing.
    const Articulation fresh;
    Articulation articulation;
    articulation.glyphName = textOf(object, QStringLiteral("glyphName"));
    articulation.channels = objectList<ArticulationChannel>(object.value(QStringLiteral("channels")), channelFromJson);
    articulation.strategy
        = enumOf(object, QStringLiteral("strategy"), ArticulationStrategy::nearest, articulationStrategyFromName);
    articulation.anchored = flagOf(object, QStringLiteral("anchored"), false);
    // Anchors are kept whenever present, even without "anchored".
    articulation.startAnchor = anchorFromJson(object, QStringLiteral("startAnchor"), fresh.startAnchor);
    articulation.endAnchor = anchorFromJson(object, QStringLiteral("endAnchor"), fresh.endAnchor);
    return articulation;
}

// --- Writing.

QJsonObject positionToJson(const StrokePoint &point)
{
    return QJsonObject { { QStringLiteral("x"), point.x }, { QStringLiteral("y"), point.y } };
}

// Starts from the bare position and adds only what differs: a smooth point at pressure 1.0 has
// just x and y, while one at 0.4 gains a pressure key.
QJsonObject pointToJson(const StrokePoint &point)
{
    QJsonObject object = positionToJson(point);
    if (point.pressure != 1.0)
        object.insert(QStringLiteral("pressure"), point.pressure);
    if (point.corner)
        object.insert(QStringLiteral("corner"), true);
    return object;
}

// The counterpart of objectList: one element for each item, in the same order, so an index means
// the same before and after saving.
template <typename T, typename Write> QJsonArray arrayOf(const std::vector<T> &list, Write write)
{
    QJsonArray array;
    for (const T &item : list)
        array.append(write(item));
    return array;
}

// Empty texts are written as elements too, unlike in putText, because dropping one would shift
// those after it.
QJsonArray textArray(const std::vector<QString> &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

// Leaving out empty text loses nothing, since textOf returns empty text for a missing key.
void putText(QJsonObject &object, const QString &key, const QString &text)
{
    if (!text.isEmpty())
        object.insert(key, text);
}

// The default passed here must be the one the reader uses for the same key; otherwise an omitted
// value would come back changed. The comparison is exact, so a value that is only close to the
// default is written.
void putNumber(QJsonObject &object, const QString &key, double value, double defaultValue)
{
    if (!(value == defaultValue))
        object.insert(key, value);
}

// Fits only flags that are read with a default of false. A flag that defaults to true would lose
// its false value this way.
void putFlag(QJsonObject &object, const QString &key, bool value)
{
    if (value)
        object.insert(key, true);
}

// Anchors go with "anchoredEnds" / "anchored", and also whenever they were
// moved away from their default place: switching the anchoring off for a while
// must not lose where the anchors were put. Readers take anchors whenever
// present, so the extra keys need nothing new of them.
void putAnchor(
    QJsonObject &object, const QString &key, const StrokePoint &anchor, const StrokePoint &defaultPoint, bool anchored)
{
    // One moved coordinate is enough to write both. Pressure and corner are not saved, and
    // anchorFromJson sets them to fixed values.
    if (anchored || !(anchor.x == defaultPoint.x) || !(anchor.y == defaultPoint.y))
        object.insert(key, positionToJson(anchor));
}

// The id and the name are written even when empty; the other keys appear only when they hold
// something.
QJsonObject primitiveToJson(const GlyphPrimitive &primitive)
{
    QJsonObject object { { QStringLiteral("id"), primitive.id }, { QStringLiteral("name"), primitive.name } };
    putText(object, QStringLiteral("grapheme"), primitive.grapheme);
    putText(object, QStringLiteral("svgPath"), primitive.svgPath);
    if (!primitive.strokes.empty())
        object.insert(QStringLiteral("strokes"), strokesToJson(primitive.strokes));
    if (!primitive.featureTags.empty())
        object.insert(QStringLiteral("featureTags"), textArray(primitive.featureTags));
    return object;
}

// All four members are written, including those equal to the reader's defaults.
QJsonObject slotToJson(const CompositionSlot &slot)
{
    return QJsonObject { { QStringLiteral("offsetX"), slot.offsetX }, { QStringLiteral("offsetY"), slot.offsetY },
        { QStringLiteral("scale"), slot.scale }, { QStringLiteral("fills"), slot.fills } };
}

QJsonObject ligatureToJson(const Ligature &ligature)
{
    QJsonObject object { { QStringLiteral("sequence"), ligature.sequence },
        { QStringLiteral("glyphName"), ligature.glyphName } };
    if (!ligature.primitiveIds.empty())
        object.insert(QStringLiteral("primitiveIds"), textArray(ligature.primitiveIds));
    return object;
}

// Every member is written. Leaving out a false snap would turn it into true on the next load.
QJsonObject guideToJson(const GuideLine &guide)
{
    return QJsonObject { { QStringLiteral("name"), guide.name },
        { QStringLiteral("orientation"), guideOrientationName(guide.orientation) },
        { QStringLiteral("position"), guide.position }, { QStringLiteral("snap"), guide.snap } };
}

QJsonObject markToJson(const ArticulationMark &mark)
{
    return QJsonObject { { QStringLiteral("kind"), articulationMarkKindName(mark.kind) },
        { QStringLiteral("from"), mark.from }, { QStringLiteral("to"), mark.to },
        { QStringLiteral("amount"), mark.amount } };
}

// The path is written even when empty, but pressure and corner of its points are dropped, since
// positionToJson stores x and y alone.
QJsonObject channelToJson(const ArticulationChannel &channel)
{
    QJsonObject object { { QStringLiteral("name"), channel.name },
        { QStringLiteral("path"), arrayOf(channel.path, positionToJson) } };
    putText(object, QStringLiteral("colour"), channel.colour);
    putFlag(object, QStringLiteral("closed"), channel.closed);
    if (!channel.marks.empty())
        object.insert(QStringLiteral("marks"), arrayOf(channel.marks, markToJson));
    return object;
}

QJsonObject articulationToJson(const Articulation &articulation)
{
    QJsonObject object { { QStringLiteral("glyphName"), articulation.glyphName },
        { QStringLiteral("channels"), arrayOf(articulation.channels, channelToJson) },
        { QStringLiteral("strategy"), articulationStrategyName(articulation.strategy) } };
    // Supplies the default places that putAnchor compares with, the same ones articulationFromJson
    // falls back to.
    const Articulation fresh;
    putFlag(object, QStringLiteral("anchored"), articulation.anchored);
    putAnchor(
        object, QStringLiteral("startAnchor"), articulation.startAnchor, fresh.startAnchor, articulation.anchored);
    putAnchor(object, QStringLiteral("endAnchor"), articulation.endAnchor, fresh.endAnchor, articulation.anchored);
    return object;
}

} // namespace

std::vector<QString> stringListFromJson(const QJsonObject &object, const QString &key)
{
    std::vector<QString> list;
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return list;
    const QJsonArray array = value.toArray();
    // An element that is not a string becomes empty text so that the others keep their index:
    // ["a", 5, "b"] gives "a", "", "b".
    for (const QJsonValue &element : array)
        list.push_back(element.isString() ? element.toString() : QString());
    return list;
}

// Makes the enum rule usable for directions outside the unnamed namespace. The caller picks the
// fallback, which writingSystemFromJson uses to let one direction follow another.
WritingDirection directionFromJson(const QJsonObject &object, const QString &key, WritingDirection fallback)
{
    return enumOf(object, key, fallback, writingDirectionFromName);
}

StrokePoint anchorFromJson(const QJsonObject &object, const QString &key, const StrokePoint &defaultPoint)
{
    // Only the position is taken from the default point; pressure 1.0 and no corner are set
    // whatever it holds.
    StrokePoint point { defaultPoint.x, defaultPoint.y, 1.0, false };
    if (!object.contains(key))
        return point;
    const QJsonObject anchor = objectOf(object, key);
    // Each coordinate falls back on its own: an anchor with only x at 0.2 keeps the default y. A
    // value that is not an object gives the default for both.
    point.x = numberOf(anchor, QStringLiteral("x"), defaultPoint.x);
    point.y = numberOf(anchor, QStringLiteral("y"), defaultPoint.y);
    return point;
}

// Points are written even when there are none; a stroke with default settings has no other key.
QJsonObject strokeToJson(const Stroke &stroke)
{
    QJsonObject object { { QStringLiteral("points"), arrayOf(stroke.points, pointToJson) } };
    putFlag(object, QStringLiteral("closed"), stroke.closed);
    if (stroke.smoothing != StrokeSmoothing::catmull)
        object.insert(QStringLiteral("smoothing"), strokeSmoothingName(stroke.smoothing));
    putNumber(object, QStringLiteral("penScale"), stroke.penScale, 1.0);
    putFlag(object, QStringLiteral("hidden"), stroke.hidden);
    putFlag(object, QStringLiteral("locked"), stroke.locked);
    return object;
}

QJsonArray strokesToJson(const std::vector<Stroke> &strokes)
{
    return arrayOf(strokes, strokeToJson);
}

std::vector<Stroke> strokesFromJson(const QJsonArray &array)
{
    // Wrapped into a QJsonValue only because objectList takes one. An element that is not an
    // object becomes a stroke without points, so the count stays the same.
    return objectList<Stroke>(QJsonValue(array), strokeFromJson);
}

// Only the name is certain to be present. An advance of 1.0 is left out, which glyphFromJson reads
// back as 1.0.
QJsonObject glyphToJson(const Glyph &glyph)
{
    QJsonObject object { { QStringLiteral("name"), glyph.name } };
    putText(object, QStringLiteral("grapheme"), glyph.grapheme);
    putText(object, QStringLiteral("unit"), glyph.unit);
    if (!glyph.strokes.empty())
        object.insert(QStringLiteral("strokes"), strokesToJson(glyph.strokes));
    putNumber(object, QStringLiteral("advance"), glyph.advance, 1.0);
    putText(object, QStringLiteral("notes"), glyph.notes);
    putText(object, QStringLiteral("svgPath"), glyph.svgPath);
    putText(object, QStringLiteral("variantOf"), glyph.variantOf);
    putText(object, QStringLiteral("transform"), glyph.transform);
    if (!glyph.variants.empty()) {
        object.insert(QStringLiteral("variants"), arrayOf(glyph.variants, [](const GlyphVariant &variant) {
            // A variant's transform is an enum and goes out by its name, whereas the glyph's own
            // transform above is free text and goes out unchanged.
            return QJsonObject { { QStringLiteral("name"), variant.name },
                { QStringLiteral("transform"), glyphTransformName(variant.transform) } };
        }));
    }
    if (!glyph.primitiveIds.empty())
        object.insert(QStringLiteral("primitiveIds"), textArray(glyph.primitiveIds));
    return object;
}

// Compares each setting with a default-constructed pen, so a pen at its defaults gives an empty
// object. If the defaults in PenSettings change, files that left a setting out will load with the
// new value.
QJsonObject penToJson(const PenSettings &pen)
{
    const PenSettings fresh;
    QJsonObject object;
    putNumber(object, QStringLiteral("nibWidth"), pen.nibWidth, fresh.nibWidth);
    putNumber(object, QStringLiteral("nibAngle"), pen.nibAngle, fresh.nibAngle);
    putNumber(object, QStringLiteral("pressureDepth"), pen.pressureDepth, fresh.pressureDepth);
    putNumber(object, QStringLiteral("taper"), pen.taper, fresh.taper);
    putNumber(object, QStringLiteral("taperExponent"), pen.taperExponent, fresh.taperExponent);
    putNumber(object, QStringLiteral("tremor"), pen.tremor, fresh.tremor);
    putNumber(object, QStringLiteral("tremorScale"), pen.tremorScale, fresh.tremorScale);
    // The reader names combined as its default as well, so the two places must agree.
    if (pen.pressureModel != PressureModel::combined)
        object.insert(QStringLiteral("pressureModel"), pressureModelName(pen.pressureModel));
    return object;
}

// An empty object is valid input and gives a default pen; writingSystemFromJson relies on this
// when there is no "pen" key.
PenSettings penFromJson(const QJsonObject &object)
{
    const PenSettings fresh;
    PenSettings pen;
    pen.nibWidth = numberOf(object, QStringLiteral("nibWidth"), fresh.nibWidth);
    pen.nibAngle = numberOf(object, QStringLiteral("nibAngle"), fresh.nibAngle);
    pen.pressureModel = enumOf(object, QStringLiteral("pressureModel"), PressureModel::combined, pressureModelFromName);
    pen.pressureDepth = numberOf(object, QStringLiteral("pressureDepth"), fresh.pressureDepth);
    pen.taper = numberOf(object, QStringLiteral("taper"), fresh.taper);
    pen.taperExponent = numberOf(object, QStringLiteral("taperExponent"), fresh.taperExponent);
    pen.tremor = numberOf(object, QStringLiteral("tremor"), fresh.tremor);
    pen.tremorScale = numberOf(object, QStringLiteral("tremorScale"), fresh.tremorScale);
    return pen;
}

QJsonObject metricsToJson(const WritingMetrics &metrics)
{
    const WritingMetrics fresh;
    QJsonObject object;
    // The guides key is left out for an empty list, so a system without guides reads back as one
    // without guides.
    if (!metrics.guides.empty())
        object.insert(QStringLiteral("guides"), arrayOf(metrics.guides, guideToJson));
    putNumber(object, QStringLiteral("boxAspect"), metrics.boxAspect, fresh.boxAspect);
    putNumber(object, QStringLiteral("baseline"), metrics.baseline, fresh.baseline);
    putFlag(object, QStringLiteral("anchoredEnds"), metrics.anchoredEnds);
    // The anchoredEnds flag decides whether anchors at their default place are written as well.
    putAnchor(object, QStringLiteral("startAnchor"), metrics.startAnchor, fresh.startAnchor, metrics.anchoredEnds);
    putAnchor(object, QStringLiteral("endAnchor"), metrics.endAnchor, fresh.endAnchor, metrics.anchoredEnds);
    // Written as a whole number and read back with integerOf, so a fraction put in by hand gives
    // the default.
    if (metrics.gridDivisions != fresh.gridDivisions)
        object.insert(QStringLiteral("gridDivisions"), metrics.gridDivisions);
    putFlag(object, QStringLiteral("snapToGrid"), metrics.snapToGrid);
    putNumber(object, QStringLiteral("snapAngle"), metrics.snapAngle, fresh.snapAngle);
    return object;
}

// Like penFromJson, accepts an empty object and then returns the defaults. Both flags are read as
// false when missing, which is what putFlag relies on.
WritingMetrics metricsFromJson(const QJsonObject &object)
{
    const WritingMetrics fresh;
    WritingMetrics metrics;
    metrics.guides = objectList<GuideLine>(object.value(QStringLiteral("guides")), guideFromJson);
    metrics.boxAspect = numberOf(object, QStringLiteral("boxAspect"), fresh.boxAspect);
    metrics.baseline = numberOf(object, QStringLiteral("baseline"), fresh.baseline);
    metrics.anchoredEnds = flagOf(object, QStringLiteral("anchoredEnds"), false);
    metrics.startAnchor = anchorFromJson(object, QStringLiteral("startAnchor"), fresh.startAnchor);
    metrics.endAnchor = anchorFromJson(object, QStringLiteral("endAnchor"), fresh.endAnchor);
    metrics.gridDivisions = integerOf(object, QStringLiteral("gridDivisions"), fresh.gridDivisions);
    metrics.snapToGrid = flagOf(object, QStringLiteral("snapToGrid"), false);
    metrics.snapAngle = numberOf(object, QStringLiteral("snapAngle"), fresh.snapAngle);
    return metrics;
}

// Adds its keys to an object the caller has already begun, and adds nothing when there are no
// primitives and the composition is empty.
void primitivesAndCompositionToJson(QJsonObject &target, const WritingSystem &writingSystem)
{
    if (!writingSystem.primitives.empty())
        target.insert(QStringLiteral("primitives"), arrayOf(writingSystem.primitives, primitiveToJson));
    if (!writingSystem.composition.isEmpty()) {
        // Both parts are written together, so a false "joined" is spelled out here although other
        // false flags are omitted.
        target.insert(QStringLiteral("composition"),
            QJsonObject { { QStringLiteral("slots"), arrayOf(writingSystem.composition.slots, slotToJson) },
                { QStringLiteral("joined"), writingSystem.composition.joined } });
    }
}

// Name, direction and glyphs are always written, the rest only where it differs from a new system.
// QJsonObject keeps its keys sorted, so the order of the inserts does not affect the output.
QJsonObject writingSystemToJson(const WritingSystem &writingSystem)
{
    QJsonObject object { { QStringLiteral("name"), writingSystem.name },
        { QStringLiteral("direction"), writingDirectionName(writingSystem.direction) },
        { QStringLiteral("glyphs"), arrayOf(writingSystem.glyphs, glyphToJson) } };
    // As soon as one nested direction is not ltr, all three are written. The reader lets a missing
    // acrossPage follow the main direction, so with direction rtl, withinWord rtl and acrossPage
    // ltr, leaving out the ltr would turn acrossPage into rtl on loading.
    if (writingSystem.withinGlyph != WritingDirection::ltr || writingSystem.withinWord != WritingDirection::ltr
        || writingSystem.acrossPage != WritingDirection::ltr) {
        object.insert(QStringLiteral("directions"),
            QJsonObject { { QStringLiteral("withinGlyph"), writingDirectionName(writingSystem.withinGlyph) },
                { QStringLiteral("withinWord"), writingDirectionName(writingSystem.withinWord) },
                { QStringLiteral("acrossPage"), writingDirectionName(writingSystem.acrossPage) } });
    }
    putFlag(object, QStringLiteral("noDescenders"), writingSystem.noDescenders);
    // An omitted kind stands for phoneme, the fallback in writingSystemFromJson.
    if (writingSystem.unitKind != UnitKind::phoneme)
        object.insert(QStringLiteral("unitKind"), unitKindName(writingSystem.unitKind));
    // Without this key the reader gets an empty object and builds default metrics from it; the pen
    // below works the same way.
    if (!writingSystem.metrics.isDefault())
        object.insert(QStringLiteral("metrics"), metricsToJson(writingSystem.metrics));
    if (!writingSystem.pen.isDefault())
        object.insert(QStringLiteral("pen"), penToJson(writingSystem.pen));
    if (!writingSystem.variantTriggers.empty()) {
        object.insert(QStringLiteral("variantTriggers"),
            arrayOf(writingSystem.variantTriggers, [](const VariantTrigger &trigger) {
                return QJsonObject { { QStringLiteral("marker"), trigger.marker },
                    { QStringLiteral("variantName"), trigger.variantName } };
            }));
    }
    primitivesAndCompositionToJson(object, writingSystem);
    if (!writingSystem.ligatures.empty())
        object.insert(QStringLiteral("ligatures"), arrayOf(writingSystem.ligatures, ligatureToJson));
    return object;
}

// Accepts any object, even an empty one, and always returns a usable value. Names are not checked
// for duplicates, and references between glyphs, ligatures and triggers are not resolved here.
WritingSystem writingSystemFromJson(const QJsonObject &object)
{
    WritingSystem w;
    w.name = textOf(object, QStringLiteral("name"));
    // Has to be read before the nested directions, because acrossPage takes it as its fallback.
    w.direction = directionFromJson(object, QStringLiteral("direction"), WritingDirection::ltr);
    // Without "directions" the nested directions stay ltr whatever "direction"
    // says; with it, a missing acrossPage follows the main direction.
    if (object.contains(QStringLiteral("directions"))) {
        // If the key is present but holds no object, this is empty: the two inner directions keep
        // their values and acrossPage still takes the main direction.
        const QJsonObject directions = objectOf(object, QStringLiteral("directions"));
        w.withinGlyph = directionFromJson(directions, QStringLiteral("withinGlyph"), w.withinGlyph);
        w.withinWord = directionFromJson(directions, QStringLiteral("withinWord"), w.withinWord);
        w.acrossPage = directionFromJson(directions, QStringLiteral("acrossPage"), w.direction);
    }
    w.noDescenders = flagOf(object, QStringLiteral("noDescenders"), false);
    w.glyphs = objectList<Glyph>(object.value(QStringLiteral("glyphs")), glyphFromJson);
    w.primitives = objectList<GlyphPrimitive>(object.value(QStringLiteral("primitives")), primitiveFromJson);
    w.unitKind = enumOf(object, QStringLiteral("unitKind"), UnitKind::phoneme, unitKindFromName);
    // A missing section is read as an empty object, so no separate check for the key is needed
    // here or for the pen.
    w.metrics = metricsFromJson(objectOf(object, QStringLiteral("metrics")));
    w.pen = penFromJson(objectOf(object, QStringLiteral("pen")));
    w.variantTriggers = objectList<VariantTrigger>(object.value(QStringLiteral("variantTriggers")), triggerFromJson);
    // Without the key the composition stays as a new writing system has it.
    if (object.contains(QStringLiteral("composition"))) {
        const QJsonObject composition = objectOf(object, QStringLiteral("composition"));
        w.composition.joined = flagOf(composition, QStringLiteral("joined"), false);
        w.composition.slots = objectList<CompositionSlot>(composition.value(QStringLiteral("slots")), slotFromJson);
    }
    w.ligatures = objectList<Ligature>(object.value(QStringLiteral("ligatures")), ligatureFromJson);
    return w;
}

// Articulations form a list of their own and are not part of the object that writingSystemToJson
// builds, so a caller has to save and load them separately.
QJsonArray articulationsToJson(const std::vector<Articulation> &articulations)
{
    return arrayOf(articulations, articulationToJson);
}

std::vector<Articulation> articulationsFromJson(const QJsonArray &array)
{
    // An element that is not an object becomes an articulation with default values and an empty
    // glyph name, so the list keeps its length.
    return objectList<Articulation>(QJsonValue(array), articulationFromJson);
}

} // namespace iw::app::script
