/*
 * Holds a project's objects, pins and records, and tracks changes to them in two ways. Objects
 * live in m_objects, owned by the project; adding and taking them advances the shared content
 * revision and notes the id in m_changes, to which the change log methods forward. The records sit
 * in one Collections struct, and their setters replace a whole value and raise m_recordsRevision,
 * whether or not the value differs. The getters return references into that struct, so references
 * to list elements don't survive a call to the matching setter.
 */
#include "core/project/project.h"

#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/plot/plotthread.h"
#include "core/project/projectrecords.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timelinerecords.h"
#include "core/writing/writinggoal.h"

#include <atomic>
#include <utility>

namespace iw::core::project {

namespace {

// Gives 1 to the first project, 2 to the second and so on. fetch_add returns the old value, hence
// the + 1; relaxed order is enough because only the number's uniqueness matters, not the order of
// other memory.
quint64 nextProjectSerial()
{
    // Projects may be loaded on worker threads.
    static std::atomic<quint64> last { 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

// Complete only in this file, so code that creates or destroys the unique_ptr to it, such as the
// constructor and destructor, must stay here.
struct Project::Collections
{
    taxonomy::Taxonomy taxonomy;
    std::vector<SavedSearch> savedSearches;
    std::vector<entity::EntityTemplate> entityTemplates;
    std::vector<QString> audiences;
    std::set<QString> defaultAudiences;
    std::vector<plot::PlotThread> plotThreads;
    std::vector<timeline::ContinuityRule> continuityRules;
    std::vector<timeline::TimelineEra> timelineEras;
    std::vector<timeline::TimelineMarker> timelineMarkers;
    std::vector<timeline::TimelineBookmark> timelineBookmarks;
    plot::BeatSheet beatSheet;
    std::vector<LibraryMount> libraryMounts;
    QString propertyMigration;
    std::map<QDate, int> writingLog;
    writing::WritingGoal writingGoal;
    calendar::Calendar calendar;
    std::vector<calendar::Reckoning> reckonings;
    timeline::TimelineViewSettings timelineView;
    std::vector<timeline::TimelineViewPreset> timelineViewPresets;
};

Project::Project() : m_serial(nextProjectSerial()), m_collections(std::make_unique<Collections>())
{
    // Lets the store see loops that pass through categories hung under
    // entities when a category is moved.
    m_collections->taxonomy.setEntityCategoryResolver([this](ContentId id) -> std::optional<foundation::CategoryId> {
        // The lambda holds this, so the project must stay at one address for as long as its
        // taxonomy may call it. An id with no entity behind it gives nullopt.
        if (const auto *found = objectAs<entity::Entity>(id))
            return found->categoryId();
        return std::nullopt;
    });
}
Project::~Project()
{
    // A project made later at the same address must not pass for this one
    // in a cache keyed by the address.
    content::ContentObject::advanceRevision();
}

// Takes ownership and returns a plain pointer for the caller's use; nullptr means the object was
// null or its id was taken, and an object already there is untouched.
content::ContentObject *Project::addObject(std::unique_ptr<content::ContentObject> object)
{
    if (!object)
        return nullptr;
    const ContentId id = object->id();
    auto [it, inserted] = m_objects.try_emplace(id, nullptr);
    if (!inserted)
        return nullptr; // the refused object is destroyed on return
    it->second = std::move(object);
    content::ContentObject::advanceRevision();
    // Set only once the object is stored, so a refused object is not tied to this project's log.
    it->second->m_changeLog = &m_changes;
    m_changes.note(id, content::ObjectChange::added);
    return it->second.get();
}

// Hands ownership to the caller, or gives nullptr for an unknown id. A pin on the id stays, so
// adding the object again shows it as pinned.
std::unique_ptr<content::ContentObject> Project::takeObject(ContentId id)
{
    auto it = m_objects.find(id);
    if (it == m_objects.end())
        return nullptr;
    // Moved out first, since erasing the entry would otherwise destroy the object.
    std::unique_ptr<content::ContentObject> object = std::move(it->second);
    m_objects.erase(it);
    content::ContentObject::advanceRevision();
    // The object may outlive the project, so it must not keep a pointer to the project's log.
    object->m_changeLog = nullptr;
    m_changes.note(id, content::ObjectChange::taken);
    return object;
}

void Project::startChangeLog()
{
    m_changes.startUnsaved();
}

std::set<ContentId> Project::takeChangedObjectIds()
{
    return m_changes.takeUnsaved();
}

void Project::setFirstChangeListener(std::function<void(ContentId)> listener)
{
    m_changes.setFirstChangeListener(std::move(listener));
}

// Keep this number and pass it later to objectsChangedSince or objectChangesSince to ask what
// changed in between.
quint64 Project::changeJournalPosition() const
{
    return m_changes.position();
}

bool Project::objectsChangedSince(quint64 position, std::vector<ContentId> &ids) const
{
    return m_changes.idsSince(position, ids);
}

bool Project::objectChangesSince(
    quint64 position, std::vector<ContentId> &ids, std::vector<content::ObjectChange> &changes) const
{
    return m_changes.changesSince(position, ids, changes);
}

bool Project::objectChangesSince(quint64 position, std::vector<ContentId> &ids,
    std::vector<content::ObjectChange> &changes, std::vector<content::ChangeAspect> &aspects) const
{
    return m_changes.changesSince(position, ids, changes, aspects);
}

// Const for the project's map only: the pointer returned still lets the caller change the object.
// The project keeps ownership.
content::ContentObject *Project::object(ContentId id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

bool Project::contains(ContentId id) const
{
    return m_objects.count(id) > 0;
}

// Returns a copy, so the caller may add or take objects while going through it.
std::vector<ContentId> Project::objectIds() const
{
    std::vector<ContentId> ids;
    ids.reserve(m_objects.size());
    for (const auto &entry : m_objects)
        ids.push_back(entry.first);
    return ids;
}

bool Project::isPinned(ContentId id) const
{
    return m_pinned.count(id) > 0;
}

// The id isn't checked against the project, so an absent object can be pinned; pinnedObjectIds
// filters such ids out.
void Project::setPinned(ContentId id, bool pinned)
{
    ++m_recordsRevision;
    if (pinned)
        m_pinned.insert(id);
    else
        m_pinned.erase(id);
}

std::vector<ContentId> Project::pinnedObjectIds() const
{
    std::vector<ContentId> ids;
    for (const ContentId &id : m_pinned) {
        // With A and B pinned and B taken out, this gives only A; once B is added again it gives
        // both.
        if (contains(id))
            ids.push_back(id);
    }
    return ids;
}

taxonomy::Taxonomy &Project::taxonomy()
{
    return m_collections->taxonomy;
}

const taxonomy::Taxonomy &Project::taxonomy() const
{
    return m_collections->taxonomy;
}

const std::vector<SavedSearch> &Project::savedSearches() const
{
    return m_collections->savedSearches;
}

void Project::setSavedSearches(std::vector<SavedSearch> searches)
{
    ++m_recordsRevision;
    m_collections->savedSearches = std::move(searches);
}

const std::vector<entity::EntityTemplate> &Project::entityTemplates() const
{
    return m_collections->entityTemplates;
}

void Project::setEntityTemplates(std::vector<entity::EntityTemplate> templates)
{
    ++m_recordsRevision;
    m_collections->entityTemplates = std::move(templates);
}

const std::vector<QString> &Project::audiences() const
{
    return m_collections->audiences;
}

void Project::setAudiences(std::vector<QString> audiences)
{
    ++m_recordsRevision;
    m_collections->audiences = std::move(audiences);
}

const std::set<QString> &Project::defaultAudiences() const
{
    return m_collections->defaultAudiences;
}

// A set, so duplicates collapse and the names are sorted; the audiences list is a vector and keeps
// the order given. AddObjectCommand reads these defaults on redo.
void Project::setDefaultAudiences(std::set<QString> audiences)
{
    ++m_recordsRevision;
    m_collections->defaultAudiences = std::move(audiences);
}

const std::vector<plot::PlotThread> &Project::plotThreads() const
{
    return m_collections->plotThreads;
}

void Project::setPlotThreads(std::vector<plot::PlotThread> threads)
{
    ++m_recordsRevision;
    m_collections->plotThreads = std::move(threads);
}

const std::vector<timeline::ContinuityRule> &Project::continuityRules() const
{
    return m_collections->continuityRules;
}

void Project::setContinuityRules(std::vector<timeline::ContinuityRule> rules)
{
    ++m_recordsRevision;
    m_collections->continuityRules = std::move(rules);
}

const std::vector<timeline::TimelineEra> &Project::timelineEras() const
{
    return m_collections->timelineEras;
}

void Project::setTimelineEras(std::vector<timeline::TimelineEra> eras)
{
    ++m_recordsRevision;
    m_collections->timelineEras = std::move(eras);
}

const std::vector<timeline::TimelineMarker> &Project::timelineMarkers() const
{
    return m_collections->timelineMarkers;
}

void Project::setTimelineMarkers(std::vector<timeline::TimelineMarker> markers)
{
    ++m_recordsRevision;
    m_collections->timelineMarkers = std::move(markers);
}

const std::vector<timeline::TimelineBookmark> &Project::timelineBookmarks() const
{
    return m_collections->timelineBookmarks;
}

void Project::setTimelineBookmarks(std::vector<timeline::TimelineBookmark> bookmarks)
{
    ++m_recordsRevision;
    m_collections->timelineBookmarks = std::move(bookmarks);
}

const plot::BeatSheet &Project::beatSheet() const
{
    return m_collections->beatSheet;
}

void Project::setBeatSheet(plot::BeatSheet sheet)
{
    ++m_recordsRevision;
    m_collections->beatSheet = std::move(sheet);
}

const std::vector<LibraryMount> &Project::libraryMounts() const
{
    return m_collections->libraryMounts;
}

void Project::setLibraryMounts(std::vector<LibraryMount> mounts)
{
    ++m_recordsRevision;
    m_collections->libraryMounts = std::move(mounts);
}

const QString &Project::propertyMigrationAnswer() const
{
    return m_collections->propertyMigration;
}

void Project::setPropertyMigrationAnswer(QString answer)
{
    ++m_recordsRevision;
    m_collections->propertyMigration = std::move(answer);
}

// Counts the access itself as a change, since a write through the reference can't be seen here.
// Fetch it again for each change rather than keep it, and read through a const project so that
// m_recordsRevision stays put.
std::map<QDate, int> &Project::writingLog()
{
    ++m_recordsRevision;
    return m_collections->writingLog;
}

const std::map<QDate, int> &Project::writingLog() const
{
    return m_collections->writingLog;
}

// Same rule as writingLog(): this overload raises the revision even if the caller only reads the
// goal.
writing::WritingGoal &Project::writingGoal()
{
    ++m_recordsRevision;
    return m_collections->writingGoal;
}

const writing::WritingGoal &Project::writingGoal() const
{
    return m_collections->writingGoal;
}

const calendar::Calendar &Project::calendar() const
{
    return m_collections->calendar;
}

// Replaces the calendar alone; reckonings and objects aren't converted or checked here.
void Project::setCalendar(calendar::Calendar calendar)
{
    ++m_recordsRevision;
    m_collections->calendar = std::move(calendar);
}

const std::vector<calendar::Reckoning> &Project::reckonings() const
{
    return m_collections->reckonings;
}

void Project::setReckonings(std::vector<calendar::Reckoning> reckonings)
{
    ++m_recordsRevision;
    m_collections->reckonings = std::move(reckonings);
}

const timeline::TimelineViewSettings &Project::timelineViewSettings() const
{
    return m_collections->timelineView;
}

// View settings raise the same counter as the other records, so code that compares it also sees a
// mere change of view.
void Project::setTimelineViewSettings(timeline::TimelineViewSettings settings)
{
    ++m_recordsRevision;
    m_collections->timelineView = std::move(settings);
}

const std::vector<timeline::TimelineViewPreset> &Project::timelineViewPresets() const
{
    return m_collections->timelineViewPresets;
}

void Project::setTimelineViewPresets(std::vector<timeline::TimelineViewPreset> presets)
{
    ++m_recordsRevision;
    m_collections->timelineViewPresets = std::move(presets);
}

} // namespace iw::core::project
