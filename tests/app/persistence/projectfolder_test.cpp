/*
 * Saves projects to temporary folders and loads them back, then checks both the loaded project and
 * the files on disk: equality after a round trip, which files are replaced and in what order, what
 * is pruned, and the exact error messages. Several tests start from the same sample project, save
 * it once, disturb either the project or the folder, and save or load again. Projects are compared
 * through the JSON their files would hold, and replaced files are observed with inotify, which
 * ties the code to Linux. The later tests work below the folder level, on the format of each
 * object kind, snapshot copies, the path filter and the report a load can fill in.
 */
#include "app/persistence/categoryformat.h"
#include "app/persistence/folderfixture.h"
#include "app/persistence/jsonfile.h"
#include "app/persistence/objectformats.h"
#include "app/persistence/projectfile.h"
#include "app/persistence/projectfolder.h"
#include "core/calendar/calendar.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/writing/writinggoal.h"
#include "support/json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <typeinfo>

#include <sys/inotify.h>
#include <unistd.h>

using namespace iw::app::persistence;
using iw::core::content::ContentObject;
using iw::core::content::ObjectKind;
using iw::core::content::objectKindName;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::readBytes;
using iw::test::stampsBelow;
using iw::test::writeBytes;

namespace {

using iw::test::indentedJson;
using iw::test::parseJsonObject;

// The name is only joined to the folder, not checked, so it may carry a subfolder
// ("deeper/x.json") or an ending that no object file has.
QString objectPath(const QString &folder, const QString &name)
{
    return QDir(QDir(folder).filePath(QStringLiteral("objects"))).filePath(name);
}

// A save puts an object at its id plus ".json". Tests use this to predict names, to plant a stale
// file, or to block the place where an object has to go.
QString objectPath(const QString &folder, ContentId id)
{
    return objectPath(folder, id.toString() + QStringLiteral(".json"));
}

// A document with every shared key set and keys no document reads (nested
// values, numbers, nulls), which the reader must ignore.
std::unique_ptr<ContentObject> documentWithSharedKeys(ContentId id)
{
    // Id and type are passed as arguments and are not in the JSON. Each shared key has a value
    // other than its default, because the writer leaves defaults out and a default would then drop
    // out of every comparison.
    auto object = createObject(id, ObjectKind::document, parseJsonObject(R"({
        "name": "Coast", "width": 1024, "ratio": 0.75, "nothing": null,
        "regions": [{"name": "North", "points": [[0, 1], [2.5, -3]]}],
        "visibleTo": ["gm", "players"], "tags": ["b", "a"], "locked": true, "aiExcluded": true,
        "plotThreadIds": ["t2", "t1", "t2"]
    })"));
    return object;
}

// Everything a project stores, as the files would hold it: comparing these
// compares two projects.
struct StoredForm
{
    // Keyed by id, so the order of the objects plays no part in the comparison; a test that cares
    // about order must compare objectIds() itself.
    std::map<QString, QJsonObject> objects;
    QJsonObject projectFile;
    std::map<CategoryId, QJsonObject> categories;

