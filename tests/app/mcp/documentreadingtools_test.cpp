/*
 * Checks the document tools from the caller's side: which names and schemas a server lists, and
 * the exact text that comes back for a call. A setup function fills an McpProject with documents,
 * a test calls a tool by name with JSON arguments, and the result's ok flag and text are compared
 * with literals, so a change of wording in a tool breaks a test here. The later tests send the
 * same calls through the server's JSON-RPC line handling and repeat calls after the project was
 * reloaded from disk. Setup has to be finished before the first call, since the expected word
 * counts, orders and ids follow from it.
 */
#include "app/mcp/document/documenttools.h"
#include "app/mcp/framework/mcpserver.h"

#include "core/document/document.h"
#include "core/project/project.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::test::addDocument;
using iw::test::McpProject;

namespace {

// Keeps the order in which the server lists its tools, which the registration test relies on when
// it compares a run of neighbouring names.
QStringList documentToolNames(const iw::app::mcp::McpServer &server)
{
    QStringList names;
    for (const auto &spec : server.tools())
        names << spec.name;
    return names;
}

// Gives a pointer into the server's own list, so it may be used only while that server lives and
// its list is unchanged. The result is null when no tool has exactly this name.
const iw::app::mcp::McpToolSpec *listedSpec(const iw::app::mcp::McpServer &server, const QString &name)
{
    for (const auto &spec : server.tools()) {
        if (spec.name == name)
            return &spec;
    }
    return nullptr;
}

// Sorting makes a schema comparison independent of the order in which properties were declared, so
// the expected lists in the tests must be written alphabetically.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// A chapter with two scenes given out of order, a hidden part and details.
void addTreeDocuments(iw::core::project::Project &project)
{
    // The number after the parent id is the position among siblings. Second Scene is added first
    // but has position 1, and First Scene is added later with position 0, so a tree that followed
    // insertion order would list them the wrong way round.
    Document *chapter = addDocument(project, { u"Chapter One"_qs, {}, 0, u"Dawn breaks."_qs });
    addDocument(project, { u"Second Scene"_qs, chapter->id(), 1, u"Three more words"_qs });
    Document *first = addDocument(project, { u"First Scene"_qs, chapter->id(), 0, u"One"_qs, DocumentKind::note });
    first->setPointOfView(u"Mara"_qs);
    // The line break and the runs of blanks are deliberate: the verbose tree has to fold them into
    // single blanks to keep one document on one line.
    first->setSynopsis(u"Mara wakes\n  and   leaves."_qs);
    // Exclusion is set on the parent alone. Under Secret carries no mark of its own, so it stays
    // out of the tree only if the walk skips the whole branch.
    Document *secret = addDocument(project, { u"Secret"_qs, {}, 1, u"hidden words here"_qs });
    secret->setAiExcluded(true);
    addDocument(project, { u"Under Secret"_qs, secret->id(), 0, u"also hidden"_qs });
    // The parent id is freshly created and belongs to no document, so a walk down from the top
    // level never arrives here.
    addDocument(project, { u"Orphan"_qs, ContentId::create(), 0, u"unreachable"_qs });
}

} // namespace

