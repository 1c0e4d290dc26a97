/*
 * Finds the object a tool call means, or words the refusal. resolveWorldObject takes the id path
 * when an id is given and the name path otherwise; both use findWorldObjectById, which also works
 * out the owning project and library. resolveWorldObjectForChange adds the lock test, and
 * resolveEntityArgument adds the library refusal on top of that, so a caller picks the layer whose
 * checks it needs. The remaining functions mostly produce the descriptions, candidate lists and
 * messages that go into replies.
 */
#include "app/mcp/world/worldresolve.h"

#include "app/mcp/framework/nameresolution.h"

#include "app/content/displayname.h"
#include "app/library/mountedlibraries.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

namespace iw::app::mcp {

using core::content::ContentObject;
using core::entity::Entity;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

QString worldKindWord(const WorldObjectQuery &query)
{
    return query.entitiesOnly ? QStringLiteral("entity") : QStringLiteral("object");
}

// Tests for a malformed id, an unknown id, the wrong kind and a hidden object, in that order; the
// first failure sets the message. A bad id ends the search, and the query's name is not tried
// instead.
Result<WorldObjectRef> resolveWorldObjectById(workspace::Workspace &workspace, const WorldObjectQuery &query)
{
    const ContentId id = parseWorldId(query.id);
    if (id.isNull())
        return Error(QCoreApplication::translate("WorldResolve", "'%1' is not a valid id.").arg(query.id));
    WorldObjectRef ref = findWorldObjectById(workspace, id);
    if (ref.isNull()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("WorldResolve", "No %1 with id '%2' exists.")
                .arg(worldKindWord(query), query.id));
    }
    if (query.entitiesOnly && !dynamic_cast<Entity *>(ref.object))
        return Error(QCoreApplication::translate("WorldResolve", "The id '%1' is not an entity.").arg(query.id));
    if (ref.object->isAiExcluded() && !query.includeAiExcluded)
        return Error(ErrorCode::refused, excludedFromAiMessage(content::displayName(ref.object), query.forChange));
    return ref;
}

} // namespace

ContentId parseWorldId(const QString &text)
{
    const QString trimmed = text.trimmed();
    // QUuid also reads ids with stray characters after them; only the exact
    // hyphenated form (with or without braces) counts here.
    const bool braced = trimmed.startsWith(u'{') && trimmed.endsWith(u'}');
    // A lone brace counts as unbraced, so 36 characters plus one brace make 37 and are refused.
    if (trimmed.size() != (braced ? 38 : 36))
        return {};
    const QUuid uuid = QUuid::fromString(trimmed);
    // Text of the right length that is not a UUID also comes back null from fromString.
    if (uuid.isNull())
        return {};
    return ContentId(uuid);
}

WorldObjectRef findWorldObjectById(const workspace::Workspace &workspace, ContentId id)
{
    const core::project::Project &project = workspace.project();
    const library::MountedLibraries &libraries = workspace.libraries();
    WorldObjectRef ref;
    ref.object = libraries.findObject(project, id);
    ref.owner = libraries.owningProject(project, id);
    // Object and owner are looked up separately. If either is missing the whole reference is given
    // up, so a non-null result has an owner too.
    if (!ref.object || !ref.owner)
        return {};
    // The library name stays empty for the open project; the change tools rely on that to tell its
    // objects from library ones.
    if (ref.owner != &project) {
        for (const library::MountedLibrary &library : libraries.libraries()) {
            if (library.project.get() == ref.owner) {
                ref.library = library.name;
                break;
            }
        }
    }
    return ref;
}

std::vector<WorldObjectRef> worldObjectRefs(const workspace::Workspace &workspace)
{
    std::vector<WorldObjectRef> refs;
    for (const ContentId &id : workspace.libraries().allObjects(workspace.project())) {
        WorldObjectRef ref = findWorldObjectById(workspace, id);
        if (!ref.isNull())
            refs.push_back(std::move(ref));
    }
    return refs;
}

bool worldNameMatches(const ContentObject &object, const QString &key)
{
    const QString name = content::displayName(&object).trimmed().toLower();
    // The empty test keeps an object without a name from answering to an empty key.
    if (!name.isEmpty() && name == key)
        return true;
    if (const auto *entity = dynamic_cast<const Entity *>(&object)) {
        for (const QString &alias : entity->aliases()) {
            if (alias.trimmed().toLower() == key)
                return true;
        }
    }
    return false;
}

Result<WorldObjectRef> resolveWorldObject(workspace::Workspace &workspace, const WorldObjectQuery &query)
{
    if (!query.id.isEmpty())
        return resolveWorldObjectById(workspace, query);
    const QString name = query.name.trimmed();
    const QString key = normalisedName(name);
    if (key.isEmpty())
        return Error(QCoreApplication::translate("WorldResolve", "A non-empty name is required."));
    std::vector<WorldObjectRef> matches;
    // Hidden matches matter only when no visible one is found. With one visible and one hidden
    // "Mira", the visible one is returned and the other goes unmentioned.
    int excludedMatches = 0;
    // The index lists exactly the objects worldNameMatches accepts for a
    // non-empty key, in the order of a walk; only they need their owner
    // worked out.
    static const std::vector<ContentObject *> noObjects;
    const std::vector<ContentObject *> *named = namedWorldObjects(workspace, key);
    // named may be null. The static empty vector then stands in, and since both sides are lvalues
    // of one type, no vector is copied.
    for (const ContentObject *object : named ? *named : noObjects) {
        // Comes before the exclusion count, so an entity query that meets only a hidden document
        // of that name answers "not found", not "excluded".
        if (query.entitiesOnly && !dynamic_cast<const Entity *>(object))
            continue;
        WorldObjectRef ref = findWorldObjectById(workspace, object->id());
        if (ref.isNull())
            continue;
        if (ref.object->isAiExcluded() && !query.includeAiExcluded)
            ++excludedMatches;
        else
            matches.push_back(std::move(ref));
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.size() > 1)
        return Error(ambiguousNameMessage(name, worldKindWord(query), matches));
    if (excludedMatches > 0)
        return Error(ErrorCode::refused, excludedFromAiMessage(name, query.forChange));
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("WorldResolve", "No %1 named '%2' exists.").arg(worldKindWord(query), name));
}

