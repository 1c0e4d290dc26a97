// The server's calls on a project a program that takes no lock writes into
// meanwhile: where a merge kept both sides the answer names the file, and a
// call is run again only when its save lost to that program's save and that
// save was taken in.

#include "server/externalchanges.h"

#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using iw::app::mcp::McpToolResult;
using iw::app::workspace::Workspace;
using iw::core::document::Document;
using iw::core::foundation::ContentId;

namespace {

// A folder project with one scene, served through the server's call wrapper
// by a registry of every tool family.
struct MergedWrites
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    QString path;
    ContentId scene;
    std::unique_ptr<Workspace> server;
    iw::app::mcp::McpChangeLog log;
    iw::app::mcp::McpServer registry { u"inkwarden"_qs, u"0.2.0"_qs, QString() };
    QStringList reported;
    iw::app::mcp::McpServer::ToolCallWrapper wrapper;
    int runs = 0;

    MergedWrites()
    {
        Workspace blank;
        auto document
            = std::make_unique<Document>(ContentId::create(), iw::core::document::DocumentKind::prose, u"Scene"_qs);
        document->setBody(u"First line.\n\nSecond paragraph."_qs);
        document->setSynopsis(u"Plain."_qs);
        scene = blank.project().addObject(std::move(document))->id();
        path = dir.filePath(u"Saga"_qs);
        EXPECT_TRUE(blank.saveAsFolder(path).ok());
        server = std::move(Workspace::open(path)).value();
        iw::app::mcp::registerMcpToolFamilies(registry, *server, log);
        wrapper = iw::server::sharedProjectCallWrapper(
            *server, nullptr, [this](const QString &message) { reported << message; });
    }

    // The call as the server runs it; `during` runs once, after the wrapper
    // looked at the disk and before the tool does, as a program that takes
    // no lock may write.
    McpToolResult call(const QString &tool, const QJsonObject &arguments, const std::function<void()> &during = {})
    {
        runs = 0;
        return wrapper(tool, [&] {
            if (++runs == 1 && during)
                during();
            return registry.callTool(tool, arguments);
        });
    }

    // A program that takes no lock: the scene's file rewritten in place.
    void writeFromOutside(const std::function<void(Document &)> &change) const
    {
        // File times have a resolution; the write must look later.
        QThread::msleep(20);
        auto loaded = iw::app::persistence::loadProject(path);
        ASSERT_TRUE(loaded.ok());
        const QMap<QString, QByteArray> before = iw::app::persistence::projectFiles(*loaded.value());
        change(*static_cast<Document *>(loaded.value()->object(scene)));
        const QMap<QString, QByteArray> after = iw::app::persistence::projectFiles(*loaded.value());
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) == it.value())
                continue;
            QFile file(QDir(path).filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(it.value()), it.value().size());
        }
    }

    const Document *onDisk(std::unique_ptr<Workspace> &reopened) const
    {
        auto opened = Workspace::open(path);
        EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
        if (!opened.ok())
            return nullptr;
        reopened = std::move(opened).value();
        return dynamic_cast<const Document *>(reopened->project().object(scene));
    }

    void changeHereUnsaved(std::unique_ptr<iw::core::undo::Command> command)
    {
        server->undoStack().push(std::move(command));
        ASSERT_TRUE(server->isModified());
    }
    Document *sceneHere() const { return static_cast<Document *>(server->project().object(scene)); }
};

QJsonObject arguments(std::initializer_list<std::pair<QString, QString>> pairs)
{
    QJsonObject object;
    for (const auto &[key, value] : pairs)
        object.insert(key, value);
    return object;
}

} // namespace

