/*
 * Drives the canvas panel through its commands, mouse and Delete key, then checks the board's
 * stored cards and connections, the items drawn for them and the undo stack. The fixture puts a
 * board straight into a project and selects it in a shown panel, so the undo count starts at zero
 * and grows only by what the panel does. Modal dialogs and message boxes are answered by callbacks
 * that must be set before the command that opens them. A last test works without the fixture,
 * because its panel must still be hidden when the board is chosen.
 */
#include "desktop/canvas/canvaspanel.h"

#include "core/canvas/canvas.h"
#include "core/undo/undostack.h"
#include "desktop/canvas/canvascarditem.h"
#include "support/inputanswers.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

namespace iw::desktop::canvas {
namespace {

using core::canvas::Canvas;
using core::foundation::ContentId;

class CanvasPanelTest : public ::testing::Test
{
protected:
    CanvasPanelTest()
    {
        panel.resize(900, 700);
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    }
    ~CanvasPanelTest() override { test::stopModalAnswers(); }

    // The project owns the board, and the returned pointer is only for reading its state in the
    // tests. The board is added before the workspace is set, so the panel finds it there and can
    // select it by id.
    Canvas *addCanvas(const QString &title)
    {
        auto *canvas = static_cast<Canvas *>(
            manuscript.project().addObject(std::make_unique<Canvas>(ContentId::create(), title)));
        panel.setWorkspace(manuscript.workspace.get());
        panel.selectCanvas(canvas->id());
        return canvas;
    }

    // Writes a note through the Add Card dialog's first tab.
    void addNote(const QString &title, const QString &summary = QString())
    {
        // The texts are captured by value, as the callback is stored first and runs once addCard()
        // below has opened the dialog.
        test::whenModalOpens<QDialog>([title, summary](QDialog *dialog) {
            auto *tabs = dialog->findChild<QTabWidget *>();
            tabs->setCurrentIndex(0);
            const QList<QLineEdit *> edits = tabs->widget(0)->findChildren<QLineEdit *>();
            edits.front()->setText(title);
            if (auto *body = tabs->widget(0)->findChild<QPlainTextEdit *>())
                body->setPlainText(summary);
            dialog->accept();
        });
        panel.addCard();
    }

    // The index counts in the board's stored card order, which for these tests is the order of
    // adding. Removing a card shifts the indices after it.
    CanvasCardItem *card(const Canvas &canvas, int index) const
    {
        return panel.cardItems().at(canvas.cards().at(std::size_t(index)).objectId);
    }

