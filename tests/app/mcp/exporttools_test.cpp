/*
 * Runs the analytics and export tools against small in-memory-built projects and checks both the
 * reply and the files that were written. Calls go through callReading, which compares the project
 * before and after and so proves for each call that nothing but output was produced; outputPath
 * then finds the written file and fileBytes reads it. Tables of cases cover the argument checks
 * and their order, and the remaining tests cover content that must stay out: excluded objects,
 * data too long for a reply, and images from outside the project. Because callReading expects an
 * empty undo history, a project must not be edited through its undo stack before a call.
 */
#include "app/mcp/exchange/exportimport.h"

#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/framework/toolpaths.h"
#include "app/persistence/zipreader.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::test::addDocument;
using iw::test::McpProject;

namespace {

// Takes paths relative to the project folder. The prefixes end in a slash, so a file that merely
// begins with the same word, such as "objects.txt", does not count as project data.
bool isDataPath(const QString &path)
{
    return path == u"project.json" || path.startsWith(u"objects/"_qs) || path.startsWith(u"taxonomy/"_qs);
}

// Calls a tool that must leave the project alone: no undo step, no save, no
// project data file touched, whatever it writes elsewhere.
McpToolResult callReading(McpProject &p, const QString &tool, const QJsonObject &arguments)
{
    // Read before the call, so files a test placed in the folder earlier are part of the starting
    // state and are not blamed on the tool.
    const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
    const McpToolResult result = p.call(tool, arguments);
    // Compared with zero and not with the count before the call, so the project handed in must
    // have no undo steps yet. Several calls on one project work because none of them may add a
    // step.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0) << tool.toStdString();
    EXPECT_FALSE(p.workspace().isModified());
    EXPECT_TRUE(p.log().entries.isEmpty());
    // Changes elsewhere in the folder are allowed; a change counts against the tool only when it
    // hits a data path.
    for (const QString &path : iw::test::changedPaths(before, iw::test::readFolder(p.folder())))
        EXPECT_FALSE(isDataPath(path)) << tool.toStdString() << " touched " << path.toStdString();
    return result;
}

// Resolves a path with the function from the tools' own path rules, so expected texts follow the
// exports folder wherever it lies. A refused path is reported as a failure and gives an empty
// string, so the test can go on.
QString outputPath(McpProject &p, const QString &given)
{
    const iw::core::foundation::Result<QString> path = iw::app::mcp::resolveOutputPath(p.workspace(), given);
    EXPECT_TRUE(path.ok()) << path.message().toStdString();
    return path.ok() ? *path : QString();
}

// A file that is missing or cannot be opened gives an empty array, which makes a check on how the
// file begins fail with a readable message.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entity has no category, which is why the codex lists it under "Uncategorized". The exclusion
// is set before the entity is moved, since afterwards the project owns it and the local pointer is
// null.
void addEntity(iw::core::project::Project &project, const QString &name, bool excluded = false)
{
    auto entity
        = std::make_unique<iw::core::entity::Entity>(ContentId::create(), iw::core::foundation::CategoryId(), name);
    entity->setAiExcluded(excluded);
    project.addObject(std::move(entity));
}

// Two chapters, one with a scene; an entity the codex shows.
void addBook(iw::core::project::Project &project)
{
    // Three documents in reading order Chapter One, Arrival, Chapter Two. They are the 3 sections
    // the manuscript tests expect, and the entity is not one of them.
    Document *one = addDocument(project, { u"Chapter One"_qs, {}, 0, u"The harbour was quiet."_qs });
    addDocument(project, { u"Arrival"_qs, one->id(), 0, u"She came by the road."_qs });
    addDocument(project, { u"Chapter Two"_qs, {}, 1, u"Night fell."_qs });
    addEntity(project, u"Mara"_qs);
}

} // namespace

