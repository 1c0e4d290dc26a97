#include "app/import/headingsplit.h"
#include "app/import/pdftext.h"
#include "importtesting.h"
#include "support/appfixture.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using iw::app::import::extractPdfText;
using iw::app::import::headingLevel;
using iw::app::import::splitAtHeadings;
using iw::test::ImportRow;
using iw::test::importRows;

// A heading starts in the first column with one to six # marks followed by a space or tab;
// otherwise the level is 0. "###" fails for want of that space, not for want of a title.
TEST(HeadingSplit, FindsHeadingLevels)
{
    const std::pair<const char *, int> cases[] = {
        { "# One", 1 },
        { "###### Six", 6 },
        { "####### Seven", 0 },
        { "#Letter", 0 },
        { "###", 0 },
        { " # indented", 0 },
        { "##\tTab", 2 },
        { "", 0 },
    };
    for (const auto &[line, level] : cases)
        EXPECT_EQ(headingLevel(QString::fromUtf8(line)), level) << line;
}

TEST(HeadingSplit, CutsAtTheChosenLevel)
{
    const QString text = u"Intro\n# One\na\n## Sub\nb\n# Two"_qs;
    struct SplitCase
    {
        const char *name;
        QString text;
        // Above 0 cuts at exactly that level, 0 picks the shallowest level found in the text, and
        // below 0 turns splitting off.
        int level;
        std::vector<ImportRow> expected;
    };
    // At level 2 the line "# Two" doesn't end "Sub" although it is a higher heading; it stays in
    // the body as text. The root is kept even when nothing stands before the first heading, and
    // the sections after it count from 1. That count also makes the title "Section 2" for a
    // heading of marks alone. Bodies are trimmed at both ends, which removes the final carriage
    // return too.
    const SplitCase cases[] = {
        { "no headings: one trimmed document", u"\n  plain text \n"_qs, 0, { { u"R"_qs, {}, 0, u"plain text"_qs } } },
        { "level 0 takes the shallowest", text, 0,
            { { u"R"_qs, {}, 0, u"Intro"_qs }, { u"One"_qs, u"R"_qs, 1, u"a\n## Sub\nb"_qs },
                { u"Two"_qs, u"R"_qs, 2, {} } } },
        { "level 2", text, 2,
            { { u"R"_qs, {}, 0, u"Intro\n# One\na"_qs }, { u"Sub"_qs, u"R"_qs, 1, u"b\n# Two"_qs } } },
        { "marks alone get a numbered title", u"# A\nx\n# \ny"_qs, 1,
            { { u"R"_qs, {}, 0, {} }, { u"A"_qs, u"R"_qs, 1, u"x"_qs }, { u"Section 2"_qs, u"R"_qs, 2, u"y"_qs } } },
        { "below 0 never splits", text, -1, { { u"R"_qs, {}, 0, text } } },
        { "a level the text lacks gives the root alone", u" x\n# A\n"_qs, 3, { { u"R"_qs, {}, 0, u"x\n# A"_qs } } },
        { "carriage return trimmed from the title, closing marks kept", u"# Title #\r\nbody\r"_qs, 1,
            { { u"R"_qs, {}, 0, {} }, { u"Title #"_qs, u"R"_qs, 1, u"body"_qs } } },
    };
    for (const SplitCase &row : cases) {
        SCOPED_TRACE(row.name);
        const auto manuscript = splitAtHeadings(row.text, u"R"_qs, row.level);
        EXPECT_EQ(importRows(manuscript), row.expected);
        iw::test::expectWellFormed(manuscript);
    }
}

namespace {

// Writes the PDFs with reportlab: three pages with the middle one blank,
// and a page that holds only a picture.
bool makeTestPdfs(const QString &folder)
{
    // showPage ends a page, so the second call in a row leaves page 2 blank. The picture is drawn
    // as an image with no text operators, which makes scan.pdf a valid file with nothing to
    // extract.
    const QString script = uR"(
import sys
from reportlab.pdfgen import canvas
from PIL import Image
folder = sys.argv[1]
c = canvas.Canvas(folder + '/three.pdf')
c.drawString(72, 720, 'First page opening line')
c.drawString(72, 700, 'and a second line of it')
c.showPage()
c.showPage()
c.drawString(72, 720, 'Third page closes the text')
c.showPage()
c.save()
image = Image.new('RGB', (64, 32), (200, 30, 30))
image.save(folder + '/picture.png')
c = canvas.Canvas(folder + '/scan.pdf')
c.drawImage(folder + '/picture.png', 72, 600, width=256, height=128)
c.showPage()
c.save()
)"_qs;
    // Names the system interpreter by its full path, so that the script doesn't run in another
    // python3 that may lack reportlab or PIL.
    return iw::test::runTool(u"/usr/bin/python3"_qs, { u"-c"_qs, script, folder }).exitCode == 0;
}

