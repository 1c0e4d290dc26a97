#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

using namespace iw::core;
using canvas::Canvas;
using canvas::CanvasCard;
using canvas::CanvasConnection;
using foundation::ContentId;

namespace {

auto state(const Canvas &c)
{
    return std::make_tuple(c.title(), c.cards(), c.connections());
}

// Four cards p, q, r, s; lines p-q, r-p, q-r, s-p (p has three lines, at
// indices 0, 1 and 3).
struct Board
{
    ContentId p = ContentId::create();
    ContentId q = ContentId::create();
    ContentId r = ContentId::create();
    ContentId s = ContentId::create();
    ContentId loose = ContentId::create(); // an object without a card
    Canvas canvas { ContentId::create(), QStringLiteral("Suspects") };

    Board()
    {
        canvas.setCard(p, 10, 20);
        canvas.setCard(q, 30, 40);
        canvas.setCard(r, 50, 60);
        canvas.setCard(s, 70, 80);
        canvas.addConnection(p, q);
        canvas.addConnection(r, p);
        canvas.addConnection(q, r);
        canvas.addConnection(s, p);
    }
};

} // namespace

TEST(Canvas, NewCanvas)
{
    const Canvas c(ContentId::create(), QStringLiteral("Board"));
    EXPECT_EQ(c.kind(), content::ObjectKind::canvas);
    EXPECT_EQ(c.title(), u"Board");
    EXPECT_TRUE(c.cards().empty());
    EXPECT_TRUE(c.connections().empty());
}

TEST(Canvas, OneCardPerObject)
{
    Board b;
    b.canvas.setCard(b.q, 1, 2);
    ASSERT_EQ(b.canvas.cards().size(), 4u);
    EXPECT_EQ(b.canvas.cards()[1], (CanvasCard { b.q, 1, 2 }));

    b.canvas.insertCard(0, b.r, 5, 6); // moves, keeps its place
    EXPECT_EQ(b.canvas.cards()[2], (CanvasCard { b.r, 5, 6 }));
    EXPECT_EQ(b.canvas.cards().size(), 4u);

    b.canvas.insertCard(99, b.loose, 0, 0); // beyond the end appends
    EXPECT_EQ(b.canvas.cards().back().objectId, b.loose);
    const ContentId first = ContentId::create();
    b.canvas.insertCard(-3, first, 0, 0);
    EXPECT_EQ(b.canvas.cards().front().objectId, first);

    EXPECT_TRUE(b.canvas.removeCard(b.loose));
    EXPECT_FALSE(b.canvas.removeCard(b.loose));
}

TEST(Canvas, RefusedConnectionsChangeNothing)
{
    Board b;
    const auto before = b.canvas.connections();
    const struct
    {
        const char *name;
        ContentId a;
        ContentId b;
    } rows[] = {
        { "same object", b.p, b.p },
        { "end without a card", b.p, b.loose },
        { "null end", ContentId(), b.q },
        { "existing pair", b.p, b.q },
        { "existing pair reversed", b.q, b.p },
    };
    for (const auto &row : rows) {
        EXPECT_FALSE(b.canvas.addConnection(row.a, row.b)) << row.name;
        EXPECT_EQ(b.canvas.connections(), before) << row.name;
    }
    EXPECT_TRUE(b.canvas.insertConnection(0, b.q, b.s));
    EXPECT_EQ(b.canvas.connections().front(), (CanvasConnection { b.q, b.s }));
    EXPECT_TRUE(b.canvas.removeConnection(b.s, b.q));
    EXPECT_FALSE(b.canvas.removeConnection(b.s, b.q));
    EXPECT_EQ(b.canvas.connections(), before);
}

