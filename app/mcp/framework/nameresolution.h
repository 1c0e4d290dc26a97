#pragma once

#include "app/index/namekeys.h"
#include "app/index/namelookup.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// How the tool families that address objects by name (timelines, calendar,
// spreadsheets, charts, maps, media, languages, planning, sources, tabletop)
// turn a name into exactly one object, or into the error that tells the
// client why not.
//
// A name matches an object's key text (index::nameKey) when both, in
// index::normalisedName's form, are equal code unit by code unit. AI-excluded
// objects are never returned nor counted as matches; the resolvers only
// remember that one carried the name to choose their message. The answers
// come from the workspace's index (Workspace::index), so a lookup costs no
// walk over the objects. Results are non-owning pointers into the project
// (for entities, possibly into a mounted library), valid within the calling
// tool call. Nothing here changes the project. Main thread only.
//
// Instantiated for Document, Language, RandomTable, StatBlock, Task,
// TimelineEvent, Chart, Map, Spreadsheet, Timeline and Media (findByName
// also for Source); other kinds do not link.

using index::nameKey;
using index::NameKeyAccessor;
using index::normalisedName;
using index::sourceTitleKey;

// Every usable object of kind T of the workspace's own project whose key
// (read through `key`) matches the name, in id order. Sets *excludedSeen
// (never resets it) when an AI-excluded object matched; excludedSeen must
// not be null.
template <typename T>
std::vector<T *> findByName(
    const workspace::Workspace &workspace, const QString &name, NameKeyAccessor<T> key, bool *excludedSeen);

// The one usable object of that name in the workspace's own project.
// kindWord ("map", "random table") goes into the messages. refuseExcluded is
// true where the caller is about to change the object: then a name borne
// only by excluded objects is refused as excluded (ErrorCode::refused), and
// the one match is refused when it is locked (lockedObjectMessage). No match
// is ErrorCode::notFound; several matches list their stored names.
template <typename T>
core::foundation::Result<T *> resolveByName(
    const workspace::Workspace &workspace, const QString &name, const QString &kindWord, bool refuseExcluded);

// As resolveByName, but a name found only in a mounted library is refused
// as living there, and several matches are refused by count without a list.
// Note the kind word comes first here.
template <typename T>
core::foundation::Result<T *> resolveOwnByName(
    const workspace::Workspace &workspace, const QString &kindWord, const QString &name, bool refuseExcluded);

// The name of the first mounted library (mount order) whose project holds an
// object of kind T matching the name, AI-excluded ones included; empty when
// none does.
template <typename T> QString libraryHoldingName(const workspace::Workspace &workspace, const QString &name);

// Whether an object of kind T other than `excepted` (null when creating)
// already bears the name in the workspace's own project; AI-excluded objects
// count.
template <typename T> bool nameTaken(const workspace::Workspace &workspace, const QString &name, const T *excepted);

// The objects of the project and its mounted libraries whose display name
// or, for an entity, one of whose aliases is `normalised`, AI-excluded ones
// included (index::ProjectIndex::worldObjectsNamed); null when none.
const std::vector<core::content::ContentObject *> *namedWorldObjects(
    const workspace::Workspace &workspace, const QString &normalised);

// Whether the entity's name or, failing that, one of its aliases matches.
using index::entityMatchesName;

// The one usable entity of the project or of a mounted library (the project's
// object wins for an id in both) answering to the name or an alias. Only for
// reading and referring to: an excluded entity is always refused as such.
core::foundation::Result<core::entity::Entity *> resolveEntityByName(
    const workspace::Workspace &workspace, const QString &name);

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
