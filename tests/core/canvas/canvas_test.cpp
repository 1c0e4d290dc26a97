/*
 * Checks that a canvas holds one card per object and one line per pair of cards whichever way
 * round the ends are given, and that list order survives edits. Three of the tests start from the
 * fixture board, whose cards and lines sit at known indices. The last one removes a line through
 * the undo stack, where push applies the command and undo reverts it.
 */
#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/canvas/canvasfixture.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace iw::core;
using canvas::Canvas;
using canvas::CanvasCard;
using canvas::CanvasConnection;
using foundation::ContentId;

namespace {

using Board = iw::test::CanvasBoard;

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
    // q already has a card at index 1, so the call updates that card in place and the count stays
    // at 4.
    b.canvas.setCard(b.q, 1, 2);
    ASSERT_EQ(b.canvas.cards().size(), 4u);
    EXPECT_EQ(b.canvas.cards()[1], (CanvasCard { b.q, 1, 2 }));

    b.canvas.insertCard(0, b.r, 5, 6); // moves, keeps its place
    EXPECT_EQ(b.canvas.cards()[2], (CanvasCard { b.r, 5, 6 }));
    EXPECT_EQ(b.canvas.cards().size(), 4u);

    b.canvas.insertCard(99, b.loose, 0, 0); // beyond the end appends
    EXPECT_EQ(b.canvas.cards().back().objectId, b.loose);
    const ContentId first = ContentId::create();
    // A negative index is treated as the front, the counterpart of 99 being treated as the end.
    b.canvas.insertCard(-3, first, 0, 0);
    EXPECT_EQ(b.canvas.cards().front().objectId, first);

    EXPECT_TRUE(b.canvas.removeCard(b.loose));
    EXPECT_FALSE(b.canvas.removeCard(b.loose));
}

TEST(Canvas, RefusedConnectionsChangeNothing)
{
    Board b;
    // A copy, not a reference, so it still holds the old list after the calls below.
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
    // No line joins q and s yet, so this one is accepted; index 0 puts it ahead of p-q with its
    // ends in the order given.
    EXPECT_TRUE(b.canvas.insertConnection(0, b.q, b.s));
    EXPECT_EQ(b.canvas.connections().front(), (CanvasConnection { b.q, b.s }));
    // Stored as (q, s) but removed as (s, q): a pair matches in either direction. The second call
    // finds nothing and returns false.
    EXPECT_TRUE(b.canvas.removeConnection(b.s, b.q));
    EXPECT_FALSE(b.canvas.removeConnection(b.s, b.q));
    EXPECT_EQ(b.canvas.connections(), before);
}

// The list is part of the file: undoing a disconnection puts the line back
// at its place, with its ends as they were stored.
TEST(CanvasCommands, UndoneDisconnectionComesBackInPlace)
{
    Board b;
    const std::vector<CanvasConnection> before = b.canvas.connections();
    undo::UndoStack stack;
    // The fixture has this line at index 1. After the push the lines from indices 0, 2 and 3 close
    // up in their old order.
    stack.push(std::make_unique<canvas::RemoveCanvasConnectionCommand>(&b.canvas, b.p, b.r)); // stored as (r, p)
    EXPECT_EQ(b.canvas.connections(), (std::vector<CanvasConnection> { { b.p, b.q }, { b.q, b.r }, { b.s, b.p } }));
    stack.undo();
    EXPECT_EQ(b.canvas.connections(), before);
}
