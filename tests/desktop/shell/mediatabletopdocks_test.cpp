/*
 * Works the media and tabletop docks of a window on the sample project and checks how the window
 * joins their panels to the rest. The tests emit a panel's signal themselves, as if the user had
 * acted in it, and then look at the far side: the raised dock, the viewer, the project's objects,
 * the undo stack or the status bar. Loading and speech can go on after the call that starts them
 * has returned, so those results are waited for with a time limit. Quotes take their name from the
 * PDF that was opened before them, which makes the order of the signals matter.
 */
#include "desktop/shell/mainwindow.h"

#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/document/document.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/media/mediagallerypanel.h"
#include "desktop/media/mediaviewer.h"
#include "desktop/media/pdfviewerpanel.h"
#include "desktop/media/readaloud.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/ttrpg/genretoolspanel.h"
#include "desktop/ttrpg/randomtablespanel.h"
#include "desktop/ttrpg/statblockspanel.h"

#include "support/samplewindow.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtTest/QTest>
#include <QtTextToSpeech/QTextToSpeech>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>

#include <DockAreaWidget.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

namespace {

using iw::core::content::ObjectKind;
using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;
namespace media = iw::desktop::media;
namespace ttrpg = iw::desktop::ttrpg;

class MediaTabletopDocksTest : public iw::test::SampleWindowTest
{
protected:
    // Gives the id kept in the current row's user data, or an empty string when no row is current,
    // so that a missing selection fails the comparison and does not crash the test.
    static QString currentIdText(const QListWidget *list)
    {
        return list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : QString();
    }
};

TEST_F(MediaTabletopDocksTest, DocksHoldThePanelsOfTheOpenProject)
{
    auto *gallery = panel<media::MediaGalleryPanel>("Gallery");
    ASSERT_TRUE(gallery);
    EXPECT_TRUE(panel<media::MediaViewer>("Media"));
    EXPECT_TRUE(panel<media::PdfViewerPanel>("PDF"));
    EXPECT_TRUE(panel<ttrpg::GenreToolsPanel>("Genre Tools"));
    auto *tables = panel<ttrpg::RandomTablesPanel>("Random Tables");
    auto *blocks = panel<ttrpg::StatBlocksPanel>("Stat Blocks");
    // The pointers have to be good before the lists are read. Each list is expected to hold
    // exactly one row, so a second picture, table or stat block in the sample project means new
    // counts here.
    ASSERT_TRUE(tables && blocks);
    EXPECT_EQ(gallery->mediaList()->count(), 1);
    EXPECT_EQ(tables->tableList()->count(), 1);
    EXPECT_EQ(blocks->blockList()->count(), 1);
}

TEST_F(MediaTabletopDocksTest, NavigatingToATableOrStatBlockSelectsIt)
{
    struct Row
    {
        ObjectKind kind;
        const char *dock;
        QListWidget *list;
    };
    const Row rows[] = {
        { ObjectKind::random_table, "Random Tables", panel<ttrpg::RandomTablesPanel>("Random Tables")->tableList() },
        { ObjectKind::stat_block, "Stat Blocks", panel<ttrpg::StatBlocksPanel>("Stat Blocks")->blockList() },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dock);
        const ContentId id = firstOf(row.kind);
        // The list has a single row and may already stand on it. With the row cleared first, only
        // the navigation can account for the selection found afterwards.
        row.list->setCurrentRow(-1);
        EXPECT_TRUE(window->navigateToObject(id));
        // The list rows store the id as text without braces, while QUuid writes braces by default,
        // so the expected text has to ask for the same form.
        EXPECT_EQ(currentIdText(row.list), id.uuid().toString(QUuid::WithoutBraces));
        EXPECT_TRUE(isRaised(QString::fromLatin1(row.dock)));
    }
}

TEST_F(MediaTabletopDocksTest, AGalleryActivationShowsTheMediaInTheViewer)
{
    auto *gallery = panel<media::MediaGalleryPanel>("Gallery");
    auto *viewer = panel<media::MediaViewer>("Media");
    const ContentId picture = firstOf(ObjectKind::media);
    Q_EMIT gallery->mediaActivated(picture);
    EXPECT_EQ(viewer->mediaId(), picture);
    EXPECT_TRUE(isRaised(QStringLiteral("Media")));
    // The viewer knows its media id as soon as the signal returns but may still be loading, so the
    // page is looked at only once loading has ended.
    ASSERT_TRUE(QTest::qWaitFor([viewer] { return !viewer->isLoading(); }, 10000));
    EXPECT_EQ(viewer->pages()->currentIndex(), media::MediaViewer::picturePage);
}