TEST(DocumentTools, RegisteredInOrderWithTheirSchemas)
{
    McpProject p;
    const QStringList names = documentToolNames(p.server());
    const QStringList document { u"get_manuscript_tree"_qs, u"get_document"_qs, u"create_document"_qs,
        u"update_document"_qs, u"append_to_document"_qs, u"find_replace"_qs, u"get_document_versions"_qs,
        u"snapshot_document_version"_qs, u"list_footnotes"_qs, u"add_footnote"_qs, u"update_footnote"_qs,
        u"remove_footnote"_qs, u"manage_variants"_qs };
    // indexOf gives -1 for a missing name, so this one check covers both an unregistered tool and
    // a document tool that moved to the very front.
    const qsizetype first = names.indexOf(document.front());
    ASSERT_GE(first, 1) << "the core tools come first";
    // The slice has to match as one unbroken run of 13 names. A foreign tool registered in between
    // would shift the rest and fail the comparison.
    EXPECT_EQ(names.mid(first, document.size()), document);

    const QJsonObject tree = listedSpec(p.server(), u"get_manuscript_tree"_qs)->inputSchema;
    EXPECT_EQ(sortedKeys(tree.value(u"properties"_qs).toObject()), QStringList { u"verbose"_qs });
    // A tool without mandatory arguments leaves the key out of its schema altogether, and an empty
    // array would fail here.
    EXPECT_FALSE(tree.contains(u"required"_qs));
    const QJsonObject create = listedSpec(p.server(), u"create_document"_qs)->inputSchema;
    EXPECT_EQ(sortedKeys(create.value(u"properties"_qs).toObject()),
        (QStringList { u"body"_qs, u"kind"_qs, u"parent"_qs, u"parent_id"_qs, u"synopsis"_qs, u"title"_qs }));
    const QJsonObject find = listedSpec(p.server(), u"find_replace"_qs)->inputSchema;
    EXPECT_EQ(sortedKeys(find.value(u"properties"_qs).toObject()),
        (QStringList { u"case_sensitive"_qs, u"dry_run"_qs, u"find"_qs, u"regex"_qs, u"replace"_qs, u"scope"_qs,
            u"scope_id"_qs, u"whole_word"_qs }));
    EXPECT_EQ(find.value(u"required"_qs).toArray(), QJsonArray { u"find"_qs });
    const QJsonObject footnote = listedSpec(p.server(), u"add_footnote"_qs)->inputSchema;
    // Arrays compare in order, so title has to be declared before text. The property names above
    // are sorted first and have no such rule.
    EXPECT_EQ(footnote.value(u"required"_qs).toArray(), (QJsonArray { u"title"_qs, u"text"_qs }));
    EXPECT_EQ(footnote.value(u"properties"_qs).toObject().value(u"endnote"_qs).toObject(),
        (QJsonObject { { u"type"_qs, u"boolean"_qs },
            { u"description"_qs, u"true to make it an endnote (collected at the end) rather than a footnote."_qs } }));
    const QJsonObject update = listedSpec(p.server(), u"update_document"_qs)->inputSchema;
    // Only the number of properties is pinned, so adding or removing an argument of
    // update_document means changing this figure.
    EXPECT_EQ(update.value(u"properties"_qs).toObject().size(), 15);
    EXPECT_EQ(update.value(u"properties"_qs).toObject().value(u"word_count_target"_qs).toObject().value(u"type"_qs),
        u"integer"_qs);
    EXPECT_EQ(listedSpec(p.server(), u"find_replace"_qs)->description,
        u"Project-wide find & replace over document bodies (regex-capable). With dry_run or no replace it lists "
        "matches; a replace applies as one undo step."_qs);
}

TEST(DocumentTools, ManuscriptTreeWalksReadingOrderAndHidesExcludedBranches)
{
    McpProject p(addTreeDocuments);
    const McpToolResult plain = p.call(u"get_manuscript_tree"_qs);
    ASSERT_TRUE(plain.ok);
    // The heading counts what is listed: 2 + 1 + 3 = 6 words in three documents. The words of
    // Secret, Under Secret and Orphan are missing from the sum, so the total does not give hidden
    // text away either.
    EXPECT_EQ(plain.text,
        u"# Manuscript (3 document(s), 6 words)\n\n"
        "- Chapter One (prose, 2 words)\n"
        "  - First Scene (note, 1 words)\n"
        "  - Second Scene (prose, 3 words)"_qs);

    // The switch is read leniently: a JSON boolean, a number or a word such as "yes" can turn it
    // on, while an unknown word counts as off and is not an error.
    struct VerboseCase
    {
        const char *name;
        QJsonValue value;
        bool details;
    };
    const VerboseCase cases[] = {
        { "true", true, true },
        { "the text yes", u"yes"_qs, true },
        { "the number 1", 1, true },
        { "a text that is no truth word", u"please"_qs, false },
        { "false", false, false },
    };
    for (const VerboseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = p.call(u"get_manuscript_tree"_qs, { { u"verbose"_qs, c.value } }).text;
        // Comparing with c.details checks both directions, so the suffix must be present when the
        // switch is on and absent when it is off. The expected synopsis is the folded form of the
        // text set with line breaks.
        EXPECT_EQ(
            text.contains(u"  - First Scene (note, 1 words) -- POV: Mara | synopsis: Mara wakes and leaves.\n"_qs),
            c.details)
            << text.toStdString();
        // Chapter One has neither point of view nor synopsis, so its line must end right after the
        // word count even in the verbose tree.
        EXPECT_TRUE(text.contains(u"- Chapter One (prose, 2 words)\n"_qs)) << "no suffix without details";
    }
}

