// The world tools that rename and comment, and the category readouts, called
// through the registry on a saved project, so each change is one undo step
// and one save.

#include "app/mcp/world/worldhandlers.h"

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/research/comment.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"
#include "support/mcpworld.h"
#include "support/orderedid.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::research::Comment;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::addCategory;
using iw::test::addDocument;
using iw::test::addEntity;
using iw::test::McpProject;
using iw::test::orderedId;

namespace {

// Marda in an entity, two documents (one of them locked, one hidden) and a
// name close to it; Mardana must never change.
void addRenameCodex(iw::core::project::Project &project)
{
    const CategoryId people = addCategory(project, u"People"_qs);
    // The fixed id lets the rename test fetch this entity again after its name has changed.
    Entity *marda = addEntity(project, people, u"Marda"_qs, orderedId(1));
    // One occurrence, not two: "Mardana" merely begins with the name, and matches are made on
    // whole words.
    marda->setValue(u"title"_qs, u"Marda of Mardana"_qs);
    auto *chapter = addDocument(project, { u"Chapter"_qs });
    // Two occurrences, because the lower-case "marda" in the middle does not match.
    chapter->setBody(u"Marda met marda and Marda."_qs);
    // A locked document is counted in a separate closing line of the listing and keeps its text.
    addDocument(project, { u"Sealed"_qs, {}, 1, u"Marda waits."_qs })->setLocked(true);
    // A document excluded from AI is not mentioned at all, so the listing gives no hint that it
    // contains the name.
    addDocument(project, { u"Vault"_qs, {}, 2, u"Marda hides."_qs })->setAiExcluded(true);
    addEntity(project, people, u"Martha"_qs);
}

// For calls that are expected to succeed. A failure is recorded with the tool's name and reply,
// but the test goes on and the result is returned for its text to be checked.
McpToolResult callOk(McpProject &p, const QString &tool, const QJsonObject &arguments)
{
    const McpToolResult result = p.call(tool, arguments);
    EXPECT_TRUE(result.ok) << tool.toStdString() << ": " << result.text.toStdString();
    return result;
}

TEST(WorldRename, DryRunListsWhatTheRenameChanges)
{
    McpProject p(addRenameCodex);
    // The totals add up from the lines below: name 1, field 1 and body 2 give 4 occurrences in 3
    // places. Sealed appears just as the locked object, and Vault not at all.
    const QString listing = u"'Marda' appears 4 time(s) in 3 place(s):\n"
                            "- Marda (entity) > name -- 1 occurrence(s)\n"
                            "- Marda (entity) > field \"title\" -- 1 occurrence(s)\n"
                            "- Chapter (document) > body -- 2 occurrence(s)\n"
                            "1 locked object(s) also mention it and are left as they are; only the person writing "
                            "them can unlock them."_qs;
    // Documents come in id order, which is random here: compare as sets.
    const auto lines = [](const QString &text) {
        // Sorting the lines removes their order from the comparison, while repeated lines still
        // count.
        QStringList list = text.split(u'\n');
        list.sort();
        return list;
    };
    // Two ways to ask for a preview: leaving out "new_name", or giving it along with a true
    // "dry_run", here written as "yes". Both must give the same listing.
    for (const QJsonObject &arguments : { QJsonObject { { u"name"_qs, u"Marda"_qs } },
             QJsonObject {
                 { u"name"_qs, u"Marda"_qs }, { u"new_name"_qs, u"Marla"_qs }, { u"dry_run"_qs, u"yes"_qs } } }) {
        EXPECT_EQ(lines(callOk(p, u"rename_object"_qs, arguments).text), lines(listing));
    }
    // Neither preview may have pushed a step.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);

    const McpToolResult renamed
        = callOk(p, u"rename_object"_qs, { { u"name"_qs, u"Marda"_qs }, { u"new_name"_qs, u"Marla"_qs } });
    const QString head
        = u"Renamed 'Marda' to 'Marla' in 3 place(s), 4 occurrence(s). One undo reverses all of it.\n\n"_qs;
    // Asserted rather than expected, because the next check cuts the reply at the length of this
    // head.
    ASSERT_TRUE(renamed.text.startsWith(head));
    // The listing under the head is the one from the preview. It describes the places as they were
    // before the change, so it still shows the old name.
    EXPECT_EQ(lines(renamed.text.mid(head.size())), lines(listing));
    EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: rename 'Marda' to 'Marla'"_qs);

    auto &project = p.project();
    const auto *chapter = iw::test::documentTitled(project, u"Chapter"_qs);
    EXPECT_EQ(chapter->body(), u"Marla met marda and Marla."_qs);
    // Fetched by id, since the entity is now called Marla. "Mardana" in the same value has to
    // survive.
    EXPECT_EQ(project.objectAs<Entity>(orderedId(1))->value(u"title"), u"Marla of Mardana"_qs);
    EXPECT_EQ(iw::test::documentTitled(project, u"Sealed"_qs)->body(), u"Marda waits."_qs);
    EXPECT_EQ(iw::test::documentTitled(project, u"Vault"_qs)->body(), u"Marda hides."_qs);

    callOk(p, u"undo_last"_qs, {});
    // One undo must restore all places. The document is looked up afresh instead of through the
    // pointer taken before the undo.
    EXPECT_EQ(iw::test::documentTitled(p.project(), u"Chapter"_qs)->body(), u"Marda met marda and Marda."_qs);
}

TEST(WorldRename, Refusals)
{
    struct Row
    {
        const char *name;
        QJsonObject arguments;
        QString text;
    };
    // A name found nowhere and a name found just in a hidden document get the same wording, so the
    // reply does not reveal the hidden one. A locked document is different: its existence is
    // admitted, with a count. An unreadable "dry_run" is refused outright instead of being read as
    // false.
    const Row rows[] = {
        { "no name", {}, u"rename_object needs \"name\"."_qs },
        { "an unreadable dry run",
            { { u"name"_qs, u"Marda"_qs }, { u"new_name"_qs, u"Marla"_qs }, { u"dry_run"_qs, u"perhaps"_qs } },
            u"\"dry_run\" must be true or false. Refusing rather than guessing: the wrong direction here renames "
            "across the whole project when a preview was asked for."_qs },
        { "a name found nowhere", { { u"name"_qs, u"Zed"_qs }, { u"new_name"_qs, u"Zod"_qs } },
            u"'Zed' does not appear anywhere, so nothing was renamed."_qs },
        { "a name only in a hidden document", { { u"name"_qs, u"hides"_qs }, { u"new_name"_qs, u"lurks"_qs } },
            u"'hides' does not appear anywhere, so nothing was renamed."_qs },
        { "a name only in a locked document", { { u"name"_qs, u"waits"_qs }, { u"new_name"_qs, u"stays"_qs } },
            u"'waits' appears only in 1 locked object(s), so nothing was renamed."_qs },
        { "the same name", { { u"name"_qs, u"Marda"_qs }, { u"new_name"_qs, u"Marda"_qs } },
            u"\"new_name\" is the same as \"name\" ('Marda'), so nothing was renamed."_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new project, so no row can depend on what another one did.
        McpProject p(addRenameCodex);
        iw::test::expectRefusalLeavesNoTrace(p, u"rename_object"_qs, row.arguments, row.text);
    }
    McpProject p(addRenameCodex);
    // Without "new_name" the same search is a preview, and finding nothing is then a success with
    // a shorter text.
    EXPECT_EQ(
        callOk(p, u"rename_object"_qs, { { u"name"_qs, u"hides"_qs } }).text, u"'hides' does not appear anywhere."_qs);
}

TEST(WorldCheckName, NearNamesAcrossProjectAndLibraries)
{
    struct Row
    {
        const char *name;
        QJsonObject arguments;
        QString text;
    };
    // The distance counts single-letter edits: "the grey" to "The Gray" is 1, and case is ignored.
    // The first row passes no distance, so the default has to allow at least 1. An exact match is
    // at distance 0, which is still more than -1, so the negative row finds nothing even for a
    // name in use.
    const Row rows[] = {
        { "an alias in use and a near name", { { u"name"_qs, u" the grey "_qs } },
            u"Names close to 'the grey':\n- The Grey (entity alias) -- ALREADY IN USE\n- The Gray (document) -- 1 edit(s) away"_qs },
        { "distance zero", { { u"name"_qs, u"marda"_qs }, { u"max_distance"_qs, 0 } },
            u"Names close to 'marda':\n- Marda (entity) -- ALREADY IN USE\n- Marda (entity) -- ALREADY IN USE"_qs },
        { "a negative distance", { { u"name"_qs, u"Marda"_qs }, { u"max_distance"_qs, -1 } },
            u"Nothing within -1 edit(s) of 'Marda'; the name looks clear."_qs },
        { "hidden names are not offered", { { u"name"_qs, u"Ghost"_qs }, { u"max_distance"_qs, 0 } },
            u"Nothing within 0 edit(s) of 'Ghost'; the name looks clear."_qs },
    };
    // One workspace serves all rows, because checking a name reads and does not write.
    iw::app::workspace::Workspace workspace;
    auto &project = workspace.project();
    // The near-name rows reach this entity through its alias; the reply then shows the alias and
    // calls it an entity alias.
    addEntity(project, {}, u"Ash"_qs, orderedId(1))->setAliases({ u"The Grey"_qs });
    addEntity(project, {}, u"Marda"_qs, orderedId(2));
    addEntity(project, {}, u"Ghost"_qs, orderedId(3))->setAiExcluded(true);
    auto gray = std::make_unique<iw::core::document::Document>(
        orderedId(4), iw::core::document::DocumentKind::note, u"The Gray"_qs);
    project.addObject(std::move(gray));
    auto lore = std::make_unique<iw::core::project::Project>();
    // A second Marda, in the library this time. It accounts for the repeated line in the distance
    // zero row. Its id equals that of Ash in the main project, so the two projects hold different
    // objects under one id.
    addEntity(*lore, {}, u"Marda"_qs, orderedId(1));
    iw::test::mountLibrary(workspace, std::move(lore), u"Lore"_qs);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Calls the handler itself, without the registry, so no saved project is needed.
        const McpToolResult result = iw::app::mcp::checkName(workspace, row.arguments);
        // Finding no close name is a success as well; it is the answer a caller hopes for.
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, row.text);
    }
    EXPECT_EQ(iw::app::mcp::checkName(workspace, {}).text, u"check_name needs \"name\"."_qs);

