/*
 * Translates a media item between its in-memory object and the keys of its object file. Kind and
 * caption are needed to construct the item; path, annotations and crop are added afterwards.
 * Annotations are read and written one by one in list order, and both enumerations are stored by
 * name.
 */
#include "app/persistence/mediaformat.h"

#include "app/json/jsonvalues.h"
#include "core/media/media.h"

#include <QtCore/QJsonArray>

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::media;
using namespace Qt::Literals::StringLiterals;

std::unique_ptr<Media> readMediaObject(ContentId id, const QJsonObject &json)
{
    const MediaKind kind = mediaKindFromName(json.value(u"kind").toString()).value_or(MediaKind::other);
    auto media = std::make_unique<Media>(id, kind, json.value(u"caption").toString());
    media->setAssetPath(json.value(u"assetPath").toString());
    // A missing key or a value that is not an array gives an empty array and no annotations. An
    // element that is not an object reads as an empty one and still adds an annotation, with zero
    // coordinates and empty texts.
    for (const QJsonValue &element : json.value(u"annotations").toArray()) {
        const QJsonObject object = element.toObject();
        media->addAnnotation(MediaAnnotation {
            annotationTypeFromName(object.value(u"type").toString()).value_or(AnnotationType::rectangle),
            object.value(u"x1").toDouble(), object.value(u"y1").toDouble(), object.value(u"x2").toDouble(),
            object.value(u"y2").toDouble(), object.value(u"color").toString(), object.value(u"text").toString() });
    }
    if (const QJsonValue crop = json.value(u"crop"); crop.isObject()) {
        // Inside the object a missing corner value is 0, so {"x2": 5} becomes a crop from (0, 0)
        // to (5, 0).
        const QJsonObject object = crop.toObject();
        media->setCrop(MediaCrop { object.value(u"x1").toDouble(), object.value(u"y1").toDouble(),
            object.value(u"x2").toDouble(), object.value(u"y2").toDouble() });
    }
    return media;
}

void writeMediaObject(QJsonObject &json, const Media &media)
{
    json.insert(u"kind", mediaKindName(media.kind()));
    json.insert(u"caption", media.caption());
    json.insert(u"assetPath", media.assetPath());
    QJsonArray annotations;
    for (const MediaAnnotation &annotation : media.annotations()) {
        annotations.append(QJsonObject { { u"type"_s, annotationTypeName(annotation.type) },
            { u"x1"_s, json::finiteNumber(annotation.x1) }, { u"y1"_s, json::finiteNumber(annotation.y1) },
            { u"x2"_s, json::finiteNumber(annotation.x2) }, { u"y2"_s, json::finiteNumber(annotation.y2) },
            { u"color"_s, annotation.color }, { u"text"_s, annotation.text } });
    }
    json.insert(u"annotations", annotations);
    // The absent key is what stands for no crop. Writing an object of zeros instead would come
    // back as a real crop.
    if (const std::optional<MediaCrop> &crop = media.crop()) {
        json.insert(u"crop",
            QJsonObject { { u"x1"_s, json::finiteNumber(crop->x1) }, { u"y1"_s, json::finiteNumber(crop->y1) },
                { u"x2"_s, json::finiteNumber(crop->x2) }, { u"y2"_s, json::finiteNumber(crop->y2) } });
    }
}

} // namespace iw::app::persistence
