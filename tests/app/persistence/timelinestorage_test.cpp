#include "app/persistence/objectformats.h"
#include "app/persistence/projectfolder.h"

#include "core/calendar/qstringprinter.h"
#include "core/project/calendarcommands.h"
#include "core/project/project.h"
#include "core/project/timelinerecordcommands.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelinefixture.h"
#include "core/undo/undostack.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using namespace iw::core::timeline;
using namespace iw::testing;
using iw::core::content::ObjectKind;
using iw::core::project::Project;

namespace {

std::unique_ptr<Project> saveAndLoad(const Project &project, const QString &folder)
{
    const auto saved = saveProject(project, folder);
    EXPECT_TRUE(saved.ok()) << (saved.ok() ? QString() : saved.message()).toStdString();
    auto loaded = loadProject(folder);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? QString() : loaded.message()).toStdString();
    return loaded.ok() ? std::move(loaded).value() : std::make_unique<Project>();
}

QJsonObject readObjectFile(const QString &folder, ContentId id)
{
    QFile file(QDir(folder).filePath(QStringLiteral("objects/") + id.toString() + QStringLiteral(".json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TEST(TimelineStorage, EverythingSurvivesSaveAndReload)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Project project;
    populateTimelineProject(project);
    project.object(battleId)->setTags({ QStringLiteral("war") });
    project.object(sagaId)->setLocked(true);

    const auto loaded = saveAndLoad(project, dir.path());
    EXPECT_TRUE(TimelineSnapshot::of(*loaded) == TimelineSnapshot::of(project));
    ASSERT_NE(loaded->objectAs<Timeline>(sagaId), nullptr);
    ASSERT_NE(loaded->objectAs<TimelineEvent>(battleId), nullptr);
    ASSERT_NE(loaded->objectAs<TimelineEvent>(siegeId), nullptr);
    EXPECT_EQ(loaded->object(battleId)->tags(), project.object(battleId)->tags());
    EXPECT_TRUE(loaded->object(sagaId)->isLocked());
    // Saving what was loaded writes the very same bytes.
    EXPECT_EQ(projectFiles(*loaded), projectFiles(project));

    const QJsonObject battle = readObjectFile(dir.path(), battleId);
    EXPECT_EQ(battle.value(u"type").toString(), QStringLiteral("timeline_event"));
    EXPECT_EQ(battle.value(u"startMinute").toInteger(), -1234567);
    const QJsonObject saga = readObjectFile(dir.path(), sagaId);
    EXPECT_EQ(saga.value(u"type").toString(), QStringLiteral("timeline"));
    EXPECT_EQ(saga.value(u"sortIndex").toInt(), 3);
}

// Each command's result is what gets stored: edit, save, reload, compare.
TEST(TimelineStorage, CommandResultsSurviveSaveAndReload)
{
    TimelineEventFields fields;
    fields.title = QStringLiteral("Moved");
    fields.startMinute = std::numeric_limits<std::int64_t>::min();
    fields.durationMinutes = -1;
    fields.constraints = { { sagaId, ConstraintKind::during } };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Project project;
    populateTimelineProject(project);
    iw::core::undo::UndoStack stack;
    stack.push(std::make_unique<SetTimelineEventCommand>(project.objectAs<TimelineEvent>(battleId), fields));
    stack.push(std::make_unique<SetTimelineTitleCommand>(project.objectAs<Timeline>(sagaId), QString()));
    stack.push(std::make_unique<SetTimelineViewSettingsCommand>(&project, TimelineViewSettings()));
    stack.push(std::make_unique<SetTimelineErasCommand>(&project, std::vector<TimelineEra> {}));
    stack.push(std::make_unique<iw::core::calendar::SetReckoningsCommand>(
        &project, std::vector<iw::core::calendar::Reckoning> {}));
    stack.push(std::make_unique<iw::core::calendar::SetCalendarCommand>(&project, iw::core::calendar::Calendar()));

    auto loaded = saveAndLoad(project, dir.path());
    EXPECT_TRUE(TimelineSnapshot::of(*loaded) == TimelineSnapshot::of(project));
    EXPECT_EQ(loaded->objectAs<TimelineEvent>(battleId)->durationMinutes(), 0);

    // And undoing everything restores what a save then stores.
    while (stack.canUndo())
        stack.undo();
    Project original;
    populateTimelineProject(original);
    loaded = saveAndLoad(project, dir.path());
    EXPECT_TRUE(TimelineSnapshot::of(*loaded) == TimelineSnapshot::of(original));
}

// Hand-edited or older files: an event file with nothing but its envelope,
// and a project.json without any calendar or timeline key.
TEST(TimelineStorage, SparseFilesLoadWithDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ContentId id = ContentId::create();
    QDir(dir.path()).mkpath(QStringLiteral("objects"));
    QFile event(QDir(dir.path()).filePath(QStringLiteral("objects/") + id.toString() + QStringLiteral(".json")));
    ASSERT_TRUE(event.open(QIODevice::WriteOnly));
    event.write(QJsonDocument(QJsonObject { { QStringLiteral("id"), id.toString() },
                                  { QStringLiteral("type"), QStringLiteral("timeline_event") } })
                    .toJson());
    event.close();
    QFile projectFile(QDir(dir.path()).filePath(QStringLiteral("project.json")));
    ASSERT_TRUE(projectFile.open(QIODevice::WriteOnly));
    projectFile.write("{\"audiences\": []}");
    projectFile.close();

    auto loaded = loadProject(dir.path());
    ASSERT_TRUE(loaded.ok());
    const Project &project = **loaded;
    const auto *read = project.objectAs<TimelineEvent>(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(TimelineEventFields::of(*read), TimelineEventFields());
    EXPECT_EQ(project.calendar(), iw::core::calendar::Calendar());
    EXPECT_TRUE(project.reckonings().empty());
    EXPECT_EQ(project.timelineViewSettings(), TimelineViewSettings());
    EXPECT_TRUE(project.timelineEras().empty());
    EXPECT_TRUE(project.continuityRules().empty());
}
