#include "app/persistence/archivefile.h"
#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/persistence/savejournal.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "support/appfixture.h"
#include "support/testchild.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// A save of one change that spans many files, killed at random moments and
// right around its commit point by a real SIGKILL from outside: the next open
// finds the change all there or not at all, says nothing, and leaves no
// journal. And a single-file project's save, killed once its file is in
// place, is not taken for another program's change on the next open.

using namespace iw::app;
using namespace iw::core;
using foundation::ContentId;
using workspace::Workspace;

namespace {

constexpr int kChangedDocuments = 2000;
constexpr int kRetaggedEntities = 400;

QString roundBody(int round)
{
    return QStringLiteral("Round %1. ").arg(round) + QString(300, u'w');
}

// One find-and-replace over every document: one undo step.
void rewriteEveryDocument(Workspace &ws, int round)
{
    ws.undoStack().beginMacro(QStringLiteral("Replace"));
    for (const ContentId &id : ws.project().objectIds()) {
        if (auto *document = dynamic_cast<iw::core::document::Document *>(ws.project().object(id)))
            ws.undoStack().push(
                std::make_unique<iw::core::document::SetDocumentBodyCommand>(document, roundBody(round)));
    }
    ws.undoStack().endMacro();
}

void retagEveryEntity(Workspace &ws, int round)
{
    ws.undoStack().beginMacro(QStringLiteral("Retag"));
    for (const ContentId &id : ws.project().objectIds())
        ws.undoStack().push(std::make_unique<content::SetObjectTagsCommand>(
            ws.project().object(id), std::set<QString> { roundBody(round) }));
    ws.undoStack().endMacro();
}

void saveDocumentProject(const QString &folder)
{
    Workspace ws;
    for (int i = 0; i < kChangedDocuments; ++i) {
        auto document = std::make_unique<iw::core::document::Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Scene %1").arg(i));
        document->setBody(roundBody(0));
        ws.project().addObject(std::move(document));
    }
    ASSERT_TRUE(ws.saveAsFolder(folder).ok());
}

void saveEntityFile(const QString &file)
{
    Workspace ws;
    for (int i = 0; i < kRetaggedEntities; ++i) {
        auto object = std::make_unique<content::ContentObject>(ContentId::create(), content::ObjectKind::entity);
        object->setTags({ roundBody(0) });
        ws.project().addObject(std::move(object));
    }
    ASSERT_TRUE(ws.saveAs(file).ok());
}

// The texts the objects of a project hold: one when a change is all there
// or not at all.
std::set<QString> roundsOf(const Workspace &ws)
{
    std::set<QString> rounds;
    for (const ContentId &id : ws.project().objectIds()) {
        const content::ContentObject *object = ws.project().object(id);
        if (const auto *document = dynamic_cast<const iw::core::document::Document *>(object))
            rounds.insert(document->body().section(u'.', 0, 0));
        else if (!object->tags().empty())
            rounds.insert(object->tags().begin()->section(u'.', 0, 0));
    }
    return rounds;
}

// When the parent kills the child: a moment after the save started, or the
// moment a path below the project appears (a staged file, the journal's
// draft, the journal), or the single file is replaced.
struct KillMoment
{
    const char *name;
    // Waits for the first of these paths to appear (relative to the project
    // folder); none: waits maxDelay at most, at random.
    QStringList appears;
    // For a single file: waits for it to be replaced instead.
    bool fileReplaced = false;
    int maxDelayMs = 0;
};

// One child saving one project of its own until the parent kills it.
struct KillRound
{
    QString mode;
    QString path;
    KillMoment moment;
    // Filled in by killDuringSaves.
    bool killedInASave = false;
};

// A copy of the project (a folder, or a single file) for one round.
QString copyProject(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::copy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
        std::filesystem::copy_options::recursive, error);
    EXPECT_FALSE(error) << error.message();
    return to;
}