TEST(ExportImportTools, RegistersTheTenToolsLastInTheirOrder)
{
    McpProject p;
    const auto &tools = p.server().tools();
    // Stepping back ten places from the end is valid only with at least ten tools, so a shorter
    // list has to stop the test here.
    ASSERT_GE(tools.size(), 10u);
    QStringList last;
    // Taken from the end, so tools registered earlier can come and go without touching this test,
    // while one registered after these ten breaks it.
    for (auto it = tools.end() - 10; it != tools.end(); ++it)
        last << it->name;
    EXPECT_EQ(last,
        (QStringList { u"get_analytics"_qs, u"export_manuscript"_qs, u"export_screenplay"_qs, u"export_website"_qs,
            u"export_codex"_qs, u"export_data"_qs, u"extract_document_text"_qs, u"import_file"_qs,
            u"apply_content_pack"_qs, u"save_content_pack"_qs }));
}

TEST(ExportImportTools, AnalyticsReportsEvenAnEmptyProject)
{
    McpProject p;
    // An argument the tool does not know must not make it fail, and neither must a project without
    // documents.
    const McpToolResult result = callReading(p, u"get_analytics"_qs, QJsonObject { { u"ignored"_qs, 1 } });
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.text.startsWith(u"# Manuscript Health Report"_qs)) << result.text.toStdString();
}

TEST(ExportTools, ManuscriptFormatsAndTheOrderOfChecks)
{
    // An empty fileStart marks a case that must be refused, and its text is then the whole
    // message. Otherwise text is the part before the path, and fileStart shows which format was
    // really written.
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text; // the result text, or its start for a success
        QByteArray fileStart; // what the written file begins with
    };
    // Format names are trimmed and compared without regard to case, and some are aliases: " Word "
    // gives DOCX and "SHUNN" gives RTF. DOCX and EPUB are both ZIP archives, so both begin with
    // PK. Calling with no arguments at all complains about the format, which shows that it is
    // checked before the path.
    const Case cases[] = {
        { "Word with blanks writes DOCX", { { u"format"_qs, u" Word "_qs }, { u"output_path"_qs, u"book.docx"_qs } },
            u"Exported the manuscript (3 section(s)) to "_qs, "PK" },
        { "SHUNN writes RTF", { { u"format"_qs, u"SHUNN"_qs }, { u"output_path"_qs, u"book.rtf"_qs } },
            u"Exported the manuscript (3 section(s)) to "_qs, "{\\rtf" },
        { "markdown writes Markdown", { { u"format"_qs, u"markdown"_qs }, { u"output_path"_qs, u"book.md"_qs } },
            u"Exported the manuscript (3 section(s)) to "_qs, "# Chapter One" },
        { "html writes a page", { { u"format"_qs, u"html"_qs }, { u"output_path"_qs, u"book.html"_qs } },
            u"Exported the manuscript (3 section(s)) to "_qs, "<!DOCTYPE html>" },
        { "epub writes a book", { { u"format"_qs, u"epub"_qs }, { u"output_path"_qs, u"book.epub"_qs } },
            u"Exported the manuscript (3 section(s)) to "_qs, "PK" },
        { "txt is unknown", { { u"format"_qs, u"txt"_qs }, { u"output_path"_qs, u"book.txt"_qs } },
            u"Unknown format 'txt'; use md, html, docx, epub, or rtf."_qs, {} },
        { "the format is checked before the path", {}, u"Unknown format ''; use md, html, docx, epub, or rtf."_qs, {} },
        { "a format without a path", { { u"format"_qs, u"md"_qs } },
            u"export_manuscript needs \"output_path\" (relative = inside the project's exports folder)."_qs, {} },
        { "an audience that sees nothing, as md",
            { { u"format"_qs, u"md"_qs }, { u"output_path"_qs, u"none.md"_qs }, { u"audience"_qs, u"Nobody"_qs } },
            u"There is nothing to export for that selection yet."_qs, {} },
        { "an audience that sees nothing, as rtf: the title page alone",
            { { u"format"_qs, u"rtf"_qs }, { u"output_path"_qs, u"title.rtf"_qs }, { u"audience"_qs, u"Nobody"_qs } },
            u"Exported the manuscript (0 section(s)) to "_qs, "{\\rtf" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each object gets the audience Readers, so asking for Nobody leaves an empty selection.
        // Markdown then refuses, while RTF still writes its title page and reports 0 sections.
        // Cases that name no audience still get the full book.
        McpProject p([](iw::core::project::Project &project) {
            addBook(project);
            for (const auto &[id, object] : project.objects())
                object->setAudiences({ u"Readers"_qs });
        });
        const McpToolResult result = callReading(p, u"export_manuscript"_qs, c.arguments);
        // Refusals end here, because there is no output file to resolve or read.
        if (c.fileStart.isEmpty()) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.text, c.text);
            continue;
        }
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        const QString path = outputPath(p, c.arguments.value(u"output_path"_qs).toString());
        // The complete reply is the start from the table, then the resolved path, then a full
        // stop, so an unexpected remark about omissions would fail as well.
        EXPECT_EQ(result.text, c.text + path + u'.');
        EXPECT_TRUE(fileBytes(path).startsWith(c.fileStart)) << fileBytes(path).left(40).toStdString();
    }
}