    // A wide distance over many names is capped with a way to narrow it.
    for (int i = 0; i < 60; ++i)
        addEntity(project, {}, u"N%1"_qs.arg(i));
    const QStringList lines
        = iw::app::mcp::checkName(workspace, { { u"name"_qs, u"N1"_qs }, { u"max_distance"_qs, 3 } }).text.split(u'\n');
    // One heading, 50 names and one closing line make 52. All sixty added names lie within the
    // distance of 3, for example N1 at 0, N0 at 1 and N59 at 2, so the cap is certain to apply.
    ASSERT_EQ(lines.size(), 52);
    EXPECT_TRUE(lines.last().startsWith(u"Showing the 50 closest of "_qs)) << lines.last().toStdString();
}

// A document under review: a resolved thread, an open one with a reply, a
// comment on a hidden entity and a hidden comment.
struct ReviewCodex
{
    // Static, so that it can be handed to McpProject as a plain function.
    static void prepare(iw::core::project::Project &project)
    {
        auto *chapter = addDocument(project, { u"Chapter"_qs });
        // Fixed UTC times one minute apart give the comments a known order and keep the dates in
        // the expected texts stable.
        const auto at = [](int minute) { return QDateTime(QDate(2026, 3, 1), QTime(9, minute), Qt::UTC); };
        // Builds a comment with a known id, hands it to the project and returns a typed pointer
        // for further settings. The project owns the object, so the pointer is for use during
        // setup. A null parent makes the comment the root of a thread.
        auto add = [&](int id, ContentId target, const QString &body, int minute, ContentId parent = {}) {
            auto comment = std::make_unique<Comment>(orderedId(id), target, u"Ann"_qs, body, at(minute));
            comment->setParentId(parent);
            return static_cast<Comment *>(project.addObject(std::move(comment)));
        };
        // A resolved root hides its thread from the default listing.
        add(501, chapter->id(), u"Done already"_qs, 1)->setResolved(true);
        // The line break must come out as a blank, since each comment takes one line in the
        // listing.
        add(502, chapter->id(), u"Tighten\nthis"_qs, 2);
        // The reply is resolved while its root is open. The root decides, so the thread is listed
        // with both comments.
        add(503, chapter->id(), u"Agreed"_qs, 3, orderedId(502))->setResolved(true);
        Entity *vault = addEntity(project, {}, u"Vault"_qs);
        vault->setAiExcluded(true);
        // This comment is not excluded itself; it is hidden because its target is. Comment 505 is
        // the opposite case, a hidden comment on a visible document.
        add(504, vault->id(), u"Vault secret"_qs, 4);
        add(505, chapter->id(), u"Hidden remark"_qs, 5)->setAiExcluded(true);
        // Locked but not hidden, to show that comments can still be read and added on it.
        addDocument(project, { u"Sealed"_qs, {}, 1 })->setLocked(true);
    }
};

