// The save the writer's commands run when another program saved since the
// last load or save: it takes that save in, merged with the unsaved changes
// here, and saves, in both forms of project; only the same lines changed on
// both sides stop it, changing nothing. And whatever the path, a save leaves
// the project clean only when the disk holds exactly what memory holds.

#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/reconcile.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/plot/plotthread.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"

#include "support/appfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using iw::app::workspace::Workspace;
using iw::core::entity::Entity;
using iw::core::foundation::ContentId;
using iw::core::foundation::ErrorCode;
using iw::core::project::Project;
using Adoption = Workspace::ReloadAdoption;

enum class MergeForm { folder, singleFile };

const ContentId kAsh = ContentId::fromString(QStringLiteral("{7b2e0d1f-0000-4000-8000-000000000001}"));
const ContentId kBirch = ContentId::fromString(QStringLiteral("{7b2e0d1f-0000-4000-8000-000000000002}"));
const ContentId kCedar = ContentId::fromString(QStringLiteral("{7b2e0d1f-0000-4000-8000-000000000003}"));
const ContentId kDogwood = ContentId::fromString(QStringLiteral("{7b2e0d1f-0000-4000-8000-000000000004}"));

// Three entities of four values each (one line apiece in their files), so
// that two values far apart are other lines of the same file.
void fillGrove(Project &project)
{
    for (const auto &[id, name] :
        { std::pair { kAsh, u"Ash"_qs }, std::pair { kBirch, u"Birch"_qs }, std::pair { kCedar, u"Cedar"_qs } }) {
        auto entity = std::make_unique<Entity>(id, iw::core::foundation::CategoryId(), name);
        for (const QString &key : { u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs })
            entity->setValue(key, QStringLiteral("start"));
        project.addObject(std::move(entity));
    }
}

QString valueOf(const Project &project, ContentId id, const QString &key)
{
    const auto *entity = dynamic_cast<const Entity *>(project.object(id));
    return entity ? entity->value(key).value_or(QString()) : QString();
}

// A change one side makes: through the undo stack here, on the project of
// another workspace there.
struct GroveChange
{
    std::function<void(Workspace &)> here;
    std::function<void(Project &)> there;
};

GroveChange setValue(ContentId id, const QString &key, const QString &value)
{
    return { [=](Workspace &ws) {
                ws.undoStack().push(std::make_unique<iw::core::taxonomy::SetFieldValueCommand>(
                    static_cast<Entity *>(ws.project().object(id)), key, value));
            },
        [=](Project &project) { static_cast<Entity *>(project.object(id))->setValue(key, value); } };
}

GroveChange removeObject(ContentId id)
{
    return { [=](Workspace &ws) {
                ws.undoStack().push(std::make_unique<iw::core::content::RemoveObjectCommand>(&ws.project(), id));
            },
        [=](Project &project) { project.takeObject(id); } };
}

GroveChange addDogwood()
{
    return { nullptr, [](Project &project) {
                project.addObject(
                    std::make_unique<Entity>(kDogwood, iw::core::foundation::CategoryId(), u"Dogwood"_qs));
            } };
}

GroveChange addPlotThread()
{
    return { nullptr, [](Project &project) {
                iw::core::plot::PlotThread thread;
                thread.id = u"river"_qs;
                thread.name = u"The river"_qs;
                std::vector<iw::core::plot::PlotThread> threads = project.plotThreads();
                threads.push_back(thread);
                project.setPlotThreads(std::move(threads));
            } };
}

