/*
 * Converts writing systems, their parts and articulations between the in-memory structs and JSON.
 * Each kind of object has a reader and a writer, and the larger ones call those of the parts they
 * contain. The writers leave out many values that equal a default, and the readers put the same
 * default back, so the two sides must be changed together. Readers report no errors: a value they
 * cannot use is replaced and reading goes on.
 */
#include "app/writingsystem/writingsystemjson.h"

#include "app/json/jsonvalues.h"

#include <QtCore/QJsonValue>

namespace iw::app::writingsystem {

using namespace core::conlang;
using json::arrayOf;
using json::enumOr;
using json::intOr;
using json::objectList;
using json::putText;
using json::stringListToJson;
using json::textList;

namespace {

// --- Reading: a missing or mistyped value gives the stated default.

StrokePoint pointFromJson(const QJsonObject &object)
{
    // Full pressure and no corner are exactly what pointToJson leaves out, so a plain point needs
    // only its two coordinates in the file.
    StrokePoint point;
    point.x = object.value(QStringLiteral("x")).toDouble(0.0);
    point.y = object.value(QStringLiteral("y")).toDouble(0.0);
    point.pressure = object.value(QStringLiteral("pressure")).toDouble(1.0);
    point.corner = object.value(QStringLiteral("corner")).toBool(false);
    return point;
}

// Channel path points carry only a position.
StrokePoint pathPointFromJson(const QJsonObject &object)
{
    // Any "pressure" or "corner" in the file is ignored here, and both members keep the defaults
    // of StrokePoint. It is the counterpart of positionToJson, which writes neither.
    StrokePoint point;
    point.x = object.value(QStringLiteral("x")).toDouble(0.0);
    point.y = object.value(QStringLiteral("y")).toDouble(0.0);
    return point;
}

Stroke strokeFromJson(const QJsonObject &object)
{
    Stroke stroke;
    stroke.points = objectList<StrokePoint>(object.value(QStringLiteral("points")), pointFromJson);
    stroke.closed = object.value(QStringLiteral("closed")).toBool(false);
    // The fallback has to stay catmull, because strokeToJson leaves "smoothing" out for just that
    // value. A different one would change the curves of saved strokes without a message.
    stroke.smoothing
        = enumOr(object.value(QStringLiteral("smoothing")), strokeSmoothingFromName, StrokeSmoothing::catmull);
    // The number is taken as it stands, without a range check; 0 or a negative scale comes through
    // unchanged.
    stroke.penScale = object.value(QStringLiteral("penScale")).toDouble(1.0);
    stroke.hidden = object.value(QStringLiteral("hidden")).toBool(false);
    stroke.locked = object.value(QStringLiteral("locked")).toBool(false);
    return stroke;
}

GlyphVariant variantFromJson(const QJsonObject &object)
{
    GlyphVariant variant;
    variant.name = object.value(QStringLiteral("name")).toString();
    // The glyph writer names the transform of each variant, so this fallback is used only for text
    // that lacks the name or has it wrong.
    variant.transform
        = enumOr(object.value(QStringLiteral("transform")), glyphTransformFromName, GlyphTransform::mirrorY);
    return variant;
}

Glyph glyphFromJson(const QJsonObject &object)
{
    Glyph glyph;
    glyph.name = object.value(QStringLiteral("name")).toString();
    glyph.grapheme = object.value(QStringLiteral("grapheme")).toString();
    glyph.svgPath = object.value(QStringLiteral("svgPath")).toString();
    glyph.variantOf = object.value(QStringLiteral("variantOf")).toString();
    glyph.transform = object.value(QStringLiteral("transform")).toString(); // kept as text, not validated
    // These are the variants the glyph itself offers, whereas variantOf and transform above
    // describe the glyph as a variant of another. The two are read independently and not compared.
    glyph.variants = objectList<GlyphVariant>(object.value(QStringLiteral("variants")), variantFromJson);
    glyph.primitiveIds = stringListFromJson(object, QStringLiteral("primitiveIds"));
    glyph.unit = object.value(QStringLiteral("unit")).toString();
    glyph.strokes = strokesFromJson(object.value(QStringLiteral("strokes")).toArray());
    // The same 1.0 is given to putNumber in glyphToJson, so an advance of 1 takes no space in the
    // file.
    glyph.advance = object.value(QStringLiteral("advance")).toDouble(1.0);
    glyph.notes = object.value(QStringLiteral("notes")).toString();
    return glyph;
}

GlyphPrimitive primitiveFromJson(const QJsonObject &object)
{
    GlyphPrimitive primitive;
    primitive.id = object.value(QStringLiteral("id")).toString();
    primitive.name = object.value(QStringLiteral("name")).toString();
    primitive.grapheme = object.value(QStringLiteral("grapheme")).toString();
    primitive.featureTags = stringListFromJson(object, QStringLiteral("featureTags"));
    primitive.svgPath = object.value(QStringLiteral("svgPath")).toString();
    // Primitives share the stroke format of glyphs, so a change to the stroke reader affects both.
    primitive.strokes = strokesFromJson(object.value(QStringLiteral("strokes")).toArray());
    return primitive;
}

CompositionSlot slotFromJson(const QJsonObject &object)
{
    // A slot without values sits at offset (0, 0) in full size. slotToJson writes all four keys,
    // so the defaults matter only for text that did not come from it.
    CompositionSlot slot;
    slot.offsetX = object.value(QStringLiteral("offsetX")).toDouble(0.0);
    slot.offsetY = object.value(QStringLiteral("offsetY")).toDouble(0.0);
    slot.scale = object.value(QStringLiteral("scale")).toDouble(1.0);
    slot.fills = object.value(QStringLiteral("fills")).toString();
    return slot;
}

Ligature ligatureFromJson(const QJsonObject &object)
{
    Ligature ligature;
    ligature.sequence = object.value(QStringLiteral("sequence")).toString();
    ligature.glyphName = object.value(QStringLiteral("glyphName")).toString();
    ligature.primitiveIds = stringListFromJson(object, QStringLiteral("primitiveIds"));
    return ligature;
}

VariantTrigger triggerFromJson(const QJsonObject &object)
{
    // The values are matched to the struct by position, so marker must stay before variantName in
    // VariantTrigger.
    return { object.value(QStringLiteral("marker")).toString(),
        object.value(QStringLiteral("variantName")).toString() };
}

GuideLine guideFromJson(const QJsonObject &object)
{
    GuideLine guide;
    guide.name = object.value(QStringLiteral("name")).toString();
    guide.orientation
        = enumOr(object.value(QStringLiteral("orientation")), guideOrientationFromName, GuideOrientation::horizontal);
    guide.position = object.value(QStringLiteral("position")).toDouble(0.0);
    // Snapping is on when the key is missing, unlike the other flags read here, which default to
    // false. For that reason guideToJson must always write it.
    guide.snap = object.value(QStringLiteral("snap")).toBool(true);
    return guide;
}

ArticulationMark markFromJson(const QJsonObject &object)
{
    ArticulationMark mark;
    mark.kind
        = enumOr(object.value(QStringLiteral("kind")), articulationMarkKindFromName, ArticulationMarkKind::ripple);
    // A mark without limits runs from 0 to 1 with an amount of 0. Nothing here puts from and to in
    // order or keeps them within that range.
    mark.from = object.value(QStringLiteral("from")).toDouble(0.0);
    mark.to = object.value(QStringLiteral("to")).toDouble(1.0);
    mark.amount = object.value(QStringLiteral("amount")).toDouble(0.0);
    return mark;
}

ArticulationChannel channelFromJson(const QJsonObject &object)
{
    ArticulationChannel channel;
    channel.name = object.value(QStringLiteral("name")).toString();
    channel.colour = object.value(QStringLiteral("colour")).toString();
    // Path points go through the position-only reader, so a channel cannot pick up pressure or
    // corners from the file.
    channel.path = objectList<StrokePoint>(object.value(QStringLiteral("path")), pathPointFromJson);
    channel.closed = object.value(QStringLiteral("closed")).toBool(false);
    channel.marks = objectList<ArticulationMark>(object.value(QStringLiteral("marks")), markFromJson);
    return channel;
}

Articulation articulationFromJson(const QJsonObject &object)
{
    // Supplies the default anchors. They are taken from a new object instead of being repeated as
    // numbers, so that reader and writer follow the struct together.
    const Articulation fresh;
    Articulation articulation;
    articulation.glyphName = object.value(QStringLiteral("glyphName")).toString();
    articulation.channels = objectList<ArticulationChannel>(object.value(QStringLiteral("channels")), channelFromJson);
    articulation.strategy
        = enumOr(object.value(QStringLiteral("strategy")), articulationStrategyFromName, ArticulationStrategy::nearest);
    articulation.anchored = object.value(QStringLiteral("anchored")).toBool(false);
    // Anchors are kept whenever present, even without "anchored".
    articulation.startAnchor = anchorFromJson(object, QStringLiteral("startAnchor"), fresh.startAnchor);
    articulation.endAnchor = anchorFromJson(object, QStringLiteral("endAnchor"), fresh.endAnchor);
    return articulation;
}

// --- Writing.

QJsonObject positionToJson(const StrokePoint &point)
{
    // Both coordinates are written even when they are 0. Stroke points, channel paths and anchors
    // share this form.
    return QJsonObject { { QStringLiteral("x"), point.x }, { QStringLiteral("y"), point.y } };
}

QJsonObject pointToJson(const StrokePoint &point)
{
    QJsonObject object = positionToJson(point);
    // Only a pressure of exactly 1 is left out: a point at (0.2, 0.4) with pressure 0.5 gets the
    // keys x, y and pressure, and with pressure 1 just x and y.
    if (point.pressure != 1.0)
        object.insert(QStringLiteral("pressure"), point.pressure);
    if (point.corner)
        object.insert(QStringLiteral("corner"), true);
    return object;
}

void putNumber(QJsonObject &object, const QString &key, double value, double defaultValue)
{
    // The comparison is exact, with no tolerance, so 1.0001 is written where the default is 1.0.
    // The default passed in must equal the one the reader uses, or a value left out comes back as
    // a different one.
    if (!(value == defaultValue))
        object.insert(key, value);
}

void putFlag(QJsonObject &object, const QString &key, bool value)
{
    // Suits only flags that read as false when missing. For a flag that defaults to true, leaving
    // out false would turn it back on at the next reading.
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
    // Moving one coordinate is enough to write both. With anchoring on, the anchor is written even
    // at its default place, so the file stays clear of a later change of that default.
    if (anchored || !(anchor.x == defaultPoint.x) || !(anchor.y == defaultPoint.y))
        object.insert(key, positionToJson(anchor));
}

QJsonObject primitiveToJson(const GlyphPrimitive &primitive)
{
    // The id and name are written even when empty; the strokes and tags appear only when there are
    // some. A missing list reads back as an empty one.
    QJsonObject object { { QStringLiteral("id"), primitive.id }, { QStringLiteral("name"), primitive.name } };
    putText(object, QStringLiteral("grapheme"), primitive.grapheme);
    putText(object, QStringLiteral("svgPath"), primitive.svgPath);
    if (!primitive.strokes.empty())
        object.insert(QStringLiteral("strokes"), strokesToJson(primitive.strokes));
    if (!primitive.featureTags.empty())
        object.insert(QStringLiteral("featureTags"), stringListToJson(primitive.featureTags));
    return object;
}

QJsonObject slotToJson(const CompositionSlot &slot)
{
    // Written in full, with no defaults left out, so a slot keeps its position in the list and its
    // values can be read without knowing the defaults.
    return QJsonObject { { QStringLiteral("offsetX"), slot.offsetX }, { QStringLiteral("offsetY"), slot.offsetY },
        { QStringLiteral("scale"), slot.scale }, { QStringLiteral("fills"), slot.fills } };
}

QJsonObject ligatureToJson(const Ligature &ligature)
{
    QJsonObject object { { QStringLiteral("sequence"), ligature.sequence },
        { QStringLiteral("glyphName"), ligature.glyphName } };
    // An empty list is left out, since the reader gives the same empty list for a missing key.
    if (!ligature.primitiveIds.empty())
        object.insert(QStringLiteral("primitiveIds"), stringListToJson(ligature.primitiveIds));
    return object;
}

QJsonObject guideToJson(const GuideLine &guide)
{
    // The snap flag is inserted directly and not through putFlag, because a missing one reads as
    // true and a guide with snapping off would lose that setting.
    return QJsonObject { { QStringLiteral("name"), guide.name },
        { QStringLiteral("orientation"), guideOrientationName(guide.orientation) },
        { QStringLiteral("position"), guide.position }, { QStringLiteral("snap"), guide.snap } };
}

QJsonObject markToJson(const ArticulationMark &mark)
{
    // The kind goes out by name, so reordering the enumeration does not disturb saved files, while
    // renaming a kind would.
    return QJsonObject { { QStringLiteral("kind"), articulationMarkKindName(mark.kind) },
        { QStringLiteral("from"), mark.from }, { QStringLiteral("to"), mark.to },
        { QStringLiteral("amount"), mark.amount } };
}

QJsonObject channelToJson(const ArticulationChannel &channel)
{
    // The name and path are written even when empty. Only positions are stored for the path, so
    // pressure and corner flags set on its points in memory are not kept.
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
    // The anchors are compared with those of a new articulation, the same source that
    // articulationFromJson falls back on.
    const Articulation fresh;
    // Must be written apart from the anchors: an anchor alone in the file restores the place but
    // leaves the anchoring off.
    putFlag(object, QStringLiteral("anchored"), articulation.anchored);
    putAnchor(
        object, QStringLiteral("startAnchor"), articulation.startAnchor, fresh.startAnchor, articulation.anchored);
    putAnchor(object, QStringLiteral("endAnchor"), articulation.endAnchor, fresh.endAnchor, articulation.anchored);
    return object;
}

} // namespace

std::vector<QString> stringListFromJson(const QJsonObject &object, const QString &key)
{
    // A missing key is passed on as an undefined value, so no separate test for it is made here.
    return textList(object.value(key));
}

// The caller chooses the fallback because it differs from key to key: the main direction falls
// back to ltr, but the direction across the page falls back to the main one.
WritingDirection directionFromJson(const QJsonObject &object, const QString &key, WritingDirection fallback)
{
    return enumOr(object.value(key), writingDirectionFromName, fallback);
}

StrokePoint anchorFromJson(const QJsonObject &object, const QString &key, const StrokePoint &defaultPoint)
{
    // Only the position is taken from the default point; pressure 1 and no corner are set whatever
    // it carries.
    StrokePoint point { defaultPoint.x, defaultPoint.y, 1.0, false };
    if (!object.contains(key))
        return point;
    // A value that is not an object becomes an empty one, so both lookups below miss and the
    // default point results. Each coordinate falls back by itself: with {"x": 0.2} the anchor
    // keeps its default y.
    const QJsonObject anchor = object.value(key).toObject();
    point.x = anchor.value(QStringLiteral("x")).toDouble(defaultPoint.x);
    point.y = anchor.value(QStringLiteral("y")).toDouble(defaultPoint.y);
    return point;
}

QJsonObject strokeToJson(const Stroke &stroke)
{
    QJsonObject object { { QStringLiteral("points"), arrayOf(stroke.points, pointToJson) } };
    putFlag(object, QStringLiteral("closed"), stroke.closed);
    // Written only when it differs from the fallback in strokeFromJson. A stroke with smoothing
    // none must carry the key, or it would come back as a curve.
    if (stroke.smoothing != StrokeSmoothing::catmull)
        object.insert(QStringLiteral("smoothing"), strokeSmoothingName(stroke.smoothing));
    putNumber(object, QStringLiteral("penScale"), stroke.penScale, 1.0);
    // Hidden and locked strokes are still written with their points, so these flags lose no
    // drawing data.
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
    // The array is wrapped in a value because objectList takes the kind of argument that a key
    // lookup gives, as in the other readers.
    return objectList<Stroke>(QJsonValue(array), strokeFromJson);
}

QJsonObject glyphToJson(const Glyph &glyph)
{
    // The name is the one key inserted without a condition here.
    QJsonObject object { { QStringLiteral("name"), glyph.name } };
    putText(object, QStringLiteral("grapheme"), glyph.grapheme);
    putText(object, QStringLiteral("unit"), glyph.unit);
    if (!glyph.strokes.empty())
        object.insert(QStringLiteral("strokes"), strokesToJson(glyph.strokes));
    // Must use the same default as glyphFromJson; the number stands in both places.
    putNumber(object, QStringLiteral("advance"), glyph.advance, 1.0);
    putText(object, QStringLiteral("notes"), glyph.notes);
    putText(object, QStringLiteral("svgPath"), glyph.svgPath);
    putText(object, QStringLiteral("variantOf"), glyph.variantOf);
    putText(object, QStringLiteral("transform"), glyph.transform);
    if (!glyph.variants.empty()) {
        // The transform of a variant is an enumeration and goes out by its name, while the glyph's
        // own transform above is text and is written just as it was read.
        object.insert(QStringLiteral("variants"), arrayOf(glyph.variants, [](const GlyphVariant &variant) {
            return QJsonObject { { QStringLiteral("name"), variant.name },
                { QStringLiteral("transform"), glyphTransformName(variant.transform) } };
        }));
    }
    if (!glyph.primitiveIds.empty())
        object.insert(QStringLiteral("primitiveIds"), stringListToJson(glyph.primitiveIds));
    return object;
}

QJsonObject penToJson(const PenSettings &pen)
{
    // Only differences from a new pen are stored, and penFromJson fills the gaps from a new pen as
    // well. Changing a default in PenSettings therefore also changes how existing files that left
    // that value out are drawn.
    const PenSettings fresh;
    QJsonObject object;
    putNumber(object, QStringLiteral("nibWidth"), pen.nibWidth, fresh.nibWidth);
    putNumber(object, QStringLiteral("nibAngle"), pen.nibAngle, fresh.nibAngle);
    putNumber(object, QStringLiteral("pressureDepth"), pen.pressureDepth, fresh.pressureDepth);
    putNumber(object, QStringLiteral("taper"), pen.taper, fresh.taper);
    putNumber(object, QStringLiteral("taperExponent"), pen.taperExponent, fresh.taperExponent);
    putNumber(object, QStringLiteral("tremor"), pen.tremor, fresh.tremor);
    putNumber(object, QStringLiteral("tremorScale"), pen.tremorScale, fresh.tremorScale);
    // Compared with a fixed value and not with the new pen; penFromJson names the same value as
    // its fallback. Both places have to change together.
    if (pen.pressureModel != PressureModel::combined)
        object.insert(QStringLiteral("pressureModel"), pressureModelName(pen.pressureModel));
    return object;
}

PenSettings penFromJson(const QJsonObject &object)
{
    // An empty object is valid input and gives a pen with the default settings, which is what
    // writingSystemFromJson relies on when "pen" is missing.
    const PenSettings fresh;
    PenSettings pen;
    pen.nibWidth = object.value(QStringLiteral("nibWidth")).toDouble(fresh.nibWidth);
    pen.nibAngle = object.value(QStringLiteral("nibAngle")).toDouble(fresh.nibAngle);
    pen.pressureModel
        = enumOr(object.value(QStringLiteral("pressureModel")), pressureModelFromName, PressureModel::combined);
    // The numbers are not clamped on reading; limits such as the 0 to 1 range of the pressure
    // depth are applied where the nib width is worked out.
    pen.pressureDepth = object.value(QStringLiteral("pressureDepth")).toDouble(fresh.pressureDepth);
    pen.taper = object.value(QStringLiteral("taper")).toDouble(fresh.taper);
    pen.taperExponent = object.value(QStringLiteral("taperExponent")).toDouble(fresh.taperExponent);
    pen.tremor = object.value(QStringLiteral("tremor")).toDouble(fresh.tremor);
    pen.tremorScale = object.value(QStringLiteral("tremorScale")).toDouble(fresh.tremorScale);
    return pen;
}

QJsonObject metricsToJson(const WritingMetrics &metrics)
{
    const WritingMetrics fresh;
    QJsonObject object;
    // The order of the guides is the order of the array.
    if (!metrics.guides.empty())
        object.insert(QStringLiteral("guides"), arrayOf(metrics.guides, guideToJson));
    putNumber(object, QStringLiteral("boxAspect"), metrics.boxAspect, fresh.boxAspect);
    putNumber(object, QStringLiteral("baseline"), metrics.baseline, fresh.baseline);
    putFlag(object, QStringLiteral("anchoredEnds"), metrics.anchoredEnds);
    // The two anchors are tested separately, so with anchoring off only the one that was moved is
    // stored.
    putAnchor(object, QStringLiteral("startAnchor"), metrics.startAnchor, fresh.startAnchor, metrics.anchoredEnds);
    putAnchor(object, QStringLiteral("endAnchor"), metrics.endAnchor, fresh.endAnchor, metrics.anchoredEnds);
    // This is an integer, so it is compared and inserted directly and stays out of putNumber,
    // which works on doubles.
    if (metrics.gridDivisions != fresh.gridDivisions)
        object.insert(QStringLiteral("gridDivisions"), metrics.gridDivisions);
    putFlag(object, QStringLiteral("snapToGrid"), metrics.snapToGrid);
    putNumber(object, QStringLiteral("snapAngle"), metrics.snapAngle, fresh.snapAngle);
    return object;
}

WritingMetrics metricsFromJson(const QJsonObject &object)
{
    // Supplies the defaults that metricsToJson compares with. Called with an empty object, the
    // function gives default numbers, no guides and both flags off.
    const WritingMetrics fresh;
    WritingMetrics metrics;
    metrics.guides = objectList<GuideLine>(object.value(QStringLiteral("guides")), guideFromJson);
    metrics.boxAspect = object.value(QStringLiteral("boxAspect")).toDouble(fresh.boxAspect);
    metrics.baseline = object.value(QStringLiteral("baseline")).toDouble(fresh.baseline);
    metrics.anchoredEnds = object.value(QStringLiteral("anchoredEnds")).toBool(false);
    // Read whether or not anchoredEnds is set, so turning the anchoring on again finds the anchors
    // where they were left.
    metrics.startAnchor = anchorFromJson(object, QStringLiteral("startAnchor"), fresh.startAnchor);
    metrics.endAnchor = anchorFromJson(object, QStringLiteral("endAnchor"), fresh.endAnchor);
    metrics.gridDivisions = intOr(object.value(QStringLiteral("gridDivisions")), fresh.gridDivisions);
    metrics.snapToGrid = object.value(QStringLiteral("snapToGrid")).toBool(false);
    metrics.snapAngle = object.value(QStringLiteral("snapAngle")).toDouble(fresh.snapAngle);
    return metrics;
}

// Adds its keys to an object the caller has already begun, and inserts nothing when there are
// neither primitives nor a composition.
void primitivesAndCompositionToJson(QJsonObject &target, const WritingSystem &writingSystem)
{
    if (!writingSystem.primitives.empty())
        target.insert(QStringLiteral("primitives"), arrayOf(writingSystem.primitives, primitiveToJson));
    if (!writingSystem.composition.isEmpty()) {
        // The slots and the joined flag belong to one object, and both are written once the
        // composition is not empty, so false is stored explicitly here.
        target.insert(QStringLiteral("composition"),
            QJsonObject { { QStringLiteral("slots"), arrayOf(writingSystem.composition.slots, slotToJson) },
                { QStringLiteral("joined"), writingSystem.composition.joined } });
    }
}

QJsonObject writingSystemToJson(const WritingSystem &writingSystem)
{
    // These keys are always present, so a script without glyphs still gets an empty "glyphs"
    // array.
    QJsonObject object { { QStringLiteral("name"), writingSystem.name },
        { QStringLiteral("direction"), writingDirectionName(writingSystem.direction) },
        { QStringLiteral("glyphs"), arrayOf(writingSystem.glyphs, glyphToJson) } };
    // The test is against ltr and not against the main direction, because ltr is what the reader
    // leaves in place when "directions" is missing. A script that runs rtl with three nested ltr
    // directions therefore needs no such key.
    if (writingSystem.withinGlyph != WritingDirection::ltr || writingSystem.withinWord != WritingDirection::ltr
        || writingSystem.acrossPage != WritingDirection::ltr) {
        // If one direction differs, all three are written. With a main direction of rtl,
        // withinWord rtl and acrossPage ltr, leaving out acrossPage would make it come back as
        // rtl.
        object.insert(QStringLiteral("directions"),
            QJsonObject { { QStringLiteral("withinGlyph"), writingDirectionName(writingSystem.withinGlyph) },
                { QStringLiteral("withinWord"), writingDirectionName(writingSystem.withinWord) },
                { QStringLiteral("acrossPage"), writingDirectionName(writingSystem.acrossPage) } });
    }
    putFlag(object, QStringLiteral("noDescenders"), writingSystem.noDescenders);
    if (writingSystem.unitKind != UnitKind::phoneme)
        object.insert(QStringLiteral("unitKind"), unitKindName(writingSystem.unitKind));
    // The whole group is skipped when it is at its defaults; when it is not, metricsToJson still
    // leaves out the single values that did not change.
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

WritingSystem writingSystemFromJson(const QJsonObject &object)
{
    WritingSystem w;
    w.name = object.value(QStringLiteral("name")).toString();
    // Has to be read before "directions", where it serves as the fallback for the direction across
    // the page.
    w.direction = directionFromJson(object, QStringLiteral("direction"), WritingDirection::ltr);
    // Without "directions" the nested directions stay ltr whatever "direction"
    // says; with it, a missing acrossPage follows the main direction.
    if (object.contains(QStringLiteral("directions"))) {
        const QJsonObject directions = object.value(QStringLiteral("directions")).toObject();
        // The fallback is the value the new writing system already holds, so a missing or mistyped
        // entry leaves it as it was.
        w.withinGlyph = directionFromJson(directions, QStringLiteral("withinGlyph"), w.withinGlyph);
        w.withinWord = directionFromJson(directions, QStringLiteral("withinWord"), w.withinWord);
        w.acrossPage = directionFromJson(directions, QStringLiteral("acrossPage"), w.direction);
    }
    w.noDescenders = object.value(QStringLiteral("noDescenders")).toBool(false);
    w.glyphs = objectList<Glyph>(object.value(QStringLiteral("glyphs")), glyphFromJson);
    w.primitives = objectList<GlyphPrimitive>(object.value(QStringLiteral("primitives")), primitiveFromJson);
    w.unitKind = enumOr(object.value(QStringLiteral("unitKind")), unitKindFromName, UnitKind::phoneme);
    // A missing "metrics" or "pen" becomes an empty object here, and the readers turn that into a
    // full set of defaults, so no test for the key is needed.
    w.metrics = metricsFromJson(object.value(QStringLiteral("metrics")).toObject());
    w.pen = penFromJson(object.value(QStringLiteral("pen")).toObject());
    w.variantTriggers = objectList<VariantTrigger>(object.value(QStringLiteral("variantTriggers")), triggerFromJson);
    // Without the key the composition stays as a new writing system has it.
    if (object.contains(QStringLiteral("composition"))) {
        const QJsonObject composition = object.value(QStringLiteral("composition")).toObject();
        w.composition.joined = composition.value(QStringLiteral("joined")).toBool(false);
        w.composition.slots = objectList<CompositionSlot>(composition.value(QStringLiteral("slots")), slotFromJson);
    }
    // Ligatures refer to their glyph by name, and the name is not looked up among the glyphs read
    // above, so one that points to no glyph is kept.
    w.ligatures = objectList<Ligature>(object.value(QStringLiteral("ligatures")), ligatureFromJson);
    return w;
}

QJsonArray articulationsToJson(const std::vector<Articulation> &articulations)
{
    // An empty list gives an empty array; leaving the key out in that case is up to the caller.
    return arrayOf(articulations, articulationToJson);
}

std::vector<Articulation> articulationsFromJson(const QJsonArray &array)
{
    // The glyph names inside are not matched against a writing system, because this function sees
    // only the articulations.
    return objectList<Articulation>(QJsonValue(array), articulationFromJson);
}

} // namespace iw::app::writingsystem
