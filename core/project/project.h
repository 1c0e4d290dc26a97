#pragma once

#include "core/content/objectchangelog.h"
#include "core/foundation/id.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// Only declared here: a source that reads or writes one of the project's
// collections includes that record's own header, so changing a record
// rebuilds the code that uses it rather than everything that holds a Project.
namespace iw::core::calendar {
class Calendar;
struct Reckoning;
} // namespace iw::core::calendar
namespace iw::core::content {
class ContentObject;
}
namespace iw::core::entity {
class Entity;
struct EntityTemplate;
} // namespace iw::core::entity
namespace iw::core::plot {
struct BeatSheet;
struct PlotThread;
} // namespace iw::core::plot
namespace iw::core::taxonomy {
struct EffectiveField;
class Field;
class Taxonomy;
} // namespace iw::core::taxonomy
namespace iw::core::timeline {
struct ContinuityRule;
struct TimelineBookmark;
struct TimelineEra;
struct TimelineMarker;
struct TimelineViewPreset;
struct TimelineViewSettings;
} // namespace iw::core::timeline
namespace iw::core::writing {
class WritingGoal;
}

namespace iw::core::project {

using foundation::ContentId;

// In projectrecords.h.
struct LibraryMount;
struct SavedSearch;

// The root of one project in memory: owns every content object, the category
// store and the project-level collections. Plain data: no I/O, no
// notifications. Outside the storage code, changes go through undo commands.
// Used only on the thread that owns it.
class Project
{
public:
    Project();
    ~Project();

    Project(const Project &) = delete;
    Project &operator=(const Project &) = delete;

    // Takes ownership. Returns the stored object, or null for a null object or
    // when an object with the same id is already stored; a refused object is
    // destroyed and the stored one is untouched.
    content::ContentObject *addObject(std::unique_ptr<content::ContentObject> object);
    // Gives up ownership; null when absent.
    std::unique_ptr<content::ContentObject> takeObject(ContentId id);
    // The pointer stays valid until the object is taken out or the project is
    // destroyed.
    content::ContentObject *object(ContentId id) const;
    bool contains(ContentId id) const;
    // Every stored id, in identifier order.
    std::vector<ContentId> objectIds() const;
    const std::map<ContentId, std::unique_ptr<content::ContentObject>> &objects() const { return m_objects; }

    // The log of changed objects, for the one owner that saves the project:
    // once started, it gathers the id of every object changed (anything that
    // moves its revision), added or taken out, so a saver learns which
    // objects may differ from their files without visiting every object.
    // Starting an already started log changes nothing.
    void startChangeLog();
    // The ids gathered since the log was started or last taken, in id
    // order, and an empty log from then on; nothing when it was never
    // started.
    std::set<ContentId> takeChangedObjectIds();
    // Called with the id of an object the log gathers for the first time
    // since the ids were last taken, mostly just before the change (see
    // ObjectChangeLog::setFirstChangeListener); null for none. The listener
    // must not change the project.
    void setFirstChangeListener(std::function<void(ContentId)> listener);

    // The journal of changed objects, for caches built from the objects: a
    // cache notes the position with what it built, and later learns which
    // objects were changed (anything that moves a revision), added or taken
    // out since, instead of walking them all. The journal is always kept and
    // holds only its newest entries.
    quint64 changeJournalPosition() const;
    // Appends the ids of the objects changed, added or taken since the
    // position (an id may come more than once) and answers true; false,
    // adding nothing, when the journal no longer reaches back that far: the
    // caller then walks the objects.
    bool objectsChangedSince(quint64 position, std::vector<ContentId> &ids) const;
    // The same with what happened at each entry (see ObjectChangeLog), for
    // a reader that must tell added and taken objects from changed ones.
    bool objectChangesSince(
        quint64 position, std::vector<ContentId> &ids, std::vector<content::ObjectChange> &changes) const;
    // The same with what each entry touched, for a reader that tells a
    // rename from other changes.
    bool objectChangesSince(quint64 position, std::vector<ContentId> &ids, std::vector<content::ObjectChange> &changes,
        std::vector<content::ChangeAspect> &aspects) const;
    // A number no other project of this process has had: a cache keyed by a
    // project's address tells by it a project made later at the same address.
    quint64 serial() const { return m_serial; }

