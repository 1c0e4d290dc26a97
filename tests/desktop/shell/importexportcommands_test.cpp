/*
 * Drives the export and import commands of a real main window through their dialogs and checks
 * what ends up on disk, in the status bar, in message boxes and in the project. Answers for the
 * modal dialogs are set up first and the command is run after that, since the dialogs open while
 * the command is still running. Where the output can be computed, the expected result comes from
 * calling the application's own services on the same project or source. Comparing the project's
 * stored files before and after shows what a command changed.
 */
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/document/finaldraft.h"
#include "app/document/healthreport.h"
#include "app/document/screenplay.h"
#include "app/import/docximport.h"
#include "app/import/importedmanuscript.h"
#include "app/import/manuskriptimport.h"
#include "app/import/notionimport.h"
#include "app/import/obsidianimport.h"
#include "app/import/scrivenerimport.h"
#include "app/import/textimport.h"
#include "app/import/ywriterimport.h"
#include "app/markup/markdownhtml.h"
#include "app/persistence/objectformats.h"
#include "app/persistence/projectfile.h"
#include "app/persistence/zipwriter.h"
#include "app/publishing/docxwriter.h"
#include "app/publishing/epubwriter.h"
#include "app/publishing/exporthelpers.h"
#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/rtfwriter.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/project/exportmanuscriptdialog.h"

#include "desktop/frame/poolrun.h"
#include "support/filemodechecks.h"
#include "support/manuscriptproject.h"
#include "support/mcpdocuments.h"
#include "support/modalanswers.h"
#include "support/smalldisk.h"
#include "support/storedfiles.h"
#include "support/testchild.h"
#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

