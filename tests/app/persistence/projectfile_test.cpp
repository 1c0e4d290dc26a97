#include "app/persistence/objectformats.h"
#include "app/persistence/projectfile.h"
#include "app/persistence/projectfolder.h"
#include "core/entity/entitytemplate.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/project/projectrecords.h"
#include "core/timeline/timelinefixture.h"
#include "core/writing/writinggoal.h"
#include "support/json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace iw::app::persistence;
using iw::core::content::ObjectKind;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

namespace {

using iw::test::parseJsonObject;

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

const QString kNilId = QStringLiteral("00000000-0000-0000-0000-000000000000");

} // namespace

TEST(ProjectFile, EveryKeyRoundTrips)
{
    Project project;
    const ContentId pinned = ContentId::create();
    project.addObject(createObject(pinned, ObjectKind::document, QJsonObject()));
    project.setPinned(pinned, true);
    project.setSavedSearches({ { QStringLiteral("Open tasks"), QStringLiteral("type:task") }, {} });
    project.setEntityTemplates(
        { { QStringLiteral("Hero"), CategoryId::create(),
              { { QStringLiteral("age"), QStringLiteral("30") }, { QStringLiteral("role"), {} } } },
            { QStringLiteral("Blank"), CategoryId(), {} } });
    project.setAudiences({ QStringLiteral("players"), QStringLiteral("gm"), QStringLiteral("players") });
    project.setPropertyMigrationAnswer(QStringLiteral("declined"));
    project.setDefaultAudiences({ QStringLiteral("gm") });
    project.setPlotThreads({ { QStringLiteral("t1"), QStringLiteral("Main"), QStringLiteral("#aabbcc"),
                                 QStringLiteral("The quest"), ContentId() },
        { QStringLiteral("t2"), QStringLiteral("Arc"), {}, {}, ContentId::create() } });
    project.setBeatSheet({ QStringLiteral("save-the-cat"),
        { { QStringLiteral("Opening Image"), ContentId::create() }, { QStringLiteral("Catalyst"), ContentId() } } });
    project.setLibraryMounts({ { QStringLiteral("../shared"), QStringLiteral("Shared"), true },
        { QStringLiteral("/abs/lib"), QStringLiteral("Lib"), false } });
    project.writingLog()[QDate(2024, 3, 1)] = 500;
    project.writingLog()[QDate(2023, 12, 31)] = 2147483647;
    project.writingGoal().setDailyWordTarget(800);
    project.writingGoal().setManuscriptWordTarget(90000);
    project.writingGoal().setDeadline(QDate(2025, 6, 30));
    // Calendar and timeline records that differ from every default.
    iw::testing::populateTimelineProject(project);

    const QJsonObject json = projectFileToJson(project);
    EXPECT_EQ(sortedKeys(json),
        (QStringList { "audiences", "beatSheet", "calendar", "continuityRules", "defaultAudiences", "entityTemplates",
            "mounts", "pinned", "plotThreads", "propertyMigration", "reckonings", "savedSearches", "timelineBookmarks",
            "timelineEras", "timelineMarkers", "timelineView", "timelineViewPresets", "writingGoal", "writingLog" }));

    Project loaded;
    loaded.addObject(createObject(pinned, ObjectKind::document, QJsonObject()));
    readProjectFileJson(loaded, json);
    EXPECT_EQ(loaded.pinnedObjectIds(), project.pinnedObjectIds());
    EXPECT_EQ(loaded.savedSearches(), project.savedSearches());
    EXPECT_EQ(loaded.entityTemplates(), project.entityTemplates());
    EXPECT_EQ(loaded.audiences(), project.audiences());
    EXPECT_EQ(loaded.propertyMigrationAnswer(), project.propertyMigrationAnswer());
    EXPECT_EQ(loaded.defaultAudiences(), project.defaultAudiences());
    EXPECT_EQ(loaded.plotThreads(), project.plotThreads());
    EXPECT_EQ(loaded.beatSheet(), project.beatSheet());
    EXPECT_EQ(loaded.libraryMounts(), project.libraryMounts());
    EXPECT_EQ(loaded.writingLog(), project.writingLog());
    EXPECT_EQ(loaded.writingGoal(), project.writingGoal());
    EXPECT_EQ(loaded.calendar(), project.calendar());
    EXPECT_EQ(loaded.reckonings(), project.reckonings());
    EXPECT_EQ(loaded.continuityRules(), project.continuityRules());
    EXPECT_EQ(loaded.timelineEras(), project.timelineEras());
    EXPECT_EQ(loaded.timelineMarkers(), project.timelineMarkers());
    EXPECT_EQ(loaded.timelineBookmarks(), project.timelineBookmarks());
    EXPECT_EQ(loaded.timelineViewSettings(), project.timelineViewSettings());
    EXPECT_EQ(loaded.timelineViewPresets(), project.timelineViewPresets());
    EXPECT_EQ(projectFileToJson(loaded), json);
}