TEST_F(MediaTabletopDocksTest, ACapturedQuoteBecomesANoteInOneStep)
{
    // Read before the capture, because the note has to go under the document that was current at
    // that moment.
    const ContentId parent = window->currentDocument();
    const int steps = window->workspace().undoStack().undoCount();
    // The signal counts pages from zero and the texts count from one: page 2 becomes “p. 3” in the
    // title and “page 3” in the status bar. The spaces around the quote are cut off before it
    // becomes the note's body.
    Q_EMIT panel<media::PdfViewerPanel>("PDF")->captureQuote(QStringLiteral("  The river keeps its own counsel.  "), 2);
    EXPECT_EQ(window->workspace().undoStack().undoCount(), steps + 1);
    // No source's PDF has been opened in this test, so the quote is credited to plain “PDF”. Once
    // a source is opened its title stands there.
    EXPECT_EQ(window->workspace().undoStack().undoText(), QStringLiteral("Capture Quote from “PDF”"));
    const iw::core::document::Document *note = nullptr;
    // The signal hands back no id, so the new note is looked up by its title among the project's
    // objects.
    for (const auto &[id, object] : project().objects()) {
        const auto *document = dynamic_cast<const iw::core::document::Document *>(object.get());
        if (document && document->title() == QStringLiteral("Quote from PDF, p. 3"))
            note = document;
    }
    ASSERT_TRUE(note);
    EXPECT_EQ(note->kind(), iw::core::document::DocumentKind::note);
    EXPECT_EQ(note->body(), QStringLiteral("The river keeps its own counsel."));
    EXPECT_EQ(note->parentId(), parent);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Captured a quote from page 3"));
    // White space only makes nothing.
    Q_EMIT panel<media::PdfViewerPanel>("PDF")->captureQuote(QStringLiteral(" \n "), 0);
    // The count still includes the first capture and nothing else, so the blank quote did not even
    // leave an empty step to undo.
    EXPECT_EQ(window->workspace().undoStack().undoCount(), steps + 1);
}

TEST_F(MediaTabletopDocksTest, ASourcesAttachedPdfOpensInThePdfDockAndItsQuotesCiteIt)
{
    // A one-page PDF attached to a source by a path inside the project.
    const QString folder = window->workspace().folderPath();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("assets")));
    {
        // The inner block matters: at its end the painter goes first and the writer after it,
        // which finishes the file on disk before the PDF dock is asked to open it.
        QPdfWriter writer(QDir(folder).filePath(QStringLiteral("assets/atlas.pdf")));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Atlas"));
    }
    // Adds a book source as an undo step and returns its id. The id is read before the source is
    // moved into the command, as the pointer is null afterwards. An empty file name leaves the
    // field unset, which makes a source with nothing attached.
    const auto addSource = [this](const QString &title, const QString &file) {
        auto source = std::make_unique<iw::core::research::Source>(
            ContentId::create(), iw::core::research::SourceType::book, title);
        if (!file.isEmpty())
            source->setField(QStringLiteral("file"), file);
        const ContentId id = source->id();
        window->workspace().undoStack().push(
            std::make_unique<iw::core::content::AddObjectCommand>(&project(), std::move(source)));
        return id;
    };
    const ContentId attached = addSource(QStringLiteral("River Atlas"), QStringLiteral("assets/atlas.pdf"));
    const ContentId bare = addSource(QStringLiteral("Hearsay"), QString());
    auto *sources = panel<iw::desktop::research::SourcesPanel>("Sources");
    auto *pdf = panel<media::PdfViewerPanel>("PDF");
    ASSERT_TRUE(sources && pdf);

    // Without an attached file nothing opens.
    Q_EMIT sources->openSourcePdf(bare);
    // Has to be checked before the attached source is opened: Null means that no document is
    // loaded, and the next signal loads one.
    EXPECT_EQ(pdf->document()->status(), QPdfDocument::Status::Null);

    Q_EMIT sources->openSourcePdf(attached);
    EXPECT_TRUE(QTest::qWaitFor([pdf] { return pdf->document()->status() == QPdfDocument::Status::Ready; }, 5000));
    EXPECT_EQ(pdf->document()->pageCount(), 1);
    EXPECT_TRUE(isRaised(QStringLiteral("PDF")));

    // A quote captured now is the source's.
    Q_EMIT pdf->captureQuote(QStringLiteral("Rivers run."), 0);
    bool cited = false;
    for (const auto &[id, object] : project().objects()) {
        const auto *document = dynamic_cast<const iw::core::document::Document *>(object.get());
        // Page 0 gives “p. 1”, and the title of the source just opened takes the place of “PDF”.
        if (document && document->title() == QStringLiteral("Quote from River Atlas, p. 1"))
            cited = true;
    }
    EXPECT_TRUE(cited);
}

TEST_F(MediaTabletopDocksTest, ReadAloudSpeaksTheSelectionOrTheWholeText)
{
    if (QTextToSpeech::availableEngines().isEmpty())
        GTEST_SKIP() << "No speech engine plug-in is installed, so nothing can be read aloud.";
    const auto read = [this] { return window->commands().run(QStringLiteral("editor.readAloud")); };
    ASSERT_TRUE(window->hasCommand(QStringLiteral("editor.stopReading")));
    window->commands().run(QStringLiteral("editor.stopReading")); // before any reading: nothing to stop, no engine made
    EXPECT_EQ(window->findChild<media::ReadAloud *>(), nullptr);
    iw::desktop::editor::DocumentEditor *editor = window->findChild<iw::desktop::editor::DocumentEditor *>();
    ASSERT_TRUE(editor);
    // Setting the text leaves the cursor at the start with nothing selected, so the first reading
    // has to fall back on the whole text.
    editor->setPlainText(QStringLiteral("First line.\nSecond line."));
    ASSERT_TRUE(read());
    auto *reader = window->findChild<media::ReadAloud *>();
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->engine());
    EXPECT_EQ(reader->lastText(), QStringLiteral("First line.\nSecond line."));
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(0);
    // KeepAnchor leaves the anchor at 0 while the position moves to 5, which selects the five
    // letters of “First” and nothing after them.
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    read();
    EXPECT_EQ(reader->lastText(), QStringLiteral("First"));
    window->commands().run(QStringLiteral("editor.stopReading"));
    // The engine may need a moment to stop. Only leaving the speaking state is asked for, so it
    // does not matter which other state it ends in.
    EXPECT_TRUE(QTest::qWaitFor([reader] { return reader->engine()->state() != QTextToSpeech::Speaking; }, 5000));
}

} // namespace