TEST(DocumentTools, ManuscriptTreeOfAnEmptyOrHiddenProject)
{
    McpProject empty;
    EXPECT_EQ(empty.call(u"get_manuscript_tree"_qs).text, u"No documents yet."_qs);
    // A project whose single document is excluded answers just like an empty one, so the reply
    // does not reveal that something is hidden.
    McpProject hidden(
        [](iw::core::project::Project &project) { addDocument(project, { u"Secret"_qs })->setAiExcluded(true); });
    EXPECT_EQ(hidden.call(u"get_manuscript_tree"_qs).text, u"No documents yet."_qs);
}

TEST(DocumentTools, GetDocumentShowsDetailsAndTheWholeBody)
{
    // Filled by the setup function below, because the id exists only once the document was
    // created. It is used later to look the letter up by id instead of by title.
    ContentId lockedId;
    McpProject p([&](iw::core::project::Project &project) {
        // The blanks around the body have to come back unchanged in the expected text, and they
        // add nothing to the count: Rain, fell, It, kept and falling make 5 words.
        Document *scene = addDocument(project, { u"Scene"_qs, {}, 0, u"  Rain fell.\n\nIt kept falling.  "_qs });
        scene->setStatus(u"Draft"_qs);
        scene->setPointOfView(u"Ivo"_qs);
        scene->setSynopsis(u"Rain\nagain"_qs);
        scene->setWordCountTarget(500);
        scene->setFootnotes({ { u"fn1"_qs, u"Note"_qs, false } });
        scene->setVersions({ { u"v1"_qs, u"Rain."_qs, BodyFormat::markdown, QDateTime::currentDateTimeUtc() } });
        Document *locked = addDocument(project, { u"Old Letter"_qs, {}, 1 });
        locked->setLocked(true);
        lockedId = locked->id();
        addDocument(project, { u"Blank"_qs, {}, 2, u" \n "_qs });
    });
    // The HTML body is put in after the project is set up. A null result means the document did
    // not get it, and the checks on the letter below would then be meaningless, hence the ASSERT.
    ASSERT_NE(iw::test::giveHtmlBody(p.project(), u"Old Letter"_qs, u"<p>Dear <b>friend</b></p>"_qs), nullptr);
    // The title is asked for in lower case and still finds Scene. The synopsis keeps its line
    // break here, unlike in the tree, where it is folded into one line.
    EXPECT_EQ(p.call(u"get_document"_qs, { { u"title"_qs, u"scene"_qs } }).text,
        u"# Scene\n\n- Kind: prose\n- Status: Draft\n- Point of view: Ivo\n- Synopsis: Rain\nagain\n"
        "- Words: 5 (target 500)\n- Footnotes: 1 (use list_footnotes for the notes)\n"
        "- Versions: 1 saved snapshot(s) (use get_document_versions)\n\n## Body\n\n"
        "  Rain fell.\n\nIt kept falling.  "_qs);
    const QString letter = p.call(u"get_document"_qs, { { u"id"_qs, lockedId.toString() } }).text;
    // The expected piece spans two neighbouring lines, so nothing may come between the lock notice
    // and the word count. With no target set, the count ends at 2 without a bracket.
    EXPECT_TRUE(letter.contains(u"\n- Locked: the writer has marked this finished. It can be read and moved, but not "
                                "changed or deleted, and only they can unlock it.\n- Words: 2\n"_qs))
        << letter.toStdString();
    // An HTML body is shown as Markdown: the bold tag turns into asterisks and the paragraph tag
    // disappears.
    EXPECT_TRUE(letter.contains(u"Dear **friend**"_qs)) << letter.toStdString();
    EXPECT_FALSE(letter.contains(u"<p>"_qs));
    // Blank is made of spaces and a line break, which counts as an empty body and gets the
    // placeholder text.
    EXPECT_TRUE(p.call(u"get_document"_qs, { { u"title"_qs, u"Blank"_qs } })
                    .text.endsWith(u"## Body\n\n_The body is empty._"_qs));
    const McpToolResult missing = p.call(u"get_document"_qs, { { u"title"_qs, u"Nowhere"_qs } });
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.text, u"No document titled 'Nowhere' exists."_qs);
}