// Starts a child per round, a few at a time (each round on its own project),
// waits for each one's first save to start, then for its moment, and kills
// it with SIGKILL. Marks the rounds whose kill came while that save ran.
void killDuringSaves(std::vector<KillRound> &rounds)
{
    constexpr size_t kAtOnce = 4;
    struct Running
    {
        KillRound *round = nullptr;
        std::unique_ptr<QProcess> child;
        QByteArray out;
        std::vector<QByteArray> appearing;
        QByteArray file;
        ino_t fileInode = 0;
        QElapsedTimer watched;
        qint64 delayMs = -1; // while the save has not started
        bool killed = false;
    };
    for (size_t first = 0; first < rounds.size(); first += kAtOnce) {
        std::vector<Running> running;
        for (size_t i = first; i < std::min(rounds.size(), first + kAtOnce); ++i) {
            Running run;
            run.round = &rounds[i];
            run.child = iw::test::startTestChild(QStringLiteral("DISABLED_InterruptedSaveChild.*"),
                { { QStringLiteral("IW_SAVE_MODE"), rounds[i].mode },
                    { QStringLiteral("IW_SAVE_PATH"), rounds[i].path } });
            EXPECT_EQ(run.child->state(), QProcess::Running);
            // The children yield to the parent that watches them: on a busy
            // machine its looks must not wait behind the saves they watch.
            if (run.child->processId() > 0)
                ::setpriority(PRIO_PROCESS, id_t(run.child->processId()), 10);
            for (const QString &relative : rounds[i].moment.appears)
                run.appearing.push_back(QFile::encodeName(QDir(rounds[i].path).filePath(relative)));
            run.file = QFile::encodeName(rounds[i].path);
            running.push_back(std::move(run));
        }
        QElapsedTimer overall;
        overall.start();
        // The moments last microseconds: each child is looked at as often as
        // the system answers.
        while (std::any_of(running.begin(), running.end(), [](const Running &run) { return !run.killed; })) {
            for (Running &run : running) {
                if (run.killed)
                    continue;
                const KillMoment &moment = run.round->moment;
                bool now = overall.elapsed() > 120000 || run.child->state() != QProcess::Running;
                if (!now && run.delayMs < 0) {
                    run.child->waitForReadyRead(0);
                    run.out += run.child->readAllStandardOutput();
                    if (run.out.contains("saving ")) {
                        struct stat info
                        { };
                        ::stat(run.file.constData(), &info);
                        run.fileInode = info.st_ino;
                        run.delayMs = QRandomGenerator::global()->bounded(moment.maxDelayMs + 1);
                        run.watched.start();
                    }
                    continue;
                }
                struct stat info
                { };
                if (!now && moment.fileReplaced)
                    now = ::stat(run.file.constData(), &info) == 0 && info.st_ino != run.fileInode;
                else if (!now && !run.appearing.empty())
                    now = std::any_of(run.appearing.cbegin(), run.appearing.cend(),
                        [&info](const QByteArray &path) { return ::stat(path.constData(), &info) == 0; });
                else if (!now)
                    now = run.watched.elapsed() >= run.delayMs;
                if (now) {
                    if (run.child->processId() > 0)
                        ::kill(pid_t(run.child->processId()), SIGKILL);
                    run.killed = true;
                }
            }
        }
        for (Running &run : running) {
            run.child->waitForFinished();
            run.out += run.child->readAllStandardOutput();
            const qsizetype lastStart = run.out.lastIndexOf("saving ");
            if (lastStart < 0)
                continue;
            const QByteArray round = run.out.mid(lastStart + 7, run.out.indexOf('\n', lastStart) - lastStart - 7);
            run.round->killedInASave = !run.out.contains(QByteArray("saved " + round + '\n'));
        }
    }
}

} // namespace

