/*
 * Checks EPUB building from the finished archive back to its steps. Most tests build sections with
 * manuscriptSection, pass them to buildEpub with a title and image bytes, and reopen the result
 * through ZipReader to compare entry names, the package file and the pages. Others call the steps
 * directly: planEpubChapters groups sections into files, epubChapterBody renders one of those
 * chapters, and collectSectionImages lists the files a caller has to load before buildEpub can
 * store them. Expected strings are exact, so changes in attribute order, line breaks or numbering
 * show up as failures.
 */
#include "app/persistence/zipreader.h"
#include "app/publishing/epubwriter.h"
#include "app/publishing/exporthelpers.h"
#include "app/publishing/manuscriptcompile.h"
#include "publishingfixtures.h"

#include <gtest/gtest.h>

using namespace iw::app::publishing;
using iw::app::persistence::ZipReader;
using iw::test::manuscriptSection;

namespace {

// A missing entry reads as empty text, so a positive contains() check fails on it, but a negative
// one would pass. Tests that look for absence therefore take their names from entryNames() or rely
// on other checks that the page exists.
QString entryText(const ZipReader &reader, const QString &name)
{
    return QString::fromUtf8(reader.read(name).value_or(QByteArray()));
}

TEST(EpubBook, EmptyManuscriptGetsThePlaceholderPage)
{
    // No sections and a null title, but one image that no page refers to. The book must still
    // open, so the writer supplies both a title and a page.
    const QByteArray book = buildEpub({}, QString(), { { QStringLiteral("a.png"), QByteArray("png") } });
    const ZipReader reader(book);
    // The order is part of the check. With no chapters, the placeholder page is stored after the
    // images, whereas chapter pages come before them in the tests below.
    EXPECT_EQ(reader.entryNames(),
        QStringList({ QStringLiteral("mimetype"), QStringLiteral("META-INF/container.xml"),
            QStringLiteral("OEBPS/content.opf"), QStringLiteral("OEBPS/nav.xhtml"), QStringLiteral("OEBPS/a.png"),
            QStringLiteral("OEBPS/placeholder.xhtml") }));
    EXPECT_EQ(reader.read(QStringLiteral("mimetype")).value_or(QByteArray()), QByteArray("application/epub+zip"));
    // A ZIP local file header has 30 fixed bytes before the entry name, so the 8 letters of
    // "mimetype" start at offset 30. EPUB readers identify the format by finding this entry first.
    EXPECT_EQ(book.mid(30, 8), QByteArray("mimetype")); // first entry, name right after its local header

    const QString opf = entryText(reader, QStringLiteral("OEBPS/content.opf"));
    EXPECT_TRUE(opf.contains(QStringLiteral("<dc:identifier id=\"pub-id\">urn:inkwarden:untitled</dc:identifier>\n")));
    EXPECT_TRUE(opf.contains(QStringLiteral("<dc:title>Untitled</dc:title>\n")));
    // The modification time is a constant here, not the time of the run, which is what lets the
    // test compare the text exactly.
    EXPECT_TRUE(opf.contains(QStringLiteral("<meta property=\"dcterms:modified\">2026-01-01T00:00:00Z</meta>\n")));
    // The manifest lists the placeholder before the image, the reverse of the archive order. The
    // image is declared although nothing shows it, while the spine, which sets the reading order,
    // names the page alone.
    EXPECT_TRUE(opf.contains(
        QStringLiteral("properties=\"nav\"/>\n"
                       "<item id=\"placeholder\" href=\"placeholder.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                       "<item id=\"img1\" href=\"a.png\" media-type=\"image/png\"/>\n</manifest>\n"
                       "<spine>\n<itemref idref=\"placeholder\"/>\n</spine>\n")));
    EXPECT_TRUE(entryText(reader, QStringLiteral("OEBPS/nav.xhtml"))
                    .contains(QStringLiteral("<ol>\n<li><a href=\"placeholder.xhtml\">Untitled</a></li>\n</ol>\n")));
    EXPECT_TRUE(entryText(reader, QStringLiteral("OEBPS/placeholder.xhtml"))
                    .contains(QStringLiteral("<body>\n<h1>Untitled</h1>\n<p>This publication has no content.</p>\n"
                                             "</body>\n")));
}

// A section of level 0 or 1 opens a new chapter and a deeper one joins the chapter before it. The
// first section opens a chapter whatever its level is, since there is nothing to join.
TEST(EpubBook, ChaptersGroupDeeperSections)
{
    struct Case
    {
        const char *name;
        std::vector<ManuscriptSection> sections;
        QStringList fileNames;
        QStringList titles;
        // Sections in each chapter, with the one that opened it counted in.
        std::vector<size_t> sizes;
    };
    // In the first case levels 1 2 2 1 give chapters of 3 and 1 sections. In the second "DAWN"
    // slugs to "dawn", which is taken, so it becomes dawn-2; "Nav" becomes nav-2 because nav.xhtml
    // is the book's own navigation page. In the last, a title with no usable letters takes its
    // file name from the chapter's position but keeps its own text, and an empty title becomes
    // "Chapter 2".
    const Case cases[] = {
        { "levels 1 2 2 1",
            { manuscriptSection(1, QStringLiteral("The Sea"), {}), manuscriptSection(2, QStringLiteral("a"), {}),
                manuscriptSection(2, QStringLiteral("b"), {}), manuscriptSection(1, QStringLiteral("Land!"), {}) },
            { QStringLiteral("the-sea.xhtml"), QStringLiteral("land.xhtml") },
            { QStringLiteral("The Sea"), QStringLiteral("Land!") }, { 3, 1 } },
        { "same slug twice, and nav taken",
            { manuscriptSection(1, QStringLiteral("Dawn"), {}), manuscriptSection(1, QStringLiteral("DAWN"), {}),
                manuscriptSection(0, QStringLiteral("Nav"), {}) },
            { QStringLiteral("dawn.xhtml"), QStringLiteral("dawn-2.xhtml"), QStringLiteral("nav-2.xhtml") },
            { QStringLiteral("Dawn"), QStringLiteral("DAWN"), QStringLiteral("Nav") }, { 1, 1, 1 } },
        { "no Latin letters and an empty title",
            { manuscriptSection(3, QStringLiteral("\u6D77"), {}), manuscriptSection(1, QString(), {}) },
            { QStringLiteral("chapter-1.xhtml"), QStringLiteral("chapter-2.xhtml") },
            { QStringLiteral("\u6D77"), QStringLiteral("Chapter 2") }, { 1, 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EpubChapter> chapters = planEpubChapters(c.sections);
        // The loop indexes the expected lists by chapter, so a differing count has to stop the
        // test here.
        ASSERT_EQ(chapters.size(), size_t(c.fileNames.size()));
        for (size_t i = 0; i < chapters.size(); ++i) {
            EXPECT_EQ(chapters[i].fileName, c.fileNames.at(i));
            EXPECT_EQ(chapters[i].title, c.titles.at(i));
            // Ids follow the position from 1, not the slug, so they stay distinct and valid as XML
            // ids even for titles without Latin letters.
            EXPECT_EQ(chapters[i].id, QStringLiteral("ch%1").arg(i + 1));
            EXPECT_EQ(chapters[i].sections.size(), c.sizes[i]);
        }
    }
}

TEST(EpubBook, ChapterBodyKeepsLevelsAndSeparatesFootnotes)
{
    // Both sections use footnote label 1 on purpose: they end up in one XHTML file, where a
    // repeated id would be invalid and would send links to the wrong note.
    const std::vector<ManuscriptSection> sections
        = { manuscriptSection(1, QStringLiteral("Sea & Sky"), QStringLiteral("One.[^1]\n\n---\n\n[^1]: First."),
                QStringLiteral("Waves.")),
              manuscriptSection(2, QStringLiteral("Scene"), QStringLiteral("Two.[^1]\n\n[^1]: Second.")) };
    const std::vector<EpubChapter> chapters = planEpubChapters(sections);
    ASSERT_EQ(chapters.size(), 1u);
    const QString body = epubChapterBody(chapters[0]);
    // The title is escaped for XML, and the synopsis follows the heading as a block quote, ahead
    // of the body.
    EXPECT_TRUE(body.startsWith(QStringLiteral("<h1>Sea &amp; Sky</h1>\n<blockquote>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<h2>Scene</h2>\n")));
    // The prefix is the section's index within the chapter, so note 1 becomes s0-fn-1 in the first
    // section and s1-fn-1 in the second. The links to the note and back from it must carry the
    // same prefix as the ids, or they would lead nowhere.
    EXPECT_TRUE(body.contains(QStringLiteral("id=\"s0-fn-1\"")));
    EXPECT_TRUE(body.contains(QStringLiteral("id=\"s1-fn-1\"")));
    EXPECT_TRUE(body.contains(QStringLiteral("href=\"#s1-fn-1\"")));
    EXPECT_TRUE(body.contains(QStringLiteral("id=\"s1-fnref-1\"")));
    EXPECT_TRUE(body.contains(QStringLiteral("href=\"#s1-fnref-1\"")));
    // The "---" line must come out as a closed tag, because XHTML is parsed as XML and an open
    // <hr> would make the page malformed.
    EXPECT_FALSE(body.contains(QStringLiteral("<hr>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<hr/>")));
}

// A link between documents names the chapter file the other document went
// into; a link to a document left out of the book keeps only its text. No
// project address is left for a reading system to stumble on.
TEST(EpubBook, LinksBetweenDocumentsLeadToTheirChapters)
{
    // Links address documents by id, so each section needs one that the texts below can name. The
    // section is taken by value, changed and handed back.
    const auto withId = [](ManuscriptSection section) {
        section.id = iw::core::foundation::ContentId::create();
        return section;
    };
    // Dusk has level 2 and so shares Harbour's file; Open Sea starts its own. The list is not
    // const because the two linking bodies can be written only once the ids exist.
    std::vector<ManuscriptSection> sections = { withId(manuscriptSection(1, QStringLiteral("Harbour"), {})),
        withId(manuscriptSection(2, QStringLiteral("Dusk"), QStringLiteral("At dusk."))),
        withId(manuscriptSection(1, QStringLiteral("Open Sea"), {})) };
    const QString notExported = iw::core::foundation::ContentId::create().toString();
    // The arguments are not in section order: %1 is Open Sea in another chapter, %2 is Dusk in the
    // same chapter, and %3 is an id that no section in the book has.
    sections[0].markdown = QStringLiteral("See [the *sea*](inkwell://object/%1), [dusk](inkwell://object/%2) and "
                                          "[a cut scene](inkwell://object/%3).")
                               .arg(sections[2].id.toString(), sections[1].id.toString(), notExported);
    // This address puts the id in braces, a second spelling that has to resolve as well.
    sections[2].markdown
        = QStringLiteral("Back to [the harbour](inkwell://object/{%1}).").arg(sections[0].id.toString());
    const ZipReader reader(buildEpub(sections, QStringLiteral("Salt"), {}));
    const QString harbour = entryText(reader, QStringLiteral("OEBPS/harbour.xhtml"));
    const QString sea = entryText(reader, QStringLiteral("OEBPS/open-sea.xhtml"));
    // The link to Dusk names harbour.xhtml, the file it was merged into, not a file of its own.
    // Emphasis inside link text survives, and the third link shrinks to its words.
    EXPECT_TRUE(harbour.contains(
        QStringLiteral("See <a href=\"open-sea.xhtml\">the <em>sea</em></a>, <a href=\"harbour.xhtml\">dusk</a> and "
                       "a cut scene.")))
        << harbour.toStdString();
    EXPECT_TRUE(sea.contains(QStringLiteral("Back to <a href=\"harbour.xhtml\">the harbour</a>.")))
        << sea.toStdString();
    // Going through entryNames() covers the package and navigation files as well as the chapters.
    for (const QString &name : reader.entryNames())
        EXPECT_FALSE(entryText(reader, name).contains(QStringLiteral("inkwell:"))) << name.toStdString();
}

TEST(EpubBook, ImagesArePackagedOrReducedToTheirAltText)
{
    const std::vector<ManuscriptSection> sections = { manuscriptSection(1, QStringLiteral("Pictures"),
        QStringLiteral("![Gull](pics/gull.png) ![Lost](pics/lost.png) ![Web](https://example.com/w.png) "
                       "![Odd](pics/odd.webp) ![Dot](./pics//dot.JPG) ![Hash](pics/h#1.svg) "
                       "![Back](pics\\back.gif)")) };
    // Web addresses are left out, since there is no project file to load. The rest keep the
    // spelling of the text, even "./pics//dot.JPG" and the backslash, because the caller hands the
    // same strings back to buildEpub as keys.
    EXPECT_EQ(collectSectionImages(sections),
        QStringList({ QStringLiteral("pics/gull.png"), QStringLiteral("pics/lost.png"), QStringLiteral("pics/odd.webp"),
            QStringLiteral("./pics//dot.JPG"), QStringLiteral("pics/h#1.svg"), QStringLiteral("pics\\back.gif") }));

    // Three of these must not be stored: lost.png has no bytes, odd.webp has bytes but a format
    // the book does not take, and ../outside.png leaves the book's folder.
    const std::vector<EpubImage> images = { { QStringLiteral("pics/gull.png"), QByteArray("g") },
        { QStringLiteral("pics/lost.png"), QByteArray() }, { QStringLiteral("pics/odd.webp"), QByteArray("w") },
        { QStringLiteral("./pics//dot.JPG"), QByteArray("d") }, { QStringLiteral("pics/h#1.svg"), QByteArray("h") },
        { QStringLiteral("pics\\back.gif"), QByteArray("b") }, { QStringLiteral("../outside.png"), QByteArray("o") } };
    const ZipReader reader(buildEpub(sections, QStringLiteral("Book"), images));
    // mid(5) skips the mimetype, container, package, navigation and the single chapter page, which
    // leaves the images. Stored names are normalised: dot and empty parts go, backslashes become
    // slashes, and "#" becomes "_", since in a link it would begin a fragment.
    EXPECT_EQ(reader.entryNames().mid(5),
        QStringList({ QStringLiteral("OEBPS/pics/gull.png"), QStringLiteral("OEBPS/pics/dot.JPG"),
            QStringLiteral("OEBPS/pics/h_1.svg"), QStringLiteral("OEBPS/pics/back.gif") }));
    const QString opf = entryText(reader, QStringLiteral("OEBPS/content.opf"));
    // Numbers count stored images, not supplied ones: dot.JPG is the fourth in the input but gets
    // img2, because the two before it were dropped.
    EXPECT_TRUE(opf.contains(QStringLiteral("<item id=\"img1\" href=\"pics/gull.png\" media-type=\"image/png\"/>\n"
                                            "<item id=\"img2\" href=\"pics/dot.JPG\" media-type=\"image/jpeg\"/>\n"
                                            "<item id=\"img3\" href=\"pics/h_1.svg\" media-type=\"image/svg+xml\"/>\n"
                                            "<item id=\"img4\" href=\"pics/back.gif\" media-type=\"image/gif\"/>\n")))
        << opf.toStdString();
    const QString page = entryText(reader, QStringLiteral("OEBPS/pictures.xhtml"));
    // Every src uses the stored name rather than the one in the Markdown. Images without an entry
    // leave their alt text in place, hence "Lost Web Odd" between the tags.
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"pics/gull.png\" alt=\"Gull\"/> Lost Web Odd "
                                             "<img src=\"pics/dot.JPG\" alt=\"Dot\"/> "
                                             "<img src=\"pics/h_1.svg\" alt=\"Hash\"/> "
                                             "<img src=\"pics/back.gif\" alt=\"Back\"/>")))
        << page.toStdString();
}

