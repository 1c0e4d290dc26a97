#include "app/index/projectindex.h"

#include "app/content/displayname.h"
#include "app/index/journalmarks.h"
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

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <map>
#include <utility>

// The name indexes of ProjectIndex: objects by kind, by name key, and the
// world's objects by display name and alias.
namespace iw::app::index {

using core::project::Project;

namespace {

// The object kind each addressed class is made with, so an index pass casts
// only the objects of that kind.
template <typename T> struct IndexedKind;
#define IW_INDEXED_KIND(T, kindValue)                                                                                  \
    template <> struct IndexedKind<T>                                                                                  \
    {                                                                                                                  \
        static constexpr core::content::ObjectKind value = core::content::ObjectKind::kindValue;                       \
    };
IW_INDEXED_KIND(core::document::Document, document)
IW_INDEXED_KIND(core::conlang::Language, language)
IW_INDEXED_KIND(core::ttrpg::RandomTable, random_table)
IW_INDEXED_KIND(core::ttrpg::StatBlock, stat_block)
IW_INDEXED_KIND(core::task::Task, task)
IW_INDEXED_KIND(core::timeline::TimelineEvent, timeline_event)
IW_INDEXED_KIND(core::research::Source, source)
IW_INDEXED_KIND(core::chart::Chart, chart)
IW_INDEXED_KIND(core::map::Map, map)
IW_INDEXED_KIND(core::spreadsheet::Spreadsheet, spreadsheet)
IW_INDEXED_KIND(core::timeline::Timeline, timeline)
IW_INDEXED_KIND(core::media::Media, media)
#undef IW_INDEXED_KIND

// The objects of one kind of the project, in id order, kept for every kind
// at once: after a change only the objects the project's journal names are
// placed again, and when the journal no longer reaches back one walk sorts
// every object, so the indexes of all kinds a call looks up share it.
using KindList = ProjectIndex::ObjectList;

struct KindDirectory
{
    JournalMarks marks;
    std::vector<KindList> byKind;
};

// One directory per project asked about (the open one, the libraries'); the
// directories of projects gone since are told apart from a new project at
// the same address by the marks, and the map is emptied when it grows.
struct KindDirectories
{
    std::map<const Project *, KindDirectory> byProject;
};

bool kindListHolds(const KindList &list, const core::foundation::ContentId &id, KindList::const_iterator &at)
{
    at = std::lower_bound(list.cbegin(), list.cend(), id,
        [](const KindList::value_type &listed, const core::foundation::ContentId &wanted) {
            return listed.first < wanted;
        });
    return at != list.cend() && at->first == id;
}

// Places the objects of the ids as the project holds them now. A listed
// pointer is only compared, never read: its object may be gone.
void followKindDirectory(
    KindDirectory &directory, const Project &project, const std::vector<core::foundation::ContentId> &ids)
{
    for (const core::foundation::ContentId &id : ids) {
        core::content::ContentObject *object = project.object(id);
        const std::size_t kindAt = object ? std::size_t(object->kind()) : directory.byKind.size();
        bool placed = false;
        for (std::size_t k = 0; k < directory.byKind.size(); ++k) {
            KindList &list = directory.byKind[k];
            KindList::const_iterator at;
            if (!kindListHolds(list, id, at))
                continue;
            if (k == kindAt && at->second == object)
                placed = true;
            else
                list.erase(at);
        }
        if (!object || placed)
            continue;
        if (directory.byKind.size() <= kindAt)
            directory.byKind.resize(kindAt + 1);
        KindList &list = directory.byKind[kindAt];
        KindList::const_iterator at;
        (void)kindListHolds(list, id, at);
        list.emplace(at, id, object);
    }
}

const KindList &kindDirectoryList(KindDirectories &directories, const Project &project, core::content::ObjectKind kind)
{
    if (directories.byProject.size() > 32)
        directories.byProject.clear();
    KindDirectory &directory = directories.byProject[&project];
    std::vector<core::foundation::ContentId> ids;
    switch (directory.marks.catchUp({ &project }, ids)) {
    case JournalMarks::CatchUp::upToDate:
        break;
    case JournalMarks::CatchUp::follow:
        followKindDirectory(directory, project, ids);
        break;
    case JournalMarks::CatchUp::walk:
        for (KindList &list : directory.byKind)
            list.clear();
        for (const auto &[id, object] : project.objects()) {
            const auto at = std::size_t(object->kind());
            if (directory.byKind.size() <= at)
                directory.byKind.resize(at + 1);
            directory.byKind[at].emplace_back(id, object.get());
        }
        break;
    }
    static const KindList none;
    const auto at = std::size_t(kind);
    return at < directory.byKind.size() ? directory.byKind[at] : none;
}

// Objects of kind T of one project by their normalised keys, each list in id
// order, excluded ones included. After a change the objects the project's
// journal names are looked at again; when the journal no longer reaches back
// one pass over the objects of the kind compares each indexed object's
// revision with the one it had. Either way only objects made, taken or
// changed since have their keys read again: the lists equal those a fresh
// pass would build.
template <typename T> struct KeyedObjectIndex
{
    struct Entry
    {
        T *object = nullptr;
        core::foundation::ContentId id;
        quint64 revision = 0;
        QStringList keys;
    };
    JournalMarks marks;
    // Whether entries describe byName; false after a build that did not
    // track them.
    bool tracked = false;
    std::vector<Entry> entries; // id order
    QHash<QString, std::vector<T *>> byName;
};

// Takes the object out of the lists of its keys. It is found by address
// alone: it may have been destroyed since.
template <typename T>
void unlistKeyedObject(QHash<QString, std::vector<T *>> &byName, const T *object, const QStringList &keys)
{
    for (const QString &key : keys) {
        const auto list = byName.find(key);
        if (list == byName.end())
            continue;
        const auto listed = std::find(list->begin(), list->end(), object);
        if (listed != list->end())
            list->erase(listed);
        if (list->empty())
            byName.erase(list);
    }
}

// Puts the object into the lists of its keys in id order; every object
// listed must be alive.
template <typename T> void listKeyedObject(QHash<QString, std::vector<T *>> &byName, T *object, const QStringList &keys)
{
    for (const QString &key : keys) {
        std::vector<T *> &list = byName[key];
        const auto place = std::lower_bound(list.begin(), list.end(), object->id(),
            [](const T *listed, const core::foundation::ContentId &id) { return listed->id() < id; });
        list.insert(place, object);
    }
}

// Brings the index up to date with the objects of the ids alone: every other
// object of the kind is unchanged since the index last caught up. All stale
// entries leave their lists before any object goes in, as placing reads the
// ids of the objects listed.
template <typename T, typename KeysOf>
void followKeyedObjects(KeyedObjectIndex<T> &index, const Project &project,
    const std::vector<core::foundation::ContentId> &ids, const KeysOf &keysOf)
{
    using Entry = typename KeyedObjectIndex<T>::Entry;
    const auto entryAt = [&index](const core::foundation::ContentId &id) {
        return std::lower_bound(index.entries.begin(), index.entries.end(), id,
            [](const Entry &entry, const core::foundation::ContentId &wanted) { return entry.id < wanted; });
    };
    std::vector<Entry> placed; // in id order; a null object stands for one gone
    for (const core::foundation::ContentId &id : ids) {
        core::content::ContentObject *stored = project.object(id);
        T *object = stored && stored->kind() == IndexedKind<T>::value ? dynamic_cast<T *>(stored) : nullptr;
        const auto entry = entryAt(id);
        const bool indexed = entry != index.entries.end() && entry->id == id;
        if (!indexed && !object)
            continue;
        if (indexed && entry->object == object) {
            if (entry->revision == object->revision())
                continue;
            QStringList keys = keysOf(*object);
            if (keys == entry->keys) {
                entry->revision = object->revision();
                continue;
            }
            unlistKeyedObject(index.byName, entry->object, entry->keys);
            placed.push_back({ object, id, object->revision(), std::move(keys) });
            continue;
        }
        if (indexed)
            unlistKeyedObject(index.byName, entry->object, entry->keys);
        if (object)
            placed.push_back({ object, id, object->revision(), keysOf(*object) });
        else
            placed.push_back({ nullptr, id, 0, {} });
    }
    for (Entry &next : placed) {
        const auto entry = entryAt(next.id);
        const bool indexed = entry != index.entries.end() && entry->id == next.id;
        if (!next.object) {
            if (indexed)
                index.entries.erase(entry);
            continue;
        }
        listKeyedObject(index.byName, next.object, next.keys);
        if (indexed)
            *entry = std::move(next);
        else
            index.entries.insert(entry, std::move(next));
    }
}

template <typename T, typename KeysOf>
void refreshKeyedObjects(KeyedObjectIndex<T> &index, const KindList &objects, const KeysOf &keysOf)
{
    using Entry = typename KeyedObjectIndex<T>::Entry;
    if (!index.tracked) {
        index.entries.clear();
        index.byName.clear();
        index.tracked = true;
    }
    std::vector<Entry> next;
    next.reserve(index.entries.size() + 1);
    // Old entries whose object is gone or whose keys changed, and new
    // entries (indexes into next) whose keys are to be added. Gone objects
    // are never read, as they may have been destroyed.
    std::vector<const Entry *> gone;
    std::vector<std::size_t> added;
    auto old = index.entries.cbegin();
    const auto oldEnd = index.entries.cend();
    for (const auto &[id, stored] : objects) {
        T *object = dynamic_cast<T *>(stored);
        if (!object)
            continue;
        if (old == oldEnd || old->object != object || old->id != id) {
            while (old != oldEnd && old->id < id)
                gone.push_back(&*old++);
            if (old != oldEnd && old->id == id && old->object != object)
                gone.push_back(&*old++);
        }
        if (old != oldEnd && old->id == id) {
            if (old->revision == object->revision()) {
                next.push_back(*old++);
                continue;
            }
            QStringList keys = keysOf(*object);
            if (keys == old->keys) {
                next.push_back({ object, id, object->revision(), std::move(keys) });
                ++old;
                continue;
            }
            gone.push_back(&*old++);
            next.push_back({ object, id, object->revision(), std::move(keys) });
        } else {
            next.push_back({ object, id, object->revision(), keysOf(*object) });
        }
        added.push_back(next.size() - 1);
    }
    while (old != oldEnd)
        gone.push_back(&*old++);
    // Every list holds each live object once, so the old pointer names the
    // one to drop.
    for (const Entry *entry : gone)
        unlistKeyedObject(index.byName, entry->object, entry->keys);
    for (const std::size_t at : added)
        listKeyedObject(index.byName, next[at].object, next[at].keys);
    index.entries = std::move(next);
}

// What the world name index remembers of the object it lists for an id.
struct NamedWorldEntry
{
    core::content::ContentObject *object = nullptr; // compared, never read once it may be gone
    quint64 revision = 0; // the object's revision when its keys were taken
    quint64 walk = 0; // the last walk that found it
    QStringList keys; // normalised, each once
};

// The objects of the project and its mounted libraries by normalised display
// name and entity alias; see namedWorldObjects. After a change only the ids
// the journals of the project and the libraries name are looked at again;
// when a journal no longer reaches back or the libraries were remounted, a
// walk takes the keys again only of objects whose revision moved, which came
// or went, so a change never costs a rebuild.
struct NamedWorldIndex
{
    JournalMarks marks;
    quint64 walk = 0;
    QHash<core::foundation::ContentId, NamedWorldEntry> entries;
    QHash<QString, std::vector<core::content::ContentObject *>> byName; // each list in id order
};

QStringList namedWorldKeys(const core::content::ContentObject &object)
{
    QStringList keys { normalisedName(content::displayName(&object)) };
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(&object)) {
        for (const QString &alias : entity->aliases()) {
            const QString key = normalisedName(alias);
            if (!keys.contains(key))
                keys << key;
        }
    }
    return keys;
}

// One object to list again, with what the index knew of its id before.
struct NamedWorldChange
{
    core::foundation::ContentId id;
    core::content::ContentObject *object = nullptr;
};

// Lists the changed objects under their keys now. Every stale entry must
// have left its lists already, as placing reads the ids of listed objects.
void listNamedWorldChanges(NamedWorldIndex &index, const std::vector<NamedWorldChange> &changes)
{
    for (const NamedWorldChange &change : changes) {
        NamedWorldEntry &entry = index.entries[change.id];
        entry.object = change.object;
        entry.revision = change.object->revision();
        entry.keys = namedWorldKeys(*change.object);
        listKeyedObject(index.byName, change.object, entry.keys);
    }
}

// Brings the index up to date with the objects MountedLibraries::findObject
// answers with, walking them all: the project's, then those of each library
// whose id neither the project nor an earlier library holds.
void walkNamedWorldIndex(NamedWorldIndex &index, const Project &project, const std::vector<const Project *> &mounts)
{
    const quint64 walk = ++index.walk;
    std::vector<NamedWorldChange> changed;
    qsizetype found = 0;
    const auto visit = [&](core::content::ContentObject *object) {
        ++found;
        NamedWorldEntry &entry = index.entries[object->id()];
        entry.walk = walk;
        // A new entry has revision 0, which no object has.
        if (entry.object != object || entry.revision != object->revision())
            changed.push_back({ object->id(), object });
    };
    for (const auto &entry : project.objects())
        visit(entry.second.get());
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        if (!mounts[i])
            continue;
        for (const auto &[id, object] : mounts[i]->objects()) {
            const bool shadowed = project.contains(id)
                || std::any_of(mounts.begin(), mounts.begin() + std::ptrdiff_t(i),
                    [&id](const Project *earlier) { return earlier && earlier->contains(id); });
            if (!shadowed)
                visit(object.get());
        }
    }
    // Gone (or shadowed) objects first, then every changed one out of its old
    // lists before any goes into its new ones, so that each list stays in id
    // order of live objects while objects are placed.
    if (index.entries.size() > found) {
        for (auto it = index.entries.begin(); it != index.entries.end();) {
            if (it->walk == walk) {
                ++it;
                continue;
            }
            unlistKeyedObject(index.byName, it->object, it->keys);
            it = index.entries.erase(it);
        }
    }
    for (const NamedWorldChange &change : changed) {
        const NamedWorldEntry &entry = index.entries[change.id];
        if (entry.object)
            unlistKeyedObject(index.byName, entry.object, entry.keys);
    }
    listNamedWorldChanges(index, changed);
}

