/*
 * Gives scripts read and write access to the open project through plain strings, variant records
 * and booleans. Each call turns the incoming id text into an id and looks the object up again, so
 * a script never holds a pointer to project data and an id whose object is gone just finds
 * nothing. Reads walk the project's object map or its taxonomy and return copies. Writes check
 * their input here, then pass the undo stack and the project to the entity and document operations
 * and reduce the outcome to an id string or a boolean. Reading and writing a field share one test
 * for fixed values, so the two agree on which keys a script can change.
 */
#include "app/scripting/scriptworld.h"

#include "app/content/displayname.h"
#include "app/document/documentoperations.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/categoryoperations.h"
#include "app/entity/entityoperations.h"
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/effectivefield.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include <QtCore/QVariantMap>

#include <optional>

namespace iw::app::scripting {

using core::document::Document;
using core::entity::Entity;
using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::foundation::Result;

namespace {

// Text that is no id comes back as a null id, so callers test isNull() before they ask the project
// for an object.
ContentId worldContentId(const QString &text)
{
    return ContentId::fromString(text);
}

// The fixed value of the effective field with this key, when one fixes it.
std::optional<QString> worldFixedValue(const core::project::Project &project, const Entity *entity, const QString &key)
{
    // The search runs on past a field that has the key but is not fixed, so a later fixed field
    // with the same key still counts. Among several fixed ones the first in the project's order
    // wins.
    for (const core::taxonomy::Field &field : project.effectiveFields(entity)) {
        if (field.key() == key && field.isFixed())
            return field.fixedValue();
    }
    // No value means that nothing fixes the key. That is different from a field fixed to empty
    // text, which returns a present but empty string; callers must test the optional and not the
    // text.
    return std::nullopt;
}

} // namespace

// Both pointers are borrowed and used without a null test by the methods below, so neither may be
// null.
ScriptWorld::ScriptWorld(core::project::Project *project, core::undo::UndoStack *undoStack, QObject *parent)
    : QObject(parent), m_project(project), m_undoStack(undoStack)
{ }

// The pointer belongs to the project and is meant for use within the current call. Null stands for
// both unreadable id text and an id the project does not resolve to an entity.
Entity *ScriptWorld::entityById(const QString &id) const
{
    const ContentId contentId = worldContentId(id);
    return contentId.isNull() ? nullptr : m_project->objectAs<Entity>(contentId);
}

// Same contract as entityById, for documents.
Document *ScriptWorld::documentById(const QString &id) const
{
    const ContentId contentId = worldContentId(id);
    return contentId.isNull() ? nullptr : m_project->objectAs<Document>(contentId);
}

QStringList ScriptWorld::entityIds() const
{
    QStringList ids;
    // The map holds content objects of several kinds; the cast picks out the entities, and the
    // map's own order becomes the order of the result.
    for (const auto &[id, object] : m_project->objects()) {
        if (dynamic_cast<const Entity *>(object.get()))
            ids.append(id.toString());
    }
    return ids;
}

QVariantList ScriptWorld::entities() const
{
    QVariantList records;
    for (const auto &[id, object] : m_project->objects()) {
        if (const auto *entity = dynamic_cast<const Entity *>(object.get())) {
            // The keys of this map are the property names scripts read, so renaming one breaks
            // existing scripts.
            records.append(
                QVariantMap { { QStringLiteral("id"), id.toString() }, { QStringLiteral("name"), entity->name() },
                    { QStringLiteral("category"), entity::categoryName(*m_project, entity->categoryId()) } });
        }
    }
    return records;
}

QString ScriptWorld::entityName(const QString &id) const
{
    // An empty result does not tell a missing entity from one whose name is empty.
    const Entity *entity = entityById(id);
    return entity ? entity->name() : QString();
}

QString ScriptWorld::findEntity(const QString &name) const
{
    // Names need not be unique here: of two entities with the same name, the one earlier in id
    // order is returned. A script that needs the others can go through entities() and compare
    // names itself.
    for (const auto &[id, object] : m_project->objects()) {
        const auto *entity = dynamic_cast<const Entity *>(object.get());
        if (entity && entity->name() == name)
            return id.toString();
    }
    return {};
}

QString ScriptWorld::field(const QString &id, const QString &key) const
{
    const Entity *entity = entityById(id);
    if (!entity)
        return {};
    // The optional is tested, not its text, so a field fixed to empty text still hides a stored
    // value: with "red" stored and "" fixed, the script reads "".
    if (const std::optional<QString> fixed = worldFixedValue(*m_project, entity, key))
        return *fixed;
    // A key without a stored value and a key nobody has defined both read as empty text.
    return entity->value(key).value_or(QString());
}

QVariantList ScriptWorld::properties(const QString &id) const
{
    const Entity *entity = entityById(id);
    if (!entity)
        return {};
    QVariantList records;
    for (const core::taxonomy::EffectiveField &entry : m_project->effectiveFieldsWithOrigin(entity)) {
        const core::taxonomy::Field &definition = entry.field;
        // A null entity id marks a field that comes from a category, so the source is the
        // category's name; otherwise it is the display name of the entity that brings the field
        // in.
        const QString source = entry.entityId.isNull() ? entity::categoryName(*m_project, entry.categoryId)
                                                       : content::displayName(m_project->object(entry.entityId));
        // Other field types keep an empty text here, so each record has the same set of keys.
        const QString pointsAt = definition.type() == core::taxonomy::FieldType::reference
            ? entity::categoryName(*m_project, definition.referenceCategory())
            : QString();
        // Follows the same precedence as field(): a fixed value first, then the stored one, then
        // empty text.
        const QString value
            = definition.isFixed() ? definition.fixedValue() : entity->value(definition.key()).value_or(QString());
        // "own" is true just for fields defined on this very entity. A field from a category has a
        // null entity id, which cannot equal the id of an entity that was found by a non-null one.
        records.append(
            QVariantMap { { QStringLiteral("key"), definition.key() }, { QStringLiteral("label"), definition.label() },
                { QStringLiteral("type"), core::taxonomy::fieldTypeName(definition.type()) },
                { QStringLiteral("source"), source }, { QStringLiteral("own"), entry.entityId == entity->id() },
                { QStringLiteral("fixed"), definition.isFixed() }, { QStringLiteral("pointsAt"), pointsAt },
                { QStringLiteral("value"), value } });
    }
    return records;
}

QStringList ScriptWorld::documentIds() const
{
    QStringList ids;
    for (const auto &[id, object] : m_project->objects()) {
        if (dynamic_cast<const Document *>(object.get()))
            ids.append(id.toString());
    }
    return ids;
}

QVariantList ScriptWorld::documents() const
{
    QVariantList records;
    for (const auto &[id, object] : m_project->objects()) {
        if (const auto *document = dynamic_cast<const Document *>(object.get())) {
            // The body is left out to keep the records small; documentBody() fetches it for a
            // single id.
            records.append(
                QVariantMap { { QStringLiteral("id"), id.toString() }, { QStringLiteral("title"), document->title() },
                    { QStringLiteral("kind"), core::document::documentKindName(document->kind()) } });
        }
    }
    return records;
}

QString ScriptWorld::documentTitle(const QString &id) const
{
    const Document *document = documentById(id);
    return document ? document->title() : QString();
}

QString ScriptWorld::documentBody(const QString &id) const
{
    const Document *document = documentById(id);
    return document ? document->body() : QString();
}

QStringList ScriptWorld::categoryIds() const
{
    QStringList ids;
    for (const CategoryId &id : m_project->taxonomy().categoryIds())
        ids.append(id.toString());
    return ids;
}

QVariantList ScriptWorld::categories() const
{
    QVariantList records;
    const core::taxonomy::Taxonomy &taxonomy = m_project->taxonomy();
    for (const CategoryId &id : taxonomy.categoryIds()) {
        // The lookup is dereferenced unchecked because the id comes from the same taxonomy's list.
        // An id supplied by a script needs a contains() test first, as in createEntityInCategory.
        records.append(QVariantMap {
            { QStringLiteral("id"), id.toString() }, { QStringLiteral("name"), taxonomy.category(id)->name() } });
    }
    return records;
}

QString ScriptWorld::categoryName(const QString &id) const
{
    const CategoryId categoryId = CategoryId::fromString(id);
    return categoryId.isNull() ? QString() : entity::categoryName(*m_project, categoryId);
}

QString ScriptWorld::findCategory(const QString &name) const
{
    const core::taxonomy::Taxonomy &taxonomy = m_project->taxonomy();
    for (const CategoryId &id : taxonomy.categoryIds()) {
        // With equal names the first category in the taxonomy's order wins.
        if (taxonomy.category(id)->name() == name)
            return id.toString();
    }
    return {};
}

QVariantList ScriptWorld::objects() const
{
    QVariantList records;
    for (const auto &[id, object] : m_project->objects()) {
        // The title goes through displayName because the loop meets objects of different kinds,
        // which name themselves differently: an entity has name(), a document title().
        records.append(QVariantMap { { QStringLiteral("id"), id.toString() },
            { QStringLiteral("title"), content::displayName(object.get()) },
            { QStringLiteral("type"), core::content::objectKindName(object->kind()) } });
    }
    return records;
}

QStringList ScriptWorld::objectIds(const QString &typeToken) const
{
    // An empty optional means "no filter". An unknown token must therefore return early: falling
    // through with no kind set would list every object instead of none.
    std::optional<core::content::ObjectKind> kind;
    if (!typeToken.isEmpty()) {
        kind = core::content::objectKindFromName(typeToken);
        if (!kind)
            return {};
    }
    QStringList ids;
    for (const auto &[id, object] : m_project->objects()) {
        // The order of the two tests matters, since the kind may be dereferenced only when it is
        // set.
        if (!kind || object->kind() == *kind)
            ids.append(id.toString());
    }
    return ids;
}

QString ScriptWorld::objectTitle(const QString &id) const
{
    const ContentId contentId = worldContentId(id);
    return contentId.isNull() ? QString() : content::displayName(m_project->object(contentId));
}

QString ScriptWorld::objectType(const QString &id) const
{
    const ContentId contentId = worldContentId(id);
    const core::content::ContentObject *object = contentId.isNull() ? nullptr : m_project->object(contentId);
    return object ? core::content::objectKindName(object->kind()) : QString();
}

// Common last step of createEntity and createEntityInCategory. The name is not checked here, so
// callers turn away an empty one first; a null category leaves the entity uncategorised.
QString ScriptWorld::addEntity(const QString &name, CategoryId category)
{
    entity::NewEntity request;
    request.name = name;
    request.category = category;
    const core::foundation::Result<entity::CreatedEntity> created
        = entity::createEntity(*m_undoStack, *m_project, request);
    // A failed creation gives the same empty string as a refused name; the reason is not passed on
    // to the script.
    return created ? created->id.toString() : QString();
}

QString ScriptWorld::createEntity(const QString &name)
{
    if (name.isEmpty())
        return {};
    return addEntity(name, CategoryId());
}

bool ScriptWorld::setField(const QString &id, const QString &key, const QString &value)
{
    Entity *entity = entityById(id);
    // Refusing a fixed key before the operation keeps an undo step from being pushed for a value
    // that field() would go on hiding. A key that no field fixes passes on to setEntityValue, even
    // when no effective field defines it.
    if (!entity || worldFixedValue(*m_project, entity, key))
        return false;
    return entity::setEntityValue(*m_undoStack, *m_project, entity->id(), key, value).ok();
}

bool ScriptWorld::renameEntity(const QString &id, const QString &name)
{
    Entity *entity = entityById(id);
    if (!entity || name.isEmpty())
        return false;
    return entity::renameEntity(*m_undoStack, *m_project, entity->id(), name).ok();
}

QString ScriptWorld::createEntityInCategory(const QString &name, const QString &categoryId)
{
    if (name.isEmpty())
        return {};
    CategoryId category = CategoryId::fromString(categoryId);
    // Unreadable text is already null at this point. A well-formed id that the taxonomy lacks is
    // reset to null as well, so the script still gets its entity rather than a failure.
    if (!category.isNull() && !m_project->taxonomy().contains(category))
        category = CategoryId();
    return addEntity(name, category);
}

QString ScriptWorld::createDocument(const QString &title)
{
    if (title.isEmpty())
        return {};
    const Result<ContentId> created = app::document::createDocument(*m_undoStack, *m_project, { title });
    return created ? created->toString() : QString();
}

bool ScriptWorld::setDocumentBody(const QString &id, const QString &body)
{
    const Document *document = documentById(id);
    // The missing-document test comes first, so document->id() is not reached with a null pointer
    // and nothing is pushed. An empty body is accepted, unlike an empty title.
    return document && app::document::setDocumentBody(*m_undoStack, *m_project, document->id(), body);
}

bool ScriptWorld::setDocumentTitle(const QString &id, const QString &title)
{
    const Document *document = documentById(id);
    return document && !title.isEmpty()
        && app::document::renameDocument(*m_undoStack, *m_project, document->id(), title);
}

QString ScriptWorld::createCategory(const QString &name)
{
    if (name.isEmpty())
        return {};
    // The request carries just the name; its other members keep their defaults.
    entity::NewCategory category;
    category.name = name;
    const core::foundation::Result<CategoryId> created = entity::createCategory(*m_undoStack, *m_project, category);
    return created ? created->toString() : QString();
}

} // namespace iw::app::scripting
