/*
 * Checks how a screenplay is cut into pages and how those pages become HTML. The pagination tests
 * feed element lists to paginateScreenplay and compare a compact text form of the result, made by
 * describe(), with the expected pages; their numbers rest on the line estimates tested first. The
 * HTML tests compare exact markup for single elements and whole pages, then load a rendered script
 * into a QTextDocument to see that its text survives. A last table fixes which revision names give
 * which page tint.
 */
#include "app/document/screenplaypages.h"
#include "screenplayfixtures.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextTable>

#include <gtest/gtest.h>

using namespace iw::app::document;
using namespace screenplayfixture;

namespace {

// Takes a QString where the shared builders take a C string, so generated texts such as
// QString(100, u'x') can be used directly.
ScreenplayElement text(ScreenplayElementKind kind, const QString &value)
{
    return ScreenplayElement { kind, value, false, 1 };
}

// An action paragraph of the given number of one-line lines.
ScreenplayElement tallAction(int lines)
{
    // Each part is far too short to wrap, so the estimated height equals the number of parts. From
    // two lines on the text holds a newline, which is what makes describe() print the height
    // instead of the text.
    QStringList parts;
    for (int i = 0; i < lines; ++i)
        parts.append(QStringLiteral("line %1").arg(i + 1));
    return text(ScreenplayElementKind::Action, parts.join(u'\n'));
}

// A page written compactly: its number, then one short entry per element
// ("A" for tall actions, else the kind's letter and the text), "*" for a flag.
QStringList describe(const std::vector<ScreenplayPage> &pages)
{
    QStringList out;
    for (const ScreenplayPage &page : pages) {
        QStringList entries;
        for (size_t i = 0; i < page.elements.size(); ++i) {
            const ScreenplayElement &e = page.elements[i];
            QString entry;
            switch (e.kind) {
            case ScreenplayElementKind::Action:
                // The height is measured again here, so "A53" also confirms that the action
                // reached the page unsplit.
                entry = e.text.contains(u'\n') ? QStringLiteral("A%1").arg(screenplayElementLines(e)) : u"A:" + e.text;
                break;
            case ScreenplayElementKind::SceneHeading:
                entry = u"H:" + e.text;
                break;
            case ScreenplayElementKind::Character:
                entry = u"C:" + e.text;
                break;
            case ScreenplayElementKind::Dialogue:
                // Eight characters are enough to tell speeches apart: forty times "w" becomes
                // "D:wwwwwwww".
                entry = u"D:" + e.text.left(8);
                break;
            case ScreenplayElementKind::Parenthetical:
                entry = u"P:" + e.text;
                break;
            default:
                // Sections, synopses and page breaks land here, so one that wrongly reached a page
                // would show as "?" and fail the comparison.
                entry = QStringLiteral("?");
            }
            // The bound keeps a flag list that is too short from being read past its end; the size
            // check after the loop then reports the mismatch.
            if (i < page.changed.size() && page.changed[i])
                entry += u'*';
            entries.append(entry);
        }
        EXPECT_EQ(page.changed.size(), page.elements.size());
        // The space is added even when there are no entries, which is why an empty page is
        // expected as "1 ".
        out.append(QString::number(page.number) + u' ' + entries.join(u", "));
    }
    return out;
}

} // namespace