    // Being defaulted, this compares each member, so a member added later takes part without
    // further code.
    friend bool operator==(const StoredForm &, const StoredForm &) = default;
};

// Builds the JSON in memory from the project's present state and touches no file, so it can be
// taken at any moment, before or after a save.
StoredForm storedForm(const Project &project)
{
    StoredForm form;
    for (const ContentId &id : project.objectIds())
        form.objects[id.toString()] = objectToJson(*project.object(id));
    form.projectFile = projectFileToJson(project);
    for (const auto &[id, json] : categoryFiles(project))
        form.categories[id] = json;
    return form;
}

// Two documents and one category, with project-wide settings beside them. Tests depend on these
// counts: a save must give exactly four files, and front() and back() of objectIds() must be two
// different objects. Adding content here means adjusting those tests.
std::unique_ptr<Project> richFolderProject()
{
    auto project = std::make_unique<Project>();
    // Despite its name, this is the id of a document, since documentWithSharedKeys creates no
    // other kind.
    const ContentId mapId = ContentId::create();
    project->addObject(documentWithSharedKeys(mapId));
    project->addObject(createObject(
        ContentId::create(), ObjectKind::document, parseJsonObject(R"({"title": "Chapter", "body": "Once."})")));
    project->setPinned(mapId, true);
    project->setAudiences({ QStringLiteral("gm"), QStringLiteral("players") });
    // Only "t1" exists as a thread, while the first document also lists "t2", so the sample
    // project holds a reference to a thread it does not have.
    project->setPlotThreads({ { QStringLiteral("t1"), QStringLiteral("Main"), QStringLiteral("#112233"),
        QStringLiteral("The plot"), ContentId() } });
    project->writingGoal().setDailyWordTarget(500);
    const CategoryId category = CategoryId::create();
    project->taxonomy().addCategory(iw::core::taxonomy::Category(category, QStringLiteral("People")));
    iw::core::calendar::Calendar calendar;
    calendar.setEraName(QStringLiteral("AR"));
    project->setCalendar(calendar);
    return project;
}

// A failed load is recorded but does not end the test, because an ASSERT cannot be used in a
// function that returns a value. The holder then gets an empty project, so the returned reference
// is valid either way. The holder owns the project; the reference dies when it is reset or goes
// out of scope.
Project &loadFolderOk(const QString &folder, std::unique_ptr<Project> &holder)
{
    auto loaded = loadProject(folder);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? QString() : loaded.message()).toStdString();
    holder = loaded.ok() ? std::move(loaded).value() : std::make_unique<Project>();
    return *holder;
}

} // namespace

TEST(ProjectFolder, SaveThenLoadGivesAnEqualProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto project = richFolderProject();
    ASSERT_TRUE(saveProject(*project, dir.path()).ok());

    std::unique_ptr<Project> loaded;
    loadFolderOk(dir.path(), loaded);
    // Both sides pass through the same writers, so a value the writers leave out would be missing
    // from both and go unnoticed. The direct comparisons below cover object order, plot threads
    // and the writing goal without that detour.
    EXPECT_EQ(storedForm(*loaded), storedForm(*project));
    EXPECT_EQ(loaded->objectIds(), project->objectIds());
    EXPECT_EQ(loaded->plotThreads(), project->plotThreads());
    EXPECT_EQ(loaded->writingGoal(), project->writingGoal());
}

TEST(ProjectFolder, UnchangedProjectWritesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto project = richFolderProject();
    ASSERT_TRUE(saveProject(*project, dir.path()).ok());
    // One baseline serves both checks. The first resave comes from the project that wrote the
    // files, the second from one that has only read them, so a load must also leave behind what a
    // save needs to recognise unchanged files.
    const auto before = stampsBelow(dir.path());
    ASSERT_EQ(before.size(), 4u); // two objects, one category, project.json

    ASSERT_TRUE(saveProject(*project, dir.path()).ok());
    EXPECT_EQ(stampsBelow(dir.path()), before);

    // A freshly loaded project is unchanged too.
    std::unique_ptr<Project> loaded;
    loadFolderOk(dir.path(), loaded);
    ASSERT_TRUE(saveProject(*loaded, dir.path()).ok());
    EXPECT_EQ(stampsBelow(dir.path()), before);
}

namespace {

// The names of the files replaced in the project folder and its objects
// folder while the action runs, in the order the replacements happened.
std::vector<QString> replacedFiles(const QString &folder, const std::function<void()> &action)
{
    // Non-blocking, so that the read loop below ends once the queue is empty: read() then returns
    // -1 instead of waiting for another event.
    const int fd = inotify_init1(IN_NONBLOCK);
    EXPECT_GE(fd, 0);
    std::map<int, QString> prefixes;
    // This folder must exist before the action runs, so the project has to be saved once
    // beforehand. Otherwise adding the watch fails and replacements in it go unseen.
    const QString objects = QDir(folder).filePath(QStringLiteral("objects"));
    // An inotify watch does not reach into subfolders, so each folder needs its own, and the watch
    // descriptor later tells which one an event came from. The taxonomy folder is not watched, so
    // replaced category files are not reported.
    prefixes[inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE)] = QString();
    prefixes[inotify_add_watch(fd, QFile::encodeName(objects).constData(), IN_MOVED_TO | IN_CLOSE_WRITE)]
        = QStringLiteral("objects/");
    // Both watches must be in place by now. The events queue up in the kernel while the action
    // runs, and since both watches share one descriptor, the order across the two folders is kept.
    action();
    std::vector<QString> names;
    // The bytes are read as inotify_event records, so the buffer needs that type's alignment. The
    // kernel pads each name so that the following record is aligned too.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = read(fd, buffer, sizeof buffer);
        // Covers the empty queue as well as a real read error; either one ends the collection with
        // the names found so far.
        if (length <= 0)
            break;
        for (char *at = buffer; at < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // A length of zero means the event concerns the watched folder itself and has no name.
            // Otherwise the name is padded with null bytes, and decoding stops at the first of
            // them.
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // A save-file lands under its final name by a rename.
            if ((event->mask & IN_MOVED_TO) && name.endsWith(QStringLiteral(".json")))
                names.push_back(prefixes[event->wd] + name);
            // Records differ in length: a fixed header followed by len bytes of padded name.
            // Stepping by the header alone would land inside the name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    // Closing the descriptor also drops both watches.
    close(fd);
    return names;
}

} // namespace

