/*
 * Drives a PdfViewerPanel through opening, paging, zooming and capturing a quote, and reads the
 * results from its labels, its QPdfDocument and its QPdfView. The long file is written once and
 * shared through static members, while each test gets a fresh panel. Capturing opens a modal
 * dialog, so a test first sets up the answer with answerCapture and then calls captureCurrentPage.
 * Page indexes in the code count from 0, while the texts shown count from 1.
 */
#include "desktop/media/pdfviewerpanel.h"

#include "pdffiles.h"
#include "support/modalanswers.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace iw::desktop::media {
namespace {

// One long file for the whole suite: 2,000 pages take a moment to write.
class PdfViewer : public ::testing::Test
{
protected:
    // Runs once, before the first test. The result is only stored here; the paging test asserts it
    // before it opens the file.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        longFile = QDir(folder->path()).filePath(QStringLiteral("long.pdf"));
        written = test::writeLongPdf(longFile, 2000, QStringLiteral("The quoted words"));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder and the long file in it. By now the
        // last test's panel is gone, so nothing has the file open.
        delete folder;
        folder = nullptr;
    }
    void TearDown() override { test::stopModalAnswers(); }

    // Answers the capture dialog: the page label, an optional selection of
    // the first `select` characters, a replacement text, and accept or not.
    void answerCapture(QString *label, int select, const QString &replace = QString(), bool accept = true)
    {
        // The lambda runs later, when captureCurrentPage opens the dialog, so it copies its
        // arguments. The string behind `label` is written through a pointer and must still exist
        // then.
        test::whenModalOpens<QDialog>([=](QDialog *dialog) {
            const auto labels = dialog->findChildren<QLabel *>();
            if (label && !labels.isEmpty())
                *label = labels.first()->text();
            auto *editor = dialog->findChild<QPlainTextEdit *>();
            // A null string keeps the page text the panel put there; an empty but non-null one
            // would clear the editor.
            if (!replace.isNull())
                editor->setPlainText(replace);
            QTextCursor cursor = editor->textCursor();
            // Moving to 0 without KeepAnchor drops any selection. The second move then selects
            // from the start: 5 in "first second" marks "first", and 0 leaves nothing selected.
            cursor.setPosition(0);
            if (select > 0)
                cursor.setPosition(select, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Capture"));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    }

    static QTemporaryDir *folder;
    static QString longFile;
    static bool written;
    PdfViewerPanel panel;
};

QTemporaryDir *PdfViewer::folder = nullptr;
QString PdfViewer::longFile;
bool PdfViewer::written = false;

TEST_F(PdfViewer, StartsWithNothingOpen)
{
    EXPECT_EQ(panel.titleLabel()->text(), QStringLiteral("No PDF open"));
    EXPECT_TRUE(panel.pageLabel()->text().isEmpty());
    // An empty path is ignored together with its title, so "Nothing" must not show up in the
    // label.
    panel.openFile(QString(), QStringLiteral("Nothing"));
    EXPECT_EQ(panel.titleLabel()->text(), QStringLiteral("No PDF open"));
    QSignalSpy captured(&panel, &PdfViewerPanel::captureQuote);
    panel.captureCurrentPage(); // no document: no dialog
    EXPECT_EQ(captured.count(), 0);
    // No file yet, so no PDF engine either: the page and zoom buttons do
    // nothing.
    panel.goToNextPage();
    panel.goToPreviousPage();
    panel.zoomIn();
    panel.zoomOut();
    panel.fitWidth();
    EXPECT_EQ(panel.currentPage(), 0);
    EXPECT_FALSE(panel.hasDocument());
    EXPECT_TRUE(panel.pageLabel()->text().isEmpty());
    EXPECT_EQ(panel.document()->status(), QPdfDocument::Status::Null);
}

TEST_F(PdfViewer, ALongFileOpensAndPagesStepWithinIt)
{
    ASSERT_TRUE(written);
    panel.resize(600, 400);
    panel.show();
    panel.openFile(longFile, QString());
    EXPECT_EQ(panel.titleLabel()->text(), longFile); // no title: the path
    EXPECT_EQ(panel.document()->pageCount(), 2000);
    EXPECT_EQ(panel.pageLabel()->text(), QStringLiteral("Page 1 of 2000"));
    panel.goToPreviousPage(); // on the first page: nothing
    EXPECT_EQ(panel.currentPage(), 0);
    panel.goToNextPage();
    EXPECT_EQ(panel.pageLabel()->text(), QStringLiteral("Page 2 of 2000"));
    // The window keeps painting while the pages are laid out and drawn.
    QTest::qWait(50);
    panel.repaint();
    // The panel stands on index 1, so 1,998 steps bring it to index 1999, the last page.
    for (int step = 0; step < 1998; ++step)
        panel.goToNextPage();
    EXPECT_EQ(panel.pageLabel()->text(), QStringLiteral("Page 2000 of 2000"));
    panel.goToNextPage(); // on the last page: nothing
    EXPECT_EQ(panel.currentPage(), 1999);
    // Opening the same path again still starts over at the first page, and a given title takes the
    // place of the path.
    panel.openFile(longFile, QStringLiteral("Field Notes"));
    EXPECT_EQ(panel.titleLabel()->text(), QStringLiteral("Field Notes"));
    EXPECT_EQ(panel.currentPage(), 0);
    panel.hide();
}

TEST_F(PdfViewer, UnreadableFilesAreReported)
{
    QTemporaryDir local;
    const QString locked = QDir(local.path()).filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(test::writeLockedPdf(locked, "user secret", "owner secret"));
    {
        // The fixture really is locked: a reader without the password is refused.
        QPdfDocument check;
        EXPECT_EQ(check.load(locked), QPdfDocument::Error::IncorrectPassword);
    }
    const QString broken = QDir(local.path()).filePath(QStringLiteral("broken.pdf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\nthis is where the rest of the file should have been");
    file.close();
    struct Case
    {
        const char *name;
        QString path;
        QString title;
    };
    // The missing file has no title, so its message must fall back to the path. The last row
    // passes a folder, a path that exists but cannot be read as a file.
    const Case cases[] = {
        { "locked with a password", locked, QStringLiteral("Locked") },
        { "damaged", broken, QStringLiteral("Broken") },
        { "missing", QDir(local.path()).filePath(QStringLiteral("missing.pdf")), QString() },
        { "no PDF at all", QDir(local.path()).path(), QStringLiteral("A folder") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel.openFile(longFile, QString()); // a good file first: its pages must go
        panel.openFile(c.path, c.title);
        // The title turns into the error message, while the empty page label and the page count of
        // 0 show that nothing of the long file is left.
        EXPECT_EQ(panel.titleLabel()->text(),
            QStringLiteral("Could not open PDF: %1").arg(c.title.isEmpty() ? c.path : c.title));
        EXPECT_TRUE(panel.pageLabel()->text().isEmpty());
        EXPECT_EQ(panel.document()->pageCount(), 0);
    }
}

TEST_F(PdfViewer, ZoomStaysWithinItsBounds)
{
    panel.openFile(longFile, QString());
    // From 1.0 a step gives 1.25. The same factor would take 7.0 to 8.75, so the 8.0 expected here
    // is the upper bound; 0.22 stops at the lower one, 0.2.
    panel.pdfView()->setZoomFactor(7.0);
    panel.zoomIn();
    // QPdfView applies the zoom factor only in Custom mode, so a zoom step has to leave the
    // fitting modes.
    EXPECT_EQ(panel.pdfView()->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_DOUBLE_EQ(panel.pdfView()->zoomFactor(), 8.0);
    panel.pdfView()->setZoomFactor(0.22);
    panel.zoomOut();
    EXPECT_DOUBLE_EQ(panel.pdfView()->zoomFactor(), 0.2);
    panel.pdfView()->setZoomFactor(1.0);
    panel.zoomIn();
    EXPECT_DOUBLE_EQ(panel.pdfView()->zoomFactor(), 1.25);
    panel.fitWidth();
    EXPECT_EQ(panel.pdfView()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
}

TEST_F(PdfViewer, CapturesAQuoteFromTheCurrentPage)
{
    // Two steps lead to index 2, the page on which writeLongPdf printed the extra words. The
    // dialog calls it page 3, but the signal carries the index 2.
    panel.openFile(longFile, QString());
    panel.goToNextPage();
    panel.goToNextPage();
    QSignalSpy captured(&panel, &PdfViewerPanel::captureQuote);
    QString label;
    answerCapture(&label, 0);
    panel.captureCurrentPage();
    EXPECT_EQ(label, QStringLiteral("Select the quote from page 3 (or edit the text), then choose Capture."));
    ASSERT_EQ(captured.count(), 1);
    EXPECT_TRUE(captured.at(0).at(0).toString().contains(QStringLiteral("The quoted words")));
    EXPECT_EQ(captured.at(0).at(1).toInt(), 2);

    struct Case
    {
        const char *name;
        QString text;
        int select;
        bool accept;
        QString quote; // null: nothing emitted
    };
    // Trimming touches the ends only, so the line break inside the first text stays. White space
    // alone emits nothing even though the dialog is accepted.
    const Case cases[] = {
        { "edited whole text, trimmed", QStringLiteral("  line one\nline two \n"), 0, true,
            QStringLiteral("line one\nline two") },
        { "the selection only", QStringLiteral("first second"), 5, true, QStringLiteral("first") },
        { "white space only", QStringLiteral(" \n\t "), 0, true, QString() },
        { "cancelled", QStringLiteral("kept"), 0, false, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One spy serves all the rows, so it is emptied for the count to start from 0 each time.
        captured.clear();
        answerCapture(nullptr, c.select, c.text, c.accept);
        panel.captureCurrentPage();
        // Tests for null, the mark for "nothing emitted", and not for an empty text.
        if (c.quote.isNull()) {
            EXPECT_EQ(captured.count(), 0);
            continue;
        }
        // Must be an ASSERT: at(0) on an empty spy would read past its end.
        ASSERT_EQ(captured.count(), 1);
        EXPECT_EQ(captured.at(0).at(0).toString(), c.quote);
    }
}

} // namespace
} // namespace iw::desktop::media
