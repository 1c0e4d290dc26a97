#include "app/persistence/canvasformat.h"

#include "core/canvas/canvas.h"

#include <QtCore/QJsonArray>

#include <cmath>

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::canvas;
using namespace Qt::Literals::StringLiterals;

namespace {

QString idText(ContentId id)
{
    return id.isNull() ? QString() : id.toString();
}

QJsonValue number(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

std::unique_ptr<Canvas> readCanvasObject(ContentId id, const QJsonObject &json)
{
    auto canvas = std::make_unique<Canvas>(id, json.value(u"title").toString());
    for (const QJsonValue &element : json.value(u"cards").toArray()) {
        const QJsonObject card = element.toObject();
        const ContentId object = ContentId::fromString(card.value(u"objectId").toString());
        if (!object.isNull())
            canvas->setCard(object, card.value(u"x").toDouble(), card.value(u"y").toDouble());
    }
    // Cards first, so the ends of every line already have theirs.
    for (const QJsonValue &element : json.value(u"connections").toArray()) {
        const QJsonObject connection = element.toObject();
        canvas->addConnection(ContentId::fromString(connection.value(u"a").toString()),
            ContentId::fromString(connection.value(u"b").toString()));
    }
    return canvas;
}

void writeCanvasObject(QJsonObject &json, const Canvas &canvas)
{
    json.insert(u"title", canvas.title());
    QJsonArray cards;
    for (const CanvasCard &card : canvas.cards()) {
        cards.append(QJsonObject {
            { u"objectId"_s, idText(card.objectId) }, { u"x"_s, number(card.x) }, { u"y"_s, number(card.y) } });
    }
    json.insert(u"cards", cards);
    QJsonArray connections;
    for (const CanvasConnection &connection : canvas.connections())
        connections.append(QJsonObject { { u"a"_s, idText(connection.a) }, { u"b"_s, idText(connection.b) } });
    json.insert(u"connections", connections);
}

} // namespace iw::app::persistence
