/*
 * Builds small web sites from manuscript sections, codex entries and maps, and checks the pages as
 * strings, as files on disk and through outside tools. The SiteProject fixture fills a project
 * with public, restricted and unrevealed content and real image files. Its tests then follow the
 * export path: collect for an audience, build the pages in memory, write them with the images they
 * mention. The remaining tests feed hand-made sections and entries straight to the planning,
 * rendering and search functions. Checks that need python3, html5lib or node are skipped when the
 * tool is absent.
 */
#include "app/publishing/codexexport.h"
#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/site.h"
#include "app/publishing/sitemaps.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "persistence/ziptools.h"
#include "publishingfixtures.h"
#include "support/appfixture.h"
#include "support/orderedid.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace iw::app::publishing;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::map::Map;
using iw::core::map::MapPoint;
using iw::core::map::MapRegion;
using iw::core::project::Project;
using iw::test::addManuscriptDocument;
using iw::test::manuscriptSection;
using iw::test::orderedId;

namespace {

// Parses every page of the site folder with html5lib in strict mode, runs
// tidy on each, checks that every href and src names a file of the site and
// that the search index is a JSON array. Prints one line per problem; exit 77
// when html5lib is missing.
const char *const kSiteCheckScript = R"PY(
import json, os, re, shutil, subprocess, sys, urllib.parse
try:
    import html5lib
except ImportError:
    sys.exit(77)
folder = sys.argv[1]
problems = []
tidy = shutil.which('tidy')
for name in sorted(os.listdir(folder)):
    if not name.endswith('.html'):
        continue
    path = os.path.join(folder, name)
    with open(path, encoding='utf-8') as f:
        text = f.read()
    try:
        tree = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(text)
    except Exception as e:
        problems.append('%s: html5lib: %s' % (name, e))
        continue
    for element in tree.iter():
        for attribute in ('href', 'src'):
            value = element.get(attribute)
            if value is None:
                continue
            if re.match(r'^[a-z]+:', value) or value.startswith('#'):
                continue
            target = urllib.parse.unquote(value.split('#')[0].split('?')[0])
            if not os.path.isfile(os.path.join(folder, target)):
                problems.append('%s: dead %s %s' % (name, attribute, value))
    if tidy:
        run = subprocess.run([tidy, '-q', '-e', path], capture_output=True, text=True)
        errors = [l for l in run.stderr.splitlines() if ' - Error: ' in l]
        if run.returncode >= 2 or errors:
            problems.append('%s: tidy: %s' % (name, run.stderr.strip()))
    if name == 'index.html':
        match = re.search(r'var IDX=(.*);\n', text)
        try:
            index = json.loads(match.group(1))
            assert isinstance(index, list)
            for entry in index:
                assert sorted(entry.keys()) == ['t', 'u', 'x']
                if not os.path.isfile(os.path.join(folder, entry['u'])):
                    problems.append('index.html: search entry for a missing page %s' % entry['u'])
        except Exception as e:
            problems.append('index.html: search index: %r' % e)
for p in problems:
    print(p)
)PY";

// The project takes ownership of the entity, so the returned pointer is good only while the
// project keeps it. The cast relies on addObject handing back the object just passed in. With the
// default empty audience set the entity is shown to every audience these tests build for, as Mira
// is for players.
Entity *addSiteEntity(Project &project, int id, const QString &name, std::set<QString> audiences = {})
{
    auto *entity
        = static_cast<Entity *>(project.addObject(std::make_unique<Entity>(orderedId(id), CategoryId(), name)));
    entity->setAudiences(std::move(audiences));
    return entity;
}

// Points are fractions of the image size, from 0 to 1, not pixels. Links, layer and the revealed
// flag keep their defaults until the caller sets them.
MapRegion siteRegion(const QString &label, std::vector<MapPoint> points)
{
    MapRegion region;
    region.label = label;
    region.points = std::move(points);
    return region;
}

// On a 40 by 20 image this becomes 0,0 40,0 20,20, the outline expected in the figure test.
const std::vector<MapPoint> kTriangle = { { 0.0, 0.0 }, { 1.0, 0.0 }, { 0.5, 1.0 } };