QString normalisedWhitespace(const QString &text)
{
    // The two readers may space lines differently, and pdftotext ends a page with a form feed.
    // simplified() trims the ends and turns each inner run of whitespace into one space, so just
    // the words and their order are compared.
    return text.simplified();
}

} // namespace

TEST(PdfText, ReadsEachPageLikePdftotext)
{
    iw::test::ensureApplication();
    if (!iw::test::systemPythonHas(u"reportlab"_qs) || !iw::test::systemPythonHas(u"PIL"_qs))
        GTEST_SKIP() << "python3-reportlab is not installed";
    const auto pdftotext = iw::test::findTool(u"pdftotext"_qs);
    if (!pdftotext)
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(makeTestPdfs(dir.path()));
    const QString three = dir.filePath(u"three.pdf"_qs);

    QString message;
    const QString text = extractPdfText(three, &message);
    EXPECT_TRUE(message.isEmpty());
    const QStringList pages = text.split(u"\n\n"_qs);
    // Pages are joined by a blank line and the blank page adds nothing, so three pages give two
    // pieces. This has to stop the test, because pages.at(1) below needs the second one.
    ASSERT_EQ(pages.size(), 2) << text.toStdString();
    // The second piece is paired with page 3, as page 2 left no piece behind.
    for (const auto &[page, ours] : { std::pair { 1, pages.at(0) }, std::pair { 3, pages.at(1) } }) {
        const QString theirs = iw::test::runToolText(
            *pdftotext, { u"-f"_qs, QString::number(page), u"-l"_qs, QString::number(page), three, u"-"_qs });
        EXPECT_EQ(normalisedWhitespace(ours), normalisedWhitespace(theirs)) << page;
    }
    // Confirms that page 2 really is blank to the other reader as well, so the missing piece is no
    // loss of text.
    EXPECT_EQ(normalisedWhitespace(
                  iw::test::runToolText(*pdftotext, { u"-f"_qs, u"2"_qs, u"-l"_qs, u"2"_qs, three, u"-"_qs })),
        QString());

    message.clear();
    // A file with only a picture is read without error: empty text and no message. A caller can
    // tell it from a failure by the message alone.
    EXPECT_EQ(extractPdfText(dir.filePath(u"scan.pdf"_qs), &message), QString());
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
}

TEST(PdfText, NamesAFileThatIsNoPdf)
{
    iw::test::ensureApplication();
    QTemporaryDir dir;
    const QString path = iw::test::writeImportFile(dir.path(), u"notes.pdf"_qs, "just some text, no PDF at all");
    QString message;
    EXPECT_EQ(extractPdfText(path, &message), QString());
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(extractPdfText(dir.filePath(u"missing.pdf"_qs)), QString()); // no place for a message is fine
}

TEST(HeadingSplit, FootnotesGoWithTheDocumentsThatReferToThem)
{
    using Notes = std::vector<std::pair<QString, QString>>;
    using Part = std::tuple<QString, QString, Notes>; // title, body, footnotes
    // The definitions stand in the order a, b, i, u, while the references come in the order i, a,
    // b. This makes the two orders distinguishable in the results.
    const QString text = u"Intro[^i]\n# One\nSee[^a] and[^b].\n# Two\nAgain[^a].\n\n"
                         "[^a]: Note A\n[^b]: Note B\n    continued\n[^i]: Intro note\n[^u]: Unused"_qs;
    struct NoteCase
    {
        const char *name;
        QString text;
        int level;
        std::vector<Part> expected;
    };
    // Notes are listed by first reference, and one without a reference comes last, in the final
    // document. A note used in two sections is copied to both, as "a" is for "One" and "Two". The
    // indented line joins its definition with a single space, and the definitions leave the body.
    // A definition inside a code fence defines nothing, so the reference after it gets no note.
    const NoteCase cases[] = {
        { "split: each section keeps the notes it refers to", text, 0,
            { { u"R"_qs, u"Intro[^i]"_qs, { { u"i"_qs, u"Intro note"_qs } } },
                { u"One"_qs, u"See[^a] and[^b]."_qs,
                    { { u"a"_qs, u"Note A"_qs }, { u"b"_qs, u"Note B continued"_qs } } },
                { u"Two"_qs, u"Again[^a]."_qs, { { u"a"_qs, u"Note A"_qs }, { u"u"_qs, u"Unused"_qs } } } } },
        { "no split: the one document keeps them all", text, -1,
            { { u"R"_qs, u"Intro[^i]\n# One\nSee[^a] and[^b].\n# Two\nAgain[^a]."_qs,
                { { u"i"_qs, u"Intro note"_qs }, { u"a"_qs, u"Note A"_qs }, { u"b"_qs, u"Note B continued"_qs },
                    { u"u"_qs, u"Unused"_qs } } } } },
        { "definitions in fenced code stay code", u"```\n[^x]: code\n```\nx[^x]"_qs, -1,
            { { u"R"_qs, u"```\n[^x]: code\n```\nx[^x]"_qs, {} } } },
    };
    for (const NoteCase &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<Part> parts;
        for (const auto &document : splitAtHeadings(row.text, u"R"_qs, row.level).documents) {
            Notes notes;
            for (const auto &footnote : document->footnotes())
                notes.emplace_back(footnote.id, footnote.text);
            parts.emplace_back(document->title(), document->body(), notes);
        }
        EXPECT_EQ(parts, row.expected);
    }
}