TEST(DocumentTools, VersionsAndFootnotesListings)
{
    McpProject p([](iw::core::project::Project &project) {
        // The markers name b, a, b again and zz. Notes are numbered by their first marker, so b
        // becomes 1 and a becomes 2 although a is defined first. The repeat adds no line, and zz
        // has no definition and is passed over.
        Document *scene = addDocument(project, { u"Scene"_qs, {}, 0, u"See[^b] and[^a], again[^b], lost[^zz]."_qs });
        scene->setFootnotes({ { u"a"_qs, u"Alpha."_qs, true }, { u"b"_qs, u"Beta."_qs, false },
            { u"c"_qs, u"Never cited."_qs, false } });
        // A fixed UTC time keeps the listing independent of the machine's clock and zone. The 7
        // seconds are dropped, so it shows as 05:06.
        const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
        // Both body formats are counted as readable words: the Markdown version gives 2, and the
        // HTML version gives 1 because its doctype and tags do not count.
        scene->setVersions({ { u"First"_qs, u"one two"_qs, BodyFormat::markdown, at },
            { u"Rich"_qs, u"<!DOCTYPE HTML><p>three</p>"_qs, BodyFormat::html, at.addDays(1) } });
        Document *orphans = addDocument(project, { u"Orphans"_qs, {}, 1, u"No refs."_qs });
        orphans->setFootnotes({ { u"x"_qs, u"Only."_qs, false } });
        addDocument(project, { u"Plain"_qs, {}, 2, u"Cites [^q] without a note."_qs });
    });
    EXPECT_EQ(p.call(u"list_footnotes"_qs, { { u"title"_qs, u"Scene"_qs } }).text,
        u"# Footnotes of 'Scene'\n\n1. [^b] (footnote) Beta.\n2. [^a] (endnote) Alpha.\n\n"
        "Unreferenced definitions (no [^id] marker in the body):\n- [^c] Never cited."_qs);
    // With no cited note the numbered list is empty, and the unreferenced part follows the heading
    // after an extra blank line.
    EXPECT_EQ(p.call(u"list_footnotes"_qs, { { u"title"_qs, u"Orphans"_qs } }).text,
        u"# Footnotes of 'Orphans'\n\n\nUnreferenced definitions (no [^id] marker in the body):\n- [^x] Only."_qs);
    // A marker in the body without a matching definition is not a footnote, so the document
    // reports none.
    EXPECT_EQ(p.call(u"list_footnotes"_qs, { { u"title"_qs, u"Plain"_qs } }).text, u"No footnotes in 'Plain' yet."_qs);
    EXPECT_EQ(p.call(u"get_document_versions"_qs, { { u"title"_qs, u"Scene"_qs } }).text,
        u"# Versions of 'Scene'\n\n1. \"First\" -- 2026-03-04 05:06 UTC (2 words)\n"
        "2. \"Rich\" -- 2026-03-05 05:06 UTC (1 words)"_qs);
    // Having no versions is an ordinary answer and not a failure, so ok stays true.
    const McpToolResult none = p.call(u"get_document_versions"_qs, { { u"title"_qs, u"Plain"_qs } });
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.text, u"No saved versions of 'Plain' yet."_qs);
}