TEST(ExportTools, SynopsesFollowTheLenientSwitch)
{
    // "yes" turns the switch on, and "maybe" is taken as off without an error: the export still
    // succeeds and merely lacks the synopsis.
    for (const auto &[value, shown] : { std::pair { u"yes"_qs, true }, std::pair { u"maybe"_qs, false } }) {
        SCOPED_TRACE(value.toStdString());
        McpProject p([](iw::core::project::Project &project) {
            addDocument(project, { u"Only"_qs, {}, 0, u"Body."_qs })->setSynopsis(u"The short of it."_qs);
        });
        const McpToolResult result = callReading(p, u"export_manuscript"_qs,
            { { u"format"_qs, u"md"_qs }, { u"output_path"_qs, u"s.md"_qs }, { u"include_synopses"_qs, value } });
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        // Comparing with the expected flag checks both directions, so a synopsis that slips in
        // when the switch is off fails too.
        EXPECT_EQ(fileBytes(outputPath(p, u"s.md"_qs)).contains("The short of it."), shown);
    }
}

TEST(ExportTools, ExcludedContentRefusesManuscriptAndSiteBeforeAnyFolderIsMade)
{
    using Prepare = std::function<void(iw::core::project::Project &)>;
    // The count is the number the refusal must name, and it counts distinct excluded objects
    // rather than the places where they occur.
    struct Case
    {
        const char *name;
        Prepare prepare;
        int count; // 0: not refused
    };
    const Case cases[] = {
        { "an excluded document deep in the tree, hidden from the audience",
            [](iw::core::project::Project &project) {
                // Being limited to another audience does not take the document out of the count;
                // the exclusion mark is enough to refuse.
                addBook(project);
                Document *hidden = addDocument(project, { u"Secret"_qs, {}, 5, u"x"_qs });
                hidden->setAiExcluded(true);
                hidden->setAudiences({ u"Nobody"_qs });
            },
            1 },
        { "an excluded entity two documents embed counts once",
            [](iw::core::project::Project &project) {
                // Two documents embed the same entity, once as "[[Spy]]" and once as "[[ spy ]]".
                // Names match without regard to case and outer blanks, so both lead to one object
                // and the count is 1.
                addBook(project);
                addEntity(project, u"Spy"_qs, true);
                addDocument(project, { u"Three"_qs, {}, 2, u"![[Spy]]"_qs });
                addDocument(project, { u"Four"_qs, {}, 3, u"See ![[ spy ]] again."_qs });
            },
            1 },
        { "an excluded document another embeds counts once",
            [](iw::core::project::Project &project) {
                // Vault is reached in two ways, as a document of the manuscript and through the
                // embed in Five, and must still be counted once.
                addBook(project);
                addDocument(project, { u"Vault"_qs, {}, 4, u"x"_qs })->setAiExcluded(true);
                addDocument(project, { u"Five"_qs, {}, 5, u"![[Vault]]"_qs });
            },
            1 },
        { "an excluded document and an excluded embed count two",
            [](iw::core::project::Project &project) {
                // Vault counts as an excluded document and Spy as an excluded embed, which makes
                // 2. Spy is embedded by Vault and by Six but adds only one.
                addBook(project);
                addEntity(project, u"Spy"_qs, true);
                addDocument(project, { u"Vault"_qs, {}, 4, u"![[Spy]]"_qs })->setAiExcluded(true);
                addDocument(project, { u"Six"_qs, {}, 5, u"![[Spy]]"_qs });
            },
            2 },
        { "an excluded entity nobody embeds refuses nothing",
            [](iw::core::project::Project &project) {
                // The entity would not end up in the compiled text, so its exclusion is no reason
                // to refuse the export.
                addBook(project);
                addEntity(project, u"Spy"_qs, true);
            },
            0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &tool : { u"export_manuscript"_qs, u"export_website"_qs }) {
            SCOPED_TRACE(tool.toStdString());
            // Both tools get a project of their own, so a folder made by the first could not hide
            // or cause a failure of the second.
            McpProject p(c.prepare);
            // The target lies one folder down, so that a created parent folder can be told apart
            // from a written file. Resolving the path must not create anything itself, or the
            // checks below would fail.
            const QString target = outputPath(p, u"out/book"_qs);
            // The manuscript tool reads output_path and the website tool output_dir, so one set of
            // arguments serves both.
            const QJsonObject arguments { { u"format"_qs, u"md"_qs }, { u"output_path"_qs, u"out/book"_qs },
                { u"output_dir"_qs, u"out/book"_qs } };
            const McpToolResult result = callReading(p, tool, arguments);
            if (c.count == 0) {
                EXPECT_TRUE(result.ok) << result.text.toStdString();
                continue;
            }
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.text,
                u"%1 object(s) are marked \"Exclude from AI\" and would be compiled into this export (a document, or "
                "an object an embed pulls in), so this AI-driven export is refused. Clear the exclusion or export "
                "from the desktop app."_qs.arg(c.count));
            // Looks for the folder "out" and then for the exports folder itself. Both must be
            // absent, which shows that the exclusion check runs before any folder is prepared.
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).absolutePath())) << "a folder was made";
            EXPECT_FALSE(QFileInfo::exists(iw::app::mcp::toolExportsFolder(p.workspace())));
        }
    }
}

