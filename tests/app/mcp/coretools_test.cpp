/*
 * Drives the project-level assistant tools by name with JSON arguments and checks both the reply
 * and what the call leaves behind. The undo stack, the change log and the backup files are checked
 * separately, because a tool may touch one and not the others: a backup is neither an undo step
 * nor a log entry. The helpers on top supply a project with one object, force a save to be
 * refused, and make undo steps by declining the property migration. Table-driven tests build a new
 * project per case, since one call changes the state that the next one reports.
 */
#include "app/mcp/core/coretools.h"
#include "app/mcp/core/propertymigrationtool.h"

#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include "support/mcpproject.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::test::McpProject;

namespace {

void coreToolsAddEntity(iw::core::project::Project &project)
{
    project.addObject(
        std::make_unique<iw::core::entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("Ash")));
}

// Another program rewrites the one object's file while the open project holds
// an unsaved change to it: the next save must refuse rather than overwrite.
void coreToolsProvokeSaveRefusal(McpProject &p)
{
    // The project must already hold an object, so tests that call this build it with
    // coreToolsAddEntity; front() has nothing to return on an empty list.
    const ContentId id = p.project().objectIds().front();
    // The change goes straight onto the undo stack instead of through a tool, so it is still
    // unsaved when the file is rewritten below.
    p.workspace().undoStack().push(std::make_unique<iw::core::content::SetObjectTagsCommand>(
        p.project().object(id), std::set<QString> { QStringLiteral("pending") }));
    // Another program changes the same member on disk: no merge keeps both.
    const QString file = p.folder() + u"/objects/"_qs + id.toString() + u".json"_qs;
    // Editing the parsed file keeps its other members as they were, so the conflict is confined to
    // "tags": "pending" in memory against "theirs" on disk.
    QJsonObject json = QJsonDocument::fromJson(iw::test::readFile(file)).object();
    json.insert(u"tags"_qs, QJsonArray { u"theirs"_qs });
    iw::test::writeFile(file, QJsonDocument(json).toJson(QJsonDocument::Indented));
}

QJsonObject action(const QString &name)
{
    return QJsonObject { { u"action"_qs, name } };
}

// Each decline is a step of its own, so it makes a handy change.
void makeChanges(McpProject &p, int count)
{
    // A failed ASSERT_TRUE leaves only this helper, not the calling test, so a test can go on with
    // fewer than count steps after the failure is reported.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(p.call(u"property_migration"_qs, action(u"decline"_qs)).ok);
}

// Returns the first entity whose name matches exactly, case included, or null. The cast skips
// content of other kinds, and the pointer belongs to the project, so it must not outlive the
// object there.
const iw::core::entity::Entity *entityNamed(iw::core::project::Project &project, const QString &name)
{
    for (const ContentId &id : project.objectIds()) {
        const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(project.object(id));
        if (entity && entity->name() == name)
            return entity;
    }
    return nullptr;
}

// The first exact match wins, so for a name shared by several categories this reaches only one of
// them. Null means there is none, and callers that dereference the result directly rely on the
// category being present.
const iw::core::taxonomy::Category *categoryNamed(iw::core::project::Project &project, const QString &name)
{
    for (const CategoryId &id : project.taxonomy().categoryIds()) {
        if (project.taxonomy().category(id)->name() == name)
            return project.taxonomy().category(id);
    }
    return nullptr;
}

