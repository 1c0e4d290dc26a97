/*
 * Checks the path from the bytes of a text file to a tree of prose documents. One half gives
 * strings to the import and compares the resulting rows, covering scene breaks, titles, escaping
 * and fresh ids. The other half writes bytes to temporary files and checks how they are decoded,
 * which of them are refused as binary, and where a read with a limit stops. Both halves expect
 * line ends of every kind to come out as line feeds.
 */
#include "app/import/importedfile.h"
#include "app/import/textimport.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using iw::app::import::importTextDocuments;
using iw::test::ImportRow;
using iw::test::importRows;

TEST(TextImport, SplitsAtSceneBreaksAndEscapesPlainText)
{
    // These lengths lie on both sides of the title limit: 60 characters are kept whole, while 61
    // become 59 and an ellipsis, again 60 in all.
    const QString sixtyOne = QString(61, u'x');
    const QString sixty = QString(60, u'y');
    struct TextImportCase
    {
        const char *name;
        QString text;
        bool markdown;
        std::vector<ImportRow> expected;
    };
    // With two or more scenes the root stays empty and the scenes are numbered from 1; a single
    // scene becomes the body of the root itself. A break line needs at least three equal marks,
    // with or without blanks between them, and nothing else: "**" and "*** end" remain text.
    // Breaks are recognized in Markdown too, so a --- there divides scenes. A scene's title is its
    // first line as stored, including any escapes or heading marks.
    const TextImportCase cases[] = {
        { "line breaks of every kind become line feeds", u"one\r\ntwo\rthree"_qs, false,
            { { u"T"_qs, {}, 0, u"one\ntwo\nthree"_qs } } },
        { "empty text gives an empty root", {}, false, { { u"T"_qs, {}, 0, {} } } },
        { "two scenes under an empty root, numbered from 1", u"One\n***\nTwo"_qs, false,
            { { u"T"_qs, {}, 0, {} }, { u"One"_qs, u"T"_qs, 1, u"One"_qs }, { u"Two"_qs, u"T"_qs, 2, u"Two"_qs } } },
        { "a trailing break divides nothing", u"Hello\n***"_qs, false, { { u"T"_qs, {}, 0, u"Hello"_qs } } },
        { "breaks around one line make no empty scenes", u"***\n\n- - -\nOnly\n~~~\n"_qs, false,
            { { u"T"_qs, {}, 0, u"Only"_qs } } },
        { "spaced asterisks, middle dots, em dashes and tildes break",
            u"a\n* * *\nb\n\u00B7 \u00B7 \u00B7\nc\n\u2014\u2014\u2014\nd\n  ~ ~ ~  \ne"_qs, true,
            { { u"T"_qs, {}, 0, {} }, { u"a"_qs, u"T"_qs, 1, u"a"_qs }, { u"b"_qs, u"T"_qs, 2, u"b"_qs },
                { u"c"_qs, u"T"_qs, 3, u"c"_qs }, { u"d"_qs, u"T"_qs, 4, u"d"_qs },
                { u"e"_qs, u"T"_qs, 5, u"e"_qs } } },
        { "two asterisks and asterisks with a word do not break", u"a\n**\n*** end\nb"_qs, true,
            { { u"T"_qs, {}, 0, u"a\n**\n*** end\nb"_qs } } },
        { "long first line is cut to 60 characters", sixtyOne + u"\n\nrest\n#####\n"_qs + sixty, true,
            { { u"T"_qs, {}, 0, {} }, { QString(59, u'x') + QChar(0x2026), u"T"_qs, 1, sixtyOne + u"\n\nrest"_qs },
                { sixty, u"T"_qs, 2, sixty } } },
        { "blank lines inside a scene stay, around it not", u"\n\n  \nA\n\nB\n\n\n=====\nC"_qs, true,
            { { u"T"_qs, {}, 0, {} }, { u"A"_qs, u"T"_qs, 1, u"A\n\nB"_qs }, { u"C"_qs, u"T"_qs, 2, u"C"_qs } } },
        { "plain text escapes list and heading markers", u"1. first\n# not a heading"_qs, false,
            { { u"T"_qs, {}, 0, u"1\\. first\n\\# not a heading"_qs } } },
        { "Markdown is stored unchanged", u"1. first\n# heading"_qs, true,
            { { u"T"_qs, {}, 0, u"1. first\n# heading"_qs } } },
        { "the title comes from the escaped line", u"- dash\n___\n## Two"_qs, false,
            { { u"T"_qs, {}, 0, {} }, { u"\\- dash"_qs, u"T"_qs, 1, u"\\- dash"_qs },
                { u"\\## Two"_qs, u"T"_qs, 2, u"\\## Two"_qs } } },
        { "Markdown headings keep their marks in the title", u"## Two\ntext\n---\nx"_qs, true,
            { { u"T"_qs, {}, 0, {} }, { u"## Two"_qs, u"T"_qs, 1, u"## Two\ntext"_qs },
                { u"x"_qs, u"T"_qs, 2, u"x"_qs } } },
    };
    for (const TextImportCase &row : cases) {
        SCOPED_TRACE(row.name);
        const auto manuscript = importTextDocuments(row.text, u"T"_qs, row.markdown);
        EXPECT_EQ(importRows(manuscript), row.expected);
        // Run for each row, so the shape of the tree is checked even where the expected rows are
        // few.
        iw::test::expectWellFormed(manuscript);
        for (const auto &document : manuscript.documents)
            EXPECT_EQ(document->kind(), iw::core::document::DocumentKind::prose);
    }
}

