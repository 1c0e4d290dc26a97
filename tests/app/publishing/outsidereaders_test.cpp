// What other programs make of our DOCX, RTF and EPUB files. Each program is
// started as few times as possible: one LibreOffice call converts every
// file, one xmllint call checks every part, epubcheck runs once per book.

#include "app/markup/footnotes.h"
#include "app/persistence/zipreader.h"
#include "app/publishing/docxwriter.h"
#include "app/publishing/epubwriter.h"
#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/rtfwriter.h"
#include "outsidetools.h"
#include "publishingfixtures.h"
#include "support/appfixture.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace iw::app::publishing;
using iw::test::findTool;
using iw::test::letterWords;
using iw::test::manuscriptSection;
using iw::test::runTool;

namespace {

// Covers an attribute line, emphasis, a footnote, a quote, nested and numbered lists, a table, a
// code block, a rule and characters that XML must escape. One test compares the words with
// compiledWords, another looks for the titles and list items by their markup, so a renamed title
// or item has to change there too.
std::vector<ManuscriptSection> readerDocxSections()
{
    return {
        manuscriptSection(1, QStringLiteral("The Harbour"),
            QStringLiteral("{.iw align=center}\n"
                           "The *gulls* were **loud** that morning,\n"
                           "and the ***tide*** ran out.[^1]\n\n"
                           "> Nobody sails on a Sunday.\n\n"
                           "- Rope\n- Tar\n  - Pitch\n\n"
                           "1. First\n2. Second\n\n"
                           "| Ship | Crew |\n|:-----|-----:|\n| Heron | Nine |\n\n"
                           "[^1]: Low tide.\n")),
        manuscriptSection(2, QStringLiteral("Night Watch"),
            QStringLiteral("## Lanterns\n\n```\nkeep watch\n```\n\n---\n\n"
                           "Salt & smoke < fire, \"quoted\" and caf\u00E9 talk.\n")),
        manuscriptSection(1, QStringLiteral("Open Water"), QStringLiteral("Waves.")),
    };
}

// Two scenes at level 2 follow one another under Departure, so the reader test can look for the
// "#" between them and for the absence of a scene title. The emoji lies beyond the BMP and needs
// two UTF-16 units.
std::vector<ManuscriptSection> readerRtfSections()
{
    return {
        manuscriptSection(1, QStringLiteral("Departure"), QStringLiteral("Ropes *creaked* in the **dark**.")),
        manuscriptSection(2, QStringLiteral("Scene one"), QStringLiteral("Gulls cried.")),
        manuscriptSection(2, QStringLiteral("Scene two"), QStringLiteral("Caf\u00E9 lights \U0001F600 went out.")),
        manuscriptSection(1, QStringLiteral("Landfall"), QStringLiteral("Sand at last.")),
    };
}

// Text that came from imports (escaped marks and asterisks), numbered lists
// that must each count from 1, and a scene break.
std::vector<ManuscriptSection> readerEscapedSections()
{
    // Three numbered lists, two in one section and one in the next, so a count that runs on would
    // show as 3 in the second list or as a number above 1 in the last.
    return {
        manuscriptSection(1, QStringLiteral("Imported"),
            QStringLiteral("\\- Dash-led line\n\n"
                           "1\\. Not a list\n\n"
                           "Literal \\*stars\\*, a \\_ and a \\# sign.\n\n"
                           "1. First\n2. Second\n\n"
                           "Between the lists.\n\n"
                           "1. Again first\n2. Again second\n\n"
                           "* * *\n\n"
                           "After the break.\n")),
        manuscriptSection(1, QStringLiteral("Next"), QStringLiteral("1. One more\n")),
    };
}

// The pen name differs from the author's name so that the title page test can tell the contact
// block from the byline.
RtfAuthorInfo readerRtfAuthor()
{
    RtfAuthorInfo info;
    info.title = QStringLiteral("Salt Roads");
    info.author = QStringLiteral("Maren Holt");
    // The line break splits the contact into two pieces, which the RTF test looks for separately
    // and in this order.
    info.contact = QStringLiteral("12 Quay Street\nmaren@example.com");
    info.penName = QStringLiteral("M. Holt");
    return info;
}

// The words a reader should find: titles and bodies without attribute lines,
// footnotes, table rules and list marks.
QStringList compiledWords(const std::vector<ManuscriptSection> &sections)
{
    QStringList words;
    for (const ManuscriptSection &section : sections) {
        // The title goes before the body, as the heading does in the file; the comparison is of
        // ordered lists, so swapping the two would fail it.
        words += letterWords(section.title);
        // Note texts leave the expectation here, so a reader that printed "Low tide." among the
        // words would fail the comparison.
        const QStringList lines = iw::app::markup::stripFootnoteDefinitions(section.markdown).split(u'\n');
        for (const QString &line : lines) {
            // An attribute line has to be dropped by hand because letterWords would take "iw",
            // "align" and "center" from it. Table rules and list marks need no such step: they
            // hold no letters.
            if (!line.trimmed().startsWith(QStringLiteral("{.iw")))
                words += letterWords(line);
        }
    }
    return words;
}

// Encodes a small one-coloured picture with Qt's own writer for the named format. The result of
// save is not looked at: without a writer for that format the bytes stay empty, which a caller
// must check for itself.
QByteArray imageBytes(const char *format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Builds the DOCX and RTF files and converts them once for the whole suite; the tests read the
// shared paths and texts and add files of their own to the same folder. Starting LibreOffice per
// test would cost seconds each time.
class PublishingOutsideTools : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        iw::test::ensureApplication();
        work = std::make_unique<QTemporaryDir>();
        docxPath = work->filePath(QStringLiteral("reader-docx.docx"));
        rtfPath = work->filePath(QStringLiteral("reader-rtf.rtf"));
        escapedDocxPath = work->filePath(QStringLiteral("reader-escaped.docx"));
        iw::test::writeFile(docxPath, buildDocx(readerDocxSections()));
        iw::test::writeFile(rtfPath, buildRtf(readerRtfSections(), readerRtfAuthor()).toUtf8());
        iw::test::writeFile(escapedDocxPath, buildDocx(readerEscapedSections()));
        // Without LibreOffice the map stays empty and the setup still succeeds. Tests therefore
        // look for soffice first and skip, and then assert that their key is there, so a failed
        // conversion counts as a failure and not as a missing program.
        libreOfficeTexts = iw::test::convertWithLibreOffice({ docxPath, rtfPath, escapedDocxPath }, work->path());
    }
    // Deletes the folder when the suite ends; left to the static pointer, that would wait until
    // the program exits.
    static void TearDownTestSuite() { work.reset(); }