TEST(ExportTools, CodexAndSiteLeaveExcludedEntitiesOut)
{
    // Spy is not embedded in a document, so the exports below go ahead and leave the entity out,
    // where an embed would have made the website export refuse.
    McpProject p([](iw::core::project::Project &project) {
        addBook(project);
        addEntity(project, u"Spy"_qs, true);
    });
    // No format is given, so it follows from the file name: ".HTM" selects HTML in spite of the
    // capitals, and ".txt" further down gives Markdown.
    const McpToolResult codex = callReading(p, u"export_codex"_qs, { { u"output_path"_qs, u"bible.HTM"_qs } });
    ASSERT_TRUE(codex.ok) << codex.text.toStdString();
    const QString bible = outputPath(p, u"bible.HTM"_qs);
    // The reply counts one written entity, Mara, and tells the caller that one was omitted,
    // without naming it.
    EXPECT_EQ(codex.text,
        u"Exported the world bible (1 entities) to %1. 1 entity(ies) excluded from AI were omitted."_qs.arg(bible));
    const QByteArray html = fileBytes(bible);
    EXPECT_TRUE(html.contains("<title>World Bible</title>")) << html.left(300).toStdString();
    EXPECT_TRUE(html.contains("Mara"));
    EXPECT_FALSE(html.contains("Spy"));

    const McpToolResult text = callReading(p, u"export_codex"_qs, { { u"output_path"_qs, u"bible.txt"_qs } });
    ASSERT_TRUE(text.ok);
    // The Markdown heading stands for entities without a category, which is how the helper creates
    // them.
    EXPECT_TRUE(fileBytes(outputPath(p, u"bible.txt"_qs)).startsWith("## Uncategorized"));

    const McpToolResult site = callReading(p, u"export_website"_qs, { { u"output_dir"_qs, u"site"_qs } });
    ASSERT_TRUE(site.ok) << site.text.toStdString();
    EXPECT_TRUE(site.text.endsWith(u" 1 entity(ies) excluded from AI were omitted."_qs)) << site.text.toStdString();
    // Looks through each file directly in the site folder, since the name could also turn up in an
    // index or navigation and not just on a page of its own.
    for (const QString &name : QDir(outputPath(p, u"site"_qs)).entryList(QDir::Files))
        EXPECT_FALSE(fileBytes(QDir(outputPath(p, u"site"_qs)).filePath(name)).contains("Spy")) << name.toStdString();

    // Without an output path the records come back in the reply itself, so the exclusion has to
    // hold for the text as it does for files.
    const McpToolResult data = callReading(p, u"export_data"_qs, { { u"kind"_qs, u"entities"_qs } });
    ASSERT_TRUE(data.ok);
    EXPECT_TRUE(data.text.contains(u"Mara"_qs));
    EXPECT_FALSE(data.text.contains(u"Spy"_qs));
}