TEST(TextImport, EveryImportMakesFreshIds)
{
    const auto first = importTextDocuments(u"a\n***\nb"_qs, {}, false);
    const auto second = importTextDocuments(u"a\n***\nb"_qs, {}, false);
    // Fixes the root and two scenes for each import, so the loops below compare 3 x 3 = 9 pairs
    // and cannot pass by being empty.
    ASSERT_EQ(first.documents.size(), 3u);
    ASSERT_EQ(second.documents.size(), 3u);
    EXPECT_EQ(first.documents.front()->title(), QString()); // no fallback for an empty title
    for (const auto &a : first.documents) {
        for (const auto &b : second.documents)
            EXPECT_NE(a->id(), b->id());
    }
}

TEST(TextImport, ReadsFilesByTheirEncodingAndRefusesBinaries)
{
    // Encodes by hand, with the byte-order mark first, so the expected bytes do not depend on the
    // decoder's own library. The letter U+00FC is written as 00 FC in big-endian order and as FC
    // 00 in little-endian order. Working by QChar keeps surrogate pairs as two units.
    const auto utf16 = [](const QString &text, bool bigEndian) {
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    // The length is given because the mark contains zero bytes, at which a plain C string would
    // end. Its first two bytes equal the UTF-16 little-endian mark, so a reader must test for the
    // longer mark first.
    QByteArray utf32("\xFF\xFE\x00\x00", 4);
    // A Latin-1 byte has the same value as its code point, so three zero bytes after it complete
    // the UTF-32 unit: E1 becomes E1 00 00 00.
    for (const char c : QByteArray("Ol\xE1"))
        utf32.append(c).append(QByteArray(3, '\0'));
    // Puts a control character at every twentieth place, 10 in 200 bytes or 5 percent, which is
    // enough for the file to be refused although the rest is plain letters.
    QByteArray controls(200, 'a');
    for (int i = 0; i < 10; ++i)
        controls[i * 20] = '\x01';
    struct EncodingCase
    {
        const char *name;
        QByteArray bytes;
        // An empty file is different from a refused one: it yields an empty string, not a missing
        // value.
        std::optional<QString> text; // no value: refused as no text
    };
    // Bytes that are not valid UTF-8 and have no mark are read as Windows-1252, where 93 and 94
    // are curly quotes; the letters of Latin-1 come out the same way. Marks are dropped from the
    // text. The picture's size is written out because its bytes include zeros.
    const EncodingCase cases[] = {
        { "UTF-8", "caf\xC3\xA9\n", u"caf\u00E9\n"_qs },
        { "UTF-8 with a byte-order mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"_qs },
        { "UTF-16 little-endian with a mark", utf16(u"Gr\u00FC\u00DFe\r\nzwei"_qs, false),
            u"Gr\u00FC\u00DFe\nzwei"_qs },
        { "UTF-16 big-endian with a mark", utf16(u"\u201Cquoted\u201D"_qs, true), u"\u201Cquoted\u201D"_qs },
        { "UTF-32 little-endian with a mark", utf32, u"Ol\u00E1"_qs },
        { "Latin-1 letters", "Fran\xE7ois et No\xEBl", u"Fran\u00E7ois et No\u00EBl"_qs },
        { "Windows-1252 quotes and dash", "\x93It\x92s\x94 \x97 done", u"\u201CIt\u2019s\u201D \u2014 done"_qs },
        { "old Mac line ends", "one\rtwo", u"one\ntwo"_qs },
        { "empty file", "", u""_qs },
        { "a picture", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), std::nullopt },
        { "control characters throughout", controls, std::nullopt },
        // A document never holds half a character: it could not be saved.
        { "UTF-16 with a broken surrogate", QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6), u"\uFFFDA"_qs },
    };
    QTemporaryDir dir;
    int n = 0;
    for (const EncodingCase &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = iw::test::writeImportFile(dir.path(), u"file%1.txt"_qs.arg(n++), row.bytes);
        EXPECT_EQ(iw::app::import::readImportText(path), row.text);
    }
}

