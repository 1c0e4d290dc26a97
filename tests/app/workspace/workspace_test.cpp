#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/taxonomy/taxonomycommands.h"
#include "support/appfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace iw::app;
using namespace iw::core;
using foundation::ContentId;
using foundation::ErrorCode;
using iw::test::readFile;
using iw::test::writeFile;
using workspace::WorkingCopyRecovery;
using workspace::Workspace;

namespace {

const QString kSaveConflict = QStringLiteral("The project changed on disk since it was opened, so saving now would "
                                             "overwrite those changes. Review them first.");

ContentId addTaggedObject(Workspace &ws, const QString &tag)
{
    auto object = std::make_unique<content::ContentObject>(ContentId::create(), content::ObjectKind::entity);
    object->setTags({ tag });
    const ContentId id = object->id();
    ws.undoStack().push(std::make_unique<content::AddObjectCommand>(&ws.project(), std::move(object)));
    return id;
}

void setTag(Workspace &ws, ContentId id, const QString &tag)
{
    ws.undoStack().push(
        std::make_unique<content::SetObjectTagsCommand>(ws.project().object(id), std::set<QString> { tag }));
}

QString objectFile(const QString &folder, ContentId id)
{
    return QDir(folder).filePath(QStringLiteral("objects/") + id.toString() + QStringLiteral(".json"));
}

// A saved folder project with one object, opened in a workspace.
struct FolderProject
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Novel"));
    std::unique_ptr<Workspace> ws;
    ContentId id;

    FolderProject()
    {
        Workspace blank;
        id = addTaggedObject(blank, QStringLiteral("a"));
        EXPECT_TRUE(blank.saveAsFolder(folder).ok());
        auto opened = Workspace::open(folder);
        EXPECT_TRUE(opened.ok());
        ws = std::move(opened).value();
    }
};

// Sleeps long enough for the file system to record a new modification time.
void tick()
{
    QThread::msleep(20);
}

} // namespace

TEST(Workspace, BlankWorkspaceHasNoSaveLocation)
{
    iw::test::TemporaryUserData userData;
    Workspace ws;
    EXPECT_FALSE(ws.hasSaveLocation());
    EXPECT_EQ(ws.save().message(),
        QStringLiteral("This project has no save location yet. Choose Save As to pick where to keep it."));
    EXPECT_EQ(ws.reloadFromDisk().message(), QStringLiteral("This project has no save location to reload from."));
    EXPECT_TRUE(ws.planExternalMerge().value().empty());
    EXPECT_FALSE(ws.changedFiles().value().hasChanges());
}

TEST(Workspace, OpenMissingPathFails)
{
    QTemporaryDir dir;
    EXPECT_FALSE(Workspace::open(dir.filePath(QStringLiteral("nope"))).ok());
    EXPECT_FALSE(Workspace::open(dir.filePath(QStringLiteral("nope.inkwarden"))).ok());
}

TEST(Workspace, FolderSaveConflictsOnlyOnTextChanges)
{
    FolderProject p;
    setTag(*p.ws, p.id, QStringLiteral("b"));
    writeFile(QDir(p.folder).filePath(QStringLiteral("assets/map.png")), "picture");
    EXPECT_TRUE(p.ws->changedFiles().value().added.contains(QStringLiteral("assets/map.png")));
    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_FALSE(p.ws->isModified());

    // A text file the save does not write is the other program's to keep:
    // the save goes ahead around it, and it is still a change on disk.
    setTag(*p.ws, p.id, QStringLiteral("c"));
    writeFile(QDir(p.folder).filePath(QStringLiteral("notes.md")), "edited elsewhere");
    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_EQ(readFile(QDir(p.folder).filePath(QStringLiteral("notes.md"))), "edited elsewhere");
    EXPECT_TRUE(p.ws->hasExternalChanges());

    // A file the save would write, changed elsewhere, refuses the save.
    setTag(*p.ws, p.id, QStringLiteral("d"));
    const QByteArray theirs = readFile(objectFile(p.folder, p.id)).replace("\"c\"", "\"theirs\"");
    writeFile(objectFile(p.folder, p.id), theirs);
    const auto refused = p.ws->save();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code(), ErrorCode::conflict);
    EXPECT_EQ(refused.message(), kSaveConflict);
    EXPECT_EQ(readFile(objectFile(p.folder, p.id)), theirs);
    EXPECT_TRUE(p.ws->isModified());
}

TEST(Workspace, RelativeFolderPathStaysRelative)
{
    FolderProject p;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(p.dir.path());
    auto opened = Workspace::open(QStringLiteral("Novel"));
    QDir::setCurrent(saved);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value()->folderPath(), QStringLiteral("Novel"));
}

