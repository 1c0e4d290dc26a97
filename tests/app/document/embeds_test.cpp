/*
 * Follows an embed such as ![[Name#Section]] from its written form to the output. The syntax tests
 * cover writing and finding references, the resolution tests turn a target name into an id, and
 * the rendering and section tests turn the found object into HTML or Markdown. The expansion tests
 * then run the whole path over a text, and the audience test removes the embeds a reader may not
 * see before that expansion. Objects get fixed, ordered ids where the id decides which of several
 * equal names wins. Most tests build their own project, so they share no state.
 */
#include "app/document/embeds.h"
#include "app/library/mountedlibraries.h"
#include "app/markup/markdownhtml.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "support/onelibrary.h"
#include "support/orderedid.h"

#include <gtest/gtest.h>

using namespace iw::app::document;
using iw::app::markup::markdownToHtml;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

using iw::test::oneLibrary;
using iw::test::orderedId;

namespace {

// Adds a prose document under a chosen id. The project takes ownership, so the returned pointer is
// for further setup while the project lives. The cast fits because the object handed over was made
// as a Document just above.
Document *addEmbedDocument(
    Project &project, int id, const QString &title, const QString &body, const QString &synopsis = QString())
{
    auto document = std::make_unique<Document>(orderedId(id), DocumentKind::prose, title);
    document->setBody(body);
    document->setSynopsis(synopsis);
    return static_cast<Document *>(project.addObject(std::move(document)));
}

// Adds an entity without a category; a test that wants one sets it through the returned pointer,
// which the project owns.
Entity *addEmbedEntity(Project &project, int id, const QString &name)
{
    return static_cast<Entity *>(project.addObject(std::make_unique<Entity>(orderedId(id), CategoryId(), name)));
}

// Builds a match by hand for the render functions. Start and length stay 0, as the expected output
// depends on target and section alone.
EmbedMatch embedOf(const QString &target, const QString &section = QString())
{
    return { target, section, 0, 0 };
}

// A name may hold the characters that the syntax itself uses, so "#", "]" and "%" are written as
// %23, %5D and %25. Escaping "%" too is what keeps a name such as "a%23b" apart from "a#b": it is
// written as "a%2523b" and read back unchanged.
TEST(EmbedSyntax, ReferencesRoundTrip)
{
    struct Case
    {
        const char *name;
        QString target;
        QString section;
        QString written;
    };
    // An opening bracket and a line break need no escape, as the last case shows. In the section
    // case the one bare "#" is the separator, while those belonging to the names are escaped.
    const Case cases[] = {
        { "plain", QStringLiteral("Chapter One"), QString(), QStringLiteral("![[Chapter One]]") },
        { "number sign", QStringLiteral("Act #1"), QString(), QStringLiteral("![[Act %231]]") },
        { "closing bracket", QStringLiteral("Notes]final"), QString(), QStringLiteral("![[Notes%5Dfinal]]") },
        { "percent", QStringLiteral("100% pure"), QString(), QStringLiteral("![[100%25 pure]]") },
        { "escape lookalike", QStringLiteral("a%23b%5D"), QString(), QStringLiteral("![[a%2523b%255D]]") },
        { "section", QStringLiteral("Act #1"), QStringLiteral("Part #2 ]%"),
            QStringLiteral("![[Act %231#Part %232 %5D%25]]") },
        { "opening bracket and line break", QStringLiteral("[Draft]\nTwo"), QString(),
            QStringLiteral("![[[Draft%5D\nTwo]]") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString written = embedReference(c.target, c.section);
        EXPECT_EQ(written, c.written);
        const QString text = QStringLiteral("Before ") + written + QStringLiteral(" after");
        const std::vector<EmbedMatch> found = findEmbeds(text);
        ASSERT_EQ(found.size(), 1u);
        // The match starts at 7, the length of "Before ", and its length covers the written form
        // with its escapes, not the shorter decoded name. A caller can therefore cut the reference
        // out of the text by these two numbers.
        EXPECT_EQ(found[0], (EmbedMatch { c.target, c.section, 7, written.size() }));
    }
}

// Covers hand-written references, which are trimmed and split at the first "#". Positions refer to
// the untrimmed source: "![[ Doc # ]]" yields the target "Doc" and no section, yet a length of 12.
// A single blank inside counts as an embed with an empty target, whereas nothing at all between
// the brackets is no embed.
TEST(EmbedSyntax, FindingEmbeds)
{
    struct Case
    {
        const char *name;
        QString text;
        std::vector<EmbedMatch> expected;
    };
    const Case cases[] = {
        { "blank target", QStringLiteral("![[ ]]"), { { QString(), QString(), 0, 6 } } },
        { "nothing inside", QStringLiteral("![[]] and [[x]]"), {} },
        { "trailing number sign", QStringLiteral("![[ Doc # ]]"), { { QStringLiteral("Doc"), QString(), 0, 12 } } },
        { "leading number sign", QStringLiteral("![[#Sec]]"), { { QString(), QStringLiteral("Sec"), 0, 9 } } },
        { "first number sign splits", QStringLiteral("![[A#B#C]]"),
            { { QStringLiteral("A"), QStringLiteral("B#C"), 0, 10 } } },
        { "two in a row", QStringLiteral("x![[A]]![[B]]"),
            { { QStringLiteral("A"), QString(), 1, 6 }, { QStringLiteral("B"), QString(), 7, 6 } } },
    };
    // The whole list is compared, so an extra match fails a case just as a missing one does. This
    // matters for "nothing inside", where the plain link [[x]] must not be taken for an embed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findEmbeds(c.text), c.expected);
    }
}

// Names match without regard to case or outer blanks. When several objects share a name, the lower
// id wins whatever their kinds: "HARBOUR" finds entity 2 and not document 3.
TEST(EmbedResolution, NamesKindsAndLibraries)
{
    Project project;
    addEmbedEntity(project, 2, QStringLiteral("Harbour"));
    addEmbedDocument(project, 3, QStringLiteral("harbour"), QString());
    addEmbedDocument(project, 4, QStringLiteral("Chapter One"), QString());
    // Media, timelines and languages are added so that their names exist in the project, yet
    // looking them up must give an empty id because these kinds can't be embedded.
    project.addObject(std::make_unique<iw::core::media::Media>(
        orderedId(5), iw::core::media::MediaKind::image, QStringLiteral("Portrait")));
    project.addObject(std::make_unique<iw::core::timeline::Timeline>(orderedId(6), QStringLiteral("Ages")));
    project.addObject(std::make_unique<iw::core::conlang::Language>(orderedId(7), QStringLiteral("Elvish")));
    project.addObject(std::make_unique<iw::core::map::Map>(orderedId(8), QStringLiteral("World")));
    project.addObject(std::make_unique<iw::core::spreadsheet::Spreadsheet>(orderedId(9), QStringLiteral("Ledger")));
    project.addObject(std::make_unique<iw::core::chart::Chart>(orderedId(10), QStringLiteral("Sales")));

    struct Case
    {
        const char *name;
        QString target;
        ContentId expected;
    };
    const Case cases[] = {
        { "other case", QStringLiteral("chapter one"), orderedId(4) },
        { "spaces around", QStringLiteral("  Chapter One "), orderedId(4) },
        { "same name, lower id wins", QStringLiteral("HARBOUR"), orderedId(2) },
        { "map", QStringLiteral("world"), orderedId(8) },
        { "spreadsheet", QStringLiteral("Ledger"), orderedId(9) },
        { "chart", QStringLiteral("Sales"), orderedId(10) },
        { "media", QStringLiteral("Portrait"), ContentId() },
        { "timeline", QStringLiteral("Ages"), ContentId() },
        { "language", QStringLiteral("Elvish"), ContentId() },
        { "empty", QStringLiteral(" "), ContentId() },
    };
    // A null library pointer limits the search to the project itself.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveEmbedTarget(project, nullptr, c.target), c.expected);
    }