void saveSiteImage(const QString &path, int width, int height)
{
    // QImage does not create missing folders, so the path has to exist before the save. A failed
    // ASSERT leaves only this helper, not its caller, and needs the helper to return void.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Two chapters and a scene, a chapter only editors see, entities of two
// audiences, and two maps: "Coast" (image path with "&" and a space) with
// regions linked to an entity, to the other map and to an editors-only
// entity, an unrevealed region and a two-point one; "Isles" with a region
// linked to a map that has no image and so no page.
class SiteProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to use
        // a folder that could not be created.
        ASSERT_TRUE(projectDir.isValid() && outputDir.isValid());
        addManuscriptDocument(project, 1, 0, 0, QStringLiteral("Arrival"),
            QStringLiteral("The ferry came in at dawn.\n\n![Harbour](images/harbour.png)"));
        addManuscriptDocument(project, 2, 1, 0, QStringLiteral("On the Dock"), QStringLiteral("Ropes & nets."));
        addManuscriptDocument(project, 3, 0, 1, QStringLiteral("Secret Council"), QStringLiteral("Only editors."))
            ->setAudiences({ QStringLiteral("editors") });
        // The title tests escaping in HTML. The body also lands in the search index inside a
        // script element, where a literal closing tag would end the script early.
        addManuscriptDocument(project, 4, 0, 2, QStringLiteral("Departure <at night>"),
            QStringLiteral("They left. </script> was typed here."));

        addSiteEntity(project, 10, QStringLiteral("Mira"));
        addSiteEntity(project, 11, QStringLiteral("Vault Keeper"), { QStringLiteral("editors") });
        addSiteEntity(project, 12, QStringLiteral("Oren"), { QStringLiteral("players") });

        auto coast = std::make_unique<Map>(orderedId(20), QStringLiteral("Coast & Sea"));
        coast->setImageAssetPath(QStringLiteral("maps/Sea & Sky.png"));
        MapRegion harbour = siteRegion(QStringLiteral("Harbour <main>"), kTriangle);
        harbour.linkedEntityId = orderedId(10);
        MapRegion north = siteRegion(QStringLiteral("North Isles"), kTriangle);
        // This region carries both a map link and an entity link, and the expected figure follows
        // the map link.
        north.linkedMapId = orderedId(21);
        north.linkedEntityId = orderedId(10);
        MapRegion vault = siteRegion(QStringLiteral("Vault door"), kTriangle);
        // The region itself is visible while its target is for editors only, so for players its
        // label must stay as plain text without a link.
        vault.linkedEntityId = orderedId(11);
        MapRegion drowned = siteRegion(QStringLiteral("The Drowned Quarter"), kTriangle);
        drowned.layer = QStringLiteral("Secrets");
        // Unrevealed regions must leave no trace in the page, neither outline nor label, although
        // the linked entity is public.
        drowned.revealed = false;
        drowned.linkedEntityId = orderedId(10);
        // Two points enclose no area, so this region is left out of the outlines and of the list
        // below the map.
        MapRegion line = siteRegion(QStringLiteral("Shoreline"), { { 0.1, 0.1 }, { 0.2, 0.2 } });
        coast->setRegions({ harbour, north, vault, drowned, line });
        project.addObject(std::move(coast));

        auto isles = std::make_unique<Map>(orderedId(21), QStringLiteral("Isles"));
        isles->setImageAssetPath(QStringLiteral("maps/isles.png"));
        MapRegion rock = siteRegion(QStringLiteral("Rock"), kTriangle);
        rock.linkedMapId = orderedId(22);
        isles->setRegions({ rock });
        project.addObject(std::move(isles));
        project.addObject(std::make_unique<Map>(orderedId(22), QStringLiteral("Unpainted")));

        saveSiteImage(projectDir.filePath(QStringLiteral("maps/Sea & Sky.png")), 40, 20);
        saveSiteImage(projectDir.filePath(QStringLiteral("maps/isles.png")), 10, 10);
        saveSiteImage(projectDir.filePath(QStringLiteral("images/harbour.png")), 8, 8);
    }

    // What the Export Website command does for an audience.
    std::vector<WebPage> buildSite(const QString &audience) const
    {
        CompileOptions options;
        options.audience = audience;
        // The codex is collected before the maps because the map pages take it as input: an entity
        // missing from it for this audience has no page to link to. The same audience has to go to
        // all three collecting steps, or restricted names could appear through one of them.
        const std::vector<CodexEntry> codex = collectCodexEntries(project, audience);
        const std::vector<WebPage> maps = buildSiteMapPages(project, projectDir.path(), audience, codex);
        return buildManuscriptSite(
            collectManuscriptSections(project, options), codex, maps, QStringLiteral("Harbour Tales"), {});
    }

    Project project;
    // Stands for the project folder against which image paths such as maps/isles.png are resolved.
    // Both temporary folders are deleted with the fixture, so tests start from an empty output
    // folder.
    QTemporaryDir projectDir;
    QTemporaryDir outputDir;
};