Result<WorldObjectRef> resolveWorldObjectForChange(workspace::Workspace &workspace, const WorldObjectQuery &query)
{
    Result<WorldObjectRef> ref = resolveWorldObject(workspace, query);
    // The lock matters only for a change; a reading query gets the locked object.
    if (ref && query.forChange && ref->object->isLocked())
        return Error(ErrorCode::refused, lockedObjectMessage(content::displayName(ref->object)));
    return ref;
}

Result<Entity *> resolveEntityArgument(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    WorldObjectQuery query;
    query.name = stringArg(arguments, QStringLiteral("entity"));
    query.id = stringArg(arguments, QStringLiteral("id"));
    if (query.name.isEmpty() && query.id.isEmpty())
        return Error(QCoreApplication::translate("WorldResolve", "This tool needs \"entity\" (its name) or \"id\"."));
    query.forChange = true;
    query.entitiesOnly = true;
    const Result<WorldObjectRef> ref = resolveWorldObjectForChange(workspace, query);
    if (!ref)
        return ref.error();
    if (!ref->library.isEmpty()) {
        // Repeats the name as the caller gave it, which may be an alias; with only an id, the
        // display name is used.
        const QString shown = query.name.isEmpty() ? content::displayName(ref->object) : query.name;
        return Error(ErrorCode::refused, mountedLibraryMessage(shown, ref->library));
    }
    // Not null here, because entitiesOnly made the resolver turn other kinds away.
    return dynamic_cast<Entity *>(ref->object);
}

// Needs the entity's own project as owner, because the category id is looked up in that project's
// taxonomy. An id that finds no category reads as uncategorized.
QString entityCategoryName(const core::project::Project &owner, const Entity &entity)
{
    const core::taxonomy::Category *category = owner.taxonomy().category(entity.categoryId());
    return category ? category->name() : QStringLiteral("uncategorized");
}

QString describeWorldObject(const WorldObjectRef &ref)
{
    if (ref.isNull())
        return {};
    QString text = core::content::objectKindName(ref.object->kind());
    // For an entity the category wording replaces the kind name; a library suffix can follow
    // either form.
    if (const auto *entity = dynamic_cast<const Entity *>(ref.object); entity && ref.owner)
        text = QStringLiteral("entity in %1").arg(entityCategoryName(*ref.owner, *entity));
    if (!ref.library.isEmpty())
        text += QStringLiteral(", library '%1'").arg(ref.library);
    return text;
}

QString excludedFromAiMessage(const QString &name, bool forChange)
{
    return forChange ? QStringLiteral("'%1' is excluded from AI and cannot be changed.").arg(name)
                     : QStringLiteral("'%1' is excluded from AI.").arg(name);
}

// The line carries the id so that the caller can send it back as "id" and settle an ambiguous
// name.
QString candidateLine(const WorldObjectRef &ref)
{
    return QStringLiteral("- %1 (%2, id %3)")
        .arg(content::displayName(ref.object), describeWorldObject(ref), ref.object->id().toString());
}

QString ambiguousNameMessage(const QString &name, const QString &kindWord, const std::vector<WorldObjectRef> &matches)
{
    const QString plural = kindWord == u"entity" ? QStringLiteral("entities") : kindWord + u's';
    QStringList lines;
    lines << QStringLiteral("The name '%1' matches %2 %3:").arg(name, QString::number(matches.size()), plural);
    for (const WorldObjectRef &ref : matches)
        lines << candidateLine(ref);
    lines << QStringLiteral("Pass \"id\" with the one you mean.");
    return lines.join(u'\n');
}

QString mountedLibraryMessage(const QString &name, const QString &library)
{
    return QStringLiteral("'%1' lives in the mounted library '%2', which this server cannot change.")
        .arg(name, library);
}

// The limit applies before the dots are added, so the result can be three characters longer than
// maxLength. With a limit of 8, "one two three" is cut to "one two ", trimmed and returned as "one
// two...".
QString elideText(const QString &text, int maxLength)
{
    const QString simple = text.simplified();
    if (simple.size() <= maxLength)
        return simple;
    return simple.left(maxLength).trimmed() + QStringLiteral("...");
}

// A std::set iterates in sorted order, so the same texts give the same string however they were
// added; an empty set gives an empty string.
QString joinTextSet(const std::set<QString> &texts)
{
    QStringList list;
    for (const QString &text : texts)
        list << text;
    return list.join(QStringLiteral(", "));
}

} // namespace iw::app::mcp
