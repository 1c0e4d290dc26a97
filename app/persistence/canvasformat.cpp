/*
 * Moves a canvas between its core object and the JSON of its object file. Reading replays the
 * stored cards and connections as calls on a new canvas, which the caller then owns; writing walks
 * the canvas and puts its title, cards and connections into an object the caller supplies.
 */
#include "app/persistence/canvasformat.h"

#include "app/json/jsonvalues.h"
#include "core/canvas/canvas.h"

#include <QtCore/QJsonArray>

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::canvas;
using namespace Qt::Literals::StringLiterals;

std::unique_ptr<Canvas> readCanvasObject(ContentId id, const QJsonObject &json)
{
    auto canvas = std::make_unique<Canvas>(id, json.value(u"title").toString());
    for (const QJsonValue &element : json.value(u"cards").toArray()) {
        const QJsonObject card = element.toObject();
        const ContentId object = json::parseId<ContentId>(card.value(u"objectId"));
        // A card whose objectId is missing or unparsable is skipped, while a missing x or y reads
        // as 0.
        if (!object.isNull())
            canvas->setCard(object, card.value(u"x").toDouble(), card.value(u"y").toDouble());
    }
    // Cards first, so the ends of every line already have theirs.
    for (const QJsonValue &element : json.value(u"connections").toArray()) {
        const QJsonObject connection = element.toObject();
        canvas->addConnection(
            json::parseId<ContentId>(connection.value(u"a")), json::parseId<ContentId>(connection.value(u"b")));
    }
    return canvas;
}

void writeCanvasObject(QJsonObject &json, const Canvas &canvas)
{
    // Keys of other names already in the caller's object stay; insert replaces a value stored
    // under the same key.
    json.insert(u"title", canvas.title());
    QJsonArray cards;
    for (const CanvasCard &card : canvas.cards()) {
        // JSON has no notation for NaN or infinity, so both coordinates go through finiteNumber
        // first.
        cards.append(QJsonObject { { u"objectId"_s, json::idText(card.objectId) },
            { u"x"_s, json::finiteNumber(card.x) }, { u"y"_s, json::finiteNumber(card.y) } });
    }
    json.insert(u"cards", cards);
    QJsonArray connections;
    for (const CanvasConnection &connection : canvas.connections())
        connections.append(
            QJsonObject { { u"a"_s, json::idText(connection.a) }, { u"b"_s, json::idText(connection.b) } });
    json.insert(u"connections", connections);
}

} // namespace iw::app::persistence
