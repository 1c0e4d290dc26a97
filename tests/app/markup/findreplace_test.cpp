#include "app/markup/findreplace.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <gtest/gtest.h>

using namespace iw::app::markup;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;

namespace {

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
    EXPECT_EQ(matches[0], (TextMatch { 18, 6, QStringLiteral("second needle line"), 7 }));

    const std::vector<TextMatch> across
        = findMatches(QStringLiteral("ab\ncd"), findPattern(options("b\\nc", false, false, true)));
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0].lineText, u"ab");
}

TEST(ReplaceAll, BackReferences)
{
    const QRegularExpression words = findPattern(options("(\\w+)", false, false, true));
    struct Case
    {
        const char *name;
        const char16_t *replacement;
        const char16_t *expected;
    };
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
    EXPECT_EQ(
        replaceAllMatches(QStringLiteral("axxbx"), findPattern(options("x*", false, false, true)), QStringLiteral("-")),
        (ReplaceResult { QStringLiteral("a-b-"), 2 }));
    EXPECT_EQ(replaceAllMatches(QStringLiteral("abc"), findPattern(options("z")), QStringLiteral("-")),
        (ReplaceResult { QStringLiteral("abc"), 0 }));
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

TEST(MaskEmbedsAndFootnotes, EachMarkerBecomesOneSpace)
{
    EXPECT_EQ(
        maskEmbedsAndFootnotes(QStringLiteral("See ![[World Map#North]] here[^fn1] and [^].")), u"See   here  and  .");
}

class DocumentOrder : public ::testing::Test
{
protected:
    ContentId add(const char *title, ContentId parent = {}, int sortIndex = 0)
    {
        auto document = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QString::fromUtf8(title));
        document->setParentId(parent);
        document->setSortOrder(sortIndex);
        return project.addObject(std::move(document))->id();
    }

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
    const ContentId part = add("Part", {}, 0);
    add("Epilogue", {}, 1);
    add("Chapter B", part, 1);
    const ContentId chapterA = add("Chapter A", part, 0);
    add("Scene", chapterA);
    const ContentId orphan = add("Orphan", ContentId::create());
    add("Orphan child", orphan);

    EXPECT_EQ(titles({}),
        (std::vector<QString> { u"Part"_qs, u"Chapter A"_qs, u"Scene"_qs, u"Chapter B"_qs, u"Epilogue"_qs, u"Orphan"_qs,
            u"Orphan child"_qs }));
    EXPECT_EQ(titles(chapterA), (std::vector<QString> { u"Chapter A"_qs, u"Scene"_qs }));
    EXPECT_TRUE(titles(ContentId::create()).empty());
}

TEST_F(DocumentOrder, CyclesEndTheWalk)
{
    const ContentId a = add("A");
    const ContentId b = add("B", a);
    project.objectAs<Document>(a)->setParentId(b);
    EXPECT_EQ(titles({}), (std::vector<QString> { u"A"_qs, u"B"_qs }));
}

} // namespace