QString siteText(const std::vector<WebPage> &pages)
{
    // Joining the pages lets one search show that a name appears on none of them. Only the HTML is
    // covered, not file names or titles held in the page structure.
    QString text;
    for (const WebPage &page : pages)
        text += page.html;
    return text;
}

TEST_F(SiteProject, WrittenSiteParsesStrictlyAndHasNoDeadLinks)
{
    const std::vector<WebPage> pages = buildSite(QStringLiteral("players"));
    const iw::core::foundation::Result<SiteWriteCounts> written
        = writeManuscriptSite(pages, projectDir.path(), outputDir.path());
    ASSERT_TRUE(written) << written.message().toStdString();
    // index, two chapters, codex + Mira + Oren, two maps.
    EXPECT_EQ(written->pages, 8);
    // The two map pictures and the harbour picture from the chapter text. The path with an
    // ampersand is escaped in the page, so it must be decoded again before the file can be found.
    EXPECT_EQ(written->images, 3);
    EXPECT_TRUE(QFileInfo::exists(outputDir.filePath(QStringLiteral("maps/Sea & Sky.png"))));
    EXPECT_TRUE(QFileInfo::exists(outputDir.filePath(QStringLiteral("images/harbour.png"))));

    const QString all = siteText(pages);
    // One secret for each way of being hidden: an unrevealed region, a restricted chapter and a
    // restricted entity.
    for (const char *secret : { "Drowned Quarter", "Secret Council", "Vault Keeper" })
        EXPECT_FALSE(all.contains(QString::fromUtf8(secret))) << secret;
    // Page names of entities and maps are made from their ids, so a search for the id catches a
    // link even when the label is gone.
    EXPECT_FALSE(all.contains(orderedId(11).toString())) << "no link to the hidden entity's missing page";
    EXPECT_FALSE(all.contains(orderedId(22).toString())) << "no link to a map without a page";
    // Losing the link must not lose the region: its label stays in the list as plain text.
    EXPECT_TRUE(all.contains(QStringLiteral("  <li>Vault door</li>\n")));
    EXPECT_TRUE(all.contains(QStringLiteral("  <li>Rock</li>\n")));

    const QString index = pages.front().html;
    const qsizetype scriptStart = index.indexOf(QStringLiteral("<script>"));
    const qsizetype scriptEnd = index.indexOf(QStringLiteral("</script>"));
    ASSERT_GE(scriptStart, 0);
    // An HTML parser ends a script at the first closing tag, even inside a JavaScript string. The
    // Departure text contains one, so the first and the last closing tag in the page must be the
    // same for the index to be intact.
    EXPECT_EQ(index.indexOf(QStringLiteral("</script"), scriptStart), scriptEnd);
    EXPECT_EQ(index.lastIndexOf(QStringLiteral("</script")), scriptEnd);

    const QString python = QStringLiteral("/usr/bin/python3");
    // The string and file checks stand above this point so that they run on machines without the
    // tool as well.
    if (!QFileInfo::exists(python))
        GTEST_SKIP() << "Debian's python3 is not installed";
    const iw::test::ToolRun run
        = iw::test::runTool(python, { QStringLiteral("-c"), QString::fromUtf8(kSiteCheckScript), outputDir.path() });
    // The script uses 77 to say that its import failed, which is not a fault of the site.
    if (run.exitCode == 77)
        GTEST_SKIP() << "python3-html5lib is not installed";
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The script exits with 0 even after finding problems and prints one line for each, so the
    // empty output is the real check. The exit code only catches a crash of the script.
    EXPECT_EQ(QString::fromUtf8(run.out), QString());
}