TEST(DocumentTools, EveryToolAnswersAlikeThroughTheServer)
{
    // An empty text means that the wording is not pinned here; the case then checks just that both
    // routes succeed and agree.
    struct ServerCase
    {
        const char *tool;
        QJsonObject arguments;
        QString text;
    };
    const QJsonObject arrival { { u"title"_qs, u"Arrival"_qs } };
    // Starts from a copy of the shared title argument and adds to it, so one case cannot leak its
    // arguments into another.
    const auto with = [&](std::initializer_list<std::pair<QString, QJsonValue>> more) {
        QJsonObject arguments = arrival;
        for (const auto &[key, value] : more)
            arguments.insert(key, value);
        return arguments;
    };
    // One case for each of the 13 names in the registration test, so a tool added there needs a
    // case here as well.
    const ServerCase cases[] = {
        { "get_manuscript_tree", {}, QString() },
        { "get_document", arrival, QString() },
        { "create_document", { { u"title"_qs, u"Departure"_qs } },
            u"Created the prose document 'Departure' at the top level (0 characters)."_qs },
        { "update_document", with({ { u"status"_qs, u"Final"_qs } }), u"Updated 'Arrival': status set to 'Final'."_qs },
        { "append_to_document", with({ { u"text"_qs, u"Gulls rose."_qs } }), u"Appended 2 word(s) to 'Arrival'."_qs },
        { "find_replace", { { u"find"_qs, u"harbour road"_qs } },
            u"Found 1 match(es) in 1 document(s):\n**Arrival** (1 match(es))\n  - She came by the harbour road.[^fn1]"_qs },
        { "get_document_versions", arrival, u"No saved versions of 'Arrival' yet."_qs },
        { "snapshot_document_version", with({ { u"label"_qs, u"Draft A"_qs } }),
            u"Saved version snapshot \"Draft A\" of 'Arrival' (1 snapshot(s) total)."_qs },
        { "list_footnotes", arrival, u"# Footnotes of 'Arrival'\n\n1. [^fn1] (footnote) The old road."_qs },
        { "add_footnote", with({ { u"text"_qs, u"More."_qs } }),
            u"Added footnote [^fn2] to 'Arrival'. Put a [^fn2] marker in the body to reference it."_qs },
        { "update_footnote", with({ { u"footnote_id"_qs, u"fn1"_qs }, { u"text"_qs, u"New."_qs } }),
            u"Updated footnote [^fn1]."_qs },
        { "remove_footnote", with({ { u"footnote_id"_qs, u"fn1"_qs } }),
            u"Removed footnote [^fn1]. The body still has a [^fn1] marker -- remove it from the prose too so it is "
            "not left dangling."_qs },
        { "manage_variants", arrival,
            u"Active draft of 'Arrival': (single unnamed draft)\nNo alternate drafts. Use action \"create\" to branch "
            "one."_qs },
    };
    for (const ServerCase &c : cases) {
        SCOPED_TRACE(c.tool);
        // Each route gets its own project, because several tools change it. Run twice on one
        // project, the snapshot tool would count two snapshots the second time and the texts could
        // not match.
        McpProject direct(iw::test::addToolDocuments);
        McpProject served(iw::test::addToolDocuments);
        const McpToolResult expected = direct.call(QString::fromLatin1(c.tool), c.arguments);
        EXPECT_TRUE(expected.ok) << expected.text.toStdString();
        if (!c.text.isEmpty()) {
            EXPECT_EQ(expected.text, c.text);
        }
        const QJsonObject request { { u"jsonrpc"_qs, u"2.0"_qs }, { u"id"_qs, 7 }, { u"method"_qs, u"tools/call"_qs },
            { u"params"_qs,
                QJsonObject { { u"name"_qs, QString::fromLatin1(c.tool) }, { u"arguments"_qs, c.arguments } } } };
        // The server takes one message per line, so the request is written in compact form;
        // indented JSON would be spread over several lines.
        const std::optional<QString> line
            = served.server().handleLine(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
        ASSERT_TRUE(line.has_value());
        const QJsonObject result = QJsonDocument::fromJson(line->toUtf8()).object().value(u"result"_qs).toObject();
        // A missing isError also reads as false, so a successful reply may leave the field out.
        EXPECT_FALSE(result.value(u"isError"_qs).toBool());
        EXPECT_EQ(result.value(u"content"_qs).toArray().at(0).toObject().value(u"text"_qs).toString(), expected.text);
    }
}

TEST(DocumentTools, HandlersWorkOnTheReloadedProject)
{
    McpProject p(iw::test::addToolDocuments);
    {
        // A second workspace on the same folder plays another program that edits the project. The
        // inner scope closes it before the first workspace reloads.
        auto opened = iw::app::workspace::Workspace::open(p.folder());
        ASSERT_TRUE(opened.ok());
        auto workspace = std::move(opened).value();
        addDocument(workspace->project(), { u"Written Elsewhere"_qs });
        ASSERT_TRUE(workspace->save().ok());
    }
    ASSERT_TRUE(p.workspace().reloadFromDisk().ok());
    // The tools were registered before the new document existed, so finding it shows that they
    // look at the reloaded content. The update after it covers a tool that changes the document.
    EXPECT_TRUE(p.call(u"get_document"_qs, { { u"title"_qs, u"Written Elsewhere"_qs } }).ok);
    EXPECT_TRUE(
        p.call(u"update_document"_qs, { { u"title"_qs, u"Written Elsewhere"_qs }, { u"status"_qs, u"x"_qs } }).ok);
}