TEST(ExportTools, CodexArgumentFaults)
{
    // These cases fail on their arguments, so a single project can serve them one after another.
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text;
    };
    // The message shows the format in lower case, "PDF" as 'pdf', because the value is normalised
    // before it is compared.
    const Case cases[] = {
        { "no path", {}, u"export_codex needs \"output_path\"."_qs },
        { "unknown format", { { u"output_path"_qs, u"a.md"_qs }, { u"format"_qs, u"PDF"_qs } },
            u"Unknown format 'pdf'; use md or html."_qs },
    };
    McpProject p(addBook);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(callReading(p, u"export_codex"_qs, c.arguments).text, c.text);
    }
    // A project whose only entity is excluded is treated as having none, and the reply does not
    // mention the exclusion.
    McpProject empty([](iw::core::project::Project &project) { addEntity(project, u"Spy"_qs, true); });
    EXPECT_EQ(callReading(empty, u"export_codex"_qs, { { u"output_path"_qs, u"a.md"_qs } }).text,
        u"There are no codex entities to export yet."_qs);
}

TEST(ExportTools, Screenplays)
{
    // Empty content marks a refusal; otherwise it is what the written file must begin with, and %1
    // in the text is filled with the resolved path.
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text; // %1: the written path
        QByteArray content;
    };
    const QString fountain = u"INT. HOUSE - DAY\n\nMARA\nHello.\n"_qs;
    // Titles are matched without regard to case and outer blanks, and the reply uses the stored
    // title: " the script " is answered with 'The Script'. The excluded screenplay gets the
    // message for an unknown title, so its existence is not given away.
    const Case cases[] = {
        { "Fountain by default", { { u"document"_qs, u" the script "_qs }, { u"output_path"_qs, u"s.fountain"_qs } },
            u"Exported the screenplay 'The Script' as Fountain to %1."_qs, fountain.toUtf8() },
        { "FinalDraft selects Final Draft",
            { { u"document"_qs, u"The Script"_qs }, { u"output_path"_qs, u"s.fdx"_qs },
                { u"format"_qs, u"FinalDraft"_qs } },
            u"Exported the screenplay 'The Script' as Final Draft (.fdx) to %1."_qs, "<?xml" },
        { "an excluded screenplay is unknown",
            { { u"document"_qs, u"Hidden Script"_qs }, { u"output_path"_qs, u"h.fountain"_qs } },
            u"No document named 'Hidden Script' exists."_qs, {} },
        { "prose is no screenplay", { { u"document"_qs, u"Prose"_qs }, { u"output_path"_qs, u"p.fountain"_qs } },
            u"'Prose' is not a screenplay; set its kind to screenplay (update_document) before exporting."_qs, {} },
        { "an unknown format",
            { { u"document"_qs, u"The Script"_qs }, { u"output_path"_qs, u"s.pdf"_qs }, { u"format"_qs, u"PDF"_qs } },
            u"Unknown format 'pdf'; use fountain (default) or fdx."_qs, {} },
        { "no document", { { u"output_path"_qs, u"s.pdf"_qs } },
            u"export_screenplay needs \"document\" (its title)."_qs, {} },
    };
    // The setup function borrows the script text by reference, so the same string that is stored
    // can serve as the expected content of the Fountain file.
    McpProject p([&](iw::core::project::Project &project) {
        addDocument(project, { u"The Script"_qs, {}, 0, fountain, DocumentKind::screenplay });
        addDocument(project, { u"Hidden Script"_qs, {}, 1, fountain, DocumentKind::screenplay })->setAiExcluded(true);
        addDocument(project, { u"Prose"_qs, {}, 2, u"Words."_qs });
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = callReading(p, u"export_screenplay"_qs, c.arguments);
        // Checked before the path is resolved, since refused cases have no file to read.
        if (c.content.isEmpty()) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.text, c.text);
            continue;
        }
        const QString path = outputPath(p, c.arguments.value(u"output_path"_qs).toString());
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, c.text.arg(path));
        // For Fountain the expected start is the whole script, so the body must be written
        // unchanged; for Final Draft it is just the XML declaration.
        EXPECT_TRUE(fileBytes(path).startsWith(c.content));
    }
}