// A saved project of either form, open in the workspace under test, with the
// user data folder of its own (the desktop's working copies).
struct GroveProject
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    MergeForm form;
    QString path;
    std::unique_ptr<Workspace> ws;

    explicit GroveProject(MergeForm projectForm) : form(projectForm)
    {
        Workspace blank;
        fillGrove(blank.project());
        if (form == MergeForm::folder) {
            path = dir.filePath(u"Grove"_qs);
            EXPECT_TRUE(blank.saveAsFolder(path).ok());
        } else {
            path = dir.filePath(u"Grove.inkwarden"_qs);
            EXPECT_TRUE(blank.saveAs(path).ok());
        }
        auto opened = Workspace::open(path);
        EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
        if (opened.ok())
            ws = std::move(opened).value();
    }

    // Another Inkwarden program: a workspace of its own (the server's working
    // copies for a single file), the change, its save under the lock.
    void saveFromInkwarden(const std::function<void(Project &)> &change) const
    {
        auto other = form == MergeForm::folder
            ? Workspace::open(path)
            : Workspace::open(path, iw::app::workspace::serverWorkingCopyPaths(path));
        ASSERT_TRUE(other.ok()) << other.message().toStdString();
        change((*other)->project());
        (*other)->markModified();
        const auto saved = (*other)->save();
        ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
    }

    // A program that takes no lock and writes as it likes: each data file
    // that differs rewritten in place (a folder), or the file packed anew by
    // another packer (a single file). The change is made on the project as
    // the disk holds it.
    void saveFromOutsider(const std::function<void(Project &)> &change) const
    {
        QTemporaryDir scratch;
        const QString folder = form == MergeForm::folder ? path : scratch.filePath(u"unpacked"_qs);
        if (form == MergeForm::singleFile) {
            ASSERT_TRUE(iw::app::persistence::extractProjectBundle(path, folder).ok());
        }
        auto loaded = iw::app::persistence::loadProject(folder);
        ASSERT_TRUE(loaded.ok());
        const QMap<QString, QByteArray> before = iw::app::persistence::projectFiles(*loaded.value());
        change(*loaded.value());
        const QMap<QString, QByteArray> after = iw::app::persistence::projectFiles(*loaded.value());
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) != it.value())
                iw::test::writeFile(QDir(folder).filePath(it.key()), it.value());
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!after.contains(it.key())) {
                ASSERT_TRUE(QFile::remove(QDir(folder).filePath(it.key())));
            }
        }
        if (form == MergeForm::singleFile) {
            // Another packer: the entries compressed and in reverse order.
            QStringList paths;
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                paths.prepend(it.key());
            const QString pack = u"import sys, zipfile\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                 "    for p in sys.argv[3:]: z.write(sys.argv[2] + '/' + p, p)\n"_qs;
            ASSERT_EQ(
                QProcess::execute(u"python3"_qs, QStringList { u"-c"_qs, pack, path + u".new"_qs, folder } + paths), 0);
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QFile::rename(path + u".new"_qs, path));
        }
    }

    // The project data files on disk, as text.
    iw::app::filestore::TextFiles dataOnDisk() const
    {
        if (form == MergeForm::folder)
            return iw::app::workspace::keepProjectDataPaths(iw::app::filestore::takeTextSnapshot(path));
        const auto entries = iw::app::persistence::readBundleEntries(iw::test::readFile(path));
        EXPECT_TRUE(entries.has_value());
        return iw::app::workspace::keepProjectDataPaths(entries.value_or(iw::app::filestore::TextFiles()));
    }

    // The project as the disk holds it, read afresh.
    std::unique_ptr<Project> onDisk() const
    {
        QTemporaryDir scratch;
        const QString folder = form == MergeForm::folder ? path : scratch.filePath(u"unpacked"_qs);
        if (form == MergeForm::singleFile && !iw::app::persistence::extractProjectBundle(path, folder).ok())
            return nullptr;
        auto loaded = iw::app::persistence::loadProject(folder);
        return loaded.ok() ? std::move(loaded).value() : nullptr;
    }

    // Whether the disk holds exactly what the project in memory would write.
    void expectDiskHoldsMemory() const
    {
        iw::app::filestore::TextFiles memory;
        const QMap<QString, QByteArray> files = iw::app::persistence::projectFiles(ws->project());
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            memory.insert(it.key(), QString::fromUtf8(it.value()));
        const iw::app::filestore::TextFiles disk = dataOnDisk();
        EXPECT_EQ(QStringList(disk.keys()), QStringList(memory.keys()));
        for (auto it = memory.cbegin(); it != memory.cend(); ++it)
            EXPECT_EQ(disk.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    }
};

// File times have a resolution: a later save must look later.
void tickForStamps()
{
    QThread::msleep(20);
}

} // namespace

