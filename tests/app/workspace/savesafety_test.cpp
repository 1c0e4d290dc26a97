/*
 * Builds real projects on disk, as folders and as single files, then disturbs the disk, the files
 * or the mount list and checks that memory, disk and error messages still agree. The helpers fill
 * a project through the undo stack and work out where an object's JSON text lies, so that tests
 * can edit and compare it directly. A typical test saves a project in one Workspace, opens it in a
 * second, causes the trouble, and opens the project again to see what was kept. A single-file
 * project is also unpacked in a working folder with a marker file beside it, so those tests
 * redirect the per-user data or pass their own paths before the first save.
 */
#include "app/persistence/backup.h"
#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "support/appfixture.h"
#include "support/bundlefiles.h"
#include "support/smalldisk.h"
#include "support/unreadablefile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Saves that never report success while losing the writer's work: a full
// disk, relative paths, merges into single-file projects, library remounts,
// backups and the failures of the smaller steps.

using namespace iw::app;
using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;
using foundation::Result;
using iw::test::readFile;
using iw::test::writeFile;
using workspace::Workspace;

namespace {

// Messages show paths with the platform's separators, so expected texts must be converted the same
// way. On Linux the path comes back unchanged.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Adds the object by an undoable command, as an edit in the program would be, and returns its id
// so that the caller can find it again after a reload. The tag also ends up in the name: the tag
// "b" gives "Entity b".
ContentId addTagged(Workspace &ws, const QString &tag)
{
    // A real entity, so that loading and saving again gives the same bytes.
    auto object = std::make_unique<entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("Entity ") + tag);
    object->setTags({ tag });
    // The id has to be read before the move in the next line, which leaves the pointer empty.
    const ContentId id = object->id();
    ws.undoStack().push(std::make_unique<content::AddObjectCommand>(&ws.project(), std::move(object)));
    return id;
}

// Looks the object up through the libraries, so it reaches objects of a mounted library as well as
// the project's own. The command gets a set of one, so the new tag replaces the earlier ones
// instead of joining them. A failed assertion leaves only this helper; the calling test goes on.
void setTagAnywhere(Workspace &ws, ContentId id, const QString &tag)
{
    content::ContentObject *object = ws.libraries().findObject(ws.project(), id);
    ASSERT_NE(object, nullptr);
    ws.undoStack().push(std::make_unique<content::SetObjectTagsCommand>(object, std::set<QString> { tag }));
}

// Gives an empty set for a missing object, so a comparison with an expected tag fails instead of
// crashing. A missing object and one without tags look the same here, so expected values should
// not be empty.
std::set<QString> tagsOf(const Workspace &ws, ContentId id)
{
    const content::ContentObject *object = ws.libraries().findObject(ws.project(), id);
    return object ? object->tags() : std::set<QString> {};
}

// The path is relative to the project's root and uses forward slashes. The same text serves as the
// path in a folder, the entry name in a single file and the path in a merge plan.
QString objectEntry(ContentId id)
{
    return QStringLiteral("objects/") + id.toString() + QStringLiteral(".json");
}

// Works on an unpacked single-file project too, since that has the same layout as a project
// folder.
QString savedObjectFile(const QString &folder, ContentId id)
{
    return QDir(folder).filePath(objectEntry(id));
}

// Saves a new project (folder or single file) holding one object per tag.
std::vector<ContentId> saveNewProject(const QString &path, bool singleFile, const QStringList &tags)
{
    // The workspace ends with this function, so callers see the project only through what reached
    // the disk.
    Workspace ws;
    std::vector<ContentId> ids;
    for (const QString &tag : tags)
        ids.push_back(addTagged(ws, tag));
    // The check does not stop the function, because a fatal assertion needs a void return type.
    // After a failed save the ids still come back, and the test is marked as failed.
    const Result<void> saved = singleFile ? ws.saveAs(path) : ws.saveAsFolder(path);
    EXPECT_TRUE(saved.ok()) << saved.message().toStdString();
    return ids;
}

// Changes the single-file project the way another program would: unpack,
// edit, pack.
void editBundle(const QString &file, const std::function<void(const QString &folder)> &edit)
{
    QTemporaryDir scratch;
    // A subfolder that does not exist yet, so that the unpacked project is not mixed with anything
    // else. The scratch folder and its contents go away on return.
    const QString folder = scratch.filePath(QStringLiteral("p"));
    ASSERT_TRUE(persistence::extractProjectBundle(file, folder).ok());
    // A fatal assertion inside the edit returns only from the edit, so the folder is still packed
    // afterwards.
    edit(folder);
    ASSERT_TRUE(persistence::writeProjectBundle(folder, file).ok());
}