// A target cannot hold a space, so the converters write "my%20sea.png" for
// "my sea.png"; the page writes "&" as "&amp;". Both name the same file.
TEST(EpubBook, ImagesWithSpacesAndAmpersandsArePackaged)
{
    struct ImageCase
    {
        const char *name;
        QString target; // as the Markdown writes it
        QString file; // the file the caller reads
        QString stored; // its entry in the book
    };
    // Percent codes and Markdown backslashes are undone to reach the file name: "my%20sea.png"
    // becomes "my sea.png" and "a\(1\).png" becomes "a(1).png". A bare "&" is already the real
    // character.
    const ImageCase cases[] = {
        { "a space", QStringLiteral("pics/my%20sea.png"), QStringLiteral("pics/my sea.png"),
            QStringLiteral("OEBPS/pics/my sea.png") },
        { "an ampersand", QStringLiteral("pics/rocks&stones.png"), QStringLiteral("pics/rocks&stones.png"),
            QStringLiteral("OEBPS/pics/rocks&stones.png") },
        { "an encoded ampersand", QStringLiteral("pics/sun%26moon.png"), QStringLiteral("pics/sun&moon.png"),
            QStringLiteral("OEBPS/pics/sun&moon.png") },
        { "escaped brackets", QStringLiteral("pics/a\\(1\\).png"), QStringLiteral("pics/a(1).png"),
            QStringLiteral("OEBPS/pics/a(1).png") },
    };
    for (const ImageCase &row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<ManuscriptSection> sections
            = { manuscriptSection(1, QStringLiteral("P"), u"![Shown](" + row.target + u")") };
        // The collected name must equal the real file name, as it is both what the caller opens
        // and the key under which the bytes are passed on.
        EXPECT_EQ(collectSectionImages(sections), QStringList { row.file });
        const ZipReader reader(buildEpub(sections, QStringLiteral("T"), { { row.file, QByteArray("img") } }));
        EXPECT_EQ(reader.entryNames().mid(5), QStringList { row.stored });
        const QString page = entryText(reader, QStringLiteral("OEBPS/p.xhtml"));
        // If the target on the page failed to match the stored image, the picture would have been
        // reduced to the word "Shown". A surviving img tag with its alt text shows that the two
        // names met.
        EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"")) && page.contains(QStringLiteral("alt=\"Shown\"/>")))
            << page.toStdString();
    }
}

