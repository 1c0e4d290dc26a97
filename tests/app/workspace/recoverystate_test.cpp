#include "app/workspace/recoverystate.h"

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "support/appfixture.h"
#include "support/testchild.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include <sys/stat.h>

using iw::app::workspace::RecoveryRestore;
using iw::app::workspace::RecoveryState;
using iw::app::workspace::Workspace;
using iw::core::document::Document;
using iw::core::foundation::ContentId;

namespace {

const QString kRecoveryRoot = QStringLiteral("IW_RECOVERY_ROOT");
const QString kRecoveryProject = QStringLiteral("IW_RECOVERY_PROJECT");

const Document *recoveryDocumentTitled(const Workspace &ws, const QString &title)
{
    for (const auto &[id, object] : ws.project().objects()) {
        const auto *document = dynamic_cast<const Document *>(object.get());
        if (document && document->title() == title)
            return document;
    }
    return nullptr;
}

// A project with three documents: one the changes leave alone, one they
// rewrite and one they remove.
void makeRecoveryProject(const QString &path)
{
    Workspace blank;
    for (const char *title : { "Kept", "Rewritten", "Removed" }) {
        auto document = std::make_unique<Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, QString::fromLatin1(title));
        document->setBody(QStringLiteral("As saved."));
        blank.project().addObject(std::move(document));
    }
    const bool single = path.endsWith(QStringLiteral(".inkwarden"));
    ASSERT_TRUE(single ? blank.saveAs(path).ok() : blank.saveAsFolder(path).ok());
}