TEST(ScreenplayPagination, LineEstimates)
{
    struct Case
    {
        const char *name;
        ScreenplayElement element;
        int lines;
    };
    // The pairs around a limit show where wrapping starts: a parenthetical holds 25 characters on
    // a line and needs a second for the 26th. Lines are estimated one by one and added up, so 61
    // characters plus "short" give 2 + 1 = 3, and an empty line still counts as 1. The surrogate
    // case has 18 + 18 = 36 code units and must take 2 lines.
    const Case cases[] = {
        { "dialogue of 100 characters", text(ScreenplayElementKind::Dialogue, QString(100, u'x')), 3 },
        { "parenthetical of 26 characters", text(ScreenplayElementKind::Parenthetical, QString(26, u'x')), 2 },
        { "parenthetical of 25 characters", text(ScreenplayElementKind::Parenthetical, QString(25, u'x')), 1 },
        { "cue of 36 characters", text(ScreenplayElementKind::Character, QString(36, u'X')), 2 },
        { "heading of 60 characters", text(ScreenplayElementKind::SceneHeading, QString(60, u'X')), 1 },
        { "transition of 61 characters", text(ScreenplayElementKind::Transition, QString(61, u'X')), 2 },
        { "empty action", A(""), 1 },
        { "three lines, the middle one empty", A("a\n\nb"), 3 },
        { "wrapped and unwrapped lines", text(ScreenplayElementKind::Action, QString(61, u'x') + u"\nshort"), 3 },
        { "code units, not characters",
            text(ScreenplayElementKind::Dialogue, QString(18, QChar(0xD83C)) + QString(18, QChar(0xDFAC))), 2 },
        { "page break", PB(), 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(screenplayElementLines(c.element), c.lines) << c.name;
}

TEST(ScreenplayPagination, Cases)
{
    // Forty characters are more than one dialogue line holds but fit in two.
    const ScreenplayElement twoLines = text(ScreenplayElementKind::Dialogue, QString(40, u'w'));
    Elements actions55;
    for (int i = 0; i < 55; ++i)
        actions55.push_back(A("x"));
    struct Case
    {
        const char *name;
        Elements elements;
        // Runs parallel to the script's elements, sections included, and may be shorter than the
        // script.
        std::vector<bool> changed;
        // Left empty, it marks the case that is checked by element counts instead of by text.
        QStringList expected;
        int linesPerPage = 55;
    };
    const Case cases[] = {
        { "empty script gives one empty page", {}, {}, { "1 " } },
        { "sections and synopses never reach a page", { S(1, "Act"), Syn("sum") }, {}, { "1 " } },
        { "page breaks on empty pages add none", { PB(), A("x"), PB(), PB(), A("y"), PB() }, {}, { "1 A:x", "2 A:y" } },
        { "heading ending on the last line moves", { tallAction(53), H("INT. A") }, {}, { "1 A53", "2 H:INT. A" } },
        { "heading with one line to spare stays", { tallAction(52), H("INT. A") }, {}, { "1 A52, H:INT. A" } },
        { "cue ending on the last line moves with its speech", { tallAction(53), C("JOHN"), D("Hi") }, {},
            { "1 A53", "2 C:JOHN, D:Hi" } },
        { "speech broken with MORE and CONT'D",
            { tallAction(51), C("JOHN"), D("one"), D("two"), D("three"), D("four") }, {},
            { "1 A51, C:JOHN, D:one, P:(MORE)", "2 C:JOHN (CONT'D), D:two, D:three, D:four" } },
        { "extension kept in the continued cue", { tallAction(51), C("JOHN (V.O.)"), D("one"), D("two"), D("three") },
            {}, { "1 A51, C:JOHN (V.O.), D:one, P:(MORE)", "2 C:JOHN (V.O.) (CONT'D), D:two, D:three" } },
        { "last line of a speech needs no room for MORE", { tallAction(51), C("JOHN"), D("one"), D("two") }, {},
            { "1 A51, C:JOHN, D:one, D:two" } },
        { "cue whose first line does not fit moves without MORE", { tallAction(52), C("JOHN"), twoLines }, {},
            { "1 A52", "2 C:JOHN, D:wwwwwwww" } },
        { "flags follow their elements; inserted elements carry none",
            { S(1, "Act"), tallAction(51), C("JOHN"), D("one"), D("two"), D("three") },
            { true, false, true, true, true },
            { "1 A51, C:JOHN*, D:one*, P:(MORE)", "2 C:JOHN (CONT'D), D:two*, D:three" } },
        { "a moved cue keeps its flag; missing flags are false", { tallAction(52), C("JOHN"), twoLines },
            { false, true }, { "1 A52", "2 C:JOHN*, D:wwwwwwww" } },
        { "a page break forgets the cue", { C("JOHN"), D("hi"), PB(), tallAction(54), twoLines }, {},
            { "1 C:JOHN, D:hi", "2 A54", "3 D:wwwwwwww" } },
        { "an element taller than a page overflows it", { tallAction(60), A("next") }, {}, { "1 A60", "2 A:next" } },
        { "short pages", { A("a"), A("b"), A("c") }, {}, { "1 A:a, A:b", "2 A:c" }, 3 },
        { "lines below 1 mean 55", actions55, {}, {}, 0 },
    };
    // The page-height case with 0 must behave like 55: a one-line action takes 1 line and each
    // further one 2, so 28 fit on the first page and 27 remain.
    for (const Case &c : cases) {
        const std::vector<ScreenplayPage> pages = paginateScreenplay(c.elements, c.linesPerPage, c.changed);
        if (c.expected.isEmpty()) {
            // A fatal check, since the next two lines index both pages.
            ASSERT_EQ(pages.size(), 2u) << c.name;
            EXPECT_EQ(pages[0].elements.size(), 28u) << c.name;
            EXPECT_EQ(pages[1].elements.size(), 27u) << c.name;
            continue;
        }
        EXPECT_EQ(describe(pages), c.expected) << c.name;
    }
}

// 55 one-line actions: 1 + 27 × 2 = 55 lines fill the first page.
TEST(ScreenplayPagination, PageCount)
{
    Elements elements;
    for (int i = 0; i < 55; ++i)
        elements.push_back(A("x"));
    const std::vector<ScreenplayPage> pages = paginateScreenplay(elements, 55, {});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].elements.size(), 28u);
    EXPECT_EQ(pages[1].number, 2);
    // Called without a page height, the count must agree with pagination at 55 lines.
    EXPECT_EQ(screenplayPageCount(elements), 2);
    // An empty script still counts one page, matching the single empty page that
    // paginateScreenplay returns for it.
    EXPECT_EQ(screenplayPageCount({}), 1);
}

