#include "app/mcp/framework/changerunner.h"

#include "app/persistence/savejournal.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/project/projectrecords.h"

#include "support/mcpproject.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>

using iw::app::mcp::McpToolResult;
using iw::app::mcp::runMutation;
using iw::app::mcp::toolError;
using iw::app::mcp::toolOk;
using iw::core::foundation::ContentId;
using iw::test::McpProject;

namespace {

// Two entities, Ash and Birch, each in an object file of its own.
void addTwoEntities(iw::core::project::Project &project)
{
    project.addObject(std::make_unique<iw::core::entity::Entity>(
        ContentId::create(), iw::core::foundation::CategoryId(), QStringLiteral("Ash")));
    project.addObject(std::make_unique<iw::core::entity::Entity>(
        ContentId::create(), iw::core::foundation::CategoryId(), QStringLiteral("Birch")));
}

std::vector<ContentId> entityIds(iw::core::project::Project &project)
{
    return project.objectIds();
}

void tagObject(iw::app::workspace::Workspace &workspace, ContentId id, const QString &tag)
{
    workspace.undoStack().push(std::make_unique<iw::core::content::SetObjectTagsCommand>(
        workspace.project().object(id), std::set<QString> { tag }));
}

QString objectFile(ContentId id)
{
    return QStringLiteral("objects/") + id.toString() + QStringLiteral(".json");
}

// Rewrites a JSON file of the folder as a program that takes no lock would.
void changeJsonOutside(const QString &folder, const QString &relative, const std::function<void(QJsonObject &)> &change)
{
    const QString path = folder + u'/' + relative;
    QJsonObject json = QJsonDocument::fromJson(iw::test::readFile(path)).object();
    change(json);
    iw::test::writeFile(path, QJsonDocument(json).toJson(QJsonDocument::Indented));
}

// Another program changes the call's object file in the very member the call
// changes: no merge can keep both.
void tagOutside(const QString &folder, ContentId id)
{
    changeJsonOutside(folder, objectFile(id),
        [](QJsonObject &json) { json.insert(u"tags"_qs, QJsonArray { QStringLiteral("theirs") }); });
}

enum class Outer { none, openMacro };
// fails: another program changed what the call changes, so the save refuses.
enum class Saving { works, fails };

struct RunnerCase
{
    const char *name;
    int pushes;
    bool succeeds;
    Saving saving = Saving::works;
    Outer outer = Outer::none;
    // Expected:
    int undoSteps; // added to the undo list
    int redoSteps;
    bool logged;
    bool ok;
    bool writesFiles;
};

} // namespace