TEST(ProjectFolder, OneChangeWritesThatObjectAndProjectJsonLast)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto project = richFolderProject();
    ASSERT_TRUE(saveProject(*project, dir.path()).ok());
    const ContentId changed = project->objectIds().back();

    // The two changes land in different files: tags in the object's own file, audiences in
    // project.json. The other object and the category stay as they are and must not show up in the
    // list.
    project->object(changed)->setTags({ QStringLiteral("new") });
    project->setAudiences({ QStringLiteral("everyone") });
    // An ASSERT inside the lambda returns from the lambda only, so the list of names is still
    // compared after a failed save.
    const auto written = replacedFiles(dir.path(), [&] { ASSERT_TRUE(saveProject(*project, dir.path()).ok()); });
    // The vectors compare in order, so project.json must come after the object file. A save that
    // fails on an object therefore still has the old project.json in place.
    EXPECT_EQ(written,
        (std::vector<QString> { QStringLiteral("objects/") + changed.toString() + QStringLiteral(".json"),
            QStringLiteral("project.json") }));

    // A change that leaves project.json's bytes alone does not write it.
    project->object(changed)->setTags({ QStringLiteral("again") });
    const auto objectOnly = replacedFiles(dir.path(), [&] { ASSERT_TRUE(saveProject(*project, dir.path()).ok()); });
    EXPECT_EQ(objectOnly,
        (std::vector<QString> { QStringLiteral("objects/") + changed.toString() + QStringLiteral(".json") }));
}

