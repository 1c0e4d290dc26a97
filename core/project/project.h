#pragma once

#include "core/calendar/calendar.h"
#include "core/content/contentobject.h"
#include "core/entity/entitytemplate.h"
#include "core/foundation/id.h"
#include "core/plot/plotthread.h"
#include "core/project/projectrecords.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timelinerecords.h"
#include "core/writing/writinggoal.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace iw::core::entity {
class Entity;
}

namespace iw::core::project {

using foundation::ContentId;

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

    // Pins are kept even for ids with no object; pinnedObjectIds reports only
    // those that name a stored object.
    bool isPinned(ContentId id) const;
    void setPinned(ContentId id, bool pinned);
    std::vector<ContentId> pinnedObjectIds() const;

    taxonomy::Taxonomy &taxonomy() { return m_taxonomy; }
    const taxonomy::Taxonomy &taxonomy() const { return m_taxonomy; }

    const std::vector<SavedSearch> &savedSearches() const { return m_savedSearches; }
    void setSavedSearches(std::vector<SavedSearch> searches) { m_savedSearches = std::move(searches); }

    const std::vector<entity::EntityTemplate> &entityTemplates() const { return m_entityTemplates; }
    void setEntityTemplates(std::vector<entity::EntityTemplate> templates) { m_entityTemplates = std::move(templates); }

    const std::vector<QString> &audiences() const { return m_audiences; }
    void setAudiences(std::vector<QString> audiences) { m_audiences = std::move(audiences); }

    const std::set<QString> &defaultAudiences() const { return m_defaultAudiences; }
    void setDefaultAudiences(std::set<QString> audiences) { m_defaultAudiences = std::move(audiences); }

    const std::vector<plot::PlotThread> &plotThreads() const { return m_plotThreads; }
    void setPlotThreads(std::vector<plot::PlotThread> threads) { m_plotThreads = std::move(threads); }

    const std::vector<timeline::ContinuityRule> &continuityRules() const { return m_continuityRules; }
    void setContinuityRules(std::vector<timeline::ContinuityRule> rules) { m_continuityRules = std::move(rules); }

    const std::vector<timeline::TimelineEra> &timelineEras() const { return m_timelineEras; }
    void setTimelineEras(std::vector<timeline::TimelineEra> eras) { m_timelineEras = std::move(eras); }

    const std::vector<timeline::TimelineMarker> &timelineMarkers() const { return m_timelineMarkers; }
    void setTimelineMarkers(std::vector<timeline::TimelineMarker> markers) { m_timelineMarkers = std::move(markers); }

    const std::vector<timeline::TimelineBookmark> &timelineBookmarks() const { return m_timelineBookmarks; }
    void setTimelineBookmarks(std::vector<timeline::TimelineBookmark> bookmarks)
    {
        m_timelineBookmarks = std::move(bookmarks);
    }

    const plot::BeatSheet &beatSheet() const { return m_beatSheet; }
    void setBeatSheet(plot::BeatSheet sheet) { m_beatSheet = std::move(sheet); }

    const std::vector<LibraryMount> &libraryMounts() const { return m_libraryMounts; }
    void setLibraryMounts(std::vector<LibraryMount> mounts) { m_libraryMounts = std::move(mounts); }

    // Empty (not answered), "accepted" or "declined".
    const QString &propertyMigrationAnswer() const { return m_propertyMigration; }
    void setPropertyMigrationAnswer(QString answer) { m_propertyMigration = std::move(answer); }

    // Words written per day; changed in place, outside the undo history.
    std::map<QDate, int> &writingLog() { return m_writingLog; }
    const std::map<QDate, int> &writingLog() const { return m_writingLog; }

    writing::WritingGoal &writingGoal() { return m_writingGoal; }
    const writing::WritingGoal &writingGoal() const { return m_writingGoal; }

    const calendar::Calendar &calendar() const { return m_calendar; }
    void setCalendar(calendar::Calendar calendar) { m_calendar = std::move(calendar); }

    const std::vector<calendar::Reckoning> &reckonings() const { return m_reckonings; }
    void setReckonings(std::vector<calendar::Reckoning> reckonings) { m_reckonings = std::move(reckonings); }

    const timeline::TimelineViewSettings &timelineViewSettings() const { return m_timelineView; }
    void setTimelineViewSettings(timeline::TimelineViewSettings settings) { m_timelineView = std::move(settings); }

    const std::vector<timeline::TimelineViewPreset> &timelineViewPresets() const { return m_timelineViewPresets; }
    void setTimelineViewPresets(std::vector<timeline::TimelineViewPreset> presets)
    {
        m_timelineViewPresets = std::move(presets);
    }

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
    // Declared first so it is destroyed last.
    std::map<ContentId, std::unique_ptr<content::ContentObject>> m_objects;
    taxonomy::Taxonomy m_taxonomy;
    std::set<ContentId> m_pinned;
    std::vector<SavedSearch> m_savedSearches;
    std::vector<entity::EntityTemplate> m_entityTemplates;
    std::vector<QString> m_audiences;
    std::set<QString> m_defaultAudiences;
    std::vector<plot::PlotThread> m_plotThreads;
    std::vector<timeline::ContinuityRule> m_continuityRules;
    std::vector<timeline::TimelineEra> m_timelineEras;
    std::vector<timeline::TimelineMarker> m_timelineMarkers;
    std::vector<timeline::TimelineBookmark> m_timelineBookmarks;
    plot::BeatSheet m_beatSheet;
    std::vector<LibraryMount> m_libraryMounts;
    QString m_propertyMigration;
    std::map<QDate, int> m_writingLog;
    writing::WritingGoal m_writingGoal;
    calendar::Calendar m_calendar;
    std::vector<calendar::Reckoning> m_reckonings;
    timeline::TimelineViewSettings m_timelineView;
    std::vector<timeline::TimelineViewPreset> m_timelineViewPresets;
};

} // namespace iw::core::project