// A folder that does not exist yet gives an empty list, which lets a test assert that no backup
// was made. Sorting by name also sorts by time, because the names carry a fixed-width stamp.
QStringList backupsOf(const McpProject &p)
{
    return QDir(p.userData() + u"/backups/Saga"_qs).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(CoreTools, RegisteredInOrder)
{
    McpProject p;
    QStringList names;
    for (const auto &spec : p.server().tools())
        names << spec.name;
    // Only the first five names are compared, so tools registered after these do not disturb the
    // test, while one inserted among them does.
    EXPECT_EQ(names.mid(0, 5),
        (QStringList { u"save_project"_qs, u"undo_last"_qs, u"get_recent_changes"_qs, u"backup_project"_qs,
            u"property_migration"_qs }));
}

TEST(CoreTools, UndoLastCounts)
{
    struct UndoCase
    {
        const char *name;
        int changes;
        QJsonObject arguments;
        bool ok;
        QString text;
        int left; // steps left on the undo list
    };
    // A count is used only when it is a whole number above zero; otherwise one step is undone.
    // With three changes, "2" as a string therefore leaves 3 - 1 = 2 steps, while the number 2
    // leaves 1. A count of 5 stops after the three steps there are, and the reply gives the number
    // undone, not the number asked for.
    const UndoCase cases[] = {
        { "empty undo list", 0, {}, false, u"Nothing to undo."_qs, 0 },
        { "count beyond the list stops early", 3, { { u"count"_qs, 5 } }, true, u"Undid the last 3 changes."_qs, 0 },
        { "count 2", 3, { { u"count"_qs, 2 } }, true, u"Undid the last 2 changes."_qs, 1 },
        { "count 0 is one", 3, { { u"count"_qs, 0 } }, true, u"Undid the last change."_qs, 2 },
        { "negative count is one", 3, { { u"count"_qs, -4 } }, true, u"Undid the last change."_qs, 2 },
        { "count as a string is one", 3, { { u"count"_qs, u"2"_qs } }, true, u"Undid the last change."_qs, 2 },
        { "fractional count is one", 3, { { u"count"_qs, 1.5 } }, true, u"Undid the last change."_qs, 2 },
    };
    for (const UndoCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new project per case starts with an empty undo list, so the steps left depend on this
        // case alone.
        McpProject p;
        makeChanges(p, c.changes);
        const McpToolResult result = p.call(u"undo_last"_qs, c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(p.workspace().undoStack().undoCount(), c.left);
        EXPECT_FALSE(p.workspace().isModified()) << "undo_last saves";
    }
}

// While a macro is open the tool answers as if the list were empty, although one finished step is
// waiting on it. The count of 1 after endMacro shows two things: the refused call undid nothing,
// and a macro closed with nothing in it adds no step.
TEST(CoreTools, UndoLastRefusesWhileAMacroIsOpen)
{
    McpProject p;
    makeChanges(p, 1);
    p.workspace().undoStack().beginMacro(u"Assistant request"_qs);
    EXPECT_EQ(p.call(u"undo_last"_qs).text, u"Nothing to undo."_qs);
    p.workspace().undoStack().endMacro();
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
}

TEST(CoreTools, RecentChangesAreTheSavedResultsOldestFirst)
{
    McpProject p(coreToolsAddEntity);
    EXPECT_EQ(p.call(u"get_recent_changes"_qs).text, u"No changes this session."_qs);
    makeChanges(p, 2);
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    const QString declined = u"Recorded. Nothing moved, and nothing will ask again."_qs;
    // Undoing adds an entry of its own and does not take back the entry of the change it undid, so
    // two declines and one undo give three lines.
    EXPECT_EQ(p.call(u"get_recent_changes"_qs).text, declined + u"\n"_qs + declined + u"\nUndid the last change."_qs);

    // A change whose save failed is not listed.
    coreToolsProvokeSaveRefusal(p);
    // This decline runs into the file rewritten by the helper, so its save is refused and the call
    // fails. The log stays at the three entries from before.
    const McpToolResult unsaved = p.call(u"property_migration"_qs, action(u"decline"_qs));
    EXPECT_FALSE(unsaved.ok);
    EXPECT_EQ(p.log().entries.size(), 3);
}

TEST(CoreTools, RecentChangesKeepTheNewestWithANote)
{
    McpProject p;
    // Entries go straight into the log, which is much quicker than making over two hundred real
    // changes. With the limit at 200 this writes "change 0" to "change 204".
    for (int i = 0; i < iw::app::mcp::recentChangesMaxEntries + 5; ++i)
        p.log().entries << QStringLiteral("change %1").arg(i);
    const QString text = p.call(u"get_recent_changes"_qs).text;
    const QStringList lines = text.split(u'\n');
    // The note takes a line of its own on top of the 200 entries, giving 201. Dropping the five
    // oldest, 0 to 4, makes "change 5" the first entry after the note and "change 204" the last.
    ASSERT_EQ(lines.size(), iw::app::mcp::recentChangesMaxEntries + 1);
    EXPECT_EQ(lines.front(), u"(5 older change(s) are not shown; these are the newest 200.)"_qs);
    EXPECT_EQ(lines.at(1), u"change 5"_qs);
    EXPECT_EQ(lines.back(), QStringLiteral("change %1").arg(iw::app::mcp::recentChangesMaxEntries + 4));

    // A few long entries: as many of the newest as fit the length.
    McpProject q;
    // Three entries of this length fill the limit to within two characters before any line break
    // is counted. The expected cut therefore keeps two of the four and reports the other two as
    // older, well below the limit on the number of entries.
    const QString longEntry(iw::app::mcp::recentChangesMaxLength / 3, u'x');
    for (int i = 0; i < 4; ++i)
        q.log().entries << longEntry;
    const QString cut = q.call(u"get_recent_changes"_qs).text;
    EXPECT_TRUE(cut.startsWith(u"(2 older change(s) are not shown; these are the newest 2.)\n"_qs));
}

TEST(CoreTools, BackupNamesPrunesAndRefuses)
{
    McpProject p;
    const QString folder = p.userData() + u"/backups/Saga"_qs;
    QDir().mkpath(folder);
    // Fifteen backups with old stamps are laid out first. The two-digit padding gives the time
    // part nine digits, the same shape as a real name, so 00 to 14 sort in number order.
    for (int i = 0; i < 15; ++i)
        iw::test::writeFile(
            folder + QStringLiteral("/Saga-20200101-0000000%1.iwbackup").arg(i, 2, 10, QLatin1Char('0')), "old");
    const McpToolResult result = p.call(u"backup_project"_qs);
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    // The stamp differs on every run, so the reply is matched by shape. The first group captures
    // the path, which is then used to check that the named file really exists.
    static const QRegularExpression shape(
        u"^Backed up the project to (.*/backups/Saga/Saga-\\d{8}-\\d{9}\\.iwbackup)\\. Pruned 1 older backup\\(s\\)\\.$"_qs);
    const QRegularExpressionMatch match = shape.match(result.text);
    ASSERT_TRUE(match.hasMatch()) << result.text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(match.captured(1)));
    // The new backup makes sixteen and one is pruned, which brings the folder back to fifteen. The
    // file that goes is the one with the lowest stamp.
    EXPECT_EQ(backupsOf(p).size(), 15);
    EXPECT_FALSE(backupsOf(p).contains(u"Saga-20200101-000000000.iwbackup"_qs));
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    EXPECT_TRUE(p.log().entries.isEmpty());

    // The project above has a folder, so the refusal needs a bare workspace that was never saved.
    // The tools are registered on a server of its own, with a separate log.
    iw::test::TemporaryUserData userData;
    iw::app::mcp::McpServer server(u"inkwarden"_qs, u"0"_qs, QString());
    iw::app::workspace::Workspace unsaved;
    iw::app::mcp::McpChangeLog log;
    iw::app::mcp::registerMcpCoreTools(server, unsaved, log);
    EXPECT_EQ(server.callTool(u"backup_project"_qs, {}).text,
        u"The project has no folder yet, so it cannot be backed up."_qs);
}

TEST(CoreTools, SaveProjectSavesOrRelaysTheRefusal)
{
    McpProject p(coreToolsAddEntity);
    const McpToolResult saved = p.call(u"save_project"_qs);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.text, u"Project saved."_qs);
    coreToolsProvokeSaveRefusal(p);
    const McpToolResult refused = p.call(u"save_project"_qs);
    EXPECT_FALSE(refused.ok);
    // The expected text comes from saving once more. This works because a refused save leaves the
    // conflict in place, so the second attempt is refused with the same message.
    EXPECT_EQ(refused.text, p.workspace().save().message());
}

