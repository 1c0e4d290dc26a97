// The canvas operations as the canvas panel calls them: each refusal pushes
// nothing, each change is one step labelled with the action, the card and the
// board that undo takes back to the byte of the stored files.

#include "app/content/canvasoperations.h"
#include "core/canvas/canvas.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <memory>

namespace canvasoperationstest {
namespace {

using iw::core::canvas::Canvas;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::test::refusalOf;
using namespace iw::app::content;

// The board "Plot Board" holding the notes "Storm" and "Harbour", joined by
// a line, and "Shore", beside the note "Wreck" that is on no board.
struct PlotBoard
{
    iw::core::project::Project project;
    iw::core::undo::UndoStack stack;
    ContentId board;
    ContentId storm;
    ContentId harbour;
    ContentId shore;
    ContentId wreck;

    PlotBoard()
    {
        auto note = [this](const char *title) {
            return project
                .addObject(
                    std::make_unique<Document>(ContentId::create(), DocumentKind::note, QString::fromUtf8(title)))
                ->id();
        };
        storm = note("Storm");
        harbour = note("Harbour");
        shore = note("Shore");
        wreck = note("Wreck");
        auto canvas = std::make_unique<Canvas>(ContentId::create(), QStringLiteral("Plot Board"));
        canvas->setCard(storm, 10, 10);
        canvas->setCard(harbour, 200, 10);
        canvas->setCard(shore, 10, 200);
        canvas->addConnection(storm, harbour);
        board = project.addObject(std::move(canvas))->id();
    }