TEST(ScreenplayHtml, ElementCases)
{
    struct Case
    {
        const char *name;
        ScreenplayElement element;
        bool changed;
        // Scene number reached before this element; a heading shows the next one, so 3 gives "4".
        int counterBefore;
        const char *expected;
    };
    // Markup characters in the text come out as entities and a newline as <br>. The "%2 %1"
    // heading guards against filling a template in steps, where placeholders inside the text would
    // be replaced as well. The change mark goes inside the paragraph, after the text; a page break
    // has no paragraph and stays a bare <hr> even when flagged.
    const Case cases[] = {
        { "heading numbered and escaped", H("INT. <A> & \"B\""), false, 3,
            R"(<p style="margin:1em 0 0.3em 0;font-weight:bold;text-transform:uppercase;"><span style="color:gray;font-weight:normal;">4</span>&nbsp;&nbsp;&nbsp;INT. &lt;A&gt; &amp; &quot;B&quot;</p>)" },
        { "placeholders in the text stay as written", H("%2 %1"), true, 0,
            R"(<p style="margin:1em 0 0.3em 0;font-weight:bold;text-transform:uppercase;"><span style="color:gray;font-weight:normal;">1</span>&nbsp;&nbsp;&nbsp;%2 %1<span style="color:#c00;font-weight:bold;">&nbsp;*</span></p>)" },
        { "action lines", A("a\nb"), false, 0, R"(<p style="margin:0.3em 0;">a<br>b</p>)" },
        { "cue changed", C("JOHN"), true, 0,
            R"(<p style="margin:0.6em 0 0 38%;text-transform:uppercase;">JOHN<span style="color:#c00;font-weight:bold;">&nbsp;*</span></p>)" },
        { "dialogue", D("Hi"), false, 0, R"(<p style="margin:0 22% 0.3em 22%;">Hi</p>)" },
        { "parenthetical", P("(beat)"), false, 0, R"(<p style="margin:0 30%;font-style:italic;">(beat)</p>)" },
        { "transition", T("CUT TO:"), false, 0,
            R"(<p style="margin:0.6em 0;text-align:right;text-transform:uppercase;">CUT TO:</p>)" },
        { "centered", Ctr("END"), false, 0, R"(<p style="margin:0.6em 0;text-align:center;">END</p>)" },
        { "section", S(2, "Act"), false, 0, R"(<p style="margin:0.6em 0;color:gray;font-weight:bold;">Act</p>)" },
        { "synopsis", Syn("sum"), false, 0, R"(<p style="margin:0.3em 0;color:gray;font-style:italic;">sum</p>)" },
        { "page break", PB(), true, 0, "<hr>" },
    };
    for (const Case &c : cases) {
        // Copied because the call advances its counter argument, while the table stays const.
        int counter = c.counterBefore;
        EXPECT_EQ(screenplayElementHtml(c.element, counter, c.changed), QString::fromUtf8(c.expected)) << c.name;
        // Headings alone move the counter, by exactly one, whether changed or not.
        EXPECT_EQ(counter, c.counterBefore + (c.element.kind == ScreenplayElementKind::SceneHeading ? 1 : 0)) << c.name;
    }
}

TEST(ScreenplayHtml, PagesOnScreenAndInPrint)
{
    ScreenplayPage first { 1, { H("INT. A") }, { false } };
    ScreenplayPage second { 2, { H("EXT. B") }, { true } };
    const std::vector<ScreenplayPage> pages { first, second };
    // The revision label is escaped like element text, so "Rev. <2>" must not appear as a tag.
    const QString header1 = QStringLiteral(
        R"(<table width="100%" style="color:gray;"><tr><td align="left">Rev. &lt;2&gt;</td><td align="right">1.</td></tr></table>)");
    const QString header2 = QStringLiteral(
        R"(<table width="100%" style="color:gray;"><tr><td align="left">Rev. &lt;2&gt;</td><td align="right">2.</td></tr></table>)");
    // One counter runs through both bodies, so the second page's heading is expected as scene 2:
    // numbering goes on across pages.
    int counter = 0;
    const QString body1 = screenplayElementHtml(first.elements[0], counter, false);
    const QString body2 = screenplayElementHtml(second.elements[0], counter, true);
    const QString open = QStringLiteral("<div style=\"font-family:'Courier New',monospace;\">");

    // On screen a dashed rule separates the pages, and without a tint no background style is
    // written.
    EXPECT_EQ(renderScreenplayHtml(pages, { QStringLiteral("Rev. <2>"), QString() }, false),
        open + u"<div style=\"padding:0.2em 0.5em;\">" + header1 + body1 + u"</div>"
            + u"<div style=\"border-top:1px dashed gray;margin-top:1.6em;\"></div>"
            + u"<div style=\"padding:0.2em 0.5em;\">" + header2 + body2 + u"</div></div>");
    // In print the rule gives way to a forced break on the second page only; a break on the first
    // would put an empty sheet in front. The tint is repeated on each page.
    EXPECT_EQ(renderScreenplayHtml(pages, { QStringLiteral("Rev. <2>"), QStringLiteral("#dbe7f3") }, true),
        open + u"<div style=\"background-color:#dbe7f3;padding:0.2em 0.5em;\">" + header1 + body1 + u"</div>"
            + u"<div style=\"page-break-before:always;background-color:#dbe7f3;padding:0.2em 0.5em;\">" + header2
            + body2 + u"</div></div>");
}

// Loaded into Qt's own HTML reader, the page gives back every text exactly,
// however many characters HTML treats as markup it holds.
TEST(ScreenplayHtml, QtReadsBackEveryText)
{
    const QString nasty = QStringLiteral(R"(<b>&amp; "q" 'a' </p>)");
    Elements elements;
    for (const ScreenplayElementKind kind : { ScreenplayElementKind::SceneHeading, ScreenplayElementKind::Action,
             ScreenplayElementKind::Character, ScreenplayElementKind::Parenthetical, ScreenplayElementKind::Dialogue,
             ScreenplayElementKind::Transition, ScreenplayElementKind::Centered }) {
        // Seven kinds times twelve give 84 elements, each text made unique by its kind and index,
        // so a lost or swapped paragraph shows up in the comparison.
        for (int i = 0; i < 12; ++i)
            elements.push_back(text(kind, QStringLiteral("%1 %2 < & > \" %3").arg(int(kind)).arg(i).arg(nasty)));
    }
    elements.push_back(text(ScreenplayElementKind::Action, u"two\n" + nasty));
    std::vector<bool> changed(elements.size(), false);
    // Index 1 is the second heading, which puts a scene number and a change mark on the same line.
    changed[1] = true;
    const std::vector<ScreenplayPage> pages = paginateScreenplay(elements, 55, changed);
    // Several pages are needed for the headers and separators between pages to be exercised.
    ASSERT_GT(pages.size(), 2u);
    const QString label = QStringLiteral("Rev. \"Blue\" <i>&amp;</i>");

    for (const bool print : { false, true }) {
        QTextDocument document;
        document.setHtml(renderScreenplayHtml(pages, { label, revisionColor(QStringLiteral("blue")) }, print));

        // Built from the paginated pages, not from the script, so cues and (MORE) lines added by
        // pagination are expected too.
        QStringList expected;
        int scene = 0;
        for (const ScreenplayPage &page : pages) {
            // The two header cells hold a block each, so the label and the page number come back
            // as separate entries.
            expected << label << QString::number(page.number) + u'.';
            for (size_t i = 0; i < page.elements.size(); ++i) {
                const ScreenplayElement &e = page.elements[i];
                QString line = e.text;
                // Qt's reader turns <br> into a line separator inside the same block, not into a
                // new block.
                line.replace(u'\n', QChar::LineSeparator);
                if (e.kind == ScreenplayElementKind::SceneHeading)
                    line = QString::number(++scene) + QString(3, QChar::Nbsp) + line;
                // The changed list is indexed like the page's elements, so both must have the same
                // length.
                if (page.changed[i])
                    line += QStringLiteral("\u00A0*");
                expected << line;
            }
        }
        QStringList blocks;
        int tables = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // Blocks without text, such as those from separators, carry nothing to compare and are
            // skipped.
            if (!block.text().isEmpty())
                blocks << block.text();
        }
        const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
        // Tables are frames in Qt's document model; the cast gives null for other frames. One
        // table per page is expected, namely its header.
        for (QTextFrame *frame : frames)
            tables += qobject_cast<QTextTable *>(frame) ? 1 : 0;
        EXPECT_EQ(blocks, expected) << (print ? "print" : "screen");
        EXPECT_EQ(tables, int(pages.size())) << (print ? "print" : "screen");
    }
}

TEST(ScreenplayHtml, RevisionColors)
{
    // A colour word is found in any case and inside a longer name, and "green-pink" counts as
    // pink. Numbers count revisions from 2 and repeat after eight: 2 is blue, 9 is the tan tint,
    // 10 is blue again and 11 pink. "2nd" is no number, and values below 2 or too large for an
    // integer give no tint.
    const std::pair<const char *, const char *> cases[] = {
        { "Blue", "#dbe7f3" },
        { "BLUE Revision", "#dbe7f3" },
        { "light blue", "#dbe7f3" },
        { "  Pink ", "#f7dbe6" },
        { "Tan", "#f0e6d2" },
        { "buff", "#f0e6d2" },
        { "Cherry", "#f3ccd6" },
        { "green-pink", "#f7dbe6" },
        { "2", "#dbe7f3" },
        { "9", "#f0e6d2" },
        { "10", "#dbe7f3" },
        { "11", "#f7dbe6" },
        { "2nd", "" },
        { "white", "" },
        { "1", "" },
        { "0", "" },
        { "-3", "" },
        { "", "" },
        { "   ", "" },
        { "99999999999999999999999", "" },
    };
    for (const auto &[name, tint] : cases)
        EXPECT_EQ(revisionColor(QString::fromUtf8(name)), QString::fromUtf8(tint)) << name;
}