// Runs only inside the child process started by the tests below: saves one
// change over every object, again and again, until it is killed.
TEST(DISABLED_InterruptedSaveChild, Run)
{
    iw::test::ensureApplication();
    const QString mode = qEnvironmentVariable("IW_SAVE_MODE");
    // Save As: the path is a folder holding the file, and each round's copy.
    const bool savingAs = mode == QStringLiteral("saveas");
    const QString path = qEnvironmentVariable("IW_SAVE_PATH");
    auto opened = Workspace::open(savingAs ? QDir(path).filePath(QStringLiteral("Novel.inkwarden")) : path);
    ASSERT_TRUE(opened.ok());
    Workspace &ws = *opened.value();
    for (int round = 1;; ++round) {
        if (ws.isBundled())
            retagEveryEntity(ws, round);
        else
            rewriteEveryDocument(ws, round);
        std::printf("saving %d\n", round);
        std::fflush(stdout);
        if (mode == QStringLiteral("autosave")) {
            ASSERT_FALSE(ws.startSave(nullptr).has_value());
            ASSERT_TRUE(ws.finishSave().value().ok());
        } else if (mode == QStringLiteral("full")) {
            // The save that writes every file afresh, as after a load whose
            // files the record cannot vouch for.
            ASSERT_TRUE(ws.saveAsFolder(ws.folderPath()).ok());
        } else if (savingAs) {
            ASSERT_TRUE(ws.saveAs(QDir(path).filePath(QStringLiteral("Copy %1.inkwarden").arg(round))).ok());
        } else {
            ASSERT_TRUE(ws.save().ok());
        }
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}

// Each save path of a folder project, killed while it stages the files,
// right before and right after its commit point, and at a random moment:
// the next open finishes or drops the save, says nothing, leaves no journal,
// and finds every document of the change in one round.
TEST(InterruptedSave, KilledFolderSaveIsWholeOrAbsentOnNextOpen)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Novel"));
    saveDocumentProject(project);
    const QString journal = QStringLiteral(".inkwarden-journal/");
    const KillMoment moments[] = {
        { "while the files are staged", { journal + u"1000"_qs }, false, 0 },
        // The journal's draft lives for microseconds: when it is missed, the
        // kill comes right after the commit point instead.
        { "right before the commit point", { journal + u"journal.new"_qs, journal + u"journal"_qs }, false, 0 },
        { "right after the commit point", { journal + u"journal"_qs }, false, 0 },
        { "at a random moment", {}, false, 800 },
    };
    // Every moment for the save of the changed files; the full save (which
    // stages every file) and the autosave on its worker (the same commit on
    // another thread) around their commit points.
    struct ModeMoments
    {
        const char *mode;
        std::vector<int> moments;
    };
    const ModeMoments plan[] = { { "planned", { 0, 1, 2, 3 } }, { "full", { 0, 2 } }, { "autosave", { 1, 3 } } };
    std::vector<KillRound> rounds;
    for (const ModeMoments &row : plan) {
        for (const int moment : row.moments) {
            const QString copy = dir.filePath(QStringLiteral("Round %1").arg(rounds.size()));
            rounds.push_back({ QString::fromLatin1(row.mode), copyProject(project, copy), moments[moment] });
        }
    }
    // The copies on the disk first, so that the children's syncs wait for
    // their own files only.
    ::sync();
    killDuringSaves(rounds);

    int killsInSaves = 0;
    int finishedOnOpen = 0;
    for (const KillRound &round : rounds) {
        SCOPED_TRACE(QString(round.mode + u", "_qs + QString::fromLatin1(round.moment.name)).toStdString());
        killsInSaves += round.killedInASave;
        finishedOnOpen += persistence::hasInterruptedSave(round.path);
        auto reopened = Workspace::open(round.path);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        EXPECT_TRUE(reopened.value()->interruptedSaveMessage().isEmpty())
            << reopened.value()->interruptedSaveMessage().toStdString();
        const std::set<QString> found = roundsOf(*reopened.value());
        EXPECT_EQ(found.size(), 1u) << "the change is half there: " << found.size() << " rounds";
        EXPECT_EQ(reopened.value()->project().objectIds().size(), size_t(kChangedDocuments));
        EXPECT_FALSE(persistence::hasInterruptedSave(round.path)) << "a journal is left behind";
    }
    // The kills must come in saves, and many past a commit point, or the
    // test proves nothing.
    EXPECT_GE(killsInSaves, int(rounds.size()) - 2);
    EXPECT_GE(finishedOnOpen, 3);
    std::printf("kills inside a save: %d of %d; journals found on open: %d\n", killsInSaves, int(rounds.size()),
        finishedOnOpen);
}

