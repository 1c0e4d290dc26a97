/*
 * Removes one object from the project as a single undo macro, first moving out whatever hangs from
 * it. deleteObject settles the refusals before the macro opens, then lets the helper for a
 * document or an entity push its moves, and pushes the removal last. The helpers record what they
 * moved in the ObjectDeletion that goes back to the caller. The order matters: the moves are
 * worked out from the object's place and links, which must still exist at that point.
 */
#include "app/content/objectdeletion.h"

#include "app/content/displayname.h"
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>

namespace iw::app::content {

using core::content::ObjectKind;
using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Each kind has a whole phrase of its own rather than a noun put into a shared pattern, so a
// translation can fit grammar and word order to the noun. The return after the switch serves a
// value outside the enumerators.
QString deletionLabel(ObjectKind kind, const QString &name)
{
    switch (kind) {
    case ObjectKind::document:
        return QCoreApplication::translate("ObjectDeletion", "Delete Document “%1”").arg(name);
    case ObjectKind::entity:
        return QCoreApplication::translate("ObjectDeletion", "Delete Entity “%1”").arg(name);
    case ObjectKind::spreadsheet:
        return QCoreApplication::translate("ObjectDeletion", "Delete Spreadsheet “%1”").arg(name);
    case ObjectKind::chart:
        return QCoreApplication::translate("ObjectDeletion", "Delete Chart “%1”").arg(name);
    case ObjectKind::map:
        return QCoreApplication::translate("ObjectDeletion", "Delete Map “%1”").arg(name);
    case ObjectKind::timeline:
        return QCoreApplication::translate("ObjectDeletion", "Delete Timeline “%1”").arg(name);
    case ObjectKind::timeline_event:
        return QCoreApplication::translate("ObjectDeletion", "Delete Event “%1”").arg(name);
    case ObjectKind::media:
        return QCoreApplication::translate("ObjectDeletion", "Delete Media “%1”").arg(name);
    case ObjectKind::source:
        return QCoreApplication::translate("ObjectDeletion", "Delete Source “%1”").arg(name);
    case ObjectKind::task:
        return QCoreApplication::translate("ObjectDeletion", "Delete Task “%1”").arg(name);
    case ObjectKind::canvas:
        return QCoreApplication::translate("ObjectDeletion", "Delete Canvas “%1”").arg(name);
    case ObjectKind::comment:
        return QCoreApplication::translate("ObjectDeletion", "Delete Comment “%1”").arg(name);
    case ObjectKind::language:
        return QCoreApplication::translate("ObjectDeletion", "Delete Language “%1”").arg(name);
    case ObjectKind::random_table:
        return QCoreApplication::translate("ObjectDeletion", "Delete Random Table “%1”").arg(name);
    case ObjectKind::stat_block:
        return QCoreApplication::translate("ObjectDeletion", "Delete Stat Block “%1”").arg(name);
    }
    return QCoreApplication::translate("ObjectDeletion", "Delete “%1”").arg(name);
}

// Moves the documents directly under the document into its place among its
// siblings, in their order: each lands where the document stood, which
// pushes the document one place on. Built as each is pushed, so every move
// sees the order the one before it left.
void liftChildDocuments(core::undo::UndoStack &stack, core::project::Project &project,
    const core::document::Document &document, ObjectDeletion &deletion)
{
    // The list is taken before the first move, because each move takes a child out from under the
    // document.
    deletion.liftedDocuments = core::document::childDocuments(project, document.id());
    // Without children documentParent stays null as well, so a null there means the top level only
    // when liftedDocuments has entries.
    if (deletion.liftedDocuments.empty())
        return;
    deletion.documentParent = document.parentId();
    const std::vector<ContentId> siblings = core::document::childDocuments(project, document.parentId());
    // The index is fixed before anything is pushed. If the document were not among the siblings,
    // find would give the end and the place would be the sibling count.
    const int place = static_cast<int>(std::find(siblings.begin(), siblings.end(), document.id()) - siblings.begin());
    // With siblings A, D, B and children X, Y under D, the place is 1: X goes to 1, giving A, X,
    // D, B, and Y to 2, giving A, X, Y, D, B. Removing D then leaves A, X, Y, B.
    for (std::size_t i = 0; i < deletion.liftedDocuments.size(); ++i) {
        stack.push(std::make_unique<core::document::MoveDocumentCommand>(
            &project, deletion.liftedDocuments[i], deletion.documentParent, place + static_cast<int>(i)));
    }
}

// Categories hung from the entity would hang from nothing: they go to the
// top level, where they stay reachable.
void liftCategoriesOfEntity(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId entity, ObjectDeletion &deletion)
{
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    // The ids are collected in one pass and the commands pushed in a second, so the taxonomy does
    // not change while it is being walked.
    for (const CategoryId &id : taxonomy.categoryIds()) {
        // Only categories tied directly to this entity match. The lookup is dereferenced
        // unchecked, which relies on every listed id having a category.
        if (taxonomy.category(id)->parentEntityId() == entity)
            deletion.liftedCategories.push_back(id);
    }
    // The default-made CategoryId is the null id, which as a parent stands for the top level.
    for (const CategoryId &id : deletion.liftedCategories)
        stack.push(std::make_unique<core::taxonomy::ReparentCategoryCommand>(&taxonomy, id, CategoryId()));
}

} // namespace

Result<ObjectDeletion> deleteObject(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    // A null id skips the lookup and gets the same notFound answer as an unknown one.
    const core::content::ContentObject *object = id.isNull() ? nullptr : project.object(id);
    if (!object) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("ObjectDeletion", "There is nothing with that id in this project to delete."));
    }
    ObjectDeletion deletion;
    // Taken before any command runs; the refusal, the undo label and the returned account all use
    // this copy.
    deletion.name = labelName(*object);
    // Checked before beginMacro, so a refusal leaves no macro open and no children moved.
    if (object->isLocked()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("ObjectDeletion", "“%1” is locked. Unlock it first to delete it.")
                .arg(deletion.name));
    }
    // Everything pushed up to endMacro forms one undo step. No path returns in between; an early
    // return added here would leave the macro open.
    stack.beginMacro(deletionLabel(object->kind(), deletion.name));
    // The class decides what needs lifting; for any other class the macro holds just the removal.
    if (const auto *document = dynamic_cast<const core::document::Document *>(object))
        liftChildDocuments(stack, project, *document, deletion);
    else if (dynamic_cast<const core::entity::Entity *>(object))
        liftCategoriesOfEntity(stack, project, id, deletion);
    // Comes after the lifting, since the children were placed relative to the document while it
    // still stood among its siblings. The object pointer is not used after this push.
    stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, id));
    stack.endMacro();
    return deletion;
}

} // namespace iw::app::content