    // Declared before the panel, so it is destroyed after it.
    test::ManuscriptProject manuscript;
    CanvasPanel panel;
};

// Each command has to refuse with a message box under its own title and leave the undo stack
// empty.
TEST_F(CanvasPanelTest, WithoutACanvasTheCommandsAskForOne)
{
    panel.setWorkspace(manuscript.workspace.get());
    EXPECT_EQ(panel.canvasChooser()->count(), 0);
    for (const auto &[command, title] : std::vector<std::pair<void (CanvasPanel::*)(), QString>> {
             { &CanvasPanel::addCard, QStringLiteral("Add Card") },
             { &CanvasPanel::renameCanvas, QStringLiteral("Rename Canvas") },
             { &CanvasPanel::deleteCanvas, QStringLiteral("Delete Canvas") } }) {
        // A new record for each command, so the text of an earlier box cannot pass for this one.
        test::Told told;
        test::answerMessageBox(QMessageBox::Ok, &told);
        (panel.*command)();
        EXPECT_EQ(told.title, title);
        EXPECT_EQ(told.text, QStringLiteral("Create or select a canvas first."));
    }
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

TEST_F(CanvasPanelTest, NotesCascadeAndEachAddIsOneStep)
{
    const Canvas *canvas = addCanvas(QStringLiteral("Board"));
    // Each new card lies 22 further along both axes, and the ninth starts over: card 7 is at 32 +
    // 7 * 22 = 186, card 8 at 32 again.
    const double expected[] = { 32, 54, 76, 98, 120, 142, 164, 186, 32 };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        addNote(QStringLiteral("Note %1").arg(i), QStringLiteral("<p>Body   of\n note</p>"));
        // Stops before back() is called on a list that might be empty.
        ASSERT_EQ(canvas->cards().size(), std::size_t(i + 1));
        EXPECT_EQ(canvas->cards().back().x, expected[i]);
        EXPECT_EQ(canvas->cards().back().y, expected[i]);
        EXPECT_EQ(manuscript.stack().undoCount(), i + 1);
        EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Add Card “Note %1” to “Board”").arg(i));
    }
    EXPECT_EQ(card(*canvas, 0)->title(), QStringLiteral("Note 0"));
    // The body was typed with tags, a run of spaces and a line break; the card shows it without
    // tags and with single spaces.
    EXPECT_EQ(card(*canvas, 0)->summary(), QStringLiteral("Body of note"));
    // An empty title adds nothing.
    addNote(QStringLiteral("   "));
    // Nine notes went in, and the title made only of spaces left the count at nine.
    EXPECT_EQ(manuscript.stack().undoCount(), 9);
    // Undo removes the note and its card at once.
    manuscript.stack().undo();
    // The stored cards are read straight from the board, but the drawn items are compared only
    // after the panel has been told to refresh.
    panel.refresh();
    EXPECT_EQ(canvas->cards().size(), 8u);
    EXPECT_EQ(panel.cardItems().size(), 8u);
}

// Notes A to D are joined as two pairs, then one card and one line are deleted together. Counts
// are taken relative to the four steps that added the notes.
TEST_F(CanvasPanelTest, ConnectingNeedsExactlyTwoCardsAndDeletingTheSelectionIsOneStep)
{
    const Canvas *canvas = addCanvas(QStringLiteral("Board"));
    for (const char *title : { "A", "B", "C", "D" })
        addNote(QString::fromUtf8(title));
    const int added = manuscript.stack().undoCount();

    test::Told told;
    test::answerMessageBox(QMessageBox::Ok, &told);
    card(*canvas, 0)->setSelected(true);
    panel.connectSelected();
    EXPECT_EQ(told.text, QStringLiteral("Select exactly two cards to connect."));

    // Card A is still selected from the refused attempt, so adding B makes the two cards that are
    // needed.
    card(*canvas, 1)->setSelected(true);
    panel.connectSelected();
    ASSERT_EQ(canvas->connections().size(), 1u);
    // The two cards are named in the scene's selection order.
    EXPECT_TRUE(manuscript.stack().undoText() == QStringLiteral("Connect “A” and “B” on “Board”")
        || manuscript.stack().undoText() == QStringLiteral("Connect “B” and “A” on “Board”"))
        << manuscript.stack().undoText().toStdString();
    ASSERT_EQ(panel.connectionLines().size(), 1u);
    // Two cards and a line still connect the two cards.
    card(*canvas, 2)->setSelected(true);
    // This works only because A and B are no longer selected after the first connection; otherwise
    // four cards would be selected here. The line selected below does not count as a card.
    card(*canvas, 3)->setSelected(true);
    panel.connectionLines().front()->setSelected(true);
    panel.connectSelected();
    ASSERT_EQ(canvas->connections().size(), 2u);
    EXPECT_EQ(manuscript.stack().undoCount(), added + 2);

    // A card and the line between two other cards: one step.
    panel.scene()->clearSelection();
    card(*canvas, 0)->setSelected(true);
    // Either end may come first: the two cards were connected in the
    // scene's selection order.
    const QString third = canvas->cards().at(2).objectId.toString();
    // Each line carries the ids of its two ends in data 0 and 1. Looking for C's id finds the line
    // between C and D, wherever it stands in the list.
    for (QGraphicsLineItem *line : panel.connectionLines()) {
        if (line->data(0).toString() == third || line->data(1).toString() == third)
            line->setSelected(true);
    }
    // The message box above took the activation; the key goes to the board.
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.view()->setFocus();
    QTest::keyClick(panel.view(), Qt::Key_Delete);
    EXPECT_EQ(manuscript.stack().undoCount(), added + 3);
    EXPECT_EQ(canvas->cards().size(), 3u);
    // The line from C to D was selected, and the one from A to B goes because its card A goes. The
    // label counts only the 2 selected items.
    EXPECT_TRUE(canvas->connections().empty());
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Remove 2 Items from “Board”"));
    // One undo brings back the card and both lines, including the one that was never selected.
    manuscript.stack().undo();
    EXPECT_EQ(canvas->cards().size(), 4u);
    EXPECT_EQ(canvas->connections().size(), 2u);
}

// A press and release on the same spot must not become a step. A drag must store the place where
// the item was dropped, and a double click must report the object on the card.
TEST_F(CanvasPanelTest, OnlyARealDragMovesTheCard)
{
    const Canvas *canvas = addCanvas(QStringLiteral("Board"));
    addNote(QStringLiteral("Mover"));
    CanvasCardItem *item = card(*canvas, 0);
    QGraphicsView *view = panel.view();
    const QPoint start = view->mapFromScene(item->sceneCenter());
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start);
    // The one step is the adding of the note.
    EXPECT_EQ(manuscript.stack().undoCount(), 1);

    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    const QPoint end = start + QPoint(120, 80);
    // The moves go to (30, 20), (60, 40), (90, 60) and (120, 80) from the start, with the left
    // button held in each event so that the item keeps following.
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = start + (end - start) * step / 4;
        QMouseEvent move(
            QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, end);
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Move Card “Mover” on “Board”"));
    // The first note was placed at 32, so a larger value shows the move to the right. The next
    // check ties the stored place to the drawn one.
    EXPECT_GT(canvas->cards().front().x, 32);
    EXPECT_EQ(canvas->cards().front().x, item->pos().x());

