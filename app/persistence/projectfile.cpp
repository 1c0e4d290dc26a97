/*
 * Converts between project.json and the lists, records and settings held by a Project.
 * readProjectFile locates and parses the file, then readProjectFileJson hands the object to one
 * reader per topic; projectFileToJson does the reverse with matching writers. The output is built
 * from an empty object, so a new key needs both a reader and a writer or the next save drops it.
 * Bad values turn into empty ones instead of errors. Pins and the writing log are added to what
 * the project already holds, which is why reading expects a fresh project.
 */
#include "app/persistence/projectfile.h"

#include "app/persistence/formatvalues.h"
#include "app/persistence/jsonfile.h"
#include "app/persistence/projectrecordformats.h"
#include "core/entity/entitytemplate.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/project/projectrecords.h"
#include "core/writing/writinggoal.h"
#include "core/writing/writinglog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>

#include <algorithm>
#include <limits>

namespace iw::app::persistence {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::foundation::Result;
using core::project::Project;

namespace {

using Key = QLatin1StringView;

QString idText(const ContentId &id)
{
    return id.toString();
}

// Elements that should be objects but are not read as empty objects.
QJsonObject objectAt(const QJsonValue &value)
{
    // The list keeps its length: saved searches of [{"name": "A"}, 5] give two entries, the second
    // with an empty name and query.
    return value.toObject();
}

// Missing, non-string and unparsable values all give an invalid QDate, not an error, so callers
// must cope with one: the writing log skips the entry, while the writing goal passes it on as its
// deadline.
QDate readIsoDate(const QJsonValue &value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

// Pins are added one at a time and none is cleared first, so pins the project already has stay.
// Whether a pinned id belongs to a present object is not checked here.
void readPinned(Project &project, const QJsonObject &json)
{
    const QJsonArray array = json.value(Key("pinned")).toArray();
    for (const QJsonValue &element : array) {
        const ContentId id = ContentId::fromString(element.toString());
        if (!id.isNull())
            project.setPinned(id, true);
    }
}

void readSavedSearches(Project &project, const QJsonObject &json)
{
    std::vector<core::project::SavedSearch> searches;
    const QJsonArray array = json.value(Key("savedSearches")).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject search = objectAt(element);
        searches.push_back({ search.value(Key("name")).toString(), search.value(Key("query")).toString() });
    }
    // The setter is called even when the key is missing, handing over an empty list. The other
    // list readers that end in a setter do the same.
    project.setSavedSearches(std::move(searches));
}

void readEntityTemplates(Project &project, const QJsonObject &json)
{
    std::vector<core::entity::EntityTemplate> templates;
    const QJsonArray array = json.value(Key("entityTemplates")).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject object = objectAt(element);
        core::entity::EntityTemplate entityTemplate;
        entityTemplate.name = object.value(Key("name")).toString();
        // A missing "categoryId" ends up as a null id, which entityTemplatesToJson leaves out
        // again.
        entityTemplate.categoryId = CategoryId::fromString(object.value(Key("categoryId")).toString());
        const QJsonObject values = object.value(Key("fieldValues")).toObject();
        // The field name is kept even when its value is not a string, but toString does not
        // convert numbers: {"age": 30} is stored as "age" with an empty text, and the next save
        // writes it that way.
        for (auto it = values.begin(); it != values.end(); ++it)
            entityTemplate.fieldValues[it.key()] = it.value().toString();
        templates.push_back(std::move(entityTemplate));
    }
    project.setEntityTemplates(std::move(templates));
}

// A thread's own id is plain text, unlike the character id, and neither empty nor repeated ids are
// rejected here.
void readPlotThreads(Project &project, const QJsonObject &json)
{
    std::vector<core::plot::PlotThread> threads;
    const QJsonArray array = json.value(Key("plotThreads")).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject object = objectAt(element);
        core::plot::PlotThread thread;
        thread.id = object.value(Key("id")).toString();
        thread.name = object.value(Key("name")).toString();
        thread.color = object.value(Key("color")).toString();
        thread.description = object.value(Key("description")).toString();
        thread.characterId = ContentId::fromString(object.value(Key("characterId")).toString());
        threads.push_back(std::move(thread));
    }
    project.setPlotThreads(std::move(threads));
}

// Assignments are read even when the template id is empty, but beatSheetToJson then writes an
// empty object, so they last only until the next save.
void readBeatSheet(Project &project, const QJsonObject &json)
{
    const QJsonObject object = json.value(Key("beatSheet")).toObject();
    core::plot::BeatSheet sheet;
    sheet.templateId = object.value(Key("templateId")).toString();
    const QJsonArray array = object.value(Key("assignments")).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject assignment = objectAt(element);
        // Unlike a pin, an assignment whose document id comes out null is kept, so the beat stays
        // in the sheet.
        sheet.assignments.push_back({ assignment.value(Key("beatName")).toString(),
            ContentId::fromString(assignment.value(Key("documentId")).toString()) });
    }
    project.setBeatSheet(std::move(sheet));
}

