/*
 * Answers who bears a name by normalising it once per lookup, asking the ProjectIndex for the
 * matching objects and filtering what comes back. Lookups by kind go through forEachNamed, which
 * reads one project at a time. Entity lookups use worldObjectsNamed instead, which spans the
 * project and its libraries and also matches aliases. The index leaves AI-excluded objects in its
 * answers, so each function decides here whether they count.
 */
#include "app/index/namelookup.h"

#include "app/index/projectindex.h"
#include "app/library/mountedlibraries.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <algorithm>

namespace iw::app::index {

namespace {

// Calls visit(object) for every object of kind T of the project whose key
// matches the normalised name, in id order, excluded ones included, until
// visit answers false.
template <typename T, typename Visit>
void forEachNamed(ProjectIndex &index, const core::project::Project &project, const QString &normalised,
    NameKeyAccessor<T> key, Visit visit)
{
    // The list belongs to the index and lasts only until its next call or the next change of an
    // object, so visit must do neither while the loop runs. Null means no match, and visit is then
    // not called.
    const std::vector<T *> *named = index.objectsNamed<T>(project, normalised, key);
    if (!named)
        return;
    for (T *object : *named) {
        if (!visit(object))
            return;
    }
}

} // namespace

template <typename T>
std::vector<T *> findUsableByName(ProjectIndex &index, const QString &name, NameKeyAccessor<T> key, bool *excludedSeen)
{
    std::vector<T *> found;
    forEachNamed<T>(index, index.project(), normalisedName(name), key, [&](T *object) {
        if (object->isAiExcluded())
            *excludedSeen = true;
        else
            found.push_back(object);
        // Goes on after every match, since usable and excluded objects can share a name and both
        // have to be noticed.
        return true;
    });
    return found;
}

template <typename T> QString libraryHoldingName(ProjectIndex &index, const QString &name)
{
    const QString normalised = normalisedName(name);
    for (const library::MountedLibrary &library : index.libraries().libraries()) {
        bool held = false;
        // The cast selects the nameKey overload for T, which an overloaded name passed to a
        // template cannot do alone. One hit settles the library, so the visitor stops at once.
        forEachNamed<T>(index, *library.project, normalised, static_cast<NameKeyAccessor<T>>(&nameKey), [&](T *) {
            held = true;
            return false;
        });
        if (held)
            return library.name;
    }
    return QString();
}

template <typename T> bool nameTaken(ProjectIndex &index, const QString &name, const T *excepted)
{
    bool taken = false;
    forEachNamed<T>(
        index, index.project(), normalisedName(name), static_cast<NameKeyAccessor<T>>(&nameKey), [&](T *object) {
            // The excepted object does not end the search: with matches A and B and A excepted, A
            // leaves taken false and the walk goes on to B, which sets it. With null excepted, the
            // first match already counts.
            taken = object != excepted;
            return !taken;
        });
    return taken;
}

// Compares directly with the entity's current texts, without the index, normalising each alias
// until one matches.
bool entityMatchesName(const core::entity::Entity &entity, const QString &name)
{
    const QString normalised = normalisedName(name);
    if (normalisedName(entity.name()) == normalised)
        return true;
    return std::any_of(entity.aliases().begin(), entity.aliases().end(),
        [&](const QString &alias) { return normalisedName(alias) == normalised; });
}

EntitiesNamed entitiesNamed(ProjectIndex &index, const QString &name)
{
    EntitiesNamed found;
    if (const std::vector<core::content::ContentObject *> *named = index.worldObjectsNamed(normalisedName(name))) {
        for (core::content::ContentObject *object : *named) {
            // The index answers with objects of every kind, so a document of the same name arrives
            // here too and is skipped without touching excludedSeen.
            auto *entity = dynamic_cast<core::entity::Entity *>(object);
            if (!entity)
                continue;
            if (entity->isAiExcluded())
                found.excludedSeen = true;
            else
                found.usable.push_back(entity);
        }
    }
    return found;
}

bool anyEntityAnswersTo(ProjectIndex &index, const QString &name)
{
    const std::vector<core::content::ContentObject *> *named = index.worldObjectsNamed(normalisedName(name));
    // The null test must come first, as the index gives null rather than an empty list when
    // nothing matches.
    return named && std::any_of(named->cbegin(), named->cend(), [](const core::content::ContentObject *object) {
        return object->kind() == core::content::ObjectKind::entity;
    });
}

// The template bodies are visible only in this source file, so a kind used elsewhere needs its
// instantiation here or the program fails to link. Source stands outside the macro because it gets
// findUsableByName alone.
#define IW_NAME_LOOKUP_KIND(T)                                                                                         \
    template std::vector<T *> findUsableByName<T>(ProjectIndex &, const QString &, NameKeyAccessor<T>, bool *);        \
    template QString libraryHoldingName<T>(ProjectIndex &, const QString &);                                           \
    template bool nameTaken<T>(ProjectIndex &, const QString &, const T *);
IW_NAME_LOOKUP_KIND(core::document::Document)
IW_NAME_LOOKUP_KIND(core::conlang::Language)
IW_NAME_LOOKUP_KIND(core::ttrpg::RandomTable)
IW_NAME_LOOKUP_KIND(core::ttrpg::StatBlock)
IW_NAME_LOOKUP_KIND(core::task::Task)
IW_NAME_LOOKUP_KIND(core::timeline::TimelineEvent)
IW_NAME_LOOKUP_KIND(core::chart::Chart)
IW_NAME_LOOKUP_KIND(core::map::Map)
IW_NAME_LOOKUP_KIND(core::spreadsheet::Spreadsheet)
IW_NAME_LOOKUP_KIND(core::timeline::Timeline)
IW_NAME_LOOKUP_KIND(core::media::Media)
template std::vector<core::research::Source *> findUsableByName<core::research::Source>(
    ProjectIndex &, const QString &, NameKeyAccessor<core::research::Source>, bool *);
#undef IW_NAME_LOOKUP_KIND

} // namespace iw::app::index