    // The library holds an entity with the id 1 and the name of the project's document 4. The
    // lower id rule spans project and libraries together, so the library wins here; the project's
    // own objects get no precedence.
    auto library = std::make_unique<Project>();
    addEmbedEntity(*library, 1, QStringLiteral("Chapter One"));
    addEmbedEntity(*library, 20, QStringLiteral("Lore"));
    const iw::app::library::MountedLibraries libraries = oneLibrary(std::move(library));
    EXPECT_EQ(resolveEmbedTarget(project, &libraries, QStringLiteral("chapter one")), orderedId(1));
    EXPECT_EQ(resolveEmbedTarget(project, &libraries, QStringLiteral("Lore")), orderedId(20));
    // The same name without the libraries stays unresolved, which shows that the hit above came
    // from the mounted library.
    EXPECT_EQ(resolveEmbedTarget(project, nullptr, QStringLiteral("Lore")), ContentId());
    EXPECT_EQ(renderEmbedHtml(project, &libraries, embedOf(QStringLiteral("Lore"))),
        wrapEmbedHtml(QStringLiteral("<b>Lore</b>")));
    EXPECT_EQ(renderEmbedMarkdown(project, &libraries, embedOf(QStringLiteral("Lore"))), QStringLiteral("**Lore**"));
}