    // Moves whenever a project-level record that is not an object may have
    // changed: on every setter below, a pin, and every call of the writing
    // log's or goal's changing accessor. The categories keep a count of their
    // own (taxonomy::latestCategoryChange). For watchers the change journal
    // cannot tell.
    quint64 recordsRevision() const { return m_recordsRevision; }

    // Pins are kept even for ids with no object; pinnedObjectIds reports only
    // those that name a stored object.
    bool isPinned(ContentId id) const;
    void setPinned(ContentId id, bool pinned);
    std::vector<ContentId> pinnedObjectIds() const;

    taxonomy::Taxonomy &taxonomy();
    const taxonomy::Taxonomy &taxonomy() const;

    const std::vector<SavedSearch> &savedSearches() const;
    void setSavedSearches(std::vector<SavedSearch> searches);

    const std::vector<entity::EntityTemplate> &entityTemplates() const;
    void setEntityTemplates(std::vector<entity::EntityTemplate> templates);

    const std::vector<QString> &audiences() const;
    void setAudiences(std::vector<QString> audiences);

    const std::set<QString> &defaultAudiences() const;
    void setDefaultAudiences(std::set<QString> audiences);

    const std::vector<plot::PlotThread> &plotThreads() const;
    void setPlotThreads(std::vector<plot::PlotThread> threads);

    const std::vector<timeline::ContinuityRule> &continuityRules() const;
    void setContinuityRules(std::vector<timeline::ContinuityRule> rules);

    const std::vector<timeline::TimelineEra> &timelineEras() const;
    void setTimelineEras(std::vector<timeline::TimelineEra> eras);

    const std::vector<timeline::TimelineMarker> &timelineMarkers() const;
    void setTimelineMarkers(std::vector<timeline::TimelineMarker> markers);

    const std::vector<timeline::TimelineBookmark> &timelineBookmarks() const;
    void setTimelineBookmarks(std::vector<timeline::TimelineBookmark> bookmarks);

    const plot::BeatSheet &beatSheet() const;
    void setBeatSheet(plot::BeatSheet sheet);

    const std::vector<LibraryMount> &libraryMounts() const;
    void setLibraryMounts(std::vector<LibraryMount> mounts);

    // Empty (not answered), "accepted" or "declined".
    const QString &propertyMigrationAnswer() const;
    void setPropertyMigrationAnswer(QString answer);

    // Words written per day; changed in place, outside the undo history.
    std::map<QDate, int> &writingLog();
    const std::map<QDate, int> &writingLog() const;

    writing::WritingGoal &writingGoal();
    const writing::WritingGoal &writingGoal() const;

    const calendar::Calendar &calendar() const;
    void setCalendar(calendar::Calendar calendar);

    const std::vector<calendar::Reckoning> &reckonings() const;
    void setReckonings(std::vector<calendar::Reckoning> reckonings);

    const timeline::TimelineViewSettings &timelineViewSettings() const;
    void setTimelineViewSettings(timeline::TimelineViewSettings settings);

    const std::vector<timeline::TimelineViewPreset> &timelineViewPresets() const;
    void setTimelineViewPresets(std::vector<timeline::TimelineViewPreset> presets);

    // The properties an entity has, in display order, with the category or
    // entity defining each: its category chain, what that chain inherits from
    // the entities it hangs under, and its own fields. Loops through parent
    // categories and entities end at the first repeat. Null gives nothing.
    std::vector<taxonomy::EffectiveField> effectiveFieldsWithOrigin(const entity::Entity *entity) const;
    std::vector<taxonomy::Field> effectiveFields(const entity::Entity *entity) const;
    // Whether the category lies on the entity's inheritance path; hanging that
    // category under the entity would make the tree loop.
    bool entityInheritsFromCategory(const entity::Entity *entity, foundation::CategoryId category) const;

    // Typed lookup: null when absent or of another class.
    template <typename T> T *objectAs(ContentId id) const { return dynamic_cast<T *>(object(id)); }

private:
    // Everything but the objects, defined where it is used so that this header
    // names its record types without including them.
    struct Collections;

    const quint64 m_serial;
    // Declared before the objects, which point to it, so it outlives them.
    content::ObjectChangeLog m_changes;
    // Declared first (but for the log) so it is destroyed last.
    std::map<ContentId, std::unique_ptr<content::ContentObject>> m_objects;
    std::set<ContentId> m_pinned;
    std::unique_ptr<Collections> m_collections;
    quint64 m_recordsRevision = 0;
};

} // namespace iw::core::project