TEST(Workspace, ExternalEditsAreDetectedAndMerged)
{
    FolderProject p;
    const ContentId second = addTaggedObject(*p.ws, QStringLiteral("second"));
    ASSERT_TRUE(p.ws->save().ok());
    // In memory: change the first object. On disk: another program edits the
    // project file, adds an object file and deletes the second one.
    setTag(*p.ws, p.id, QStringLiteral("mine"));
    const ContentId added = ContentId::create();
    writeFile(objectFile(p.folder, added),
        QStringLiteral("{\n    \"id\": \"%1\",\n    \"type\": \"entity\"\n}\n").arg(added.toString()).toUtf8());
    QFile::remove(objectFile(p.folder, second));
    EXPECT_TRUE(p.ws->hasExternalChanges());

    const auto plan = p.ws->planExternalMerge().value();
    std::map<QString, workspace::FileMergeKind> kinds;
    for (const auto &result : plan)
        kinds[result.path] = result.kind;
    const QString first = QStringLiteral("objects/") + p.id.toString() + QStringLiteral(".json");
    EXPECT_EQ(kinds[first], workspace::FileMergeKind::changedLocally);
    EXPECT_EQ(kinds[QStringLiteral("objects/") + added.toString() + QStringLiteral(".json")],
        workspace::FileMergeKind::addedOnDisk);
    EXPECT_EQ(kinds[QStringLiteral("objects/") + second.toString() + QStringLiteral(".json")],
        workspace::FileMergeKind::deletedOnDisk);

    const auto application = workspace::applyMergePlan(plan);
    ASSERT_TRUE(application.ok);
    ASSERT_TRUE(workspace::writeMergedFiles(p.folder, application.files));
    ASSERT_TRUE(filestore::removeProjectFiles(p.folder, application.deletions));
    ASSERT_TRUE(p.ws->reloadFromDisk().ok());
    EXPECT_TRUE(p.ws->project().contains(added));
    EXPECT_FALSE(p.ws->project().contains(second));
    EXPECT_EQ(p.ws->project().object(p.id)->tags(), std::set<QString> { QStringLiteral("mine") });
    EXPECT_FALSE(p.ws->isModified());
}

TEST(Workspace, ConflictingEditsNeverOverwriteEitherSide)
{
    FolderProject p;
    setTag(*p.ws, p.id, QStringLiteral("mine"));
    const QString path = objectFile(p.folder, p.id);
    QByteArray theirs = readFile(path);
    theirs.replace("\"a\"", "\"theirs\"");
    writeFile(path, theirs);
    const auto plan = p.ws->planExternalMerge().value();
    ASSERT_EQ(workspace::conflictCount(plan), 1);
    EXPECT_FALSE(workspace::applyMergePlan(plan).ok);
    EXPECT_EQ(p.ws->save().error().code(), ErrorCode::conflict);
    EXPECT_EQ(readFile(path), theirs);
    EXPECT_EQ(p.ws->project().object(p.id)->tags(), std::set<QString> { QStringLiteral("mine") });
}

TEST(Workspace, SingleFileLifecycle)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    ContentId id;
    {
        Workspace ws;
        id = addTaggedObject(ws, QStringLiteral("a"));
        ASSERT_TRUE(ws.saveAs(file).ok());
        EXPECT_TRUE(ws.isBundled());
        EXPECT_TRUE(ws.folderPath().startsWith(QDir(userData.appData()).filePath(QStringLiteral("workingcopies"))));
    }
    auto opened = Workspace::open(file);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    Workspace &ws = *opened.value();
    EXPECT_EQ(ws.workingCopyRecovery(), WorkingCopyRecovery::reusedCopy);
    EXPECT_TRUE(ws.project().contains(id));

    setTag(ws, id, QStringLiteral("b"));
    ASSERT_TRUE(ws.save().ok());
    auto reread = persistence::readBundleEntries(readFile(file));
    ASSERT_TRUE(reread.has_value());
    EXPECT_TRUE(reread->value(QStringLiteral("objects/") + id.toString() + QStringLiteral(".json")).contains(u"\"b\""));

    // Rewriting the file with its own bytes (a new time) changes nothing on
    // disk: the bytes decide, and the save goes ahead.
    tick();
    const QByteArray bytes = readFile(file);
    writeFile(file, bytes);
    setTag(ws, id, QStringLiteral("c"));
    ASSERT_TRUE(ws.save().ok());
    ASSERT_TRUE(ws.reloadFromDisk().ok());
    EXPECT_EQ(ws.project().object(id)->tags(), std::set<QString> { QStringLiteral("c") });

    // Other bytes are another program's save: refused, and taken in by a reload.
    tick();
    writeFile(file, bytes);
    setTag(ws, id, QStringLiteral("d"));
    EXPECT_EQ(ws.save().error().code(), ErrorCode::conflict);
    ASSERT_TRUE(ws.reloadFromDisk().ok());
    EXPECT_EQ(ws.project().object(id)->tags(), std::set<QString> { QStringLiteral("b") });

    ASSERT_TRUE(ws.saveAsFolder(dir.filePath(QStringLiteral("AsFolder"))).ok());
    EXPECT_FALSE(ws.isBundled());
}

