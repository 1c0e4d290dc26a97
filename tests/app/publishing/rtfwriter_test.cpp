/*
 * Compares generated RTF with literal expected strings, from single characters up to a complete
 * file. rtfEscape, rtfInline and rtfBody are checked on their own with tables of input and output,
 * while buildRtf is checked for what surrounds the body: page header, title page, word count,
 * chapter and scene separation and the closing line. Spaces, newlines and the order of control
 * words are part of the expected text, so reordering them breaks a test even where the printed
 * page would look the same. The tests share no state.
 */
#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/rtfwriter.h"
#include "publishingfixtures.h"

#include <gtest/gtest.h>

using namespace iw::app::publishing;
using iw::test::manuscriptSection;

namespace {

TEST(RtfManuscript, WordCountRounding)
{
    struct Case
    {
        qint64 words;
        int shown;
    };
    // Below 10,000 the count goes to the nearest hundred, from there on to the nearest thousand,
    // with halves going up: 149 gives 100, 150 gives 200, 10499 gives 10000 and 10500 gives 11000.
    // A single word still shows as 100, and a negative count shows as 0.
    const Case cases[] = { { 0, 0 }, { 1, 100 }, { 149, 100 }, { 150, 200 }, { 9949, 9900 }, { 9950, 10000 },
        { 10499, 10000 }, { 10500, 11000 }, { -5, 0 } };
    for (const Case &c : cases)
        EXPECT_EQ(roundedManuscriptWordCount(c.words), c.shown) << c.words;
}

TEST(RtfManuscript, CountsBodyWordsOnly)
{
    // 149 words with marks and a footnote; title and synopsis do not count.
    QString body = QStringLiteral("# Head\n\n- item[^1]\n\n[^1]: Not counted at all.\n\n");
    QStringList words;
    // The body must come to exactly 149 for one more word to change the shown figure. The loop
    // gives 145, and the heading and list lines give the other four when split at spaces: #, Head,
    // - and item[^1].
    for (int i = 0; i < 145; ++i)
        words.append(QStringLiteral("w"));
    body += words.join(u' ');
    const QString rtf
        = buildRtf({ manuscriptSection(1, QStringLiteral("Many title words"), body, QStringLiteral("a b c")) }, {});
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tab About 100 words\\line"))) << rtf.toStdString();
    const QString more = buildRtf({ manuscriptSection(1, QString(), body + QStringLiteral(" w")) }, {});
    EXPECT_TRUE(more.contains(QStringLiteral("\\tab About 200 words\\line")));
}

TEST(RtfManuscript, TitlePageAndHeader)
{
    // The running header takes the last word of the author and the upper-cased title, while the
    // byline takes the pen name. The author's own spacing survives in the address block, and the
    // empty contact line stays as a bare \line.
    RtfAuthorInfo info;
    info.title = QStringLiteral("Tide {One}");
    info.author = QStringLiteral("  Ada  Mae\tLovelace ");
    info.contact = QStringLiteral("1 Sea Road\n\nada@example.com");
    info.penName = QStringLiteral("A. M. Byron");
    const QString rtf = buildRtf({}, info);
    EXPECT_EQ(rtf,
        QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
            "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n"
            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\titlepg\n"
            "{\\headerf\\pard\\par}\n"
            "{\\header\\pard\\qr\\f0\\fs24 Lovelace / TIDE \\{ONE\\} / \\chpgn\\par}\n"
            "\\pard\\f0\\fs24\\sl240\\slmult1\\ql\\tqr\\tx9360   Ada  Mae\tLovelace \\tab About 0 words\\line\n"
            "1 Sea Road\\line\n"
            "\\line\n"
            "ada@example.com\\line\n"
            "\\par\n"
            "\\pard\\qc\\sl240\\slmult1\\sb3600 Tide \\{One\\}\\par\n"
            "\\pard\\qc\\par\n"
            "by\\par\n"
            "\\par\n"
            "A. M. Byron\\par\n"
            "\\page\n"
            "\\pard\\qc\\sl480\\slmult1\\sb480 THE END\\par\n"
            "}\n"));

    // Empty fields keep their place: the title falls back to UNTITLED, the surname is blank, and
    // the missing name under the byline is still an empty paragraph before the page break.
    const QString plain = buildRtf({}, {});
    EXPECT_TRUE(plain.contains(QStringLiteral("{\\header\\pard\\qr\\f0\\fs24  / UNTITLED / \\chpgn\\par}\n")));
    EXPECT_TRUE(plain.contains(QStringLiteral("\\tab About 0 words\\line\n\\line\n\\par\n")));
    EXPECT_TRUE(plain.contains(QStringLiteral("\\par\n\\par\n\\par\n\\page\n")));
}