// Demands that the old bytes are present, as otherwise a changed file format would turn the edit
// into a no-op and the test would prove nothing. All occurrences are replaced, so callers include
// the JSON quotes: "b" with its quotes matches the tag, but not the name "Entity b", where a space
// stands before the letter.
void replaceInFile(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QByteArray bytes = readFile(path);
    ASSERT_TRUE(bytes.contains(from)) << path.toStdString();
    bytes.replace(from, to);
    writeFile(path, bytes);
}

// Points the per-user data folder at a path, relative ones included, and
// restores the previous one and the current folder on destruction.
class DataHome
{
public:
    // Both old values are taken before anything changes. The path is stored as given, so a
    // relative one stays relative and depends on the current folder at the time it is used.
    explicit DataHome(const QString &path) : m_previous(qgetenv("XDG_DATA_HOME")), m_cwd(QDir::currentPath())
    {
        iw::test::ensureApplication();
        qputenv("XDG_DATA_HOME", QFile::encodeName(path));
    }
    ~DataHome()
    {
        // The current folder is put back first of all, so the process is no longer inside a
        // temporary folder when that one is deleted.
        QDir::setCurrent(m_cwd);
        if (m_previous.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_previous);
    }

private:
    // Empty when the variable was unset or held nothing; the destructor treats both as unset.
    QByteArray m_previous;
    QString m_cwd;
};

} // namespace

// A save onto a full disk fails, names the cause, leaves every file whole
// (old or new) and the project unsaved; once there is room again the same
// save goes through.
TEST(FullDisk, WorkspaceSaveFailsWholeAndCanBeRepeated)
{
    struct Form
    {
        const char *name;
        bool singleFile;
    };
    // Both forms run through the same steps, each with a disk and user data of its own. A fatal
    // assertion in the first form ends the test before the second.
    for (const Form form : { Form { "folder", false }, Form { "single file", true } }) {
        SCOPED_TRACE(form.name);
        iw::test::SmallDisk disk;
        IW_REQUIRE_SMALL_DISK(disk);
        iw::test::TemporaryUserData userData; // working copies stay off the small disk
        const QString path
            = disk.filePath(form.singleFile ? QStringLiteral("Novel.inkwarden") : QStringLiteral("Novel"));
        QStringList tags;
        for (int i = 0; i < 30; ++i)
            tags << QStringLiteral("old-%1").arg(i);
        saveNewProject(path, form.singleFile, tags);
        auto opened = Workspace::open(path);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        Workspace &ws = *opened.value();
        // Taken before the failing save, as the reference for the byte comparison below. A folder
        // project has no single file to compare, so its object files are parsed instead.
        const QByteArray bundleBefore = form.singleFile ? readFile(path) : QByteArray();

        disk.fill(100 * 1024);
        // The macro joins the thirty tag changes into one undo step. Together they bring 30 x
        // 20,000 = 600,000 characters of new text, against the 102,400 bytes passed to fill, so
        // the save is expected to run out of room on the way.
        ws.undoStack().beginMacro(QStringLiteral("Grow"));
        for (const ContentId &id : ws.project().objectIds())
            setTagAnywhere(ws, id, QString(20000, u'n'));
        ws.undoStack().endMacro();

        const Result<void> saved = ws.save();
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.message().contains(QStringLiteral("because the disk is full")))
            << saved.message().toStdString();
        EXPECT_TRUE(ws.isModified());
        if (form.singleFile) {
            EXPECT_EQ(readFile(path), bundleBefore);
        } else {
            // Each object file holds its old or its new text, whole.
            for (const ContentId &id : ws.project().objectIds()) {
                QJsonParseError error;
                // A folder save may stop between two files, so old and new ones can stand side by
                // side. A file cut off in the middle or left empty would give a parse error here.
                QJsonDocument::fromJson(readFile(savedObjectFile(path, id)), &error);
                EXPECT_EQ(error.error, QJsonParseError::NoError) << id.toString().toStdString();
            }
        }

        disk.release();
        // No edit comes between the two saves. The second one must still write what the first did
        // not, so the failed save must not have counted files as written that never reached the
        // disk.
        const Result<void> again = ws.save();
        ASSERT_TRUE(again.ok()) << again.message().toStdString();
        if (form.singleFile) {
            // The failed save left the file and what is known of its entries
            // as they were: the one after it, and the next, hold exactly the
            // working folder's files.
            iw::test::expectFileHoldsFolder(path, ws.folderPath());
            // One more small change, so that the next save starts from what the repeated save
            // recorded about the file's entries.
            setTagAnywhere(ws, ws.project().objectIds().front(), QString(20000, u'm'));
            ASSERT_TRUE(ws.save().ok());
            iw::test::expectFileHoldsFolder(path, ws.folderPath());
        }
        auto reopened = Workspace::open(path);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        // Compares with the workspace in memory, since in the single-file form the first object
        // has meanwhile got another tag.
        for (const ContentId &id : ws.project().objectIds())
            EXPECT_EQ(tagsOf(*reopened.value(), id), tagsOf(ws, id));
        // The loop above would also pass if memory and disk had lost the same edit, so one object
        // is held against the literal text. It is the last one because the first was retagged with
        // "m" in the single-file form.
        EXPECT_EQ(
            tagsOf(*reopened.value(), ws.project().objectIds().back()), std::set<QString> { QString(20000, u'n') });
    }
}

