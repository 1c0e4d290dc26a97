/*
 * Checks the small helpers that exports share: HTML page wrapping, slugs, path checks, XML
 * escaping, file copying and the search for uncited notes. Most tests are tables that run pure
 * text functions over named cases, with the name printed on failure. The copy test works on real
 * files in a temporary folder and builds each step on the state left by the one before, so its
 * order matters. The last test fills a project in memory and checks which documents are reported
 * and in what order.
 */
#include "app/publishing/exporthelpers.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "support/appfixture.h"
#include "support/orderedid.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::publishing;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::project::Project;
using iw::test::orderedId;

namespace {

TEST(HtmlPage, WrapsFragmentInTheFixedTemplate)
{
    struct Case
    {
        const char *name;
        QString title;
        QString navigation;
        QString body;
        QString titleLine;
        // Comparing the tail as one string also proves that nothing stands between <body> and the
        // navigation or main element.
        QString bodyPart; // from "<body>" to the end
    };
    // Title text is escaped, while navigation and body are inserted as finished HTML. An empty
    // navigation leaves out the whole nav element. The last case guards against filling the
    // template with chained arg() calls, where a "%2" in the title would be replaced by a later
    // value.
    const Case cases[] = {
        { "ampersand title, no navigation", QStringLiteral("War & <Peace> \"1\""), QString(),
            QStringLiteral("<p>x</p>\n"), QStringLiteral("<title>War &amp; &lt;Peace&gt; &quot;1&quot;</title>\n"),
            QStringLiteral("<body>\n<main>\n<p>x</p>\n</main>\n</body>\n</html>\n") },
        { "navigation block before main", QStringLiteral("T"), QStringLiteral("<a href=\"index.html\">Home</a>"),
            QStringLiteral("<h1>T</h1>"), QStringLiteral("<title>T</title>\n"),
            QStringLiteral("<body>\n<nav class=\"site-nav\"><a href=\"index.html\">Home</a></nav>\n<main>\n"
                           "<h1>T</h1></main>\n</body>\n</html>\n") },
        { "placeholders in body and title stay", QStringLiteral("%2 of %1"), QString(),
            QStringLiteral("<p>%1 %2 %3 %4</p>"), QStringLiteral("<title>%2 of %1</title>\n"),
            QStringLiteral("<body>\n<main>\n<p>%1 %2 %3 %4</p></main>\n</body>\n</html>\n") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = wrapHtmlPage(c.title, c.navigation, c.body);
        const QString head
            = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
        // The stylesheet is embedded in the head, directly after the title line, so startsWith
        // fixes the complete head up to its closing tag.
        EXPECT_TRUE(
            page.startsWith(head + c.titleLine + u"<style>\n" + htmlPageStylesheet() + u"</style>\n" + u"</head>\n"))
            << page.toStdString();
        EXPECT_TRUE(page.endsWith(c.bodyPart)) << page.toStdString();
    }
}

TEST(HtmlPage, StylesheetHasItsThirtySixLinesAndNoExternalResource)
{
    const QString css = htmlPageStylesheet();
    EXPECT_TRUE(css.endsWith(u'\n'));
    // As the text ends with a line break, the number of breaks equals the number of lines. Adding
    // or removing a rule line means changing this count.
    EXPECT_EQ(css.count(u'\n'), 36);
    EXPECT_TRUE(css.startsWith(QStringLiteral(":root { color-scheme: light dark; }\n")));
    EXPECT_TRUE(css.endsWith(
        QStringLiteral("ul.map-regions { columns: 2; font-family: system-ui, sans-serif; font-size: .95rem; }\n")));
    // An exported page should display without fetching anything, and url( is how CSS would pull in
    // a font or picture.
    EXPECT_FALSE(css.contains(QStringLiteral("url(")));
    // The leading dot makes this a search for a class selector, so the bare word elsewhere in the
    // sheet is not enough.
    for (const char *cls : { "site-nav", "toc", "toc-section", "site-search", "search-results", "snip",
             "entity-category", "entity-fields", "map-regions" })
        EXPECT_TRUE(css.contains(u'.' + QString::fromLatin1(cls))) << cls;
}

// ASCII letters and digits are kept in lower case, each run of other characters becomes one dash,
// and dashes at the ends are dropped.
TEST(Slug, MakesFileNameSlugs)
{
    struct Case
    {
        const char *name;
        QString text;
        QString fallback;
        QString slug;
    };
    // In "Café Noir" the accented letter and the space form one run, which gives "caf-noir"; at
    // the start of a title such a letter simply vanishes. When nothing is left the fallback is
    // returned untouched, as "Chapter 3!" shows, so a caller that needs a file name must supply a
    // usable one.
    const Case cases[] = {
        { "number, colon, words, exclamation", QStringLiteral("Chapter 12: The Storm Breaks!"), QStringLiteral("x"),
            QStringLiteral("chapter-12-the-storm-breaks") },
        { "accented capital dropped", QStringLiteral("\u00C9tude in Blue"), QStringLiteral("x"),
            QStringLiteral("tude-in-blue") },
        { "accent inside splits the word", QStringLiteral("Caf\u00E9 Noir"), QStringLiteral("x"),
            QStringLiteral("caf-noir") },
        { "punctuation only gives the fallback", QStringLiteral("?!... --"), QStringLiteral("Chapter 3!"),
            QStringLiteral("Chapter 3!") },
        { "empty gives the fallback", QString(), QStringLiteral("untitled"), QStringLiteral("untitled") },
        { "spaces and dashes collapse", QStringLiteral("  Red  -- -  Sky  "), QStringLiteral("x"),
            QStringLiteral("red-sky") },
        { "non-Latin script gives the fallback", QStringLiteral("\u041C\u0438\u0440"), QStringLiteral("chapter-2"),
            QStringLiteral("chapter-2") },
        { "digits kept, case folded", QStringLiteral("ABC123def"), QStringLiteral("x"), QStringLiteral("abc123def") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(slugify(c.text, c.fallback), c.slug) << c.name;
}

// The check works on the text of the path and treats both slash styles as separators, whatever the
// platform.
TEST(SafeRelativePath, AcceptsOnlyPathsInsideTheFolder)
{
    struct Case
    {
        const char *name;
        QString path;
        bool safe;
    };
    // A colon before the first separator is refused, which covers URL schemes, data URLs and drive
    // letters in one rule; "assets/12:30.png" passes because its colon comes later. A ".." part is
    // refused even where the path would stay inside, as in "assets\..\x.png", but dots within a
    // longer name such as "..b" are fine.
    const Case cases[] = {
        { "forward slashes", QStringLiteral("assets/images/map.png"), true },
        { "backslashes", QStringLiteral("assets\\images\\map.png"), true },
        { "dot and empty parts", QStringLiteral("./assets//map.png"), true },
        { "colon after the first slash", QStringLiteral("assets/12:30.png"), true },
        { "dots inside a name", QStringLiteral("a/..b/c..png"), true },
        { "empty", QString(), false },
        { "URL scheme", QStringLiteral("https://example.com/a.png"), false },
        { "data URL", QStringLiteral("data:image/png;base64,AAAA"), false },
        { "drive letter", QStringLiteral("C:/images/a.png"), false },
        { "drive letter, backslash", QStringLiteral("C:\\images\\a.png"), false },
        { "colon without separator", QStringLiteral("a:b.png"), false },
        { "absolute", QStringLiteral("/etc/passwd"), false },
        { "leading backslash", QStringLiteral("\\server\\share.png"), false },
        { "parent part", QStringLiteral("assets/../../secret.png"), false },
        { "parent part with backslash", QStringLiteral("assets\\..\\x.png"), false },
        { "parent alone", QStringLiteral(".."), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(isSafeRelativePath(c.path), c.safe) << c.name;
}

TEST(XmlText, EscapesForCharacterDataAndAttributes)
{
    struct Case
    {
        const char *name;
        QString text;
        QString escaped;
    };
    // Below U+0020, XML 1.0 permits just tab, line feed and carriage return, and it excludes
    // U+FFFE and U+FFFF; such characters are dropped, since escaping cannot make them legal.
    // Apostrophes stay, so attributes must use double quotes. Escaping twice changes the text
    // ("&amp;" becomes "&amp;amp;"), so it has to happen exactly once.
    const Case cases[] = {
        { "markup characters", QStringLiteral("a & b < c > \"d\""),
            QStringLiteral("a &amp; b &lt; c &gt; &quot;d&quot;") },
        { "apostrophe stays", QStringLiteral("it's"), QStringLiteral("it's") },
        { "only the tab of 1, 9 and U+FFFF", QString(QChar(1)) + QChar(9) + QChar(0xFFFF), QStringLiteral("\t") },
        { "line ends kept, other controls and U+FFFE dropped",
            QStringLiteral("a\r\nb") + QChar(0x1F) + QChar(0) + QChar(0xFFFE) + u'c', QStringLiteral("a\r\nbc") },
        { "non-ASCII and surrogates copied", QStringLiteral("\u00E9\u20AC\U0001F600"),
            QStringLiteral("\u00E9\u20AC\U0001F600") },
        { "entity text escaped again", QStringLiteral("&amp;"), QStringLiteral("&amp;amp;") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(xmlEscape(c.text), c.escaped) << c.name;
}

TEST(CopyReplacing, CopiesReplacesAndRefusesMissingSources)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("assets/a.png"));
    iw::test::writeFile(source, "new bytes");

    // None of the folders under "out" exist yet, so the copy has to create the whole chain.
    const QString destination = dir.filePath(QStringLiteral("out/deep/images/a.png"));
    ASSERT_TRUE(copyFileReplacing(source, destination));
    EXPECT_EQ(iw::test::readFile(destination), QByteArray("new bytes"));

    // The destination now exists. QFile::copy refuses to overwrite, so a plain call to it would
    // fail here or leave the old bytes.
    iw::test::writeFile(source, "newer");
    ASSERT_TRUE(copyFileReplacing(source, destination));
    EXPECT_EQ(iw::test::readFile(destination), QByteArray("newer"));

    // Onto itself: succeeds and leaves the file as it was.
    EXPECT_TRUE(copyFileReplacing(source, dir.filePath(QStringLiteral("assets/../assets/a.png"))));
    // The destination was spelled with "..", so comparing the strings would not reveal that both
    // are one file. Removing the destination before copying would have destroyed the source.
    EXPECT_EQ(iw::test::readFile(source), QByteArray("newer"));

    // The source must be checked before any folder is made: a failed copy leaves not even the top
    // folder "never" behind.
    const QString missingTarget = dir.filePath(QStringLiteral("never/made/x.png"));
    EXPECT_FALSE(copyFileReplacing(dir.filePath(QStringLiteral("missing.png")), missingTarget));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("never"))));
}

TEST(UnsupportedClaims, ListsUncitedNonBlankNotesInIdOrder)
{
    Project project;
    // Adds one document to the project. The source id 100 belongs to no object in the project, so
    // having a source entry is enough to count as cited.
    auto add = [&](int id, DocumentKind kind, const QString &body, bool cited) {
        auto document = std::make_unique<Document>(orderedId(id), kind, QStringLiteral("D%1").arg(id));
        document->setBody(body);
        if (cited)
            document->setSources({ orderedId(100) });
        project.addObject(std::move(document));
    };
    // Id 4 goes in before id 2, so a result in insertion order would fail. The remaining three
    // each miss one condition: blank body, a source present, and a kind other than note.
    add(4, DocumentKind::note, QStringLiteral("Dragons sleep in winter."), false);
    add(2, DocumentKind::note, QStringLiteral("The river froze in 1203."), false);
    add(3, DocumentKind::note, QStringLiteral("  \n\t "), false); // blank
    add(5, DocumentKind::note, QStringLiteral("Cited claim."), true);
    add(6, DocumentKind::prose, QStringLiteral("Prose without sources."), false);

    const auto found = findUnsupportedClaims(project);
    // The lines below index the result, so a wrong count must end the test first.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->id(), orderedId(2));
    EXPECT_EQ(found[1]->id(), orderedId(4));
}

} // namespace