TEST(EpubBook, StoredNamesStayDistinctAndReadable)
{
    // Two different files compete for one stored name, since "a#1.png" also turns into "a_1.png".
    // The third target is the first file again, spelled with a leading "./".
    const std::vector<ManuscriptSection> sections = { manuscriptSection(
        1, QStringLiteral("P"), QStringLiteral("![One](pics/a_1.png) ![Two](pics/a#1.png) ![Again](./pics/a_1.png)")) };
    const std::vector<EpubImage> images = { { QStringLiteral("pics/a_1.png"), QByteArray("1") },
        { QStringLiteral("pics/a#1.png"), QByteArray("2") }, { QStringLiteral("./pics/a_1.png"), QByteArray("1") },
        { QStringLiteral("pics/caf\u00E9 b.png"), QByteArray("3") } };
    const ZipReader reader(buildEpub(sections, QStringLiteral("T"), images));
    // The clash is settled with a "-2" suffix, while the repeated file adds no entry. Spaces and
    // accented letters stay in entry names.
    EXPECT_EQ(reader.entryNames().mid(5),
        QStringList({ QStringLiteral("OEBPS/pics/a_1.png"), QStringLiteral("OEBPS/pics/a_1-2.png"),
            QStringLiteral("OEBPS/pics/caf\u00E9 b.png") }));
    // Reading the bytes shows that the suffixed name holds the second file and not a copy of the
    // first.
    EXPECT_EQ(reader.read(QStringLiteral("OEBPS/pics/a_1-2.png")).value_or(QByteArray()), QByteArray("2"));
    // The entry name is kept raw but the href is percent-encoded UTF-8: "é" becomes %C3%A9 and the
    // space %20. It is img3 although it was supplied fourth, because the repeat used no number.
    EXPECT_TRUE(
        entryText(reader, QStringLiteral("OEBPS/content.opf"))
            .contains(QStringLiteral("<item id=\"img3\" href=\"pics/caf%C3%A9%20b.png\" media-type=\"image/png\"/>")));
    EXPECT_TRUE(entryText(reader, QStringLiteral("OEBPS/p.xhtml"))
                    .contains(QStringLiteral("<img src=\"pics/a_1.png\" alt=\"One\"/> <img src=\"pics/a_1-2.png\" "
                                             "alt=\"Two\"/> <img src=\"pics/a_1.png\" alt=\"Again\"/>")));
}

