/*
 * Exercises a sources panel through its public actions: adding, editing, copying, deleting,
 * importing, attaching a PDF and copying the bibliography. The checks look at the project's
 * sources, the undo stack, the list's labels and, for attachments, the files on disk. Dialog
 * answers are armed before the action that opens the dialog, since the action waits for them.
 * Sources put straight into the project need a refresh() before the list shows them. The
 * attachment tests stand outside the fixture and so must stop the modal answers themselves.
 */
#include "desktop/research/sourcespanel.h"

#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/research/sourcedialog.h"
#include "support/modalanswers.h"
#include "support/planningproject.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

namespace iw::desktop::research {
namespace {

using core::foundation::ContentId;
using core::research::Source;

class Sources : public ::testing::Test
{
protected:
    Sources() { panel.setWorkspace(planning.workspace.get()); }
    void TearDown() override { test::stopModalAnswers(); }

    QStringList labels() const
    {
        QStringList texts;
        for (int row = 0; row < panel.sourceList()->count(); ++row)
            texts.append(panel.sourceList()->item(row)->text());
        return texts;
    }

    // Reads the project and not the list, so it is right even when the panel has not been
    // refreshed. The order is that of objectIds(), which need not be the order of adding or of the
    // list.
    std::vector<Source *> sources() const
    {
        std::vector<Source *> found;
        for (const ContentId &id : planning.project().objectIds()) {
            if (auto *source = planning.project().objectAs<Source>(id))
                found.push_back(source);
        }
        return found;
    }