TEST_F(SiteProject, MapFigureOutlinesRevealedRegionsAndLinksOnlyExistingPages)
{
    const Map &coast = static_cast<const Map &>(*project.object(orderedId(20)));
    // Only Mira and Isles count as existing pages here. The entity behind Vault door is not in the
    // set, which is why the expected polygon and list item for it have no anchor.
    const std::set<iw::core::foundation::ContentId> pages = { orderedId(10), orderedId(21) };
    const QString mira = orderedId(10).toString() + QStringLiteral(".html");
    const QString isles = orderedId(21).toString() + QStringLiteral(".html");
    const QString polygonTail = QStringLiteral(
        "\" fill=\"transparent\" stroke=\"#3366cc\" stroke-opacity=\"0.4\" stroke-width=\"2\"><title>");
    // The viewBox takes the pixel size passed in, and points are fractions multiplied by it: 0.5
    // and 1.0 become 20,20 for 40 by 20. Outlines and list keep the order of the regions in the
    // map.
    const QString expected
        = QStringLiteral("<div class=\"map-figure\" style=\"position:relative;display:inline-block;max-width:100%;\">\n"
                         "<img src=\"maps/Sea &amp; Sky.png\" alt=\"Coast &amp; Sea\" "
                         "style=\"display:block;width:100%;height:auto;\">\n"
                         "<svg viewBox=\"0 0 40 20\" preserveAspectRatio=\"none\" "
                         "style=\"position:absolute;top:0;left:0;width:100%;height:100%;\">\n")
        + QStringLiteral("  <a href=\"") + mira + QStringLiteral("\"><polygon points=\"0,0 40,0 20,20") + polygonTail
        + QStringLiteral("Harbour &lt;main&gt;</title></polygon></a>\n") + QStringLiteral("  <a href=\"") + isles
        + QStringLiteral("\"><polygon points=\"0,0 40,0 20,20") + polygonTail
        + QStringLiteral("North Isles</title></polygon></a>\n") + QStringLiteral("  <polygon points=\"0,0 40,0 20,20")
        + polygonTail + QStringLiteral("Vault door</title></polygon>\n")
        + QStringLiteral("</svg>\n</div>\n<ul class=\"map-regions\">\n") + QStringLiteral("  <li><a href=\"") + mira
        + QStringLiteral("\">Harbour &lt;main&gt;</a></li>\n") + QStringLiteral("  <li><a href=\"") + isles
        + QStringLiteral("\">North Isles</a></li>\n") + QStringLiteral("  <li>Vault door</li>\n</ul>\n");
    EXPECT_EQ(mapFigureHtml(coast, 40, 20, pages), expected);

    Map bare(orderedId(30), QStringLiteral("Bare"));
    bare.setImageAssetPath(QStringLiteral("b.png"));
    // The only region has two points, so nothing is drawable and both the svg and the list must be
    // absent instead of empty.
    bare.setRegions({ siteRegion(QStringLiteral("Line"), { { 0, 0 }, { 1, 1 } }) });
    const QString figure = mapFigureHtml(bare, 3, 3, {});
    EXPECT_FALSE(figure.contains(QStringLiteral("<svg")));
    EXPECT_FALSE(figure.contains(QStringLiteral("<ul")));
    // The apostrophe stays as it is, which suits the generated markup because its attributes use
    // double quotes.
    EXPECT_EQ(escapeHtml(QStringLiteral("a&b<c>\"d'")), QStringLiteral("a&amp;b&lt;c&gt;&quot;d'"));
    // Halves round away from zero.
    Map half(orderedId(31), QStringLiteral("Half"));
    // Scaled by 2 and 5 the points are 0.5,2.5 then 1.5,0.5 then 1,4.5, giving 1,3 2,1 1,5.
    // Rounding halves to even would give 0,2 for the first point.
    half.setRegions({ siteRegion(QStringLiteral("H"), { { 0.25, 0.5 }, { 0.75, 0.1 }, { 0.5, 0.9 } }) });
    EXPECT_TRUE(mapFigureHtml(half, 2, 5, {}).contains(QStringLiteral("points=\"1,3 2,1 1,5\"")));
}