// Another program saved while this workspace had unsaved changes: in both
// forms, from an Inkwarden program and from one that takes no lock, the save
// succeeds and the disk holds both sides. A single file always takes the
// other save in, as does a folder where both changed one file; the project
// in memory is then exactly what the disk holds. Lines changed on both sides
// fail with a conflict and change nothing at all.
TEST(SaveMerging, AnotherProgramsSaveIsTakenInOrTheConflictLeftAlone)
{
    const auto both = [](GroveChange first, GroveChange second) {
        return [first, second](Project &project) {
            first.there(project);
            second.there(project);
        };
    };
    struct Case
    {
        const char *name;
        GroveChange here;
        std::function<void(Project &)> there;
        // What the project holds after the save; empty for a conflict.
        std::function<void(const Project &)> merged;
        // What a folder project takes in: nothing where the two sides wrote
        // other files (the save leaves theirs on disk), else the objects or
        // the whole project.
        Adoption folderAdoption = Adoption::unchanged;
        std::vector<ContentId> folderChanged = {};
        std::vector<ContentId> folderAdded = {};
        std::vector<ContentId> folderRemoved = {};
    };
    const auto hereAndThere = [](const char *key) {
        return [key](const Project &p) {
            EXPECT_EQ(valueOf(p, kAsh, u"a"_qs), u"here"_qs);
            EXPECT_EQ(valueOf(p, kAsh, QString::fromUtf8(key)), u"there"_qs);
        };
    };
    const Case cases[] = {
        { "they changed another object", setValue(kAsh, u"a"_qs, u"here"_qs),
            setValue(kBirch, u"a"_qs, u"there"_qs).there,
            [](const Project &p) {
                EXPECT_EQ(valueOf(p, kAsh, u"a"_qs), u"here"_qs);
                EXPECT_EQ(valueOf(p, kBirch, u"a"_qs), u"there"_qs);
            } },
        { "they added an object", setValue(kAsh, u"a"_qs, u"here"_qs), addDogwood().there,
            [](const Project &p) {
                EXPECT_EQ(valueOf(p, kAsh, u"a"_qs), u"here"_qs);
                EXPECT_NE(p.object(kDogwood), nullptr);
            } },
        { "they removed an object not changed here", setValue(kAsh, u"a"_qs, u"here"_qs), removeObject(kCedar).there,
            [](const Project &p) {
                EXPECT_EQ(valueOf(p, kAsh, u"a"_qs), u"here"_qs);
                EXPECT_EQ(p.object(kCedar), nullptr);
            } },
        { "an object removed here, another changed there", removeObject(kCedar),
            setValue(kBirch, u"d"_qs, u"there"_qs).there,
            [](const Project &p) {
                EXPECT_EQ(p.object(kCedar), nullptr);
                EXPECT_EQ(valueOf(p, kBirch, u"d"_qs), u"there"_qs);
            } },
        { "they changed the project's own file", setValue(kAsh, u"a"_qs, u"here"_qs), addPlotThread().there,
            [](const Project &p) {
                EXPECT_EQ(valueOf(p, kAsh, u"a"_qs), u"here"_qs);
                EXPECT_EQ(p.plotThreads().size(), 1u);
            } },
        { "the same object in other lines, and objects beside it", setValue(kAsh, u"a"_qs, u"here"_qs),
            [=](Project &project) {
                both(setValue(kAsh, u"d"_qs, u"there"_qs), setValue(kBirch, u"a"_qs, u"there"_qs))(project);
                both(addDogwood(), removeObject(kCedar))(project);
            },
            [=](const Project &p) {
                hereAndThere("d")(p);
                EXPECT_EQ(valueOf(p, kBirch, u"a"_qs), u"there"_qs);
                EXPECT_NE(p.object(kDogwood), nullptr);
                EXPECT_EQ(p.object(kCedar), nullptr);
            },
            Adoption::objects, { kAsh, kBirch }, { kDogwood }, { kCedar } },
        { "the same object in other lines, and the project's own file", setValue(kAsh, u"a"_qs, u"here"_qs),
            both(setValue(kAsh, u"c"_qs, u"there"_qs), addPlotThread()),
            [=](const Project &p) {
                hereAndThere("c")(p);
                EXPECT_EQ(p.plotThreads().size(), 1u);
            },
            Adoption::replaced },
        { "the same lines", setValue(kAsh, u"a"_qs, u"here"_qs), setValue(kAsh, u"a"_qs, u"there"_qs).there, nullptr },
        { "an object removed here and changed there", removeObject(kCedar),
            setValue(kCedar, u"b"_qs, u"there"_qs).there, nullptr },
    };
    for (const MergeForm form : { MergeForm::folder, MergeForm::singleFile }) {
        for (const bool outsider : { false, true }) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(form == MergeForm::folder ? "folder, " : "single file, ")
                    + (outsider ? "a program without the lock, " : "an Inkwarden program, ") + c.name);
                GroveProject p(form);
                ASSERT_TRUE(p.ws);
                c.here.here(*p.ws);
                tickForStamps();
                if (outsider)
                    p.saveFromOutsider(c.there);
                else
                    p.saveFromInkwarden(c.there);
                const iw::app::filestore::TextFiles theirs = p.dataOnDisk();
                const QByteArray theirFile = form == MergeForm::singleFile ? iw::test::readFile(p.path) : QByteArray();
                const int steps = p.ws->undoStack().undoCount();

                const Workspace::MergingSave saved = p.ws->saveMerging();
                if (!c.merged) {
                    ASSERT_FALSE(saved.saved.ok());
                    EXPECT_EQ(saved.saved.code(), ErrorCode::conflict);
                    EXPECT_EQ(saved.merged.adoption, Adoption::unchanged);
                    EXPECT_EQ(p.dataOnDisk(), theirs) << "a conflicting save wrote";
                    if (form == MergeForm::singleFile) {
                        EXPECT_EQ(iw::test::readFile(p.path), theirFile);
                    }
                    EXPECT_TRUE(p.ws->isModified());
                    EXPECT_EQ(p.ws->undoStack().undoCount(), steps) << "a conflicting save dropped the history";
                    continue;
                }
                ASSERT_TRUE(saved.saved.ok()) << saved.saved.message().toStdString();
                EXPECT_FALSE(p.ws->isModified());
                const std::unique_ptr<Project> disk = p.onDisk();
                ASSERT_TRUE(disk);
                c.merged(*disk);
                const Adoption expected = form == MergeForm::singleFile ? Adoption::replaced : c.folderAdoption;
                EXPECT_EQ(saved.merged.adoption, expected);
                if (expected != Adoption::unchanged) {
                    c.merged(p.ws->project());
                    p.expectDiskHoldsMemory();
                } else {
                    EXPECT_EQ(valueOf(p.ws->project(), kAsh, u"a"_qs), valueOf(*disk, kAsh, u"a"_qs));
                }
                if (form == MergeForm::folder && expected == Adoption::objects) {
                    const auto holds = [](const std::vector<ContentId> &ids, const std::vector<ContentId> &wanted) {
                        return std::all_of(wanted.begin(), wanted.end(),
                            [&ids](ContentId id) { return std::binary_search(ids.begin(), ids.end(), id); });
                    };
                    EXPECT_TRUE(holds(saved.merged.changed, c.folderChanged));
                    EXPECT_TRUE(holds(saved.merged.added, c.folderAdded));
                    EXPECT_TRUE(holds(saved.merged.removed, c.folderRemoved));
                }
                // Nothing is left to merge: the next save is a plain one.
                tickForStamps();
                const Workspace::MergingSave again = p.ws->saveMerging();
                EXPECT_TRUE(again.saved.ok());
                EXPECT_EQ(again.merged.adoption, Adoption::unchanged);
            }
        }
    }
}

