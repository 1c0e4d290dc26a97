#pragma once

#include "app/index/namekeys.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::entity {
class Entity;
}

// Objects found by the name a writer (or a tool) gives them, through the
// index's name tables, so a lookup costs no walk over the objects. A name
// matches an object's key text (nameKey) when both, in normalisedName's
// form, are equal. Objects excluded from AI are never returned; a lookup only
// says whether one carried the name, so that its caller can tell "hidden"
// from "none". Results point into the projects and are valid as the index's
// answers are. Nothing here changes a project. Main thread only.
//
// The templates are instantiated for Document, Language, RandomTable,
// StatBlock, Task, TimelineEvent, Chart, Map, Spreadsheet, Timeline and Media
// (findUsableByName also for Source).
namespace iw::app::index {

class ProjectIndex;

// Every usable object of kind T of the index's own project whose key (read
// through `key`) matches the name, in id order. Sets *excludedSeen (never
// resets it) when an object excluded from AI matched; it must not be null.
template <typename T>
std::vector<T *> findUsableByName(ProjectIndex &index, const QString &name, NameKeyAccessor<T> key, bool *excludedSeen);

// The name of the first mounted library (mount order) whose project holds an
// object of kind T matching the name, excluded ones included; empty when
// none does.
template <typename T> QString libraryHoldingName(ProjectIndex &index, const QString &name);

// Whether an object of kind T other than `excepted` (null when creating)
// already bears the name in the index's own project; excluded objects count.
template <typename T> bool nameTaken(ProjectIndex &index, const QString &name, const T *excepted);

// Whether the entity's name or, failing that, one of its aliases matches.
bool entityMatchesName(const core::entity::Entity &entity, const QString &name);

// The usable entities of the project and its mounted libraries answering to
// the name or an alias, each once (the project's object for an id in both),
// and whether an excluded one did.
struct EntitiesNamed
{
    std::vector<core::entity::Entity *> usable;
    bool excludedSeen = false;
};
EntitiesNamed entitiesNamed(ProjectIndex &index, const QString &name);

// Whether any entity of the project or of a mounted library answers to the
// name or an alias, excluded ones included.
bool anyEntityAnswersTo(ProjectIndex &index, const QString &name);

} // namespace iw::app::index