namespace {

using iw::app::import::ImportedManuscript;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::desktop::shell::MainWindow;
using ExportFormat = iw::desktop::project::ExportManuscriptDialog::ExportFormat;

using iw::test::storedFiles;

// Writes the bytes below root, making missing parent folders first, and returns the full path. An
// existing file is replaced. A failed or short write is recorded with EXPECT, since the fatal
// ASSERT macros cannot be used in a function that returns a value.
QString writeFile(const QString &root, const QString &relative, const QByteArray &bytes)
{
    const QString path = QDir(root).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    return path;
}

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look alike
// to the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An outside program's exit code and output; -1 when it is not installed.
std::pair<int, QString> runTool(const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return { -1, {} };
    QProcess process;
    // Error output is merged into the text so that a failed check can print what the tool
    // complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The result -2 covers a tool that did not start or did not end within three minutes. Callers
    // leave out their checks only on -1, so a tool that hangs makes the test fail.
    if (!process.waitForFinished(180000))
        return { -2, {} };
    return { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

// A document as compared across imports: title, parent's title, sort order
// and body; ids are fresh in every import.
using DocumentRow = std::tuple<QString, QString, int, QString>;

// Turns documents into rows that can be compared between two imports. The parent's id is replaced
// by its title, looked up in the same list, and the rows are sorted so that the order of the input
// does not matter. A scene Departure below a chapter Out becomes Departure, Out, its sort order
// and its body. A parent that is not in the list gives an empty title, just as no parent does.
std::vector<DocumentRow> rowsOf(const std::vector<const Document *> &documents)
{
    std::vector<DocumentRow> rows;
    for (const Document *document : documents) {
        QString parent;
        for (const Document *other : documents) {
            if (other->id() == document->parentId())
                parent = other->title();
        }
        rows.emplace_back(document->title(), parent, document->sortOrder(), document->body());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Packs the body into a zip with two entries, a bare content-types part and the main document
// part. The XML goes in as given, so the caller must pass well-formed elements that use the w
// prefix declared here.
QByteArray docxWith(const QString &bodyXml)
{
    const QString part = u"<?xml version=\"1.0\"?><w:document "
                         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"_qs
        + bodyXml + u"</w:body></w:document>"_qs;
    return iw::app::persistence::writeZip(
        { { u"[Content_Types].xml"_qs, "<Types/>" }, { u"word/document.xml"_qs, part.toUtf8() } });
}

QString docxParagraph(const QString &style, const QString &text)
{
    // An empty style leaves the paragraph properties out altogether instead of naming a style with
    // no name.
    const QString properties = style.isEmpty() ? QString() : u"<w:pPr><w:pStyle w:val=\"%1\"/></w:pPr>"_qs.arg(style);
    // The two values are filled in by one call, so a percent sign with a digit inside the first is
    // not replaced by the second. Neither is escaped, so the text must not hold XML markup
    // characters.
    return u"<w:p>%1<w:r><w:t>%2</w:t></w:r></w:p>"_qs.arg(properties, text);
}

// Builds a small XML file whose entities nest ten levels deep, a through j. The caller puts a
// reference to j into inner, which makes a parser that expands entities without a limit run out of
// memory or time.
QString billionLaughs(const QString &root, const QString &inner)
{
    QString xml = u"<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"lol\">"_qs;
    // Level 1 defines b as ten references to a, level 2 defines c as ten references to b, and
    // level 9 defines j as ten references to i. Expanding j once gives ten to the ninth copies of
    // lol, about three billion characters.
    for (int level = 1; level <= 9; ++level) {
        xml += u"<!ENTITY %1 \"%2\">"_qs.arg(
            QChar(u'a' + level), QString(u"&%1;"_qs.arg(QChar(u'a' + level - 1))).repeated(10));
    }
    return xml + u"]><%1>%2</%1>"_qs.arg(root, inner);
}

// Holds the scratch folder and the ids of two documents of the project that bind puts into a
// window: Part One with Arrival below it, and the screenplay Pilot beside them at the top level.
// The framework makes a new fixture object for each test, so the folder starts empty for a test
// but is shared by the rows of a table within it.
class ImportExportCommandsTest : public iw::test::WindowTest
{
public:
    // Public: the table rows name the documents through the fixture.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // Builds the project in a local helper and moves its workspace into the window, which holds it
    // from then on. Both ids are overwritten by each call, so they name documents of the window
    // bound last.
    void bind(MainWindow &window)
    {
        iw::test::ManuscriptProject manuscript;
        // Kept before Arrival is added, because Arrival needs this id as its parent.
        part = manuscript.addDocument(u"Part One"_qs, u"The *first* part."_qs)->id();
        manuscript.addDocument(u"Arrival"_qs, u"Alpha arrives at the harbour.\n\nShe waits."_qs, part);
        script = manuscript
                     .addDocument(u"Pilot"_qs, u"Title: Pilot\nRevision: Blue\n\nINT. HOUSE - DAY\n\nAnna waits.\n"_qs,
                         {}, DocumentKind::screenplay)
                     ->id();
        window.setWorkspace(std::move(manuscript.workspace));
    }

    // The manuscript as the export dialog's defaults compile it.
    static std::vector<iw::app::publishing::ManuscriptSection> sections(MainWindow &window)
    {
        iw::app::publishing::CompileOptions options;
        // These options have to match what an export with untouched dialog settings uses; a
        // difference here would make the byte comparisons fail although the export itself is
        // right.
        options.expandEmbeds = true;
        options.libraries = &window.workspace().libraries();
        return iw::app::publishing::collectManuscriptSections(window.workspace().project(), options);
    }

    QTemporaryDir dir;
    ContentId part;
    ContentId script;
};

// Exports the same small project once per format. Where the publishing service gives repeatable
// bytes the file must equal them; where an outside reader is named it must find the prose in the
// file or accept it. The PDF has no expected bytes and is checked by its content alone.
TEST_F(ImportExportCommandsTest, EveryManuscriptFormatIsTheServicesOutputAndOpensInOutsideReaders)
{
    struct Row
    {
        const char *name;
        ExportFormat format;
        const char *fileName;
        // The expected bytes; empty when the check is by content.
        std::function<QByteArray(MainWindow &, const iw::app::publishing::RtfAuthorInfo &)> expected;
        // Left empty for formats that no outside reader is tried on; the loop tests it first,
        // because calling an empty std::function throws.
        std::function<void(const QString &)> outside;
    };
    const Row rows[] = {
        { "Markdown", ExportFormat::Markdown, "book.md",
            [](MainWindow &w, const auto &) {
                return iw::app::publishing::renderManuscriptMarkdown(sections(w)).toUtf8();
            },
            {} },
        { "HTML", ExportFormat::Html, "book.html",
            // The page the MCP tool writes: the project's Markdown dialect, titled
            // with the project's name.
            [](MainWindow &w, const auto &) {
                // The page title is the name of the project folder, taken from the workspace in
                // the same way for the expected page.
                return iw::app::publishing::wrapHtmlPage(QFileInfo(w.workspace().folderPath()).fileName(), QString(),
                    iw::app::markup::markdownToHtml(iw::app::publishing::renderManuscriptMarkdown(sections(w))))
                    .toUtf8();
            },
            {} },
        { "PDF", ExportFormat::Pdf, "book.pdf", {},
            [](const QString &path) {
                // The first bytes identify a PDF even where no tool is installed to read its text.
                EXPECT_TRUE(readFile(path).startsWith("%PDF-"));
                // The dash as second argument makes pdftotext print to standard output, where
                // runTool collects it.
                const auto [code, text] = runTool(u"pdftotext"_qs, { path, u"-"_qs });
                // With the tool missing the text check is left out, not failed, so the test also
                // runs on machines without it.
                if (code != -1) {
                    EXPECT_TRUE(text.contains(u"Alpha arrives at the harbour."_qs)) << text.toStdString();
                }
            } },
        { "Word", ExportFormat::Docx, "book.docx",
            [](MainWindow &w, const auto &) { return iw::app::publishing::buildDocx(sections(w)); },
            [](const QString &path) {
                const auto [code, text] = runTool(u"pandoc"_qs, { u"-f"_qs, u"docx"_qs, u"-t"_qs, u"plain"_qs, path });
                if (code != -1) {
                    EXPECT_EQ(code, 0) << text.toStdString();
                    EXPECT_TRUE(text.contains(u"Alpha arrives at the harbour."_qs)) << text.toStdString();
                }
            } },
        { "EPUB", ExportFormat::Epub, "book.epub",
            [](MainWindow &w, const auto &) { return iw::app::publishing::buildEpub(sections(w), QString(), {}); },
            [](const QString &path) {
                // The validator is a Java archive; the Debian package's launcher
                // does not run it.
                const QString jar = u"/usr/share/java/epubcheck.jar"_qs;
                // Without the archive the file is still compared with the service's bytes; only
                // the validator's opinion is left out.
                if (!QFileInfo::exists(jar))
                    return;
                const auto [code, text] = runTool(u"java"_qs, { u"-jar"_qs, jar, path });
                if (code != -1) {
                    EXPECT_EQ(code, 0) << text.toStdString();
                }
            } },
        { "standard manuscript", ExportFormat::StandardManuscript, "book.rtf",
            [](MainWindow &w, const iw::app::publishing::RtfAuthorInfo &info) {
                return iw::app::publishing::buildRtf(sections(w), info).toUtf8();
            },
            [](const QString &path) {
                const auto [code, text] = runTool(u"pandoc"_qs, { u"-f"_qs, u"rtf"_qs, u"-t"_qs, u"plain"_qs, path });
                if (code != -1) {
                    EXPECT_TRUE(text.contains(u"Alpha arrives at the harbour."_qs)) << text.toStdString();
                }
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new window and project for each row, so the undo count starts at zero and no format
        // sees what another left behind.
        MainWindow window;
        bind(window);
        const QString before = storedFiles(window.workspace().project());
        const QString path = dir.filePath(QString::fromLatin1(row.fileName));
        iw::app::publishing::RtfAuthorInfo titlePage;
        iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
            [&row, &titlePage, path](iw::desktop::project::ExportManuscriptDialog *dialog) {
                // Relies on the box listing the formats in the order of the enum, since the enum's
                // value is used as the row.
                dialog->formatBox()->setCurrentIndex(static_cast<int>(row.format));
                // The expected RTF needs the same author details as the export, and they have to
                // be read here, while the dialog is still open.
                titlePage = dialog->titlePage();
                // The file chooser follows once this dialog is accepted, so its answer must be
                // waiting before accept is called.
                iw::test::chooseInFileDialog(path);
                dialog->accept();
            });
        ASSERT_TRUE(window.commands().run(u"export.manuscript"_qs));
        ASSERT_TRUE(QFileInfo::exists(path));
        if (row.expected) {
            // The expected bytes are built only after the export. That works because an export
            // leaves the project as it was, which the checks below confirm.
            EXPECT_EQ(readFile(path), row.expected(window, titlePage));
        }
        if (row.outside)
            row.outside(path);
        EXPECT_EQ(window.statusBar()->currentMessage(), u"Exported manuscript to %1"_qs.arg(path));
        // An export changes nothing in the project.
        EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
        EXPECT_EQ(storedFiles(window.workspace().project()), before);
    }
}

// The file holds the project at the moment of export: what the writer typed
// before choosing Export is in it (the editor's text is taken in first),
// what is typed once the export has read the project (while the file is
// chosen, and while it is written on the worker) is not, though the project
// holds it.
TEST_F(ImportExportCommandsTest, AnExportHoldsTheProjectAsItWasWhenItStarted)
{
    // Runs for a text format and for an archive format. Three pieces of text are typed at three
    // moments, and only the first may be in the file, while the project must end up with all
    // three.
    for (const ExportFormat format : { ExportFormat::Markdown, ExportFormat::Docx }) {
        SCOPED_TRACE(static_cast<int>(format));
        MainWindow window;
        bind(window);
        const ContentId arrival = iw::test::documentTitled(window.workspace().project(), u"Arrival"_qs)->id();
        ASSERT_TRUE(window.navigateToObject(arrival));
        iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
        // Sends real key events to the end of the text, as a writer would, so the words are in the
        // editor first and reach the project with a commit.
        const auto type = [editor](const QString &text) {
            editor->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor, text);
        };
        // No commit follows here: the command itself has to take this text in before its dialog
        // opens, because the expected bytes are built from the project there.
        type(u" Typed before."_qs);
        const QString path = dir.filePath(format == ExportFormat::Docx ? u"book.docx"_qs : u"book.md"_qs);
        // Filled inside the export dialog's handler and compared after the command returns, so it
        // has to live outside the lambdas.
        QByteArray expected;
        iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
            [&](iw::desktop::project::ExportManuscriptDialog *dialog) {
                dialog->formatBox()->setCurrentIndex(static_cast<int>(format));
                // The project as the export is about to read it.
                expected = format == ExportFormat::Docx
                    ? iw::app::publishing::buildDocx(sections(window))
                    : iw::app::publishing::renderManuscriptMarkdown(sections(window)).toUtf8();
                // Set up from inside the first dialog so that the typing happens while the chooser
                // is open, after the export has read the project.
                iw::test::whenModalOpens<QFileDialog>([&](QFileDialog *chooser) {
                    type(u" Typed while choosing."_qs);
                    // Committing changes the project itself, so an export that read it again after
                    // the chooser closed would pick the words up and fail the comparison.
                    editor->commit();
                    // Runs while the file is built and written.
                    QTimer::singleShot(0, editor, [&] {
                        type(u" Typed while writing."_qs);
                        editor->commit();
                    });
                    // Qt's own file dialog has a name field with this object name, and writing the
                    // path there enters it as typed text. A dialog without the field gets the path
                    // by selection.
                    if (auto *name = chooser->findChild<QLineEdit *>(u"fileNameEdit"_qs))
                        name->setText(path);
                    else
                        chooser->selectFile(path);
                    // QFileDialog declares its own accept as protected, while the one in QDialog
                    // is public; the call through the base still reaches the override.
                    static_cast<QDialog *>(chooser)->accept();
                });
                dialog->accept();
            });
        ASSERT_TRUE(window.commands().run(u"export.manuscript"_qs));
        // Gives events that are still queued a turn, so that the last typing has run before the
        // body is read.
        QTest::qWait(20);
        EXPECT_EQ(window.statusBar()->currentMessage(), u"Exported manuscript to %1"_qs.arg(path));
        // Guards the comparison below: readFile returns empty bytes for a missing file, which
        // would equal an expected value that was never filled.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(readFile(path), expected);
        const QString body = iw::test::documentTitled(window.workspace().project(), u"Arrival"_qs)->body();
        EXPECT_TRUE(body.contains(u"Typed before. Typed while choosing. Typed while writing."_qs))
            << body.toStdString();
        // Only Markdown can be searched for the words directly. A Word file is a zip archive, so
        // for that format the comparison of the whole file has to do.
        if (format == ExportFormat::Markdown) {
            EXPECT_TRUE(expected.contains("Typed before."));
            EXPECT_FALSE(expected.contains("Typed while"));
        }
    }
}

// An EPUB never packs an image from outside the project folder (an unsaved
// project has none): the book is written without it and the writer is told,
// as the MCP tool tells its client.
TEST_F(ImportExportCommandsTest, ImagesLeftOutOfAnEpubAreReported)
{
    MainWindow window;
    bind(window);
    // One reference climbs out with two dots and the other is a plain relative path. With no
    // project folder to resolve them against, neither can be packed, which is where the 2 in the
    // message comes from.
    iw::test::documentTitled(window.workspace().project(), u"Arrival"_qs)
        ->setBody(u"![Gull](../gull.png) and ![Map](assets/map.png)"_qs);
    const QString path = dir.filePath(u"book.epub"_qs);
    // Receives the title and text of the message box; it is declared out here because it is read
    // after the command has returned.
    iw::test::Told told;
    iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
        [path, &told](iw::desktop::project::ExportManuscriptDialog *dialog) {
            dialog->formatBox()->setCurrentIndex(static_cast<int>(ExportFormat::Epub));
            iw::test::chooseInFileDialog(path);
            // The message box comes after the file has been written, so its answer waits behind
            // the chooser's; both are set up before accept starts the sequence.
            iw::test::answerMessageBox(QMessageBox::Ok, &told);
            dialog->accept();
        });
    ASSERT_TRUE(window.commands().run(u"export.manuscript"_qs));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(told.title, u"Export Manuscript"_qs);
    EXPECT_EQ(told.text, u"2 image(s) were left out: they lie outside the project folder or could not be read."_qs);
    EXPECT_EQ(window.statusBar()->currentMessage(), u"Exported manuscript to %1"_qs.arg(path));
}

TEST_F(ImportExportCommandsTest, AnUnwritableTargetIsReportedAndNothingIsLeftBehind)
{
    MainWindow window;
    bind(window);
    // A folder that cannot be made: its parent is a file.
    const QString blocker = writeFile(dir.path(), u"blocker"_qs, "a file, not a folder");
    // The path asks for an entry below a regular file. The system refuses that for root too, so
    // the test does not depend on who runs it.
    const QString path = QDir(blocker).filePath(u"book.md"_qs);
    iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
        [path](iw::desktop::project::ExportManuscriptDialog *dialog) {
            iw::test::chooseInFileDialog(path);
            dialog->accept();
        });
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    window.commands().run(u"export.manuscript"_qs);
    EXPECT_EQ(told.title, u"Export Manuscript"_qs);
    EXPECT_EQ(told.text, u"Could not write the selected file %1: Not a directory."_qs.arg(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Hidden files are listed as well, so that a temporary file left beside the target would be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"blocker"_qs });
    EXPECT_EQ(readFile(blocker), QByteArray("a file, not a folder"));
    EXPECT_FALSE(window.statusBar()->currentMessage().startsWith(u"Exported"_qs));
}

// A full disk: no room at all, or room for only part of the file. Either
// way the warning, the earlier file at that path as it was, and no
// half-written file beside it.
TEST_F(ImportExportCommandsTest, AFullDiskIsReportedAndTheEarlierFileStaysWhole)
{
    // A row gives the format and the number of bytes left free. With 0 there is no room for the
    // new file's content; with 4096 a beginning can be written before the space ends.
    struct Row
    {
        const char *name;
        ExportFormat format;
        const char *fileName;
        qint64 roomLeft;
    };
    const Row rows[] = {
        { "no room at all", ExportFormat::Markdown, "book.md", 0 },
        { "room for part of the file", ExportFormat::Pdf, "book.pdf", 4096 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        iw::test::SmallDisk disk(256);
        IW_REQUIRE_SMALL_DISK(disk);
        // Written while the disk still has room, so that the failing export has an earlier file it
        // could damage.
        const QString path = writeFile(disk.path(), QString::fromLatin1(row.fileName), "the earlier export");
        MainWindow window;
        bind(window);
        // Exports over the earlier file (the chooser asks before it replaces
        // one); `told` receives the message box that follows, if any.
        const auto exportOver = [&window, &row, path](iw::test::Told *told) {
            // Armed afresh for each run, because this helper is used twice in a row: once on the
            // full disk and once after space was freed.
            iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
                [&row, path, told](iw::desktop::project::ExportManuscriptDialog *dialog) {
                    dialog->formatBox()->setCurrentIndex(static_cast<int>(row.format));
                    iw::test::chooseInFileDialog(path);
                    // The first box asks about replacing the file and is answered with Yes. Only
                    // then is the answer for a following box set up, so the question about
                    // replacing is not mistaken for the warning.
                    iw::test::answerMessageBox(
                        QMessageBox::Yes, nullptr, {}, [told] { iw::test::answerMessageBox(QMessageBox::Ok, told); });
                    dialog->accept();
                });
            window.commands().run(u"export.manuscript"_qs);
        };

        disk.fill(row.roomLeft);
        iw::test::Told told;
        exportOver(&told);
        EXPECT_EQ(told.title, u"Export Manuscript"_qs);
        EXPECT_EQ(
            told.text, u"Could not write '%1' because the disk is full. Free some space and try again."_qs.arg(path));
        EXPECT_EQ(readFile(path), QByteArray("the earlier export"));
        // The hidden .filler is what fill put on the disk. Apart from it only the target may be
        // listed; a further name would be a half-written file.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList { u".filler"_qs, QString::fromLatin1(row.fileName) }));
        EXPECT_FALSE(window.statusBar()->currentMessage().startsWith(u"Exported"_qs));
        // Drops answers still waiting from the failed run before the second run sets up its own.
        iw::test::stopModalAnswers();

        // With room again the same export is written, and it is larger than
        // the room that was left: the write above failed part of the way.
        disk.release();
        iw::test::Told after;
        exportOver(&after);
        iw::test::stopModalAnswers();
        // With enough room no box may follow the question about replacing, so this record must
        // stay untouched.
        EXPECT_FALSE(after.shown) << after.text.toStdString();
        // For the PDF row the file must exceed 4096 bytes, which shows that the room left earlier
        // could not have held it; for the other row it must merely not be empty.
        EXPECT_GT(QFileInfo(path).size(), row.roomLeft);
        EXPECT_EQ(window.statusBar()->currentMessage(), u"Exported manuscript to %1"_qs.arg(path));
    }
}

// A long export is built and written on a worker behind a progress dialog:
// the window goes on running its timers, and Cancel leaves no file, neither
// the target nor a half-written one beside it.
TEST_F(ImportExportCommandsTest, ALongExportRunsOnAWorkerAndCancelLeavesNoFile)
{
    const QString path = dir.filePath(u"book.docx"_qs);
    {
        // The enclosing block destroys the window before the folder is listed; otherwise the
        // worker might still be at its file when the listing is made.
        MainWindow window;
        bind(window);
        // One body has 40000 words, a starred one at every ninth place starting with the first,
        // and a paragraph break after each 80 words, which gives 500 paragraphs.
        QString body;
        for (int w = 0; w < 40000; ++w)
            body += (w % 9 == 0 ? u"*harbour* "_qs : u"tide "_qs) + ((w + 1) % 80 == 0 ? u".\n\n"_qs : QString());
        // Forty documents with this body come to 1.6 million words, so that building the file
        // takes long enough for the progress dialog to appear. Their sort orders run from 10 to
        // 49.
        for (int d = 0; d < 40; ++d)
            iw::test::addDocument(window.workspace().project(), { u"Long %1"_qs.arg(d), {}, 10 + d, body });
        bool ticked = false;
        bool progressShown = false;
        iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
            [&](iw::desktop::project::ExportManuscriptDialog *dialog) {
                dialog->formatBox()->setCurrentIndex(static_cast<int>(ExportFormat::Docx));
                iw::test::chooseInFileDialog(path);
                // Set up before accept because the progress dialog opens while the command is
                // still running. The long limit at the end allows for a slow machine.
                iw::test::whenModalOpens<QProgressDialog>(
                    [&](QProgressDialog *progress) {
                        progressShown = true;
                        // Shown only once the export has run a while: the
                        // window's timers ran meanwhile.
                        EXPECT_TRUE(ticked);
                        // The progress dialog has a single push button, Cancel, so the first one
                        // found is the right one.
                        auto *cancel = progress->findChild<QPushButton *>();
                        ASSERT_NE(cancel, nullptr);
                        cancel->click();
                    },
                    120000);
                // Started just before the export. The flag can turn true only if the window's
                // event loop runs during the work, so an export on the window's own thread would
                // leave it false.
                QTimer::singleShot(150, &window, [&ticked] { ticked = true; });
                dialog->accept();
            });
        ASSERT_TRUE(window.commands().run(u"export.manuscript"_qs));
        // Without this check the test would also pass if the export ended before a progress dialog
        // came up and nothing was cancelled.
        EXPECT_TRUE(progressShown);
        EXPECT_FALSE(window.statusBar()->currentMessage().startsWith(u"Exported"_qs));
        // The window waits for the cancelled worker as it closes.
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A folder the export cannot write into says why: the file system is
// read-only, so even root is refused.
TEST_F(ImportExportCommandsTest, AReadOnlyTargetFolderIsReportedWithTheReason)
{
    iw::test::SmallDisk disk(256);
    IW_REQUIRE_SMALL_DISK(disk);
    // Switched to read-only before the export starts, so that creating the file is what fails.
    // Unlike a folder's modes, this also binds root.
    ASSERT_TRUE(disk.setReadOnly(true));
    MainWindow window;
    bind(window);
    const QString path = disk.filePath(u"book.md"_qs);
    iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
        [path](iw::desktop::project::ExportManuscriptDialog *dialog) {
            iw::test::chooseInFileDialog(path);
            dialog->accept();
        });
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    window.commands().run(u"export.manuscript"_qs);
    EXPECT_EQ(told.title, u"Export Manuscript"_qs);
    EXPECT_EQ(told.text, u"Could not write '%1': it is on a read-only file system."_qs.arg(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Undone before the disk object is destroyed at the end of the test.
    disk.setReadOnly(false);
}

// A folder the writer may not write into says why, and nothing is reported
// as exported. The file is written on a worker and capabilities belong to a
// thread, so the window runs in a child process that drops root's file-mode
// bypass before it starts any thread of its own: its workers then meet the
// folder's modes as any other writer does. Not root, the modes bind anyway.
TEST_F(ImportExportCommandsTest, AFolderWithoutWritePermissionIsReportedWithTheReason)
{
    const std::unique_ptr<QProcess> child
        = iw::test::startTestChild(u"ImportExportCommandsTest.DISABLED_ExportIntoAFolderWithoutWritePermission"_qs, {});
    // Allows five minutes, since the child starts a whole window and runs an export of its own.
    ASSERT_TRUE(child->waitForFinished(300000));
    const QString out = QString::fromUtf8(child->readAllStandardOutput() + child->readAllStandardError());
    // A test skipped in the child still ends with exit code 0, so the skip is recognised by its
    // text and passed on as a skip here.
    if (out.contains(u"[  SKIPPED ]"_qs))
        GTEST_SKIP() << out.toStdString();
    EXPECT_EQ(child->exitCode(), 0) << out.toStdString();
    // Exit code 0 would also come from a run whose filter matched no test, so the summary must
    // name one passed test as well.
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test"_qs)) << out.toStdString();
}

// Run by the test above in a process of its own.
TEST_F(ImportExportCommandsTest, DISABLED_ExportIntoAFolderWithoutWritePermission)
{
    // Stands first because a thread that was already running would keep the bypass, and the drop
    // would not reach it.
    const iw::test::FileModeChecks checks;
    if (!checks.active())
        GTEST_SKIP() << "this thread cannot drop root's file-mode bypass";
    const QString folder = dir.filePath(u"locked"_qs);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Mode 0555 lets everyone list and enter the folder but nobody create a file in it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The workers start after the drop and so inherit it.
    std::atomic_bool workerRefused = false;
    // Tries the forbidden write on the work pool before the real export does. If a worker could
    // create the file, the folder would not refuse the export either, and the checks below would
    // fail for a misleading reason.
    iw::desktop::frame::workPool()->start([&workerRefused, folder] {
        QFile probe(QDir(folder).filePath(u"probe"_qs));
        workerRefused = !probe.open(QIODevice::WriteOnly);
    });
    // Waits until the probe has run: the flag must be final before it is read, and the lambda
    // refers to a local variable.
    iw::desktop::frame::workPool()->waitForDone();
    ASSERT_TRUE(workerRefused) << "a worker kept root's bypass";

    MainWindow window;
    bind(window);
    const QString path = QDir(folder).filePath(u"book.md"_qs);
    iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
        [path](iw::desktop::project::ExportManuscriptDialog *dialog) {
            dialog->formatBox()->setCurrentIndex(static_cast<int>(ExportFormat::Markdown));
            iw::test::chooseInFileDialog(path);
            dialog->accept();
        });
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    window.commands().run(u"export.manuscript"_qs);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(told.title, u"Export Manuscript"_qs);
    EXPECT_EQ(told.text,
        u"Could not write '%1': permission denied (the file or its folder is read-only)."_qs.arg(
            QDir::toNativeSeparators(path)));
    EXPECT_FALSE(window.statusBar()->currentMessage().startsWith(u"Exported"_qs))
        << window.statusBar()->currentMessage().toStdString();
    // The failed probe and the failed export must both have left the folder empty, hidden files
    // included.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The export's part: one document and everything nested under it, against
// the whole book.
TEST_F(ImportExportCommandsTest, APartExportsThatDocumentAndWhatIsBelowIt)
{
    MainWindow window;
    bind(window);
    Project &project = window.workspace().project();
    // A second top-level document with prose of its own gives the whole book something that the
    // part must leave out.
    auto later = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, u"Part Two"_qs);
    later->setBody(u"Beta leaves the harbour."_qs);
    later->setSortOrder(10);
    // The project takes ownership here, so later must not be used after this line.
    project.addObject(std::move(later));

    // Exports the document with the given id and what is below it, or the whole book for a null
    // id, and returns the file's text. The two cases use different file names, so neither run is
    // asked about replacing the other's file.
    const auto exported = [&window, this](ContentId root) {
        const QString path = dir.filePath(root.isNull() ? u"whole.md"_qs : u"part.md"_qs);
        iw::test::whenModalOpens<iw::desktop::project::ExportManuscriptDialog>(
            [root, path](iw::desktop::project::ExportManuscriptDialog *dialog) {
                dialog->formatBox()->setCurrentIndex(static_cast<int>(ExportFormat::Markdown));
                // Row 0 stands for the whole book; the other choices are found by the document's
                // id kept as their data. findData returns -1 for an id that is not listed, which
                // the next check catches.
                const int row = root.isNull() ? 0 : dialog->partBox()->findData(root.toString());
                EXPECT_GE(row, 0);
                dialog->partBox()->setCurrentIndex(row);
                iw::test::chooseInFileDialog(path);
                dialog->accept();
            });
        window.commands().run(u"export.manuscript"_qs);
        return QString::fromUtf8(readFile(path));
    };
    const QString whole = exported({});
    const QString below = exported(part);

    // The same options as the fixture's default ones with the root added, so the comparison shows
    // that choosing a part changes nothing else in the output.
    iw::app::publishing::CompileOptions options;
    options.rootId = part;
    options.expandEmbeds = true;
    options.libraries = &window.workspace().libraries();
    EXPECT_EQ(below,
        iw::app::publishing::renderManuscriptMarkdown(
            iw::app::publishing::collectManuscriptSections(project, options)));
    for (const QString &text : { u"Part One"_qs, u"Alpha arrives at the harbour."_qs }) {
        EXPECT_TRUE(below.contains(text)) << text.toStdString();
        EXPECT_TRUE(whole.contains(text)) << text.toStdString();
    }
    // The second phrase is from the screenplay Pilot, which is a top-level document beside Part
    // One and so does not belong to the part.
    for (const QString &text : { u"Beta leaves the harbour."_qs, u"Anna waits."_qs }) {
        EXPECT_FALSE(below.contains(text)) << text.toStdString();
        EXPECT_TRUE(whole.contains(text)) << text.toStdString();
    }
}

// The ending of the chosen name decides the format, whatever its case: PILOT.FDX becomes Final
// Draft XML and health.HTM an HTML page. A screenplay saved under .txt is written as its plain
// Fountain text.
TEST_F(ImportExportCommandsTest, ScreenplayAndHealthReportFollowTheNamesEnding)
{
    struct Row
    {
        const char *name;
        const char *command;
        const char *fileName;
        std::function<void(MainWindow &, const QByteArray &)> check;
    };
    const Row rows[] = {
        { "screenplay as Final Draft in capitals", "export.screenplay", "PILOT.FDX",
            [](MainWindow &w, const QByteArray &bytes) {
                // The expected file is made from the editor's text by the same two steps, parsing
                // Fountain and writing Final Draft, so the comparison covers the complete file.
                EXPECT_EQ(bytes,
                    iw::app::document::writeFdx(
                        iw::app::document::parseFountain(iw::test::documentEditor(w)->toPlainText()))
                        .toUtf8());
            } },
        { "screenplay under another name is the Fountain text", "export.screenplay", "pilot.txt",
            [](MainWindow &w, const QByteArray &bytes) {
                EXPECT_EQ(bytes, iw::test::documentEditor(w)->toPlainText().toUtf8());
            } },
        { "screenplay as PDF", "export.screenplay", "pilot.pdf",
            [](MainWindow &, const QByteArray &bytes) { EXPECT_TRUE(bytes.startsWith("%PDF-")); } },
        { "health report as HTML page by the upper-case ending", "export.healthReport", "health.HTM",
            [](MainWindow &, const QByteArray &bytes) {
                // The page is checked by two fragments only; the first 200 bytes are printed on
                // failure to show which format was written instead.
                EXPECT_TRUE(bytes.contains("<html")) << bytes.left(200).toStdString();
                EXPECT_TRUE(bytes.contains("Manuscript Health Report"));
            } },
        { "health report as Markdown", "export.healthReport", "health.md",
            [](MainWindow &w, const QByteArray &bytes) {
                EXPECT_EQ(bytes, iw::app::document::manuscriptHealthReport(w.workspace().project()).toUtf8());
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        bind(window);
        // The screenplay rows compare the file with the editor's text, so Pilot has to be the open
        // document first. The health report is made from the whole project.
        ASSERT_TRUE(window.navigateToObject(script));
        const QString path = dir.filePath(QString::fromLatin1(row.fileName));
        // No options dialog comes first here, so the answer for the chooser can be set up directly
        // instead of from inside another dialog's handler.
        iw::test::chooseInFileDialog(path);
        ASSERT_TRUE(window.commands().run(QString::fromLatin1(row.command)));
        ASSERT_TRUE(QFileInfo::exists(path));
        row.check(window, readFile(path));
        EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
    }
}

TEST_F(ImportExportCommandsTest, TheWebsiteIsWrittenIntoTheChosenFolder)
{
    MainWindow window;
    bind(window);
    const QString folder = dir.filePath(u"site"_qs);
    // The folder is made beforehand because the chooser is given an existing folder to pick, not a
    // file name to create.
    QDir().mkpath(folder);
    // The input dialog is accepted with the value it opens with, and the folder chooser comes
    // after it, so the chooser's answer is set up first.
    iw::test::whenModalOpens<QInputDialog>([folder](QInputDialog *dialog) {
        iw::test::chooseInFileDialog(folder);
        dialog->accept();
    });
    ASSERT_TRUE(window.commands().run(u"export.website"_qs));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"index.html"_qs)));
    // Only the beginning of the message is compared, since the text after the bracket is not fixed
    // by this test.
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(u"Exported website ("_qs))
        << window.statusBar()->currentMessage().toStdString();
}

// Each importer's input from the window: the documents the import service
// returns for the same input, added as one step under the command's label,
// which one undo takes back to the exact files.
TEST_F(ImportExportCommandsTest, EveryImporterFromTheWindowAddsTheServicesResultAsOneStep)
{
    // A row describes one importer. make writes the source below a scratch folder and returns the
    // path for the chooser, which is a file or a folder depending on the importer; service reads
    // that same path without the window.
    struct Row
    {
        const char *name;
        const char *command;
        std::function<QString(const QString &root)> make;
        std::function<ImportedManuscript(const QString &path)> service;
        const char *report;
    };
    // This service takes the project's text and not a path, so the reading is wrapped here to fit
    // the table's signature.
    const auto yWriter
        = [](const QString &path) { return iw::app::import::importYWriter(QString::fromUtf8(readFile(path))); };
    const Row rows[] = {
        { "plain text with three scenes", "import.plainText",
            [](const QString &root) {
                // The two breaks are spelled differently, with and without blanks between the
                // stars. Both must count, which gives the three scenes in the report.
                return writeFile(root, u"story.txt"_qs, "One begins.\n\n***\n\nTwo goes on.\n\n* * *\n\nThree ends.\n");
            },
            [](const QString &path) {
                return iw::app::import::importTextDocuments(
                    QString::fromUtf8(readFile(path)), QFileInfo(path).completeBaseName(), false);
            },
            "Imported 3 scene(s)." },
        { "plain text without breaks", "import.plainText",
            [](const QString &root) { return writeFile(root, u"note.txt"_qs, "Only *one* part.\n"); },
            [](const QString &path) {
                return iw::app::import::importTextDocuments(
                    QString::fromUtf8(readFile(path)), QFileInfo(path).completeBaseName(), false);
            },
            "Imported a document." },
        { "Obsidian vault with one note", "import.obsidian",
            [](const QString &root) {
                writeFile(root, u"Vault/Harbour.md"_qs, "The [[Lighthouse]] stands.\n");
                // The vault is the folder, so its path is returned and not that of the note
                // inside.
                return QDir(root).filePath(u"Vault"_qs);
            },
            [](const QString &path) { return iw::app::import::importObsidian(path); },
            "Imported 1 note(s) and folder(s)." },
        { "yWriter project", "import.yWriter",
            [](const QString &root) {
                // The chapter Out lists scene 1 by its id, and that scene is Departure. One
                // chapter and one scene make the 2 in the report.
                return writeFile(root, u"voyage.yw7"_qs,
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><YWRITER7><PROJECT><Title>Voyage</Title></PROJECT>"
                    "<SCENES><SCENE><ID>1</ID><Title>Departure</Title><SceneContent>They sailed.</SceneContent>"
                    "</SCENE></SCENES><CHAPTERS><CHAPTER><ID>1</ID><Title>Out</Title><Scenes><ScID>1</ScID>"
                    "</Scenes></CHAPTER></CHAPTERS></YWRITER7>");
            },
            yWriter, "Imported 2 chapter(s) and scene(s)." },
        { "Scrivener project", "import.scrivener",
            [](const QString &root) {
                const QString project = QDir(root).filePath(u"Novel.scriv"_qs);
                // The binder holds a draft folder with one text item below it, which together make
                // the 2 documents in the report.
                writeFile(project, u"Novel.scrivx"_qs,
                    "<?xml version=\"1.0\"?><ScrivenerProject><Binder><BinderItem UUID=\"A1\" Type=\"DraftFolder\">"
                    "<Title>Manuscript</Title><Children><BinderItem UUID=\"B2\" Type=\"Text\"><Title>Opening</Title>"
                    "</BinderItem></Children></BinderItem></Binder></ScrivenerProject>");
                // The folder name B2 must equal the UUID of the binder item, because that is how
                // the text finds its title Opening.
                writeFile(project, u"Files/Data/B2/content.rtf"_qs, "{\\rtf1\\ansi It was dark.\\par}");
                return project;
            },
            [](const QString &path) { return iw::app::import::importScrivener(path); },
            "Imported 2 document(s) from Scrivener." },
        { "Word document", "import.word",
            [](const QString &root) {
                // A heading paragraph followed by a plain one gives a single section, with the
                // heading as the start of it.
                return writeFile(root, u"Draft.docx"_qs,
                    docxWith(docxParagraph(u"Heading1"_qs, u"Chapter"_qs) + docxParagraph({}, u"Body text."_qs)));
            },
            [](const QString &path) { return iw::app::import::importDocx(path); },
            "Imported 1 section(s) from the Word document." },
        { "Notion export", "import.notion",
            [](const QString &root) {
                // Notion ends the names of exported pages with an id of 32 hexadecimal digits, so
                // the sample file has one too.
                writeFile(root, u"Export/World 0123456789abcdef0123456789abcdef.md"_qs, "# World\n\nLand.\n");
                return QDir(root).filePath(u"Export"_qs);
            },
            [](const QString &path) { return iw::app::import::importNotion(path); },
            "Imported 1 page(s) and folder(s)." },
        { "Manuskript project", "import.manuskript",
            [](const QString &root) {
                const QString project = QDir(root).filePath(u"Tale"_qs);
                // The marker file is what makes the folder a Manuskript project; a folder without
                // it is refused, as the table of refused files below shows.
                writeFile(project, u"MANUSKRIPT"_qs, "0.13.0");
                writeFile(project, u"outline/0-Arrival.md"_qs, "title: Arrival\n\nThey came.\n");
                return project;
            },
            [](const QString &path) { return iw::app::import::importManuskript(path); }, nullptr },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir root;
        const QString source = row.make(root.path());
        MainWindow window;
        bind(window);
        Project &project = window.workspace().project();
        // Imported documents get fresh ids, so remembering the ids from before is enough to pick
        // out what the import added.
        std::set<ContentId> existing;
        for (const auto &[id, object] : project.objects())
            existing.insert(id);
        const QString before = storedFiles(project);

        iw::test::chooseInFileDialog(source);
        ASSERT_TRUE(window.commands().run(QString::fromLatin1(row.command)));

        std::vector<const Document *> added;
        for (const auto &[id, object] : project.objects()) {
            if (!existing.count(id))
                added.push_back(dynamic_cast<const Document *>(object.get()));
        }
        ASSERT_FALSE(added.empty());
        // The service reads the same source a second time. Its ids differ from those in the
        // project, so the comparison goes through rows without ids.
        ImportedManuscript expected = row.service(source);
        std::vector<const Document *> expectedDocuments;
        for (const auto &document : expected.documents)
            expectedDocuments.push_back(document.get());
        // The imported root is placed after the documents already at the
        // top level; everything else is as the service read it.
        ASSERT_FALSE(expected.documents.empty());
        // A null parent id asks for the top level, where the imported root must come last, after
        // Part One and Pilot.
        const std::vector<ContentId> topLevel = iw::core::document::childDocuments(project, {});
        ASSERT_FALSE(topLevel.empty());
        const auto *placed = dynamic_cast<const Document *>(project.object(topLevel.back()));
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->title(), expected.documents.front()->title());
        // The root's sort order is the one value the window chooses by itself. Copying it into the
        // expected root lets the rows below be compared in full.
        expected.documents.front()->setSortOrder(placed->sortOrder());
        EXPECT_EQ(rowsOf(added), rowsOf(expectedDocuments));
        // The root is shown.
        EXPECT_EQ(
            window.currentDocument(), expected.documents.empty() ? ContentId() : [&] {
                // The root is recognised as an added document without a parent, because its id is
                // not known beforehand.
                for (const Document *document : added) {
                    if (document->parentId().isNull())
                        return document->id();
                }
                return ContentId();
            }());
        // ... in the editor and in the tree, not only as the window's choice.
        EXPECT_EQ(iw::test::documentEditor(window)->currentId(), window.currentDocument());
        EXPECT_EQ(window.documentModel()->documentId(window.documentsTree()->currentIndex()), window.currentDocument());
        iw::core::undo::UndoStack &stack = window.workspace().undoStack();
        // One undo step must cover the import even when it added several documents, such as a
        // chapter and its scene.
        EXPECT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(stack.undoText(), u"Import “%1”"_qs.arg(expected.documents.front()->title()));
        // A row with a null report leaves the status bar's text unchecked.
        if (row.report) {
            EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromLatin1(row.report));
        }
        const QString after = storedFiles(project);
        stack.undo();
        // Comes before the comparison, so that whatever the panels do in answer to the undo is
        // covered by it as well.
        window.catchUpPanels();
        EXPECT_EQ(storedFiles(project), before);
        // Redo is held to the same standard as undo: the stored files must equal those right after
        // the import, not merely contain the same titles.
        stack.redo();
        EXPECT_EQ(storedFiles(project), after);
    }
}