// The action is trimmed and lower-cased before it is matched, and a value that is not a string
// counts as empty, which means preview. The unknown word shows the same treatment in the reply: "
// Explode " comes back as 'explode'. Only the start of the text is compared, because the apply
// reply goes on with a backup path that varies.
TEST(PropertyMigrationTool, ActionsAreReadForgivingly)
{
    struct ActionCase
    {
        const char *name;
        QJsonObject arguments;
        QString starts;
    };
    const QString preview = u"This project has not been asked yet.\n\n1 property would move"_qs;
    const ActionCase cases[] = {
        { "no action", {}, preview },
        { "empty action", action(QString()), preview },
        { "preview with spaces and capitals", action(u"  Preview "_qs), preview },
        { "a number reads as empty", QJsonObject { { u"action"_qs, 7 } }, preview },
        { "apply in capitals", action(u"APPLY"_qs), u"Backed up to "_qs },
        { "unknown word, lower-cased", action(u" Explode "_qs),
            u"Unknown \"action\" 'explode'; use preview (default), apply, decline, duplicates, or merge_duplicates."_qs },
    };
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The project cannot be shared between cases: an apply records an answer, and a later
        // preview would no longer open with "has not been asked yet".
        McpProject p(iw::test::addMigrationCodex);
        const McpToolResult result = p.call(u"property_migration"_qs, c.arguments);
        EXPECT_TRUE(result.text.startsWith(c.starts)) << result.text.toStdString();
    }
}