// A save onto a read-only disk says so, rather than guessing at a lock by
// another program, and leaves the project unsaved.
TEST(ReadOnlyDisk, TheSaveSaysThePlaceIsReadOnly)
{
    struct Form
    {
        const char *name;
        bool singleFile;
    };
    for (const Form form : { Form { "folder", false }, Form { "single file", true } }) {
        SCOPED_TRACE(form.name);
        iw::test::SmallDisk disk;
        IW_REQUIRE_SMALL_DISK(disk);
        iw::test::TemporaryUserData userData; // working copies stay off the small disk
        const QString path
            = disk.filePath(form.singleFile ? QStringLiteral("Novel.inkwarden") : QStringLiteral("Novel"));
        // The project is saved and opened while the disk can still be written, so that the refusal
        // can only come from the save under test.
        saveNewProject(path, form.singleFile, { QStringLiteral("old") });
        auto opened = Workspace::open(path);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        Workspace &ws = *opened.value();
        setTagAnywhere(ws, ws.project().objectIds().front(), QStringLiteral("new"));
        ASSERT_TRUE(disk.setReadOnly(true));
        const Result<void> saved = ws.save();
        // The disk is made writable again before the checks, because a failed fatal assertion
        // would leave the test at once.
        disk.setReadOnly(false);
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.message().contains(QStringLiteral("read-only file system"))) << saved.message().toStdString();
        EXPECT_FALSE(saved.message().contains(QStringLiteral("locked"))) << saved.message().toStdString();
        EXPECT_TRUE(ws.isModified());
    }
}

// A Save As onto a file whose working folder an earlier session left behind
// rewrites that folder, then the file. When the disk fills up on the way, the
// Save As fails and the next open must not take what it left in the folder
// for unsaved work and pack it into the file: the file opens as it was.
TEST(FullDisk, SaveAsCutShortLeavesNoTrustedWorkingFolder)
{
    struct Case
    {
        const char *name;
        bool folderOnSmallDisk; // else the file is
    };
    for (const Case c :
        { Case { "while writing the working folder", true }, Case { "while writing the file", false } }) {
        SCOPED_TRACE(c.name);
        iw::test::SmallDisk disk;
        IW_REQUIRE_SMALL_DISK(disk);
        iw::test::TemporaryUserData userData;
        QTemporaryDir dir;
        // Just one of the two places, the working folder or the packed file, lies on the small
        // disk. That decides which step of the Save As runs out of room.
        const QString file
            = QDir(c.folderOnSmallDisk ? dir.path() : disk.path()).filePath(QStringLiteral("Novel.inkwarden"));
        // The backups stay off the small disk in both cases, so they cannot be the step that
        // fails. The same paths go to both saves and to the open, which is how they all arrive at
        // the same working folder.
        const workspace::WorkingCopyPaths paths { c.folderOnSmallDisk ? disk.filePath(QStringLiteral("copies"))
                                                                      : dir.filePath(QStringLiteral("copies")),
            dir.filePath(QStringLiteral("backups")), QStringLiteral("20261214-050000000") };
        // The marker's place follows from the working folder's, and that from the root and the
        // file's path, so the test can watch it without asking a workspace.
        const QString marker = workspace::markerPathFor(workspace::workingFolderFor(paths.workingCopiesRoot, file));

        std::vector<ContentId> kept;
        {
            Workspace earlier;
            for (int i = 0; i < 5; ++i)
                kept.push_back(addTagged(earlier, QStringLiteral("kept-%1").arg(i)));
            ASSERT_TRUE(earlier.saveAs(file, paths).ok());
        }
        // Makes sure the earlier session really left a marked working folder. Without this the
        // later check that the marker is gone would pass for nothing.
        ASSERT_TRUE(QFileInfo::exists(marker));
        const QByteArray fileBefore = readFile(file);

        Workspace bigger;
        for (int i = 0; i < 30; ++i)
            addTagged(bigger, QString(20000, u'n') + QString::number(i));
        // Filled only after the earlier session has saved its five small objects. The thirty new
        // ones, with more than 20,000 characters each, are then expected not to fit.
        disk.fill(100 * 1024);
        const Result<void> saved = bigger.saveAs(file, paths);
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.message().contains(QStringLiteral("because the disk is full")))
            << saved.message().toStdString();
        // The marker must be gone even when the failure came in the middle of rewriting the
        // folder. Left in place, it would vouch for a folder that holds part of another project.
        EXPECT_FALSE(QFileInfo::exists(marker));
        EXPECT_EQ(readFile(file), fileBefore);

        disk.release();
        auto reopened = Workspace::open(file, paths);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        // The open has to notice the unmarked folder and fill it anew from the file, rather than
        // carry on with its contents.
        EXPECT_EQ(reopened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::replacedStaleCopy);
        EXPECT_EQ(readFile(file), fileBefore);
        // Five objects, not thirty or a mixture: nothing of the bigger project has come through
        // the leftover folder.
        EXPECT_EQ(reopened.value()->project().objectIds().size(), kept.size());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(
                tagsOf(*reopened.value(), kept[size_t(i)]), std::set<QString> { QStringLiteral("kept-%1").arg(i) });
    }
}