TEST(Workspace, WorkingCopyRecoveryOutcomes)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    ContentId id;
    QString folder;
    {
        Workspace ws;
        id = addTaggedObject(ws, QStringLiteral("saved"));
        ASSERT_TRUE(ws.saveAs(file).ok());
        folder = ws.folderPath();
    }
    // The program saved the working folder but ended before packing it.
    {
        auto ws = Workspace::open(file).value();
        setTag(*ws, id, QStringLiteral("unsaved"));
        ASSERT_TRUE(persistence::saveProject(ws->project(), folder).ok());
    }
    {
        auto ws = Workspace::open(file);
        ASSERT_TRUE(ws.ok());
        EXPECT_EQ(ws.value()->workingCopyRecovery(), WorkingCopyRecovery::restoredUnsavedChanges);
        EXPECT_EQ(ws.value()->project().object(id)->tags(), std::set<QString> { QStringLiteral("unsaved") });
    }
    // Another program replaced the file while the folder differs from it.
    {
        auto ws = Workspace::open(file).value();
        setTag(*ws, id, QStringLiteral("in folder"));
        ASSERT_TRUE(persistence::saveProject(ws->project(), folder).ok());
    }
    {
        Workspace other;
        addTaggedObject(other, QStringLiteral("other"));
        QTemporaryDir otherDir;
        ASSERT_TRUE(other.saveAsFolder(otherDir.path()).ok());
        ASSERT_TRUE(persistence::writeProjectBundle(otherDir.path(), file).ok());
    }
    auto ws = Workspace::open(file);
    ASSERT_TRUE(ws.ok());
    EXPECT_EQ(ws.value()->workingCopyRecovery(), WorkingCopyRecovery::replacedStaleCopy);
    EXPECT_FALSE(ws.value()->project().contains(id));
    const QString backup = ws.value()->recoveryBackupPath();
    EXPECT_TRUE(QFileInfo(backup).isFile());
    EXPECT_TRUE(backup.startsWith(QDir(userData.appData()).filePath(QStringLiteral("backups/Novel/Novel-"))));
    auto saved = persistence::readBundleEntries(readFile(backup));
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(
        saved->value(QStringLiteral("objects/") + id.toString() + QStringLiteral(".json")).contains(u"in folder"));
}

// When the stale folder cannot be backed up it holds the only copy of the
// writer's latest work: it must be kept, not removed.
TEST(Workspace, StaleFolderKeptWhenBackupFails)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    QString folder;
    {
        Workspace ws;
        addTaggedObject(ws, QStringLiteral("x"));
        ASSERT_TRUE(ws.saveAs(file).ok());
        folder = ws.folderPath();
    }
    writeFile(QDir(folder).filePath(QStringLiteral("notes.md")), "only copy");
    QFile::remove(workspace::markerPathFor(folder));
    workspace::WorkingCopyPaths paths = workspace::desktopWorkingCopyPaths(file);
    writeFile(paths.backupFolder, "a file where the backups folder should be");
    auto result = workspace::prepareWorkingCopy(file, paths);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("notes.md"))), QByteArray("only copy"));
}

TEST(Workspace, WorkingFoldersFollowTheFileSystemsCaseRule)
{
    const QString root = QStringLiteral("/data/workingcopies");
    const QString a = workspace::workingFolderFor(root, QStringLiteral("/books/Novel.inkwarden"));
    EXPECT_EQ(a, workspace::workingFolderFor(root, QStringLiteral("/books/./x/../Novel.inkwarden")));
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    EXPECT_EQ(a, workspace::workingFolderFor(root, QStringLiteral("/books/NOVEL.inkwarden")));
#else
    EXPECT_NE(a, workspace::workingFolderFor(root, QStringLiteral("/books/NOVEL.inkwarden")));
#endif
    EXPECT_TRUE(QFileInfo(workspace::workingFolderFor(root, QStringLiteral("/b/   .inkwarden")))
                    .fileName()
                    .startsWith(QStringLiteral("project-")));
    EXPECT_EQ(workspace::sanitizeFileName(QStringLiteral("a/b:c*d")), QStringLiteral("a_b_c_d"));
    EXPECT_EQ(workspace::sanitizeFileName(QStringLiteral("   ")), QStringLiteral("project"));
}

TEST(Workspace, SaveAsCarriesAssetsAlong)
{
    iw::test::TemporaryUserData userData;
    FolderProject p;
    writeFile(QDir(p.folder).filePath(QStringLiteral("assets/map.png")), "picture");
    const QString file = p.dir.filePath(QStringLiteral("Copy.inkwarden"));
    ASSERT_TRUE(p.ws->saveAs(file).ok());
    auto hashes = persistence::hashBundleEntries(readFile(file));
    ASSERT_TRUE(hashes.has_value());
    EXPECT_TRUE(hashes->contains(QStringLiteral("assets/map.png")));

    const QString folder = p.dir.filePath(QStringLiteral("Copy"));
    ASSERT_TRUE(p.ws->saveAsFolder(folder).ok());
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("assets/map.png"))), QByteArray("picture"));
}