// The autosave meets another program's save of the file it writes on its
// worker: it takes it in and saves on the workspace's thread, telling the
// owner what it took in before it tells that it saved.
// A merge that keeps this side's change beside another program's (both
// versions of a body's lines, marked; or a document changed here that the
// other program deleted) writes it into the project before the disk is taken
// in: in either form, what was typed here is in memory and on disk after the
// save, which once said it merged while the disk's side alone came back.
TEST(SaveMerging, WhatTheMergeKeepsOfThisSideReachesTheDisk)
{
    using iw::core::document::Document;
    const ContentId scene = ContentId::fromString(QStringLiteral("{7b2e0d1f-0000-4000-8000-000000000010}"));
    for (const MergeForm form : { MergeForm::folder, MergeForm::singleFile }) {
        for (const bool deletedThere : { false, true }) {
            SCOPED_TRACE(std::string(form == MergeForm::folder ? "folder" : "single file")
                + (deletedThere ? ", deleted there" : ", body changed there"));
            GroveProject p(form);
            ASSERT_TRUE(p.ws);
            auto document = std::make_unique<Document>(scene, iw::core::document::DocumentKind::prose, u"Scene"_qs);
            document->setBody(u"First line.\n\nSecond paragraph."_qs);
            p.ws->project().addObject(std::move(document));
            p.ws->markModified();
            ASSERT_TRUE(p.ws->save().ok());
            tickForStamps();
            p.ws->undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                static_cast<Document *>(p.ws->project().object(scene)), u"Typed here."_qs));
            p.saveFromInkwarden([&](Project &project) {
                if (deletedThere)
                    project.takeObject(scene);
                else
                    static_cast<Document *>(project.object(scene))->setBody(u"Saved there."_qs);
            });
            tickForStamps();

            const Workspace::MergingSave saved = p.ws->saveMerging();
            ASSERT_TRUE(saved.saved.ok()) << saved.saved.message().toStdString();
            const auto *kept = dynamic_cast<const Document *>(p.ws->project().object(scene));
            ASSERT_NE(kept, nullptr);
            EXPECT_TRUE(kept->body().contains(u"Typed here."_qs)) << kept->body().toStdString();
            EXPECT_EQ(kept->body().contains(u"Saved there."_qs), !deletedThere) << kept->body().toStdString();
            const std::unique_ptr<Project> disk = p.onDisk();
            ASSERT_TRUE(disk);
            const auto *onDisk = dynamic_cast<const Document *>(disk->object(scene));
            ASSERT_NE(onDisk, nullptr);
            EXPECT_EQ(onDisk->body().toStdString(), kept->body().toStdString());
            p.expectDiskHoldsMemory();
        }
    }
}

