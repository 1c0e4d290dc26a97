#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "support/appfixture.h"
#include "support/bundlefiles.h"
#include "support/testchild.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

// Kills a process in the middle of saving and checks that nothing is ever
// left half written: every file holds its old or its new content, and a
// single-file project is its old or its new archive, whole.

using namespace iw::app;
using namespace iw::core;
using foundation::ContentId;
using workspace::Workspace;

namespace {

constexpr int kObjects = 400;

// Tags of a few kilobytes make every save take long enough to be killed in.
QString payload(const QString &round)
{
    return round + QString(4000, u'x');
}

// Retags every object, or every other one (so that a single-file save
// copies runs of unchanged entries between the new ones).
void retagAll(Workspace &ws, const QString &tag, int every = 1)
{
    ws.undoStack().beginMacro(QStringLiteral("Retag"));
    int index = 0;
    for (const ContentId &id : ws.project().objectIds()) {
        if (index++ % every == 0)
            ws.undoStack().push(
                std::make_unique<content::SetObjectTagsCommand>(ws.project().object(id), std::set<QString> { tag }));
    }
    ws.undoStack().endMacro();
}

std::unique_ptr<Workspace> makeProject()
{
    auto ws = std::make_unique<Workspace>();
    for (int i = 0; i < kObjects; ++i) {
        auto object = std::make_unique<content::ContentObject>(ContentId::create(), content::ObjectKind::entity);
        object->setTags({ payload(QStringLiteral("start")) });
        ws->undoStack().push(std::make_unique<content::AddObjectCommand>(&ws->project(), std::move(object)));
    }
    return ws;
}

QProcess *startChild(const QString &mode, const QString &path)
{
    std::unique_ptr<QProcess> child = iw::test::startTestChild(QStringLiteral("DISABLED_CrashChild.*"),
        { { QStringLiteral("IW_CRASH_MODE"), mode }, { QStringLiteral("IW_CRASH_PATH"), path } });
    EXPECT_EQ(child->state(), QProcess::Running);
    return child.release();
}

// The child prints "saving <round>" just before each save and "saved
// <round>" once it returned. Waits for a round's start, lets the save run for
// up to maxDelay milliseconds, kills the child and tells whether the kill
// landed inside that save: its start was printed and its end never was.
bool killInsideASave(QProcess *child, int maxDelay)
{
    QByteArray out;
    qsizetype start = -1;
    while (start < 0 && child->state() == QProcess::Running) {
        child->waitForReadyRead(1000);
        out += child->readAllStandardOutput();
        start = out.indexOf("saving ");
    }
    if (start >= 0) {
        QThread::msleep(QRandomGenerator::global()->bounded(maxDelay + 1));
    }
    child->kill();
    child->waitForFinished();
    out += child->readAllStandardOutput();
    delete child;
    if (start < 0)
        return false;
    const qsizetype lastStart = out.lastIndexOf("saving ");
    const QByteArray round = out.mid(lastStart + 7, out.indexOf('\n', lastStart) - lastStart - 7);
    return !out.contains(QByteArray("saved " + round + '\n'));
}

// Every object file parses and carries one of the rounds' tags whole.
void expectWholeObjectFiles(const QString &folder)
{
    const QDir objects(QDir(folder).filePath(QStringLiteral("objects")));
    const QStringList names = objects.entryList({ QStringLiteral("*.json") }, QDir::Files);
    ASSERT_EQ(names.size(), kObjects);
    for (const QString &name : names) {
        const QJsonDocument doc = QJsonDocument::fromJson(iw::test::readFile(objects.filePath(name)));
        ASSERT_TRUE(doc.isObject()) << name.toStdString();
        const QString tag = doc.object().value(QStringLiteral("tags")).toArray().at(0).toString();
        EXPECT_TRUE(tag.endsWith(QString(4000, u'x'))) << name.toStdString();
    }
    EXPECT_TRUE(persistence::loadProject(folder).ok());
}

} // namespace