// A body both sides changed keeps both versions, marked: the answer names
// the document so the client can look, whether the merge happened in the
// call's own save or in taking in the other program's save beside changes
// here that were not saved.
TEST(MergedWrites, TheAnswerNamesTheDocumentWhereBothSidesWereKept)
{
    struct Case
    {
        const char *name;
        bool unsavedHere; // the body typed here before the call, its save failed
        QString tool;
        QJsonObject arguments;
    };
    const Case cases[] = {
        { "merged by the call's save", false, u"update_document"_qs,
            arguments({ { u"title"_qs, u"Scene"_qs }, { u"body"_qs, u"Typed here."_qs } }) },
        { "merged when taken in before the call", true, u"get_document"_qs,
            arguments({ { u"title"_qs, u"Scene"_qs } }) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MergedWrites p;
        if (c.unsavedHere) {
            p.changeHereUnsaved(
                std::make_unique<iw::core::document::SetDocumentBodyCommand>(p.sceneHere(), u"Typed here."_qs));
            p.writeFromOutside([](Document &scene) { scene.setBody(u"Saved there."_qs); });
        }
        const McpToolResult result = p.call(c.tool, c.arguments, [&] {
            if (!c.unsavedHere)
                p.writeFromOutside([](Document &scene) { scene.setBody(u"Saved there."_qs); });
        });
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_FALSE(result.conflicted);
        EXPECT_TRUE(result.text.contains(u"Another program changed what was also changed here, in: Scene."_qs))
            << result.text.toStdString();
        EXPECT_TRUE(p.reported.isEmpty()) << p.reported.join(u"\n"_qs).toStdString();

        std::unique_ptr<Workspace> reopened;
        const Document *disk = p.onDisk(reopened);
        ASSERT_NE(disk, nullptr);
        EXPECT_TRUE(disk->body().contains(u"Typed here."_qs)) << disk->body().toStdString();
        EXPECT_TRUE(disk->body().contains(u"Saved there."_qs)) << disk->body().toStdString();
    }
    // A clean merge adds nothing to the answer.
    MergedWrites p;
    const McpToolResult clean
        = p.call(u"update_document"_qs, arguments({ { u"title"_qs, u"Scene"_qs }, { u"synopsis"_qs, u"Mine."_qs } }),
            [&] { p.writeFromOutside([](Document &scene) { scene.setBody(u"Saved there."_qs); }); });
    ASSERT_TRUE(clean.ok) << clean.text.toStdString();
    EXPECT_FALSE(clean.text.contains(u"Another program"_qs)) << clean.text.toStdString();
}

// Which refused calls run again: one whose save met another program's save
// of the same line does, once that save is taken in, and then applies to
// it; one refused for its arguments, or whose save cannot succeed while
// changes here that conflict with the disk's stay unsaved, runs once.
TEST(MergedWrites, OnlyACallThatLostARaceIsRunAgain)
{
    struct Case
    {
        const char *name;
        bool conflictingUnsavedHere;
        QJsonObject arguments;
        bool writeDuringTheCall;
        int runs;
        bool ok;
        QString synopsisOnDisk;
    };
    const Case cases[] = {
        { "refused for its arguments", false,
            arguments({ { u"title"_qs, u"Nowhere"_qs }, { u"synopsis"_qs, u"Mine."_qs } }), false, 1, false,
            u"Plain."_qs },
        { "lost a race to another program's save", false,
            arguments({ { u"title"_qs, u"Scene"_qs }, { u"synopsis"_qs, u"Mine."_qs } }), true, 2, true, u"Mine."_qs },
        { "the other save cannot be taken in", true,
            arguments({ { u"title"_qs, u"Scene"_qs }, { u"status"_qs, u"Draft"_qs } }), false, 1, false,
            u"Theirs."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MergedWrites p;
        if (c.conflictingUnsavedHere) {
            p.changeHereUnsaved(
                std::make_unique<iw::core::document::SetDocumentSynopsisCommand>(p.sceneHere(), u"Unsaved."_qs));
            p.writeFromOutside([](Document &scene) { scene.setSynopsis(u"Theirs."_qs); });
        }
        const McpToolResult result = p.call(u"update_document"_qs, c.arguments, [&] {
            if (c.writeDuringTheCall)
                p.writeFromOutside([](Document &scene) { scene.setSynopsis(u"Theirs."_qs); });
        });
        EXPECT_EQ(p.runs, c.runs);
        EXPECT_EQ(result.ok, c.ok) << result.text.toStdString();
        std::unique_ptr<Workspace> reopened;
        const Document *disk = p.onDisk(reopened);
        ASSERT_NE(disk, nullptr);
        EXPECT_EQ(disk->synopsis(), c.synopsisOnDisk);
    }
}
