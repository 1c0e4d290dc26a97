// The server and another program (the desktop) on one project: the server
// adopts what the other saved before each call, and never overwrites it.

#include "server/externalchanges.h"

#include "app/entity/propertymigration.h"
#include "app/events/projectevents.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include "support/appfixture.h"
#include "support/mcpproject.h"

#include <QtCore/QThread>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;

namespace {

// The form decides how the project is saved, whether the server is opened with working-copy paths
// given explicitly, and whether a watch exists at all.
enum class Form { folder, singleFile };

// The server's side: its own workspace, registry and hook; the other
// program's side: a second workspace on the same project.
struct TwoPrograms
{
    // Members are destroyed in reverse order, so the temporary data folder, declared first, is
    // still in place while both workspaces close.
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    QString path;
    ContentId ash;
    ContentId birch;
    std::unique_ptr<Workspace> server;
    std::unique_ptr<Workspace> other;
    iw::app::mcp::McpChangeLog log;
    iw::app::mcp::McpServer registry { u"inkwarden"_qs, u"0.2.0"_qs, QString() };
    // Null for a single file. Declared last, so it is gone before the workspace it watches.
    std::unique_ptr<iw::app::workspace::ProjectWatch> watch;

    // Both sides open what one blank workspace saved, so the ids kept in ash and birch name the
    // same objects in either of them.
    explicit TwoPrograms(Form form)
    {
        Workspace blank;
        ash = addEntity(blank.project(), u"Ash"_qs);
        birch = addEntity(blank.project(), u"Birch"_qs);
        if (form == Form::folder) {
            path = dir.filePath(u"Saga"_qs);
            EXPECT_TRUE(blank.saveAsFolder(path).ok());
            server = std::move(Workspace::open(path)).value();
            other = std::move(Workspace::open(path)).value();
        } else {
            path = dir.filePath(u"Saga.inkwarden"_qs);
            EXPECT_TRUE(blank.saveAs(path).ok());
            server = std::move(Workspace::open(path, iw::app::workspace::serverWorkingCopyPaths(path))).value();
            other = std::move(Workspace::open(path)).value();
        }
        iw::app::mcp::registerMcpToolFamilies(registry, *server, log);
        // The server program's hook: a folder is walked only when its watch saw something.
        Workspace *const ws = server.get();
        if (form == Form::folder) {
            watch = std::make_unique<iw::app::workspace::ProjectWatch>();
            watch->watch(ws);
        }
        iw::app::workspace::ProjectWatch *const folderWatch = watch.get();
        // The hook holds plain pointers, which works because adoption changes the workspace in
        // place and the server pointer is never reseated. For a single file folderWatch is null. A
        // failed adoption marks the test as failed but does not stop the tool call.
        registry.setBeforeToolCall([ws, folderWatch](const QString &) {
            const iw::core::foundation::Result<void> adopted = iw::server::adoptExternalChanges(*ws, folderWatch);
            EXPECT_TRUE(adopted.ok()) << adopted.message().toStdString();
        });
    }

    static ContentId addEntity(iw::core::project::Project &project, const QString &name)
    {
        return project
            .addObject(std::make_unique<iw::core::entity::Entity>(
                ContentId::create(), iw::core::foundation::CategoryId(), name))
            ->id();
    }

    McpToolResult call(const QString &tool, const QJsonObject &arguments = {})
    {
        return registry.callTool(tool, arguments);
    }
};

// Goes through the undo stack, so the workspace gains an undo step and an unsaved change. The
// object is looked up by id on each call, because a reload may have replaced the one seen before.
void tag(Workspace &workspace, ContentId id, const QString &tag)
{
    workspace.undoStack().push(std::make_unique<iw::core::content::SetObjectTagsCommand>(
        workspace.project().object(id), std::set<QString> { tag }));
}

// File times have a resolution; a later save must look later.
void tick()
{
    QThread::msleep(20);
}

std::set<QString> tagsIn(Workspace &workspace, ContentId id)
{
    return workspace.project().object(id)->tags();
}

} // namespace