TEST_F(ImportExportCommandsTest, HostileFilesAreRefusedWithAMessageAndChangeNothing)
{
    // Only the zip bomb needs Python. Where it is missing, that row names a file that does not
    // exist and the loop passes over it.
    const bool python = !QStandardPaths::findExecutable(u"python3"_qs).isEmpty();
    struct Row
    {
        const char *name;
        const char *command;
        std::function<QString(const QString &root)> make;
        const char *title;
        // A null text means the message is not compared in full; it then only has to say that
        // nothing was imported.
        const char *text;
    };
    const Row rows[] = {
        { "zip bomb Word document", "import.word",
            [python](const QString &root) {
                const QString path = QDir(root).filePath(u"bomb.docx"_qs);
                if (!python)
                    return path;
                // 65 MiB of one paragraph deflate to well under a megabyte.
                const QString program = u"import sys, zipfile\n"
                                        "part = b'<w:document xmlns:w=\"x\"><w:body>' + "
                                        "b'<w:p><w:r><w:t>boom</w:t></w:r></w:p>' * (65 * 1024 * 1024 // 36) + "
                                        "b'</w:body></w:document>'\n"
                                        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                        "    z.writestr('word/document.xml', part)\n"_qs;
                // The script receives the path as its first argument. Its paragraph is 37 bytes
                // long and is repeated 68157440 // 36 = 1893262 times, so the unpacked part comes
                // to about 70 million bytes, somewhat more than 65 MiB.
                EXPECT_EQ(runTool(u"python3"_qs, { u"-c"_qs, program, path }).first, 0);
                return path;
            },
            "Import Word Document", nullptr },
        { "billion laughs in a Word document", "import.word",
            [](const QString &root) {
                // The reference to j, the outermost entity, stands where a paragraph's text would
                // be, so a reader meets the full expansion in the middle of the document.
                const QByteArray laughs
                    = billionLaughs(u"w:document"_qs, u"<w:body><w:p><w:r><w:t>&j;</w:t></w:r></w:p></w:body>"_qs)
                          .toUtf8();
                return writeFile(
                    root, u"laughs.docx"_qs, iw::app::persistence::writeZip({ { u"word/document.xml"_qs, laughs } }));
            },
            "Import Word Document", nullptr },
        { "truncated Word archive", "import.word",
            [](const QString &root) {
                // A zip keeps its directory at the end of the file, so the first half of the
                // archive has lost it and the entries cannot be looked up.
                const QByteArray whole = docxWith(docxParagraph({}, u"Some text that fills the archive."_qs));
                return writeFile(root, u"cut.docx"_qs, whole.left(whole.size() / 2));
            },
            "Import Word Document", nullptr },
        { "billion laughs in a yWriter project", "import.yWriter",
            [](const QString &root) {
                // The same nested entities inside a scene's title, since this importer reads XML
                // text directly and not from an archive.
                return writeFile(root, u"laughs.yw7"_qs,
                    billionLaughs(u"YWRITER7"_qs, u"<SCENES><SCENE><ID>1</ID><Title>&j;</Title></SCENE></SCENES>"_qs)
                        .toUtf8());
            },
            "Import yWriter", nullptr },
        { "cut-off Scrivener binder", "import.scrivener",
            [](const QString &root) {
                const QString project = QDir(root).filePath(u"Cut.scriv"_qs);
                // The XML stops inside a title, so no element of the binder is ever closed. The
                // importer must answer as it does for a missing binder instead of bringing in half
                // an item.
                writeFile(project, u"Cut.scrivx"_qs,
                    "<?xml version=\"1.0\"?><ScrivenerProject><Binder><BinderItem UUID=\"A1\" Type=\"Text\">"
                    "<Title>Half");
                return project;
            },
            "Import Scrivener Project", "No Scrivener binder (.scrivx) was found in that folder, or it was empty." },
        { "empty Obsidian folder", "import.obsidian",
            [](const QString &root) {
                // An existing folder without notes, so the refusal is about its content and not
                // about a path that is missing.
                QDir(root).mkpath(u"Empty"_qs);
                return QDir(root).filePath(u"Empty"_qs);
            },
            "Import Obsidian Vault", "No Markdown (.md) notes were found in that folder." },
        { "folder without the Manuskript marker", "import.manuskript",
            [](const QString &root) {
                // The outline file is in the right place and well formed; the marker file is the
                // one thing that is lacking.
                writeFile(root, u"NotTale/outline/0-A.md"_qs, "title: A\n\nText.\n");
                return QDir(root).filePath(u"NotTale"_qs);
            },
            "Import Manuskript", "That folder is not a Manuskript project (no MANUSKRIPT file)." },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir root;
        const QString source = row.make(root.path());
        if (!QFileInfo::exists(source))
            continue; // the zip bomb needs python3 to be built
        MainWindow window;
        bind(window);
        const QString before = storedFiles(window.workspace().project());
        iw::test::chooseInFileDialog(source);
        iw::test::Told told;
        // Waits for the message that must follow the chooser. The record starts as not shown, so
        // an import that fails silently is caught below.
        iw::test::answerMessageBox(QMessageBox::Ok, &told);
        ASSERT_TRUE(window.commands().run(QString::fromLatin1(row.command)));
        EXPECT_TRUE(told.shown);
        EXPECT_EQ(told.title, QString::fromLatin1(row.title));
        if (row.text) {
            EXPECT_EQ(told.text, QString::fromLatin1(row.text));
        } else {
            EXPECT_TRUE(told.text.contains(u"nothing was imported"_qs)) << told.text.toStdString();
        }
        EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
        EXPECT_EQ(storedFiles(window.workspace().project()), before);
    }
}