// A relative data folder must not leak into the single-file project's entry
// names, and a folder opened by a relative path must see only real changes.
TEST(SaveSafety, RelativePathsAreResolved)
{
    // Declared before the DataHome, so it is destroyed after it: the old current folder is
    // restored before this one is deleted.
    QTemporaryDir dir;
    DataHome home(QStringLiteral("wroot"));
    // Must come after the DataHome has noted the old current folder. From here on, relative paths,
    // the data folder's included, start in the temporary folder.
    QDir::setCurrent(dir.path());

    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    const std::vector<ContentId> ids = saveNewProject(file, true, { QStringLiteral("a") });
    const auto entries = persistence::readBundleEntries(readFile(file));
    ASSERT_TRUE(entries.has_value());
    // Compares the whole list, so an extra entry fails the test just as much as one with a piece
    // of the working folder's path in its name.
    EXPECT_EQ(entries->keys(), (QStringList { objectEntry(ids[0]), QStringLiteral("project.json") }));
    {
        auto opened = Workspace::open(QStringLiteral("Novel.inkwarden"));
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        // A relative path here would point somewhere else as soon as the current folder changed.
        EXPECT_TRUE(QDir::isAbsolutePath(opened.value()->folderPath()));
        EXPECT_TRUE(opened.value()->project().contains(ids[0]));
    }

    const QString folder = dir.filePath(QStringLiteral("Folder"));
    const std::vector<ContentId> folderIds
        = saveNewProject(folder, false, { QStringLiteral("a"), QStringLiteral("b") });
    // Written straight to disk after the save, but before the open below. It therefore belongs to
    // the state the workspace starts from and must not show up as an outside change.
    writeFile(QDir(folder).filePath(QStringLiteral("assets/map.png")), "picture");
    auto opened = Workspace::open(QStringLiteral("Folder"));
    ASSERT_TRUE(opened.ok());
    Workspace &ws = *opened.value();
    EXPECT_FALSE(ws.hasExternalChanges());
    EXPECT_FALSE(ws.changedFiles().value().hasChanges());
    const auto unchanged = ws.planExternalMerge();
    ASSERT_TRUE(unchanged.ok());
    for (const auto &result : *unchanged)
        EXPECT_EQ(result.kind, workspace::FileMergeKind::identical) << result.path.toStdString();

    // Another program changes one object: that change, and only it, shows.
    replaceInFile(savedObjectFile(folder, folderIds[1]), "\"b\"", "\"theirs\"");
    EXPECT_TRUE(ws.hasExternalChanges());
    // Collects the files that are not identical, so that comparing the whole map also catches a
    // file wrongly reported as changed.
    std::map<QString, workspace::FileMergeKind> kinds;
    const auto changed = ws.planExternalMerge();
    ASSERT_TRUE(changed.ok());
    for (const auto &result : *changed) {
        if (result.kind != workspace::FileMergeKind::identical)
            kinds[result.path] = result.kind;
    }
    EXPECT_EQ(kinds,
        (std::map<QString, workspace::FileMergeKind> {
            { objectEntry(folderIds[1]), workspace::FileMergeKind::changedOnDisk } }));
}