TEST(ProjectFolder, StaleFilesArePrunedAndOthersKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto project = richFolderProject();
    ASSERT_TRUE(saveProject(*project, dir.path()).ok());

    // The project has exactly two objects, so the first and the last are different ones: one to be
    // removed, one to survive.
    const ContentId removed = project->objectIds().front();
    const ContentId kept = project->objectIds().back();
    // An object file named otherwise than its id loads and moves to its name.
    const ContentId renamed = ContentId::create();
    ASSERT_TRUE(writeBytes(objectPath(dir.path(), QStringLiteral("old-name.json")),
        indentedJson(QJsonObject {
            { QStringLiteral("id"), renamed.toString() }, { QStringLiteral("type"), QStringLiteral("task") } })));
    ASSERT_TRUE(writeBytes(objectPath(dir.path(), QStringLiteral("notes.txt")), "not a project file"));
    // Hidden files and other letter cases are no object files: neither read nor removed.
    ASSERT_TRUE(writeBytes(objectPath(dir.path(), QStringLiteral(".sync.json")), "not JSON"));
    ASSERT_TRUE(writeBytes(objectPath(dir.path(), QStringLiteral("UPPER.JSON")), "not JSON"));
    ASSERT_TRUE(writeBytes(objectPath(dir.path(), QStringLiteral("deeper/x.json")), "{}"));
    ASSERT_TRUE(writeBytes(QDir(dir.path()).filePath(QStringLiteral("assets/meta.json")), "{}"));
    // Only the path is made here. The file is written after the load, so that the project has
    // never read it.
    const QString staleCategory
        = QDir(dir.path())
              .filePath(QStringLiteral("taxonomy/") + CategoryId::create().toString() + QStringLiteral(".json"));

    std::unique_ptr<Project> loaded;
    Project &reloaded = loadFolderOk(dir.path(), loaded);
    ASSERT_TRUE(reloaded.contains(renamed));
    // Taking the object out of the project deletes nothing on disk by itself; its file goes stale
    // and is left for the next save to prune.
    reloaded.takeObject(removed);
    for (const CategoryId &id : reloaded.taxonomy().categoryIds())
        reloaded.taxonomy().removeCategory(id);
    // The save has to remove this file although the load never saw it, which shows that pruning
    // goes by what lies in the folder and not by what was loaded.
    ASSERT_TRUE(writeBytes(
        staleCategory, indentedJson(QJsonObject { { QStringLiteral("id"), CategoryId::create().toString() } })));
    ASSERT_TRUE(saveProject(reloaded, dir.path()).ok());

    // Listing with QDir::Files leaves out hidden files and subfolders, which is why ".sync.json"
    // and "deeper/x.json" are checked separately.
    QStringList objectFiles = QDir(QDir(dir.path()).filePath(QStringLiteral("objects"))).entryList(QDir::Files);
    EXPECT_TRUE(QFileInfo::exists(objectPath(dir.path(), QStringLiteral(".sync.json"))));
    objectFiles.sort();
    QStringList expected { kept.toString() + QStringLiteral(".json"), renamed.toString() + QStringLiteral(".json"),
        QStringLiteral("notes.txt"), QStringLiteral("UPPER.JSON") };
    // The ids are random and entryList sorts by its own rules, so both lists are sorted the same
    // way before they are compared.
    expected.sort();
    EXPECT_EQ(objectFiles, expected);
    EXPECT_TRUE(QFileInfo::exists(objectPath(dir.path(), QStringLiteral("deeper/x.json"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("assets/meta.json"))));
    // Neither the category from the first save nor the planted one may remain. The list would also
    // be empty if the folder itself were gone, so this says nothing about the folder.
    EXPECT_TRUE(QDir(QDir(dir.path()).filePath(QStringLiteral("taxonomy"))).entryList(QDir::Files).isEmpty());
}

TEST(ProjectFolder, MalformedFilesFailTheLoad)
{
    const QString id = ContentId::create().toString();
    const QString objectFile = QStringLiteral("objects/a.json");
    const QString secondObject = QStringLiteral("objects/b.json");
    const QString categoryFile = QStringLiteral("taxonomy/c.json");
    const QString projectFile = QStringLiteral("project.json");
    // Content that is valid apart from the given type. The id is the same on each call, which is
    // what makes the row with two files a duplicate.
    auto object = [&](const char *type) {
        return indentedJson(
            QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("type"), QString::fromUtf8(type) } });
    };
    struct Row
    {
        const char *name;
        std::vector<std::pair<QString, QByteArray>> files;
        QString message; // %1: the folder
    };
    // One bad file is enough to fail the whole load, and the message names that file. For two
    // objects with one id it names b.json: a.json is accepted first, and the later one in name
    // order is reported.
    const Row rows[] = {
        { "object file with invalid JSON", { { objectFile, "{\"id\": " } },
            QStringLiteral("Invalid JSON in file: %1/objects/a.json") },
        { "empty object file", { { objectFile, "" } }, QStringLiteral("Invalid JSON in file: %1/objects/a.json") },
        { "object file holding an array", { { objectFile, "[]" } },
            QStringLiteral("Invalid JSON in file: %1/objects/a.json") },
        { "object without an id", { { objectFile, "{\"type\": \"map\"}" } },
            QStringLiteral("Malformed object file: %1/objects/a.json") },
        { "object id that is no UUID", { { objectFile, "{\"id\": \"abc\", \"type\": \"map\"}" } },
            QStringLiteral("Malformed object file: %1/objects/a.json") },
        { "object id of the wrong type", { { objectFile, "{\"id\": 7, \"type\": \"map\"}" } },
            QStringLiteral("Malformed object file: %1/objects/a.json") },
        { "object type that is no kind", { { objectFile, object("scroll") } },
            QStringLiteral("Malformed object file: %1/objects/a.json") },
        { "object type in capitals", { { objectFile, object("Map") } },
            QStringLiteral("Malformed object file: %1/objects/a.json") },
        { "object without a type", { { objectFile, indentedJson(QJsonObject { { QStringLiteral("id"), id } }) } },
            QStringLiteral("Malformed object file: %1/objects/a.json") },
        { "two objects with one id", { { objectFile, object("map") }, { secondObject, object("task") } },
            QStringLiteral("Duplicate object id %2 in %1/objects/b.json") },
        { "category without an id", { { categoryFile, "{\"name\": \"People\"}" } },
            QStringLiteral("Malformed category file: %1/taxonomy/c.json") },
        { "category file with invalid JSON", { { categoryFile, "{,}" } },
            QStringLiteral("Invalid JSON in file: %1/taxonomy/c.json") },
        { "project.json with invalid JSON", { { projectFile, "{\"pinned\": [}" } },
            QStringLiteral("Invalid JSON in file: %1/project.json") },
        { "project.json holding a string", { { projectFile, "\"project\"" } },
            QStringLiteral("Invalid JSON in file: %1/project.json") },
    };
    for (const Row &row : rows) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The row's files are all the folder holds. A missing project.json is no error in itself,
        // so the failure can only come from these files.
        for (const auto &[path, bytes] : row.files)
            ASSERT_TRUE(writeBytes(QDir(dir.path()).filePath(path), bytes)) << row.name;
        const auto loaded = loadProject(dir.path());
        ASSERT_FALSE(loaded.ok()) << row.name;
        // arg() replaces the lowest-numbered marker, so the first call fills %1 with the folder
        // and the second, where there is a %2, fills in the id. The check is needed because arg()
        // on a string without a marker logs a warning.
        QString expected = row.message.arg(dir.path());
        if (expected.contains(QStringLiteral("%2")))
            expected = expected.arg(id);
        EXPECT_EQ(loaded.message(), expected) << row.name;
    }
}

