// The export dialog: what it lists, which controls each format uses, what it
// remembers, and that its choices reach the export services as they are, so
// the files made from them open in the outside readers.

#include "desktop/project/exportmanuscriptdialog.h"

#include "app/markup/markdownhtml.h"
#include "app/publishing/codexexport.h"
#include "app/publishing/docxwriter.h"
#include "app/publishing/epubwriter.h"
#include "app/publishing/exporthelpers.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::project::ExportManuscriptDialog;
using ExportContentChoice = ExportManuscriptDialog::ExportContent;
using ExportFormatChoice = ExportManuscriptDialog::ExportFormat;
namespace publishing = iw::app::publishing;

// Two books, the first with a chapter and a scene only editors may see, and
// an untitled note.
struct SmallManuscript
{
    iw::core::project::Project project;
    ContentId bookOne;
    ContentId chapter;
    ContentId secretScene;
    ContentId bookTwo;

    SmallManuscript()
    {
        // The order fixes the indexes used in the audience box: 0 is everyone, 1 beta readers, 2
        // editors.
        project.setAudiences({ QStringLiteral("Beta readers"), QStringLiteral("Editors") });
        // Parents are added before their children, because a child needs the id that add() returns
        // for its parent.
        bookOne = add(QStringLiteral("Lanterns"), QStringLiteral("Harbour lights at dusk."), {}, 0);
        chapter = add(QStringLiteral("The Crossing"), QStringLiteral("Ferry across grey water."), bookOne, 0);
        secretScene = add(QStringLiteral("Hidden Ledger"), QStringLiteral("Smuggler accounts revealed."), chapter, 0);
        // The cast is unchecked; it holds because add() creates nothing but Document objects.
        static_cast<iw::core::document::Document *>(project.object(secretScene))
            ->setAudiences({ QStringLiteral("Editors") });
        // Top-level documents are ordered by their last argument: Lanterns 0, Embers 1, the
        // untitled note 2.
        bookTwo = add(QStringLiteral("Embers"), QStringLiteral("Forge cooling overnight."), {}, 1);
        add(QString(), QStringLiteral("Loose note."), {}, 2);
    }

    ContentId add(const QString &title, const QString &body, ContentId parent, int order)
    {
        auto document = std::make_unique<iw::core::document::Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, title);
        document->setBody(body);
        // Built from the title, so a test can look for the word "synopsis" to see whether synopses
        // were exported, or for "Lanterns synopsis" to find a particular one.
        document->setSynopsis(title + QStringLiteral(" synopsis"));
        document->setParentId(parent);
        document->setSortOrder(order);
        // Read before the move below, which leaves the pointer null.
        const ContentId id = document->id();
        project.addObject(std::move(document));
        return id;
    }

    QStringList audiences() const { return { project.audiences().begin(), project.audiences().end() }; }
};

// What an export command makes of the dialog's choices: the services called
// with the getters' values as they are.
QByteArray exportBytes(const ExportManuscriptDialog &dialog, const iw::core::project::Project &project)
{
    // The part and the synopses choice affect the sections only. The codex is collected from the
    // whole project and filtered by audience alone.
    publishing::CompileOptions options;
    options.rootId = dialog.rootDocument();
    options.audience = dialog.audience();
    options.includeSynopses = dialog.includeSynopses();
    const std::vector<publishing::ManuscriptSection> sections = publishing::collectManuscriptSections(project, options);
    const QString codex = publishing::renderCodexMarkdown(publishing::collectCodexEntries(project, dialog.audience()));
    const QString manuscript = publishing::renderManuscriptMarkdown(sections);
    QString markdown;
    // The content choice decides the markdown text, which only the Markdown, HTML and PDF branches
    // below use. The other formats are built from the sections whatever was chosen, which matches
    // the content box being disabled for them.
    switch (dialog.content()) {
    case ExportContentChoice::Manuscript:
        markdown = manuscript;
        break;
    case ExportContentChoice::Codex:
        markdown = codex;
        break;
    case ExportContentChoice::ManuscriptAndCodex:
        markdown = manuscript + QStringLiteral("\n\n") + codex;
        break;
    }
    const QString title = dialog.titlePage().title;
    switch (dialog.format()) {
    case ExportFormatChoice::Markdown:
        return markdown.toUtf8();
    case ExportFormatChoice::Html:
    // PDF gets the bytes of the HTML page, so its reader further down is the one for HTML as well.
    case ExportFormatChoice::Pdf:
        return publishing::wrapHtmlPage(title, QString(), iw::app::markup::markdownToHtml(markdown)).toUtf8();
    case ExportFormatChoice::Docx:
        return publishing::buildDocx(sections);
    case ExportFormatChoice::Epub:
        return publishing::buildEpub(sections, title, {});
    case ExportFormatChoice::StandardManuscript:
        return publishing::buildRtf(sections, dialog.titlePage()).toUtf8();
    }
    // Reached only for a value outside the enum.
    return {};
}