// Save As writes a new working folder and packs the file from the bytes it
// wrote: the file must be exactly what that folder packs to, the folder must
// hold nothing else, and the snapshots must describe both, so the next open
// reuses the folder and nothing counts as changed.
TEST(Workspace, SaveAsFileIsExactlyItsWorkingFolder)
{
    struct Case
    {
        const char *name;
        bool media;
        bool earlierSession; // the file's working folder is left from another project
    };
    const Case cases[] = {
        { "new file", false, false },
        { "new file with media", true, false },
        { "onto a file an earlier session left a working folder for", true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::TemporaryUserData userData;
        FolderProject p;
        if (c.media) {
            writeFile(QDir(p.folder).filePath(QStringLiteral("assets/map.png")), QByteArray("\x89PNG\0picture", 12));
            writeFile(QDir(p.folder).filePath(QStringLiteral("assets/notes/read me.md")), "# Notes\n");
        }
        const QString file = p.dir.filePath(QStringLiteral("Copy.inkwarden"));
        if (c.earlierSession) {
            Workspace other;
            for (int i = 0; i < 3; ++i)
                addTaggedObject(other, QStringLiteral("other-%1").arg(i));
            ASSERT_TRUE(other.saveAs(file).ok());
        }
        ASSERT_TRUE(p.ws->saveAs(file).ok());
        const Workspace &ws = *p.ws;
        EXPECT_FALSE(ws.isModified());
        const auto packed = persistence::buildProjectBundle(ws.folderPath());
        ASSERT_TRUE(packed.ok()) << packed.message().toStdString();
        EXPECT_EQ(readFile(file), packed.value());
        const auto entries = persistence::readBundleEntries(packed.value());
        ASSERT_TRUE(entries.has_value());
        EXPECT_EQ(entries->contains(QStringLiteral("assets/notes/read me.md")), c.media);
        EXPECT_EQ(entries->size(), c.media ? 3 : 2); // project.json, one object, the text medium

        EXPECT_FALSE(ws.hasExternalChanges());
        const auto changed = ws.changedFiles();
        ASSERT_TRUE(changed.ok());
        EXPECT_FALSE(changed->hasChanges()) << changed->added.join(u' ').toStdString();
        const auto merge = ws.planExternalMerge();
        ASSERT_TRUE(merge.ok());
        EXPECT_EQ(merge->size(), 2u); // project.json and the object file
        for (const workspace::FileMergeResult &result : *merge)
            EXPECT_EQ(result.kind, workspace::FileMergeKind::identical) << result.path.toStdString();

        // The next open, once this workspace has given its working folder
        // up (while it works in it, no other takes it), reuses the folder.
        p.ws.reset();
        auto reopened = Workspace::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        EXPECT_EQ(reopened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::reusedCopy);
        const content::ContentObject *object = reopened.value()->project().object(p.id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->tags(), std::set<QString> { QStringLiteral("a") });
    }
}

// Save As, in either form and twice onto the same place (the second time
// the first one's working folder makes way), then an open elsewhere: what
// the new place holds is the source folder's objects and media byte for
// byte, and no folder that made way is left behind in the working copies.
TEST(Workspace, SaveAsThenOpenGivesTheSameFilesInBothForms)
{
    struct Shape
    {
        const char *name;
        int objects;
        bool media;
    };
    const Shape shapes[] = {
        { "one object", 1, false },
        { "many objects", 40, false },
        { "objects and media in nested folders", 5, true },
    };
    for (const Shape &shape : shapes) {
        for (const bool singleFile : { true, false }) {
            SCOPED_TRACE(std::string(shape.name) + (singleFile ? ", single file" : ", folder"));
            iw::test::TemporaryUserData userData;
            QTemporaryDir dir;
            const QString source = dir.filePath(QStringLiteral("Source"));
            {
                // Saved once and opened again, so its files are in the form
                // every save writes them.
                Workspace blank;
                for (int i = 0; i < shape.objects; ++i)
                    addTaggedObject(blank, QStringLiteral("tag %1 \u00e9\u4e2d").arg(i));
                ASSERT_TRUE(blank.saveAsFolder(dir.filePath(QStringLiteral("First"))).ok());
                auto first = Workspace::open(dir.filePath(QStringLiteral("First")));
                ASSERT_TRUE(first.ok()) << first.message().toStdString();
                ASSERT_TRUE(first.value()->saveAsFolder(source).ok());
            }
            if (shape.media) {
                writeFile(QDir(source).filePath(QStringLiteral("assets/map.png")), QByteArray("\x89PNG\0\r\n\x1a", 8));
                writeFile(QDir(source).filePath(QStringLiteral("assets/notes/deep/read me.md")), "# Notes\n");
            }
            const std::map<QString, QByteArray> expected = iw::test::folderFiles(source);
            const QString target = dir.filePath(singleFile ? QStringLiteral("Copy.inkwarden") : QStringLiteral("Copy"));
            for (int round = 0; round < 2; ++round) {
                auto opened = Workspace::open(source);
                ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
                const auto saved = singleFile ? opened.value()->saveAs(target) : opened.value()->saveAsFolder(target);
                ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
            }
            auto reopened = Workspace::open(target);
            ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
            EXPECT_EQ(iw::test::folderFiles(reopened.value()->folderPath()), expected);
            if (singleFile) {
                const auto packed = persistence::buildProjectBundle(source);
                ASSERT_TRUE(packed.ok());
                EXPECT_EQ(readFile(target), packed.value());
            }
            reopened.value().reset();
            workspace::waitForDiscardedFolders();
            const QString root = workspace::desktopWorkingCopyPaths(target).workingCopiesRoot;
            EXPECT_TRUE(
                QDir(root).entryList({ QStringLiteral(".discarded-*") }, QDir::AllEntries | QDir::Hidden).isEmpty());
        }
    }
}

// A folder that made way but whose removal a program's end cut short is
// removed by the next claim in its root; folders that are not leftovers stay.
TEST(Workspace, LeftoversOfDiscardedFoldersAreRemovedByTheNextClaim)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    const QString root = workspace::desktopWorkingCopyPaths(file).workingCopiesRoot;
    const QString leftover = QDir(root).filePath(QStringLiteral(".discarded-Novel-1234-5f"));
    const QString kept = QDir(root).filePath(QStringLiteral("Other-0123456789ab"));
    writeFile(QDir(leftover).filePath(QStringLiteral("objects/a.json")), "{}");
    writeFile(QDir(kept).filePath(QStringLiteral("project.json")), "{}");

    auto claimed = workspace::claimWorkingFolder(root, file);
    ASSERT_TRUE(claimed.ok()) << claimed.message().toStdString();
    workspace::waitForDiscardedFolders();
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(readFile(QDir(kept).filePath(QStringLiteral("project.json"))), QByteArray("{}"));

    // A folder that is not there is already out of the way; one that is
    // leaves its place at once.
    EXPECT_TRUE(workspace::discardFolder(QDir(root).filePath(QStringLiteral("missing"))).ok());
    ASSERT_TRUE(workspace::discardFolder(kept).ok());
    EXPECT_FALSE(QFileInfo::exists(kept));
    workspace::waitForDiscardedFolders();
    EXPECT_TRUE(QDir(root).entryList({ QStringLiteral(".discarded-*") }, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST(Workspace, LibrariesAreSavedOnlyWhenWritableAndChanged)
{
    QTemporaryDir dir;
    const QString libraryFolder = dir.filePath(QStringLiteral("Library"));
    ContentId libraryObject;
    {
        Workspace library;
        libraryObject = addTaggedObject(library, QStringLiteral("lib"));
        ASSERT_TRUE(library.saveAsFolder(libraryFolder).ok());
    }
    // A file the project never loaded from the library folder.
    const QString foreign = QDir(libraryFolder).filePath(QStringLiteral("objects/notes.json"));
    writeFile(foreign, "not json at all");
    const QString projectFile = QDir(libraryFolder).filePath(QStringLiteral("project.json"));

    FolderProject p;
    p.ws->undoStack().push(std::make_unique<project::SetLibraryMountsCommand>(&p.ws->project(),
        std::vector<project::LibraryMount> {
            { QDir(p.folder).relativeFilePath(libraryFolder), QStringLiteral("Lib"), true } }));
    ASSERT_TRUE(p.ws->remountLibraries().ok());
    // The foreign file makes the library unloadable: it is unavailable, and
    // nothing of it is ever written.
    EXPECT_EQ(p.ws->libraries().unavailable().size(), 1u);
    QFile::remove(foreign);
    ASSERT_TRUE(p.ws->remountLibraries().ok());
    ASSERT_EQ(p.ws->libraries().libraries().size(), 1u);
    writeFile(QDir(libraryFolder).filePath(QStringLiteral("objects/extra.json")),
        QStringLiteral("{\"id\": \"%1\", \"type\": \"entity\"}").arg(ContentId::create().toString()).toUtf8());

    const QDateTime stamp = QFileInfo(projectFile).lastModified();
    tick();
    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_EQ(QFileInfo(projectFile).lastModified(), stamp); // unchanged library: not written
    EXPECT_TRUE(QFile::exists(QDir(libraryFolder).filePath(QStringLiteral("objects/extra.json"))));

    auto *object = p.ws->libraries().findObject(p.ws->project(), libraryObject);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(p.ws->libraries().isEditable(p.ws->project(), libraryObject));
    p.ws->undoStack().push(
        std::make_unique<content::SetObjectTagsCommand>(object, std::set<QString> { QStringLiteral("edited") }));
    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_TRUE(readFile(objectFile(libraryFolder, libraryObject)).contains("edited"));
    // Added after the mount: not loaded from the library, so never pruned.
    EXPECT_TRUE(QFile::exists(QDir(libraryFolder).filePath(QStringLiteral("objects/extra.json"))));
}

TEST(Workspace, FailedLibrarySaveLeavesNoFalseConflict)
{
    QTemporaryDir dir;
    const QString libraryFolder = dir.filePath(QStringLiteral("Library"));
    ContentId libraryObject;
    {
        Workspace library;
        libraryObject = addTaggedObject(library, QStringLiteral("lib"));
        ASSERT_TRUE(library.saveAsFolder(libraryFolder).ok());
    }
    FolderProject p;
    p.ws->undoStack().push(std::make_unique<project::SetLibraryMountsCommand>(
        &p.ws->project(), std::vector<project::LibraryMount> { { libraryFolder, QStringLiteral("Lib"), true } }));
    ASSERT_TRUE(p.ws->remountLibraries().ok());
    p.ws->undoStack().push(std::make_unique<content::SetObjectTagsCommand>(
        p.ws->libraries().findObject(p.ws->project(), libraryObject), std::set<QString> { QStringLiteral("edited") }));
    // Make the library's object file unwritable: a folder stands in its place.
    const QString target = objectFile(libraryFolder, libraryObject);
    QFile::remove(target);
    QDir().mkpath(target);
    EXPECT_FALSE(p.ws->save().ok());
    EXPECT_TRUE(p.ws->isModified());
    QDir(target).removeRecursively();
    // The project's own files were written by the failed save; the next save
    // must not mistake them for another program's changes.
    EXPECT_FALSE(p.ws->hasExternalChanges());
    EXPECT_TRUE(p.ws->save().ok());
    EXPECT_FALSE(p.ws->isModified());
}

// A save whose disk work runs on a worker writes what the project held when
// it started; an edit made meanwhile stays unsaved until the next save, and
// what the worker wrote is never taken for another program's change.
TEST(Workspace, BackgroundSaveLeavesLaterEditsUnsaved)
{
    FolderProject p;
    setTag(*p.ws, p.id, QStringLiteral("b"));
    ASSERT_FALSE(p.ws->startSave(nullptr).has_value());
    EXPECT_TRUE(p.ws->isSaving());
    setTag(*p.ws, p.id, QStringLiteral("c"));
    const auto finished = p.ws->finishSave();
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(finished->ok()) << finished->message().toStdString();
    EXPECT_FALSE(p.ws->isSaving());
    EXPECT_TRUE(readFile(objectFile(p.folder, p.id)).contains("\"b\""));
    EXPECT_TRUE(p.ws->isModified());
    EXPECT_FALSE(p.ws->hasExternalChanges());
    EXPECT_FALSE(p.ws->finishSave().has_value());

    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_TRUE(readFile(objectFile(p.folder, p.id)).contains("\"c\""));
    EXPECT_FALSE(p.ws->isModified());

    // Undone back to what the worker wrote while it still runs: clean.
    setTag(*p.ws, p.id, QStringLiteral("d"));
    ASSERT_FALSE(p.ws->startSave(nullptr).has_value());
    p.ws->undoStack().undo();
    setTag(*p.ws, p.id, QStringLiteral("d"));
    ASSERT_TRUE(p.ws->finishSave().value().ok());
    EXPECT_FALSE(p.ws->isModified());

    // Another program's change of a file the worker writes fails the save
    // and writes nothing.
    setTag(*p.ws, p.id, QStringLiteral("e"));
    const QByteArray theirs = readFile(objectFile(p.folder, p.id)).replace("\"d\"", "\"theirs\"");
    writeFile(objectFile(p.folder, p.id), theirs);
    ASSERT_FALSE(p.ws->startSave(nullptr).has_value());
    const auto refused = p.ws->finishSave();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error().code(), ErrorCode::conflict);
    EXPECT_EQ(readFile(objectFile(p.folder, p.id)), theirs);
    EXPECT_TRUE(p.ws->isModified());
}

// A save looks only at the files it writes: another
// file edited in place stays as the other program left it, and is still
// reported as a change on disk.
TEST(Workspace, SaveLeavesOtherFilesEditedInPlace)
{
    FolderProject p;
    const ContentId other = addTaggedObject(*p.ws, QStringLiteral("other"));
    ASSERT_TRUE(p.ws->save().ok());
    QFile edited(objectFile(p.folder, other));
    ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
    QByteArray theirs = edited.readAll();
    theirs.replace("\"other\"", "\"their\"");
    ASSERT_TRUE(edited.seek(0));
    ASSERT_EQ(edited.write(theirs), theirs.size());
    edited.close();

    setTag(*p.ws, p.id, QStringLiteral("mine"));
    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_TRUE(readFile(objectFile(p.folder, p.id)).contains("\"mine\""));
    EXPECT_EQ(readFile(objectFile(p.folder, other)), theirs);
    EXPECT_TRUE(p.ws->hasExternalChanges());
    // Changing that object now would overwrite their edit: refused.
    setTag(*p.ws, other, QStringLiteral("again"));
    EXPECT_EQ(p.ws->save().error().code(), ErrorCode::conflict);
    EXPECT_EQ(readFile(objectFile(p.folder, other)), theirs);
}

// A save with nothing to write touches no file, even when another program
// changed the folder: there is nothing of the writer's to overwrite it with.
TEST(Workspace, SaveWithNothingToWriteTouchesNothing)
{
    FolderProject p;
    setTag(*p.ws, p.id, QStringLiteral("b"));
    ASSERT_TRUE(p.ws->save().ok());
    setTag(*p.ws, p.id, QStringLiteral("c"));
    p.ws->undoStack().undo();
    const QByteArray before = readFile(objectFile(p.folder, p.id));
    const QString notes = QDir(p.folder).filePath(QStringLiteral("notes.md"));
    writeFile(notes, "elsewhere");
    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_EQ(readFile(objectFile(p.folder, p.id)), before);
    EXPECT_EQ(readFile(notes), "elsewhere");
    EXPECT_TRUE(p.ws->hasExternalChanges());
}

// project.json and the category files are made anew only when the project
// may have changed them, so every such change must reach them: a record set
// through a command, a category renamed, and a pinned object removed (and
// brought back), which changes the pins written without any record's setter.
TEST(Workspace, SavesWriteEveryChangeOfTheRecordsAndCategories)
{
    struct Form
    {
        const char *name;
        bool singleFile;
    };
    for (const Form form : { Form { "folder", false }, Form { "single file", true } }) {
        SCOPED_TRACE(form.name);
        iw::test::TemporaryUserData userData;
        QTemporaryDir dir;
        const QString path
            = dir.filePath(form.singleFile ? QStringLiteral("Novel.inkwarden") : QStringLiteral("Novel"));
        const foundation::CategoryId category = foundation::CategoryId::create();
        ContentId pinned;
        {
            Workspace blank;
            pinned = addTaggedObject(blank, QStringLiteral("a"));
            blank.undoStack().push(std::make_unique<content::SetPinnedCommand>(&blank.project(), pinned, true));
            blank.undoStack().push(std::make_unique<taxonomy::AddCategoryCommand>(
                &blank.project().taxonomy(), taxonomy::Category(category, QStringLiteral("Places"))));
            ASSERT_TRUE((form.singleFile ? blank.saveAs(path) : blank.saveAsFolder(path)).ok());
        }
        auto opened = Workspace::open(path);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        Workspace &ws = *opened.value();
        const auto saved = [&](const QString &relative) {
            if (!form.singleFile)
                return QString::fromUtf8(readFile(QDir(path).filePath(relative)));
            const auto entries = persistence::readBundleEntries(readFile(path));
            return entries ? entries->value(relative) : QString();
        };
        const QString projectFile = QStringLiteral("project.json");
        const QString categoryFile = QStringLiteral("taxonomy/") + category.toString() + QStringLiteral(".json");
        ASSERT_TRUE(ws.save().ok());

        struct Step
        {
            const char *name;
            std::function<void()> change;
            std::function<bool()> saved;
        };
        const Step steps[] = {
            { "a record set by a command",
                [&] {
                    ws.undoStack().push(std::make_unique<project::SetPropertyMigrationAnswerCommand>(
                        &ws.project(), QStringLiteral("declined")));
                },
                [&] { return saved(projectFile).contains(u"\"declined\""); } },
            { "a category renamed",
                [&] {
                    ws.undoStack().push(std::make_unique<taxonomy::RenameCategoryCommand>(
                        &ws.project().taxonomy(), category, QStringLiteral("Realms")));
                },
                [&] { return saved(categoryFile).contains(u"\"Realms\""); } },
            { "the pinned object removed",
                [&] { ws.undoStack().push(std::make_unique<content::RemoveObjectCommand>(&ws.project(), pinned)); },
                [&] { return !saved(projectFile).contains(pinned.toString()); } },
            { "its removal undone", [&] { ws.undoStack().undo(); },
                [&] { return saved(projectFile).contains(pinned.toString()); } },
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            step.change();
            ASSERT_TRUE(ws.save().ok());
            EXPECT_TRUE(step.saved());
            EXPECT_FALSE(ws.isModified());
        }
    }
}

// The workspace holds what it last read or wrote of each file for the
// session (object files as a digest, their text taken when the object first
// changes): another program's edit of a long file is still found to the
// byte, a rewrite with the same bytes is not taken for an edit, and the
// taken text is the exact base of a three-way merge.
TEST(Workspace, EditsOfLongFilesAreFoundAndMergedExactly)
{
    const QString longTag = QStringLiteral("lantern-harbour-").repeated(120);
    const QString otherTag = QStringLiteral("river-stone-").repeated(120);
    struct Case
    {
        const char *name;
        std::function<QByteArray(QByteArray)> edit;
        bool found;
        workspace::FileMergeKind merge;
        // Whether the file is in the layout a save gives the loaded object;
        // one in another layout is held as a digest only, so once another
        // program rewrote it before the writer's first change, its base is
        // unknown and the merge is a conflict, never a guess.
        bool savedLayout = true;
    };
    const auto oneLetter = [](QByteArray bytes) { return bytes.replace("lantern-harbour-\",", "lantern-harbouR-\","); };
    const std::vector<Case> cases {
        { "one letter changed, same size", oneLetter, true, workspace::FileMergeKind::mergedCleanly },
        { "a line added at the end", [](QByteArray bytes) { return bytes.append('\n'); }, true,
            workspace::FileMergeKind::mergedCleanly },
        { "the same bytes written again", [](QByteArray bytes) { return bytes; }, false,
            workspace::FileMergeKind::changedLocally },
        { "one letter changed in a file of another layout", oneLetter, true, workspace::FileMergeKind::conflict,
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Novel"));
        ContentId id;
        {
            Workspace blank;
            if (c.savedLayout) {
                auto entity
                    = std::make_unique<entity::Entity>(ContentId::create(), foundation::CategoryId(), QString());
                id = entity->id();
                blank.undoStack().push(
                    std::make_unique<content::AddObjectCommand>(&blank.project(), std::move(entity)));
            } else {
                // A bare object of the entity kind: loaded, it is an entity,
                // which a save writes with more fields.
                id = addTaggedObject(blank, longTag);
            }
            blank.undoStack().push(std::make_unique<content::SetObjectTagsCommand>(
                blank.project().object(id), std::set<QString> { longTag, otherTag }));
            ASSERT_TRUE(blank.saveAsFolder(folder).ok());
        }
        auto opened = Workspace::open(folder);
        ASSERT_TRUE(opened.ok());
        Workspace &ws = *opened.value();
        const QString path = objectFile(folder, id);
        const QByteArray saved = readFile(path);
        ASSERT_GT(saved.size(), 3000);

        tick();
        const QByteArray theirs = c.edit(saved);
        ASSERT_EQ(c.found, theirs != saved);
        writeFile(path, theirs);
        EXPECT_EQ(ws.hasExternalChanges(), c.found);

        // The writer's own change on another line of the same file.
        ws.undoStack().push(std::make_unique<content::SetObjectLockCommand>(ws.project().object(id), true));
        const auto plan = ws.planExternalMerge();
        ASSERT_TRUE(plan.ok());
        const QString relative = QStringLiteral("objects/") + id.toString() + QStringLiteral(".json");
        const auto result = std::find_if(
            plan->begin(), plan->end(), [&](const workspace::FileMergeResult &r) { return r.path == relative; });
        ASSERT_NE(result, plan->end());
        EXPECT_EQ(result->kind, c.merge);
        if (c.merge == workspace::FileMergeKind::mergedCleanly) {
            // Their edit on top of the writer's form of the object.
            const QByteArray mine = persistence::projectFiles(ws.project()).value(relative);
            ASSERT_TRUE(mine.contains("\"locked\": true"));
            EXPECT_EQ(result->mergedText, QString::fromUtf8(c.edit(mine)));
        }

        const auto savedAgain = ws.save();
        EXPECT_EQ(savedAgain.ok(), !c.found);
        if (c.found) {
            EXPECT_EQ(savedAgain.error().code(), ErrorCode::conflict);
            EXPECT_EQ(readFile(path), theirs);
        } else {
            EXPECT_TRUE(readFile(path).contains("\"locked\": true"));
        }
    }
}

TEST(Autosave, SignalsFollowTheWorkspaceState)
{
    iw::test::ensureApplication();
    std::vector<QString> events;
    auto record = [&events](workspace::AutosaveController &controller) {
        QObject::connect(&controller, &workspace::AutosaveController::aboutToSave,
            [&] { events.push_back(QStringLiteral("about")); });
        QObject::connect(
            &controller, &workspace::AutosaveController::saved, [&] { events.push_back(QStringLiteral("saved")); });
        QObject::connect(&controller, &workspace::AutosaveController::saveFailed,
            [&](const QString &message) { events.push_back(message); });
    };
    {
        Workspace blank;
        addTaggedObject(blank, QStringLiteral("x"));
        workspace::AutosaveController controller(&blank);
        record(controller);
        controller.saveNow();
        EXPECT_EQ(events, std::vector<QString> { QStringLiteral("about") });
    }
    events.clear();
    FolderProject p;
    workspace::AutosaveController controller(p.ws.get());
    record(controller);
    EXPECT_EQ(controller.interval(), 30000);
    setTag(*p.ws, p.id, QStringLiteral("b"));
    controller.saveNow();
    controller.saveNow();
    EXPECT_EQ(
        events, (std::vector<QString> { QStringLiteral("about"), QStringLiteral("saved"), QStringLiteral("about") }));

    events.clear();
    setTag(*p.ws, p.id, QStringLiteral("c"));
    writeFile(objectFile(p.folder, p.id), readFile(objectFile(p.folder, p.id)).replace("\"b\"", "\"theirs\""));
    controller.setInterval(10);
    controller.start();
    QElapsedTimer timer;
    timer.start();
    while (events.size() < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    controller.stop();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], QStringLiteral("about"));
    EXPECT_EQ(events[1], kSaveConflict);
}

TEST(Workspace, ServerAndDesktopKeepSeparateWorkingCopies)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    {
        Workspace ws;
        addTaggedObject(ws, QStringLiteral("a"));
        ASSERT_TRUE(ws.saveAs(file).ok());
    }
    auto desktop = Workspace::open(file);
    auto server = Workspace::open(file, workspace::serverWorkingCopyPaths(file));
    ASSERT_TRUE(desktop.ok());
    ASSERT_TRUE(server.ok());
    const QDir data(userData.appData());
    EXPECT_TRUE(desktop.value()->folderPath().startsWith(data.filePath(QStringLiteral("workingcopies/"))));
    EXPECT_TRUE(server.value()->folderPath().startsWith(data.filePath(QStringLiteral("workingcopies-mcp/"))));
    EXPECT_EQ(workspace::serverWorkingCopyPaths(file).backupFolder, data.filePath(QStringLiteral("backups/Novel")));
}