// Brings the index up to date with the objects of the ids alone, each the
// project's object or else the first library's holding the id.
void followNamedWorldIndex(NamedWorldIndex &index, const Project &project, const std::vector<const Project *> &mounts,
    const std::vector<core::foundation::ContentId> &ids)
{
    std::vector<NamedWorldChange> changed;
    for (const core::foundation::ContentId &id : ids) {
        core::content::ContentObject *object = project.object(id);
        for (std::size_t i = 0; !object && i < mounts.size(); ++i) {
            if (mounts[i])
                object = mounts[i]->object(id);
        }
        const auto entry = index.entries.find(id);
        if (entry == index.entries.end()) {
            if (object)
                changed.push_back({ id, object });
            continue;
        }
        if (entry->object == object && entry->revision == object->revision())
            continue;
        unlistKeyedObject(index.byName, entry->object, entry->keys);
        if (object)
            changed.push_back({ id, object });
        else
            index.entries.erase(entry);
    }
    listNamedWorldChanges(index, changed);
}

// The keyed indexes of kind T, one per project and accessor.
template <typename T> struct KeyedIndexes
{
    std::map<std::pair<const Project *, NameKeyAccessor<T>>, KeyedObjectIndex<T>> bySlot;
};

} // namespace

ProjectIndex::ProjectIndex(
    std::function<const core::project::Project &()> project, const library::MountedLibraries &libraries)
    : m_project(std::move(project)), m_libraries(&libraries)
{ }

