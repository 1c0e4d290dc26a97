/*
 * Checks the reduction of RTF to plain text in three ways: a table of small inputs with exact
 * results, random strings that only have to be survived, and files written by pandoc whose words
 * are compared with a reference reading. The table fixes the rules for groups, escapes and skipped
 * fallback text, and the reader for a single control word is also called directly. The pandoc
 * comparison is skipped where that tool is not installed.
 */
#include "app/import/rtftext.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using iw::app::import::readRtfControlWord;
using iw::app::import::rtfToPlainText;

TEST(RtfText, ReducesRtfToPlainText)
{
    struct RtfCase
    {
        const char *name;
        QString rtf;
        QString text;
    };
    const RtfCase cases[] = {
        { "empty", {}, {} },
        { "source line breaks vanish", u"a\r\nb\nc"_qs, u"abc"_qs },
        { "unmatched closing brace, trailing backslash", u"a}b\\"_qs, u"ab"_qs },
        { "par delimiter space is eaten", u"{\\rtf1 one\\par two\\line three\\tab four}"_qs,
            u"one\ntwo\nthree\tfour"_qs },
        { "escaped specials and control symbols", u"\\{x\\}\\\\ a\\~b\\-c\\_d"_qs, u"{x}\\ a\u00A0bcd"_qs },
        { "backslash before a line break is a paragraph", u"a\\\nb"_qs, u"a\nb"_qs },
        { "negative Unicode escape with its fallback", u"\\u-3913?x"_qs,
            QString(QChar(char16_t(65536 - 3913))) + u"x"_qs },
        { "uc0 skips no fallback", u"{\\uc0\\u233 e}"_qs, u"\u00E9e"_qs },
        { "uc2 skips a hex escape as one", u"{\\uc2\\u8217\\'92xy}z"_qs, u"\u2019yz"_qs },
        { "fallback skipping stops at a brace", u"{\\uc3\\u233 a}b"_qs, u"\u00E9b"_qs },
        { "uc ends with its group", u"{\\uc0 x}\\u233 ?y"_qs, u"x\u00E9y"_qs },
        { "field keeps its result, drops the instruction",
            u"{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link text}}"_qs, u"link text"_qs },
        { "Windows-1252 bytes and Latin-1", u"\\'92\\'e9\\'81\\'41"_qs, u"\u2019\u00E9\u0081A"_qs },
        { "truncated hex escape ends the scan", u"ab\\'9"_qs, u"ab"_qs },
        { "non-hex digits give nothing", u"a\\'zzb"_qs, u"ab"_qs },
        { "ignorable group drops nested groups, text after stays", u"{\\*\\generator {nested {deep}} Word;}after"_qs,
            u"after"_qs },
        { "header tables are dropped",
            u"{\\rtf1{\\fonttbl{\\f0 Times;}}{\\colortbl;\\red0\\green0\\blue0;}{\\info{\\title T}}Body}"_qs,
            u"Body"_qs },
        { "formatting words produce nothing", u"\\b bold\\b0  \\i\\fs24 it\\pard\\cell\\page"_qs, u"bold it"_qs },
        { "lbr with a parameter still breaks", u"a\\lbr2 b"_qs, u"a\nb"_qs },
    };
    for (const RtfCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rtfToPlainText(row.rtf), row.text);
    }
    // Reading starts at index 1, just after the backslash. The word and its parameter fill indexes
    // 1 to 5, and the blank at 6 is their delimiter and is consumed, so the end is 7, the index of
    // x.
    const auto word = readRtfControlWord(u"\\fs-24 x"_qs, 1);
    EXPECT_EQ(word.name, u"fs"_qs);
    EXPECT_EQ(word.parameter, -24);
    EXPECT_TRUE(word.hasParameter);
    EXPECT_EQ(word.end, 7);
}

TEST(RtfText, RandomInputNeverCrashes)
{
    std::mt19937 random(7);
    const QString alphabet = u"{}\\'*ua-0129 fldinstparuc\n"_qs;
    for (int round = 0; round < 3000; ++round) {
        QString rtf;
        // Lengths run from 0 to 119, so empty input occurs too.
        const int length = int(random() % 120);
        for (int i = 0; i < length; ++i)
            rtf += alphabet.at(int(random() % alphabet.size()));
        (void)rtfToPlainText(rtf);
    }
}

TEST(RtfText, PandocRtfReadsAsPandocReadsIt)
{
    const auto pandoc = iw::test::findTool(u"pandoc"_qs);
    if (!pandoc)
        GTEST_SKIP() << "pandoc is not installed";
    QTemporaryDir dir;
    // pandoc 2.17's RTF reader drops the character after each Unicode
    // escape, so the words compared with its reading are ASCII; the other
    // characters are checked against the source's own words.
    const QString ascii = iw::test::writeImportFile(dir.path(), u"ascii.md"_qs,
        "# The Crossing\n\nShe said \"wait\" -- and *stopped*; the lamp **flickered**.\n\n"
        "- one\n- two\n    - nested three\n\n> quoted line\n\nA [link](http://x.org) here, 10 to 1.\n");
    const QString accented = iw::test::writeImportFile(
        dir.path(), u"accented.md"_qs, "Über alles: naïve façade, the café’s “lamp” — 10 € and ½ loaf.\n");
    for (const QString &source : { ascii, accented }) {
        SCOPED_TRACE(source.toStdString());
        const QString rtf = source + u".rtf"_qs;
        // The -smart suffix turns off pandoc's typographic replacements, so straight quotes and
        // double hyphens reach the RTF as typed and the first source stays ASCII.
        iw::test::runToolText(
            *pandoc, { u"-s"_qs, u"-f"_qs, u"markdown-smart"_qs, u"-t"_qs, u"rtf"_qs, source, u"-o"_qs, rtf });
        const QString ours = rtfToPlainText(QString::fromUtf8(iw::test::readImportFixture(rtf)));
        // The first source is judged by pandoc's reading of the same RTF, the second by pandoc's
        // reading of the Markdown it was made from.
        const QString reference = source == ascii
            ? iw::test::runToolText(*pandoc, { u"-f"_qs, u"rtf"_qs, u"-t"_qs, u"plain"_qs, rtf })
            : iw::test::runToolText(*pandoc, { u"-f"_qs, u"markdown"_qs, u"-t"_qs, u"plain"_qs, source });
        // Without this, two empty texts could agree and the comparison would prove nothing.
        ASSERT_FALSE(reference.isEmpty());
        // Pandoc wraps its plain output, so both sides go through readerWords instead of being
        // compared as raw text.
        EXPECT_EQ(iw::test::readerWords(ours), iw::test::readerWords(reference));
    }
}
