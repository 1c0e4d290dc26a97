#include "app/mcp/framework/changerunner.h"

#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include "support/mcpproject.h"

#include <gtest/gtest.h>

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

enum class Outer { none, openMacro };
// fails: another program saved a file the call writes, so the save refuses.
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
            // Another program saved meanwhile: the workspace refuses to overwrite it.
            iw::test::writeFile(p.folder() + QStringLiteral("/") + objectFile(ids[0]),
                iw::test::readFile(p.folder() + QStringLiteral("/") + objectFile(ids[0])) + "\n");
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