TEST(RtfManuscript, ChaptersScenesAndBreaks)
{
    const QString rtf = buildRtf({ manuscriptSection(1, QStringLiteral("One"), QStringLiteral("a")),
                                     manuscriptSection(2, QStringLiteral("S1"), QStringLiteral("b")),
                                     manuscriptSection(2, QStringLiteral("S2"), QStringLiteral("c")),
                                     manuscriptSection(1, QStringLiteral("Two"), QStringLiteral("d")),
                                     manuscriptSection(2, QStringLiteral("S3"), QStringLiteral("e")) },
        {});
    // Skips the title page: \page and its newline are 6 characters, and the first one ends that
    // page. This is also why the first chapter has no \page of its own while the second has.
    const QString sections = rtf.mid(rtf.indexOf(QStringLiteral("\\page\n")) + 6);
    const QString chapter
        = QStringLiteral("\\pard\\qc\\sl480\\slmult1\\sb3600 %1\\par\n\\pard\\qc\\sl480\\slmult1\\par\n");
    const QString para = QStringLiteral("\\pard\\sl480\\slmult1\\fi720\\ql %1\\par\n");
    const QString sceneBreak = QStringLiteral("\\pard\\qc\\sl480\\slmult1 #\\par\n");
    EXPECT_EQ(sections,
        chapter.arg(QStringLiteral("One")) + para.arg(QStringLiteral("a")) + para.arg(QStringLiteral("b")) + sceneBreak
            + para.arg(QStringLiteral("c")) + QStringLiteral("\\page\n") + chapter.arg(QStringLiteral("Two"))
            + para.arg(QStringLiteral("d")) + para.arg(QStringLiteral("e"))
            + QStringLiteral("\\pard\\qc\\sl480\\slmult1\\sb480 THE END\\par\n}\n"));

    // With no chapter before it, a scene gets neither a # separator nor a printed title.
    const QString sceneFirst = buildRtf({ manuscriptSection(2, QStringLiteral("S"), QStringLiteral("x")) }, {});
    EXPECT_TRUE(sceneFirst.contains(QStringLiteral("\\page\n") + para.arg(QStringLiteral("x")) + u"\\pard\\qc"));
}

TEST(RtfManuscript, BodyBlocks)
{
    struct Case
    {
        const char *name;
        QString markdown;
        QString rtf;
    };
    // Rows pair blocks that could run into each other. Adjacent plain lines join with a space, but
    // a quote, a rule or a page-break attribute ends the paragraph; another attribute line
    // vanishes and lets a and b join. An empty line inside a code fence still makes its own
    // paragraph.
    const Case cases[] = {
        { "lines join, quote separate", QStringLiteral("one\ntwo\n> q1\n> q2"),
            QStringLiteral(
                "\\pard\\sl480\\slmult1\\fi720\\ql one two\\par\n\\pard\\sl480\\slmult1\\li720\\ql q1 q2\\par\n") },
        { "heading and rule", QStringLiteral("## Sub\n***"),
            QStringLiteral("\\pard\\sl480\\slmult1\\ql\\sb480 Sub\\par\n\\pard\\qc\\sl480\\slmult1 #\\par\n") },
        { "bullet and numbered items", QStringLiteral("- a\n7. b"),
            QStringLiteral(
                "\\pard\\sl480\\slmult1\\li720\\ql \\bullet a\\par\n\\pard\\sl480\\slmult1\\li720\\ql b\\par\n") },
        { "code keeps backslash and asterisk", QStringLiteral("```\n\\*x* {y}\n\n```"),
            QStringLiteral(
                "\\pard\\li720\\sl480\\slmult1\\ql \\\\*x* \\{y\\}\\par\n\\pard\\li720\\sl480\\slmult1\\ql \\par\n") },
        { "table rows with tabs", QStringLiteral("| A | *B* |\n|---|---|\n| 1 | 2 |"),
            QStringLiteral(
                "\\pard\\sl480\\slmult1\\ql A\\tab \\i B\\i0 \\par\n\\pard\\sl480\\slmult1\\ql 1\\tab 2\\par\n") },
        { "page-break attribute", QStringLiteral("a\n{.iw pagebreak}\nb"),
            QStringLiteral(
                "\\pard\\sl480\\slmult1\\fi720\\ql a\\par\n\\page\n\\pard\\sl480\\slmult1\\fi720\\ql b\\par\n") },
        { "other attribute changes nothing", QStringLiteral("a\n{.iw align=center}\nb"),
            QStringLiteral("\\pard\\sl480\\slmult1\\fi720\\ql a b\\par\n") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtfBody(c.markdown), c.rtf) << c.name;
}

TEST(RtfManuscript, InlineMarkdown)
{
    struct Case
    {
        const char *name;
        QString text;
        QString rtf;
    };
    // The space after \b0 or \i0 only ends the control word, so a real space in the text shows up
    // as a second one. Text inside a code span is still read for emphasis.
    const Case cases[] = {
        { "bold and italic", QStringLiteral("**b** *i*"), QStringLiteral("\\b b\\b0  \\i i\\i0 ") },
        { "unclosed bold closed at the end", QStringLiteral("**open"), QStringLiteral("\\b open\\b0 ") },
        { "escaped asterisk is text", QStringLiteral("2 \\* 3"), QStringLiteral("2 * 3") },
        { "backslash before a letter stays", QStringLiteral("a\\b"), QStringLiteral("a\\\\b") },
        { "link and image reduced", QStringLiteral("[see](x.html) ![pic](p.png)"), QStringLiteral("see pic") },
        { "code span unwrapped", QStringLiteral("`*x*`"), QStringLiteral("\\i x\\i0 ") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtfInline(c.text), c.rtf) << c.name;
}

TEST(RtfManuscript, EscapeTable)
{
    struct Case
    {
        const char *name;
        QString text;
        QString rtf;
    };
    const Case cases[] = {
        { "braces and backslash", QStringLiteral("{a}\\"), QStringLiteral("\\{a\\}\\\\") },
        { "e acute", QStringLiteral("\u00E9"), QStringLiteral("\\u233?") },
        { "euro", QStringLiteral("\u20AC"), QStringLiteral("\\u8364?") },
        { "replacement character", QStringLiteral("\uFFFD"), QStringLiteral("\\u-3?") },
        { "outside the BMP", QStringLiteral("\U0001F600"), QStringLiteral("\\u-10179?\\u-8704?") },
        { "controls dropped, tab and line ends kept", QString(QChar(1)) + u"a\tb\r\nc" + QChar(0x1F),
            QStringLiteral("a\tb\r\nc") },
        { "printable ASCII unchanged", QStringLiteral("A-z 0~!"), QStringLiteral("A-z 0~!") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtfEscape(c.text), c.rtf) << c.name;
}

} // namespace