TEST(ChangeRunner, OneCallIsOneStepAndOneSave)
{
    const RunnerCase cases[] = {
        { "success without pushes", 0, true, Saving::works, Outer::none, 0, 0, false, true, false },
        { "success with one push", 1, true, Saving::works, Outer::none, 1, 0, true, true, true },
        { "success with two pushes", 2, true, Saving::works, Outer::none, 1, 0, true, true, true },
        { "failure without pushes", 0, false, Saving::works, Outer::none, 0, 0, false, false, false },
        { "failure after two pushes is taken back and forgotten", 2, false, Saving::works, Outer::none, 0, 0, false,
            false, false },
        { "a change whose save meets another program's is taken back", 1, true, Saving::fails, Outer::none, 0, 0, false,
            false, false },
        { "inside an open macro nothing is saved", 1, true, Saving::works, Outer::openMacro, 0, 0, false, true, false },
        { "a failure inside an open macro takes back what it pushed", 2, false, Saving::works, Outer::openMacro, 0, 0,
            false, false, false },
    };
    for (const RunnerCase &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(addTwoEntities);
        iw::app::workspace::Workspace &ws = p.workspace();
        const std::vector<ContentId> ids = entityIds(p.project());
        ASSERT_EQ(ids.size(), 2u);
        if (c.saving == Saving::fails) {
            // Another program saved meanwhile, changing what the call changes:
            // the workspace refuses to overwrite it.
            tagOutside(p.folder(), ids[0]);
        }
        if (c.outer == Outer::openMacro)
            ws.undoStack().beginMacro(QStringLiteral("Assistant request"));
        const iw::test::FolderBytes before = iw::test::readFolder(p.folder());

        const McpToolResult result = runMutation(ws, p.log(), QStringLiteral("MCP: test"), [&]() {
            for (int i = 0; i < c.pushes; ++i)
                tagObject(ws, ids[std::size_t(i)], QStringLiteral("changed"));
            return c.succeeds ? toolOk(QStringLiteral("Tagged.")) : toolError(QStringLiteral("Refused half-way."));
        });

        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(ws.undoStack().undoCount(), c.undoSteps);
        EXPECT_EQ(ws.undoStack().redoCount(), c.redoSteps);
        EXPECT_EQ(p.log().entries, c.logged ? QStringList { QStringLiteral("Tagged.") } : QStringList());
        if (c.undoSteps == 1 && c.outer == Outer::none) {
            EXPECT_EQ(ws.undoStack().undoText(), u"MCP: test"_qs);
        }
        EXPECT_EQ(result.conflicted, c.saving == Saving::fails);
        if (c.saving == Saving::fails) {
            EXPECT_EQ(result.text,
                u"Another program saved the project at the same moment, so this change was not applied. Call again "
                "to apply it to their version."_qs);
            EXPECT_FALSE(ws.isModified()) << "the taken-back change would be saved later";
        } else if (!c.succeeds) {
            EXPECT_EQ(result.text, u"Refused half-way."_qs);
        }
        const QStringList written = iw::test::changedPaths(before, iw::test::readFolder(p.folder()));
        if (c.writesFiles) {
            QStringList expected;
            for (int i = 0; i < c.pushes; ++i)
                expected << objectFile(ids[std::size_t(i)]);
            // project.json may be rewritten, nothing else.
            QStringList objects = written;
            objects.removeAll(QStringLiteral("project.json"));
            expected.sort();
            EXPECT_EQ(objects, expected);
        } else {
            EXPECT_EQ(written, QStringList()) << "a call that did not save wrote files";
        }
        if (!c.succeeds || c.saving == Saving::fails) {
            for (const ContentId &id : ids) {
                EXPECT_TRUE(p.project().object(id)->tags().empty());
            }
        }
        if (c.outer == Outer::openMacro)
            ws.undoStack().endMacro();
    }
}

TEST(ChangeRunner, ARefusedStepCanNeverBeRedone)
{
    McpProject p(addTwoEntities);
    iw::app::workspace::Workspace &ws = p.workspace();
    const ContentId id = entityIds(p.project()).front();
    const McpToolResult refused = runMutation(ws, p.log(), QStringLiteral("MCP: test"), [&]() {
        tagObject(ws, id, QStringLiteral("half"));
        return toolError(QStringLiteral("No."));
    });
    EXPECT_FALSE(refused.ok);
    ws.undoStack().redo();
    EXPECT_TRUE(p.project().object(id)->tags().empty()) << "redo replayed a refused half-change";
    EXPECT_FALSE(ws.isModified());
}

TEST(ChangeRunner, AThrowingChangeIsTakenBackAndTheMacroClosed)
{
    McpProject p(addTwoEntities);
    iw::app::workspace::Workspace &ws = p.workspace();
    const ContentId id = entityIds(p.project()).front();
    const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
    EXPECT_THROW(runMutation(ws, p.log(), QStringLiteral("MCP: test"),
                     [&]() -> McpToolResult {
                         tagObject(ws, id, QStringLiteral("half"));
                         throw std::runtime_error("broken");
                     }),
        std::runtime_error);
    EXPECT_FALSE(ws.undoStack().isMacroOpen());
    EXPECT_EQ(ws.undoStack().undoCount(), 0);
    EXPECT_EQ(ws.undoStack().redoCount(), 0);
    EXPECT_TRUE(p.project().object(id)->tags().empty());
    EXPECT_TRUE(p.log().entries.isEmpty());
    EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
}

