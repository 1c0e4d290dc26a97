/*
 * Exercises text search and replacement, the scan and masking of embed and footnote markers, and
 * the order in which a project's documents are walked. Search options are first turned into a
 * QRegularExpression by findPattern, and both findMatches and replaceAllMatches work from that
 * expression, so the rules for case, whole words and invalid patterns hold for both. Several tests
 * compare a result with a plainer way of getting it, such as QString's own search or a
 * character-by-character reading. The walk is tested on a small tree built from parent ids and
 * sort orders.
 */
#include "app/markup/findreplace.h"
#include "app/markup/markerscan.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <gtest/gtest.h>

using namespace iw::app::markup;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;

namespace {

// With the defaults a search is literal and ignores case, so a row spells out only the flags it
// needs. The pattern is read as UTF-8 for the rows with accented letters.
FindOptions options(const char *pattern, bool matchCase = false, bool wholeWord = false, bool regex = false)
{
    return { QString::fromUtf8(pattern), matchCase, wholeWord, regex };
}

int countIn(const char *text, const FindOptions &findOptions)
{
    return int(findMatches(QString::fromUtf8(text), findPattern(findOptions)).size());
}

TEST(FindPattern, Options)
{
    struct Case
    {
        const char *name;
        const char *text;
        FindOptions options;
        int matches;
    };
    // Whole-word search cannot simply put \b at both ends. After "Mr." a \b would demand a word
    // character next, matching "Mr.X" and missing "Mr. Smith", and "c++" followed by a space would
    // be missed likewise. The accented rows need non-ASCII letters to count as part of a word. For
    // a regular expression the whole-word flag has no effect, so "cat" is also found inside
    // "concatenate".
    const Case cases[] = {
        { "DotIsLiteral", "a.b axb", options("a.b"), 1 },
        { "DotIsRegex", "a.b axb", options("a.b", false, false, true), 2 },
        { "WholeWord", "cat concatenate cat.", options("cat", false, true), 2 },
        { "WholeWordIgnoredForRegex", "cat concatenate", options("cat", false, true, true), 2 },
        { "WholeWordBeforeAccentedLetter", "Ana met Ana\u00efs and Ana.", options("Ana", true, true), 2 },
        { "WholeWordAfterAccentedLetter", "\u00e9cole cole", options("cole", false, true), 1 },
        { "WholeWordEndingInFullStop", "Mr. Smith and Mr. Jones, not Mr.X", options("Mr.", true, true), 2 },
        { "WholeWordEndingInPlus", "c++ and c", options("c++", false, true), 1 },
        { "CaseInsensitive", "Cat CAT cat", options("cat"), 3 },
        { "CaseSensitive", "Cat CAT cat", options("cat", true), 1 },
        { "EmptyMatchesSkipped", "axxbx", options("x*", false, false, true), 2 },
        { "InvalidPattern", "(((", options("(", false, false, true), 0 },
        { "EmptyPattern", "abc", options(""), 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(countIn(c.text, c.options), c.matches) << c.name;
}

TEST(FindMatches, LineAndColumn)
{
    const std::vector<TextMatch> matches
        = findMatches(QStringLiteral("first line\nsecond needle line\nthird"), findPattern(options("needle")));
    ASSERT_EQ(matches.size(), 1u);
    // The values are offset, length, line and column. "first line" and its line feed take 11
    // characters and "second " takes 7, which gives offset 18 and column 7.
    EXPECT_EQ(matches[0], (TextMatch { 18, 6, QStringLiteral("second needle line"), 7 }));

    const std::vector<TextMatch> across
        = findMatches(QStringLiteral("ab\ncd"), findPattern(options("b\\nc", false, false, true)));
    ASSERT_EQ(across.size(), 1u);
    // A match that runs over a line feed carries the line it starts on.
    EXPECT_EQ(across[0].lineText, u"ab");
}

namespace {

// Each match's line read the plain way, character by character: what
// findMatches must give for every match, however many share a line.
std::vector<TextMatch> matchesReadLineByLine(const QString &text, const QRegularExpression &expression)
{
    std::vector<TextMatch> matches;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Patterns such as x* also match nothing between characters, and findMatches leaves those
        // out.
        if (match.capturedLength(0) == 0)
            continue;
        const qsizetype start = match.capturedStart(0);
        qsizetype lineStart = start;
        while (lineStart > 0 && text.at(lineStart - 1) != u'\n')
            --lineStart;
        // The search for the end begins at the start of the match, not at its end. If the match is
        // the line feed itself, the line is the one it closes: in "one\ntwo" the match at 3 gives
        // "one" and column 3.
        qsizetype lineEnd = start;
        while (lineEnd < text.size() && text.at(lineEnd) != u'\n')
            ++lineEnd;
        matches.push_back({ int(start), int(match.capturedLength(0)), text.mid(lineStart, lineEnd - lineStart),
            int(start - lineStart) });
    }
    return matches;
}

struct MatchLinesRow
{
    const char *name;
    const char *text;
    const char *pattern; // a regular expression
};

class FindMatchesLines : public ::testing::TestWithParam<MatchLinesRow>
{ };

TEST_P(FindMatchesLines, EachMatchCarriesItsOwnLine)
{
    const MatchLinesRow &row = GetParam();
    const QString text = QString::fromUtf8(row.text);
    const QRegularExpression expression = findPattern(options(row.pattern, true, false, true));
    const std::vector<TextMatch> expected = matchesReadLineByLine(text, expression);
    // Without this, two empty lists would agree and the row would test nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(findMatches(text, expression), expected);
}

// The rows aim at code that carries the line over from one match to the next. In "ab\ncd cd\ncd"
// the first match covers offsets 1 to 3 and so ends inside the second line, and the next match, at
// 6, must report that second line with column 3.
INSTANTIATE_TEST_SUITE_P(Rows, FindMatchesLines,
    ::testing::Values(MatchLinesRow { "several_on_one_line", "a cat, a cat\nno\nthe cat", "cat" },
        MatchLinesRow { "first_character_and_last_line", "cat\ndog\ncat", "cat" },
        MatchLinesRow { "match_on_the_line_feed", "one\ntwo\nthree", "\\n" },
        MatchLinesRow { "match_across_lines_then_on_the_next", "ab\ncd cd\ncd", "b\\nc|cd" },
        MatchLinesRow { "empty_lines_between", "x\n\n\nx\n", "x" },
        MatchLinesRow { "line_feed_then_the_same_line", "ab\nab", "b\\n|a" }),
    [](const ::testing::TestParamInfo<MatchLinesRow> &named) { return std::string(named.param.name); });

} // namespace

TEST(ReplaceAll, BackReferences)
{
    const QRegularExpression words = findPattern(options("(\\w+)", false, false, true));
    struct Case
    {
        const char *name;
        const char16_t *replacement;
        const char16_t *expected;
    };
    // A backslash and one digit from 1 to 9 name a group, so \12 is group 1 followed by a plain 2.
    // \0 stays as text, a group the pattern lacks becomes empty, and a backslash at the end is
    // kept. Two backslashes are no escape: the first stays and the second still forms \1, which
    // gives \ab.
    const Case cases[] = {
        { "GroupOne", u"[\\1]", u"[ab] [cd]" },
        { "ZeroIsLiteral", u"\\0", u"\\0 \\0" },
        { "DoubleBackslash", u"\\\\1", u"\\ab \\cd" },
        { "SingleDigitOnly", u"\\12", u"ab2 cd2" },
        { "MissingGroup", u"<\\2>", u"<> <>" },
        { "TrailingBackslash", u"x\\", u"x\\ x\\" },
    };
    for (const Case &c : cases) {
        const ReplaceResult result
            = replaceAllMatches(QStringLiteral("ab cd"), words, QString::fromUtf16(c.replacement));
        EXPECT_EQ(result, (ReplaceResult { QString::fromUtf16(c.expected), 2 })) << c.name;
    }
}

TEST(ReplaceAll, EmptyMatchesAndNothingFound)
{
    // Only "xx" and the last "x" are replaced. Were the empty matches replaced too, more dashes
    // would appear, for instance before the "a".
    EXPECT_EQ(
        replaceAllMatches(QStringLiteral("axxbx"), findPattern(options("x*", false, false, true)), QStringLiteral("-")),
        (ReplaceResult { QStringLiteral("a-b-"), 2 }));
    EXPECT_EQ(replaceAllMatches(QStringLiteral("abc"), findPattern(options("z")), QStringLiteral("-")),
        (ReplaceResult { QStringLiteral("abc"), 0 }));
    // An invalid expression behaves like one that finds nothing: the text comes back unchanged
    // with a count of 0.
    EXPECT_EQ(
        replaceAllMatches(QStringLiteral("abc"), findPattern(options("(", false, false, true)), QStringLiteral("-")),
        (ReplaceResult { QStringLiteral("abc"), 0 }));
}

TEST(ReplaceAll, WholeWordLeavesLongerWordsOfAnyScript)
{
    EXPECT_EQ(replaceAllMatches(QString::fromUtf8("Ana met Ana\u00efs and Ana."),
                  findPattern(options("Ana", true, true)), QStringLiteral("Eva")),
        (ReplaceResult { QString::fromUtf8("Eva met Ana\u00efs and Eva."), 2 }));
}

// The quick marker scan answers what QString's own search answers, at
// every place a marker can stand.
TEST(FindMarker, FindsWhatTheStringSearchFinds)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *marker;
        qsizetype from;
    };
    // The rows cover false starts and the limits of the text. In "!!![[x]]" the marker begins at
    // the third mark, so a failed try must not skip too far. Texts ending in "!" or "![" break off
    // inside a marker, and the last row starts at offset 6, the very end of its text.
    const Case cases[] = {
        { u"", u"![[", 0 },
        { u"![[a]]", u"![[", 0 },
        { u"plain prose, no marker", u"![[", 0 },
        { u"ends in ![", u"![[", 0 },
        { u"ends in !", u"![[", 0 },
        { u"!!![[x]]", u"![[", 0 },
        { u"wow! [[not]] ![[yes]]", u"![[", 0 },
        { u"![[one]] and ![[two]]", u"![[", 1 },
        { u"![[one]]", u"![[", 1 },
        { u"a[^1] b[^2]", u"[^", 2 },
        { u"[[^", u"[^", 0 },
        { u"![[x]]", u"![[", 6 },
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString marker = QString::fromUtf16(c.marker);
        SCOPED_TRACE(text.toStdString() + " from " + std::to_string(c.from));
        // indexOf gives -1 when nothing is found, so the comparison also fixes the answer for a
        // missing marker.
        EXPECT_EQ(findMarker(text, marker, c.from), text.indexOf(marker, c.from));
        // holdsMarker takes no starting point, so it is compared only in rows that search from the
        // beginning.
        if (c.from == 0) {
            EXPECT_EQ(holdsMarker(text, marker), text.contains(marker));
        }
    }
}