TEST_F(SiteProject, ImagesAreDecodedAndOnlyProjectFilesAreCopied)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    saveSiteImage(outside.filePath(QStringLiteral("private.png")), 4, 4);
    // The link's own path lies inside the project but its target does not, so a comparison of the
    // path text alone would let it through. The next link does the same with a whole folder.
    ASSERT_TRUE(QFile::link(
        outside.filePath(QStringLiteral("private.png")), projectDir.filePath(QStringLiteral("images/link.png"))));
    ASSERT_TRUE(QFile::link(outside.path(), projectDir.filePath(QStringLiteral("linked"))));
    // The ampersand picture is written in two ways, as &amp; with plain spaces and as &#38; with
    // %20. Both decode to the same path, so it must be listed once.
    const std::vector<WebPage> pages = {
        { QStringLiteral("a.html"), QStringLiteral("A"),
            QStringLiteral("<img src=\"maps/Sea &amp; Sky.png\"><img alt=\"x\" src=\"images/link.png\">"
                           "<img src=\"../escape.png\"><img src=\"http://example.org/x.png\">") },
        { QStringLiteral("b.html"), QStringLiteral("B"),
            QStringLiteral("<img src=\"maps/Sea%20&#38;%20Sky.png\"><img src=\"linked/private.png\">"
                           "<img src=\"images/harbour.png\"><img src=\"images/missing.png\">") },
    };
    // Sources come in order of first appearance across the pages. The web address and the path
    // that climbs out with .. are already dropped here, while the two links are still listed and
    // are refused only when writing.
    EXPECT_EQ(collectHtmlImageSources(pages),
        (std::vector<QString> { QStringLiteral("maps/Sea & Sky.png"), QStringLiteral("images/link.png"),
            QStringLiteral("linked/private.png"), QStringLiteral("images/harbour.png"),
            QStringLiteral("images/missing.png") }));
    const iw::core::foundation::Result<SiteWriteCounts> written
        = writeManuscriptSite(pages, projectDir.path(), outputDir.path());
    ASSERT_TRUE(written) << written.message().toStdString();
    EXPECT_EQ(written->pages, 2);
    // Of the five collected sources only the ampersand picture and the harbour are copied. The
    // missing file is passed over without making the whole write fail.
    EXPECT_EQ(written->images, 2);
    EXPECT_FALSE(QFileInfo::exists(outputDir.filePath(QStringLiteral("images/link.png"))));
    EXPECT_FALSE(QFileInfo::exists(outputDir.filePath(QStringLiteral("linked/private.png"))));
    EXPECT_TRUE(QFileInfo::exists(outputDir.filePath(QStringLiteral("maps/Sea & Sky.png"))));
}

TEST(SiteChapters, FileNamesTable)
{
    struct Case
    {
        int level;
        const char *title;
        const char *chapterFile; // where a chapter starts, else nullptr
    };
    // Sections of level 0 or 1 start a chapter and deeper ones join the chapter before. A repeated
    // title gets a number, and Index and Codex get one at once because the site uses those names
    // itself. A title with no usable characters falls back to its position: ?! starts the fifth
    // chapter, so chapter-5.html.
    const Case cases[] = {
        { 1, "Arrival", "arrival.html" },
        { 2, "Dock", nullptr },
        { 2, "Quay", nullptr },
        { 1, "Arrival", "arrival-2.html" },
        { 3, "Deep", nullptr },
        { 0, "Index", "index-2.html" },
        { 1, "Arrival", "arrival-3.html" },
        { 1, "?!", "chapter-5.html" },
        { 1, "Codex", "codex-2.html" },
    };
    std::vector<ManuscriptSection> sections;
    std::vector<QString> expectedFiles;
    std::vector<std::size_t> expectedSizes;
    for (const Case &c : cases) {
        sections.push_back(manuscriptSection(c.level, QString::fromUtf8(c.title), QString()));
        if (c.chapterFile) {
            expectedFiles.push_back(QString::fromUtf8(c.chapterFile));
            expectedSizes.push_back(1);
        } else {
            // Counts a joining section into the current chapter. The first row must therefore name
            // a chapter file, since back() on an empty vector is undefined.
            ++expectedSizes.back();
        }
    }
    std::vector<QString> files;
    std::vector<std::size_t> sizes;
    for (const SiteChapter &chapter : planSiteChapters(sections)) {
        files.push_back(chapter.fileName);
        sizes.push_back(chapter.sections.size());
    }
    EXPECT_EQ(files, expectedFiles);
    EXPECT_EQ(sizes, expectedSizes);

    // A deeper first section still starts a chapter.
    const std::vector<ManuscriptSection> deepFirst = { manuscriptSection(3, QStringLiteral("Prologue"), QString()) };
    ASSERT_EQ(planSiteChapters(deepFirst).size(), 1u);
    EXPECT_EQ(planSiteChapters(deepFirst).front().fileName, QStringLiteral("prologue.html"));
}

