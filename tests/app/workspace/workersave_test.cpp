// The save that runs on a worker (startSave) takes only copies of the changed
// objects on the workspace's thread and serialises them on the worker: the
// project may change the moment startSave returns. What it writes, and what
// the workspace records once it is taken in, must be exactly what a save on
// the workspace's thread would have left, and no edit made while the worker
// plans may be lost or written early.

#include "app/filestore/changedetection.h"
#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/reconcile.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using iw::app::workspace::Workspace;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::foundation::Result;
using iw::core::project::Project;

enum class WorkerSaveForm { folder, singleFile };

const char *workerSaveFormName(WorkerSaveForm form)
{
    return form == WorkerSaveForm::folder ? "folder" : "single file";
}

// Enough entities that the worker's plan takes its parallel path and is still
// serialising when the test edits the project right after startSave.
constexpr int kWorkerSaveEntities = 120;

ContentId workerSaveEntityId(int i)
{
    return ContentId::fromString(QStringLiteral("{5c1d2e3f-0000-4000-8000-%1}").arg(i, 12, 10, QLatin1Char('0')));
}

const ContentId kWorkerSaveAdded = ContentId::fromString(QStringLiteral("{5c1d2e3f-0000-4000-8000-ffffffffffff}"));
const CategoryId kWorkerSavePlaces = CategoryId::fromString(QStringLiteral("{5c1d2e3f-0000-4000-8000-0000000000ca}"));