// Imports one Final Draft file and two text files. The new document and its text must arrive as a
// single undo step, so that one undo leaves neither an empty document nor a changed project.
TEST_F(ImportExportCommandsTest, AScreenplayImportIsOneAddThatTakesItsBodyAlong)
{
    struct Row
    {
        const char *name;
        const char *fileName;
        QByteArray content;
        // Tells which body to expect: Final Draft is converted to Fountain, while the other files
        // must be taken over unchanged.
        bool finalDraft;
    };
    const QByteArray fdx = "<?xml version=\"1.0\"?><FinalDraft DocumentType=\"Script\"><Content>"
                           "<Paragraph Type=\"Scene Heading\"><Text>INT. SHIP - NIGHT</Text></Paragraph>"
                           "<Paragraph Type=\"Action\"><Text>Waves.</Text></Paragraph></Content></FinalDraft>";
    const Row rows[] = {
        { "Final Draft in capitals", "Storm.FDX", fdx, true },
        { "Fountain", "Calm.fountain", "INT. ROOM - DAY\n\nQuiet.\n", false },
        { "spmd as Fountain", "Dawn.spmd", "EXT. HILL - DAWN\n\nLight.\n", false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        bind(window);
        const QString before = storedFiles(window.workspace().project());
        iw::test::chooseInFileDialog(writeFile(dir.path(), QString::fromLatin1(row.fileName), row.content));
        ASSERT_TRUE(window.commands().run(u"import.screenplay"_qs));
        // The imported document is found as the window's current one, so this also checks that the
        // import opens it.
        const Document *added
            = dynamic_cast<const Document *>(window.workspace().project().object(window.currentDocument()));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->kind(), DocumentKind::screenplay);
        // The title is the file name without its last ending, so Storm.FDX gives Storm.
        EXPECT_EQ(added->title(), QFileInfo(QString::fromLatin1(row.fileName)).completeBaseName());
        const QString text = QString::fromUtf8(row.content);
        EXPECT_EQ(
            added->body(), row.finalDraft ? iw::app::document::writeFountain(iw::app::document::parseFdx(text)) : text);
        iw::core::undo::UndoStack &stack = window.workspace().undoStack();
        // A separate step for setting the body would make this count 2.
        EXPECT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(stack.undoText(), u"New Document “%1”"_qs.arg(added->title()));
        stack.undo();
        window.catchUpPanels();
        EXPECT_EQ(storedFiles(window.workspace().project()), before);
    }
}

} // namespace

