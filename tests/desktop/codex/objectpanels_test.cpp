/*
 * These tests cover the dialogs that set an object's tags and audiences, and the panel that lists
 * pinned objects. The dialogs work on a copy of the choice and write to the object in accept(),
 * pushing one undo step if something changed. The panel reads the project's pins when its
 * workspace is set or refresh() is called, and reports a chosen row through a signal. Prompts are
 * answered by a timer that must be set before the click that opens them.
 */
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/codex/pinnedpanel.h"

#include "codex/codexfixture.h"

#include "core/undo/undostack.h"

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::codex::ObjectTagsDialog;
using iw::desktop::codex::ObjectVisibilityDialog;
using iw::desktop::codex::PinnedPanel;
using iw::test::buttonNamed;
using iw::test::CodexFixture;

// Answers the next item prompt with the text (or its preselected item when
// the text is empty).
void answerPrompt(const QString &text)
{
    // The prompt blocks the caller in its own event loop, and this timer fires inside it. If no
    // prompt is open by then, nothing happens.
    QTimer::singleShot(0, [text] {
        auto *prompt = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!prompt)
            return;
        // A null string leaves the offered item in place; any other text, even an empty one that
        // is not null, replaces it.
        if (!text.isNull())
            prompt->setTextValue(text);
        prompt->accept();
    });
}

TEST(ObjectTagsDialog, AddsTrimmedNewTagsAndPushesOnlyAChange)
{
    CodexFixture codex;
    codex.bram->setTags({ QStringLiteral("ally") });
    codex.aria->setTags({ QStringLiteral("hero") });
    iw::core::undo::UndoStack &stack = codex.workspace->undoStack();

    ObjectTagsDialog unchanged(codex.aria, codex.workspace.get());
    // Accepting the tags as they stand pushes no step, so undo never holds an entry that does
    // nothing.
    unchanged.accept();
    EXPECT_EQ(stack.undoCount(), 0);

    ObjectTagsDialog dialog(codex.aria, codex.workspace.get());
    // Confirming the prompt as offered adds the project's first tag.
    answerPrompt(QString());
    QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Add…")), Qt::LeftButton);
    // Aria now has "hero" and "ally". Trimmed, this is "hero" again and adds nothing, while "Hero"
    // below differs in case and becomes the third tag.
    answerPrompt(QStringLiteral("  hero "));
    QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Add…")), Qt::LeftButton);
    answerPrompt(QStringLiteral("Hero"));
    QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Add…")), Qt::LeftButton);
    ASSERT_EQ(dialog.tagList()->count(), 3);
    dialog.accept();
    EXPECT_EQ(codex.aria->tags(),
        (std::set<QString> { QStringLiteral("Hero"), QStringLiteral("ally"), QStringLiteral("hero") }));
    // Three prompts were answered, but only accepting the dialog pushes a step.
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Set Tags of “Aria”"));
}

TEST(ObjectVisibilityDialog, RestrictsToTickedAudiencesAndDropsUndefinedOnes)
{
    CodexFixture codex;
    codex.workspace->project().setAudiences({ QStringLiteral("Players"), QStringLiteral("Editor") });
    // "Gone" is not among the project's audiences, so it gets no box and is dropped when the
    // dialog is accepted. Box 0 is Players, the one defined audience Aria already has.
    codex.aria->setAudiences({ QStringLiteral("Gone"), QStringLiteral("Players") });
    iw::core::undo::UndoStack &stack = codex.workspace->undoStack();

    ObjectVisibilityDialog dialog(codex.aria, codex.workspace.get());
    ASSERT_EQ(dialog.audienceBoxes().size(), 2u);
    EXPECT_FALSE(dialog.everyoneBox()->isChecked());
    EXPECT_TRUE(dialog.audienceBoxes()[0]->isChecked());
    EXPECT_TRUE(dialog.audienceBoxes()[0]->isEnabled());
    QTest::keyClick(dialog.audienceBoxes()[1], Qt::Key_Space);
    dialog.accept();
    EXPECT_EQ(codex.aria->audiences(), (std::set<QString> { QStringLiteral("Editor"), QStringLiteral("Players") }));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Set Visibility of “Aria”"));

    ObjectVisibilityDialog everyone(codex.aria, codex.workspace.get());
    QTest::keyClick(everyone.everyoneBox(), Qt::Key_Space);
    EXPECT_FALSE(everyone.audienceBoxes()[0]->isEnabled());
    everyone.accept();
    // An empty set means visible to everyone, so ticking that box clears the audiences and does
    // not list them all.
    EXPECT_TRUE(codex.aria->audiences().empty());
    EXPECT_EQ(stack.undoCount(), 2);
}

TEST(ObjectVisibilityDialog, WithoutAudiencesShowsTheNoteAndChangesNothing)
{
    CodexFixture codex;
    ObjectVisibilityDialog dialog(codex.aria, codex.workspace.get());
    EXPECT_TRUE(dialog.audienceBoxes().empty());
    bool note = false;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        note = note || label->text().startsWith(QStringLiteral("No audiences are defined yet."));
    EXPECT_TRUE(note);
    // With no audiences to choose from, accepting pushes no undo step.
    dialog.accept();
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 0);
}

TEST(PinnedPanel, ListsLivePinsInIdOrderAndAPlaceholderThatDoesNothing)
{
    CodexFixture codex;
    PinnedPanel panel;
    panel.setWorkspace(codex.workspace.get());
    ASSERT_EQ(panel.list()->count(), 1);
    EXPECT_EQ(panel.list()->item(0)->text(), QStringLiteral("No pinned items."));
    QSignalSpy chosen(&panel, &PinnedPanel::objectChosen);
    // The list's signal is emitted directly, which stands for a click without the panel having to
    // be shown.
    Q_EMIT panel.list()->itemClicked(panel.list()->item(0));
    EXPECT_EQ(chosen.count(), 0);

    iw::core::project::Project &project = codex.workspace->project();
    project.setPinned(codex.cole->id(), true);
    project.setPinned(codex.aria->id(), true);
    // This id belongs to no object, so the pin must not appear in the list.
    project.setPinned(ContentId::create(), true);
    panel.refresh();
    std::vector<ContentId> expected = { codex.aria->id(), codex.cole->id() };
    // Ids are created anew for each run, so either Aria or Cole may come first; the expected order
    // is sorted the same way.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(panel.ids(), expected);
    ASSERT_EQ(panel.list()->count(), 2);
    Q_EMIT panel.list()->itemClicked(panel.list()->item(1));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().value<ContentId>(), expected[1]);

    // Without a workspace the list is empty; the placeholder is for a project that has no pins.
    panel.setWorkspace(nullptr);
    EXPECT_EQ(panel.list()->count(), 0);
}

} // namespace