// The reconcile flow (plan, write the merged files, apply the deletions,
// reload) keeps both sides, for a folder and for a single-file project alike.
TEST(SaveSafety, ExternalMergeKeepsBothSides)
{
    // Each edit has an object of its own: the first, second or third. In the cases below the two
    // sides never touch the same object, so none of them is a conflict and both edits must
    // survive.
    enum class Edit { none, tagFirst, tagSecond, deleteThird };
    struct MergeCase
    {
        const char *name;
        Edit local;
        Edit remote;
    };
    const MergeCase cases[] = {
        { "local only", Edit::tagFirst, Edit::none },
        { "remote only", Edit::none, Edit::tagSecond },
        { "both", Edit::tagFirst, Edit::tagSecond },
        { "deleted here", Edit::deleteThird, Edit::tagSecond },
        { "deleted there", Edit::tagFirst, Edit::deleteThird },
    };
    for (const bool singleFile : { false, true }) {
        for (const MergeCase &c : cases) {
            SCOPED_TRACE(std::string(singleFile ? "single file, " : "folder, ") + c.name);
            iw::test::TemporaryUserData userData;
            QTemporaryDir dir;
            const QString path = dir.filePath(singleFile ? QStringLiteral("Novel.inkwarden") : QStringLiteral("Novel"));
            const std::vector<ContentId> ids = saveNewProject(
                path, singleFile, { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") });
            auto opened = Workspace::open(path);
            ASSERT_TRUE(opened.ok());
            Workspace &ws = *opened.value();

            // The local edit stays unsaved, so it exists only in memory when the merge is planned.
            // The reload at the end would lose it if the merged files did not hold it.
            if (c.local == Edit::tagFirst)
                setTagAnywhere(ws, ids[0], QStringLiteral("mine"));
            if (c.local == Edit::deleteThird)
                ws.undoStack().push(std::make_unique<content::RemoveObjectCommand>(&ws.project(), ids[2]));
            // Takes the folder as a parameter, so the same edit works on a project folder and on
            // the unpacked contents of a single file.
            const auto editRemote = [&](const QString &folder) {
                if (c.remote == Edit::tagSecond)
                    replaceInFile(savedObjectFile(folder, ids[1]), "\"two\"", "\"theirs\"");
                if (c.remote == Edit::deleteThird) {
                    ASSERT_TRUE(QFile::remove(savedObjectFile(folder, ids[2])));
                }
            };
            if (singleFile)
                editBundle(path, editRemote);
            else
                editRemote(path);

            const auto plan = ws.planExternalMerge();
            ASSERT_TRUE(plan.ok()) << plan.message().toStdString();
            // Turns the plan into the files to write and the paths to delete. Its error is checked
            // before the project's files are touched.
            const auto application = workspace::applyMergePlan(*plan);
            ASSERT_TRUE(application.ok) << application.error.toStdString();
            // In the single-file form folderPath is the working folder, not the file the user
            // sees. The reopen at the end shows that the merge has reached the packed file as
            // well.
            ASSERT_TRUE(workspace::writeMergedFiles(ws.folderPath(), application.files).ok());
            ASSERT_TRUE(filestore::removeProjectFiles(ws.folderPath(), application.deletions));
            // The reload must come after the writing and the deleting. Done earlier, it would
            // bring back a deleted object or miss the merged text.
            const Result<void> reloaded = ws.reloadFromDisk();
            ASSERT_TRUE(reloaded.ok()) << reloaded.message().toStdString();

            const auto expectBothSides = [&](const Workspace &w) {
                EXPECT_EQ(tagsOf(w, ids[0]),
                    std::set<QString> { c.local == Edit::tagFirst ? QStringLiteral("mine") : QStringLiteral("one") });
                EXPECT_EQ(tagsOf(w, ids[1]),
                    std::set<QString> {
                        c.remote == Edit::tagSecond ? QStringLiteral("theirs") : QStringLiteral("two") });
                // A deletion on either side wins, as the other side left the object alone. In
                // "deleted here" the first condition is false, so the third object must be gone
                // although the file still had it.
                EXPECT_EQ(w.project().contains(ids[2]), c.local != Edit::deleteThird && c.remote != Edit::deleteThird);
            };
            expectBothSides(ws);
            // After the reload, memory and disk agree, so there is nothing left to save and
            // nothing left to merge.
            EXPECT_FALSE(ws.isModified());
            EXPECT_FALSE(ws.hasExternalChanges());
            // The merge is on disk, not only in memory.
            auto reopened = Workspace::open(path);
            ASSERT_TRUE(reopened.ok());
            expectBothSides(*reopened.value());
        }
    }
}

// Changing the mount list keeps unchanged libraries with their edits, saves a
// dropped library's edits before it goes, and never frees a project that undo
// steps still point into (this test also runs under AddressSanitizer).
TEST(LibraryRemount, KeepsEditsAndUndoStepsValid)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("First"));
    const QString second = dir.filePath(QStringLiteral("Second"));
    const ContentId firstObject = saveNewProject(first, false, { QStringLiteral("lib") })[0];
    saveNewProject(second, false, { QStringLiteral("other") });
    const QString project = dir.filePath(QStringLiteral("Novel"));
    saveNewProject(project, false, { QStringLiteral("own") });
    auto opened = Workspace::open(project);
    ASSERT_TRUE(opened.ok());
    Workspace &ws = *opened.value();
    const project::LibraryMount firstMount { first, QStringLiteral("First"), true };
    const project::LibraryMount secondMount { second, QStringLiteral("Second"), true };
    // The command changes the mount list as one undo step, and the remount then brings the loaded
    // libraries in line with it. The command is pushed first, so a refused remount leaves the new
    // list in the project.
    const auto setMounts = [&](std::vector<project::LibraryMount> mounts) {
        ws.undoStack().push(std::make_unique<project::SetLibraryMountsCommand>(&ws.project(), std::move(mounts)));
        return ws.remountLibraries();
    };
    ASSERT_TRUE(setMounts({ firstMount }).ok());

    // Tag in the first library, then add a second mount.
    setTagAnywhere(ws, firstObject, QStringLiteral("edited"));
    ASSERT_TRUE(setMounts({ firstMount, secondMount }).ok());
    // At this point the tag in the first library is not yet saved. Had the remount read that
    // library from disk again, the tag would be back to "lib".
    ASSERT_EQ(ws.libraries().libraries().size(), 2u);
    EXPECT_EQ(tagsOf(ws, firstObject), std::set<QString> { QStringLiteral("edited") });
    // Saving the workspace also writes the edited objects of its libraries, each into the
    // library's own folder.
    ASSERT_TRUE(ws.save().ok());
    EXPECT_TRUE(readFile(savedObjectFile(first, firstObject)).contains("edited"));

    // Undoing reaches the very object that was tagged, and saves back.
    ws.undoStack().undo(); // the second mount
    ws.undoStack().undo(); // the tag
    EXPECT_EQ(tagsOf(ws, firstObject), std::set<QString> { QStringLiteral("lib") });
    ASSERT_TRUE(ws.remountLibraries().ok());
    ASSERT_TRUE(ws.save().ok());
    // Searched with its quotes, because the object's name, "Entity lib", holds the bare word
    // whatever the tag is.
    EXPECT_TRUE(readFile(savedObjectFile(first, firstObject)).contains("\"lib\""));

    // Dropping a library with unsaved edits saves them first.
    setTagAnywhere(ws, firstObject, QStringLiteral("before the drop"));
    // Drops the first library and mounts the second in one go. No save is called here, so the text
    // found on disk below was written by the remount.
    ASSERT_TRUE(setMounts({ secondMount }).ok());
    EXPECT_EQ(ws.libraries().libraries().size(), 1u);
    EXPECT_TRUE(readFile(savedObjectFile(first, firstObject)).contains("before the drop"));
    // The steps into the dropped library are still safe to undo and redo.
    ws.undoStack().undo();
    // This undoes the tag change, whose object belongs to the library that is no longer mounted.
    // The command holds a pointer to it, so the library's project must still be alive.
    ws.undoStack().undo();
    ws.undoStack().redo();
    ws.undoStack().redo();

    // When the dropped library cannot be saved, nothing changes.
    ASSERT_TRUE(setMounts({ firstMount, secondMount }).ok());
    setTagAnywhere(ws, firstObject, QStringLiteral("unsaved"));
    const QString blocked = savedObjectFile(first, firstObject);
    // A folder in place of the object's file makes writing it fail, and does so without relying on
    // file permissions, which some accounts can bypass.
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked));
    const Result<void> refused = setMounts({ secondMount });
    EXPECT_FALSE(refused.ok());
    // The project's list already names only the second library, but the first stays loaded, as its
    // unsaved tag would otherwise be lost.
    EXPECT_EQ(ws.libraries().libraries().size(), 2u);
    EXPECT_EQ(tagsOf(ws, firstObject), std::set<QString> { QStringLiteral("unsaved") });
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    // Needs no new command: the list from the refused attempt still stands, so this tries the same
    // drop again, and now the library can be saved first.
    ASSERT_TRUE(ws.remountLibraries().ok());
    EXPECT_TRUE(readFile(savedObjectFile(first, firstObject)).contains("unsaved"));
}