// The save lists the files where its merge kept both sides, for the writer
// to be told as after the automatic pass: a body changed on both sides, a
// document changed here that the other program deleted, each beside a clean
// change of another object; a clean merge lists nothing, and neither does a
// conflict, which writes nothing.
TEST(SaveMerging, TheFilesWhereTheMergeKeptBothSidesAreListed)
{
    using iw::core::document::Document;
    const ContentId scene = ContentId::fromString(QStringLiteral("{7b2e0d1f-0000-4000-8000-000000000010}"));
    const ContentId other = ContentId::fromString(QStringLiteral("{7b2e0d1f-0000-4000-8000-000000000011}"));
    const auto bodyOf = [](ContentId id, const QString &body) {
        return [id, body](Project &project) { static_cast<Document *>(project.object(id))->setBody(body); };
    };
    struct Case
    {
        const char *name;
        std::function<void(Project &)> there;
        bool saved;
        QStringList keptBoth;
    };
    const QString sceneFile = iw::app::persistence::objectFilePath(scene);
    const Case cases[] = {
        { "the same body changed there", bodyOf(scene, u"Saved there."_qs), true, { sceneFile } },
        { "the document deleted there", [scene](Project &project) { project.takeObject(scene); }, true, { sceneFile } },
        { "another document changed there", bodyOf(other, u"Saved there."_qs), true, {} },
        { "another object's line changed both sides", setValue(kAsh, u"a"_qs, u"there"_qs).there, false, {} },
    };
    for (const MergeForm form : { MergeForm::folder, MergeForm::singleFile }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(form == MergeForm::folder ? "folder, " : "single file, ") + c.name);
            GroveProject p(form);
            ASSERT_TRUE(p.ws);
            for (const ContentId id : { scene, other }) {
                auto document = std::make_unique<Document>(id, iw::core::document::DocumentKind::prose, u"Scene"_qs);
                document->setBody(u"First line.\n\nSecond paragraph."_qs);
                p.ws->project().addObject(std::move(document));
            }
            p.ws->markModified();
            ASSERT_TRUE(p.ws->save().ok());
            tickForStamps();
            // Here: the scene's body and a value of Ash, and the other side
            // a change of its own beside the case's.
            p.ws->undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                static_cast<Document *>(p.ws->project().object(scene)), u"Typed here."_qs));
            setValue(kAsh, u"a"_qs, u"here"_qs).here(*p.ws);
            p.saveFromInkwarden([&c](Project &project) {
                c.there(project);
                setValue(kBirch, u"b"_qs, u"there"_qs).there(project);
            });
            tickForStamps();

            const Workspace::MergingSave saved = p.ws->saveMerging();
            EXPECT_EQ(saved.saved.ok(), c.saved) << saved.saved.message().toStdString();
            EXPECT_EQ(saved.keptBoth, c.keptBoth);
            EXPECT_TRUE(saved.takeInFailure.isEmpty());
            if (!c.saved)
                continue;
            const std::unique_ptr<Project> disk = p.onDisk();
            ASSERT_TRUE(disk);
            EXPECT_EQ(valueOf(*disk, kAsh, u"a"_qs), u"here"_qs);
            EXPECT_EQ(valueOf(*disk, kBirch, u"b"_qs), u"there"_qs);
            // A folder whose two sides wrote other files takes nothing in.
            if (saved.merged.adoption != Adoption::unchanged)
                p.expectDiskHoldsMemory();
        }
    }
}