TEST(ProjectFolder, UnreadableProjectFileFailsTheLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("project.json"));
    // A folder under the file's name exists but cannot be read as a file. Unlike removed read
    // permission, this also works when the tests run as root.
    ASSERT_TRUE(QDir().mkpath(path));
    const auto loaded = loadProject(dir.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.message(), QStringLiteral("Cannot read file: %1").arg(path));
}

TEST(ProjectFolder, MissingPathIsNotAnEmptyProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("no-such-project"));
    auto loaded = loadProject(missing);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.message(), QStringLiteral("Project folder not found: %1").arg(missing));
    // A failed load must not create the folder it was asked for.
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A path that exists but is a plain file is refused with the same message as a missing one.
    const QString file = QDir(dir.path()).filePath(QStringLiteral("project.inkwarden"));
    ASSERT_TRUE(writeBytes(file, "PK"));
    loaded = loadProject(file);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.message(), QStringLiteral("Project folder not found: %1").arg(file));

    // An existing empty folder is a new, empty project.
    loaded = loadProject(dir.path());
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE((*loaded)->objectIds().empty());
    // Comparing with a default-constructed project shows that an empty folder brings in no
    // settings of its own.
    EXPECT_EQ(projectFileToJson(**loaded), projectFileToJson(Project()));
}

TEST(ProjectFolder, DuplicateCategoriesKeepTheFirstInNameOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CategoryId id = CategoryId::create();
    auto category = [&](const char *name) {
        return indentedJson(QJsonObject {
            { QStringLiteral("id"), id.toString() }, { QStringLiteral("name"), QString::fromUtf8(name) } });
    };
    // The later name is written first, so a loader that followed the order of creation would keep
    // "Second". Unlike two objects with one id, two categories with one id do not fail the load.
    ASSERT_TRUE(writeBytes(QDir(dir.path()).filePath(QStringLiteral("taxonomy/b.json")), category("Second")));
    ASSERT_TRUE(writeBytes(QDir(dir.path()).filePath(QStringLiteral("taxonomy/a.json")), category("First")));
    std::unique_ptr<Project> loaded;
    Project &project = loadFolderOk(dir.path(), loaded);
    ASSERT_EQ(project.taxonomy().categoryIds().size(), 1u);
    EXPECT_EQ(project.taxonomy().category(id)->name(), QStringLiteral("First"));
}