TEST(PropertyMigrationTool, PreviewDeclineAndApply)
{
    McpProject p(iw::test::addMigrationCodex);
    EXPECT_EQ(p.call(u"property_migration"_qs).text,
        u"This project has not been asked yet.\n\n"
        u"1 property would move down to the one entity using it:\n"
        u"- Places > Climate  ->  Harbour Town\n"
        u"\n"
        u"0 properties stay where they are.\n"
        u"No value is read, written or deleted -- only definitions move, so every value still has somewhere to show."_qs);
    const McpToolResult declined = p.call(u"property_migration"_qs, action(u"decline"_qs));
    EXPECT_EQ(declined.text, u"Recorded. Nothing moved, and nothing will ask again."_qs);
    EXPECT_TRUE(p.call(u"property_migration"_qs).text.startsWith(u"This project already answered: declined.\n\n"_qs));
    // Declining again is still a step of its own.
    ASSERT_TRUE(p.call(u"property_migration"_qs, action(u"decline"_qs)).ok);
    // Both declines count, even though the second one records the answer that is already there.
    // makeChanges depends on this.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 2);

    // An earlier decline does not block an apply; the recorded answer changes from declined to
    // accepted.
    const McpToolResult applied = p.call(u"property_migration"_qs, action(u"apply"_qs));
    ASSERT_TRUE(applied.ok) << applied.text.toStdString();
    EXPECT_EQ(backupsOf(p).size(), 1);
    EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: apply property migration"_qs);
    EXPECT_EQ(p.project().propertyMigrationAnswer(), u"accepted"_qs);
    // The definition has moved, not been copied: it is gone from the category and is now the one
    // field the entity owns itself.
    EXPECT_EQ(categoryNamed(p.project(), u"Places"_qs)->field(u"climate"), nullptr);
    EXPECT_EQ(entityNamed(p.project(), u"Harbour Town"_qs)->ownFields().size(), 1u);

    // Nothing left: a backup, but no step and no log entry.
    const int steps = p.workspace().undoStack().undoCount();
    const int logged = static_cast<int>(p.log().entries.size());
    const McpToolResult nothing = p.call(u"property_migration"_qs, action(u"apply"_qs));
    EXPECT_TRUE(nothing.ok);
    EXPECT_TRUE(nothing.text.startsWith(u"Nothing to move.\n\nNothing to move: every property"_qs))
        << nothing.text.toStdString();
    // The backup is taken even when there turns out to be nothing to move, so the folder now holds
    // two while the undo list and the log stay as they were.
    EXPECT_EQ(backupsOf(p).size(), 2);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), steps);
    EXPECT_EQ(p.log().entries.size(), logged);
}

// Three properties have a single user here. Climate moves to Harbour Town, Cipher moves to an
// entity excluded from AI, and Seal stays because its entity is locked. The preview must therefore
// count two moves and one that stays, without giving away the excluded entity's name.
TEST(PropertyMigrationTool, HiddenEntitiesAreCountedAndLockedOnesKeepTheCategoryProperty)
{
    McpProject p([](iw::core::project::Project &project) {
        iw::test::addMigrationCodex(project);
        // A second single-use property, used by an entity excluded from AI,
        // and a third used by a locked entity.
        const CategoryId secrets = CategoryId::create();
        iw::core::taxonomy::Category category(secrets, u"Secrets"_qs);
        category.setField(iw::core::taxonomy::Field(u"cipher"_qs, u"Cipher"_qs, iw::core::taxonomy::FieldType::text));
        category.setField(iw::core::taxonomy::Field(u"seal"_qs, u"Seal"_qs, iw::core::taxonomy::FieldType::text));
        project.taxonomy().addCategory(category);
        auto hidden = std::make_unique<iw::core::entity::Entity>(ContentId::create(), secrets, u"Shadow Court"_qs);
        hidden->setValue(u"cipher"_qs, u"Rot13"_qs);
        hidden->setAiExcluded(true);
        project.addObject(std::move(hidden));
        auto locked = std::make_unique<iw::core::entity::Entity>(ContentId::create(), secrets, u"Vault"_qs);
        locked->setValue(u"seal"_qs, u"Wax"_qs);
        locked->setLocked(true);
        project.addObject(std::move(locked));
    });
    const QString preview = p.call(u"property_migration"_qs).text;
    EXPECT_FALSE(preview.contains(u"Shadow Court"_qs)) << preview.toStdString();
    // The locked entity is not named either; the line about it speaks only of "the one entity
    // using it".
    EXPECT_FALSE(preview.contains(u"Vault"_qs));
    EXPECT_TRUE(preview.contains(u"2 properties would move"_qs)) << preview.toStdString();
    EXPECT_TRUE(preview.contains(u"- 1 more to entities excluded from AI, which are not named here."_qs));
    EXPECT_TRUE(preview.contains(u"1 property stay where they are."_qs));
    EXPECT_TRUE(preview.contains(u"1 of them stays on the category because the one entity using it is locked."_qs));

    const McpToolResult applied = p.call(u"property_migration"_qs, action(u"apply"_qs));
    ASSERT_TRUE(applied.ok);
    EXPECT_FALSE(applied.text.contains(u"Shadow Court"_qs));
    const auto *secrets = categoryNamed(p.project(), u"Secrets"_qs);
    // Exclusion from AI hides the name but does not stop the move, so Cipher leaves the category.
    // The lock does stop it: Seal stays and Vault gains no field of its own.
    EXPECT_EQ(secrets->field(u"cipher"), nullptr);
    EXPECT_NE(secrets->field(u"seal"), nullptr) << "a definition moved onto a locked entity";
    EXPECT_TRUE(entityNamed(p.project(), u"Vault"_qs)->ownFields().empty());
}