TEST(ProjectFile, NewProjectWritesDefaults)
{
    const QJsonObject expected = parseJsonObject(R"({
        "pinned": [], "savedSearches": [], "entityTemplates": [], "audiences": [], "defaultAudiences": [],
        "plotThreads": [], "continuityRules": [], "timelineEras": [], "timelineMarkers": [],
        "timelineBookmarks": [], "beatSheet": {}, "mounts": [], "writingLog": [],
        "writingGoal": {"dailyWordTarget": 0, "manuscriptWordTarget": 0},
        "calendar": {
            "months": [{"name": "January", "days": 31}, {"name": "February", "days": 28},
                       {"name": "March", "days": 31}, {"name": "April", "days": 30}, {"name": "May", "days": 31},
                       {"name": "June", "days": 30}, {"name": "July", "days": 31}, {"name": "August", "days": 31},
                       {"name": "September", "days": 30}, {"name": "October", "days": 31},
                       {"name": "November", "days": 30}, {"name": "December", "days": 31}],
            "weekdays": ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"],
            "eraName": "CE", "eras": []},
        "reckonings": [],
        "timelineView": {"colorBy": "none", "groupBy": "timeline", "density": "comfortable", "rowHeight": 0,
            "eventSize": 0, "showLabels": true, "labelPlacement": "auto", "labelFormat": "titleOnly",
            "showGridlines": true, "showDensityStrip": true, "showConflictMarks": true, "ordinalMode": false,
            "seriesShape": "line"},
        "timelineViewPresets": []
    })");
    EXPECT_EQ(projectFileToJson(Project()), expected);

    // A folder without project.json loads as that and writes the same file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto loaded = loadProject(dir.path());
    ASSERT_TRUE(loaded.ok());
    ASSERT_TRUE(saveProject(**loaded, dir.path()).ok());
    QFile file(QDir(dir.path()).filePath(QStringLiteral("project.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(parseJsonObject(file.readAll()), expected);
}

TEST(ProjectFile, ReadingForgivesAndNormalises)
{
    const ContentId present = ContentId::create();
    const ContentId absent = ContentId::create();
    struct Row
    {
        const char *name;
        QByteArray json;
        std::function<void(const Project &)> checkLoaded;
        std::function<void(const QJsonObject &)> checkWritten;
    };
    const Row rows[] = {
        { "pinned: text that is no id is skipped; braces are accepted; absent objects are dropped on save",
            "{\"pinned\": [\"nonsense\", 5, \"{" + present.toString().toUtf8() + "}\", \"" + absent.toString().toUtf8()
                + "\"]}",
            [&](const Project &p) {
                EXPECT_TRUE(p.isPinned(present));
                EXPECT_TRUE(p.isPinned(absent));
            },
            [&](const QJsonObject &j) { EXPECT_EQ(j.value("pinned").toArray(), QJsonArray { present.toString() }); } },
        { "writing log: same day adds up, counts below 1 and bad dates add nothing, totals saturate",
            R"({"writingLog": [{"date": "2024-01-02", "words": 300}, {"date": "2024-01-02", "words": 200},
             {"date": "2024-01-03", "words": 0}, {"date": "2024-01-04", "words": -5},
             {"date": "2024-02-30", "words": 10}, {"words": 10}, "junk",
             {"date": "2024-01-05", "words": 2000000000}, {"date": "2024-01-05", "words": 2000000000}]})",
            [](const Project &p) {
                EXPECT_EQ(p.writingLog(),
                    (std::map<QDate, int> { { QDate(2024, 1, 2), 500 }, { QDate(2024, 1, 5), 2147483647 } }));
            },
            [](const QJsonObject &j) {
                EXPECT_EQ(j.value("writingLog").toArray(),
                    parseJsonObject(R"({"a": [{"date": "2024-01-02", "words": 500},
                                       {"date": "2024-01-05", "words": 2147483647}]})")
                        .value("a")
                        .toArray());
            } },
        { "writing goal: an impossible deadline is none, negative targets are 0",
            R"({"writingGoal": {"dailyWordTarget": -1, "manuscriptWordTarget": 5000, "deadline": "2023-02-30"}})",
            [](const Project &p) {
                EXPECT_EQ(p.writingGoal().dailyWordTarget(), 0);
                EXPECT_EQ(p.writingGoal().manuscriptWordTarget(), 5000);
                EXPECT_FALSE(p.writingGoal().hasDeadline());
            },
            [](const QJsonObject &j) {
                EXPECT_EQ(j.value("writingGoal").toObject(),
                    parseJsonObject(R"({"dailyWordTarget": 0, "manuscriptWordTarget": 5000})"));
            } },
        { "entity template without a category; non-string values read empty",
            R"({"entityTemplates": [{"name": "T", "categoryId": "bad", "fieldValues": {"a": 1, "b": "x"}},
                                 {"name": "U"}]})",
            [](const Project &p) {
                ASSERT_EQ(p.entityTemplates().size(), 2u);
                EXPECT_TRUE(p.entityTemplates()[0].categoryId.isNull());
                EXPECT_EQ(p.entityTemplates()[0].fieldValues,
                    (std::map<QString, QString> { { "a", QString() }, { "b", "x" } }));
            },
            [](const QJsonObject &j) {
                EXPECT_EQ(j.value("entityTemplates").toArray(),
                    parseJsonObject(R"({"a": [{"name": "T", "fieldValues": {"a": "", "b": "x"}},
                                       {"name": "U", "fieldValues": {}}]})")
                        .value("a")
                        .toArray());
            } },
        { "beat sheet without a template keeps no assignments",
            R"({"beatSheet": {"assignments": [{"beatName": "Catalyst", "documentId": "bad"}]}})",
            [](const Project &p) { EXPECT_TRUE(p.beatSheet().templateId.isEmpty()); },
            [](const QJsonObject &j) { EXPECT_EQ(j.value("beatSheet").toObject(), QJsonObject()); } },
        { "beat assignment with an unreadable document id is written as the nil id",
            R"({"beatSheet": {"templateId": "hero", "assignments": [{"beatName": "Call", "documentId": "bad"}, 7]}})",
            [](const Project &p) {
                ASSERT_EQ(p.beatSheet().assignments.size(), 2u);
                EXPECT_TRUE(p.beatSheet().assignments[0].documentId.isNull());
            },
            [](const QJsonObject &j) {
                EXPECT_EQ(j.value("beatSheet").toObject(),
                    parseJsonObject(
                        "{\"templateId\": \"hero\", \"assignments\": [{\"beatName\": \"Call\", \"documentId\": \""
                        + kNilId.toUtf8() + "\"}, {\"beatName\": \"\", \"documentId\": \"" + kNilId.toUtf8()
                        + "\"}]}"));
            } },
        { "plot thread without a character, elements of the wrong type",
            R"({"plotThreads": [{"id": "t", "name": "N", "characterId": "nope"}, "x"],
             "mounts": [{"path": "p"}, 3], "savedSearches": "not an array"})",
            [](const Project &p) {
                ASSERT_EQ(p.plotThreads().size(), 2u);
                EXPECT_TRUE(p.plotThreads()[0].characterId.isNull());
                EXPECT_EQ(p.plotThreads()[1], iw::core::plot::PlotThread());
                ASSERT_EQ(p.libraryMounts().size(), 2u);
                EXPECT_FALSE(p.libraryMounts()[0].writable);
                EXPECT_TRUE(p.savedSearches().empty());
            },
            [](const QJsonObject &j) {
                EXPECT_EQ(j.value("plotThreads").toArray().at(0).toObject(),
                    parseJsonObject(R"({"id": "t", "name": "N", "color": "", "description": ""})"));
            } },
        { "audiences keep order and duplicates; unknown keys are not written back",
            R"({"audiences": ["b", 1, "a", "b"], "defaultAudiences": ["z", "y", "z"], "propertyMigration": 3,
             "somethingElse": true})",
            [](const Project &p) {
                EXPECT_EQ(p.audiences(), (std::vector<QString> { "b", QString(), "a", "b" }));
                EXPECT_EQ(p.defaultAudiences(), (std::set<QString> { "y", "z" }));
                EXPECT_TRUE(p.propertyMigrationAnswer().isEmpty());
            },
            [](const QJsonObject &j) {
                EXPECT_FALSE(j.contains("somethingElse"));
                EXPECT_FALSE(j.contains("propertyMigration"));
                EXPECT_EQ(j.value("defaultAudiences").toArray(), (QJsonArray { "y", "z" }));
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Project project;
        project.addObject(createObject(present, ObjectKind::document, QJsonObject()));
        readProjectFileJson(project, parseJsonObject(row.json));
        row.checkLoaded(project);
        row.checkWritten(projectFileToJson(project));
    }
}