TEST(WorldComments, ThreadsAreListedReplyJoinsTheRootAndResolveFlips)
{
    McpProject p(ReviewCodex::prepare);
    // The open thread as it appears in three of the expected texts, with the reply indented by two
    // blanks under its root.
    const QString open
        = u"- [open] Ann (2026-03-01): Tighten this [id: %1]\n  - [resolved] Ann (2026-03-01): Agreed [id: %2]"_qs.arg(
            orderedId(502).toString(), orderedId(503).toString());
    EXPECT_EQ(callOk(p, u"list_comments"_qs, {}).text, u"## Chapter\n"_qs + open);
    // With a target the heading is left out, as all comments belong to the one object. The target
    // is found without regard to case.
    EXPECT_EQ(callOk(p, u"list_comments"_qs, { { u"target"_qs, u"chapter"_qs } }).text, open);
    EXPECT_EQ(
        callOk(p, u"list_comments"_qs, { { u"target"_qs, u"Chapter"_qs }, { u"include_resolved"_qs, true } }).text,
        u"- [resolved] Ann (2026-03-01): Done already [id: %1]\n"_qs.arg(orderedId(501).toString()) + open);
    // No open comments is a normal answer, and it names the target.
    EXPECT_EQ(callOk(p, u"list_comments"_qs, { { u"target"_qs, u"Sealed"_qs } }).text,
        u"No open comments on 'Sealed' yet."_qs);

    // A reply to a reply joins the thread under its root.
    callOk(p, u"reply_comment"_qs, { { u"comment"_qs, orderedId(503).toString() }, { u"body"_qs, u"Fine"_qs } });
    EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: reply to comment"_qs);
    // The id of the new reply is not known here, so the project's objects are scanned for its
    // body. Other kinds of object fail the cast and are passed over.
    Comment *reply = nullptr;
    for (const auto &[id, object] : p.project().objects()) {
        auto *comment = dynamic_cast<Comment *>(object.get());
        if (comment && comment->body() == u"Fine")
            reply = comment;
    }
    ASSERT_NE(reply, nullptr);
    // The call named 503, itself a reply, yet the parent is 502. Threads therefore stay one level
    // deep.
    EXPECT_EQ(reply->parentId(), orderedId(502));
    // No author was passed, so the default name is used.
    EXPECT_EQ(reply->author(), u"Claude"_qs);

    const QString resolve = u"resolve_comment"_qs;
    const QJsonObject root { { u"comment"_qs, orderedId(502).toString() } };
    // Leaving out "resolved" means resolve.
    EXPECT_EQ(callOk(p, resolve, root).text, u"Marked the comment resolved."_qs);
    const int steps = p.workspace().undoStack().undoCount();
    EXPECT_EQ(callOk(p, resolve, root).text, u"That comment is already resolved."_qs);
    // Resolving twice succeeds but changes nothing, so no step is added.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), steps);
    QJsonObject reopen = root;
    // Here "maybe" is not refused as it is for "dry_run": it does not read as true, so the comment
    // is reopened.
    reopen.insert(u"resolved"_qs, u"maybe"_qs);
    EXPECT_EQ(callOk(p, resolve, reopen).text, u"Reopened the comment."_qs);

    // A blank author falls back to the default and a blank anchor is accepted as none. The
    // document is locked, which does not stop a comment.
    const McpToolResult added = callOk(p, u"add_comment"_qs,
        { { u"target"_qs, u"Sealed"_qs }, { u"body"_qs, u"Look again"_qs }, { u"author"_qs, u"  "_qs },
            { u"anchor"_qs, u" "_qs } });
    EXPECT_EQ(added.text, u"Added a comment by Claude on 'Sealed'."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: add comment"_qs);
}

TEST(WorldComments, HiddenCommentsAreNeitherListedNorChanged)
{
    struct Row
    {
        const char *name;
        QString tool;
        QJsonObject arguments;
        QString text;
    };
    // The two ids stand for the two ways to be hidden, through the target and through the comment
    // itself. Both must give the same refusal.
    const QString hiddenTarget = orderedId(504).toString();
    const QString hiddenComment = orderedId(505).toString();
    // The missing body row names a hidden comment but expects the complaint about the body, so
    // that check comes before the one for exclusion.
    const Row rows[] = {
        { "a reply on a hidden object", u"reply_comment"_qs,
            { { u"comment"_qs, hiddenTarget }, { u"body"_qs, u"x"_qs } },
            u"Comment '%1' is excluded from AI and cannot be changed."_qs.arg(hiddenTarget) },
        { "resolving a hidden comment", u"resolve_comment"_qs, { { u"comment"_qs, hiddenComment } },
            u"Comment '%1' is excluded from AI and cannot be changed."_qs.arg(hiddenComment) },
        { "a comment on a hidden object", u"add_comment"_qs, { { u"target"_qs, u"Vault"_qs }, { u"body"_qs, u"x"_qs } },
            u"'Vault' is excluded from AI."_qs },
        { "not an id", u"reply_comment"_qs, { { u"comment"_qs, u"abc"_qs }, { u"body"_qs, u"x"_qs } },
            u"'abc' is not a valid comment id."_qs },
        { "no comment of that id", u"resolve_comment"_qs,
            { { u"comment"_qs, u"12345678-1234-1234-1234-123456789abc"_qs } },
            u"No comment with id '12345678-1234-1234-1234-123456789abc' exists in this project."_qs },
        { "missing body", u"reply_comment"_qs, { { u"comment"_qs, hiddenComment } },
            u"reply_comment needs a non-empty \"body\"."_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        McpProject p(ReviewCodex::prepare);
        const McpToolResult result = p.call(row.tool, row.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, row.text);
        // A refusal must not leave a step behind.
        EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    }
    McpProject p(ReviewCodex::prepare);
    // Resolved threads are included, so the two texts cannot be missing merely because of the
    // default filter.
    const QString all = callOk(p, u"list_comments"_qs, { { u"include_resolved"_qs, true } }).text;
    EXPECT_FALSE(all.contains(u"secret"_qs));
    EXPECT_FALSE(all.contains(u"Hidden"_qs));
    const ContentId document = iw::test::documentTitled(p.project(), u"Chapter"_qs)->id();
    // An id that belongs to something else gets its own wording, naming the kind of object found,
    // unlike an id that is unknown.
    EXPECT_EQ(p.call(u"reply_comment"_qs, { { u"comment"_qs, document.toString() }, { u"body"_qs, u"x"_qs } }).text,
        u"'%1' is a document in this project, not a comment."_qs.arg(document.toString()));
}

// Places > Ports (two fields of its own, one inherited), entities with and
// without summaries, a hidden one, and twin categories.
void addCategoryCodex(iw::core::project::Project &project)
{
    const CategoryId places = addCategory(project, u"Places"_qs);
    auto *placesCategory = project.taxonomy().category(places);
    placesCategory->setField(Field(u"summary"_qs, u"Summary"_qs, FieldType::text));
    Field climate(u"climate"_qs, u"Climate"_qs, FieldType::choice);
    // Options and the required mark are set before setField, because the later readout of the
    // inherited field has to show both.
    climate.setOptions({ u"wet"_qs, u"dry"_qs });
    climate.setRequired(true);
    placesCategory->setField(climate);
    const CategoryId ports = addCategory(project, u"Ports"_qs, places);
    auto *portsCategory = project.taxonomy().category(ports);
    // Same key as the field in Places. The description shows in the readout which of the two
    // definitions was used.
    Field summary(u"summary"_qs, u"Summary"_qs, FieldType::text);
    summary.setDescription(u"One line."_qs);
    portsCategory->setField(summary);
    Field owner(u"owner"_qs, u"Owner"_qs, FieldType::text);
    owner.setReferenceCategory(places);
    portsCategory->setField(owner);
    addCategory(project, u"Docks"_qs, ports);
    addCategory(project, u"anchorages"_qs, ports);
    addEntity(project, ports, u"zeal"_qs);
    // One character over the limit of 100, so the list must cut it and add dots.
    addEntity(project, ports, u"Brine"_qs)->setValue(u"summary"_qs, QString(101, u's'));
    // The line break and the run of blanks have to shrink to single blanks, giving "A quiet port".
    addEntity(project, ports, u"Anchor"_qs)->setValue(u"summary"_qs, u"A\nquiet   port"_qs);
    // Hidden from AI, so neither the count of 3 nor the list of entities may include it.
    addEntity(project, ports, u"Cove"_qs)->setAiExcluded(true);
    addCategory(project, u"Lore"_qs);
    addCategory(project, u"LORE"_qs);
}

TEST(WorldCategoryReadout, CategoryAndItsEntities)
{
    McpProject p(addCategoryCodex);
    // Places and Ports declare two fields each, but summary is in both, so three remain. Summary
    // takes its description from Ports and is not marked inherited; Climate comes from Places
    // unchanged and is.
    EXPECT_EQ(callOk(p, u"get_category"_qs, { { u"category"_qs, u" ports "_qs } }).text,
        u"## Category: Ports\n- Parent: Places\n- Subcategories: Docks, anchorages\n- Entities: 3\n- Fields (3):\n"
        "  - Summary [summary] (text) -- One line.\n"
        "  - Climate [climate] (choice), required -- options: wet, dry (inherited)\n"
        "  - Owner [owner] (text) -- points at: Places (and beneath)"_qs);
    // Entities are listed by name, not in the order they were added. One without a summary, such
    // as zeal, has no dashes after it.
    EXPECT_EQ(callOk(p, u"list_category"_qs, { { u"category"_qs, u"Ports"_qs } }).text,
        u"Entities in 'Ports' (3):\n- Anchor -- A quiet port\n- Brine -- "_qs + QString(100, u's') + u"...\n- zeal"_qs);
    // A shared name is refused for reading too, not only for changes.
    const McpToolResult twins = p.call(u"list_category"_qs, { { u"category"_qs, u"lore"_qs } });
    EXPECT_FALSE(twins.ok);
    EXPECT_TRUE(twins.text.startsWith(u"The name 'lore' matches 2 categories (ids: "_qs)) << twins.text.toStdString();
    EXPECT_EQ(
        callOk(p, u"list_category"_qs, { { u"category"_qs, u"Docks"_qs } }).text, u"No entities in 'Docks' yet."_qs);
    // The two tools word a missing argument slightly differently, so each has its own expected
    // text.
    const std::pair<QString, QString> refusals[] = {
        { u"get_category"_qs, u"get_category needs \"category\" (its name)."_qs },
        { u"list_category"_qs, u"list_category needs \"category\"."_qs },
    };
    for (const auto &[tool, text] : refusals)
        EXPECT_EQ(p.call(tool, {}).text, text);
    EXPECT_EQ(p.call(u"get_category"_qs, { { u"category"_qs, u"Nowhere"_qs } }).text,
        u"No category named 'Nowhere' exists."_qs);
}

} // namespace

namespace {

TEST(WorldComments, WholeProjectListingFallbacks)
{
    iw::app::workspace::Workspace workspace;
    auto &project = workspace.project();
    // An empty project gives two different answers: the default one points to include_resolved,
    // while the one for all comments has nothing more to suggest.
    EXPECT_EQ(iw::app::mcp::listComments(workspace, {}).text,
        u"No open comments; pass include_resolved to see resolved threads."_qs);
    EXPECT_EQ(iw::app::mcp::listComments(workspace, { { u"include_resolved"_qs, true } }).text, u"No comments yet."_qs);
    // The target id belongs to no object in the project, as if it had been deleted. The body is
    // 500 letters and a second line, far beyond what a listing shows.
    auto orphan = std::make_unique<Comment>(orderedId(7), orderedId(8), u"Ann"_qs, QString(500, u'w') + u"\nend"_qs,
        QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    project.addObject(std::move(orphan));
    // The orphan is still listed, under a substitute heading. Its body is cut to 160 characters
    // plus dots, so the second line is never reached.
    EXPECT_EQ(iw::app::mcp::listComments(workspace, {}).text,
        u"## (deleted object)\n- [open] Ann (2026-03-01): "_qs + QString(160, u'w')
            + u"... [id: %1]"_qs.arg(orderedId(7).toString()));
}

} // namespace