    const Canvas &canvas() const { return *project.objectAs<Canvas>(board); }
};

void runPlotBoardTable(const std::vector<iw::test::OperationRow<PlotBoard>> &rows)
{
    iw::test::runOperationTable<PlotBoard>(rows, [] { return std::make_unique<PlotBoard>(); });
}

const QString noCard = QStringLiteral("That card is no longer on the canvas.");

TEST(CanvasOperations, BoardsAreAddedAndRenamedInOneNamedStep)
{
    runPlotBoardTable({
        { "add", [](PlotBoard &p) { return refusalOf(createCanvas(p.stack, p.project, u" Subplots "_qs)); },
            QStringLiteral("Add Canvas “Subplots”") },
        { "add without a title", [](PlotBoard &p) { return refusalOf(createCanvas(p.stack, p.project, u"  "_qs)); },
            QString(), {}, QStringLiteral("A canvas needs a title.") },
        { "rename", [](PlotBoard &p) { return refusalOf(renameCanvas(p.stack, p.project, p.board, u"Arcs"_qs)); },
            QStringLiteral("Rename Canvas “Plot Board”"),
            [](const PlotBoard &p) { EXPECT_EQ(p.canvas().title(), u"Arcs"_qs); } },
        { "rename to its own title",
            [](PlotBoard &p) { return refusalOf(renameCanvas(p.stack, p.project, p.board, u"Plot Board"_qs)); },
            QString() },
        { "rename a board that is gone",
            [](PlotBoard &p) { return refusalOf(renameCanvas(p.stack, p.project, ContentId::create(), u"Arcs"_qs)); },
            QString(), {}, QStringLiteral("The canvas no longer exists.") },
    });
}

TEST(CanvasOperations, CardsArePinnedMovedJoinedAndRemovedInOneNamedStep)
{
    runPlotBoardTable({
        { "pin an item", [](PlotBoard &p) { return refusalOf(addCard(p.stack, p.project, p.board, p.wreck, 5, 6)); },
            QStringLiteral("Add Card “Wreck” to “Plot Board”"),
            [](const PlotBoard &p) { EXPECT_TRUE(p.canvas().hasCard(p.wreck)); } },
        { "pin an item twice",
            [](PlotBoard &p) { return refusalOf(addCard(p.stack, p.project, p.board, p.storm, 5, 6)); }, QString(), {},
            QStringLiteral("“Storm” is already on the canvas.") },
        { "pin the board on itself",
            [](PlotBoard &p) { return refusalOf(addCard(p.stack, p.project, p.board, p.board, 5, 6)); }, QString(), {},
            QStringLiteral("There is no such item in the project to pin.") },
        { "write a note on a card",
            [](PlotBoard &p) {
                return refusalOf(addNoteCard(p.stack, p.project, p.board, u" Lighthouse "_qs, u"It burns."_qs, 5, 6));
            },
            QStringLiteral("Add Card “Lighthouse” to “Plot Board”"),
            [](const PlotBoard &p) { EXPECT_EQ(p.canvas().cards().size(), 4u); } },
        { "write a note without a title",
            [](PlotBoard &p) { return refusalOf(addNoteCard(p.stack, p.project, p.board, u""_qs, u"x"_qs, 5, 6)); },
            QString(), {}, QStringLiteral("A card needs a title.") },
        { "drag one card",
            [](PlotBoard &p) {
                return refusalOf(
                    moveCards(p.stack, p.project, p.board, { { p.storm, 40, 50 }, { p.harbour, 200, 10 } }));
            },
            QStringLiteral("Move Card “Storm” on “Plot Board”") },
        { "drag two cards",
            [](PlotBoard &p) {
                return refusalOf(
                    moveCards(p.stack, p.project, p.board, { { p.storm, 40, 50 }, { p.harbour, 230, 50 } }));
            },
            QStringLiteral("Move 2 Cards on “Plot Board”"),
            [](const PlotBoard &p) {
                EXPECT_EQ(p.canvas().cards()[1].x, 230.0);
                EXPECT_EQ(p.canvas().cards()[1].y, 50.0);
            } },
        { "drag back to where it was",
            [](PlotBoard &p) {
                return refusalOf(moveCards(p.stack, p.project, p.board, { { p.storm, 10, 10 } }));
            },
            QString() },
        { "drag a card not on the board",
            [](PlotBoard &p) {
                return refusalOf(moveCards(p.stack, p.project, p.board, { { p.wreck, 1, 1 } }));
            },
            QString(), {}, noCard },
        { "join two cards",
            [](PlotBoard &p) { return refusalOf(connectCards(p.stack, p.project, p.board, p.shore, p.storm)); },
            QStringLiteral("Connect “Shore” and “Storm” on “Plot Board”") },
        { "join cards already joined",
            [](PlotBoard &p) { return refusalOf(connectCards(p.stack, p.project, p.board, p.harbour, p.storm)); },
            QString(), {}, QStringLiteral("These cards are already joined.") },
        { "join a card to itself",
            [](PlotBoard &p) { return refusalOf(connectCards(p.stack, p.project, p.board, p.storm, p.storm)); },
            QString(), {}, QStringLiteral("A card cannot be joined to itself.") },
        { "join a card not on the board",
            [](PlotBoard &p) { return refusalOf(connectCards(p.stack, p.project, p.board, p.storm, p.wreck)); },
            QString(), {}, noCard },
        { "remove a card with its line",
            [](PlotBoard &p) { return refusalOf(removeFromCanvas(p.stack, p.project, p.board, { p.storm }, {})); },
            QStringLiteral("Remove Card “Storm” from “Plot Board”"),
            [](const PlotBoard &p) {
                EXPECT_FALSE(p.canvas().hasCard(p.storm));
                EXPECT_TRUE(p.canvas().connections().empty());
                EXPECT_NE(p.project.object(p.storm), nullptr);
            } },
        { "remove a line",
            [](PlotBoard &p) {
                return refusalOf(removeFromCanvas(p.stack, p.project, p.board, {}, { { p.harbour, p.storm } }));
            },
            QStringLiteral("Remove Line from “Plot Board”") },
        { "remove a card and its own line together",
            [](PlotBoard &p) {
                return refusalOf(
                    removeFromCanvas(p.stack, p.project, p.board, { p.storm }, { { p.storm, p.harbour } }));
            },
            QStringLiteral("Remove 2 Items from “Plot Board”") },
        { "remove nothing",
            [](PlotBoard &p) { return refusalOf(removeFromCanvas(p.stack, p.project, p.board, {}, {})); }, QString(),
            {}, QStringLiteral("Select a card or a line to remove.") },
        { "remove a line that is not there",
            [](PlotBoard &p) {
                return refusalOf(removeFromCanvas(p.stack, p.project, p.board, {}, { { p.wreck, p.storm } }));
            },
            QString(), {}, QStringLiteral("That line is no longer on the canvas.") },
    });
}

} // namespace
} // namespace canvasoperationstest
