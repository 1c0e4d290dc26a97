// Every change the canvas panel makes, driven through the panel's own
// commands and mouse: one undo step with the label naming the action, the
// card and the board; undo gives back the stored files byte for byte and
// redo the change again.

#include "desktop/canvas/canvaspanel.h"

#include "core/canvas/canvas.h"
#include "core/document/document.h"
#include "core/undo/undostack.h"
#include "desktop/canvas/canvascarditem.h"
#include "support/inputanswers.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"
#include "support/storedfiles.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace canvascommandtabletest {
namespace {

using iw::core::canvas::Canvas;
using iw::core::foundation::ContentId;
using iw::desktop::canvas::CanvasCardItem;
using iw::desktop::canvas::CanvasPanel;

// "Plot Board" holds the notes "Storm" and "Harbour", joined, and "Shore";
// the note "Wreck" is on no board.
class CanvasCommandTableTest : public ::testing::Test
{
public:
    // The one panel is shown and activated here and then serves each row of the table, while
    // bind() changes the project under it. The wait uses EXPECT because a fatal gtest assertion
    // cannot be used in a constructor.
    CanvasCommandTableTest()
    {
        panel.resize(900, 700);
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    }
    ~CanvasCommandTableTest() override { iw::test::stopModalAnswers(); }

    // Gives the next row a new project with the same board and an undo stack of its own, so the
    // row's command can be counted as the first and only step. The objects are added to the
    // project directly and not through the panel's commands.
    void bind()
    {
        // The panel outlives each project, so it has to let go of the old workspace before the
        // assignment below destroys it.
        panel.setWorkspace(nullptr);
        manuscript = std::make_unique<iw::test::ManuscriptProject>();
        storm = manuscript->addDocument(u"Storm"_qs)->id();
        harbour = manuscript->addDocument(u"Harbour"_qs)->id();
        shore = manuscript->addDocument(u"Shore"_qs)->id();
        wreck = manuscript->addDocument(u"Wreck"_qs)->id();
        auto canvas = std::make_unique<Canvas>(ContentId::create(), QStringLiteral("Plot Board"));
        canvas->setCard(storm, 10, 10);
        canvas->setCard(harbour, 300, 10);
        canvas->setCard(shore, 10, 300);
        canvas->addConnection(storm, harbour);
        // The pointer is empty after the move, so the id is taken from the object that addObject
        // returns.
        board = manuscript->project().addObject(std::move(canvas))->id();
        panel.setWorkspace(manuscript->workspace.get());
        panel.selectCanvas(board);
    }

    const Canvas &canvas() const { return *manuscript->project().objectAs<Canvas>(board); }
    // Looks the item up at each call, so no item pointer is kept from one project to the next. An
    // id without a card on the board makes at() throw.
    CanvasCardItem *card(ContentId id) const { return panel.cardItems().at(id); }

    // Drags the card by the offset with the mouse, moving in four steps.
    void drag(ContentId id, QPoint offset)
    {
        // The offset is in viewport pixels, and the start is the card's scene centre mapped into
        // the viewport.
        QGraphicsView *view = panel.view();
        const QPoint start = view->mapFromScene(card(id)->sceneCenter());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
        // An offset of (120, 40) gives moves at (30, 10), (60, 20), (90, 30) and (120, 40) from
        // the start. The events are built by hand so that they carry the left button as held,
        // which a graphics item needs to go on with its drag.
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = start + offset * step / 4;
            QMouseEvent move(
                QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &move);
        }
        // The release is at the point of the last move, so it ends the drag without adding to it.
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start + offset);
    }

    // Declared before the panel, so the panel is destroyed first and the project is still there
    // while it goes.
    std::unique_ptr<iw::test::ManuscriptProject> manuscript;
    CanvasPanel panel;
    ContentId board;
    ContentId storm;
    ContentId harbour;
    ContentId shore;
    ContentId wreck;
};

// Has to be called before addCard(), since the answer runs while that command's dialog is open.
// The title is captured by value because this function has returned by then.
void pickExistingItem(const QString &title)
{
    iw::test::whenModalOpens<QDialog>([title](QDialog *dialog) {
        auto *tabs = dialog->findChild<QTabWidget *>();
        tabs->setCurrentIndex(1);
        auto *list = tabs->widget(1)->findChild<QListWidget *>();
        // A title that is not offered leaves the list's current row as it was, and the dialog is
        // accepted all the same.
        const QList<QListWidgetItem *> found = list->findItems(title, Qt::MatchExactly);
        if (!found.isEmpty())
            list->setCurrentItem(found.front());
        dialog->accept();
    });
}

// Answers the same dialog through its first tab, where the first line edit takes the title. It too
// must be set before addCard().
void writeNoteCard(const QString &title)
{
    iw::test::whenModalOpens<QDialog>([title](QDialog *dialog) {
        auto *tabs = dialog->findChild<QTabWidget *>();
        tabs->setCurrentIndex(0);
        tabs->widget(0)->findChildren<QLineEdit *>().front()->setText(title);
        dialog->accept();
    });
}