// Presses the real button, so the dialog's own accept path runs, including the storing of the
// author fields. The assertion on the button box returns from this helper only; the calling test
// goes on.
void clickExport(ExportManuscriptDialog &dialog)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    EXPECT_EQ(ok->text(), QStringLiteral("Export…"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Replaces what the field holds by sending key events. Selecting and deleting first matters
// because the dialog fills some fields in advance, and the typed text would otherwise be added to
// the old.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

class ExportManuscriptDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings outlast a dialog and even the process, so values stored by an earlier test
        // would fill the fields and spoil the checks on what is remembered.
        QSettings settings;
        for (const char *key : { "manuscript/author", "manuscript/contact", "manuscript/penName" })
            settings.remove(QString::fromLatin1(key));
    }

    SmallManuscript manuscript;
};

TEST_F(ExportManuscriptDialogTest, ItListsTheAudiencesAndTheDocumentsByDepth)
{
    ExportManuscriptDialog dialog(
        manuscript.audiences(), publishing::listManuscriptDocuments(manuscript.project), QStringLiteral("Saga"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Manuscript"));
    QComboBox *audience = dialog.audienceBox();
    // The entry for everyone plus the two audiences.
    ASSERT_EQ(audience->count(), 3);
    EXPECT_EQ(audience->itemText(0), QStringLiteral("Everyone (full manuscript)"));
    EXPECT_EQ(audience->itemData(2).toString(), QStringLiteral("Editors"));
    QStringList parts;
    for (int i = 0; i < dialog.partBox()->count(); ++i)
        parts << dialog.partBox()->itemText(i);
    // Each level is indented by four spaces: the book by none, its chapter by four, the scene by
    // eight. The restricted scene is listed too, and a document without a title gets a
    // placeholder.
    EXPECT_EQ(parts,
        QStringList(
            { QStringLiteral("Whole manuscript"), QStringLiteral("Lanterns"), QStringLiteral("    The Crossing"),
                QStringLiteral("        Hidden Ledger"), QStringLiteral("Embers"), QStringLiteral("(untitled)") }));
    // The visible text is indented and need not be unique, so the id travels as item data.
    EXPECT_EQ(dialog.partBox()->itemData(1).toString(), manuscript.bookOne.toString());
    // Nothing was chosen, and a null id stands for the whole manuscript.
    EXPECT_TRUE(dialog.rootDocument().isNull());
    EXPECT_EQ(dialog.titleEdit()->text(), QStringLiteral("Saga"));

    // With no audiences and no documents, each box still has its first entry, so the getters have
    // something to answer with.
    ExportManuscriptDialog bare({}, {}, QString());
    ASSERT_EQ(bare.audienceBox()->count(), 1);
    EXPECT_EQ(bare.audience(), QString());
    EXPECT_EQ(bare.partBox()->count(), 1);
}

TEST_F(ExportManuscriptDialogTest, EachFormatShowsTheControlsItUses)
{
    ExportManuscriptDialog dialog(manuscript.audiences(), {}, QStringLiteral("Saga"));
    // Needed for the visibility checks: isVisible() is false for any child of a window that is not
    // shown.
    dialog.show();
    dialog.contentBox()->setCurrentIndex(int(ExportContentChoice::Codex));
    // Markdown comes first and again last, to show that the content box is enabled and the title
    // page hidden again after the standard manuscript format.
    const struct
    {
        ExportFormatChoice format;
        bool contentEnabled;
        bool titlePageShown;
    } rows[] = {
        { ExportFormatChoice::Markdown, true, false },
        { ExportFormatChoice::Docx, false, false },
        { ExportFormatChoice::Html, true, false },
        { ExportFormatChoice::Epub, false, false },
        { ExportFormatChoice::Pdf, true, false },
        { ExportFormatChoice::StandardManuscript, false, true },
        { ExportFormatChoice::Markdown, true, false },
    };
    for (const auto &row : rows) {
        // The enum value serves as the index, so the format box has to list its entries in the
        // order of the enum.
        dialog.formatBox()->setCurrentIndex(int(row.format));
        EXPECT_EQ(dialog.contentBox()->isEnabled(), row.contentEnabled) << int(row.format);
        EXPECT_EQ(dialog.titlePageGroup()->isVisible(), row.titlePageShown) << int(row.format);
        // The content choice survives being disabled.
        EXPECT_EQ(dialog.content(), ExportContentChoice::Codex);
    }
    // Hidden, the title page still answers.
    typeInto(dialog.authorEdit(), QStringLiteral("Ida Marsh"));
    EXPECT_EQ(dialog.titlePage().author, QStringLiteral("Ida Marsh"));
}

TEST_F(ExportManuscriptDialogTest, TheAuthorContactAndPenNameAreRememberedOnlyWhenAccepted)
{
    {
        // The block destroys the dialog before the settings are read, so a value written on
        // closing would be noticed too.
        ExportManuscriptDialog cancelled({}, {}, QStringLiteral("Saga"));
        typeInto(cancelled.authorEdit(), QStringLiteral("Never Stored"));
        QTest::mouseClick(cancelled.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(QSettings().contains(QStringLiteral("manuscript/author")));
    {
        ExportManuscriptDialog accepted({}, {}, QStringLiteral("Saga"));
        // The title belongs to the project and is not stored: the next dialog must show the one
        // passed to it, "Saga", and not this text.
        typeInto(accepted.titleEdit(), QStringLiteral("Not Remembered"));
        typeInto(accepted.authorEdit(), QStringLiteral("Ida Marsh"));
        // Two lines, to show that the line break survives storing and reading back.
        accepted.contactEdit()->setPlainText(QStringLiteral("1 Quay Lane\nida@example.org"));
        typeInto(accepted.penNameEdit(), QStringLiteral("I. M. Tide"));
        clickExport(accepted);
    }
    const QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("manuscript/author")).toString(), QStringLiteral("Ida Marsh"));
    EXPECT_EQ(settings.value(QStringLiteral("manuscript/contact")).toString(),
        QStringLiteral("1 Quay Lane\nida@example.org"));
    EXPECT_EQ(settings.value(QStringLiteral("manuscript/penName")).toString(), QStringLiteral("I. M. Tide"));
    // A new dialog takes the three remembered fields from the settings and the title from its
    // argument.
    ExportManuscriptDialog next({}, {}, QStringLiteral("Saga"));
    EXPECT_EQ(next.titleEdit()->text(), QStringLiteral("Saga"));
    EXPECT_EQ(next.authorEdit()->text(), QStringLiteral("Ida Marsh"));
    EXPECT_EQ(next.contactEdit()->toPlainText(), QStringLiteral("1 Quay Lane\nida@example.org"));
    EXPECT_EQ(next.penNameEdit()->text(), QStringLiteral("I. M. Tide"));
}

// The text an outside reader finds in the exported file; empty when the
// reader is missing (the case is then skipped).
QString readWithOutsideReader(ExportFormatChoice format, const QString &file, const QString &work)
{
    // Returns the program's output, or a bracketed message if it does not start, takes longer than
    // three minutes or ends with an error. The message matters because an empty result is reserved
    // for a missing reader. The exit code is looked at only once the process has finished.
    const auto run = [&work](const QString &program, const QStringList &arguments) -> QString {
        QProcess process;
        process.setWorkingDirectory(work);
        process.start(program, arguments);
        if (!process.waitForFinished(180000) || process.exitCode() != 0)
            return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // Empty when the program is not on the search path.
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    switch (format) {
    case ExportFormatChoice::Markdown:
    case ExportFormatChoice::Html:
    case ExportFormatChoice::Pdf:
    case ExportFormatChoice::Docx:
    case ExportFormatChoice::Epub: {
        if (pandoc.isEmpty())
            return {};
        // Indexed by the format's enum value, so the entries must keep the enum's order. "html"
        // appears twice because exportBytes answers PDF with an HTML page.
        static const char *readers[] = { "markdown", "html", "html", "docx", "epub" };
        return run(pandoc,
            { QStringLiteral("-f"), QString::fromLatin1(readers[int(format)]), QStringLiteral("-t"),
                QStringLiteral("plain"), file });
    }
    case ExportFormatChoice::StandardManuscript: {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            return {};
        // A separate folder for the converted text, while the profile folder given below keeps
        // this run apart from the user's own LibreOffice settings and from an instance already
        // open. The profile has to be given as a file URL.
        const QString out = QDir(work).filePath(QStringLiteral("lo-out"));
        const QString failed = run(soffice,
            { QStringLiteral("--headless"), QStringLiteral("--norestore"),
                QStringLiteral("-env:UserInstallation=")
                    + QUrl::fromLocalFile(QDir(work).filePath(QStringLiteral("lo"))).toString(),
                QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                out, file });
        // LibreOffice names its output after the input, so a file "saga.rtf" would become
        // "saga.txt".
        QFile text(QDir(out).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".txt")));
        // Whether the file exists decides the outcome. The text returned by the run is added only
        // when nothing was written, to show why.
        if (!text.open(QIODevice::ReadOnly))
            return QStringLiteral("<LibreOffice wrote nothing> ") + failed;
        return QString::fromUtf8(text.readAll());
    }
    }
    return {};
}

TEST_F(ExportManuscriptDialogTest, TheChoicesReachTheExportAndTheFilesOpenOutside)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // Each row picks entries by index and names phrases that must or must not turn up in the file.
    // Part 1 with audience 1 is the first book for beta readers: its chapter is in, the editors'
    // scene inside it is not. Part 2 with audience 2 starts at the chapter, so the scene is in but
    // the text of the book above it is not. That row also chooses the codex, which Word output
    // ignores.
    const struct
    {
        const char *name;
        ExportFormatChoice format;
        ExportContentChoice content;
        int part; // index in the part list
        // 0 is everyone; from 1 on, the project's audiences in their order.
        int audience;
        bool synopses;
        QStringList present;
        QStringList absent;
        const char *suffix;
    } cases[] = {
        { "whole manuscript as Markdown", ExportFormatChoice::Markdown, ExportContentChoice::Manuscript, 0, 0, false,
            { QStringLiteral("Harbour lights"), QStringLiteral("Smuggler accounts"), QStringLiteral("Forge cooling") },
            { QStringLiteral("synopsis") }, "md" },
        { "one book for beta readers as HTML", ExportFormatChoice::Html, ExportContentChoice::Manuscript, 1, 1, true,
            { QStringLiteral("Harbour lights"), QStringLiteral("Ferry across"), QStringLiteral("Lanterns synopsis") },
            { QStringLiteral("Smuggler accounts"), QStringLiteral("Forge cooling") }, "html" },
        { "the chapter for editors as Word", ExportFormatChoice::Docx, ExportContentChoice::Codex, 2, 2, false,
            { QStringLiteral("Ferry across"), QStringLiteral("Smuggler accounts") },
            { QStringLiteral("Harbour lights"), QStringLiteral("Forge cooling") }, "docx" },
        { "the second book as EPUB", ExportFormatChoice::Epub, ExportContentChoice::Manuscript, 4, 0, true,
            { QStringLiteral("Forge cooling"), QStringLiteral("Embers synopsis") },
            { QStringLiteral("Harbour lights") }, "epub" },
        { "standard manuscript for beta readers", ExportFormatChoice::StandardManuscript,
            ExportContentChoice::Manuscript, 0, 1, false,
            { QStringLiteral("Harbour lights"), QStringLiteral("Forge cooling"), QStringLiteral("Ida Marsh"),
                QStringLiteral("ida@example.org") },
            { QStringLiteral("Smuggler accounts") }, "rtf" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        ExportManuscriptDialog dialog(
            manuscript.audiences(), publishing::listManuscriptDocuments(manuscript.project), QStringLiteral("Saga"));
        dialog.contentBox()->setCurrentIndex(int(row.content));
        dialog.formatBox()->setCurrentIndex(int(row.format));
        dialog.partBox()->setCurrentIndex(row.part);
        dialog.audienceBox()->setCurrentIndex(row.audience);
        // The box starts unchecked, so a single click turns synopses on.
        if (row.synopses)
            QTest::mouseClick(dialog.synopsesBox(), Qt::LeftButton);
        // From the second row on the author is already filled in from the settings, because the
        // row before was accepted; typing replaces it.
        typeInto(dialog.authorEdit(), QStringLiteral("Ida Marsh"));
        dialog.contactEdit()->setPlainText(QStringLiteral("ida@example.org"));
        clickExport(dialog);

        // The getters give the services' own values, unchanged.
        EXPECT_EQ(dialog.format(), row.format);
        EXPECT_EQ(dialog.content(), row.content);
        EXPECT_EQ(dialog.includeSynopses(), row.synopses);
        // Follows the order of the part box, with the null id first for the whole manuscript. The
        // untitled note at index 5 has no entry, so a row's part may be 4 at most.
        const ContentId roots[]
            = { ContentId(), manuscript.bookOne, manuscript.chapter, manuscript.secretScene, manuscript.bookTwo };
        EXPECT_EQ(dialog.rootDocument(), roots[row.part]);
        // The box has one entry more than the list, so index 2 is audience 1, the editors.
        EXPECT_EQ(dialog.audience(), row.audience == 0 ? QString() : manuscript.audiences().at(row.audience - 1));
        const publishing::RtfAuthorInfo page = dialog.titlePage();
        EXPECT_EQ(page.title, QStringLiteral("Saga"));
        EXPECT_EQ(page.author, QStringLiteral("Ida Marsh"));
        EXPECT_EQ(page.contact, QStringLiteral("ida@example.org"));

        // The format number is part of the name, so rows with different formats do not overwrite
        // each other's file in the shared folder.
        const QString file
            = QDir(work.path())
                  .filePath(QStringLiteral("export-%1.%2").arg(int(row.format)).arg(QString::fromLatin1(row.suffix)));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.write(exportBytes(dialog, manuscript.project)) > 0);
        // Closing flushes the data, which must be on disk before another process reads the file.
        out.close();
        const QString text = readWithOutsideReader(row.format, file, work.path());
        if (text.isEmpty()) {
            // Marks the test as failed but does not end it, so the remaining formats are still
            // tried.
            ADD_FAILURE() << "the outside reader for ." << row.suffix << " is not installed";
            continue;
        }
        // Readers wrap long lines, which could split a phrase; turning every run of white space
        // into one space makes the search independent of that.
        const QString flat = text.simplified();
        for (const QString &expected : row.present)
            EXPECT_TRUE(flat.contains(expected, Qt::CaseInsensitive)) << expected.toStdString() << "\n"
                                                                      << flat.toStdString();
        for (const QString &unexpected : row.absent)
            EXPECT_FALSE(flat.contains(unexpected, Qt::CaseInsensitive)) << unexpected.toStdString();
    }
}

