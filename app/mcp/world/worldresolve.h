#pragma once

#include "app/mcp/framework/nameresolution.h"

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <set>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// How the world tools find the object a call names: by name or entity alias
// (trimmed and lower-cased on both sides, exactly), or by id, which wins when
// both are given; across every kind (or entities only), in the open project
// and in the mounted libraries. A failure is an Error whose message the tool
// returns unchanged. Objects excluded from AI are never offered: they are
// neither listed in an ambiguity nor counted, and naming only such objects is
// refused as excluded, never as unknown. Everything here only reads and runs
// on the thread that owns the workspace.

struct WorldObjectQuery
{
    QString name; // already trimmed by the argument reader
    QString id; // wins over the name when not empty
    bool forChange = false; // change wording of the exclusion refusal; refuse locked objects
    bool entitiesOnly = false;
    bool includeAiExcluded = false; // only for tools that must reach hidden objects
};

// A found object and where it lives. Nothing is owned; valid until the
// project or a library changes.
struct WorldObjectRef
{
    core::content::ContentObject *object = nullptr;
    const core::project::Project *owner = nullptr; // the open project or a library's project
    QString library; // the mount name of the library holding it; empty for the open project

    bool isNull() const { return object == nullptr; }
};

// The object the query names, or the refusal: none of that name or id
// (ErrorCode::notFound), only excluded ones (ErrorCode::refused), several.
core::foundation::Result<WorldObjectRef> resolveWorldObject(
    workspace::Workspace &workspace, const WorldObjectQuery &query);
// resolveWorldObject, then, for a change, the refusal of a locked object.
// Objects of mounted libraries are not refused here.
core::foundation::Result<WorldObjectRef> resolveWorldObjectForChange(
    workspace::Workspace &workspace, const WorldObjectQuery &query);
// The entity a changing entity tool names through "entity" or "id": never
// hidden from AI, never locked, never in a mounted library (even a writable
// one).
core::foundation::Result<core::entity::Entity *> resolveEntityArgument(
    workspace::Workspace &workspace, const QJsonObject &arguments);

// The object of that id wherever it lives (the open project first, then the
// libraries in mount order); null when none holds it.
WorldObjectRef findWorldObjectById(const workspace::Workspace &workspace, core::foundation::ContentId id);
// Every object of the open project and the libraries, each id once, in id
// order (the open project's object wins an id it shares with a library).
std::vector<WorldObjectRef> worldObjectRefs(const workspace::Workspace &workspace);

// Whether the object answers to the key (already trimmed and lower-cased):
// its display name, or for an entity one of its aliases.
bool worldNameMatches(const core::content::ContentObject &object, const QString &key);
// "document", "entity in Places", "entity in Places, library 'Old Lore'".
QString describeWorldObject(const WorldObjectRef &ref);
// The entity's category name in its owner's taxonomy, or "uncategorized".
QString entityCategoryName(const core::project::Project &owner, const core::entity::Entity &entity);

QString excludedFromAiMessage(const QString &name, bool forChange);
// kindWord is "object" or "entity"; the heading uses its plural.
QString ambiguousNameMessage(const QString &name, const QString &kindWord, const std::vector<WorldObjectRef> &matches);
QString candidateLine(const WorldObjectRef &ref);

QString mountedLibraryMessage(const QString &name, const QString &library);

// Whitespace simplified; a text longer than maxLength (UTF-16 code units) is
// cut to that many, trimmed and followed by "...".
QString elideText(const QString &text, int maxLength);
// The texts in set order joined with ", ".
QString joinTextSet(const std::set<QString> &texts);

// A strict id: the hyphenated 36-character form, with or without braces, and
// not the all-zero id; null otherwise.
core::foundation::ContentId parseWorldId(const QString &text);

} // namespace iw::app::mcp