// The bounded read takes at most the limit, never half a character, and says
// whether the file held more.
TEST(TextImport, BoundedReadStopsAtTheLimit)
{
    struct BoundedCase
    {
        const char *name;
        QByteArray bytes;
        // Counts bytes of the file, not characters: a limit of 3 on "ab" and a two-byte letter
        // falls between the letter's bytes, so only "ab" is returned and the text is shorter than
        // the limit.
        qint64 maxBytes;
        QString text;
        bool truncated;
    };
    // Makes 200,000 bytes. The limit of 150,000 cuts it, while 1 << 20, which is 1,048,576, leaves
    // room for all of it.
    const QByteArray large = QByteArray("0123456789").repeated(20'000);
    const BoundedCase cases[] = {
        { "shorter than the limit", "abc", 10, u"abc"_qs, false },
        { "exactly the limit", "abcd", 4, u"abcd"_qs, false },
        { "cut at the limit", "abcdef", 4, u"abcd"_qs, true },
        { "a cut inside a character drops it", "ab\xC3\xA9", 3, u"ab"_qs, true },
        { "a limit of 0", "abc", 0, u""_qs, true },
        { "a file larger than one step of reading", large, 150'000, QString::fromLatin1(large.left(150'000)), true },
        { "a large file whole", large, 1 << 20, QString::fromLatin1(large), false },
    };
    QTemporaryDir dir;
    int n = 0;
    for (const BoundedCase &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = iw::test::writeImportFile(dir.path(), u"bounded%1.txt"_qs.arg(n++), row.bytes);
        // Preset to the wrong answer, so a read that never sets the flag fails the check below.
        bool truncated = !row.truncated;
        EXPECT_EQ(iw::app::import::readImportText(path, row.maxBytes, &truncated), row.text);
        EXPECT_EQ(truncated, row.truncated);
    }
    // A file whose size the system does not tell is read on to its end.
    bool truncated = true;
    // Files under /proc on Linux report a size of 0 although they have content, so a read that
    // trusted the size would return nothing. If the read is refused, value_or gives an empty
    // string and the check fails cleanly.
    EXPECT_TRUE(iw::app::import::readImportText(u"/proc/self/status"_qs, 1 << 20, &truncated)
                    .value_or(QString())
                    .contains(u"Name:"_qs));
    EXPECT_FALSE(truncated);
}