ProjectIndex::~ProjectIndex() = default;

const ProjectIndex::ObjectList &ProjectIndex::objectsOfKind(const Project &project, core::content::ObjectKind kind)
{
    return kindDirectoryList(part<KindDirectories>(), project, kind);
}

template <typename T>
const std::vector<T *> *ProjectIndex::objectsNamed(
    const Project &project, const QString &normalised, NameKeyAccessor<T> key)
{
    // Entries of projects gone since are never read again (a new project at
    // the same address has another serial, so its index starts with a walk
    // that only compares the old pointers); the map is emptied when it grows.
    auto &indexes = part<KeyedIndexes<T>>().bySlot;
    if (indexes.size() > 32)
        indexes.clear();
    KeyedObjectIndex<T> &index = indexes[{ &project, key }];
    const auto keysOf = [key](const T &object) { return QStringList { normalisedName(key(object)) }; };
    std::vector<core::foundation::ContentId> ids;
    switch (index.marks.catchUp(project, ids)) {
    case JournalMarks::CatchUp::upToDate:
        break;
    case JournalMarks::CatchUp::follow:
        followKeyedObjects<T>(index, project, ids, keysOf);
        break;
    case JournalMarks::CatchUp::walk:
        refreshKeyedObjects<T>(index, objectsOfKind(project, IndexedKind<T>::value), keysOf);
        break;
    }
    const auto found = index.byName.constFind(normalised);
    return found == index.byName.constEnd() ? nullptr : &found.value();
}