// Renders one object of each kind both ways. HTML escapes names and cell text, as in "Ada
// &lt;Lovelace&gt;", while Markdown keeps them as typed, apart from a "|" inside a table cell.
TEST(EmbedRendering, EveryKindInHtmlAndMarkdown)
{
    Project project;
    const CategoryId people = CategoryId::create();
    ASSERT_TRUE(project.taxonomy().addCategory(iw::core::taxonomy::Category(people, QStringLiteral("People"))));
    Entity *ada = addEmbedEntity(project, 1, QStringLiteral("Ada <Lovelace>"));
    ada->setCategoryId(people);
    // Both fields are filled, and Description comes first, to show that the summary is preferred
    // over it whatever the order of setting.
    ada->setValue(QStringLiteral("Description"), QStringLiteral("Counts."));
    ada->setValue(QStringLiteral("Summary"), QStringLiteral("Writes programs."));
    addEmbedDocument(
        project, 2, QStringLiteral("Scene & Act"), QStringLiteral("Rain *fell*.\n"), QStringLiteral("Night"));
    auto map = std::make_unique<iw::core::map::Map>(orderedId(3), QStringLiteral("Realm"));
    iw::core::map::MapRegion north;
    north.label = QStringLiteral("North & Ice");
    // A region without a label must be left out of the list, with no empty entry or doubled comma
    // between North and South.
    iw::core::map::MapRegion unnamed;
    iw::core::map::MapRegion south;
    south.label = QStringLiteral("South");
    map->setRegions({ north, unnamed, south });
    project.addObject(std::move(map));
    project.addObject(std::make_unique<iw::core::map::Map>(orderedId(4), QStringLiteral("Blank")));
    auto sheet = std::make_unique<iw::core::spreadsheet::Spreadsheet>(orderedId(5), QStringLiteral("Tiny"));
    sheet->setRowCount(2);
    sheet->setColumnCount(2);
    sheet->setCellText(0, 0, QStringLiteral("Item"));
    sheet->setCellText(0, 1, QStringLiteral("a|b"));
    // A formula is shown as its text "=1+2", not as its result 3. The cell "a|b" beside the header
    // checks that the bar becomes "a\|b" in Markdown, since a bare one would start another column.
    sheet->setCellText(1, 0, QStringLiteral("=1+2"));
    sheet->setCellText(1, 1, QStringLiteral("<x>"));
    project.addObject(std::move(sheet));
    auto chart = std::make_unique<iw::core::chart::Chart>(orderedId(6), QStringLiteral("Sales"));
    chart->setCategories({ QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3") });
    // North has one value for three categories, so its two other cells are filled with 0. The
    // value 1234567 appears as 1.23457e+06, which is six significant digits.
    chart->setSeries({ { QStringLiteral("North"), { 1.5 } }, { QStringLiteral("South"), { 2, 1234567, 3 } } });
    project.addObject(std::move(chart));

    struct Case
    {
        const char *name;
        QString target;
        QString html; // inside the box
        QString markdown;
    };
    // The document case shows a difference in line ends: the HTML is made from the body with its
    // final newline, while the Markdown drops it. The last two cases show that a failed lookup
    // leaves a visible notice in the text and does not vanish.
    const Case cases[] = {
        { "entity", QStringLiteral("ada <lovelace>"),
            QStringLiteral("<b>Ada &lt;Lovelace&gt;</b><br>People<br>Writes programs."),
            QStringLiteral("**Ada <Lovelace>** (People)\n\nWrites programs.") },
        { "document", QStringLiteral("Scene & Act"),
            QStringLiteral("<b>Scene &amp; Act</b><br><i>Night</i><br>")
                + markdownToHtml(QStringLiteral("Rain *fell*.\n")),
            QStringLiteral("**Scene & Act**\n\n*Night*\n\nRain *fell*.") },
        { "map", QStringLiteral("Realm"), QStringLiteral("<b>Realm</b><br>Regions: North &amp; Ice, South"),
            QStringLiteral("**Realm**\n\nRegions: North & Ice, South") },
        { "map without regions", QStringLiteral("Blank"), QStringLiteral("<b>Blank</b>"), QStringLiteral("**Blank**") },
        { "spreadsheet", QStringLiteral("Tiny"),
            QStringLiteral("<b>Tiny</b><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                           "<tr><td>Item</td><td>a|b</td></tr><tr><td>=1+2</td><td>&lt;x&gt;</td></tr></table>"),
            QStringLiteral("**Tiny**\n\n| Item | a\\|b |\n|---|---|\n| =1+2 | <x> |\n") },
        { "chart", QStringLiteral("Sales"),
            QStringLiteral("<b>Sales</b><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><td></td>"
                           "<td><b>Q1</b></td><td><b>Q2</b></td><td><b>Q3</b></td></tr>"
                           "<tr><td><b>North</b></td><td>1.5</td><td>0</td><td>0</td></tr>"
                           "<tr><td><b>South</b></td><td>2</td><td>1.23457e+06</td><td>3</td></tr></table>"),
            QStringLiteral("**Sales**\n\n|  | Q1 | Q2 | Q3 |\n|---|---|---|---|\n| North | 1.5 | 0 | 0 |\n"
                           "| South | 2 | 1.23457e+06 | 3 |\n") },
        { "unresolved", QStringLiteral("<Nobody>"), QStringLiteral("<i>Unresolved embed: “&lt;Nobody&gt;”.</i>"),
            QStringLiteral("*Unresolved embed: “<Nobody>”.*") },
        { "empty target", QString(), QStringLiteral("<i>Unresolved embed: “”.</i>"),
            QStringLiteral("*Unresolved embed: “”.*") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases hold just the inner HTML, and wrapEmbedHtml adds the box. The box itself is
        // spelled out once after this loop, so a change to its markup breaks one check and not all
        // of them.
        EXPECT_EQ(renderEmbedHtml(project, nullptr, embedOf(c.target)), wrapEmbedHtml(c.html));
        EXPECT_EQ(renderEmbedMarkdown(project, nullptr, embedOf(c.target)), c.markdown);
    }
    EXPECT_EQ(wrapEmbedHtml(QStringLiteral("x")),
        QStringLiteral(
            "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"6\"><tr><td>x</td></tr></table>"));

    // A chart image replaces the table when the function gives a source.
    const ChartImage image
        = [](ContentId id) { return id == orderedId(6) ? QStringLiteral("chart \"6\".png") : QString(); };
    // The image also replaces the bold title, which moves into the alt text. The quotes in the
    // source are escaped as &quot;, because a bare one would end the src attribute early.
    EXPECT_EQ(renderEmbedHtml(project, nullptr, embedOf(QStringLiteral("Sales")), image),
        wrapEmbedHtml(QStringLiteral("<img src=\"chart &quot;6&quot;.png\" alt=\"Sales\">")));
    // A function that returns an empty source means no picture for this chart, and the output
    // falls back to the same table as without a function.
    const ChartImage none = [](ContentId) { return QString(); };
    EXPECT_EQ(renderEmbedHtml(project, nullptr, embedOf(QStringLiteral("Sales")), none),
        renderEmbedHtml(project, nullptr, embedOf(QStringLiteral("Sales"))));
}

// Tables are cut to 20 rows and 12 columns, and a note names the shown and the full size. The same
// limits hold for spreadsheets and charts.
TEST(EmbedRendering, LargeTablesAreCut)
{
    iw::core::spreadsheet::Spreadsheet sheet(orderedId(1), QStringLiteral("Big"));
    sheet.setRowCount(25);
    sheet.setColumnCount(30);
    // Indexes start at 0, so row 19 and column 11 are the last ones inside the limit, and row 20
    // and column 12 the first ones outside. Both outer cells start with "hidden", so one search
    // finds either of them.
    sheet.setCellText(19, 11, QStringLiteral("last shown"));
    sheet.setCellText(20, 0, QStringLiteral("hidden row"));
    sheet.setCellText(0, 12, QStringLiteral("hidden column"));
    const QString html = spreadsheetEmbedHtml(sheet);
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 20);
    // 20 rows of 12 cells make 240.
    EXPECT_EQ(html.count(QStringLiteral("<td>")), 240);
    EXPECT_TRUE(html.contains(QStringLiteral("last shown")));
    EXPECT_FALSE(html.contains(QStringLiteral("hidden")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table><i>Showing 20×12 of 25×30 cells.</i>")));
    const QString markdown = spreadsheetEmbedMarkdown(sheet);
    EXPECT_EQ(markdown.count(u'\n'), 20 + 1 + 2 + 2); // rows, separator, two blank-line joins
    EXPECT_TRUE(markdown.endsWith(QStringLiteral("\n\n*Showing 20×12 of 25×30 cells.*")));
    EXPECT_FALSE(markdown.contains(QStringLiteral("hidden")));

    iw::core::spreadsheet::Spreadsheet one(orderedId(2), QStringLiteral("One"));
    one.setRowCount(1);
    one.setColumnCount(1);
    // The first row serves as the Markdown header, so even a sheet of one empty cell gets a header
    // line and a separator.
    EXPECT_EQ(spreadsheetEmbedMarkdown(one), QStringLiteral("**One**\n\n|  |\n|---|\n"));

    iw::core::chart::Chart chart(orderedId(3), QStringLiteral("Wide"));
    std::vector<QString> categories;
    // 13 categories and 21 series each exceed their limit by one, the smallest size at which the
    // cut and its note must appear.
    for (int i = 0; i < 13; ++i)
        categories.push_back(QString::number(i));
    chart.setCategories(categories);
    std::vector<iw::core::chart::ChartSeries> series(21, { QStringLiteral("s"), { 1 } });
    chart.setSeries(series);
    EXPECT_TRUE(chartEmbedHtml(chart).endsWith(QStringLiteral("</table><i>Showing 20×12 of 21×13.</i>")));
    EXPECT_TRUE(chartEmbedMarkdown(chart).endsWith(QStringLiteral("\n\n*Showing 20×12 of 21×13.*")));
    // The header row with the category names doesn't count towards the limit: 1 header plus 20
    // series gives 21 rows, while the note speaks of 20.
    EXPECT_EQ(chartEmbedHtml(chart).count(QStringLiteral("<tr>")), 21);
    EXPECT_EQ(
        chartEmbedMarkdown(iw::core::chart::Chart(orderedId(4), QStringLiteral("Empty"))), QStringLiteral("**Empty**"));
}

// A section runs from its heading to the next heading of the same or a higher level, so "##
// Battle" keeps its "### Aftermath" and stops before "## Epilogue". Headings match without regard
// to case, and a missing section gives an empty string.
TEST(EmbedSections, MarkdownAndHtmlHeadings)
{
    // "#NoHeading" has no blank after the number sign, so it is ordinary text and must not end the
    // Epilogue section. The trailing "##" of the last heading counts as part of its name.
    const QString markdown = QStringLiteral(
        "Intro\n## Battle\nSwords.\n### Aftermath\nSmoke.\n## Epilogue\nPeace.\n#NoHeading\n## Closing ##\nEnd.");
    struct Case
    {
        const char *name;
        QString section;
        QString expected;
    };
    const Case markdownCases[] = {
        { "with sub-section", QStringLiteral("battle"), QStringLiteral("## Battle\nSwords.\n### Aftermath\nSmoke.") },
        { "sub-section ends at a higher level", QStringLiteral("AFTERMATH"), QStringLiteral("### Aftermath\nSmoke.") },
        { "runs on past a non-heading", QStringLiteral("Epilogue"), QStringLiteral("## Epilogue\nPeace.\n#NoHeading") },
        { "closing number signs belong to the text", QStringLiteral("Closing ##"),
            QStringLiteral("## Closing ##\nEnd.") },
        { "closing number signs are needed", QStringLiteral("Closing"), QString() },
        { "missing", QStringLiteral("Prologue"), QString() },
    };
    for (const Case &c : markdownCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findMarkdownSection(markdown, c.section), c.expected);
    }

    // The heading text is compared with its inner tags removed, but the returned piece keeps them.
    // The upper-case H3 must be read as a level 3 heading, so it stays inside the h2 section.
    const QString html
        = QStringLiteral("<p>x</p><h2 class=\"t\">The <b>Battle</b></h2><p>Swords.</p><H3>Aftermath</H3><p>Smoke.</p>"
                         "<h2>Epilogue</h2><p>Peace.</p>");
    const Case htmlCases[] = {
        { "inner tags dropped", QStringLiteral("the battle"),
            QStringLiteral("<h2 class=\"t\">The <b>Battle</b></h2><p>Swords.</p><H3>Aftermath</H3><p>Smoke.</p>") },
        { "to the end", QStringLiteral("Epilogue"), QStringLiteral("<h2>Epilogue</h2><p>Peace.</p>") },
        { "missing", QStringLiteral("Swords."), QString() },
    };
    for (const Case &c : htmlCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findHtmlSection(html, c.section), c.expected);
    }

    // No synopsis is set yet, so the title is followed directly by the section, its heading
    // included.
    Document document(orderedId(1), DocumentKind::prose, QStringLiteral("War"));
    document.setBody(markdown);
    EXPECT_EQ(documentEmbedMarkdown(document, QStringLiteral("Aftermath")),
        QStringLiteral("**War**\n\n### Aftermath\nSmoke."));
    EXPECT_EQ(documentEmbedHtml(document, QStringLiteral("Aftermath")),
        QStringLiteral("<b>War</b><br>") + markdownToHtml(QStringLiteral("### Aftermath\nSmoke.")));
    // When the section is missing, title and synopsis are still shown and a notice stands in for
    // the body. The full body must not appear instead.
    document.setSynopsis(QStringLiteral("All of it"));
    EXPECT_EQ(documentEmbedMarkdown(document, QStringLiteral("Prologue <1>")),
        QStringLiteral("**War**\n\n*All of it*\n\n*Section “Prologue <1>” not found.*"));
    EXPECT_EQ(documentEmbedHtml(document, QStringLiteral("Prologue <1>")),
        QStringLiteral("<b>War</b><br><i>All of it</i><br><i>Section “Prologue &lt;1&gt;” not found.</i>"));
}

// Embeds are expanded one level deep: an embed inside an embedded body stays as written. That is
// what ends the self-embed and the Ping and Pong pair, which would otherwise call for each other
// without end.
TEST(EmbedExpansion, PiecesAndOneLevelDeep)
{
    Project project;
    addEmbedDocument(project, 1, QStringLiteral("Mirror"), QStringLiteral("Mirror text ![[Mirror]] end."));
    addEmbedDocument(project, 2, QStringLiteral("Ping"), QStringLiteral("Ping text ![[Pong]]"));
    addEmbedDocument(project, 3, QStringLiteral("Pong"), QStringLiteral("Pong text ![[Ping]]"));

    // Self-embed: the body once, its inner embed as text.
    const QString self = QStringLiteral("Start ![[Mirror]]");
    const QString selfHtml = expandEmbedsHtml(project, nullptr, self);
    // The text is split at each embed and every piece is rendered separately. The empty piece
    // after the last embed is rendered too, hence the final markdownToHtml(QString()).
    EXPECT_EQ(selfHtml,
        markdownToHtml(QStringLiteral("Start "))
            + wrapEmbedHtml(
                QStringLiteral("<b>Mirror</b><br>") + markdownToHtml(QStringLiteral("Mirror text ![[Mirror]] end.")))
            + markdownToHtml(QString()));
    EXPECT_EQ(selfHtml.count(QStringLiteral("Mirror text")), 1);
    EXPECT_TRUE(selfHtml.contains(QStringLiteral("![[Mirror]]")));
    EXPECT_EQ(expandEmbedsMarkdown(project, nullptr, self),
        QStringLiteral("Start \n\n**Mirror**\n\nMirror text ![[Mirror]] end.\n\n"));

    // Mutual embeds: each body once.
    const QString both = QStringLiteral("![[Ping]]\n![[Pong]]");
    const QString bothMarkdown = expandEmbedsMarkdown(project, nullptr, both);
    // Each embed gets a blank line before and after it. Between the two bodies this adds up to
    // five newlines: two after Ping, the one from the source text, and two before Pong.
    EXPECT_EQ(bothMarkdown,
        QStringLiteral("\n\n**Ping**\n\nPing text ![[Pong]]\n\n\n\n\n**Pong**\n\nPong text ![[Ping]]\n\n"));
    const QString bothHtml = expandEmbedsHtml(project, nullptr, both);
    EXPECT_EQ(bothHtml.count(QStringLiteral("Ping text")), 1);
    EXPECT_EQ(bothHtml.count(QStringLiteral("Pong text")), 1);

    // A list interrupted by an embed ends before it.
    const QString list = QStringLiteral("- a\n- b\n![[Nowhere]]\n- c\n");
    const QString listHtml = expandEmbedsHtml(project, nullptr, list);
    EXPECT_EQ(listHtml,
        markdownToHtml(QStringLiteral("- a\n- b\n"))
            + wrapEmbedHtml(QStringLiteral("<i>Unresolved embed: “Nowhere”.</i>"))
            + markdownToHtml(QStringLiteral("\n- c\n")));
    // Two lists prove that the items before and after the embed were rendered as separate pieces,
    // so the box doesn't land inside a list item.
    EXPECT_EQ(listHtml.count(QStringLiteral("<ul")), 2);

    // Without embeds the text is rendered or kept whole.
    const QString plain = QStringLiteral("# Title\n\nNo embeds [[here]].");
    EXPECT_EQ(expandEmbedsHtml(project, nullptr, plain), markdownToHtml(plain));
    EXPECT_EQ(expandEmbedsMarkdown(project, nullptr, plain), plain);
}

// Removal must look names up in the same place as the later expansion. If it searched the project
// alone, "Dragon" would pass as the visible project document, and an expansion with the libraries
// would then print the hidden library entity.
TEST(EmbedAudience, HiddenEmbedsResolveLikeTheExpansion)
{
    Project project;
    addEmbedDocument(project, 10, QStringLiteral("Public"), QStringLiteral("For all."));
    Document *staff = addEmbedDocument(project, 11, QStringLiteral("Staff only"), QStringLiteral("Plans."));
    staff->setAudiences({ QStringLiteral("Staff") });
    Document *readers = addEmbedDocument(project, 12, QStringLiteral("Readers"), QStringLiteral("Hello."));
    // One matching audience is enough, so this document is shown to Readers and to Staff. "Public"
    // has no audiences and is shown to both.
    readers->setAudiences({ QStringLiteral("Readers"), QStringLiteral("Staff") });
    // The project's own "Dragon" is visible to readers...
    addEmbedDocument(project, 13, QStringLiteral("Dragon"), QStringLiteral("A tale."));

    auto library = std::make_unique<Project>();
    // ...but a library entity of a lower id wins the name when the text is
    // expanded with the libraries, and it is hidden from readers.
    Entity *dragon = addEmbedEntity(*library, 1, QStringLiteral("dragon"));
    dragon->setValue(QStringLiteral("summary"), QStringLiteral("Its lair is under the mill."));
    dragon->setAudiences({ QStringLiteral("Staff") });
    Entity *secret = addEmbedEntity(*library, 2, QStringLiteral("Vault"));
    secret->setAudiences({ QStringLiteral("Staff") });
    const iw::app::library::MountedLibraries libraries = oneLibrary(std::move(library));

    const QString text
        = QStringLiteral("A ![[Public]] B ![[Staff only]] C ![[Readers]] D ![[Ghost]] E ![[Dragon]] F ![[Vault]]");
    // An empty audience means no filtering, so hidden embeds stay as well.
    EXPECT_EQ(removeHiddenEmbeds(project, text, QString()), text);
    EXPECT_EQ(removeHiddenEmbeds(project, &libraries, text, QString()), text);
    // Resolved in the project alone, as a project-only expansion would.
    EXPECT_EQ(removeHiddenEmbeds(project, text, QStringLiteral("Readers")),
        QStringLiteral("A ![[Public]] B  C ![[Readers]] D ![[Ghost]] E ![[Dragon]] F ![[Vault]]"));
    // Resolved with the libraries, as the expansion with them will.
    const QString filtered = removeHiddenEmbeds(project, &libraries, text, QStringLiteral("Readers"));
    // Just the reference is cut, and the blanks around it stay, which leaves two after "B".
    // "Ghost" resolves to nothing and is kept, so the expansion can still show its notice.
    EXPECT_EQ(filtered, QStringLiteral("A ![[Public]] B  C ![[Readers]] D ![[Ghost]] E  F "));
    const QString shown = expandEmbedsMarkdown(project, &libraries, filtered);
    EXPECT_FALSE(shown.contains(QStringLiteral("lair")));
    EXPECT_FALSE(expandEmbedsHtml(project, &libraries, filtered).contains(QStringLiteral("lair")));
    // Staff see everything.
    EXPECT_EQ(removeHiddenEmbeds(project, &libraries, text, QStringLiteral("Staff")), text);
    // The counterpart to the checks above: unfiltered text does print the summary, so its absence
    // for Readers is due to the removal.
    EXPECT_TRUE(expandEmbedsMarkdown(project, &libraries, text).contains(QStringLiteral("lair")));
}

} // namespace