// A file that cannot be read fails the backup, naming it, and the stale
// working folder that holds it is kept.
TEST(SaveSafety, UnreadableFileFailsTheBackup)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    saveNewProject(file, true, { QStringLiteral("x") });
    // Works out the folder from the user's default paths, because the save above was given none of
    // its own.
    const QString folder
        = workspace::workingFolderFor(workspace::desktopWorkingCopyPaths(file).workingCopiesRoot, file);
    const QString notes = QDir(folder).filePath(QStringLiteral("notes.md"));
    // Lies only in the working folder and not in the packed file, so replacing the folder without
    // a backup would destroy it.
    writeFile(notes, "only copy");
    // Without its marker the folder counts as stale, so the open below has to back it up before
    // replacing it.
    QFile::remove(workspace::markerPathFor(folder));

    iw::test::UnreadableFile unreadable(notes);
    if (!unreadable.active())
        GTEST_SKIP() << "cannot make a file unreadable here";
    // Compared in full with the results of collecting and of the backup, so both must pass on the
    // same text. The open may put words around it, so there only the path is looked for.
    const QString message = QStringLiteral("Could not read a project file: %1").arg(native(notes));
    EXPECT_EQ(persistence::collectProjectFiles(folder, QString()).message(), message);
    const persistence::BackupResult backup = persistence::writeBackup(
        folder, dir.filePath(QStringLiteral("backups")), QStringLiteral("Novel"), QStringLiteral("1"), 15);
    // An empty path means that no backup was made; the reason is in the error.
    EXPECT_TRUE(backup.path.isEmpty());
    EXPECT_EQ(backup.error, message);

    auto opened = Workspace::open(file);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.message().contains(native(notes))) << opened.message().toStdString();
    EXPECT_TRUE(QFileInfo::exists(notes));
    // The failed backup must not leave even an empty folder that could be taken for a backup.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("backups"))).exists());
}