void readLibraryMounts(Project &project, const QJsonObject &json)
{
    std::vector<core::project::LibraryMount> mounts;
    const QJsonArray array = json.value(Key("mounts")).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject object = objectAt(element);
        // Only a JSON true makes a mount writable. A missing key, the text "true" or the number 1
        // all read as false.
        mounts.push_back({ object.value(Key("path")).toString(), object.value(Key("name")).toString(),
            object.value(Key("writable")).toBool(false) });
    }
    project.setLibraryMounts(std::move(mounts));
}

// A count outside the range of int is clamped rather than dropped, so a huge
// stored total still reads as a huge total.
int clampedInt(const QJsonValue &value)
{
    // toInteger falls back to 0 for anything that is not a whole number, so 12.5 and the text
    // "500" both read as 0.
    const qint64 number = value.toInteger(0);
    // Clamping has to come before the cast: 3000000000 becomes 2147483647, where a bare cast would
    // typically wrap to -1294967296.
    return static_cast<int>(
        std::clamp<qint64>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Entries go into the project's existing log, which is not emptied first.
void readWritingLog(Project &project, const QJsonObject &json)
{
    const QJsonArray array = json.value(Key("writingLog")).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject day = objectAt(element);
        const QDate date = readIsoDate(day.value(Key("date")));
        // The log is keyed by date, so an entry without a valid one has no place in it and its
        // word count is dropped.
        if (!date.isValid())
            continue;
        core::writing::recordWrittenWords(project.writingLog(), date, clampedInt(day.value(Key("words"))));
    }
}

// Changes the project's goal in place. Without a "writingGoal" object both targets are set to 0
// and the deadline to an invalid date, so earlier values do not linger.
void readWritingGoal(Project &project, const QJsonObject &json)
{
    const QJsonObject object = json.value(Key("writingGoal")).toObject();
    core::writing::WritingGoal &goal = project.writingGoal();
    goal.setDailyWordTarget(clampedInt(object.value(Key("dailyWordTarget"))));
    goal.setManuscriptWordTarget(clampedInt(object.value(Key("manuscriptWordTarget"))));
    goal.setDeadline(readIsoDate(object.value(Key("deadline"))));
}

QJsonArray pinnedToJson(const Project &project)
{
    QJsonArray array;
    for (const ContentId &id : project.pinnedObjectIds())
        array.append(idText(id));
    return array;
}

QJsonArray savedSearchesToJson(const Project &project)
{
    QJsonArray array;
    for (const core::project::SavedSearch &search : project.savedSearches())
        array.append(QJsonObject { { Key("name"), search.name }, { Key("query"), search.query } });
    return array;
}

QJsonArray entityTemplatesToJson(const Project &project)
{
    QJsonArray array;
    for (const core::entity::EntityTemplate &entityTemplate : project.entityTemplates()) {
        QJsonObject object;
        object.insert(Key("name"), entityTemplate.name);
        // A null id is left out instead of being written as zeros; the reader gets a null id back
        // from the missing key.
        if (!entityTemplate.categoryId.isNull())
            object.insert(Key("categoryId"), entityTemplate.categoryId.toString());
        QJsonObject values;
        for (const auto &[key, value] : entityTemplate.fieldValues)
            values.insert(key, value);
        object.insert(Key("fieldValues"), values);
        array.append(object);
    }
    return array;
}

QJsonArray plotThreadsToJson(const Project &project)
{
    QJsonArray array;
    for (const core::plot::PlotThread &thread : project.plotThreads()) {
        QJsonObject object {
            { Key("id"), thread.id },
            { Key("name"), thread.name },
            { Key("color"), thread.color },
            { Key("description"), thread.description },
        };
        // Left out when null, in contrast to a beat assignment's document id, which is always
        // written.
        if (!thread.characterId.isNull())
            object.insert(Key("characterId"), idText(thread.characterId));
        array.append(object);
    }
    return array;
}

// An empty template id means no sheet is applied, so its assignments are not
// kept.
QJsonObject beatSheetToJson(const Project &project)
{
    const core::plot::BeatSheet &sheet = project.beatSheet();
    QJsonObject object;
    // The empty object is still written under "beatSheet", so the key is present with its proper
    // type even when no sheet is applied.
    if (sheet.templateId.isEmpty())
        return object;
    object.insert(Key("templateId"), sheet.templateId);
    QJsonArray assignments;
    for (const core::plot::BeatAssignment &assignment : sheet.assignments) {
        // A null document id is written as the all-zero identifier.
        assignments.append(QJsonObject {
            { Key("beatName"), assignment.beatName }, { Key("documentId"), idText(assignment.documentId) } });
    }
    object.insert(Key("assignments"), assignments);
    return object;
}

QJsonArray libraryMountsToJson(const Project &project)
{
    QJsonArray array;
    for (const core::project::LibraryMount &mount : project.libraryMounts()) {
        array.append(QJsonObject {
            { Key("path"), mount.path },
            { Key("name"), mount.name },
            { Key("writable"), mount.writable },
        });
    }
    return array;
}

QJsonArray writingLogToJson(const Project &project)
{
    QJsonArray array;
    // Dates must be written in the ISO form readIsoDate parses; an entry in another format would
    // be skipped on the next load.
    for (const auto &[date, words] : project.writingLog())
        array.append(QJsonObject { { Key("date"), date.toString(Qt::ISODate) }, { Key("words"), words } });
    return array;
}

QJsonObject writingGoalToJson(const Project &project)
{
    const core::writing::WritingGoal &goal = project.writingGoal();
    QJsonObject object {
        { Key("dailyWordTarget"), goal.dailyWordTarget() },
        { Key("manuscriptWordTarget"), goal.manuscriptWordTarget() },
    };
    // A missing "deadline" stands for no deadline: on loading it reaches setDeadline as an invalid
    // date.
    if (goal.hasDeadline())
        object.insert(Key("deadline"), goal.deadline().toString(Qt::ISODate));
    return object;
}

} // namespace