TEST(ProjectFolder, FailedWriteStopsTheSaveAndRemovesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto project = richFolderProject();
    ASSERT_TRUE(saveProject(*project, dir.path()).ok());
    const QByteArray projectJson = readBytes(QDir(dir.path()).filePath(QStringLiteral("project.json")));

    // The first object's file cannot be replaced; a stale file waits beside it.
    const ContentId first = project->objectIds().front();
    // A folder takes the place of the object's file, and a file cannot be renamed over a folder,
    // so the write of this object must fail.
    const QString blocked = objectPath(dir.path(), first);
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked));
    // No object in the project has this id, so a save that ran to its end would prune the file.
    // That it is still there afterwards shows that pruning waits until the writes have succeeded.
    const QString stale = objectPath(dir.path(), ContentId::create());
    ASSERT_TRUE(writeBytes(stale, "{}"));
    // Changes what project.json would hold. Without this, its bytes would stay the same even if
    // the save went on to write it, and the last check would prove nothing.
    project->setAudiences({ QStringLiteral("changed") });

    const auto result = saveProject(*project, dir.path());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(),
        QStringLiteral("Could not write '%1' (it may be locked by another program -- the desktop app, a sync "
                       "client, or antivirus).")
            .arg(blocked));
    EXPECT_TRUE(QFileInfo::exists(stale));
    EXPECT_EQ(readBytes(QDir(dir.path()).filePath(QStringLiteral("project.json"))), projectJson);
}

TEST(ProjectFolder, UncreatableSubfoldersAreReported)
{
    struct Row
    {
        const char *name;
        QString blockingFile;
        QString message;
    };
    const Row rows[] = {
        { "objects", QStringLiteral("objects"), QStringLiteral("Cannot create project folder: %1/objects") },
        { "taxonomy", QStringLiteral("taxonomy"), QStringLiteral("Cannot create taxonomy folder: %1/taxonomy") },
    };
    for (const Row &row : rows) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // A plain file where a folder is needed makes creating that folder fail.
        ASSERT_TRUE(writeBytes(QDir(dir.path()).filePath(row.blockingFile), "in the way"));
        // Even an empty project needs both subfolders, and both come before project.json, which
        // must be absent after either failure.
        const auto result = saveProject(Project(), dir.path());
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_EQ(result.message(), row.message.arg(dir.path())) << row.name;
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("project.json")))) << row.name;
    }
}

TEST(ProjectFolder, DuplicateObjectCarriesEveryStoredValue)
{
    const auto original = documentWithSharedKeys(ContentId::create());
    const auto copy = duplicateObject(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id(), original->id());
    EXPECT_FALSE(copy->id().isNull());
    EXPECT_EQ(copy->kind(), original->kind());
    QJsonObject expected = objectToJson(*original);
    // The id is the one value allowed to differ, so it is swapped in the expected JSON and
    // everything else must match.
    expected[QStringLiteral("id")] = copy->id().toString();
    EXPECT_EQ(objectToJson(*copy), expected);
}

// Every kind has its reader, writer and snapshot copy: an object file of a
// kind without one could not be opened, and an object without a copy could
// not be saved on a worker. A copy is written exactly as its object.
TEST(ProjectFolder, EveryKindHasAFormat)
{
    // Counts on the kinds being numbered without gaps from 0 with stat_block as the last. A kind
    // added after it is not covered until this bound is moved.
    for (quint32 value = 0; value <= quint32(ObjectKind::stat_block); ++value) {
        const auto kind = static_cast<ObjectKind>(value);
        const ObjectFormat *format = findObjectFormat(kind);
        ASSERT_NE(format, nullptr) << objectKindName(kind).toStdString();
        EXPECT_TRUE(format->read && format->write && format->copy) << objectKindName(kind).toStdString();
        const ContentId id = ContentId::create();
        // An empty JSON object must be enough to create each kind, so no kind may require a key of
        // its own.
        const auto object = createObject(id, kind, QJsonObject());
        ASSERT_NE(object, nullptr) << objectKindName(kind).toStdString();
        EXPECT_EQ(object->kind(), kind);
        EXPECT_EQ(objectToJson(*object).value(QStringLiteral("type")).toString(), objectKindName(kind));
        const auto copy = snapshotObject(*object);
        ASSERT_NE(copy, nullptr) << objectKindName(kind).toStdString();
        // Compares the dynamic types. A copy cut down to the base class would lose its own members
        // even where the JSON of an otherwise empty object looks the same.
        EXPECT_EQ(typeid(*copy), typeid(*object)) << objectKindName(kind).toStdString();
        EXPECT_EQ(copy->revision(), object->revision());
        EXPECT_EQ(objectToJson(*copy), objectToJson(*object)) << objectKindName(kind).toStdString();
    }
}