    // Converts one file and returns pandoc's output as text. Callers check that pandoc is
    // installed first, since a missing one would leave an empty program name here. With
    // --wrap=none a paragraph stays on one line, which the line patterns and phrase searches rely
    // on.
    static QString pandoc(const QString &path, const QString &from, const QString &to, QStringList extra = {})
    {
        extra.prepend(path);
        extra += { QStringLiteral("-f"), from, QStringLiteral("-t"), to, QStringLiteral("--wrap=none") };
        const iw::test::ToolRun run = runTool(findTool(QStringLiteral("pandoc")).value_or(QString()), extra);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns a string.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QString::fromUtf8(run.out);
    }

    static inline std::unique_ptr<QTemporaryDir> work;
    static inline QString docxPath;
    static inline QString rtfPath;
    static inline QString escapedDocxPath;
    // Keyed by base name without the extension: "reader-docx.docx" is found under "reader-docx".
    static inline QHash<QString, QString> libreOfficeTexts;
};

// Checks the container and its contents separately: unzip tests the archive as it lies on disk,
// then the parts are written out and parsed as XML.
TEST_F(PublishingOutsideTools, DocxPartsAreWellFormedAndTheArchiveIsClean)
{
    const std::optional<QString> xmllint = findTool(QStringLiteral("xmllint"));
    const std::optional<QString> unzip = findTool(QStringLiteral("unzip"));
    if (!xmllint || !unzip)
        GTEST_SKIP() << "xmllint or unzip is not installed";
    const iw::test::ToolRun test = runTool(*unzip, { QStringLiteral("-t"), docxPath });
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    EXPECT_TRUE(test.out.contains("No errors detected")) << test.out.toStdString();

    const iw::app::persistence::ZipReader reader(iw::test::readFile(docxPath));
    QStringList parts;
    // The part's name keeps its folders below "parts", so two parts with the same file name in
    // different folders do not overwrite one another.
    for (const QString &name : reader.entryNames()) {
        const QString path = QDir(work->path()).filePath(u"parts/" + name);
        iw::test::writeFile(path, reader.read(name).value_or(QByteArray()));
        parts.append(path);
    }
    // The exact number of entries in the DOCX; a writer that adds or drops a part has to change
    // it. It is fatal so that xmllint is not run on an incomplete list.
    ASSERT_EQ(parts.size(), 6);
    const iw::test::ToolRun lint = runTool(*xmllint, QStringList { QStringLiteral("--noout") } + parts);
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    // A warning can leave the exit code at 0, so the error output must be empty as well.
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();
}