// The changes a session makes and never saves: every kind of file a save
// writes or removes.
void makeRecoveryChanges(Workspace &ws)
{
    iw::core::undo::UndoStack &stack = ws.undoStack();
    auto *rewritten = const_cast<Document *>(recoveryDocumentTitled(ws, QStringLiteral("Rewritten")));
    ASSERT_NE(rewritten, nullptr);
    stack.push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
        rewritten, QStringLiteral("Written after the last save.")));
    stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(
        &ws.project(), recoveryDocumentTitled(ws, QStringLiteral("Removed"))->id()));
    stack.push(std::make_unique<iw::core::content::AddObjectCommand>(&ws.project(),
        std::make_unique<Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Added"))));
    stack.push(std::make_unique<iw::core::taxonomy::AddCategoryCommand>(&ws.project().taxonomy(),
        iw::core::taxonomy::Category(iw::core::foundation::CategoryId::create(), QStringLiteral("Harbours"))));
}

void expectRecoveredChanges(const Workspace &ws)
{
    const Document *rewritten = recoveryDocumentTitled(ws, QStringLiteral("Rewritten"));
    ASSERT_NE(rewritten, nullptr);
    EXPECT_EQ(rewritten->body(), QStringLiteral("Written after the last save."));
    EXPECT_EQ(recoveryDocumentTitled(ws, QStringLiteral("Kept"))->body(), QStringLiteral("As saved."));
    EXPECT_EQ(recoveryDocumentTitled(ws, QStringLiteral("Removed")), nullptr);
    EXPECT_NE(recoveryDocumentTitled(ws, QStringLiteral("Added")), nullptr);
    bool harbours = false;
    for (const auto &id : ws.project().taxonomy().categoryIds())
        harbours = harbours || ws.project().taxonomy().category(id)->name() == QStringLiteral("Harbours");
    EXPECT_TRUE(harbours);
}

// The project data files under the folder, with their bytes.
std::map<QString, QByteArray> recoveryDataFiles(const QString &folder)
{
    return iw::test::folderFiles(folder, { QStringLiteral("*.json") });
}

// The state files of every session under the root.
QStringList recoveryStateFiles(const QString &root)
{
    QStringList found;
    QDirIterator it(root, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

qint64 recoveryInode(const QString &path)
{
    struct stat info
    { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : -1;
}

// A session that makes the changes, writes its recovery state and dies
// without closing anything; run in a child process by the tests below.
void crashAfterWritingRecovery(const QString &project, const QString &root)
{
    std::unique_ptr<QProcess> child = iw::test::startTestChild(
        QStringLiteral("DISABLED_RecoveryChild.*"), { { kRecoveryProject, project }, { kRecoveryRoot, root } });
    ASSERT_TRUE(child->waitForFinished(60000));
    ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();
    ASSERT_EQ(recoveryStateFiles(root).size(), 1);
}

class RecoveryStateTest : public ::testing::Test
{
protected:
    void SetUp() override { iw::test::ensureApplication(); }

    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("recovery"));
};

} // namespace

// Runs only inside the child process started by the tests below.
TEST(DISABLED_RecoveryChild, WritesAndDies)
{
    iw::test::ensureApplication();
    auto opened = Workspace::open(qEnvironmentVariable("IW_RECOVERY_PROJECT"));
    ASSERT_TRUE(opened.ok());
    Workspace &ws = *opened.value();
    makeRecoveryChanges(ws);
    RecoveryState state(ws, qEnvironmentVariable("IW_RECOVERY_ROOT"));
    ASSERT_TRUE(state.write().ok());
    // Ends as a crash does: nothing is destroyed, nothing cleared.
    std::_Exit(0);
}

TEST_F(RecoveryStateTest, WrittenOnlyWhileModifiedWithTheFilesTheNextSaveWrites)
{
    const QString folder = dir.filePath(QStringLiteral("Saga"));
    makeRecoveryProject(folder);
    auto opened = Workspace::open(folder);
    ASSERT_TRUE(opened.ok());
    Workspace &ws = *opened.value();
    RecoveryState state(ws, root);

    ASSERT_TRUE(state.write().ok());
    EXPECT_TRUE(recoveryStateFiles(root).isEmpty());

    const std::map<QString, QByteArray> onDisk = recoveryDataFiles(folder);
    const ContentId kept = recoveryDocumentTitled(ws, QStringLiteral("Kept"))->id();
    const ContentId removed = recoveryDocumentTitled(ws, QStringLiteral("Removed"))->id();
    makeRecoveryChanges(ws);
    ASSERT_TRUE(state.write().ok());
    EXPECT_EQ(recoveryStateFiles(root), QStringList { state.statePath() });
    // Written beside the project, never into it.
    EXPECT_EQ(recoveryDataFiles(folder), onDisk);

    const QJsonObject written = QJsonDocument::fromJson(iw::test::readFile(state.statePath())).object();
    EXPECT_EQ(written.value(u"project").toString(), QFileInfo(folder).absoluteFilePath());
    std::map<QString, QJsonObject> files;
    for (const QJsonValue &file : written.value(u"files").toArray())
        files[file.toObject().value(u"path").toString()] = file.toObject();
    const QString removedPath = QStringLiteral("objects/") + removed.toString() + QStringLiteral(".json");
    EXPECT_EQ(files.count(QStringLiteral("objects/") + kept.toString() + QStringLiteral(".json")), 0u);
    ASSERT_EQ(files.count(removedPath), 1u);
    EXPECT_TRUE(files[removedPath].value(u"remove").toBool());
    int taxonomy = 0;
    int added = 0;
    for (const auto &[path, file] : files) {
        taxonomy += path.startsWith(QStringLiteral("taxonomy/"));
        const QByteArray bytes = QByteArray::fromBase64(file.value(u"bytes").toString().toLatin1());
        added += bytes.contains("\"Added\"");
        // The base is the file the change replaces, as it is on disk.
        const auto before = onDisk.find(path);
        EXPECT_EQ(file.value(u"base").toString().toLatin1(),
            before == onDisk.end() ? QByteArray()
                                   : QCryptographicHash::hash(before->second, QCryptographicHash::Sha256).toHex())
            << path.toStdString();
    }
    EXPECT_EQ(taxonomy, 1);
    EXPECT_EQ(added, 1);

    // Nothing changed since: the state is not written again.
    const qint64 inode = recoveryInode(state.statePath());
    ASSERT_TRUE(state.write().ok());
    EXPECT_EQ(recoveryInode(state.statePath()), inode);

    ASSERT_TRUE(ws.save().ok());
    EXPECT_TRUE(recoveryStateFiles(root).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(state.folder()));
}

// A crash leaves the state; the next open of the project takes the changes
// back as unsaved ones, which a save then writes as if the crash had not
// happened. The same for a single-file project, whose working folder is
// what the changes apply to, and for a folder whose object files the
// record cannot vouch for, whose state holds what a full save would write.
TEST_F(RecoveryStateTest, ChangesComeBackAfterACrashAndSaveLikeTheirOwn)
{
    struct CrashCase
    {
        const char *name;
        const char *project;
        bool renameAnObjectFile;
    };
    const CrashCase cases[] = {
        { "folder", "Saga", false },
        { "single file", "Saga.inkwarden", false },
        { "folder with an object file not named by its object", "Chronicle", true },
    };
    for (const CrashCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString project = dir.filePath(QString::fromLatin1(c.project));
        makeRecoveryProject(project);
        if (c.renameAnObjectFile) {
            auto saved = Workspace::open(project);
            ASSERT_TRUE(saved.ok());
            const QDir objects(QDir(project).filePath(QStringLiteral("objects")));
            const QString kept = recoveryDocumentTitled(**saved, QStringLiteral("Kept"))->id().toString();
            ASSERT_TRUE(QFile::rename(objects.filePath(kept + QStringLiteral(".json")),
                objects.filePath(QStringLiteral("kept by hand.json"))));
        }
        crashAfterWritingRecovery(project, root);

        auto opened = Workspace::open(project);
        ASSERT_TRUE(opened.ok());
        Workspace &ws = *opened.value();
        const std::map<QString, QByteArray> onDisk = recoveryDataFiles(ws.folderPath());
        EXPECT_FALSE(ws.isModified());
        {
            RecoveryState state(ws, root);
            const RecoveryRestore restored = state.restore();
            EXPECT_EQ(restored.outcome, RecoveryRestore::Outcome::restored);
            EXPECT_EQ(
                restored.message, QStringLiteral("Restored unsaved changes from a session that ended unexpectedly."));
            EXPECT_TRUE(ws.isModified());
            expectRecoveredChanges(ws);
            EXPECT_EQ(recoveryDataFiles(ws.folderPath()), onDisk);
            // The state is this session's now: the dead one's is gone.
            EXPECT_EQ(recoveryStateFiles(root), QStringList { state.statePath() });

            ASSERT_TRUE(ws.save().ok());
            EXPECT_FALSE(ws.isModified());
            EXPECT_TRUE(recoveryStateFiles(root).isEmpty());
        }
        auto reopened = Workspace::open(project);
        ASSERT_TRUE(reopened.ok());
        expectRecoveredChanges(**reopened);
        RecoveryState again(**reopened, root);
        EXPECT_EQ(again.restore().outcome, RecoveryRestore::Outcome::none);
        EXPECT_FALSE((*reopened)->isModified());
    }
}

// Another window on the same project is no crashed session: its changes are
// its own, and stay where they are.
TEST_F(RecoveryStateTest, ALivingSessionsChangesAreNotTakenIn)
{
    const QString folder = dir.filePath(QStringLiteral("Saga"));
    makeRecoveryProject(folder);
    auto first = Workspace::open(folder);
    ASSERT_TRUE(first.ok());
    makeRecoveryChanges(**first);
    auto living = std::make_unique<RecoveryState>(**first, root);
    ASSERT_TRUE(living->write().ok());

    auto second = Workspace::open(folder);
    ASSERT_TRUE(second.ok());
    RecoveryState other(**second, root);
    EXPECT_EQ(other.restore().outcome, RecoveryRestore::Outcome::none);
    EXPECT_FALSE((*second)->isModified());
    EXPECT_EQ(recoveryDocumentTitled(**second, QStringLiteral("Rewritten"))->body(), QStringLiteral("As saved."));
    EXPECT_EQ(recoveryStateFiles(root), QStringList { living->statePath() });

    // Closed cleanly (the writer discarded the changes): nothing is left.
    living.reset();
    EXPECT_TRUE(recoveryStateFiles(root).isEmpty());
}

// Changes made on a file another program has rewritten since are not laid
// over that program's work: they are kept aside and the writer told where.
TEST_F(RecoveryStateTest, ChangesToAFileThatMovedOnAreKeptAside)
{
    const QString folder = dir.filePath(QStringLiteral("Saga"));
    makeRecoveryProject(folder);
    crashAfterWritingRecovery(folder, root);
    {
        auto outside = Workspace::open(folder);
        ASSERT_TRUE(outside.ok());
        auto *rewritten = const_cast<Document *>(recoveryDocumentTitled(**outside, QStringLiteral("Rewritten")));
        (*outside)->undoStack().push(
            std::make_unique<iw::core::document::SetDocumentBodyCommand>(rewritten, QStringLiteral("Their text.")));
        ASSERT_TRUE((*outside)->save().ok());
    }

    auto opened = Workspace::open(folder);
    ASSERT_TRUE(opened.ok());
    RecoveryState state(**opened, root);
    const RecoveryRestore restored = state.restore();
    EXPECT_EQ(restored.outcome, RecoveryRestore::Outcome::keptAside);
    EXPECT_TRUE(QFileInfo::exists(restored.keptPath));
    EXPECT_TRUE(restored.message.contains(QDir::toNativeSeparators(restored.keptPath)));
    EXPECT_FALSE((*opened)->isModified());
    EXPECT_EQ(recoveryDocumentTitled(**opened, QStringLiteral("Rewritten"))->body(), QStringLiteral("Their text."));
    // Told once: a later open does not offer it again.
    EXPECT_EQ(state.restore().outcome, RecoveryRestore::Outcome::none);
}