TEST(ExportTools, DataSlices)
{
    McpProject p(addBook);
    // The kind is trimmed, compared without regard to case and accepted in the singular, so "
    // Entity " means entities.
    const McpToolResult direct = callReading(p, u"export_data"_qs, { { u"kind"_qs, u" Entity "_qs } });
    ASSERT_TRUE(direct.ok);
    // Parsing the full reply fails if a sentence stands before or after the JSON, so a client can
    // hand the text straight to a parser.
    const QJsonDocument json = QJsonDocument::fromJson(direct.text.toUtf8());
    ASSERT_TRUE(json.isArray()) << "the text is the JSON and nothing else";
    // The single record is Mara; the three documents of the book do not belong to this slice.
    EXPECT_EQ(json.array().size(), 1);

    const McpToolResult written = callReading(p, u"export_data"_qs,
        { { u"kind"_qs, u"Events"_qs }, { u"format"_qs, u"JSON"_qs }, { u"output_path"_qs, u"data/events.json"_qs } });
    // "Events" is another name for the timeline. An empty slice is still a success and reports 0
    // records.
    EXPECT_EQ(written.text, u"Exported 0 timeline record(s) to %1."_qs.arg(outputPath(p, u"data/events.json"_qs)));

    // The message lists the accepted main names, so a caller can correct the argument without
    // looking up the schema.
    EXPECT_EQ(callReading(p, u"export_data"_qs, { { u"kind"_qs, u"maps"_qs } }).text,
        u"Unknown \"kind\" 'maps'; use entities, timeline, sources, plot_threads, or continuity_rules."_qs);
    EXPECT_EQ(callReading(p, u"export_data"_qs, { { u"kind"_qs, u"rules"_qs }, { u"format"_qs, u"csv"_qs } }).text,
        u"export_data only supports \"json\" format."_qs);
}

TEST(ExportTools, DataTooLongForOneResultAsksForAnOutputPath)
{
    McpProject p([](iw::core::project::Project &project) {
        auto entity = std::make_unique<iw::core::entity::Entity>(
            ContentId::create(), iw::core::foundation::CategoryId(), u"Chronicle"_qs);
        // The value alone is as long as a tool result may be, so the JSON around it takes the text
        // past the limit. Using the server's constant keeps this true if the limit changes.
        entity->setValue(u"notes"_qs, QString(iw::app::mcp::McpServer::maxToolResultLength, u'a'));
        project.addObject(std::move(entity));
    });
    const McpToolResult refused = callReading(p, u"export_data"_qs, { { u"kind"_qs, u"entities"_qs } });
    // The reply is refused as a whole and not cut off, because shortened JSON could no longer be
    // parsed.
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.text.contains(u"Pass \"output_path\""_qs)) << refused.text.left(300).toStdString();
    // The same data goes through once it is written to a file, since the reply then holds just a
    // short message.
    const McpToolResult written
        = callReading(p, u"export_data"_qs, { { u"kind"_qs, u"entities"_qs }, { u"output_path"_qs, u"all.json"_qs } });
    EXPECT_TRUE(written.ok) << written.text.toStdString();
}

TEST(ExportTools, WebsiteFailsNamingThePagesThatCouldNotBeWritten)
{
    McpProject p(addBook);
    const QString site = outputPath(p, u"site"_qs);
    // A folder where a page file belongs cannot be replaced by the page.
    ASSERT_TRUE(QDir().mkpath(QDir(site).filePath(u"index.html"_qs)));
    // With index.html and codex.html both blocked, the test can tell whether the export goes on
    // after the first failure and reports each page.
    ASSERT_TRUE(QDir().mkpath(QDir(site).filePath(u"codex.html"_qs)));
    const McpToolResult result = callReading(p, u"export_website"_qs, { { u"output_dir"_qs, u"site"_qs } });
    EXPECT_FALSE(result.ok);
    // The text stops after "2 of ", so the total number of pages is left open and a new page in
    // the site does not break the test.
    EXPECT_TRUE(result.text.startsWith(u"The website in %1 is incomplete: 2 of "_qs.arg(site)))
        << result.text.toStdString();
    // The end of the reply names both blocked pages in this order, index.html before codex.html.
    EXPECT_TRUE(result.text.endsWith(u"could not be written: index.html, codex.html."_qs)) << result.text.toStdString();
}