namespace {

// A one-page PDF whose catalog names the pages tree `pages`; the tree node
// is object 2, its page object 3.
QByteArray pdfWithPagesTree(const QByteArray &pagesNode)
{
    const QByteArray content = "BT /F1 12 Tf 20 100 Td (Hello) Tj ET";
    // The position in the list fixes the object number: index 0 becomes object 1. The references 2
    // 0 R, 3 0 R and 4 0 R depend on this order.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        pagesNode,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    // Five entries: the free object 0 and the four objects. The format wants exactly 20 bytes for
    // each entry, hence the space before the newline.
    QByteArray xref = "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset must be taken before the object is appended. The header is 9 bytes long, so
        // object 1 is entered as 0000000009.
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    // Measured before the table is added, so that startxref points at the word "xref".
    const qsizetype start = pdf.size();
    return pdf + xref + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(start) + "\n%%EOF\n";
}

} // namespace

// Reading a PDF can hang or end the process that parses it: the helper that
// reads it is a child process with limits, and whatever happens to it is a
// failure with a message, never the end of the caller.
TEST(PdfText, HostileFilesFailAndTheCallerGoesOn)
{
    iw::test::ensureApplication();
    QTemporaryDir dir;
    const iw::app::import::PdfTextLimits usual;
    // Runs the usual helper with little time, so the file that never finishes costs the test about
    // two seconds. The message states the same limit in seconds.
    iw::app::import::PdfTextLimits quick;
    quick.timeoutMs = 2000;
    iw::app::import::PdfTextLimits standIn;
    standIn.timeoutMs = 20'000;
    standIn.helperProgram = QStringLiteral(IW_TEST_PDF_HELPER_STANDIN);
    // Copied after the program and the timeout are set, so both carry over. The limits are 256 <<
    // 20 = 268,435,456 bytes of memory here and 1 << 20 = 1,048,576 bytes of text below.
    iw::app::import::PdfTextLimits smallMemory = standIn;
    smallMemory.memoryBytes = qint64(256) << 20;
    iw::app::import::PdfTextLimits smallText = standIn;
    smallText.maxTextBytes = qint64(1) << 20;
    iw::app::import::PdfTextLimits noHelper;
    noHelper.helperProgram = dir.filePath(u"no-such-helper"_qs);
    struct HostileCase
    {
        const char *name;
        QByteArray bytes;
        iw::app::import::PdfTextLimits limits;
        QString message; // part of the message; empty: read without one
        QString text;
    };
    const HostileCase cases[] = {
        { "a readable file", pdfWithPagesTree("<< /Type /Pages /Kids [3 0 R] /Count 1 >>"), usual, {}, u"Hello"_qs },
        // A damaged pages tree that lists itself keeps Qt PDF reading forever.
        { "a pages tree that lists itself", pdfWithPagesTree("<< /Type /Pages /Kids [2 0 R] /Count 1 >>"), quick,
            u"took longer than 2 seconds"_qs, {} },
        { "a helper that crashes", "crash\n", standIn, u"it stopped the program that reads it"_qs, {} },
        { "a helper that takes too much memory", "hog\n", smallMemory, u"it stopped the program that reads it"_qs, {} },
        { "a helper that sends too much", "flood\n", smallText, u"it stopped the program that reads it"_qs, {} },
        { "the stand-in reads as the helper does", "plain words", standIn, {}, u"plain words"_qs },
        { "a helper that is not there", "x", noHelper, u"could not be started"_qs, {} },
    };
    int n = 0;
    for (const HostileCase &row : cases) {
        SCOPED_TRACE(row.name);
        // A new name for each case ties the path in the message to the file just read.
        const QString path = iw::test::writeImportFile(dir.path(), u"file%1.pdf"_qs.arg(n++), row.bytes);
        QString message;
        EXPECT_EQ(iw::app::import::extractPdfText(path, row.limits, &message), row.text);
        if (row.message.isEmpty()) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        } else {
            EXPECT_TRUE(message.contains(row.message)) << message.toStdString();
            EXPECT_TRUE(message.contains(path)) << message.toStdString();
        }
    }
}