// Each row runs on a new board and must leave exactly one step. The stored files are compared as
// text at three moments: before the command, after undo and after redo.
TEST_F(CanvasCommandTableTest, EveryCommandIsOneLabelledStepThatUndoRestoresExactly)
{
    struct Row
    {
        const char *name;
        std::function<void(CanvasCommandTableTest &)> run;
        // A null label marks the row whose text depends on the scene's selection order; the loop
        // then accepts either order of the two names.
        QString label;
    };
    const std::vector<Row> rows = {
        { "new canvas",
            [](CanvasCommandTableTest &t) {
                iw::test::answerTextInput(u"Subplots"_qs);
                t.panel.newCanvas();
            },
            u"Add Canvas “Subplots”"_qs },
        { "rename canvas",
            [](CanvasCommandTableTest &t) {
                iw::test::answerTextInput(u"Arcs"_qs);
                t.panel.renameCanvas();
            },
            u"Rename Canvas “Plot Board”"_qs },
        { "delete canvas",
            [](CanvasCommandTableTest &t) {
                iw::test::answerMessageBox(QMessageBox::Yes);
                t.panel.deleteCanvas();
            },
            u"Delete Canvas “Plot Board”"_qs },
        { "add an existing item",
            [](CanvasCommandTableTest &t) {
                pickExistingItem(u"Wreck"_qs);
                t.panel.addCard();
            },
            u"Add Card “Wreck” to “Plot Board”"_qs },
        { "write a note card",
            [](CanvasCommandTableTest &t) {
                writeNoteCard(u"Lighthouse"_qs);
                t.panel.addCard();
            },
            u"Add Card “Lighthouse” to “Plot Board”"_qs },
        { "connect two cards",
            [](CanvasCommandTableTest &t) {
                // Shore and Harbour are not joined yet; the board's one line runs from Storm to
                // Harbour.
                t.card(t.shore)->setSelected(true);
                t.card(t.harbour)->setSelected(true);
                t.panel.connectSelected();
            },
            QString() },
        { "remove a card with its line",
            [](CanvasCommandTableTest &t) {
                // Storm is an end of the only line, so undo has to bring back the card and its
                // connection together. The label names the card alone.
                t.card(t.storm)->setSelected(true);
                t.panel.removeSelection();
            },
            u"Remove Card “Storm” from “Plot Board”"_qs },
        { "remove two cards and a line",
            [](CanvasCommandTableTest &t) {
                t.card(t.harbour)->setSelected(true);
                t.card(t.shore)->setSelected(true);
                // Two cards and the line make the 3 items of the label, although Harbour is also
                // an end of that line.
                t.panel.connectionLines().front()->setSelected(true);
                t.panel.removeSelection();
            },
            u"Remove 3 Items from “Plot Board”"_qs },
        { "rename a card's note",
            [](CanvasCommandTableTest &t) {
                iw::test::answerTextInput(u"Gale"_qs);
                // The label speaks of a document because the step renames the note itself and not
                // something kept on the board.
                t.panel.renameCard(t.storm);
            },
            u"Rename Document “Storm”"_qs },
        { "drag one card", [](CanvasCommandTableTest &t) { t.drag(t.shore, QPoint(120, 40)); },
            u"Move Card “Shore” on “Plot Board”"_qs },
        { "drag two selected cards as one",
            [](CanvasCommandTableTest &t) {
                // Pressing on a card that is already selected keeps the selection, so dragging
                // Shore takes Storm along, and both moves have to end up in one step.
                t.card(t.storm)->setSelected(true);
                t.card(t.shore)->setSelected(true);
                t.drag(t.shore, QPoint(80, 60));
            },
            u"Move 2 Cards on “Plot Board”"_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bind();
        iw::core::undo::UndoStack &stack = manuscript->stack();
        // Taken after bind(), so the board and its notes belong to the state that undo must give
        // back.
        const QString before = iw::test::storedFiles(manuscript->project());
        row.run(*this);
        // A failure here ends the whole test and not just this row, as undo and redo below mean
        // nothing without exactly one step.
        ASSERT_EQ(stack.undoCount(), 1);
        if (row.label.isNull()) {
            // The cards are named in the scene's selection order.
            EXPECT_TRUE(stack.undoText() == u"Connect “Shore” and “Harbour” on “Plot Board”"_qs
                || stack.undoText() == u"Connect “Harbour” and “Shore” on “Plot Board”"_qs)
                << stack.undoText().toStdString();
        } else {
            EXPECT_EQ(stack.undoText(), row.label);
        }
        const QString after = iw::test::storedFiles(manuscript->project());
        // Without this check, a command that pushed a step but changed nothing would pass the undo
        // and redo comparisons.
        EXPECT_NE(after, before);
        stack.undo();
        EXPECT_EQ(iw::test::storedFiles(manuscript->project()), before);
        stack.redo();
        EXPECT_EQ(iw::test::storedFiles(manuscript->project()), after);
        // Ends this row's answers before the next row sets its own.
        iw::test::stopModalAnswers();
    }
}

} // namespace
} // namespace canvascommandtabletest
