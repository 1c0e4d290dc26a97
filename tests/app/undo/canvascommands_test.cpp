/*
 * Runs the canvas commands through a shared table runner that compares the stored bytes of the
 * canvas. A row builds a command on a CanvasBoard, names the label it should carry and checks the
 * canvas once the command has been applied. The rows lean on the board's starting state of four
 * cards and four connections, so a change to that fixture shifts the counts expected here. Rows
 * that leave the canvas as it was end with two true flags.
 */
#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/canvas/canvasfixture.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <gtest/gtest.h>

using namespace iw::core;
using canvas::CanvasCard;
using canvas::CanvasConnection;
using iw::test::CanvasBoard;

namespace {

// The runner works on whole boards, but only the canvas inside has a file, so this adapter picks
// it out.
QByteArray canvasFileBytes(const CanvasBoard &board)
{
    return iw::test::objectFileBytes(board.canvas);
}

} // namespace

TEST(CanvasCommands, UndoAndRedoExactly)
{
    const std::vector<iw::test::CommandRow<CanvasBoard>> rows = {
        { "move a card",
            [](CanvasBoard *b) { return std::make_unique<canvas::SetCanvasCardCommand>(&b->canvas, b->q, -5, 7.5); },
            u"Move card",
            [](const CanvasBoard &b) {
                // The command addresses a card by object id, while the check uses its position: a
                // moved card must keep its place in the list.
                EXPECT_EQ(b.canvas.cards()[1], (CanvasCard { b.q, -5, 7.5 }));
            } },
        { "place a new card",
            [](CanvasBoard *b) { return std::make_unique<canvas::SetCanvasCardCommand>(&b->canvas, b->loose, 1, 1); },
            u"Move card", [](const CanvasBoard &b) { EXPECT_EQ(b.canvas.cards().back().objectId, b.loose); } },
        { "remove a card with three lines",
            [](CanvasBoard *b) { return std::make_unique<canvas::RemoveCanvasCardCommand>(&b->canvas, b->p); },
            u"Remove card",
            [](const CanvasBoard &b) {
                // Removing a card takes its lines along: three of the four touch p, which leaves
                // only the one from q to r. Undo has to bring back the card and all three lines,
                // in their old order, for the bytes to match.
                EXPECT_FALSE(b.canvas.hasCard(b.p));
                EXPECT_EQ(b.canvas.connections(), (std::vector<CanvasConnection> { { b.q, b.r } }));
            } },
        { "remove a card of no object",
            [](CanvasBoard *b) { return std::make_unique<canvas::RemoveCanvasCardCommand>(&b->canvas, b->loose); },
            u"Remove card", [](const CanvasBoard &b) { EXPECT_EQ(b.canvas.cards().size(), 4u); }, true, true },
        { "connect",
            [](CanvasBoard *b) { return std::make_unique<canvas::AddCanvasConnectionCommand>(&b->canvas, b->q, b->s); },
            u"Connect cards", [](const CanvasBoard &b) { EXPECT_EQ(b.canvas.connections().size(), 5u); } },
        { "refused connection",
            [](CanvasBoard *b) { return std::make_unique<canvas::AddCanvasConnectionCommand>(&b->canvas, b->q, b->p); },
            u"Connect cards", [](const CanvasBoard &b) { EXPECT_EQ(b.canvas.connections().size(), 4u); }, true, true },
        { "disconnect the last line",
            [](CanvasBoard *b) {
                // This row and the next remove lines from different ends of the list, because an
                // undo that merely appended the line would pass for the last one and fail for the
                // first.
                return std::make_unique<canvas::RemoveCanvasConnectionCommand>(&b->canvas, b->s, b->p);
            },
            u"Disconnect cards", [](const CanvasBoard &b) { EXPECT_EQ(b.canvas.connections().size(), 3u); } },
        { "disconnect the first line",
            [](CanvasBoard *b) {
                return std::make_unique<canvas::RemoveCanvasConnectionCommand>(&b->canvas, b->q, b->p);
            },
            u"Disconnect cards", [](const CanvasBoard &b) { EXPECT_EQ(b.canvas.connections().size(), 3u); } },
        { "disconnect nothing",
            [](CanvasBoard *b) {
                return std::make_unique<canvas::RemoveCanvasConnectionCommand>(&b->canvas, b->s, b->q);
            },
            u"Disconnect cards", [](const CanvasBoard &b) { EXPECT_EQ(b.canvas.connections().size(), 4u); }, true,
            true },
        { "rename",
            [](CanvasBoard *b) { return std::make_unique<canvas::SetCanvasTitleCommand>(&b->canvas, QString()); },
            u"Rename canvas", [](const CanvasBoard &b) { EXPECT_TRUE(b.canvas.title().isEmpty()); } },
    };
    iw::test::runCommandTable(
        rows, [] { return std::make_unique<CanvasBoard>(); }, canvasFileBytes);
}
