// Every change the writing-system editor makes, driven through its own fields,
// canvas and buttons: one undo step named for the action and the language,
// undo giving back the very files a save would have written before (the
// language's file byte for byte), redo the files of the change.

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/writingsystem/articulationpane.h"
#include "desktop/writingsystem/glyphcanvas.h"
#include "desktop/writingsystem/glyphtoolpalette.h"
#include "desktop/writingsystem/writingsystemeditor.h"

#include "support/mcpproject.h"
#include "support/modalanswers.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace scriptcommandtabletest {
namespace {

using iw::core::conlang::Language;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::desktop::writingsystem::WritingSystemEditor;

// Takes the first object that is a language, and gives a null id when the project has none. The
// labels below expect that language to be “Eldar”.
ContentId languageIn(const Project &project)
{
    for (const ContentId &id : project.objectIds()) {
        if (project.objectAs<Language>(id))
            return id;
    }
    return {};
}

// A missing button is recorded as a failure without stopping the row, which then goes on to the
// undo count check.
void clickButton(const QWidget &parent, const QString &text)
{
    for (QPushButton *button : parent.findChildren<QPushButton *>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// The glyph the panel shows, as a label names it: added when the script
// does not hold it yet.
QString glyphLabel(const WritingSystemEditor &panel, const Language &language)
{
    // Has to be asked before the edit. Once the stroke is stored the script holds the glyph, and
    // the answer would switch from the Add label to the Edit one.
    const QString name = panel.canvas()->glyph().name;
    return language.writingSystem().findGlyph(name) ? QStringLiteral("Edit Glyph “%1” in “Eldar”").arg(name)
                                                    : QStringLiteral("Add Glyph “%1” to “Eldar”").arg(name);
}

// A row pairs an action with the undo text it must produce, so a new kind of edit is covered by
// adding a row.
struct Row
{
    const char *name;
    // Acts on the panel and answers the label the step must carry.
    std::function<QString(WritingSystemEditor &, const Language &)> run;
};

TEST(WritingSystemCommandTable, EveryChangeIsOneNamedStepThatUndoGivesBackToTheByte)
{
    const Row rows[] = {
        { "name the script",
            [](WritingSystemEditor &panel, const Language &) {
                for (QLineEdit *field : panel.findChildren<QLineEdit *>()) {
                    if (field->accessibleName() == u"Script name"_qs) {
                        // setText alone does not emit editingFinished, so the signal is sent by
                        // hand, as if the user had pressed Enter or left the field.
                        field->setText(u"Quill Hand"_qs);
                        Q_EMIT field->editingFinished();
                    }
                }
                return u"Edit Script of “Eldar”"_qs;
            } },
        { "draw a line on the glyph",
            [](WritingSystemEditor &panel, const Language &language) {
                const QString label = glyphLabel(panel, language);
                iw::desktop::writingsystem::GlyphCanvas &canvas = *panel.canvas();
                panel.toolPalette()->setTool(iw::app::writingsystem::CanvasTool::line);
                // The ends are given in glyph coordinates and turned into widget pixels, which
                // keeps the drag independent of the canvas size.
                const QPoint from = canvas.mapFromGlyph(0.2, 0.8).toPoint();
                const QPoint to = canvas.mapFromGlyph(0.8, 0.2).toPoint();
                QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, from);
                // The drag moves in quarters, the fourth step landing on the release point. The
                // events are built by hand because they must report the left button as held, which
                // QTest::mouseMove has no argument for.
                for (int step = 1; step <= 4; ++step) {
                    const QPointF at = QPointF(from + (to - from) * step / 4);
                    QMouseEvent move(
                        QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(&canvas, &move);
                }
                QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, to);
                return label;
            } },
        { "add a guide",
            [](WritingSystemEditor &panel, const Language &) {
                clickButton(panel, u"Add guide"_qs);
                return u"Edit Script of “Eldar”"_qs;
            } },
        { "add a generator channel",
            [](WritingSystemEditor &panel, const Language &) {
                // The search starts at the articulation pane, so a button with the same text
                // elsewhere in the editor cannot be hit.
                clickButton(*panel.articulationPane(), u"Add channel"_qs);
                return QStringLiteral("Edit Articulation of “%1” in “Eldar”").arg(panel.canvas()->glyph().name);
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new project and editor, so its undo count starts fresh. The project is
        // declared before the panel and so outlives it, as the panel is given a pointer to its
        // workspace.
        iw::test::McpProject desk(iw::test::addToolLanguage);
        Project &project = desk.project();
        iw::core::undo::UndoStack &stack = desk.workspace().undoStack();
        WritingSystemEditor panel;
        // The size is set and the panel shown before the drawing row maps glyph points to pixels
        // and sends mouse events there.
        panel.resize(1500, 900);
        panel.show();
        panel.setWorkspace(&desk.workspace());
        panel.showLanguage(languageIn(project));
        const Language &language = *project.objectAs<Language>(languageIn(project));
        // Taken after the language is shown, so the comparison covers the row's action and not the
        // filling of the panel.
        const auto before = iw::app::persistence::projectFiles(project);
        const QString label = row.run(panel, language);
        iw::test::stopModalAnswers();
        // Fatal: a wrong count ends the whole test, later rows included, before undo runs on a
        // stack in an unexpected state.
        ASSERT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(stack.undoText(), label);
        const auto done = iw::app::persistence::projectFiles(project);
        // Without this, an action that changed nothing would pass the undo and redo comparisons
        // below.
        EXPECT_NE(done, before);
        stack.undo();
        EXPECT_EQ(iw::app::persistence::projectFiles(project), before) << "undo did not give back the files";
        stack.redo();
        EXPECT_EQ(iw::app::persistence::projectFiles(project), done) << "redo did not give the change again";
    }
}

} // namespace
} // namespace scriptcommandtabletest