// The entities (each with a few values, so that its file is more than a
// line), a category and a pinned entity.
void fillWorkerSaveProject(Project &project)
{
    project.taxonomy().addCategory(iw::core::taxonomy::Category(kWorkerSavePlaces, QStringLiteral("Places")));
    for (int i = 0; i < kWorkerSaveEntities; ++i) {
        auto entity
            = std::make_unique<Entity>(workerSaveEntityId(i), kWorkerSavePlaces, QStringLiteral("Entity %1").arg(i));
        for (const QString &key : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") })
            entity->setValue(key, QStringLiteral("value %1 of %2").arg(key).arg(i));
        project.addObject(std::move(entity));
    }
    project.setPinned(workerSaveEntityId(0), true);
}

Entity &workerSaveEntity(Workspace &ws, int i)
{
    return *static_cast<Entity *>(ws.project().object(workerSaveEntityId(i)));
}

void renameWorkerSaveEntity(Workspace &ws, int i, const QString &name)
{
    ws.undoStack().push(std::make_unique<iw::core::entity::SetEntityNameCommand>(&workerSaveEntity(ws, i), name));
}

// Every entity renamed in one step.
void renameEveryWorkerSaveEntity(Workspace &ws, const QString &suffix)
{
    ws.undoStack().beginMacro(QStringLiteral("Rename every entity"));
    for (int i = 0; i < kWorkerSaveEntities; ++i)
        renameWorkerSaveEntity(ws, i, workerSaveEntity(ws, i).name() + suffix);
    ws.undoStack().endMacro();
}

// A saved project of either form opened in a workspace. The project is the
// same every time, ids included, so two of them are twins whose saves can be
// compared byte for byte. The caller provides the user data folder (the
// desktop's working copies).
struct WorkerSaveProject
{
    QTemporaryDir dir;
    WorkerSaveForm form;
    QString path;
    std::unique_ptr<Workspace> ws;

    // alter changes the saved folder's files before it is packed or opened.
    explicit WorkerSaveProject(
        WorkerSaveForm projectForm, const std::function<void(const QString &folder)> &alter = nullptr)
        : form(projectForm)
    {
        const QString folder = dir.filePath(QStringLiteral("Atlas"));
        {
            Workspace blank;
            fillWorkerSaveProject(blank.project());
            blank.markModified();
            EXPECT_TRUE(blank.saveAsFolder(folder).ok());
        }
        if (alter)
            alter(folder);
        path = folder;
        if (form == WorkerSaveForm::singleFile) {
            path = dir.filePath(QStringLiteral("Atlas.inkwarden"));
            EXPECT_TRUE(iw::app::persistence::writeProjectBundle(folder, path).ok());
        }
        auto opened = Workspace::open(path);
        EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
        if (opened.ok())
            ws = std::move(opened).value();
    }

    // The project data files on disk.
    iw::app::filestore::TextFiles dataOnDisk() const
    {
        if (form == WorkerSaveForm::folder)
            return iw::app::workspace::keepProjectDataPaths(iw::app::filestore::takeTextSnapshot(path));
        const auto entries = iw::app::persistence::readBundleEntries(iw::test::readFile(path));
        EXPECT_TRUE(entries.has_value());
        return iw::app::workspace::keepProjectDataPaths(entries.value_or(iw::app::filestore::TextFiles()));
    }

    // What a save of the project as it is now would write.
    iw::app::filestore::TextFiles memory() const
    {
        iw::app::filestore::TextFiles files;
        const QMap<QString, QByteArray> bytes = iw::app::persistence::projectFiles(ws->project());
        for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
            files.insert(it.key(), QString::fromUtf8(it.value()));
        return files;
    }

    // A save on the worker, waited for.
    Result<void> saveOnWorker() const
    {
        const std::optional<Result<void>> ended = ws->startSave(nullptr);
        if (ended)
            return *ended;
        const std::optional<Result<void>> finished = ws->finishSave();
        EXPECT_TRUE(finished.has_value());
        return finished.value_or(Result<void>::success());
    }

    // The records vouch for every file: the next save would write nothing.
    void expectNothingLeftToWrite() const
    {
        EXPECT_FALSE(ws->isModified());
        EXPECT_FALSE(ws->hasExternalChanges());
        const std::optional<iw::app::persistence::SavePlan> next = ws->planUnsavedChanges();
        ASSERT_TRUE(next.has_value()) << "the records no longer vouch for a plan";
        EXPECT_TRUE(next->steps.empty()) << next->steps.front().relativePath.toStdString();
        EXPECT_TRUE(next->unchanged.empty());
    }
};

void expectSameFiles(const iw::app::filestore::TextFiles &actual, const iw::app::filestore::TextFiles &expected)
{
    EXPECT_EQ(QStringList(actual.keys()), QStringList(expected.keys()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(actual.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
}

} // namespace

// Twins given the same change, one saved on this thread and one on the
// worker, hold the same files and the same records: neither has anything
// left to write, and the next change is saved the same way by both.
TEST(WorkerSave, LeavesTheFilesAndRecordsOfASaveOnThisThread)
{
    struct Case
    {
        const char *name;
        std::function<void(Workspace &)> change;
    };
    const Case cases[] = {
        { "one entity renamed", [](Workspace &ws) { renameWorkerSaveEntity(ws, 7, QStringLiteral("Renamed")); } },
        { "every entity renamed", [](Workspace &ws) { renameEveryWorkerSaveEntity(ws, QStringLiteral(" #")); } },
        { "an entity added",
            [](Workspace &ws) {
                ws.undoStack().push(std::make_unique<iw::core::content::AddObjectCommand>(&ws.project(),
                    std::make_unique<Entity>(kWorkerSaveAdded, kWorkerSavePlaces, QStringLiteral("Added"))));
            } },
        { "an entity removed",
            [](Workspace &ws) {
                ws.undoStack().push(
                    std::make_unique<iw::core::content::RemoveObjectCommand>(&ws.project(), workerSaveEntityId(9)));
            } },
        { "the pinned entity removed",
            [](Workspace &ws) {
                ws.undoStack().push(
                    std::make_unique<iw::core::content::RemoveObjectCommand>(&ws.project(), workerSaveEntityId(0)));
            } },
        { "every entity renamed and renamed back",
            [](Workspace &ws) {
                renameEveryWorkerSaveEntity(ws, QStringLiteral(" #"));
                ws.undoStack().undo();
            } },
        { "a category renamed",
            [](Workspace &ws) {
                ws.undoStack().push(std::make_unique<iw::core::taxonomy::RenameCategoryCommand>(
                    &ws.project().taxonomy(), kWorkerSavePlaces, QStringLiteral("Realms")));
            } },
        { "a record set and an entity renamed",
            [](Workspace &ws) {
                ws.undoStack().push(std::make_unique<iw::core::project::SetPropertyMigrationAnswerCommand>(
                    &ws.project(), QStringLiteral("declined")));
                renameWorkerSaveEntity(ws, 3, QStringLiteral("Renamed"));
            } },
    };
    for (const WorkerSaveForm form : { WorkerSaveForm::folder, WorkerSaveForm::singleFile }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(workerSaveFormName(form)) + ", " + c.name);
            iw::test::TemporaryUserData userData;
            WorkerSaveProject here(form);
            WorkerSaveProject worker(form);
            ASSERT_TRUE(here.ws && worker.ws);
            expectSameFiles(worker.dataOnDisk(), here.dataOnDisk());

            c.change(*here.ws);
            c.change(*worker.ws);
            const Result<void> savedHere = here.ws->save();
            ASSERT_TRUE(savedHere.ok()) << savedHere.message().toStdString();
            const Result<void> savedOnWorker = worker.saveOnWorker();
            ASSERT_TRUE(savedOnWorker.ok()) << savedOnWorker.message().toStdString();
            expectSameFiles(worker.dataOnDisk(), here.dataOnDisk());
            expectSameFiles(worker.dataOnDisk(), worker.memory());
            here.expectNothingLeftToWrite();
            worker.expectNothingLeftToWrite();

            // The records the worker's save left plan the next change as
            // those of a save here do.
            for (WorkerSaveProject *twin : { &here, &worker })
                renameWorkerSaveEntity(*twin->ws, 5, QStringLiteral("Next"));
            const std::optional<iw::app::persistence::SavePlan> nextHere = here.ws->planUnsavedChanges();
            const std::optional<iw::app::persistence::SavePlan> nextOnWorker = worker.ws->planUnsavedChanges();
            ASSERT_TRUE(nextHere && nextOnWorker);
            ASSERT_EQ(nextOnWorker->steps.size(), nextHere->steps.size());
            for (size_t i = 0; i < nextHere->steps.size(); ++i)
                EXPECT_EQ(nextOnWorker->steps[i].relativePath, nextHere->steps[i].relativePath);
            ASSERT_TRUE(worker.saveOnWorker().ok());
            ASSERT_TRUE(here.ws->save().ok());
            expectSameFiles(worker.dataOnDisk(), here.dataOnDisk());
            worker.expectNothingLeftToWrite();
        }
    }
}

// An edit made right after startSave, while the worker still serialises, is
// neither lost nor written by that save: the disk holds the project as it was
// when the save started, the project stays modified, and the next save
// brings the disk to what memory holds.
TEST(WorkerSave, EditsMadeWhileTheWorkerPlansAreSavedNextTime)
{
    struct Case
    {
        const char *name;
        std::function<void(Workspace &)> meanwhile;
    };
    const Case cases[] = {
        { "an entity being serialised renamed again",
            [](Workspace &ws) { renameWorkerSaveEntity(ws, kWorkerSaveEntities - 1, QStringLiteral("Meanwhile")); } },
        { "every entity renamed again", [](Workspace &ws) { renameEveryWorkerSaveEntity(ws, QStringLiteral(" !")); } },
        { "entities being serialised removed",
            [](Workspace &ws) {
                ws.undoStack().beginMacro(QStringLiteral("Remove entities"));
                for (int i = 1; i < kWorkerSaveEntities; i += 2)
                    ws.undoStack().push(
                        std::make_unique<iw::core::content::RemoveObjectCommand>(&ws.project(), workerSaveEntityId(i)));
                ws.undoStack().endMacro();
            } },
        { "the renaming undone", [](Workspace &ws) { ws.undoStack().undo(); } },
        { "a category renamed",
            [](Workspace &ws) {
                ws.undoStack().push(std::make_unique<iw::core::taxonomy::RenameCategoryCommand>(
                    &ws.project().taxonomy(), kWorkerSavePlaces, QStringLiteral("Realms")));
            } },
        { "the pinned entity unpinned",
            [](Workspace &ws) {
                ws.undoStack().push(
                    std::make_unique<iw::core::content::SetPinnedCommand>(&ws.project(), workerSaveEntityId(0), false));
            } },
    };
    for (const WorkerSaveForm form : { WorkerSaveForm::folder, WorkerSaveForm::singleFile }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(workerSaveFormName(form)) + ", " + c.name);
            iw::test::TemporaryUserData userData;
            WorkerSaveProject p(form);
            ASSERT_TRUE(p.ws);
            renameEveryWorkerSaveEntity(*p.ws, QStringLiteral(" #"));
            const iw::app::filestore::TextFiles atStart = p.memory();
            ASSERT_FALSE(p.ws->startSave(nullptr).has_value()) << "the save did not run on the worker";
            c.meanwhile(*p.ws);
            const iw::app::filestore::TextFiles meanwhile = p.memory();
            const std::optional<Result<void>> finished = p.ws->finishSave();
            ASSERT_TRUE(finished.has_value());
            ASSERT_TRUE(finished->ok()) << finished->message().toStdString();
            expectSameFiles(p.dataOnDisk(), atStart);
            EXPECT_TRUE(p.ws->isModified());
            EXPECT_FALSE(p.ws->hasExternalChanges());

            const Result<void> next = p.saveOnWorker();
            ASSERT_TRUE(next.ok()) << next.message().toStdString();
            expectSameFiles(p.dataOnDisk(), meanwhile);
            p.expectNothingLeftToWrite();
        }
    }
}

