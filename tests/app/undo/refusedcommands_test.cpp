// Every command of the project that can refuse, refusing: no step on the
// stack, no modified mark, and not a byte of the saved project changed.

#include "app/persistence/projectfolder.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/taxonomycommands.h"
#include "core/task/task.h"
#include "core/task/taskcommands.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "support/commandtable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;

namespace {

// A chapter with a scene; category "Kind" with the field "k" and the
// sub-category "Sub"; the entity Ada filed in Kind, with the category
// "Hung" hung under her; one task.
struct RefusalProject
{
    project::Project project;
    // The ids are drawn before the constructor body runs, so the body and the rows name the same
    // objects. Each fixture draws its own, which is why the rows read them through the pointer
    // they are given instead of capturing them.
    const ContentId chapter = ContentId::create();
    const ContentId scene = ContentId::create();
    const ContentId ada = ContentId::create();
    const ContentId task = ContentId::create();
    const CategoryId kind = CategoryId::create();
    const CategoryId sub = CategoryId::create();
    const CategoryId hung = CategoryId::create();

    RefusalProject()
    {
        project.addObject(std::make_unique<document::Document>(chapter, document::DocumentKind::prose, u"One"_qs));
        auto inChapter = std::make_unique<document::Document>(scene, document::DocumentKind::prose, u"Scene"_qs);
        // The parent is set before the scene is moved into the project; after the move inChapter
        // is null. This link is what makes moving the chapter under the scene a loop.
        inChapter->setParentId(chapter);
        project.addObject(std::move(inChapter));
        taxonomy::Category kindCategory(kind, u"Kind"_qs);
        kindCategory.setField(taxonomy::Field(u"k"_qs, u"K"_qs, taxonomy::FieldType::text));
        project.taxonomy().addCategory(std::move(kindCategory));
        taxonomy::Category subCategory(sub, u"Sub"_qs);
        subCategory.setParentId(kind);
        project.taxonomy().addCategory(std::move(subCategory));
        // Ada is filed in Kind, and Hung is then attached to her, giving the chain Kind, Ada, Hung
        // that two of the rows try to close into a ring.
        project.addObject(std::make_unique<entity::Entity>(ada, kind, u"Ada"_qs));
        taxonomy::Category hungCategory(hung, u"Hung"_qs);
        hungCategory.setParentEntityId(ada);
        project.taxonomy().addCategory(std::move(hungCategory));
        auto todo = std::make_unique<task::Task>(task, u"Draft"_qs);
        // The task starts with a status, so a move to an empty one has something to damage.
        todo->setStatus(u"To Do"_qs);
        project.addObject(std::move(todo));
    }

    taxonomy::Taxonomy *codex() { return &project.taxonomy(); }
};

} // namespace