    // Declared before the panel so that the workspace is still there when the panel is destroyed.
    test::PlanningProject planning;
    SourcesPanel panel;
};

// Page 1 is the empty state and page 0 the list. The title typed with spaces is stored trimmed,
// and the undo label uses the trimmed form too.
TEST_F(Sources, AnEmptyProjectShowsTheEmptyStateUntilASourceIsAdded)
{
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    QSignalSpy changed(&panel, &SourcesPanel::sourcesChanged);
    test::whenModalOpens<SourceDialog>([](SourceDialog *dialog) {
        dialog->titleEdit()->setText(QStringLiteral("  River Notes "));
        dialog->citationKeyEdit()->setText(QStringLiteral("rn"));
        dialog->fieldEdit(QStringLiteral("author"))->setText(QStringLiteral("Ada Byron"));
        dialog->accept();
    });
    panel.addSource();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Add Source “River Notes”") });
    ASSERT_EQ(sources().size(), 1U);
    EXPECT_EQ(sources()[0]->title(), QStringLiteral("River Notes"));
    EXPECT_EQ(sources()[0]->citationKey(), QStringLiteral("rn"));
    panel.refresh();
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
}

// "Zoology" is added first but listed second, so the rows are ordered by title and not by when
// they were added. Choosing another style rewrites the citation after the dash at once, without a
// refresh(), and leaves titles and order alone.
TEST_F(Sources, UntitledSortsFirstAndTheStyleRelabelsInPlace)
{
    planning.addSource(QStringLiteral("Zoology"), {}, { { QStringLiteral("author"), QStringLiteral("Jane Smith") } });
    planning.addSource(QString(), {}, { { QStringLiteral("author"), QStringLiteral("Tom Doe") } });
    panel.refresh();
    const QStringList apa = labels();
    ASSERT_EQ(apa.size(), 2);
    EXPECT_TRUE(apa[0].startsWith(QStringLiteral("(untitled)  —  "))) << apa[0].toStdString();
    EXPECT_TRUE(apa[1].startsWith(QStringLiteral("Zoology  —  ")));
    panel.styleCombo()->setCurrentIndex(1);
    const QStringList mla = labels();
    EXPECT_NE(mla, apa);
    EXPECT_TRUE(mla[0].startsWith(QStringLiteral("(untitled)  —  ")));
    EXPECT_TRUE(mla[1].startsWith(QStringLiteral("Zoology  —  ")));
}

// Accepting the dialog untouched must leave neither an undo step nor a sourcesChanged signal. A
// real change then gives exactly one step, labelled with the title from before the edit.
TEST_F(Sources, EditingWithoutAChangePushesNothing)
{
    Source *source = planning.addSource(
        QStringLiteral("River"), QStringLiteral("r"), { { QStringLiteral("file"), QStringLiteral("assets/r.pdf") } });
    QSignalSpy changed(&panel, &SourcesPanel::sourcesChanged);
    test::whenModalOpens<SourceDialog>([](SourceDialog *dialog) { dialog->accept(); });
    panel.editSource(source->id());
    EXPECT_FALSE(planning.stack().canUndo());
    EXPECT_EQ(changed.count(), 0);
    test::whenModalOpens<SourceDialog>([](SourceDialog *dialog) {
        dialog->titleEdit()->setText(QStringLiteral("River Notes"));
        dialog->accept();
    });
    panel.editSource(source->id());
    EXPECT_EQ(source->title(), QStringLiteral("River Notes"));
    // The dialog has no row for "file", so this shows that an edit of the title does not lose the
    // attached file.
    EXPECT_EQ(source->fields().at(QStringLiteral("file")), QStringLiteral("assets/r.pdf"));
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Edit Source “River”") });
}

// The copy gets " (copy)" after its title but keeps the citation key, so two sources may share one
// key; only the id tells them apart.
TEST_F(Sources, DuplicateAddsACopyUnderANewId)
{
    Source *source = planning.addSource(QStringLiteral("River"), QStringLiteral("r"));
    panel.duplicateSource(source->id());
    ASSERT_EQ(sources().size(), 2U);
    // objectIds() does not promise which of the two comes first, so the copy is whichever one is
    // not the original.
    const Source *copy = sources()[0] == source ? sources()[1] : sources()[0];
    EXPECT_EQ(copy->title(), QStringLiteral("River (copy)"));
    EXPECT_EQ(copy->citationKey(), QStringLiteral("r"));
    EXPECT_NE(copy->id(), source->id());
}

TEST_F(Sources, TheDeleteKeyWithoutACurrentItemDoesNothingAndWithOneAsks)
{
    Source *source = planning.addSource(QStringLiteral("River"));
    panel.refresh();
    panel.show();
    panel.activateWindow();
    // Key presses depend on focus, and the list can hold focus only once its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.sourceList()->setFocus();
    // Cleared by hand so the test does not rely on what refresh() leaves selected. No answer is
    // armed for this first key press, so a question asked here would wait with nobody to close it.
    panel.sourceList()->setCurrentItem(nullptr);
    QTest::keyClick(panel.sourceList(), Qt::Key_Delete);
    EXPECT_FALSE(planning.stack().canUndo());
    panel.sourceList()->setCurrentRow(0);
    test::Told told;
    test::answerMessageBox(QMessageBox::Yes, &told);
    QTest::keyClick(panel.sourceList(), Qt::Key_Delete);
    EXPECT_EQ(told.text, QStringLiteral("Delete this source? This cannot be redone across a reload."));
    EXPECT_EQ(planning.project().object(source->id()), nullptr);
}

// Importing the same file twice doubles the sources: entries whose keys are already present are
// neither skipped nor merged. The counts go 3, then 6, and a single undo takes out the whole
// second import, back to 3.
TEST_F(Sources, ImportingThreeEntriesIsOneStepAndASecondImportAddsThreeMore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("refs.bib"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // write() returns the number of bytes written, or -1 on an error, so a count above zero is
    // what shows the text was accepted.
    ASSERT_GT(file.write("@book{a2001, title={Alpha}, author={Ann Ash}, year={2001}}\n"
                         "@article{b2002, title={Beta}, author={Bo Birch}, year={2002}}\n"
                         "@misc{c2003, title={Gamma}}\n"),
        0);
    file.close();
    for (int round = 1; round <= 2; ++round) {
        // Armed anew in each round, because each import opens the file dialog again.
        test::chooseInFileDialog(path);
        panel.importBibTeXFile();
        EXPECT_EQ(planning.stack().undoText(), QStringLiteral("Import 3 Sources"));
        EXPECT_EQ(sources().size(), static_cast<std::size_t>(3 * round));
    }
    planning.stack().undo();
    EXPECT_EQ(sources().size(), 3U);
}

TEST_F(Sources, AFileWithoutEntriesIsReported)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("empty.bib"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("% nothing here\n");
    file.close();
    // Both answers are set up before the import, since the file dialog and the message box open
    // one after the other within a single call. A file with only a comment line gives no entries,
    // so the user is told and the undo stack stays empty.
    test::chooseInFileDialog(path);
    test::Told told;
    test::answerMessageBox(QMessageBox::Ok, &told);
    panel.importBibTeXFile();
    EXPECT_EQ(told.text, QStringLiteral("No sources were found in the file."));
    EXPECT_FALSE(planning.stack().canUndo());
}

// The second half adds a source without refreshing the panel, so the bibliography is built from
// the project and not from the rows of the list.
TEST_F(Sources, CopyBibliographyWithoutSourcesSaysSoAndWithThemFillsTheClipboard)
{
    test::Told told;
    test::answerMessageBox(QMessageBox::Ok, &told);
    panel.copyBibliography();
    EXPECT_EQ(told.text, QStringLiteral("There are no sources to include yet."));
    planning.addSource(
        QStringLiteral("River Notes"), {}, { { QStringLiteral("author"), QStringLiteral("Ada Byron") } });
    // Emptied first, so that text left on the clipboard from before cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    panel.copyBibliography();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("River Notes")));
}

TEST(SourcesAttach, NumbersTheCopyAfterTakenNamesAndUndoKeepsTheFile)
{
    QTemporaryDir projectFolder;
    QTemporaryDir outside;
    ASSERT_TRUE(projectFolder.isValid() && outside.isValid());
    // Given a folder on disk, because attaching copies the file beneath it.
    app::workspace::Workspace workspace(std::make_unique<core::project::Project>(), projectFolder.path());
    auto source = std::make_unique<Source>(ContentId::create(), core::research::SourceType::book, QStringLiteral("R"));
    // Kept because the unique_ptr is moved into the project on the next line; the project owns the
    // source from then on.
    Source *added = source.get();
    workspace.project().addObject(std::move(source));
    ASSERT_TRUE(QDir(projectFolder.path()).mkpath(QStringLiteral("assets")));
    const QString assets = projectFolder.filePath(QStringLiteral("assets"));
    // With notes.pdf and notes-1.pdf both taken, the copy must become notes-2.pdf. Each file is
    // closed and flushed when its QFile goes out of scope at the end of the round.
    for (const QString &name : { QStringLiteral("notes.pdf"), QStringLiteral("notes-1.pdf") }) {
        QFile taken(QDir(assets).filePath(name));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("old");
    }
    const QString chosen = outside.filePath(QStringLiteral("notes.pdf"));
    QFile pdf(chosen);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4 new");
    pdf.close();

    SourcesPanel panel;
    panel.setWorkspace(&workspace);
    test::chooseInFileDialog(chosen);
    panel.attachPdf(added->id());
    // No fixture does this here, so it is done by hand as soon as the action returns.
    test::stopModalAnswers();
    // The stored path is relative to the project folder, with forward slashes, so it does not
    // depend on where the project lies.
    EXPECT_EQ(added->fields().at(QStringLiteral("file")), QStringLiteral("assets/notes-2.pdf"));
    QFile copied(QDir(assets).filePath(QStringLiteral("notes-2.pdf")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("%PDF-1.4 new"));
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Attach File to “R”"));
    // Undo takes the field off the source but leaves the copied file on disk. Undo therefore works
    // on the project's objects only, and an unused copy can remain in assets.
    workspace.undoStack().undo();
    EXPECT_FALSE(added->hasField(u"file"));
    EXPECT_TRUE(QFile::exists(QDir(assets).filePath(QStringLiteral("notes-2.pdf"))));
}

// The planning project has no folder to copy into, so the action stops at a message. No file
// dialog answer is armed, which means the message must come before any file is asked for.
TEST(SourcesAttach, AProjectNeverSavedIsAskedToSaveFirst)
{
    test::PlanningProject planning;
    Source *source = planning.addSource(QStringLiteral("R"));
    SourcesPanel panel;
    panel.setWorkspace(planning.workspace.get());
    test::Told told;
    test::answerMessageBox(QMessageBox::Ok, &told);
    panel.attachPdf(source->id());
    test::stopModalAnswers();
    EXPECT_EQ(told.text, QStringLiteral("Save the project before attaching a PDF."));
    EXPECT_FALSE(source->hasField(u"file"));
    EXPECT_FALSE(planning.stack().canUndo());
}

} // namespace
} // namespace iw::desktop::research