// When the records cannot vouch for a plan (here an object file not named by
// its object's id), startSave saves the project whole on this thread: every
// change reaches the disk, the odd file is gone, and the records then vouch
// for the next save, which runs on the worker.
TEST(WorkerSave, APlanThatNeedsAFullSaveSavesEverything)
{
    for (const WorkerSaveForm form : { WorkerSaveForm::folder, WorkerSaveForm::singleFile }) {
        SCOPED_TRACE(workerSaveFormName(form));
        iw::test::TemporaryUserData userData;
        // The object of one file moved under another name, as another
        // program might leave it.
        const QString object = QStringLiteral("objects/") + workerSaveEntityId(4).toString() + QStringLiteral(".json");
        const QString odd = QStringLiteral("objects/moved.json");
        WorkerSaveProject p(form, [&](const QString &folder) {
            ASSERT_TRUE(QFile::rename(QDir(folder).filePath(object), QDir(folder).filePath(odd)));
        });
        ASSERT_TRUE(p.ws);
        ASSERT_TRUE(p.dataOnDisk().contains(odd));
        renameEveryWorkerSaveEntity(*p.ws, QStringLiteral(" #"));
        const std::optional<Result<void>> ended = p.ws->startSave(nullptr);
        ASSERT_TRUE(ended.has_value()) << "a save that needs the whole project ran on the worker";
        ASSERT_TRUE(ended->ok()) << ended->message().toStdString();
        EXPECT_FALSE(p.ws->isSaving());
        const iw::app::filestore::TextFiles disk = p.dataOnDisk();
        EXPECT_FALSE(disk.contains(odd));
        expectSameFiles(disk, p.memory());
        p.expectNothingLeftToWrite();

        renameWorkerSaveEntity(*p.ws, 4, QStringLiteral("Next"));
        EXPECT_FALSE(p.ws->startSave(nullptr).has_value());
        const std::optional<Result<void>> finished = p.ws->finishSave();
        ASSERT_TRUE(finished.has_value() && finished->ok());
        expectSameFiles(p.dataOnDisk(), p.memory());
        p.expectNothingLeftToWrite();
    }
}