// A chapter page holds several sections, each rendered with its notes
// numbered from 1: every anchor is still there once and every note link
// finds its own note.
TEST(SiteChapters, FootnoteAnchorsAreUniqueOnAPage)
{
    struct PageCase
    {
        const char *name;
        std::vector<ManuscriptSection> sections;
    };
    // Each section numbers its notes from 1, so three scenes on a page would all produce the same
    // anchors without a prefix. The third scene refers to one note twice, which also needs two
    // distinct reference anchors.
    const PageCase cases[] = {
        { "three scenes with a note each",
            { manuscriptSection(1, QStringLiteral("One"), QStringLiteral("a[^1]\n\n[^1]: first\n")),
                manuscriptSection(2, QStringLiteral("Two"), QStringLiteral("b[^2]\n\n[^2]: second\n")),
                manuscriptSection(2, QStringLiteral("Three"), QStringLiteral("c[^3] d[^3]\n\n[^3]: third\n")) } },
        { "a note in a synopsis too",
            { manuscriptSection(1, QStringLiteral("One"), QStringLiteral("a[^1]\n\n[^1]: body\n"),
                QStringLiteral("s[^x]\n[^x]: syn")) } },
    };
    // The word boundary stops a match at the tail of a longer attribute name. The link pattern
    // wants # right after the quote, so links to other pages are ignored.
    static const QRegularExpression idPattern(QStringLiteral("\\bid=\"([^\"]+)\""));
    static const QRegularExpression linkPattern(QStringLiteral("href=\"#([^\"]+)\""));
    for (const PageCase &row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<SiteChapter> chapters = planSiteChapters(row.sections);
        ASSERT_EQ(chapters.size(), 1u);
        const QString html = renderSiteChapter(chapters.front(), SiteMarkdownRenderer());
        std::set<QString> ids;
        QRegularExpressionMatchIterator it = idPattern.globalMatch(html);
        while (it.hasNext()) {
            const QString id = it.next().captured(1);
            EXPECT_TRUE(ids.insert(id).second) << "repeated id " << id.toStdString();
        }
        // Links are checked in a second pass, after the ids of the page are complete, because a
        // reference comes before its note in the text.
        it = linkPattern.globalMatch(html);
        while (it.hasNext()) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(ids.contains(target)) << "dangling link #" << target.toStdString();
        }
        // At least a reference and a note must be present; otherwise the two loops would pass on a
        // page without footnotes.
        EXPECT_GE(ids.size(), 2u);
    }
    // The second scene's reference leads to the second scene's note.
    const std::vector<SiteChapter> chapters = planSiteChapters(cases[0].sections);
    const QString html = renderSiteChapter(chapters.front(), SiteMarkdownRenderer());
    // The section prefix counts from 0, so s1 is the second scene, and its note labelled 2 in the
    // text is numbered 1.
    const qsizetype link = html.indexOf(QStringLiteral("href=\"#s1-fn-1\""));
    ASSERT_GE(link, 0) << html.toStdString();
    const qsizetype note = html.indexOf(QStringLiteral("id=\"s1-fn-1\""));
    ASSERT_GE(note, 0);
    // The window starts at the id attribute, which takes 12 of the 40 characters, so the word has
    // to follow closely and cannot be borrowed from a later note.
    EXPECT_TRUE(html.mid(note, 40).contains(QStringLiteral("second"))) << html.mid(note, 40).toStdString();
}