// Runs only inside the child process started by the tests below.
TEST(DISABLED_CrashChild, Run)
{
    iw::test::ensureApplication();
    const QString mode = qEnvironmentVariable("IW_CRASH_MODE");
    const QString path = qEnvironmentVariable("IW_CRASH_PATH");
    if (mode == QStringLiteral("save-as")) {
        // Each round the folder project, opened afresh and retagged, saved
        // as a file beside it.
        const QString file = path + QStringLiteral(".inkwarden");
        for (int round = 0;; ++round) {
            auto source = Workspace::open(path);
            ASSERT_TRUE(source.ok());
            retagAll(*source.value(), payload(QString::number(round)));
            std::printf("saving %d\n", round);
            std::fflush(stdout);
            ASSERT_TRUE(source.value()->saveAs(file).ok());
            std::printf("saved %d\n", round);
            std::fflush(stdout);
        }
    }
    auto opened = Workspace::open(path);
    ASSERT_TRUE(opened.ok());
    Workspace &ws = *opened.value();
    if (mode == QStringLiteral("folder-then-exit")) {
        // Saves the working folder, then ends before packing the file.
        retagAll(ws, payload(QStringLiteral("unsaved")));
        ASSERT_TRUE(persistence::saveProject(ws.project(), ws.folderPath()).ok());
        std::_Exit(0);
    }
    const bool autosave = mode == QStringLiteral("autosave");
    // One object a round: the save copies all the other entries from where
    // the last save left them, without reading the directory again.
    const int every = autosave ? 2 : mode == QStringLiteral("one-edit") ? kObjects : 1;
    for (int round = 0;; ++round) {
        retagAll(ws, payload(QString::number(round)), every);
        std::printf("saving %d\n", round);
        std::fflush(stdout);
        if (autosave) {
            // The autosave path: the disk work runs on the worker thread.
            ASSERT_FALSE(ws.startSave(nullptr).has_value());
            ASSERT_TRUE(ws.finishSave().value().ok());
        } else {
            ASSERT_TRUE(ws.save().ok());
        }
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}

TEST(CrashSafety, KilledFolderSaveLeavesEveryFileWhole)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Novel"));
    ASSERT_TRUE(makeProject()->saveAsFolder(folder).ok());
    // Each kill that missed a save still checks the folder, but only kills
    // that landed inside one count.
    int insideASave = 0;
    for (int attempt = 0; attempt < 30 && insideASave < 6; ++attempt) {
        insideASave += killInsideASave(startChild(QStringLiteral("loop"), folder), 40);
        expectWholeObjectFiles(folder);
        const QJsonDocument project
            = QJsonDocument::fromJson(iw::test::readFile(QDir(folder).filePath(QStringLiteral("project.json"))));
        EXPECT_TRUE(project.isObject());
    }
    EXPECT_EQ(insideASave, 6);
}

namespace {

// The object files of an archive's entries, and the rounds of retagging
// they hold (each object's first tag).
std::pair<int, std::set<QString>> objectRounds(const QMap<QString, QString> &texts)
{
    std::set<QString> rounds;
    int objects = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!it.key().startsWith(QStringLiteral("objects/")))
            continue;
        ++objects;
        rounds.insert(QJsonDocument::fromJson(it.value().toUtf8())
                          .object()
                          .value(QStringLiteral("tags"))
                          .toArray()
                          .at(0)
                          .toString());
    }
    return { objects, rounds };
}

} // namespace

// A Save As of a folder project into a file, killed anywhere, leaves no file
// or a whole one of one round; the next open of it works in a folder that
// holds exactly the file, whatever the kill left of the folder being filled.
TEST(CrashSafety, KilledSaveAsLeavesNoFileOrAWholeOne)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Novel"));
    ASSERT_TRUE(makeProject()->saveAsFolder(folder).ok());
    const QString file = folder + QStringLiteral(".inkwarden");
    int insideASave = 0;
    for (int attempt = 0; attempt < 30 && insideASave < 6; ++attempt) {
        insideASave += killInsideASave(startChild(QStringLiteral("save-as"), folder), 60);
        if (!QFileInfo::exists(file))
            continue;
        const auto texts = persistence::readBundleEntries(iw::test::readFile(file));
        ASSERT_TRUE(texts.has_value()) << "attempt " << attempt;
        const auto [objects, rounds] = objectRounds(*texts);
        EXPECT_EQ(objects, kObjects);
        EXPECT_EQ(rounds.size(), 1u);
        auto reopened = Workspace::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        expectWholeObjectFiles(reopened.value()->folderPath());
        iw::test::expectFileHoldsFolder(file, reopened.value()->folderPath());
    }
    EXPECT_EQ(insideASave, 6);
}