TEST(ChangeRunner, ASaveThatFailsLeavesNothingApplied)
{
    // A project never saved to a folder: every save fails.
    iw::test::TemporaryUserData userData;
    iw::app::workspace::Workspace ws;
    ws.project().addObject(std::make_unique<iw::core::entity::Entity>(
        ContentId::create(), iw::core::foundation::CategoryId(), QStringLiteral("Ash")));
    const ContentId id = ws.project().objectIds().front();
    iw::app::mcp::McpChangeLog log;
    const McpToolResult result = runMutation(ws, log, QStringLiteral("MCP: test"), [&]() {
        tagObject(ws, id, QStringLiteral("x"));
        return toolOk(QStringLiteral("Tagged %2 and %1."));
    });
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.conflicted);
    const QString saveMessage = ws.save().message();
    EXPECT_FALSE(saveMessage.isEmpty());
    EXPECT_EQ(result.text, u"The change could not be saved, so it was not applied: "_qs + saveMessage);
    EXPECT_EQ(ws.undoStack().undoCount(), 0);
    EXPECT_EQ(ws.undoStack().redoCount(), 0);
    EXPECT_TRUE(ws.project().object(id)->tags().empty());
    EXPECT_TRUE(log.entries.isEmpty());
}

// The assistant holds one macro around a whole request: a call that pushes
// part of its change and then refuses takes back exactly that part, and the
// calls before it stay in the request's one step.
TEST(ChangeRunner, AFailedCallInsideAnOpenMacroTakesBackOnlyItsOwnPart)
{
    McpProject p(addTwoEntities);
    iw::app::workspace::Workspace &ws = p.workspace();
    const std::vector<ContentId> ids = entityIds(p.project());
    ASSERT_EQ(ids.size(), 2u);
    const auto tagsOf = [&](std::size_t i) { return p.project().object(ids[i])->tags(); };
    const std::set<QString> kept { QStringLiteral("kept") };

    ws.undoStack().beginMacro(QStringLiteral("Assistant request"));
    EXPECT_TRUE(runMutation(ws, p.log(), QStringLiteral("MCP: first"), [&]() {
        tagObject(ws, ids[0], QStringLiteral("kept"));
        return toolOk(QStringLiteral("Tagged."));
    }).ok);
    EXPECT_FALSE(runMutation(ws, p.log(), QStringLiteral("MCP: second"), [&]() {
        tagObject(ws, ids[1], QStringLiteral("half"));
        tagObject(ws, ids[0], QStringLiteral("overwritten"));
        return toolError(QStringLiteral("Refused half-way."));
    }).ok);
    EXPECT_EQ(tagsOf(0), kept);
    EXPECT_TRUE(tagsOf(1).empty());
    EXPECT_THROW(runMutation(ws, p.log(), QStringLiteral("MCP: third"),
                     [&]() -> McpToolResult {
                         tagObject(ws, ids[1], QStringLiteral("thrown"));
                         throw std::runtime_error("broken");
                     }),
        std::runtime_error);
    EXPECT_TRUE(tagsOf(1).empty());
    EXPECT_TRUE(ws.undoStack().isMacroOpen()) << "the request's macro stays open for its later calls";
    ws.undoStack().endMacro();

    EXPECT_EQ(ws.undoStack().undoCount(), 1);
    EXPECT_EQ(ws.undoStack().undoText(), u"Assistant request"_qs);
    EXPECT_TRUE(p.log().entries.isEmpty()) << "the macro's owner saves and logs";
    ws.undoStack().undo();
    EXPECT_TRUE(tagsOf(0).empty());
    EXPECT_FALSE(ws.isModified());
    ws.undoStack().redo();
    EXPECT_EQ(tagsOf(0), kept);
    EXPECT_TRUE(tagsOf(1).empty()) << "redo replayed a refused half-change";
}