TEST(SitePages, EmptySiteAndPageFrames)
{
    iw::test::ensureApplication();
    // Even with nothing to show there is an index page, with a default title, an empty contents
    // list and an empty search array.
    const std::vector<WebPage> empty = buildManuscriptSite({}, {}, {}, QString(), {});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].fileName, QStringLiteral("index.html"));
    EXPECT_EQ(empty[0].title, QStringLiteral("Manuscript"));
    EXPECT_TRUE(empty[0].html.contains(QStringLiteral("<ul class=\"toc\" id=\"iw-toc\">\n</ul>\n<script>")));
    EXPECT_TRUE(empty[0].html.contains(QStringLiteral("var IDX=[];\n")));

    const std::vector<ManuscriptSection> sections
        = { manuscriptSection(1, QStringLiteral("One <a>"), QStringLiteral("Alpha text.")),
              manuscriptSection(1, QStringLiteral("Two"), QStringLiteral("Beta."), QStringLiteral("  *Sum*  ")),
              manuscriptSection(1, QStringLiteral("Three"), QStringLiteral("Gamma.")) };
    // One entry with neither category nor fields and one with both, to show that missing parts
    // leave no empty markup and no stray spaces in the search text.
    CodexEntry bare { orderedId(5), QString(), QStringLiteral("Bare"), {} };
    CodexEntry full { orderedId(6), QStringLiteral("People"), QStringLiteral("Mira & Co"),
        { { QStringLiteral("Role"), QStringLiteral("<captain>") } } };
    int renderings = 0;
    const std::vector<WebPage> pages = buildManuscriptSite(
        sections, { bare, full }, {}, QStringLiteral("Book"), [&renderings](const QString &markdown) -> QString {
            ++renderings;
            return QStringLiteral("<p>") + markdown + QStringLiteral("</p>\n");
        });
    // Three sections give three calls although the second also has a synopsis. The synopsis does
    // not pass through the supplied function, which is why it appears below with real emphasis
    // instead of the stub's raw asterisks.
    EXPECT_EQ(renderings, 3) << "one rendering per section serves the page and the search index";
    std::vector<QString> names;
    for (const WebPage &page : pages)
        names.push_back(page.fileName);
    EXPECT_EQ(names,
        (std::vector<QString> { QStringLiteral("index.html"), QStringLiteral("one-a.html"), QStringLiteral("two.html"),
            QStringLiteral("three.html"), QStringLiteral("codex.html"),
            orderedId(5).toString() + QStringLiteral(".html"), orderedId(6).toString() + QStringLiteral(".html") }));
    const QString contents = QStringLiteral("<a href=\"index.html\">Contents</a>");
    struct Navigation
    {
        std::size_t page;
        QString expected;
    };
    // Page 0 is the index, 1 to 3 are the chapters, 4 is the codex and 5 the first entity. The
    // first chapter has no Previous link, the last has no Next, and an entity leads back to the
    // codex instead.
    const Navigation navigations[] = {
        { 1, contents + QStringLiteral(" <a href=\"two.html\">Next \u2192</a>") },
        { 2,
            contents
                + QStringLiteral(
                    " <a href=\"one-a.html\">\u2190 Previous</a> <a href=\"three.html\">Next \u2192</a>") },
        { 3, contents + QStringLiteral(" <a href=\"two.html\">\u2190 Previous</a>") },
        { 5, contents + QStringLiteral(" <a href=\"codex.html\">World Bible</a>") },
    };
    for (const Navigation &n : navigations) {
        EXPECT_TRUE(pages[n.page].html.contains(
            QStringLiteral("<nav class=\"site-nav\">") + n.expected + QStringLiteral("</nav>\n")))
            << n.page;
    }
    EXPECT_TRUE(pages[1].html.contains(QStringLiteral("<h1>One &lt;a&gt;</h1>\n<p>Alpha text.</p>\n")));
    EXPECT_TRUE(pages[2].html.contains(QStringLiteral("<blockquote><p><em>Sum</em></p>\n</blockquote>\n")))
        << pages[2].html.toStdString();
    // In the index the opening bracket is written as a JSON escape. JavaScript reads it back as
    // the same character, while the HTML parser sees no tag inside the script.
    EXPECT_TRUE(pages[0].html.contains(
        QStringLiteral("{\"t\":\"One \\u003ca>\",\"u\":\"one-a.html\",\"x\":\"One \\u003ca> Alpha text.\"}")));
    EXPECT_TRUE(pages[0].html.contains(QStringLiteral("<li><a href=\"codex.html\">World Bible</a></li>\n</ul>")));
    EXPECT_EQ(renderEntityPage(bare), QStringLiteral("<h1>Bare</h1>\n"));
    EXPECT_EQ(renderEntityPage(full),
        QStringLiteral("<h1>Mira &amp; Co</h1>\n<p class=\"entity-category\">People</p>\n<dl class=\"entity-fields\">\n"
                       "<dt>Role</dt>\n<dd>&lt;captain&gt;</dd>\n</dl>\n"));
    EXPECT_EQ(entitySearchText(bare), QStringLiteral("Bare"));
    EXPECT_EQ(entitySearchText(full), QStringLiteral("Mira & Co People Role <captain>"));
    // Entities are decoded once only: &amp;lt; becomes &lt; and not a bracket. An entity outside
    // the decoded set, such as &nbsp;, stays as written, and the break between paragraphs becomes
    // one space.
    EXPECT_EQ(htmlToSearchText(QStringLiteral("<p>a &amp;lt; b</p>\n<p>&quot;c&#39;&nbsp;</p>")),
        QStringLiteral("a &lt; b \"c'&nbsp;"));
}

} // namespace