// The smaller steps of a save, open or reconcile report their failures
// instead of passing for success.
TEST(SaveSafety, StepFailuresReachTheCaller)
{
    struct StepCase
    {
        const char *name;
        // Sets up the failure and returns the operation's result and a text
        // its message must hold.
        std::function<std::pair<Result<void>, QString>(const QTemporaryDir &dir)> run;
    };
    // The media file is put on disk after the save and no object refers to it, so a Save As has to
    // copy it from the old folder.
    const auto folderWithMedia = [](const QTemporaryDir &dir) {
        const QString folder = dir.filePath(QStringLiteral("Novel"));
        saveNewProject(folder, false, { QStringLiteral("a") });
        writeFile(QDir(folder).filePath(QStringLiteral("assets/map.png")), "picture");
        return folder;
    };
    // Returns only the path of a saved project. Opening is left to the cases, since some must set
    // up the failure after it and one before it.
    const auto openedBundle = [](const QTemporaryDir &dir) {
        const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
        saveNewProject(file, true, { QStringLiteral("a") });
        return file;
    };
    // Puts a folder where the marker file belongs, so that writing the marker fails. The file has
    // to be removed first, because mkpath cannot create a folder over it. The path is returned for
    // the check that the message names it.
    const auto blockMarker = [](const QString &file) {
        const QString folder
            = workspace::workingFolderFor(workspace::desktopWorkingCopyPaths(file).workingCopiesRoot, file);
        const QString marker = workspace::markerPathFor(folder);
        QFile::remove(marker);
        QDir().mkpath(marker);
        return marker;
    };
    const StepCase cases[] = {
        { "save as folder into a blocked assets folder",
            [&](const QTemporaryDir &dir) {
                const QString folder = folderWithMedia(dir);
                const QString target = dir.filePath(QStringLiteral("Copy"));
                writeFile(QDir(target).filePath(QStringLiteral("assets")), "a file where a folder must go");
                auto ws = Workspace::open(folder).value();
                return std::pair { ws->saveAsFolder(target), QStringLiteral("Could not create the folder for") };
            } },
        { "save as folder with an unreadable media file",
            [&](const QTemporaryDir &dir) {
                const QString folder = folderWithMedia(dir);
                auto ws = Workspace::open(folder).value();
                // Made unreadable only after the open, so that the copy is the step that meets it.
                // The object lives until the lambda returns, so the file stays blocked throughout
                // the Save As.
                iw::test::UnreadableFile media(QDir(folder).filePath(QStringLiteral("assets/map.png")));
                return std::pair { ws->saveAsFolder(dir.filePath(QStringLiteral("Copy"))),
                    QStringLiteral("Could not copy a media file to the new location") };
            } },
        { "save as single file with an unreadable media file",
            [&](const QTemporaryDir &dir) {
                const QString folder = folderWithMedia(dir);
                auto ws = Workspace::open(folder).value();
                iw::test::UnreadableFile media(QDir(folder).filePath(QStringLiteral("assets/map.png")));
                return std::pair { ws->saveAs(dir.filePath(QStringLiteral("Copy.inkwarden"))),
                    QStringLiteral("Could not copy a media file to the new location") };
            } },
        { "save with the working-copy marker blocked",
            [&](const QTemporaryDir &dir) {
                const QString file = openedBundle(dir);
                auto ws = Workspace::open(file).value();
                const QString marker = blockMarker(file);
                // Gives the save something to write, and so something that must still count as
                // unsaved when the save fails.
                addTagged(*ws, QStringLiteral("b"));
                Result<void> saved = ws->save();
                EXPECT_TRUE(ws->isModified());
                return std::pair { saved, native(marker) };
            } },
        { "reload with the working-copy marker blocked",
            [&](const QTemporaryDir &dir) {
                const QString file = openedBundle(dir);
                auto ws = Workspace::open(file).value();
                const QString marker = blockMarker(file);
                return std::pair { ws->reloadFromDisk(), native(marker) };
            } },
        { "open with the working-copy marker blocked",
            [&](const QTemporaryDir &dir) {
                const QString file = openedBundle(dir);
                const QString marker = blockMarker(file);
                auto opened = Workspace::open(file);
                // The open's result holds a workspace, not void, so only its error is carried
                // over. A success becomes an ok result, which the loop below reports as a failure.
                return std::pair { opened.ok() ? Result<void>() : Result<void>(opened.error()), native(marker) };
            } },
        { "merge plan of an unreadable project file",
            [&](const QTemporaryDir &dir) {
                const QString file = openedBundle(dir);
                auto ws = Workspace::open(file).value();
                // Overwritten after the open, so the workspace still has its own good copy while
                // the file can no longer be read as a project.
                writeFile(file, "not a project");
                const auto plan = ws->planExternalMerge();
                return std::pair { plan.ok() ? Result<void>() : Result<void>(plan.error()),
                    QStringLiteral("The project file is not readable right now; try again.") };
            } },
        { "changed files of an unreadable project file",
            [&](const QTemporaryDir &dir) {
                const QString file = openedBundle(dir);
                auto ws = Workspace::open(file).value();
                writeFile(file, "not a project");
                const auto changes = ws->changedFiles();
                return std::pair { changes.ok() ? Result<void>() : Result<void>(changes.error()),
                    QStringLiteral("The project file is not readable right now; try again.") };
            } },
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh user data for each case, so that a blocked marker or a leftover working folder
        // cannot change the outcome of the next one.
        iw::test::TemporaryUserData userData;
        QTemporaryDir dir;
        const auto [result, expected] = c.run(dir);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.message().contains(expected))
            << result.message().toStdString() << " lacks " << expected.toStdString();
    }
}