namespace {

// Plays a program that takes no lock writing, in the moment between a
// commit's last look at the files and its first swap, in that many commits
// (the first ones; negative: every one); set back on leaving.
class WriteBeforeTheSwaps
{
public:
    explicit WriteBeforeTheSwaps(std::function<void(const QString &folder)> write, int times = 1)
    {
        m_previous
            = iw::app::persistence::setBeforeSwapsHook([this, times, write = std::move(write)](const QString &folder) {
                  if (times >= 0 && m_writes >= times)
                      return;
                  ++m_writes;
                  write(folder);
                  m_left = iw::test::readFolder(folder);
              });
    }
    ~WriteBeforeTheSwaps() { iw::app::persistence::setBeforeSwapsHook(std::move(m_previous)); }
    WriteBeforeTheSwaps(const WriteBeforeTheSwaps &) = delete;
    WriteBeforeTheSwaps &operator=(const WriteBeforeTheSwaps &) = delete;

    bool written() const { return m_writes > 0; }
    int writes() const { return m_writes; }
    // The folder as the other program last left it.
    const iw::test::FolderBytes &left() const { return m_left; }

private:
    iw::app::persistence::BeforeSwapsHook m_previous;
    int m_writes = 0;
    iw::test::FolderBytes m_left;
};

QString entityName(iw::core::project::Project &project, ContentId id)
{
    const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(project.object(id));
    return entity ? entity->name() : QString();
}

QStringList plotThreadNames(const iw::core::project::Project &project)
{
    QStringList names;
    for (const iw::core::plot::PlotThread &thread : project.plotThreads())
        names << thread.name;
    return names;
}

QStringList savedSearchNames(const iw::core::project::Project &project)
{
    QStringList names;
    for (const iw::core::project::SavedSearch &search : project.savedSearches())
        names << search.name;
    return names;
}

// The project's files, leaving out the journal's own workings.
iw::test::FolderBytes projectFiles(const iw::test::FolderBytes &folder)
{
    iw::test::FolderBytes files;
    for (const auto &[path, bytes] : folder) {
        if (!path.startsWith(u'.'))
            files.emplace(path, bytes);
    }
    return files;
}

} // namespace