    std::vector<ContentId> activated;
    QObject::connect(
        &panel, &CanvasPanel::objectActivated, &panel, [&activated](ContentId id) { activated.push_back(id); });
    // The centre is mapped anew because the card has moved away from the start point.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(item->sceneCenter()));
    EXPECT_EQ(activated, std::vector<ContentId> { canvas->cards().front().objectId });
}

// The project holds the board and one document. Only the document may be offered, and once it has
// a card nothing is left to offer.
TEST_F(CanvasPanelTest, ExistingItemsLeaveOutTheCanvasAndPlacedObjects)
{
    const Canvas *canvas = addCanvas(QStringLiteral("Board"));
    manuscript.addDocument(QStringLiteral("Chapter"));
    QStringList offered;
    // Capturing by reference works because addCard() runs the dialog to its end before it returns,
    // while the list of titles is still in scope.
    test::whenModalOpens<QDialog>([&offered](QDialog *dialog) {
        auto *tabs = dialog->findChild<QTabWidget *>();
        tabs->setCurrentIndex(1);
        auto *list = tabs->widget(1)->findChild<QListWidget *>();
        for (int row = 0; row < list->count(); ++row)
            offered.append(list->item(row)->text());
        list->setCurrentRow(0);
        dialog->accept();
    });
    panel.addCard();
    EXPECT_EQ(offered, QStringList { QStringLiteral("Chapter") });
    ASSERT_EQ(canvas->cards().size(), 1u);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Add Card “Chapter” to “Board”"));

    // Starts as true, so the false expected below can only come from the callback having run.
    bool filterEnabled = true;
    QString placeholder;
    test::whenModalOpens<QDialog>([&](QDialog *dialog) {
        auto *tabs = dialog->findChild<QTabWidget *>();
        filterEnabled = tabs->widget(1)->findChild<QLineEdit *>()->isEnabled();
        // With nothing left to add, the list's first row holds a hint in place of an object.
        placeholder = tabs->widget(1)->findChild<QListWidget *>()->item(0)->text();
        dialog->reject();
    });
    panel.addCard();
    EXPECT_FALSE(filterEnabled);
    EXPECT_EQ(placeholder, QStringLiteral("Nothing else in the project to add yet — write a note on the other tab."));
}

} // namespace
} // namespace iw::desktop::canvas

namespace iw::desktop::canvas {
namespace {

// A board chosen while its panel is hidden (a dock tab behind another, or
// the window still being laid out) opens on its cards once it is shown, not
// on the middle of an empty scene.
TEST(CanvasPanelFirstShow, ABoardChosenWhileHiddenOpensOnItsCards)
{
    test::ManuscriptProject manuscript;
    auto *canvas = static_cast<Canvas *>(manuscript.project().addObject(
        std::make_unique<Canvas>(ContentId::create(), QStringLiteral("What the maps remember"))));
    canvas->setCard(ContentId::create(), 60, 80);
    canvas->setCard(ContentId::create(), 320, 70);
    // The order matters: the board is chosen first, and the panel gets its size and is shown only
    // afterwards.
    CanvasPanel panel;
    panel.setWorkspace(manuscript.workspace.get());
    panel.selectCanvas(canvas->id());
    panel.resize(800, 450);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Lets events that are still pending after the window appears be handled before the visible
    // area is measured.
    QCoreApplication::processEvents();
    // The viewport's rectangle in scene coordinates, which is the part of the board that can be
    // seen. A card passes if any part of it lies inside.
    const QRectF shown = panel.view()->mapToScene(panel.view()->viewport()->rect()).boundingRect();
    for (const auto &[id, item] : panel.cardItems())
        EXPECT_TRUE(shown.intersects(item->sceneBoundingRect())) << id.toString().toStdString();
}

} // namespace
} // namespace iw::desktop::canvas