// A category file whose id an earlier file already gave is skipped on load,
// said so, and then neither deleted nor rewritten by saves; the category's
// edits go to the file it was read from.
TEST(SaveSafety, SkippedCategoryFilesAreKept)
{
    struct DuplicateCase
    {
        const char *name;
        const char *takenName; // %1: the category id
        const char *skippedName;
    };
    // The name that sorts first gets the id and the other is skipped. In the second case a space
    // sorts before a full stop, so "%1 (conflicted copy).json" is read before "%1.json", and the
    // file with the regular name is the one left out.
    const DuplicateCase cases[] = {
        { "the copy sorts after the id's own file", "%1.json", "zz copy.json" },
        { "the copy sorts before the id's own file", "%1 (conflicted copy).json", "%1.json" },
    };
    for (const DuplicateCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Novel"));
        const CategoryId id = CategoryId::create();
        // Both files get the same id and differ only in the name, which shows later which of them
        // was loaded.
        const auto categoryBytes = [&](const char *name) {
            return QJsonDocument(QJsonObject { { QStringLiteral("id"), id.toString() },
                                     { QStringLiteral("name"), QString::fromLatin1(name) } })
                .toJson();
        };
        const auto fileName = [&](const char *pattern) -> QString {
            // The replacement works in place, so it needs a local copy. A pattern without %1 is
            // left as it is: "zz copy.json" becomes "taxonomy/zz copy.json".
            QString name = QString::fromLatin1(pattern);
            return QStringLiteral("taxonomy/") + name.replace(QStringLiteral("%1"), id.toString());
        };
        const QString taken = fileName(c.takenName);
        const QString skipped = fileName(c.skippedName);
        // An empty JSON object is enough for the folder to open as a project.
        writeFile(QDir(folder).filePath(QStringLiteral("project.json")), "{}\n");
        writeFile(QDir(folder).filePath(taken), categoryBytes("First"));
        writeFile(QDir(folder).filePath(skipped), categoryBytes("Second"));
        const QByteArray skippedBytes = readFile(QDir(folder).filePath(skipped));

        auto opened = Workspace::open(folder);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        Workspace &ws = *opened.value();
        ASSERT_EQ(ws.skippedFiles().size(), 1u);
        // The key is the path inside the project, while the text for the user holds the full path
        // in native form.
        EXPECT_EQ(ws.skippedFiles().begin()->first, skipped);
        EXPECT_TRUE(ws.skippedFiles().begin()->second.contains(native(QDir(folder).filePath(skipped))));
        ASSERT_EQ(ws.project().taxonomy().category(id)->name(), QStringLiteral("First"));

        // The rename forces the category to be written. In the second case it must go to the
        // conflicted copy it was read from; writing to the regular name would overwrite the
        // skipped file.
        ws.undoStack().push(
            std::make_unique<taxonomy::RenameCategoryCommand>(&ws.project().taxonomy(), id, QStringLiteral("Renamed")));
        addTagged(ws, QStringLiteral("new"));
        const Result<void> saved = ws.save();
        ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
        EXPECT_EQ(readFile(QDir(folder).filePath(skipped)), skippedBytes);

        auto reopened = Workspace::open(folder);
        ASSERT_TRUE(reopened.ok());
        // The new name comes back although the order of reading is unchanged, so the save did go
        // to the file that is read first.
        EXPECT_EQ(reopened.value()->project().taxonomy().category(id)->name(), QStringLiteral("Renamed"));
        // The duplicate is still there and still reported, so a save does not quietly settle the
        // matter.
        EXPECT_EQ(reopened.value()->skippedFiles().size(), 1u);
    }
}