TEST(PropertyMigrationTool, DuplicatesAndTheirMerge)
{
    McpProject p(iw::test::addMigrationCodex);
    const QString listed
        = u"These are one category written two ways:\n\n"
          u"- \"Lore & Concepts\": 2 categories, keeping the one with 2 entities and moving 1 across."_qs;
    EXPECT_EQ(p.call(u"property_migration"_qs, action(u"duplicates"_qs)).text, listed);
    // The name filter ignores case and surrounding spaces, and the reply still shows the name as
    // the category spells it, so the listing is identical.
    const QJsonObject lowerCase { { u"action"_qs, u"duplicates"_qs }, { u"name"_qs, u" lore & concepts "_qs } };
    EXPECT_EQ(p.call(u"property_migration"_qs, lowerCase).text, listed);
    const QJsonObject nobody { { u"action"_qs, u"duplicates"_qs }, { u"name"_qs, u"People"_qs } };
    EXPECT_EQ(p.call(u"property_migration"_qs, nobody).text, u"No category in this project has a twin."_qs);
    // The same filter is reused with another action. Where listing nothing is an ordinary answer,
    // merging nothing is a failure.
    QJsonObject mergeNobody = nobody;
    mergeNobody[u"action"_qs] = u"merge_duplicates"_qs;
    const McpToolResult refused = p.call(u"property_migration"_qs, mergeNobody);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(
        refused.text, u"Nothing matched, so nothing was merged. Run \"duplicates\" to see what this project has."_qs);
    // A merge that matches nothing is turned down before a backup is made, unlike an apply with
    // nothing to move, which still makes one.
    EXPECT_TRUE(backupsOf(p).isEmpty());

    const McpToolResult merged = p.call(u"property_migration"_qs, action(u"merge_duplicates"_qs));
    ASSERT_TRUE(merged.ok) << merged.text.toStdString();
    EXPECT_TRUE(merged.text.startsWith(u"Backed up to "_qs));
    // The reply ends with the listing as it stood before the merge, so it equals the text that
    // "duplicates" gave earlier.
    EXPECT_TRUE(merged.text.endsWith(u", then merged.\n\n"_qs + listed)) << merged.text.toStdString();
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
    EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: merge duplicate categories"_qs);
    // The codex starts with three categories, two of them sharing a name. The merge is a single
    // step that leaves two, and one undo brings the third back.
    EXPECT_EQ(p.project().taxonomy().categoryIds().size(), 2u);
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    EXPECT_EQ(p.project().taxonomy().categoryIds().size(), 3u);
}

TEST(PropertyMigrationTool, GroupTextsAreFilledInOnePass)
{
    iw::app::entity::DuplicateCategoryGroup group;
    // The name contains place markers on purpose. With chained QString::arg calls, a marker inside
    // an inserted name would be filled by the next value; the name must come out unchanged.
    group.name = u"Odd %2 %1 Names"_qs;
    group.ids = { CategoryId::create(), CategoryId::create(), CategoryId::create() };
    // The counts run parallel to the ids. The category with 4 entities is kept, and the other two
    // give 1 + 2 = 3 entities to move.
    group.entityCounts = { 4, 1, 2 };
    EXPECT_EQ(iw::app::mcp::describeDuplicateGroups({ group }),
        u"These are one category written two ways:\n\n"
        u"- \"Odd %2 %1 Names\": 3 categories, keeping the one with 4 entities and moving 3 across."_qs);
}