TEST(RefusedCommands, LeaveNoStepAndChangeNothing)
{
    using P = RefusalProject;
    using Make = std::function<std::unique_ptr<undo::Command>(P *)>;
    // A std::function parameter lets each row pass its own lambda type, and turns the specific
    // unique_ptr that lambda returns into a pointer to the base command.
    const auto refused = [](const char *name, Make make, QStringView label) {
        // There is no check function, as a refusal leaves no new state to look at. Both closing
        // flags are set, as for a command that refuses; a row whose command merely has no effect,
        // such as reopening an open task, sets just the first.
        return iw::test::CommandRow<P> { name, std::move(make), label, nullptr, true, true };
    };
    const std::vector<iw::test::CommandRow<P>> rows = {
        refused(
            "move a document under its own scene",
            [](P *p) { return std::make_unique<document::MoveDocumentCommand>(&p->project, p->chapter, p->scene, 0); },
            u"Move document"),
        refused(
            "file an entity below itself",
            [](P *p) {
                // Hung is attached to Ada, so filing Ada in Hung would make each the ancestor of
                // the other.
                return std::make_unique<entity::SetEntityCategoryCommand>(
                    p->codex(), p->project.objectAs<entity::Entity>(p->ada), p->hung);
            },
            u"Move entity to category"),
        refused(
            "hang an entity's own category under it",
            [](P *p) {
                // The same kind of loop from the other side: Ada is filed in Kind, so Kind can't
                // hang under her.
                return std::make_unique<taxonomy::ReparentCategoryToEntityCommand>(&p->project, p->kind, p->ada);
            },
            u"Move category under entity"),
        refused(
            "add a category whose id is taken",
            [](P *p) {
                // The id is Kind's but the title is not, so replacing the old category instead of
                // refusing would show in the saved bytes.
                return std::make_unique<taxonomy::AddCategoryCommand>(
                    p->codex(), taxonomy::Category(p->kind, u"Again"_qs));
            },
            u"Add category"),
        refused(
            "rename a missing category",
            [](P *p) {
                // A freshly drawn id matches none of the fixture's three categories.
                return std::make_unique<taxonomy::RenameCategoryCommand>(p->codex(), CategoryId::create(), u"X"_qs);
            },
            u"Rename category"),
        refused(
            "move a category under its sub-category",
            [](P *p) { return std::make_unique<taxonomy::ReparentCategoryCommand>(p->codex(), p->kind, p->sub); },
            u"Move category"),
        refused(
            "remove a missing category",
            [](P *p) { return std::make_unique<taxonomy::RemoveCategoryCommand>(p->codex(), CategoryId::create()); },
            u"Remove category"),
        refused(
            "add a field to a missing category",
            [](P *p) {
                // The field itself is complete and its key is new, so the missing category is the
                // one reason to refuse.
                return std::make_unique<taxonomy::AddFieldCommand>(
                    p->codex(), CategoryId::create(), taxonomy::Field(u"f"_qs, u"F"_qs, taxonomy::FieldType::text));
            },
            u"Add field"),
        refused(
            "move a missing field",
            [](P *p) { return std::make_unique<taxonomy::MoveFieldCommand>(p->codex(), p->kind, u"missing"_qs, 0); },
            u"Move field"),
        refused(
            "remove a missing field",
            [](P *p) { return std::make_unique<taxonomy::RemoveFieldCommand>(p->codex(), p->kind, u"missing"_qs); },
            u"Remove field"),
        refused(
            "set the key list of a missing category",
            [](P *p) {
                // The key k exists on Kind, which leaves the unknown category id as the cause of
                // the refusal.
                return std::make_unique<taxonomy::SetCategoryKeyListCommand>(p->codex(), CategoryId::create(),
                    taxonomy::CategoryKeyList::Inherited, std::vector<QString> { u"k"_qs });
            },
            u"Set inherited properties"),
        refused(
            "add an object whose id is taken",
            [](P *p) {
                // Another entity under Ada's id. The project must keep the old one, so neither the
                // name Other Ada nor the null category may reach the files.
                return std::make_unique<content::AddObjectCommand>(
                    &p->project, std::make_unique<entity::Entity>(p->ada, CategoryId(), u"Other Ada"_qs));
            },
            u"Add object"),
        refused(
            "remove a missing object",
            [](P *p) { return std::make_unique<content::RemoveObjectCommand>(&p->project, ContentId::create()); },
            u"Remove object"),
        refused(
            "move an object that is no task",
            [](P *p) { return std::make_unique<task::MoveTaskCommand>(&p->project, p->ada, u"Doing"_qs, 0); },
            u"Move task"),
        refused(
            "move a task to no status",
            [](P *p) { return std::make_unique<task::MoveTaskCommand>(&p->project, p->task, QString(), 0); },
            u"Move task"),
    };
    // The whole project is turned into its files, not one object, because these commands reach
    // documents, categories, entities and tasks, and a refusal must leave all of them alone.
    iw::test::runCommandTable(
        rows, [] { return std::make_unique<RefusalProject>(); },
        [](const RefusalProject &p) { return iw::app::persistence::projectFiles(p.project); });
}