// A single-file project's save swaps its file in, then makes the working
// folder follow: a kill in between used to be taken for another program's
// change on the next open ("changed outside Inkwarden"). Now the working
// copy knows its own save's file, and says nothing.
TEST(InterruptedSave, KilledSingleFileSaveIsNeverTakenForAnotherProgramsChange)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Novel.inkwarden"));
    saveEntityFile(project);
    const KillMoment moments[] = {
        { "once the file is replaced", {}, true, 0 },
        { "at a random moment", {}, false, 400 },
    };
    // A kill lands between the swap and the marker only now and then: more
    // rounds run until one has: five batches at least, and on a machine
    // slowed by other work, more for up to three minutes.
    int ownSavesFound = 0;
    int roundsRun = 0;
    QElapsedTimer spent;
    spent.start();
    for (int batch = 0; ownSavesFound == 0 && (batch < 5 || (batch < 40 && spent.elapsed() < 180000)); ++batch) {
        std::vector<KillRound> rounds;
        for (const char *mode : { "planned", "autosave" }) {
            for (const KillMoment &moment : moments) {
                for (int i = 0; i < 2; ++i) {
                    const QString copy
                        = dir.filePath(QStringLiteral("Round %1.inkwarden").arg(roundsRun + rounds.size()));
                    rounds.push_back({ QString::fromLatin1(mode), copyProject(project, copy), moment });
                }
            }
        }
        killDuringSaves(rounds);
        roundsRun += int(rounds.size());

        for (const KillRound &round : rounds) {
            SCOPED_TRACE(QString(round.mode + u", "_qs + QString::fromLatin1(round.moment.name)).toStdString());
            auto reopened = Workspace::open(round.path);
            ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
            const workspace::WorkingCopyRecovery recovery = reopened.value()->workingCopyRecovery();
            EXPECT_NE(recovery, workspace::WorkingCopyRecovery::replacedStaleCopy);
            ownSavesFound += recovery == workspace::WorkingCopyRecovery::finishedInterruptedSave;
            const std::set<QString> found = roundsOf(*reopened.value());
            ASSERT_EQ(found.size(), 1u);
            // The project opened is the file's.
            const auto entries = persistence::readBundleEntries(iw::test::readFile(round.path));
            ASSERT_TRUE(entries.has_value());
            const QString someObject = persistence::objectFilePath(reopened.value()->project().objectIds().front());
            ASSERT_TRUE(entries->contains(someObject));
            EXPECT_EQ(QJsonDocument::fromJson(entries->value(someObject).toUtf8())
                          .object()
                          .value(QStringLiteral("tags"))
                          .toArray()
                          .at(0)
                          .toString()
                          .section(u'.', 0, 0),
                *found.begin());
        }
    }
    EXPECT_GE(ownSavesFound, 1) << "no kill came between the file's swap and the working folder's marker";
    std::printf("own interrupted saves recognised: %d of %d\n", ownSavesFound, roundsRun);
}