TEST(EpubBook, HelpersTables)
{
    struct TypeCase
    {
        const char *path;
        const char *type;
    };
    // The extension is compared without regard to case and must follow a dot, so plain "png" has
    // no type. WebP gets a type here even though the image test above leaves it out of the book.
    const TypeCase types[] = { { "a.PNG", "image/png" }, { "a.jpg", "image/jpeg" }, { "b/c.JPEG", "image/jpeg" },
        { "x.gif", "image/gif" }, { "x.svg", "image/svg+xml" }, { "x.webp", "image/webp" },
        { "x.bmp", "application/octet-stream" }, { "png", "application/octet-stream" } };
    for (const TypeCase &c : types)
        EXPECT_EQ(epubImageMediaType(QString::fromLatin1(c.path)), QString::fromLatin1(c.type)) << c.path;

    EXPECT_EQ(normalizeEpubPath(QStringLiteral("./a//b\\.\\c.png")), QStringLiteral("a/b/c.png"));
    EXPECT_EQ(
        prefixFootnoteIds(QStringLiteral("<a id=\"fnref-2\" href=\"#fn-2\"><li id=\"fn-2\"><a href=\"#fnref-2\">"),
            QStringLiteral("s3-")),
        QStringLiteral("<a id=\"s3-fnref-2\" href=\"#s3-fn-2\"><li id=\"s3-fn-2\"><a href=\"#s3-fnref-2\">"));
    // The map holds the images to keep. The alt text of a dropped one is copied still escaped, so
    // "&amp;" remains valid in the page instead of turning into a bare "&".
    EXPECT_EQ(filterEpubImages(QStringLiteral("a<img src=\"x.png\" alt=\"X &amp; Y\"/>b<img src=\"y.png\" alt=\"\"/>c"),
                  { { QStringLiteral("y.png"), QStringLiteral("y.png") } }),
        QStringLiteral("aX &amp; Yb<img src=\"y.png\" alt=\"\"/>c"));
    // The title is escaped but the body is inserted as it is, so callers must pass markup that is
    // already well-formed.
    EXPECT_EQ(xhtmlPage(QStringLiteral("<T>"), QStringLiteral("<p/>\n")),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n<head>\n"
            "<meta charset=\"utf-8\"/>\n<title>&lt;T&gt;</title>\n</head>\n<body>\n<p/>\n</body>\n</html>\n"));
}

} // namespace