// Each reader looks up its own keys in the whole object. The timeline and calendar calls store
// their keys as raw JSON, while the others convert theirs into typed values and lose whatever does
// not fit.
void readProjectFileJson(Project &project, const QJsonObject &json)
{
    readPinned(project, json);
    readSavedSearches(project, json);
    readEntityTemplates(project, json);
    project.setAudiences(formatvalues::textList(json.value(Key("audiences"))));
    project.setPropertyMigrationAnswer(json.value(Key("propertyMigration")).toString());
    // Read as a list but stored as a set, so repeated names collapse into one.
    const std::vector<QString> defaults = formatvalues::textList(json.value(Key("defaultAudiences")));
    project.setDefaultAudiences(std::set<QString>(defaults.begin(), defaults.end()));
    readPlotThreads(project, json);
    readTimelineRecords(project, json);
    readCalendarRecords(project, json);
    readBeatSheet(project, json);
    readLibraryMounts(project, json);
    readWritingLog(project, json);
    readWritingGoal(project, json);
}

Result<void> readProjectFile(Project &project, const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("project.json"));
    // A missing file differs from one holding {}: here the project keeps its present values,
    // whereas an empty object would reset most lists to empty.
    if (!QFileInfo::exists(path))
        return Result<void>::success();
    // Parsing finishes before the project is touched, so a file that cannot be read or parsed
    // leaves it unchanged.
    Result<QJsonObject> json = readJsonFile(path);
    if (!json)
        return json.error();
    readProjectFileJson(project, *json);
    return Result<void>::success();
}

// Lists and records are written even when empty. This matters beyond the file itself:
// noteWrongTypes in projectfolder.cpp takes the JSON of a new Project as its table of expected
// types, so a key left out there is not checked on load. The order of the inserts does not affect
// the output, because QJsonObject keeps its keys sorted.
QJsonObject projectFileToJson(const Project &project)
{
    QJsonObject json;
    json.insert(Key("pinned"), pinnedToJson(project));
    json.insert(Key("savedSearches"), savedSearchesToJson(project));
    json.insert(Key("entityTemplates"), entityTemplatesToJson(project));
    json.insert(Key("audiences"), stringListToJson(project.audiences()));
    // Left out while empty, and the reader turns the missing key back into an empty answer.
    if (!project.propertyMigrationAnswer().isEmpty())
        json.insert(Key("propertyMigration"), project.propertyMigrationAnswer());
    json.insert(Key("defaultAudiences"), stringSetToJson(project.defaultAudiences()));
    json.insert(Key("plotThreads"), plotThreadsToJson(project));
    json.insert(Key("beatSheet"), beatSheetToJson(project));
    json.insert(Key("mounts"), libraryMountsToJson(project));
    json.insert(Key("writingLog"), writingLogToJson(project));
    json.insert(Key("writingGoal"), writingGoalToJson(project));
    // These write into the same object, and insert replaces an existing value, so a pass-through
    // key must not share a name with a key written above.
    writeTimelineRecords(project, json);
    writeCalendarRecords(project, json);
    return json;
}

} // namespace iw::app::persistence