namespace {

void expectKilledBundleSavesLeaveWholeArchives(const QString &mode, size_t firstRounds)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    ASSERT_TRUE(makeProject()->saveAs(file).ok());
    int insideASave = 0;
    for (int attempt = 0; attempt < 30 && insideASave < 6; ++attempt) {
        insideASave += killInsideASave(startChild(mode, file), 40);
        const QByteArray bytes = iw::test::readFile(file);
        const auto texts = persistence::readBundleEntries(bytes);
        ASSERT_TRUE(texts.has_value()) << "attempt " << attempt;
        ASSERT_TRUE(texts->contains(QStringLiteral("project.json")));
        // Each archive is written whole from one state of the project, so
        // the first holds one round of retagging. (A later one may hold a
        // folder that a kill left part-saved and the reopen restored into
        // the file: each object file is still whole.)
        const auto [objects, rounds] = objectRounds(*texts);
        EXPECT_EQ(objects, kObjects);
        if (attempt == 0) {
            EXPECT_LE(rounds.size(), firstRounds);
        }
        auto reopened = Workspace::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        expectWholeObjectFiles(reopened.value()->folderPath());
    }
    EXPECT_EQ(insideASave, 6);
}

} // namespace

// Both save paths of a single-file project: the save on the calling thread,
// which rewrites every entry, the autosave on the worker, which copies the
// unchanged half of the entries from the old file, and saves of one edit,
// which copy all but one entry from where the last save left them.
TEST(CrashSafety, KilledBundleSaveLeavesOldOrNewArchiveWhole)
{
    struct Path
    {
        const char *mode;
        // Rounds the first archive after a kill may hold: one, or the start
        // and one round of retagging every other object.
        size_t firstRounds;
    };
    for (const Path path : { Path { "loop", 1 }, Path { "autosave", 2 }, Path { "one-edit", 2 } }) {
        SCOPED_TRACE(path.mode);
        expectKilledBundleSavesLeaveWholeArchives(QString::fromLatin1(path.mode), path.firstRounds);
    }
}

TEST(CrashSafety, EndBeforePackingRestoresUnsavedChangesOnNextOpen)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    ASSERT_TRUE(makeProject()->saveAs(file).ok());
    QProcess *child = startChild(QStringLiteral("folder-then-exit"), file);
    ASSERT_TRUE(child->waitForFinished(60000));
    delete child;
    auto reopened = Workspace::open(file);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(reopened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::restoredUnsavedChanges);
    const auto texts = persistence::readBundleEntries(iw::test::readFile(file));
    ASSERT_TRUE(texts.has_value());
    for (auto it = texts->cbegin(); it != texts->cend(); ++it) {
        if (it.key().startsWith(QStringLiteral("objects/"))) {
            EXPECT_TRUE(it.value().contains(QStringLiteral("unsaved")));
        }
    }
}

// The child is this test program again with one test selected: run under
// GoogleTest's sharding, it must still run that test, whatever shard the
// parent is.
TEST(CrashSafety, ChildRunsItsTestUnderAnyShardOfTheParent)
{
    iw::test::TemporaryUserData userData;
    struct ShardCase
    {
        const char *name;
        std::vector<std::pair<const char *, const char *>> variables;
    };
    const ShardCase cases[] = {
        { "not sharded", {} },
        { "the second of two shards", { { "GTEST_TOTAL_SHARDS", "2" }, { "GTEST_SHARD_INDEX", "1" } } },
    };
    for (const ShardCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Novel"));
        ASSERT_TRUE(makeProject()->saveAsFolder(folder).ok());
        for (const auto &[name, value] : c.variables)
            qputenv(name, value);
        QProcess *child = startChild(QStringLiteral("folder-then-exit"), folder);
        for (const auto &[name, value] : c.variables)
            qunsetenv(name);
        ASSERT_TRUE(child->waitForFinished(60000));
        delete child;
        auto reopened = Workspace::open(folder);
        ASSERT_TRUE(reopened.ok());
        int untouched = 0;
        for (const ContentId &id : reopened.value()->project().objectIds()) {
            const std::set<QString> &tags = reopened.value()->project().object(id)->tags();
            untouched += tags.size() != 1 || !tags.begin()->startsWith(QStringLiteral("unsaved"));
        }
        EXPECT_EQ(untouched, 0) << "the child did not run";
    }
}