namespace {

// The search script under node with the three elements it uses faked; prints
// the result list, as JSON, after each query.
TEST(SiteSearchScript, FindsByTitleCutsSnippetsAndSaysNoMatches)
{
    const std::optional<QString> node = iw::test::findTool(QStringLiteral("node"));
    if (!node)
        GTEST_SKIP() << "node is not installed";
    QJsonArray index;
    // Matches by title alone, since the text does not contain the query. The space in the file
    // name must come out as %20 in the link.
    index.append(QJsonObject { { QStringLiteral("t"), QStringLiteral("Lantern Night") },
        { QStringLiteral("u"), QStringLiteral("lantern night.html") },
        { QStringLiteral("x"), QStringLiteral("quiet") } });
    // With 50 letters on either side of the match, the snippet keeps 40 on each side and marks
    // both cuts with an ellipsis.
    index.append(QJsonObject { { QStringLiteral("t"), QStringLiteral("Long <one>") },
        { QStringLiteral("u"), QStringLiteral("long.html") },
        { QStringLiteral("x"),
            QString(QString(50, QLatin1Char('a')) + QStringLiteral("Needle") + QString(50, QLatin1Char('b'))) } });
    QString script = siteSearchScript(index);
    // Node runs plain JavaScript, so the HTML tags around the script have to go.
    script.remove(QStringLiteral("<script>\n")).remove(QStringLiteral("</script>\n"));
    // The fake elements keep the registered handler in f whatever the event name, and ask() sets
    // the query and calls it directly. The elements are shared by the four queries, so state left
    // by one is visible to the next.
    const QString program = QStringLiteral(
        "function fake(){return {hidden:false,innerHTML:'',value:'',addEventListener:function(t,f){this.f=f;}};}\n"
        "var els={'iw-q':fake(),'iw-results':fake(),'iw-toc':fake()};\n"
        "var document={getElementById:function(id){return els[id];}};\n"
        "%1"
        "function ask(v){els['iw-q'].value=v;els['iw-q'].f();"
        "return [els['iw-results'].innerHTML,els['iw-results'].hidden,els['iw-toc'].hidden];}\n"
        "console.log(JSON.stringify([ask('LANTERN'),ask('needle'),ask('zebra'),ask('  ')]));\n")
                                .arg(script);
    const iw::test::ToolRun run = iw::test::runTool(*node, { QStringLiteral("-e"), program });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray answers = QJsonDocument::fromJson(run.out).array();
    // Unreadable output parses to an empty array, so this check also guards the indexing below.
    ASSERT_EQ(answers.size(), 4) << run.out.toStdString();
    EXPECT_EQ(answers[0].toArray()[0].toString(),
        QStringLiteral("<li><a href=\"lantern%20night.html\">Lantern Night</a><span class=\"snip\">quiet</span></li>"));
    EXPECT_EQ(answers[1].toArray()[0].toString(),
        QStringLiteral("<li><a href=\"long.html\">Long &lt;one&gt;</a><span class=\"snip\">\u2026")
            + QString(40, QLatin1Char('a')) + QStringLiteral("Needle") + QString(40, QLatin1Char('b'))
            + QStringLiteral("\u2026</span></li>"));
    EXPECT_TRUE(answers[1].toArray()[2].toBool()) << "the contents list is hidden while results show";
    EXPECT_EQ(answers[2].toArray()[0].toString(), QStringLiteral("<li class=\"no-hits\">No matches.</li>"));
    // A query of blanks resets the view after the failed search: results emptied and hidden,
    // contents list shown again.
    EXPECT_EQ(answers[3].toArray(), (QJsonArray { QString(), true, false }));
}

} // namespace