TEST(TwoPrograms, TheNextCallSeesTheOtherSidesSaveAndKeepsIt)
{
    // Each round builds a new pair of programs, so nothing carries over from the folder to the
    // single file.
    for (const Form form : { Form::folder, Form::singleFile }) {
        SCOPED_TRACE(form == Form::folder ? "folder" : "single file");
        TwoPrograms p(form);
        // Besides giving the project an answer, this leaves the server a step of its own to undo,
        // without which the undo check below would prove nothing.
        ASSERT_TRUE(p.call(u"property_migration"_qs, { { u"action"_qs, u"decline"_qs } }).ok);

        // A read after the other side saved (having adopted the server's save, as the desktop does).
        ASSERT_TRUE(p.other->reloadFromDisk().ok());
        tick();
        p.other->undoStack().push(iw::app::entity::buildDeclinePropertyMigrationCommand(p.other->project()));
        tag(*p.other, p.ash, u"theirs"_qs);
        ASSERT_TRUE(p.other->save().ok());
        // Without an action the tool only reports. The hook runs first, so the server has taken in
        // the other side's save before the tool looks at the project.
        EXPECT_TRUE(p.call(u"property_migration"_qs).text.startsWith(u"This project already answered: declined."_qs));
        EXPECT_EQ(tagsIn(*p.server, p.ash), std::set<QString> { u"theirs"_qs });
        // The server's own decline was made before the reload. Undoing it now would apply an old
        // step to a project that has since been replaced.
        EXPECT_EQ(p.call(u"undo_last"_qs).text, u"Nothing to undo."_qs) << "undo reached across the reload";

        // A change after the other side saved again.
        ASSERT_TRUE(p.other->reloadFromDisk().ok());
        tick();
        tag(*p.other, p.birch, u"theirs too"_qs);
        ASSERT_TRUE(p.other->save().ok());
        // This call has to adopt the birch tag before it writes. If it wrote from the older state
        // in memory, the file would keep "theirs" on ash but lose "theirs too" on birch.
        const McpToolResult changed = p.call(u"property_migration"_qs, { { u"action"_qs, u"decline"_qs } });
        ASSERT_TRUE(changed.ok) << changed.text.toStdString();

        // What is on disk now holds both sides.
        auto reopened = form == Form::folder
            ? Workspace::open(p.path)
            : Workspace::open(p.path,
                iw::app::workspace::WorkingCopyPaths { p.dir.filePath(u"third"_qs), p.dir.filePath(u"b"_qs), u"1"_qs });
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        EXPECT_EQ(tagsIn(**reopened, p.ash), std::set<QString> { u"theirs"_qs });
        EXPECT_EQ(tagsIn(**reopened, p.birch), std::set<QString> { u"theirs too"_qs });
        EXPECT_EQ((*reopened)->project().propertyMigrationAnswer(), u"declined"_qs);
    }
}

TEST(TwoPrograms, UnsavedChangesAreMergedNotDroppedOnReload)
{
    // Calls adoption directly and without a watch, so the result does not depend on a file
    // notification having arrived.
    TwoPrograms p(Form::folder);
    // A change of this session whose save failed stays in memory only.
    tag(*p.server, p.ash, u"mine"_qs);
    tick();
    tag(*p.other, p.birch, u"theirs"_qs);
    ASSERT_TRUE(p.other->save().ok());

    // Whoever follows the project (an item model) is told of the adoption.
    const QSignalSpy replaced(&p.server->events(), &iw::app::events::ProjectEvents::projectReplaced);
    ASSERT_TRUE(iw::server::adoptExternalChanges(*p.server).ok());
    EXPECT_EQ(replaced.count(), 1);
    // The events object has to follow the swap; a listener that asks it for the project must not
    // get the replaced one.
    EXPECT_EQ(&p.server->events().project(), &p.server->project());
    // The two sides touched different objects, so both edits survive: ash keeps the server's tag
    // and birch takes the other side's.
    EXPECT_EQ(tagsIn(*p.server, p.ash), std::set<QString> { u"mine"_qs });
    EXPECT_EQ(tagsIn(*p.server, p.birch), std::set<QString> { u"theirs"_qs });
    // The test never saves the server itself, so finding "mine" on disk shows that adoption also
    // wrote the merged state.
    auto reopened = Workspace::open(p.path);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(tagsIn(**reopened, p.ash), std::set<QString> { u"mine"_qs });
}

TEST(TwoPrograms, ConflictingUnsavedChangesAreKeptAndNamed)
{
    // Here both sides tag the same object, ash, with different values, so there is no merge that
    // keeps both.
    TwoPrograms p(Form::folder);
    tag(*p.server, p.ash, u"mine"_qs);
    tick();
    tag(*p.other, p.ash, u"theirs"_qs);
    ASSERT_TRUE(p.other->save().ok());

    // Watches the earlier of the two signals: a conflict has to be found before listeners are told
    // that a replacement is coming.
    const QSignalSpy replacing(&p.server->events(), &iw::app::events::ProjectEvents::projectAboutToBeReplaced);
    const iw::core::foundation::Result<void> adopted = iw::server::adoptExternalChanges(*p.server);
    ASSERT_FALSE(adopted.ok());
    EXPECT_EQ(replacing.count(), 0) << "an adoption that failed told of a replacement";
    // The message has to carry the id of the object in conflict, so that whoever reads it can tell
    // which one to settle.
    EXPECT_TRUE(adopted.message().contains(p.ash.toString())) << adopted.message().toStdString();
    EXPECT_EQ(tagsIn(*p.server, p.ash), std::set<QString> { u"mine"_qs }) << "the unsaved change was dropped";
    // Nor does a save overwrite the other side.
    EXPECT_FALSE(p.server->save().ok());
    // Memory and disk now differ on purpose: the server still holds "mine", while the folder holds
    // "theirs".
    auto reopened = Workspace::open(p.path);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(tagsIn(**reopened, p.ash), std::set<QString> { u"theirs"_qs });
}
