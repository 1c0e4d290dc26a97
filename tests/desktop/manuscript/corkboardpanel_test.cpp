/*
 * Checks which cards the corkboard shows for a selection and what mouse events on a card ask for.
 * The board shows the documents of one group: the children of the selected document, those of its
 * parent when a child is selected, or the top level when nothing is. Changing the selection within
 * a group keeps the cards, while refresh() reads the project again. Cards report through the
 * board's signals with the document's id, and the tests listen to those.
 */
#include "desktop/manuscript/corkboardpanel.h"

#include "support/manuscriptproject.h"

#include <QtGui/QContextMenuEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace iw::desktop::manuscript {
namespace {

using core::foundation::ContentId;

class Corkboard : public ::testing::Test
{
protected:
    // Builds "Part One" with "Arrival" and "Departure" under it, and "Interlude" beside it. The
    // workspace is not set here, because one test needs the board without it. The board is given a
    // size and shown, so that cards can take mouse events and be painted.
    Corkboard()
    {
        part = manuscript.addDocument(QStringLiteral("Part One"));
        first = manuscript.addDocument(QStringLiteral("Arrival"), {}, part->id());
        first->setStatus(QStringLiteral("Draft"));
        first->setSynopsis(QStringLiteral("Kara reaches the city."));
        second = manuscript.addDocument(QStringLiteral("Departure"), {}, part->id());
        other = manuscript.addDocument(QStringLiteral("Interlude"));
        board.resize(700, 400);
        board.show();
    }

    QStringList titles() const
    {
        QStringList result;
        for (const SceneCard *card : board.cards())
            result.append(card->title());
        return result;
    }

    // Declared before the board, so the project outlives the widget that shows it.
    test::ManuscriptProject manuscript;
    core::document::Document *part = nullptr;
    core::document::Document *first = nullptr;
    core::document::Document *second = nullptr;
    core::document::Document *other = nullptr;
    CorkboardPanel board;
};

TEST_F(Corkboard, WithoutAWorkspaceTheBoardStaysEmpty)
{
    board.setCurrentDocument(part->id());
    EXPECT_TRUE(board.cards().isEmpty());
    EXPECT_TRUE(board.groupDocument().isNull());
}

TEST_F(Corkboard, SelectionPicksTheGroupAndRebuildsOnlyOnChange)
{
    board.setWorkspace(manuscript.workspace.get());
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Part One"), QStringLiteral("Interlude") }));
    // "Arrival" is a child, so its parent becomes the group and its sibling is shown with it.
    board.setCurrentDocument(first->id());
    EXPECT_EQ(board.groupDocument(), part->id());
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Arrival"), QStringLiteral("Departure") }));
    const QList<SceneCard *> cards = board.cards();
    board.setCurrentDocument(part->id()); // same group: no rebuild
    // The lists hold pointers, so equality means the very same card widgets were kept.
    EXPECT_EQ(board.cards(), cards);
    EXPECT_EQ(cards[0]->status(), QStringLiteral("Draft"));
    EXPECT_EQ(cards[0]->synopsis(), QStringLiteral("Kara reaches the city."));
    // A null id means no selection and leads back to the top level.
    board.setCurrentDocument(ContentId());
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Part One"), QStringLiteral("Interlude") }));
}

TEST_F(Corkboard, LeftReleaseOpensAndRightClickAsksForTheMenu)
{
    board.setWorkspace(manuscript.workspace.get());
    board.setCurrentDocument(first->id());
    QSignalSpy opened(&board, &CorkboardPanel::documentActivated);
    QSignalSpy menus(&board, &CorkboardPanel::contextMenuRequested);
    SceneCard *card = board.cards().at(1);
    QTest::mousePress(card, Qt::LeftButton);
    // A press alone must not open the document; the release does.
    EXPECT_EQ(opened.count(), 0);
    QTest::mouseRelease(card, Qt::LeftButton);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<ContentId>(), second->id());
    // Sent straight to the card, with the local point and its global counterpart matching. The
    // count of opened documents must stay at one afterwards.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), card->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(card, &menuEvent);
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).value<ContentId>(), second->id());
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(Corkboard, RefreshFollowsTheProject)
{
    board.setWorkspace(manuscript.workspace.get());
    board.setCurrentDocument(first->id());
    manuscript.addDocument(QStringLiteral("Return"), {}, part->id());
    board.refresh();
    EXPECT_EQ(
        titles(), (QStringList { QStringLiteral("Arrival"), QStringLiteral("Departure"), QStringLiteral("Return") }));
    // Painting a card with and without a status runs through the card painters.
    const QImage image = board.grab().toImage();
    EXPECT_FALSE(image.isNull());
}

} // namespace
} // namespace iw::desktop::manuscript