// Compares words and not layout, since the two readers set bullets, tables and line breaks
// differently. Without pandoc its half is passed over quietly; the test counts as skipped when
// LibreOffice is missing, even if the pandoc half ran.
TEST_F(PublishingOutsideTools, DocxReadsAsTheCompiledWords)
{
    const QStringList expected = compiledWords(readerDocxSections());
    if (findTool(QStringLiteral("pandoc"))) {
        EXPECT_EQ(letterWords(pandoc(docxPath, QStringLiteral("docx"), QStringLiteral("plain"))), expected);
    }
    if (!findTool(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_TRUE(libreOfficeTexts.contains(QStringLiteral("reader-docx")));
    EXPECT_EQ(letterWords(libreOfficeTexts.value(QStringLiteral("reader-docx"))), expected);
}

// The word comparison cannot see structure, so this test looks for it: a heading that became a
// plain paragraph keeps its words but loses its "#".
TEST_F(PublishingOutsideTools, DocxHeadingsAndListsSurviveInPandoc)
{
    if (!findTool(QStringLiteral("pandoc")))
        GTEST_SKIP() << "pandoc is not installed";
    // Asks for "#" headings outright; underlined ones, which pandoc can also write, would not
    // match the patterns below.
    const QString markdown = pandoc(
        docxPath, QStringLiteral("docx"), QStringLiteral("markdown"), { QStringLiteral("--markdown-headings=atx") });
    // The pattern for Pitch demands white space before the dash, so a nested item raised to the
    // level of Rope and Tar fails.
    for (const char *pattern : { "^# The Harbour$", "^## Night Watch$", "^## Lanterns$", "^# Open Water$",
             "^-\\s+Rope$", "^-\\s+Tar$", "^\\s+-\\s+Pitch$", "^1\\.\\s+First$", "^2\\.\\s+Second$" }) {
        // The multiline option lets ^ and $ match at line breaks; without it they would refer to
        // the whole text.
        const QRegularExpression line(QString::fromLatin1(pattern), QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(markdown).hasMatch()) << pattern << "\n" << markdown.toStdString();
    }
}

// LibreOffice shows imported text as it was written (no backslashes, no
// eaten asterisks) and numbers each list from 1.
TEST_F(PublishingOutsideTools, DocxTextAndNumbersReadAsWritten)
{
    if (!findTool(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_TRUE(libreOfficeTexts.contains(QStringLiteral("reader-escaped")));
    QStringList lines;
    // Blank lines are dropped and runs of white space become one space, so a tab between a list
    // number and its text compares equal to "1. First".
    for (const QString &line : libreOfficeTexts.value(QStringLiteral("reader-escaped")).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    }
    // The scene break adds no entry: "After the break." comes straight after "2. Again second", so
    // a break turned into text would show up here.
    EXPECT_EQ(lines,
        QStringList({ QStringLiteral("Imported"), QStringLiteral("- Dash-led line"), QStringLiteral("1. Not a list"),
            QStringLiteral("Literal *stars*, a _ and a # sign."), QStringLiteral("1. First"),
            QStringLiteral("2. Second"), QStringLiteral("Between the lists."), QStringLiteral("1. Again first"),
            QStringLiteral("2. Again second"), QStringLiteral("After the break."), QStringLiteral("Next"),
            QStringLiteral("1. One more") }))
        << libreOfficeTexts.value(QStringLiteral("reader-escaped")).toStdString();
}

TEST_F(PublishingOutsideTools, RtfShowsTheStandardManuscript)
{
    // The bodies hold about fourteen words, yet the page says 100: the count is an estimate in
    // round numbers. "Maren Holt" heads the contact block, while "M. Holt" follows "by".
    const QStringList inOrder = { QStringLiteral("Maren Holt"), QStringLiteral("About 100 words"),
        QStringLiteral("12 Quay Street"), QStringLiteral("maren@example.com"), QStringLiteral("Salt Roads"),
        QStringLiteral("by"), QStringLiteral("M. Holt"), QStringLiteral("Departure"), QStringLiteral("creaked"),
        QStringLiteral("Gulls cried."), QStringLiteral("#"), QStringLiteral("lights"), QStringLiteral("Landfall"),
        QStringLiteral("Sand at last."), QStringLiteral("THE END") };
    // Searches for each piece from the end of the one before, so the order counts too: "#" must
    // follow "Gulls cried.", and a "#" earlier in the text does not satisfy it.
    auto expectInOrder = [&](const QString &text, const char *reader) {
        qsizetype at = 0;
        for (const QString &piece : inOrder) {
            const qsizetype found = text.indexOf(piece, at);
            EXPECT_GE(found, 0) << reader << " lacks " << piece.toStdString() << " after " << at << "\n"
                                << text.toStdString();
            // A missing piece leaves the position where it was. Otherwise -1 plus the length would
            // move the search back and blur the reports on the pieces after it.
            if (found >= 0)
                at = found + piece.size();
        }
        // A scene's title must not reach the reader; the scenes are told apart by the "#" alone.
        EXPECT_FALSE(text.contains(QStringLiteral("Scene one"))) << reader;
    };
    if (findTool(QStringLiteral("pandoc")))
        expectInOrder(pandoc(rtfPath, QStringLiteral("rtf"), QStringLiteral("plain")), "pandoc");
    if (!findTool(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_TRUE(libreOfficeTexts.contains(QStringLiteral("reader-rtf")));
    const QString text = libreOfficeTexts.value(QStringLiteral("reader-rtf"));
    expectInOrder(text, "LibreOffice");
    // Characters beyond the BMP are written as surrogate pairs of escapes.
    EXPECT_TRUE(text.contains(QStringLiteral("Caf\u00E9 lights \U0001F600 went out."))) << text.toStdString();
}

// Two documents that each number their note "fn1", exported as one HTML
// manuscript: pandoc finds behind each reference the note of its own text.
TEST_F(PublishingOutsideTools, HtmlManuscriptNotesReadRightInPandoc)
{
    if (!findTool(QStringLiteral("pandoc")))
        GTEST_SKIP() << "pandoc is not installed";
    iw::core::project::Project project;
    const std::pair<const char *, const char *> documents[]
        = { { "Alpha", "The first note." }, { "Beta", "The second note." } };
    // Serves as document id, sort order and title number at once. It starts at 1 because 0 stands
    // for "no parent" in addManuscriptDocument.
    int id = 1;
    for (const auto &[word, note] : documents) {
        iw::core::document::Document *document = iw::test::addManuscriptDocument(project, id, 0, id,
            QStringLiteral("Part %1").arg(id), QString::fromUtf8(word) + QStringLiteral(" arrives.[^fn1]"));
        document->setFootnotes({ { QStringLiteral("fn1"), QString::fromUtf8(note), false } });
        ++id;
    }
    const QString path = work->filePath(QStringLiteral("notes.html"));
    iw::test::writeFile(path,
        renderManuscriptHtmlPage(QStringLiteral("Notes"), collectManuscriptSections(project, CompileOptions()))
            .toUtf8());
    const QString markdown = pandoc(path, QStringLiteral("html"), QStringLiteral("markdown"));
    for (const auto &[word, note] : documents) {
        SCOPED_TRACE(word);
        // Matches a superscript link such as "Alpha arrives.^[1](#x)^" and captures "x", the id
        // the reference points to. The number is left open, as the page may count the notes
        // through.
        const QRegularExpression reference(
            QString::fromUtf8(word) + QStringLiteral(" arrives\\.\\^\\[\\d+\\]\\(#([^)]+)\\)\\^"));
        const QRegularExpressionMatch match = reference.match(markdown);
        ASSERT_TRUE(match.hasMatch()) << markdown.toStdString();
        // Looks for the block that carries the captured id, "::: {#x}", and captures the first
        // line inside it. The id is escaped so that a dot or another special character in it is
        // taken literally.
        const QRegularExpression target(
            u":::\\s*\\{#" + QRegularExpression::escape(match.captured(1)) + u"\\}\\s*\\n\\s*([^\\n]*)");
        const QRegularExpressionMatch found = target.match(markdown);
        ASSERT_TRUE(found.hasMatch()) << markdown.toStdString();
        // Compares the beginning only, which leaves room for a link back to the reference after
        // the note. Had both notes kept one id, Beta would lead to "The first note." and fail.
        EXPECT_TRUE(found.captured(1).startsWith(QString::fromUtf8(note))) << markdown.toStdString();
    }
}

// Runs epubcheck on a book full of awkward input and on one with no sections, title or images;
// both must come out without errors.
TEST_F(PublishingOutsideTools, EpubcheckFindsNoErrors)
{
    const QString jar = iw::test::epubcheckJar();
    if (jar.isEmpty())
        GTEST_SKIP() << "epubcheck is not installed";
    const QByteArray svg = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
        "height=\"8\" viewBox=\"0 0 8 8\"><rect width=\"8\" height=\"8\" fill=\"teal\"/></svg>\n");
    // Two sections use the note label 1, two titles differ only in punctuation, and one title is
    // empty, so ids and file names made from them could clash. The order matters: the lines below
    // address sections 0, 1 and 4 by index.
    std::vector<ManuscriptSection> sections = {
        manuscriptSection(1, QStringLiteral("Harbour & Sea"),
            QStringLiteral("Gulls.[^1] ![A gull](images/gull.png)\n\n---\n\n[^1]: Loud ones."),
            QStringLiteral("The *first* chapter.")),
        manuscriptSection(2, QStringLiteral("Scene at dusk"),
            QStringLiteral("Dusk.[^1] ![Boat](./images//boat.jpg) ![Map](images/map#1.svg)\n\n"
                           "| a | b |\n|---|---|\n| 1 | 2 |\n\n[^1]: Late.")),
        manuscriptSection(2, QStringLiteral("Missing pictures"),
            QStringLiteral("![Lost](images/lost.png) ![Web](https://example.com/w.png) ![Odd](images/odd.webp) "
                           "![Back](images\\back.png)")),
        manuscriptSection(1, QString(), QStringLiteral("A chapter without a title.")),
        manuscriptSection(1, QStringLiteral("Harbour, Sea"), QStringLiteral("Same slug.")),
    };
    // Links between documents, and to one the book leaves out.
    sections[0].id = iw::core::foundation::ContentId::create();
    sections[1].id = iw::core::foundation::ContentId::create();
    // The first two ids belong to sections of this book; the third is newly created and matches
    // none, so its link has no chapter to lead to.
    sections[4].markdown += QStringLiteral(" Back to [the harbour](inkwell://object/%1), [dusk](inkwell://object/%2) "
                                           "and [a cut scene](inkwell://object/%3).")
                                .arg(sections[0].id.toString(), sections[1].id.toString(),
                                    iw::core::foundation::ContentId::create().toString());
    // The paths repeat the spelling in the Markdown, with its doubled slash, "#" and backslash. A
    // raw "#" in a link would begin a fragment. The lost picture has no bytes, and "with
    // space.png" is cited by no section.
    const std::vector<EpubImage> images = {
        { QStringLiteral("images/gull.png"), imageBytes("PNG") },
        { QStringLiteral("./images//boat.jpg"), imageBytes("JPEG") },
        { QStringLiteral("images/map#1.svg"), svg },
        { QStringLiteral("images/lost.png"), QByteArray() },
        { QStringLiteral("images/odd.webp"), QByteArray("RIFF....WEBP") },
        { QStringLiteral("images\\back.png"), imageBytes("PNG") },
        { QStringLiteral("images/with space.png"), imageBytes("PNG") },
    };
    // Qt may have no JPEG writer installed; the book would then be checked without the picture it
    // is meant to contain.
    ASSERT_FALSE(images[1].data.isEmpty());
    const QString full = work->filePath(QStringLiteral("full.epub"));
    const QString empty = work->filePath(QStringLiteral("empty.epub"));
    iw::test::writeFile(full, buildEpub(sections, QStringLiteral("Salt \"Roads\""), images));
    iw::test::writeFile(empty, buildEpub({}, QString(), {}));
    for (const QString &book : { full, empty }) {
        // The fallback for java is not reached: epubcheckJar gives a path only after it has found
        // java.
        const iw::test::ToolRun run
            = runTool(findTool(QStringLiteral("java")).value_or(QString()), { QStringLiteral("-jar"), jar, book });
        EXPECT_EQ(run.exitCode, 0) << book.toStdString() << "\n" << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("ERROR") || run.err.contains("FATAL")) << run.err.toStdString();
        // Accepts either of two closing messages, so a run that ends with code 0 but reports no
        // result still fails.
        EXPECT_TRUE(run.out.contains("No errors or warnings detected") || run.out.contains("0 fatals / 0 errors"))
            << run.out.toStdString();
    }
}

} // namespace
