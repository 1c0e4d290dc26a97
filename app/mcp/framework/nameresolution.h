#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::chart {
class Chart;
}
namespace iw::core::content {
class ContentObject;
}
namespace iw::core::conlang {
class Language;
}
namespace iw::core::document {
class Document;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::core::map {
class Map;
}
namespace iw::core::media {
class Media;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::research {
class Source;
}
namespace iw::core::spreadsheet {
class Spreadsheet;
}
namespace iw::core::task {
class Task;
}
namespace iw::core::timeline {
class Timeline;
class TimelineEvent;
} // namespace iw::core::timeline
namespace iw::core::ttrpg {
class RandomTable;
class StatBlock;
} // namespace iw::core::ttrpg
namespace iw::app::library {
class MountedLibraries;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// How the tool families that address objects by name (timelines, calendar,
// spreadsheets, charts, maps, media, languages, planning, sources, tabletop)
// turn a name into exactly one object, or into the sentence that tells the
// client why not.
//
// A name matches an object's key text when both, trimmed and lower-cased
// (QString::toLower, not case folding), are equal code unit by code unit;
// inner white space counts. AI-excluded objects are never returned nor
// counted as matches; the resolvers only remember that one carried the name
// to choose their message. Results are non-owning pointers into the project
// (for entities, possibly into a mounted library), valid within the calling
// tool call. Nothing here changes the project or keeps state between calls;
// a failure returns null and writes its message into `error`, which success
// leaves untouched. Main thread only.
//
// Instantiated for Document, Language, RandomTable, StatBlock, Task,
// TimelineEvent, Chart, Map, Spreadsheet, Timeline and Media (findByName
// also for Source); other kinds do not link.

// The stored text a name is compared with: a document's, random table's,
// stat block's, task's, event's, chart's, map's, spreadsheet's or timeline's
// title, a language's name, a media item's caption. For sources the key is
// the citation key; sourceTitleKey is the second accessor.
const QString &nameKey(const core::document::Document &object);
const QString &nameKey(const core::conlang::Language &object);
const QString &nameKey(const core::ttrpg::RandomTable &object);
const QString &nameKey(const core::ttrpg::StatBlock &object);
const QString &nameKey(const core::task::Task &object);
const QString &nameKey(const core::timeline::TimelineEvent &object);
const QString &nameKey(const core::research::Source &object);
const QString &nameKey(const core::chart::Chart &object);
const QString &nameKey(const core::map::Map &object);
const QString &nameKey(const core::spreadsheet::Spreadsheet &object);
const QString &nameKey(const core::timeline::Timeline &object);
const QString &nameKey(const core::media::Media &object);
const QString &sourceTitleKey(const core::research::Source &source);
template <typename T> using NameKeyAccessor = const QString &(*)(const T &);

// The normalised form names are matched in.
QString normalisedName(const QString &name);

// Every usable object of kind T whose key (read through `key`) matches the
// name, in id order. Sets *excludedSeen (never resets it) when an AI-excluded
// object matched; excludedSeen must not be null.
template <typename T>
std::vector<T *> findByName(
    const core::project::Project &project, const QString &name, NameKeyAccessor<T> key, bool *excludedSeen);

// The one usable object of that name in the project. kindWord ("map",
// "random table") goes into the messages. refuseExcluded is true where the
// caller is about to change the object: then a name borne only by excluded
// objects is refused as excluded, and the one match is refused when it is
// locked (lockedObjectMessage). Several matches list their stored names.
template <typename T>
T *resolveByName(const core::project::Project &project, const QString &name, const QString &kindWord,
    bool refuseExcluded, QString &error);

// As resolveByName over the workspace's own project, but a name found only in
// a mounted library is refused as living there, and several matches are
// refused by count without a list. Note the kind word comes first here.
template <typename T>
T *resolveOwnByName(const workspace::Workspace &workspace, const QString &kindWord, const QString &name,
    bool refuseExcluded, QString &error);

// The name of the first mounted library (mount order) whose project holds an
// object of kind T matching the name, AI-excluded ones included; empty when
// none does.
template <typename T> QString libraryHoldingName(const workspace::Workspace &workspace, const QString &name);

// Whether an object of kind T other than `excepted` (null when creating)
// already bears the name in the project; AI-excluded objects count.
template <typename T> bool nameTaken(const core::project::Project &project, const QString &name, const T *excepted);
template <typename T> bool nameTaken(const workspace::Workspace &workspace, const QString &name, const T *excepted);

// The objects of the project and its mounted libraries whose display name
// or, for an entity, one of whose aliases is `normalised` in the normalised
// form, AI-excluded ones included, each once, in the order of
// MountedLibraries::allObjects (the project's object for an id in both);
// null when none. The answer comes from an index that catches up, before it
// answers, with the objects the change journals of the project and the
// libraries name (with a walk when a journal no longer reaches back or the
// libraries were remounted), so it equals a walk over those objects; the
// list stays valid until the next change of an object or the libraries, or
// the next call for another project or library set.
const std::vector<core::content::ContentObject *> *namedWorldObjects(
    const core::project::Project &project, const library::MountedLibraries &libraries, const QString &normalised);

// Whether the entity's name or, failing that, one of its aliases matches.
bool entityMatchesName(const core::entity::Entity &entity, const QString &name);

// The one usable entity of the project or of a mounted library (the project's
// object wins for an id in both) answering to the name or an alias. Only for
// reading and referring to: an excluded entity is always refused as such.
core::entity::Entity *resolveEntityByName(const workspace::Workspace &workspace, const QString &name, QString &error);

// Whether any entity of the project or of a mounted library answers to the
// name or an alias, AI-excluded ones included.
bool anyEntityAnswersTo(const workspace::Workspace &workspace, const QString &name);

// What readouts print for an entity reference: empty for a null id or an
// AI-excluded object (readouts leave empty names out), "(missing)" for an id
// that names nothing or no entity, else the entity's stored name.
QString entityDisplayName(const workspace::Workspace &workspace, core::foundation::ContentId id);

// "'name' is excluded from AI and cannot be changed."
QString aiExcludedMessage(const QString &name);
// The refusal of a change to a locked object, naming it as given.
QString lockedObjectMessage(const QString &name);

} // namespace iw::app::mcp