TEST(ExportTools, ImagesComeOnlyFromInsideTheProjectFolder)
{
    // Declared first so that it outlives the project whose link and absolute path lead into it.
    QTemporaryDir outside;
    iw::test::writeFile(outside.filePath(u"secret.png"_qs), "SECRET-OUTSIDE");
    // Five references of which one is usable: a file inside the project, then a climb out, an
    // absolute path, a link and a missing file. The last four are what the reply counts as left
    // out.
    const QString body
        = u"![in](img/ok.png) ![up](../secret.png) ![abs](%1) ![link](img/link.png) ![gone](img/missing.png)"_qs.arg(
            outside.filePath(u"secret.png"_qs));
    // The image files can be placed only after this line, because the project folder does not
    // exist before. The test image below is 14 bytes long: 8 for the PNG signature and 6 for the
    // word INSIDE.
    McpProject p([&](iw::core::project::Project &project) { addDocument(project, { u"Pictures"_qs, {}, 0, body }); });
    // A real PNG signature, so the book accepts the type.
    iw::test::writeFile(QDir(p.folder()).filePath(u"img/ok.png"_qs), QByteArray("\x89PNG\r\n\x1a\nINSIDE", 14));
    // The link has to exist for the test to mean anything. Without it the reference would be one
    // more missing file and the count of 4 would still come out.
    ASSERT_TRUE(QFile::link(outside.filePath(u"secret.png"_qs), QDir(p.folder()).filePath(u"img/link.png"_qs)));

    const McpToolResult book = callReading(
        p, u"export_manuscript"_qs, { { u"format"_qs, u"epub"_qs }, { u"output_path"_qs, u"book.epub"_qs } });
    ASSERT_TRUE(book.ok) << book.text.toStdString();
    // Files outside the project and files that cannot be read share one count, so the export
    // succeeds and tells the writer how many pictures are absent.
    EXPECT_TRUE(
        book.text.endsWith(u" 4 image(s) were left out: they lie outside the project folder or could not be read."_qs))
        << book.text.toStdString();
    const iw::app::persistence::ZipReader zip(fileBytes(outputPath(p, u"book.epub"_qs)));
    int images = 0;
    for (const QString &name : zip.entryNames()) {
        // An entry that cannot be read counts as empty, which leaves the image count too low and
        // lets the check after the loop report it.
        const QByteArray bytes = zip.read(name).value_or(QByteArray());
        EXPECT_FALSE(bytes.contains("SECRET-OUTSIDE")) << name.toStdString();
        // The marker for the outside file does not contain the word INSIDE, so this counts only
        // the project's own image. One entry is expected, which also rules out a second copy.
        images += bytes.contains("INSIDE") ? 1 : 0;
    }
    EXPECT_EQ(images, 1);

    const McpToolResult site = callReading(p, u"export_website"_qs, { { u"output_dir"_qs, u"site"_qs } });
    ASSERT_TRUE(site.ok) << site.text.toStdString();
    // The website gets the same five references and must also report exactly one copied image.
    EXPECT_TRUE(site.text.contains(u", 1 image(s)) to "_qs)) << site.text.toStdString();
    // Read with subfolders and keyed by relative path, so images below img are searched as well as
    // the pages.
    const iw::test::FolderBytes written = iw::test::readFolder(outputPath(p, u"site"_qs));
    for (const auto &[path, bytes] : written)
        EXPECT_FALSE(bytes.contains("SECRET-OUTSIDE")) << path.toStdString();
    EXPECT_TRUE(written.count(u"img/ok.png"_qs));
    // Had the site kept the reference "../secret.png" when copying, the file would have landed one
    // level above the site folder, where the search through the site does not look.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(outputPath(p, u"site"_qs)).absolutePath() + u"/secret.png"_qs));
}
