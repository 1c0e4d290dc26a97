#pragma once

#include "core/document/document.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace iw::core::calendar {
class Calendar;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::research {
class Comment;
}
namespace iw::core::taxonomy {
class Field;
}

// The sample project: the river city of Evermere and its Cartographers'
// Guild, a small world built in memory, in code, that shows every kind of
// content. Each step adds objects straight into the project (no undo
// commands) and gives every object, category and comment a fresh random id,
// so two builds never share an id. None of the steps can fail. Everything
// runs on the calling thread.
namespace iw::app::sample {

// The ids one step hands on to the later ones; all null at the start. Each
// step fills the slots of the objects it creates.
struct SampleIds
{
    core::foundation::CategoryId charactersCategory;
    core::foundation::CategoryId guildMembersCategory;
    core::foundation::CategoryId locationsCategory;
    core::foundation::CategoryId factionsCategory;
    core::foundation::ContentId evermere;
    core::foundation::ContentId drownedQuarter;
    core::foundation::ContentId guild;
    core::foundation::ContentId wren;
    core::foundation::ContentId coriander;
    core::foundation::ContentId aria;
    core::foundation::ContentId partOne;
    core::foundation::ContentId chapterOne;
    core::foundation::ContentId chapterTwo;
    core::foundation::ContentId storyOutline;
    core::foundation::ContentId evermereAtlas;
    core::foundation::ContentId mapPicture;
};

// A new, independent sample project with no save location. `today` is the
// day the due dates, the submission, the writing log and the goal's deadline
// are counted from; every other date of the sample is fixed.
std::unique_ptr<core::project::Project> buildSampleProject(const QDate &today = QDate::currentDate());

// The sample calendar: eight months of 45 days ("Thawmoon" to "Longnight"),
// five weekdays, the era label "AC" and no named eras; 360 days a year.
core::calendar::Calendar sampleCalendar();
// 00:00 of the first day of the year on the calendar: every in-world date of
// the sample is one of these.
qint64 sampleYearInstant(const core::calendar::Calendar &calendar, qint64 year);

// Codex: four categories and six entities; fills the slots from
// charactersCategory to aria.
void addSampleCodex(core::project::Project &project, const core::calendar::Calendar &calendar, SampleIds &ids);
// A category with a new id under `parent` (null: a root category), with the
// fields in order; returns its id.
core::foundation::CategoryId addSampleCategory(core::project::Project &project, const QString &name,
    core::foundation::CategoryId parent, const std::vector<core::taxonomy::Field> &fields);
core::taxonomy::Field sampleChoiceField(const QString &key, const QString &label, const QStringList &options);
// An entity with a new id, its values set in list order; owned by the project.
core::entity::Entity *addSampleEntity(core::project::Project &project, core::foundation::CategoryId category,
    const QString &name, const std::vector<std::pair<QString, QString>> &values);

// Chronology: one timeline and its five events.
void addSampleTimeline(core::project::Project &project, const core::calendar::Calendar &calendar, const SampleIds &ids);
void addSampleEvent(core::project::Project &project, core::foundation::ContentId timeline, const QString &title,
    qint64 start, qint64 durationMinutes, const std::vector<core::foundation::ContentId> &participants,
    core::foundation::ContentId location, const QString &description);
// Two research sources; fills evermereAtlas.
void addSampleSources(core::project::Project &project, SampleIds &ids);
// Five documents; fills partOne, chapterOne, chapterTwo and storyOutline.
void addSampleManuscript(core::project::Project &project, const core::calendar::Calendar &calendar, SampleIds &ids);
// A document with a new id, body, parent (may be null) and sort order; owned
// by the project.
core::document::Document *addSampleDocument(core::project::Project &project, core::document::DocumentKind kind,
    const QString &title, const QString &body, core::foundation::ContentId parent, int sortOrder);

// Plot threads, the three-act beat sheet, four tasks, two weeks of writing
// log and the writing goal, the dates counted from `today`.
void addSamplePlanning(core::project::Project &project, const SampleIds &ids, const QDate &today);

// The map picture object, the map, the roster spreadsheet and the rank
// chart; fills mapPicture. The picture file itself is painted by the caller
// at sampleMapAssetPath once the project has a folder (paintSampleMap).
void addSampleMapAndData(core::project::Project &project, SampleIds &ids);
inline constexpr const char *sampleMapAssetPath = "assets/evermere-map.png";

// The sample map's picture, drawn in code so that the sample needs no image
// file: a 1400 by 900 parchment-coloured map with a border, the river and the
// land of the city over it.
QImage sampleMapImage();
// Writes sampleMapImage as a PNG file to sampleMapAssetPath below the project
// folder (made absolute here), creating the assets folder; the file is
// replaced whole or left as it was. Every program's copy of the sample calls
// it once the project has a folder. Fails with a sentence naming the folder
// or the file.
core::foundation::Result<void> paintSampleMap(const QString &projectFolder);

// Canvas, the two comments on Chapter One, the language, the random table and
// the stat block.
void addSampleCanvasLanguageTabletop(core::project::Project &project, const SampleIds &ids);
// A comment created (and last updated) at `created`; owned by the caller.
std::unique_ptr<core::research::Comment> makeSampleComment(core::foundation::ContentId id,
    core::foundation::ContentId target, const QString &author, const QString &body, const QDateTime &created);
// Audiences, the note only one audience sees, saved searches, the entity
// template, the continuity rule and the pins.
void addSampleProjectSettings(core::project::Project &project, const SampleIds &ids);

} // namespace iw::app::sample