TEST(CanvasCommands, UndoAndRedoExactly)
{
    struct Row
    {
        const char *name;
        std::function<std::unique_ptr<undo::Command>(Board &)> make;
        const char16_t *label;
        std::function<void(const Board &)> checkDone;
    };
    const Row rows[] = {
        { "move a card",
            [](Board &b) { return std::make_unique<canvas::SetCanvasCardCommand>(&b.canvas, b.q, -5, 7.5); },
            u"Move card",
            [](const Board &b) {
                EXPECT_EQ(b.canvas.cards()[1], (CanvasCard { b.q, -5, 7.5 }));
            } },
        { "place a new card",
            [](Board &b) { return std::make_unique<canvas::SetCanvasCardCommand>(&b.canvas, b.loose, 1, 1); },
            u"Move card", [](const Board &b) { EXPECT_EQ(b.canvas.cards().back().objectId, b.loose); } },
        { "remove a card with three lines",
            [](Board &b) { return std::make_unique<canvas::RemoveCanvasCardCommand>(&b.canvas, b.p); }, u"Remove card",
            [](const Board &b) {
                EXPECT_FALSE(b.canvas.hasCard(b.p));
                EXPECT_EQ(b.canvas.connections(), (std::vector<CanvasConnection> { { b.q, b.r } }));
            } },
        { "remove a card of no object",
            [](Board &b) { return std::make_unique<canvas::RemoveCanvasCardCommand>(&b.canvas, b.loose); },
            u"Remove card", [](const Board &b) { EXPECT_EQ(b.canvas.cards().size(), 4u); } },
        { "connect", [](Board &b) { return std::make_unique<canvas::AddCanvasConnectionCommand>(&b.canvas, b.q, b.s); },
            u"Connect cards", [](const Board &b) { EXPECT_EQ(b.canvas.connections().size(), 5u); } },
        { "refused connection",
            [](Board &b) { return std::make_unique<canvas::AddCanvasConnectionCommand>(&b.canvas, b.q, b.p); },
            u"Connect cards", [](const Board &b) { EXPECT_EQ(b.canvas.connections().size(), 4u); } },
        { "disconnect the last line",
            [](Board &b) { return std::make_unique<canvas::RemoveCanvasConnectionCommand>(&b.canvas, b.s, b.p); },
            u"Disconnect cards", [](const Board &b) { EXPECT_EQ(b.canvas.connections().size(), 3u); } },
        { "disconnect the first line",
            [](Board &b) { return std::make_unique<canvas::RemoveCanvasConnectionCommand>(&b.canvas, b.q, b.p); },
            u"Disconnect cards", [](const Board &b) { EXPECT_EQ(b.canvas.connections().size(), 3u); } },
        { "disconnect nothing",
            [](Board &b) { return std::make_unique<canvas::RemoveCanvasConnectionCommand>(&b.canvas, b.s, b.q); },
            u"Disconnect cards", [](const Board &b) { EXPECT_EQ(b.canvas.connections().size(), 4u); } },
        { "rename", [](Board &b) { return std::make_unique<canvas::SetCanvasTitleCommand>(&b.canvas, QString()); },
            u"Rename canvas", [](const Board &b) { EXPECT_TRUE(b.canvas.title().isEmpty()); } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Board b;
        const auto before = state(b.canvas);
        undo::UndoStack stack;
        auto command = row.make(b);
        EXPECT_EQ(command->text(), QStringView(row.label));
        stack.push(std::move(command));
        row.checkDone(b);
        const auto after = state(b.canvas);
        stack.undo();
        EXPECT_TRUE(state(b.canvas) == before);
        stack.redo();
        EXPECT_TRUE(state(b.canvas) == after);
        stack.undo();
        EXPECT_TRUE(state(b.canvas) == before);
    }
}

// The list is part of the file: undoing a disconnection puts the line back
// at its place, with its ends as they were stored.
TEST(CanvasCommands, UndoneDisconnectionComesBackInPlace)
{
    Board b;
    const std::vector<CanvasConnection> before = b.canvas.connections();
    undo::UndoStack stack;
    stack.push(std::make_unique<canvas::RemoveCanvasConnectionCommand>(&b.canvas, b.p, b.r)); // stored as (r, p)
    EXPECT_EQ(b.canvas.connections(), (std::vector<CanvasConnection> { { b.p, b.q }, { b.q, b.r }, { b.s, b.p } }));
    stack.undo();
    EXPECT_EQ(b.canvas.connections(), before);
}