TEST(MaskEmbedsAndFootnotes, EachMarkerBecomesOneSpace)
{
    // The spaces around a marker stay, so "See ![[...]] here" ends up with three in a row: one
    // before, one for the embed and one after. A footnote marker without a name, [^], is masked as
    // well.
    EXPECT_EQ(
        maskEmbedsAndFootnotes(QStringLiteral("See ![[World Map#North]] here[^fn1] and [^].")), u"See   here  and  .");
}

namespace {

struct MaskRow
{
    const char *name;
    const char *text;
    const char *masked;
};

class MaskEmbedsAndFootnotesRows : public ::testing::TestWithParam<MaskRow>
{ };

TEST_P(MaskEmbedsAndFootnotesRows, MasksWhereverTheMarkersStand)
{
    const MaskRow &row = GetParam();
    EXPECT_EQ(maskEmbedsAndFootnotes(QString::fromUtf8(row.text)), QString::fromUtf8(row.masked));
}

// A bracket alone decides nothing: "[sic]", "[[x]]" without a leading mark and "[ ^]" with a space
// inside stay as they are, and the scan must go on past them to find a real marker.
INSTANTIATE_TEST_SUITE_P(Rows, MaskEmbedsAndFootnotesRows,
    ::testing::Values(MaskRow { "no_bracket", "plain words! only", "plain words! only" },
        MaskRow { "embed_first", "![[Map]] then", "  then" }, MaskRow { "note_first", "[^a] then", "  then" },
        MaskRow { "plain_bracket_before_an_embed", "[sic] and ![[Map]]", "[sic] and  " },
        MaskRow { "plain_bracket_before_a_note", "a [b] c[^n]", "a [b] c " },
        MaskRow { "note_before_an_embed", "x[^n] y ![[M]]", "x  y  " },
        MaskRow { "brackets_that_mark_nothing", "[[x]] ! [ ^]", "[[x]] ! [ ^]" }),
    [](const ::testing::TestParamInfo<MaskRow> &named) { return std::string(named.param.name); });

} // namespace