// A call's save meets another program's write after its last look, as the
// files are swapped in: the program changed a file the call does not touch
// (Birch's) and one it does (project.json). The save takes the swaps made
// back, merges that write with the call's change and saves again, so the
// call, run once, succeeds with both changes on disk. When the program also
// changed what the call changed (Ash's tags), the call is refused as a
// conflict and the folder holds exactly what that program left.
TEST(ChangeRunner, AnotherProgramsWriteDuringTheSaveIsMergedOrTheCallRefusedWhole)
{
    const struct
    {
        const char *name;
        bool sameMember;
    } cases[] = {
        { "beside the call's change", false },
        { "in the very member the call changes", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(addTwoEntities);
        iw::app::workspace::Workspace &ws = p.workspace();
        const std::vector<ContentId> ids = entityIds(p.project());
        ASSERT_EQ(ids.size(), 2u);
        const ContentId ash = entityName(p.project(), ids[0]) == u"Ash"_qs ? ids[0] : ids[1];
        const ContentId birch = ash == ids[0] ? ids[1] : ids[0];
        const WriteBeforeTheSwaps other([&](const QString &folder) {
            changeJsonOutside(folder, objectFile(birch),
                [](QJsonObject &json) { json.insert(u"name"_qs, u"Birch, renamed outside"_qs); });
            changeJsonOutside(folder, u"project.json"_qs, [](QJsonObject &json) {
                QJsonArray searches = json.value(u"savedSearches"_qs).toArray();
                searches.append(QJsonObject { { u"name"_qs, u"river"_qs }, { u"query"_qs, u"river"_qs } });
                json.insert(u"savedSearches"_qs, searches);
            });
            if (c.sameMember)
                tagOutside(folder, ash);
        });

        int runs = 0;
        const McpToolResult result = runMutation(ws, p.log(), QStringLiteral("MCP: test"), [&]() {
            ++runs;
            tagObject(ws, ash, QStringLiteral("mine"));
            std::vector<iw::core::plot::PlotThread> threads = ws.project().plotThreads();
            threads.push_back({ u"t1"_qs, u"Flood"_qs, QString(), QString(), ContentId() });
            ws.undoStack().push(
                std::make_unique<iw::core::plot::SetPlotThreadsCommand>(&ws.project(), std::move(threads)));
            return toolOk(QStringLiteral("Tagged and threaded."));
        });
        ASSERT_TRUE(other.written()) << "the save never reached its swaps";
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(ws.isModified());

        auto reopened = iw::app::workspace::Workspace::open(p.folder());
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        iw::core::project::Project &disk = (*reopened)->project();
        // The other program's changes are kept either way.
        EXPECT_EQ(entityName(disk, birch), u"Birch, renamed outside"_qs);
        EXPECT_EQ(savedSearchNames(disk), QStringList { u"river"_qs });
        if (!c.sameMember) {
            ASSERT_TRUE(result.ok) << result.text.toStdString();
            EXPECT_FALSE(result.conflicted);
            EXPECT_EQ(p.log().entries, QStringList { u"Tagged and threaded."_qs });
            EXPECT_EQ(disk.object(ash)->tags(), std::set<QString> { u"mine"_qs });
            EXPECT_EQ(plotThreadNames(disk), QStringList { u"Flood"_qs });
            // And the project here is what the disk holds.
            EXPECT_EQ(entityName(ws.project(), birch), u"Birch, renamed outside"_qs);
            EXPECT_EQ(savedSearchNames(ws.project()), QStringList { u"river"_qs });
            EXPECT_EQ(ws.project().object(ash)->tags(), std::set<QString> { u"mine"_qs });
            EXPECT_FALSE(ws.hasExternalChanges());
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.conflicted);
            EXPECT_TRUE(p.log().entries.isEmpty());
            EXPECT_EQ(disk.object(ash)->tags(), std::set<QString> { u"theirs"_qs });
            EXPECT_TRUE(plotThreadNames(disk).isEmpty());
            EXPECT_EQ(
                iw::test::changedPaths(projectFiles(other.left()), projectFiles(iw::test::readFolder(p.folder()))),
                QStringList())
                << "the refused call left part of its change on disk";
            EXPECT_TRUE(ws.project().object(ash)->tags().empty());
            EXPECT_TRUE(plotThreadNames(ws.project()).isEmpty());
            EXPECT_EQ(ws.undoStack().undoCount(), 0);
        }
    }
}

