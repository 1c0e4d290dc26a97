#include "app/persistence/canvasformat.h"
#include "core/canvas/canvas.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace iw;
using namespace Qt::Literals::StringLiterals;
using core::canvas::Canvas;
using core::canvas::CanvasCard;
using core::canvas::CanvasConnection;
using core::foundation::ContentId;

namespace {

const ContentId p = ContentId::fromString(u"11111111-1111-4111-8111-111111111111");
const ContentId q = ContentId::fromString(u"22222222-2222-4222-8222-222222222222");
const ContentId r = ContentId::fromString(u"33333333-3333-4333-8333-333333333333");

std::unique_ptr<Canvas> readCanvas(const char *text)
{
    return app::persistence::readCanvasObject(ContentId::create(), QJsonDocument::fromJson(QByteArray(text)).object());
}

} // namespace

TEST(CanvasFormat, RoundTrip)
{
    Canvas c(ContentId::create(), u"Suspects"_s);
    c.setCard(q, -12.5, 40);
    c.setCard(p, 1e6, 0.125);
    c.setCard(r, 0, 0);
    c.addConnection(r, q);
    c.addConnection(p, r);
    QJsonObject json;
    app::persistence::writeCanvasObject(json, c);
    EXPECT_EQ(json.value(u"cards").toArray().at(0).toObject().value(u"objectId").toString(), q.toString());

    const QByteArray bytes = QJsonDocument(json).toJson();
    const auto back = app::persistence::readCanvasObject(c.id(), QJsonDocument::fromJson(bytes).object());
    EXPECT_EQ(back->id(), c.id());
    EXPECT_EQ(back->title(), c.title());
    EXPECT_EQ(back->cards(), c.cards());
    EXPECT_EQ(back->connections(), c.connections());
}

TEST(CanvasFormat, EmptyListsAreWritten)
{
    QJsonObject json;
    app::persistence::writeCanvasObject(json, Canvas(ContentId::create(), QString()));
    EXPECT_EQ(json.keys(), (QStringList { u"cards"_s, u"connections"_s, u"title"_s }));
    EXPECT_TRUE(json.value(u"cards").isArray());
    EXPECT_TRUE(json.value(u"connections").isArray());
}

TEST(CanvasFormat, ReaderKeepsTheBoardRules)
{
    const auto c = readCanvas(R"({
        "title": 7,
        "cards": [
            {"objectId": "11111111-1111-4111-8111-111111111111", "x": 1, "y": 2},
            {"objectId": "not an id", "x": 5, "y": 5},
            {"objectId": "{22222222-2222-4222-8222-222222222222}", "x": "far"},
            "junk",
            {"objectId": "11111111-1111-4111-8111-111111111111", "x": 9, "y": 8}
        ],
        "connections": [
            {"a": "11111111-1111-4111-8111-111111111111", "b": "33333333-3333-4333-8333-333333333333"},
            {"a": "11111111-1111-4111-8111-111111111111", "b": "11111111-1111-4111-8111-111111111111"},
            {"a": "22222222-2222-4222-8222-222222222222", "b": "11111111-1111-4111-8111-111111111111"},
            {"a": "11111111-1111-4111-8111-111111111111", "b": "22222222-2222-4222-8222-222222222222"},
            {"a": "", "b": "22222222-2222-4222-8222-222222222222"}
        ]
    })");
    EXPECT_TRUE(c->title().isEmpty());
    // The repeated card moved the first one and kept its place.
    EXPECT_EQ(c->cards(), (std::vector<CanvasCard> { { p, 9, 8 }, { q, 0, 0 } }));
    // Only the line whose ends both have cards, once.
    EXPECT_EQ(c->connections(), (std::vector<CanvasConnection> { { q, p } }));

    QJsonObject json;
    app::persistence::writeCanvasObject(json, *c);
    EXPECT_EQ(json.value(u"connections").toArray().size(), 1);
}

TEST(CanvasFormat, MissingKeysGiveAnEmptyBoard)
{
    const auto c = readCanvas(R"({"cards": {}, "connections": "none"})");
    EXPECT_TRUE(c->title().isEmpty());
    EXPECT_TRUE(c->cards().empty());
    EXPECT_TRUE(c->connections().empty());
}