TEST(SaveMerging, AutosaveTakesAnotherProgramsSaveIn)
{
    for (const MergeForm form : { MergeForm::folder, MergeForm::singleFile }) {
        SCOPED_TRACE(form == MergeForm::folder ? "folder" : "single file");
        GroveProject p(form);
        ASSERT_TRUE(p.ws);
        iw::app::workspace::AutosaveController controller(p.ws.get());
        std::vector<QString> events;
        QObject::connect(&controller, &iw::app::workspace::AutosaveController::externalChangesMerged,
            [&events](const Workspace::MergingSave &) { events.push_back(u"merged"_qs); });
        QObject::connect(
            &controller, &iw::app::workspace::AutosaveController::saved, [&events] { events.push_back(u"saved"_qs); });
        QObject::connect(&controller, &iw::app::workspace::AutosaveController::saveFailed,
            [&events](const QString &message) { events.push_back(message); });
        setValue(kAsh, u"a"_qs, u"here"_qs).here(*p.ws);
        tickForStamps();
        p.saveFromInkwarden(setValue(kAsh, u"d"_qs, u"there"_qs).there);

        controller.saveNow();
        QElapsedTimer timer;
        timer.start();
        while (events.size() < 2 && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(events, (std::vector<QString> { u"merged"_qs, u"saved"_qs }));
        EXPECT_FALSE(p.ws->isModified());
        EXPECT_EQ(valueOf(p.ws->project(), kAsh, u"a"_qs), u"here"_qs);
        EXPECT_EQ(valueOf(p.ws->project(), kAsh, u"d"_qs), u"there"_qs);
        p.expectDiskHoldsMemory();
    }
}

// A save whose disk work runs on the worker leaves the project clean only
// when memory holds exactly what it wrote: an edit made while it wrote keeps
// the project modified, an edit made and undone meanwhile does not, and in
// every case the next save brings the disk to what memory holds.
TEST(SaveMerging, EditsWhileTheWorkerWritesKeepTheProjectModified)
{
    struct Case
    {
        const char *name;
        std::function<void(Workspace &)> meanwhile;
        bool modified;
    };
    const Case cases[] = {
        { "nothing", [](Workspace &) {}, false },
        { "another object edited", [](Workspace &ws) { setValue(kBirch, u"b"_qs, u"meanwhile"_qs).here(ws); }, true },
        { "the same object edited again", [](Workspace &ws) { setValue(kAsh, u"b"_qs, u"meanwhile"_qs).here(ws); },
            true },
        { "the saved edit undone", [](Workspace &ws) { ws.undoStack().undo(); }, true },
        { "an edit made and undone",
            [](Workspace &ws) {
                setValue(kCedar, u"b"_qs, u"meanwhile"_qs).here(ws);
                ws.undoStack().undo();
            },
            false },
        { "an object removed", [](Workspace &ws) { removeObject(kCedar).here(ws); }, true },
    };
    for (const MergeForm form : { MergeForm::folder, MergeForm::singleFile }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(form == MergeForm::folder ? "folder, " : "single file, ") + c.name);
            GroveProject p(form);
            ASSERT_TRUE(p.ws);
            setValue(kAsh, u"a"_qs, u"saved"_qs).here(*p.ws);
            const auto started = p.ws->startSave(nullptr);
            ASSERT_FALSE(started.has_value()) << "the save did not run on the worker";
            c.meanwhile(*p.ws);
            const auto finished = p.ws->finishSave();
            ASSERT_TRUE(finished.has_value());
            ASSERT_TRUE(finished->ok()) << finished->message().toStdString();
            EXPECT_EQ(p.ws->isModified(), c.modified);
            if (!c.modified)
                p.expectDiskHoldsMemory();
            ASSERT_TRUE(p.ws->saveMerging().saved.ok());
            EXPECT_FALSE(p.ws->isModified());
            p.expectDiskHoldsMemory();
        }
    }
}