TEST(ProjectFile, CalendarAndTimelineRecordsReadForgivingly)
{
    // Values of the wrong type read as the defaults and are written back in
    // their proper form.
    const QJsonObject json = parseJsonObject(R"({
        "calendar": "odd", "reckonings": {"not": "an array"}, "timelineView": [1, 2],
        "continuityRules": [{"id": "r", "comparison": "LESS-than", "instant": null}],
        "timelineEras": "x", "timelineMarkers": 4, "timelineBookmarks": null, "timelineViewPresets": {}
    })");
    Project project;
    readProjectFileJson(project, json);
    EXPECT_EQ(project.calendar(), iw::core::calendar::Calendar());
    EXPECT_TRUE(project.reckonings().empty());
    EXPECT_EQ(project.timelineViewSettings(), iw::core::timeline::TimelineViewSettings());
    ASSERT_EQ(project.continuityRules().size(), 1u);
    EXPECT_EQ(project.continuityRules()[0].comparison, iw::core::timeline::ContinuityComparison::lessThan);
    EXPECT_EQ(project.continuityRules()[0].instant, std::optional<std::int64_t>(0));

    const QJsonObject written = projectFileToJson(project);
    EXPECT_EQ(written.value("calendar"), projectFileToJson(Project()).value("calendar"));
    EXPECT_EQ(written.value("reckonings"), QJsonArray());
    EXPECT_EQ(written.value("timelineView"), projectFileToJson(Project()).value("timelineView"));
    EXPECT_EQ(written.value("continuityRules"),
        parseJsonObject(R"({"a": [{"id": "r", "name": "",
        "entityId": "00000000-0000-0000-0000-000000000000", "fieldKey": "", "comparison": "lessThan",
        "value": "", "instant": 0}]})")
            .value("a"));
    EXPECT_EQ(written.value("timelineEras"), QJsonArray());
    EXPECT_EQ(written.value("timelineMarkers"), QJsonArray());
    EXPECT_EQ(written.value("timelineBookmarks"), QJsonArray());
    EXPECT_EQ(written.value("timelineViewPresets"), QJsonArray());
}