const std::vector<core::content::ContentObject *> *ProjectIndex::worldObjectsNamed(const QString &normalised)
{
    NamedWorldIndex &index = part<NamedWorldIndex>();
    const Project &own = project();
    std::vector<const Project *> projects { &own };
    for (const library::MountedLibrary &library : m_libraries->libraries())
        projects.push_back(library.project.get());
    const std::vector<const Project *> mounts(projects.begin() + 1, projects.end());
    std::vector<core::foundation::ContentId> ids;
    switch (index.marks.catchUp(projects, ids)) {
    case JournalMarks::CatchUp::upToDate:
        break;
    case JournalMarks::CatchUp::follow:
        followNamedWorldIndex(index, own, mounts, ids);
        break;
    case JournalMarks::CatchUp::walk:
        walkNamedWorldIndex(index, own, mounts);
        break;
    }
    const auto found = index.byName.constFind(normalised);
    return found == index.byName.constEnd() ? nullptr : &found.value();
}

#define IW_NAMED_KIND(T)                                                                                               \
    template const std::vector<T *> *ProjectIndex::objectsNamed<T>(                                                    \
        const Project &, const QString &, NameKeyAccessor<T>);
IW_NAMED_KIND(core::document::Document)
IW_NAMED_KIND(core::conlang::Language)
IW_NAMED_KIND(core::ttrpg::RandomTable)
IW_NAMED_KIND(core::ttrpg::StatBlock)
IW_NAMED_KIND(core::task::Task)
IW_NAMED_KIND(core::timeline::TimelineEvent)
IW_NAMED_KIND(core::research::Source)
IW_NAMED_KIND(core::chart::Chart)
IW_NAMED_KIND(core::map::Map)
IW_NAMED_KIND(core::spreadsheet::Spreadsheet)
IW_NAMED_KIND(core::timeline::Timeline)
IW_NAMED_KIND(core::media::Media)
#undef IW_NAMED_KIND

} // namespace iw::app::index