namespace {

// A source that is read slowly: a named pipe whose writer holds it open until
// told to finish, so the import waits on its worker as long as the test
// wants.
TEST_F(ImportExportCommandsTest, ALongImportShowsProgressKeepsTheWindowResponsiveAndCancelsWithoutChange)
{
    // The pipe makes the slow read exact: the worker stays in its read for as long as the writer
    // thread holds the other end open without sending anything, so the test does not depend on the
    // speed of the machine.
    const QString path = dir.filePath(u"slow.txt"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Setting this promise is the signal for the writer to send its text and close the pipe.
    std::promise<void> finish;
    std::thread writer([path, done = finish.get_future()]() mutable {
        // Opening a pipe for writing blocks until somebody opens it for reading. That is why it
        // happens on a thread of its own, started before the import.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        if (fd < 0)
            return;
        // Reopened by the worker after the window's check: kept open until
        // the test has cancelled.
        done.wait();
        const char text[] = "Late text.\n";
        // The size is reduced by one to leave out the terminating zero of the literal, so 11 bytes
        // are sent.
        [[maybe_unused]] const auto written = ::write(fd, text, sizeof text - 1);
        ::close(fd);
    });

    MainWindow window;
    bind(window);
    const QString before = storedFiles(window.workspace().project());
    bool ticked = false;
    // Fires only if the window's event loop keeps running while the worker waits on the pipe; an
    // import on the window's own thread would leave the flag false.
    QTimer::singleShot(150, &window, [&ticked] { ticked = true; });
    bool progressShown = false;
    // Set up before the command for a dialog that opens after the chooser. The two answers wait
    // for different kinds of dialog, so they do not get in each other's way.
    iw::test::whenModalOpens<QProgressDialog>([&progressShown, &ticked](QProgressDialog *progress) {
        progressShown = true;
        // The window ran its timers while the worker waited.
        EXPECT_TRUE(ticked);
        auto *cancel = progress->findChild<QPushButton *>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    iw::test::chooseInFileDialog(path);
    ASSERT_TRUE(window.commands().run(u"import.plainText"_qs));
    EXPECT_TRUE(progressShown);
    // At this point the command has returned but the worker is still held by the pipe, so the
    // cancel alone must have left the project as it was.
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
    EXPECT_EQ(storedFiles(window.workspace().project()), before);
    // Released only after the first checks, and before the join: the writer waits for this signal,
    // so joining first would block forever.
    finish.set_value();
    writer.join();
    // The dropped result never reaches the project.
    QTest::qWait(200);
    // The wait before this line keeps the event loop running for 200 ms, which gives a late result
    // from the released worker time to arrive and show up as a difference.
    EXPECT_EQ(storedFiles(window.workspace().project()), before);
}

} // namespace