// Another program that takes no lock adds a saved search to project.json in
// the moment before the swaps of commit after commit, as a sync client or a
// script in a loop does while each of the call's saves syncs its files. Three
// rounds of save and merge meet it; with patience to spare the save goes on
// until that program pauses, and the call succeeds with every search of
// theirs and its own thread on disk. Without patience, or against a program
// that never pauses, the call is refused whole: the folder is as that
// program last left it.
TEST(ChangeRunner, AProgramThatKeepsWritingIsOutwaitedWhilePatienceLasts)
{
    using std::chrono::milliseconds;
    const struct
    {
        const char *name;
        int writes;
        milliseconds patience;
        bool saved;
    } cases[] = {
        { "more rounds than three, with patience", 6, milliseconds(60000), true },
        { "more rounds than three, without patience", 6, milliseconds(0), false },
        { "every round, with patience running out", -1, milliseconds(50), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(addTwoEntities);
        iw::app::workspace::Workspace &ws = p.workspace();
        ws.setMergingPatience(c.patience);
        int searches = 0;
        const WriteBeforeTheSwaps other(
            [&](const QString &folder) {
                changeJsonOutside(folder, u"project.json"_qs, [&](QJsonObject &json) {
                    QJsonArray list = json.value(u"savedSearches"_qs).toArray();
                    const QString name = QStringLiteral("river %1").arg(++searches);
                    list.append(QJsonObject { { u"name"_qs, name }, { u"query"_qs, u"river"_qs } });
                    json.insert(u"savedSearches"_qs, list);
                });
            },
            c.writes);

        const McpToolResult result = runMutation(ws, p.log(), QStringLiteral("MCP: test"), [&]() {
            std::vector<iw::core::plot::PlotThread> threads = ws.project().plotThreads();
            threads.push_back({ u"t1"_qs, u"Flood"_qs, QString(), QString(), ContentId() });
            ws.undoStack().push(
                std::make_unique<iw::core::plot::SetPlotThreadsCommand>(&ws.project(), std::move(threads)));
            return toolOk(QStringLiteral("Threaded."));
        });
        // Three rounds at least met that program's writes; a saved call
        // outlasted them all.
        if (c.saved)
            EXPECT_EQ(other.writes(), c.writes);
        else
            EXPECT_GE(other.writes(), 3);

        auto reopened = iw::app::workspace::Workspace::open(p.folder());
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        iw::core::project::Project &disk = (*reopened)->project();
        QStringList theirs;
        for (int i = 1; i <= searches; ++i)
            theirs << QStringLiteral("river %1").arg(i);
        EXPECT_EQ(savedSearchNames(disk), theirs);
        EXPECT_EQ(result.ok, c.saved) << result.text.toStdString();
        if (c.saved) {
            EXPECT_EQ(p.log().entries, QStringList { u"Threaded."_qs });
            EXPECT_EQ(plotThreadNames(disk), QStringList { u"Flood"_qs });
            EXPECT_EQ(plotThreadNames(ws.project()), QStringList { u"Flood"_qs });
            EXPECT_EQ(savedSearchNames(ws.project()), theirs);
            EXPECT_FALSE(ws.isModified());
        } else {
            EXPECT_TRUE(result.conflicted);
            EXPECT_TRUE(p.log().entries.isEmpty());
            EXPECT_TRUE(plotThreadNames(disk).isEmpty());
            EXPECT_EQ(
                iw::test::changedPaths(projectFiles(other.left()), projectFiles(iw::test::readFolder(p.folder()))),
                QStringList())
                << "the refused call left part of its change on disk";
        }
    }
}

// A call's save meets another program's write to the call's object file (in
// a member the call leaves alone) and merges it in; in the moment before
// the merge's swaps that program leaves project.json, which the merge does
// not write, unreadable. The merge is on disk, the call's change with it,
// so the call is done and logged, its object file holding both changes; that
// the project could not be read back is told beside it, not as a refusal.
TEST(ChangeRunner, AMergeOnDiskThatCannotBeReadBackLeavesTheCallDone)
{
    McpProject p(addTwoEntities);
    iw::app::workspace::Workspace &ws = p.workspace();
    const std::vector<ContentId> ids = entityIds(p.project());
    ASSERT_EQ(ids.size(), 2u);
    const ContentId ash = ids[0];
    int round = 0;
    const WriteBeforeTheSwaps other(
        [&](const QString &folder) {
            if (++round == 1)
                changeJsonOutside(
                    folder, objectFile(ash), [](QJsonObject &json) { json.insert(u"name"_qs, u"Renamed outside"_qs); });
            else
                iw::test::writeFile(folder + u"/project.json"_qs, "{ \"cut short");
        },
        2);

    const McpToolResult result = runMutation(ws, p.log(), QStringLiteral("MCP: test"), [&]() {
        tagObject(ws, ash, QStringLiteral("mine"));
        return toolOk(QStringLiteral("Tagged."));
    });
    ASSERT_EQ(other.writes(), 2) << "the merge never reached its swaps";
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_FALSE(result.conflicted);
    EXPECT_TRUE(result.text.startsWith(u"Tagged.\n\n"_qs)) << "the failed read-back is not told";
    EXPECT_EQ(p.log().entries, QStringList { u"Tagged."_qs });
    const QJsonObject onDisk
        = QJsonDocument::fromJson(iw::test::readFile(p.folder() + u'/' + objectFile(ash))).object();
    EXPECT_EQ(onDisk.value(u"name"_qs).toString(), u"Renamed outside"_qs);
    EXPECT_EQ(onDisk.value(u"tags"_qs).toArray(), QJsonArray { u"mine"_qs });
}