class DocumentOrder : public ::testing::Test
{
protected:
    // Parent and sort order are set before the document is handed over, because the local pointer
    // is null after the move. Without a parent the document stands at the top level.
    ContentId add(const char *title, ContentId parent = {}, int sortIndex = 0)
    {
        auto document = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QString::fromUtf8(title));
        document->setParentId(parent);
        document->setSortOrder(sortIndex);
        return project.addObject(std::move(document))->id();
    }

    // Turns the walk into titles that are easy to compare. A null root asks for the whole project.
    // The lookup is dereferenced, so the walk must return only ids of documents the project holds.
    std::vector<QString> titles(ContentId root)
    {
        std::vector<QString> result;
        for (const ContentId id : documentIdsInOrder(project, root))
            result.push_back(project.objectAs<Document>(id)->title());
        return result;
    }

    iw::core::project::Project project;
};

TEST_F(DocumentOrder, PreOrderWithUnreachableDocumentsLast)
{
    // Documents are added out of reading order, "Epilogue" before the chapters and "Chapter B"
    // before "Chapter A", so the sort order has to decide among siblings.
    const ContentId part = add("Part", {}, 0);
    add("Epilogue", {}, 1);
    add("Chapter B", part, 1);
    const ContentId chapterA = add("Chapter A", part, 0);
    add("Scene", chapterA);
    // The parent is an id that no object has, so no walk from the top level reaches this document.
    // It still has to be listed, after the rest and followed by its own child.
    const ContentId orphan = add("Orphan", ContentId::create());
    add("Orphan child", orphan);

    EXPECT_EQ(titles({}),
        (std::vector<QString> { u"Part"_qs, u"Chapter A"_qs, u"Scene"_qs, u"Chapter B"_qs, u"Epilogue"_qs, u"Orphan"_qs,
            u"Orphan child"_qs }));
    // A walk from a given root includes the root itself, while an unknown root gives an empty
    // list.
    EXPECT_EQ(titles(chapterA), (std::vector<QString> { u"Chapter A"_qs, u"Scene"_qs }));
    EXPECT_TRUE(titles(ContentId::create()).empty());
}

TEST_F(DocumentOrder, CyclesEndTheWalk)
{
    const ContentId a = add("A");
    const ContentId b = add("B", a);
    // Now each is the other's parent and neither stands at the top level. The walk must still list
    // both, once each, and come to an end.
    project.objectAs<Document>(a)->setParentId(b);
    EXPECT_EQ(titles({}), (std::vector<QString> { u"A"_qs, u"B"_qs }));
}

} // namespace