// A single file's merge reaches the file, this workspace's change with it,
// but its working folder cannot take the merged file in (its marker's place
// is taken by a folder): the save is done, as a folder's is, and the failed
// read-back is told beside it. Once the folder is fit again a reload shows
// both sides, and the next save finds nothing more to merge.
TEST(SaveMerging, ASingleFilesMergeOnDiskThatCannotBeReadBackIsSaved)
{
    GroveProject p(MergeForm::singleFile);
    ASSERT_TRUE(p.ws);
    setValue(kAsh, u"a"_qs, u"here"_qs).here(*p.ws);
    tickForStamps();
    p.saveFromInkwarden(setValue(kBirch, u"a"_qs, u"there"_qs).there);
    const QString marker = iw::app::workspace::markerPathFor(p.ws->folderPath());
    QFile::remove(marker);
    ASSERT_TRUE(QDir().mkpath(marker + u"/in the way"_qs));

    const Workspace::MergingSave saved = p.ws->saveMerging();
    ASSERT_TRUE(saved.saved.ok()) << saved.saved.message().toStdString();
    EXPECT_FALSE(saved.takeInFailure.isEmpty());
    const std::unique_ptr<Project> disk = p.onDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(valueOf(*disk, kAsh, u"a"_qs), u"here"_qs);
    EXPECT_EQ(valueOf(*disk, kBirch, u"a"_qs), u"there"_qs);

    ASSERT_TRUE(QDir(marker).removeRecursively());
    const auto reloaded = p.ws->reloadFromDisk();
    ASSERT_TRUE(reloaded.ok()) << reloaded.message().toStdString();
    EXPECT_EQ(valueOf(p.ws->project(), kAsh, u"a"_qs), u"here"_qs);
    EXPECT_EQ(valueOf(p.ws->project(), kBirch, u"a"_qs), u"there"_qs);
    p.expectDiskHoldsMemory();
    tickForStamps();
    const Workspace::MergingSave again = p.ws->saveMerging();
    EXPECT_TRUE(again.saved.ok());
    EXPECT_EQ(again.merged.adoption, Adoption::unchanged);
}

namespace {

// A record file another program laid out its own way (keys reordered,
// another indentation) holds the same content as memory: a save of an
// unrelated change leaves it byte for byte, so that it never races that
// program's next write of the file for nothing.
TEST(SaveMerging, ARecordFileLaidOutElsewhereIsNotRewrittenForNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Grove"));
    {
        Workspace first(std::make_unique<Project>(), folder);
        fillGrove(first.project());
        first.markModified();
        ASSERT_TRUE(first.save().ok());
    }
    const QString projectFile = QDir(folder).filePath(QStringLiteral("project.json"));
    const QJsonObject record = QJsonDocument::fromJson(iw::test::readFile(projectFile)).object();
    // Reversed key order, two spaces of indentation: another program's layout.
    QByteArray elsewhere = "{\n";
    const QStringList keys = record.keys();
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        elsewhere += "  \"" + keys.at(i).toUtf8() + "\": "
            + QJsonDocument(QJsonArray { record.value(keys.at(i)) }).toJson(QJsonDocument::Compact).mid(1).chopped(1)
            + (i > 0 ? ",\n" : "\n");
    }
    elsewhere += "}\n";
    ASSERT_EQ(QJsonDocument::fromJson(elsewhere).object(), record);
    iw::test::writeFile(projectFile, elsewhere);

    auto opened = Workspace::open(folder);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    Workspace &ws = *opened.value();
    setValue(kAsh, u"a"_qs, u"changed"_qs).here(ws);
    ASSERT_TRUE(ws.save().ok());
    EXPECT_EQ(iw::test::readFile(projectFile), elsewhere);
    EXPECT_EQ(valueOf(Workspace::open(folder).value()->project(), kAsh, u"a"_qs), u"changed"_qs);
}

} // namespace