// A snapshot holds the values of the moment it was taken, whatever happens to
// its object after; a plain object carrying a kind is copied as what it is.
TEST(ProjectFolder, SnapshotObjectsKeepTheirMoment)
{
    const auto document = documentWithSharedKeys(ContentId::create());
    const QJsonObject before = objectToJson(*document);
    const auto copy = snapshotObject(*document);
    document->setTags({ QStringLiteral("later") });
    document->setAiExcluded(false);
    EXPECT_EQ(objectToJson(*copy), before);
    // Confirms that the two setters really changed the stored form; otherwise the check above
    // would pass even for a copy that shared its values.
    EXPECT_NE(objectToJson(*document), before);

    // An instance of the base class itself that only claims a kind, so the copy cannot rely on the
    // kind alone to know the class it is dealing with.
    ContentObject plain(ContentId::create(), ObjectKind::entity);
    plain.setTags({ QStringLiteral("plain") });
    const auto plainCopy = snapshotObject(plain);
    EXPECT_EQ(plainCopy->kind(), ObjectKind::entity);
    EXPECT_EQ(objectToJson(*plainCopy), objectToJson(plain));
}

TEST(ProjectFolder, SharedKeysReadAndWrite)
{
    const ContentId id = ContentId::create();
    // Wrongly typed values do not fail the object. In "visibleTo" the 3 becomes an empty string
    // and the second "gm" collapses in the set, giving "" and "gm". In "plotThreadIds" the 4 and
    // the empty string are dropped, while order and repeats are kept, giving b, a, b. Tags that
    // are no array read as none, and "yes" and 1 do not count as true.
    const auto object = createObject(id, ObjectKind::task, parseJsonObject(R"({
        "visibleTo": ["gm", 3, "gm"], "tags": "not an array", "locked": "yes", "aiExcluded": 1,
        "plotThreadIds": ["", "b", 4, "a", "b"]
    })"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->audiences(), (std::set<QString> { QString(), QStringLiteral("gm") }));
    EXPECT_TRUE(object->tags().empty());
    EXPECT_FALSE(object->isLocked());
    EXPECT_FALSE(object->isAiExcluded());
    EXPECT_EQ(object->plotThreadIds(),
        (std::vector<QString> { QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b") }));
    // Defaults are left out.
    const QJsonObject plain = objectToJson(*createObject(id, ObjectKind::task, QJsonObject()));
    for (const char *key : { "visibleTo", "tags", "locked", "aiExcluded", "plotThreadIds" })
        EXPECT_FALSE(plain.contains(QLatin1StringView(key))) << key;
}

TEST(ProjectFolder, ProjectDataPaths)
{
    struct Row
    {
        const char *path;
        bool expected;
    };
    // Three shapes count: project.json at the top, and a ".json" file directly inside objects or
    // taxonomy. Anything deeper, elsewhere or with another ending or letter case does not. The
    // name before the ending need not be an id, as "taxonomy/x.json" shows.
    const Row rows[] = {
        { "project.json", true },
        { "objects/0f8fad5b-d9cb-469f-a165-70867728950e.json", true },
        { "taxonomy/x.json", true },
        { "objects/deeper/x.json", false },
        { "taxonomy/a/b.json", false },
        { "assets/meta.json", false },
        { "objects/x.JSON", false },
        { "objects/notes.txt", false },
        { "other.json", false },
        { "sub/project.json", false },
        { "objects.json", false },
    };
    for (const Row &row : rows)
        EXPECT_EQ(isProjectDataPath(QString::fromUtf8(row.path)), row.expected) << row.path;
}

// A load that keeps what it read for the workspace's snapshot keeps each
// object file as the digest of its very bytes, and every other file whole
// (compressed when long), whatever they hold, with line ends folded as a
// snapshot reads them.
TEST(ProjectFolder, LoadKeepsWhatItReadOfEveryFile)
{
    // Each call makes a new id, so the four object rows are four distinct objects and can be
    // loaded together.
    const auto objectFile = [](const QString &body) {
        return indentedJson(QJsonObject { { QStringLiteral("id"), ContentId::create().toString() },
            { QStringLiteral("type"), QStringLiteral("document") }, { QStringLiteral("body"), body } });
    };
    // How a text is expected to be kept: digest means that no bytes can be had back, while the
    // other two give the bytes back, stored as they are or compressed.
    enum class Form { digest, plain, compressed };
    struct Row
    {
        const char *name;
        QString path;
        QByteArray bytes;
        bool kept;
        Form form;
    };
    // 47 characters repeated 400 times make 18,800, enough for the project file holding it to be
    // kept compressed, while the four bytes of the short one stay plain. For object files the
    // length makes no difference.
    const QString prose = QStringLiteral("The lantern whispered across the broken stone. ").repeated(400);
    // Takes more bytes in UTF-8 than it has characters, so a size counted in characters would fail
    // the size check below.
    const QString accented = QStringLiteral("Ærøskøbing, Świnoujście, 東京 — «quoted» ").repeated(300);
    const std::vector<Row> rows {
        { "long object", QStringLiteral("objects/a.json"), objectFile(prose), true, Form::digest },
        { "short object", QStringLiteral("objects/b.json"), objectFile(QStringLiteral("Hi.")), true, Form::digest },
        { "long object beyond ASCII", QStringLiteral("objects/c.json"), objectFile(accented), true, Form::digest },
        { "object with carriage returns", QStringLiteral("objects/d.json"), objectFile(prose).replace("\n", "\r\n"),
            true, Form::digest },
        { "project file", QStringLiteral("project.json"), QByteArray("{\n}\n"), true, Form::plain },
        { "long project file", QStringLiteral("project.json"),
            indentedJson(QJsonObject { { QStringLiteral("name"), prose } }), true, Form::compressed },
    };
    // Each project file row is loaded in a folder of its own.
    for (const Row &projectRow : rows) {
        // Two rows share the path project.json and cannot lie in one folder. The outer loop
        // therefore picks one of them per round and combines it with all the object rows.
        if (projectRow.path != QStringLiteral("project.json"))
            continue;
        SCOPED_TRACE(projectRow.name);
        QTemporaryDir folder;
        for (const Row &row : rows) {
            if (row.path != QStringLiteral("project.json")) {
                ASSERT_TRUE(writeBytes(QDir(folder.path()).filePath(row.path), row.bytes)) << row.name;
            }
        }
        ASSERT_TRUE(writeBytes(QDir(folder.path()).filePath(projectRow.path), projectRow.bytes));

        LoadReport report;
        // The request has to be set before the load, which fills in the report as it reads.
        report.keepTexts = true;
        const auto loaded = loadProject(folder.path(), &report);
        ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
        EXPECT_EQ(loaded.value()->objectIds().size(), 4u);
        for (const Row &row : rows) {
            // Both project rows have the same path, so the row is told apart by its address; only
            // the one written in this round is checked.
            if (row.path == QStringLiteral("project.json") && &row != &projectRow)
                continue;
            SCOPED_TRACE(row.name);
            ASSERT_EQ(report.texts.contains(row.path), row.kept);
            EXPECT_EQ(report.stamps.stamps.contains(row.path), row.kept);
            if (!row.kept)
                continue;
            // Line ends folded, as a snapshot reads every text file.
            const QByteArray asRead = QByteArray(row.bytes).replace("\r\n", "\n");
            // The entry is known to exist from the assertion above, so the subscript does not add
            // an empty one.
            const iw::app::filestore::SnapshotText &text = report.texts[row.path];
            EXPECT_EQ(text.hasBytes(), row.form != Form::digest);
            EXPECT_EQ(text.isCompressed(), row.form == Form::compressed);
            // A digest cannot give its bytes back, so for object files only the size and holds()
            // can be checked.
            if (text.hasBytes()) {
                EXPECT_EQ(text.bytes(), asRead);
            }
            EXPECT_EQ(text.size(), asRead.size());
            // Takes the snapshot separately from disk and asks whether the kept text matches it.
            // The two must agree on the folding of line ends, or the file with carriage returns
            // would look changed.
            EXPECT_TRUE(text.holds(iw::app::filestore::takeTextSnapshot(folder.path()).value(row.path).bytes()));
            QByteArray oneByteOff = asRead;
            // Flips the lowest bit of the middle byte, so the length stays the same and only the
            // content can give it away. In the four-byte project file this is index 2, where "}"
            // (0x7D) becomes "|" (0x7C).
            oneByteOff[oneByteOff.size() / 2] = char(oneByteOff.at(oneByteOff.size() / 2) ^ 0x01);
            EXPECT_FALSE(text.holds(oneByteOff));
        }
    }
}