TEST_F(ExportManuscriptDialogTest, TheEpubPassesEpubcheck)
{
    // Run through java: the epubcheck wrapper needs binfmt_misc, which
    // containers often lack.
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    QString jar;
    // The loop does not stop at the first hit, so the second path wins if both exist.
    for (const char *path : { "/usr/share/java/epubcheck.jar", "/usr/share/epubcheck/epubcheck.jar" }) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            jar = QString::fromLatin1(path);
    }
    // Unlike the test above, a missing tool skips this one.
    if (java.isEmpty() || jar.isEmpty())
        GTEST_SKIP() << "epubcheck is not installed";
    ExportManuscriptDialog dialog(
        manuscript.audiences(), publishing::listManuscriptDocuments(manuscript.project), QStringLiteral("Saga"));
    dialog.formatBox()->setCurrentIndex(int(ExportFormatChoice::Epub));
    // Synopses are switched on so that their markup is checked as well.
    QTest::mouseClick(dialog.synopsesBox(), Qt::LeftButton);
    clickExport(dialog);
    QTemporaryDir work;
    const QString file = QDir(work.path()).filePath(QStringLiteral("saga.epub"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_GT(out.write(exportBytes(dialog, manuscript.project)), 0);
    // The checker runs as a separate process and needs the complete file.
    out.close();
    QProcess check;
    check.start(java, { QStringLiteral("-jar"), jar, file });
    ASSERT_TRUE(check.waitForFinished(180000));
    // epubcheck ends with a nonzero code when it finds errors; its output is added to the message
    // so that a failure shows what they are.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}

} // namespace