// A Save As of a single-file project into another file takes its working
// folder along by a rename, then writes the new file from the old one's
// entries and the changes. Killed right after the new file went in or at a
// random moment of a run of such saves, each file (the first, and every
// copy there is) opens to the very round it was saved with: the old file
// never shows the changes meant for the new one, nor a copy a folder left
// from before.
TEST(InterruptedSave, KilledSaveAsIntoAnotherFileLeavesEveryFileAsSaved)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Novel.inkwarden"));
    saveEntityFile(project);
    const KillMoment moments[] = {
        { "once the first copy is in place", { QStringLiteral("Copy 1.inkwarden") }, false, 0 },
        { "at a random moment", {}, false, 400 },
    };
    std::vector<KillRound> rounds;
    for (const KillMoment &moment : moments) {
        for (int i = 0; i < 4; ++i) {
            const QString folder = dir.filePath(QStringLiteral("Round %1").arg(rounds.size()));
            ASSERT_TRUE(QDir().mkpath(folder));
            copyProject(project, QDir(folder).filePath(QStringLiteral("Novel.inkwarden")));
            rounds.push_back({ QStringLiteral("saveas"), folder, moment });
        }
    }
    killDuringSaves(rounds);

    int killsInSaves = 0;
    int copiesFound = 0;
    for (const KillRound &round : rounds) {
        SCOPED_TRACE(QString(round.path + u", "_qs + QString::fromLatin1(round.moment.name)).toStdString());
        killsInSaves += round.killedInASave;
        for (const QString &name : QDir(round.path).entryList({ QStringLiteral("*.inkwarden") }, QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            const bool copy = name.startsWith(QStringLiteral("Copy "));
            copiesFound += copy;
            const int saved = copy ? name.section(u' ', 1, 1).section(u'.', 0, 0).toInt() : 0;
            auto reopened = Workspace::open(QDir(round.path).filePath(name));
            ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
            EXPECT_EQ(roundsOf(*reopened.value()), std::set<QString> { QStringLiteral("Round %1").arg(saved) });
            EXPECT_EQ(reopened.value()->project().objectIds().size(), size_t(kRetaggedEntities));
        }
    }
    EXPECT_GE(killsInSaves, int(rounds.size()) - 2);
    EXPECT_GE(copiesFound, 4) << "no kill came once a copy was in place";
}

// The marker names the archive a save is about to put in place: an open
// that finds that very archive, with the working folder behind it, takes
// the file quietly; one that finds any other archive still says the file
// changed outside; one whose folder had not been touched unpacks the file
// afresh, as quietly.
TEST(InterruptedSave, MarkerTellsOwnInterruptedSaveFromAnotherProgramsChange)
{
    struct MarkerCase
    {
        const char *name;
        bool pendingIsTheFile;
        bool folderTouched;
        workspace::WorkingCopyRecovery expected;
    };
    const MarkerCase cases[] = {
        { "the file is the save's own, the folder behind", true, true,
            workspace::WorkingCopyRecovery::finishedInterruptedSave },
        { "the file is another archive", false, true, workspace::WorkingCopyRecovery::replacedStaleCopy },
        { "the file is the save's own, the folder as it", true, false, workspace::WorkingCopyRecovery::freshCopy },
    };
    for (const MarkerCase &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::TemporaryUserData userData;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
        // The saving workspace is gone before the open, as a killed program
        // is: its working folder is free for the next open to take.
        auto ws = std::make_unique<Workspace>();
        auto object = std::make_unique<content::ContentObject>(ContentId::create(), content::ObjectKind::entity);
        const ContentId id = object->id();
        object->setTags({ QStringLiteral("in the file") });
        ws->project().addObject(std::move(object));
        ASSERT_TRUE(ws->saveAs(file).ok());
        const QString folder = ws->folderPath();
        const QString digest = persistence::ArchiveFile::open(file).value()->directoryDigest();

        // As a save leaves it when killed after the swap: the marker still
        // names the archive before, and the one it was putting in place.
        workspace::WorkingCopyMarker marker = *workspace::readWorkingCopyMarker(folder);
        marker.directoryDigest = QStringLiteral("the archive before the save");
        marker.pendingDirectoryDigest = c.pendingIsTheFile ? digest : QStringLiteral("another archive");
        ASSERT_TRUE(workspace::writeWorkingCopyMarker(folder, marker).ok());
        if (c.folderTouched)
            iw::test::writeFile(QDir(folder).filePath(persistence::objectFilePath(id)), "{ \"cut\": ");
        ws.reset();

        auto reopened = Workspace::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        EXPECT_EQ(reopened.value()->workingCopyRecovery(), c.expected);
        EXPECT_EQ(reopened.value()->project().object(id)->tags(), std::set<QString> { QStringLiteral("in the file") });
    }
}
