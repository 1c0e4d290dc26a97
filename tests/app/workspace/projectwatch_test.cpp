// The watch on a project's files that the window and the server share: what
// it sees below a folder project and of a single file, what it leaves out
// (hidden names, the program's own saves), and how often it tells.

#include "app/workspace/projectwatch.h"

#include "app/filestore/changedetection.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "support/appfixture.h"
#include "support/savedworkspace.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using iw::app::workspace::FolderChanges;
using iw::app::workspace::ProjectWatch;
using iw::app::workspace::Workspace;
using iw::test::writeFile;
using namespace std::chrono_literals;

namespace {

// Long enough for a wait to notice a signal that should not come.
constexpr int kQuietMs = 400;
// An upper limit, not a delay: QSignalSpy::wait() returns as soon as the signal arrives. A quiet
// wait that passes, in contrast, runs its full time.
constexpr int kToldMs = 5000;

void addWatchedEntity(iw::core::project::Project &project, const QString &name)
{
    project.addObject(std::make_unique<iw::core::entity::Entity>(
        iw::core::foundation::ContentId::create(), iw::core::foundation::CategoryId(), name));
}

// Writes into an existing file without replacing it, as an in-place editor does.
void appendInPlace(const QString &path, const QByteArray &bytes)
{
    // The bytes are on disk once this function returns, since the QFile closes and flushes as it
    // goes out of scope. A failed ASSERT leaves just this helper; the calling test goes on, marked
    // as failed.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A saved folder project "Saga" holding one entity, opened as a program
// opens it, and the watch on it, which settles quickly.
class ProjectWatchTest : public ::testing::Test
{
public:
    // Public because the case lambdas call it through a `const ProjectWatchTest &`. The test
    // bodies belong to derived classes, which may not reach a protected member through a reference
    // to the base.
    QString path(const QString &relative) const { return QDir(folder).filePath(relative); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(saved.workspace);
        watch.setSettleTime(20ms);
        watch.watch(saved.workspace.get());
    }

    // A data file of the project below its top folder.
    QString objectFile() const
    {
        // Takes whichever match comes first and gives an empty string when there is none, so
        // callers check for that. Hidden files are not matched, as QDir::Hidden is not asked for.
        QDirIterator it(path(u"objects"_qs), { u"*.json"_qs }, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    // The order of these members matters. `folder` and `workspace` are initialised from `saved`,
    // so it must come before them, and `watch` comes last so that it is destroyed before the
    // workspace it points to.
    iw::test::SavedWorkspace saved { [](iw::core::project::Project &project) {
        addWatchedEntity(project, u"Ash"_qs);
    } };
    const QString folder = saved.folder;
    Workspace *const workspace = saved.workspace.get();
    ProjectWatch watch;
};

// Asks through takeChanges() alone, without waiting for a signal. Each answer covers what happened
// since the one before, so a second call straight after must be empty.
TEST_F(ProjectWatchTest, EveryKindOfChangeIsTakenOnceAndFilesAreNamed)
{
    writeFile(path(u"objects/a.json"_qs), "{}");
    EXPECT_TRUE(watch.takeChanges().anything) << "the first answer must cover what happened before the watch";
    EXPECT_TRUE(watch.takeChanges().none());

    struct ChangeCase
    {
        const char *name;
        std::function<void()> change;
        // The files named; empty when only a walk can tell.
        QStringList files;
    };
    // The cases build on each other and must stay in this order: b.json is added and then removed,
    // and `drafts` is created, filled, renamed to `sketches` and removed under that name.
    const ChangeCase cases[] = {
        { "a file written in place", [&] { appendInPlace(path(u"objects/a.json"_qs), " "); },
            { u"objects/a.json"_qs } },
        { "a file replaced by a rename",
            [&] {
                writeFile(path(u"objects/a.json.tmp"_qs), "{ }");
                // QFile::rename() refuses to replace an existing file, so the target has to go
                // first. The temporary name existed for a while too, which is why the row expects
                // both names.
                QFile::remove(path(u"objects/a.json"_qs));
                ASSERT_TRUE(QFile::rename(path(u"objects/a.json.tmp"_qs), path(u"objects/a.json"_qs)));
            },
            { u"objects/a.json"_qs, u"objects/a.json.tmp"_qs } },
        { "a file added", [&] { writeFile(path(u"objects/b.json"_qs), "{}"); }, { u"objects/b.json"_qs } },
        { "a file removed", [&] { ASSERT_TRUE(QFile::remove(path(u"objects/b.json"_qs))); }, { u"objects/b.json"_qs } },
        { "a folder added", [&] { ASSERT_TRUE(QDir().mkpath(path(u"drafts"_qs))); }, {} },
        { "a file added in the new folder", [&] { writeFile(path(u"drafts/c.json"_qs), "{}"); },
            { u"drafts/c.json"_qs } },
        { "a file in the new folder written in place", [&] { appendInPlace(path(u"drafts/c.json"_qs), " "); },
            { u"drafts/c.json"_qs } },
        { "the top file written in place", [&] { appendInPlace(path(u"project.json"_qs), " "); },
            { u"project.json"_qs } },
        { "a folder renamed", [&] { ASSERT_TRUE(QDir(folder).rename(u"drafts"_qs, u"sketches"_qs)); }, {} },
        { "a file in the renamed folder written in place", [&] { appendInPlace(path(u"sketches/c.json"_qs), " "); },
            { u"sketches/c.json"_qs } },
        { "a folder removed", [&] { ASSERT_TRUE(QDir(path(u"sketches"_qs)).removeRecursively()); }, {} },
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        FolderChanges changes = watch.takeChanges();
        // `anything` and the list of files exclude each other here. Adding b.json gives `anything`
        // false and one name; adding the folder `drafts` gives `anything` true and no names.
        EXPECT_EQ(changes.anything, c.files.isEmpty());
        // The order in which files are named is not part of the check, so the expected lists are
        // written sorted.
        changes.files.sort();
        EXPECT_EQ(changes.files, c.files);
        EXPECT_TRUE(watch.takeChanges().none());
    }
    // Nothing changed on disk since the last answer, so `anything` can come from this call alone.
    watch.markPending();
    EXPECT_TRUE(watch.takeChanges().anything);
}

TEST_F(ProjectWatchTest, EveryKindOfOutsideChangeIsToldThroughItsFolder)
{
    // Only folders are watched, however many files they hold.
    const QStringList watched = watch.paths();
    EXPECT_EQ(watched.size(), iw::app::filestore::watchPaths(folder).size());
    for (const QString &path : watched)
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    // Looked up once, before the changes, because several cases work on this same file. The case
    // that removes it must therefore stay the last.
    const QString data = objectFile();
    ASSERT_FALSE(data.isEmpty());

    struct Case
    {
        const char *name;
        // Says whether the change itself worked, so that a failed write or rename isn't taken for
        // a signal that did not come.
        std::function<bool(const ProjectWatchTest &)> change;
    };
    const Case cases[] = {
        { "a data file rewritten in place",
            [&data](const ProjectWatchTest &) {
                QFile file(data);
                return file.open(QIODevice::Append) && file.write(" ") == 1;
            } },
        { "a data file replaced by a rename",
            [&data](const ProjectWatchTest &) {
                writeFile(data + u".tmp"_qs, "{}\n");
                // Unlike QFile::rename(), the system call replaces an existing target in one step,
                // the way a program saves through a temporary file. There is no moment at which
                // the data file is missing.
                return ::rename(QFile::encodeName(data + u".tmp"_qs).constData(), QFile::encodeName(data).constData())
                    == 0;
            } },
        { "a data file added",
            [](const ProjectWatchTest &t) {
                writeFile(t.path(u"objects/new.json"_qs), "{}");
                return true;
            } },
        { "a folder added", [](const ProjectWatchTest &t) { return QDir(t.path(u"objects"_qs)).mkdir(u"places"_qs); } },
        { "at the top",
            [](const ProjectWatchTest &t) {
                QFile file(t.path(u"project.json"_qs));
                return file.open(QIODevice::Append) && file.write(" ") == 1;
            } },
        { "a data file removed", [&data](const ProjectWatchTest &) { return QFile::remove(data); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh spy for each case. Its wait() runs the event loop, without which notices from
        // the file system would not be delivered, and answers true just for a signal that arrives
        // during the call.
        QSignalSpy told(&watch, &ProjectWatch::changed);
        ASSERT_TRUE(c.change(*this));
        EXPECT_TRUE(told.wait(kToldMs));
    }
}

TEST_F(ProjectWatchTest, ItsOwnSavesAreNotToldAndAnotherProgramsBurstIsToldOnce)
{
    QSignalSpy told(&watch, &ProjectWatch::changed);
    addWatchedEntity(workspace->project(), u"Birch"_qs);
    workspace->markModified();
    ASSERT_TRUE(workspace->save().ok());
    EXPECT_FALSE(told.wait(kQuietMs)) << "the program's own save was told";

    // Two saves in a row end in one message once they have settled.
    watch.setSettleTime(std::chrono::milliseconds(kQuietMs));
    // The settle time was raised from 20 to 400 ms so that both saves fall into one quiet period.
    // With the short time the first could be told before the second was written.
    saved.saveFromOutside([](iw::core::project::Project &project) { addWatchedEntity(project, u"Cedar"_qs); });
    saved.saveFromOutside([](iw::core::project::Project &project) { addWatchedEntity(project, u"Damson"_qs); });
    EXPECT_TRUE(told.wait(kToldMs));
    // 800 ms is twice the settle time, enough for a second message to show itself if the burst had
    // been split.
    EXPECT_FALSE(told.wait(2 * kQuietMs));
    // The spy has been listening since before the program's own save, so this count covers the
    // whole test.
    EXPECT_EQ(told.size(), 1);
}

TEST_F(ProjectWatchTest, HiddenNamesAreNeverTheProjectsData)
{
    (void)watch.takeChanges();
    // The discarded answer above matters: the first one reports `anything`, and none() further
    // down would fail on it.
    QSignalSpy told(&watch, &ProjectWatch::changed);
    // The save journal, a lock, a save's file on its way in.
    ASSERT_TRUE(QDir().mkpath(path(u".inkwarden-journal"_qs)));
    writeFile(path(u".inkwarden-journal/0.old"_qs), "old");
    writeFile(path(u".inkwarden-lock"_qs), "1");
    // A hidden name inside a visible folder. The folder itself is watched, so leaving out hidden
    // folders is not enough; the name of the file has to count as well.
    writeFile(path(u"objects/.a.json.XXXXXX"_qs), "{}");
    EXPECT_FALSE(told.wait(kQuietMs));
    EXPECT_TRUE(watch.takeChanges().none());
    for (const QString &watched : watch.paths())
        EXPECT_FALSE(watched.contains(u"/."_qs)) << watched.toStdString();
}

TEST_F(ProjectWatchTest, WhatIsLetGoIsNoLongerReported)
{
    ASSERT_TRUE(QDir().mkpath(path(u"notes/people"_qs)));
    // Watching the same workspace again picks up the folders just made, so they can be looked for
    // in paths() without first waiting for a signal.
    watch.watch(workspace);
    ASSERT_TRUE(watch.paths().contains(path(u"notes/people"_qs)));

    // A removed folder drops out of the watch by itself.
    QSignalSpy told(&watch, &ProjectWatch::changed);
    ASSERT_TRUE(QDir(path(u"notes/people"_qs)).removeRecursively());
    ASSERT_TRUE(told.wait(kToldMs));
    EXPECT_FALSE(watch.paths().contains(path(u"notes/people"_qs)));
    EXPECT_TRUE(watch.paths().contains(path(u"notes"_qs)));

    watch.clear();
    EXPECT_TRUE(watch.paths().isEmpty());
    // Empties the record of the spy; it does not disconnect it. A signal sent after clear() would
    // still be noticed by the wait below.
    told.clear();
    writeFile(path(u"objects/late.json"_qs), "{}");
    EXPECT_FALSE(told.wait(kQuietMs));
}

TEST(ProjectWatchSingleFile, OnlyTheFileCountsAndOnlyWhenAnotherProgramWroteIt)
{
    // Declared first, so it is in place before a workspace is opened and goes after the last of
    // them.
    const iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Saga.inkwarden"_qs);
    {
        // The block ends this workspace before the file is opened again, leaving just the saved
        // file behind.
        Workspace blank;
        addWatchedEntity(blank.project(), u"Ash"_qs);
        ASSERT_TRUE(blank.saveAs(file).ok());
    }
    // Opened as the server opens it, beside the other program's working copy.
    auto opened = Workspace::open(file, iw::app::workspace::serverWorkingCopyPaths(file));
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    const std::unique_ptr<Workspace> workspace = std::move(opened).value();
    ProjectWatch watch;
    watch.setSettleTime(20ms);
    watch.watch(workspace.get());
    // Its folder too, so the file's re-creation after a delete is seen;
    // nothing of the working copy.
    const QStringList watched = watch.paths();
    // Compared as sets because the order of the paths has no meaning here.
    EXPECT_EQ(QSet<QString>(watched.begin(), watched.end()),
        QSet<QString>({ QFileInfo(file).absolutePath(), QFileInfo(file).absoluteFilePath() }));

    QSignalSpy told(&watch, &ProjectWatch::changed);
    // The folder is watched for the sake of the project file, so this write does wake the watch,
    // which must then see that its own file did not change.
    writeFile(dir.filePath(u"notes.json"_qs), "{}");
    EXPECT_FALSE(told.wait(kQuietMs)) << "another file in the folder was told";
    addWatchedEntity(workspace->project(), u"Birch"_qs);
    workspace->markModified();
    ASSERT_TRUE(workspace->save().ok());
    EXPECT_FALSE(told.wait(kQuietMs)) << "the program's own save was told";

    // Stands for the other program: a second workspace on the same file, opened without the
    // server's working copy paths. Its save has to be told although the same code wrote it.
    auto other = Workspace::open(file);
    ASSERT_TRUE(other.ok()) << other.message().toStdString();
    addWatchedEntity((*other)->project(), u"Cedar"_qs);
    (*other)->markModified();
    ASSERT_TRUE((*other)->save().ok());
    EXPECT_TRUE(told.wait(kToldMs));
    told.clear();
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(told.wait(kToldMs));
    // The deleted file has dropped out of the watch and its folder remains, which is what lets a
    // later re-creation be noticed.
    EXPECT_EQ(watch.paths(), QStringList({ QFileInfo(file).absolutePath() }));
}

} // namespace
