// Editing the list of entity templates is one labelled step, or none.

#include "app/entity/entitytemplateoperations.h"
#include "core/entity/entitytemplate.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <memory>

namespace entitytemplateoperationstest {
namespace {

using iw::core::entity::EntityTemplate;
using iw::test::refusalOf;

// The state each operation works on: a project that starts with one template, Knight, and the undo
// stack that receives the step.
struct Templates
{
    iw::core::project::Project project;
    iw::core::undo::UndoStack stack;

    Templates() { project.setEntityTemplates({ { QStringLiteral("Knight"), {}, { { u"rank"_qs, u"sir"_qs } } } }); }
};

TEST(EntityTemplateOperations, TheListIsReplacedInOneStepAndNamelessTemplatesAreRefused)
{
    // Each row gives an operation and the undo label expected from it, an empty label meaning that
    // no step is recorded. The last argument builds the starting state.
    iw::test::runOperationTable<Templates>(
        {
            { "add a template",
                [](Templates &t) {
                    // A copy, so the project's list changes only through setEntityTemplates.
                    std::vector<EntityTemplate> templates = t.project.entityTemplates();
                    templates.push_back({ u"Squire"_qs, {}, {} });
                    return refusalOf(iw::app::entity::setEntityTemplates(t.project, t.stack, templates));
                },
                QStringLiteral("Edit Entity Templates") },
            { "the same list",
                [](Templates &t) {
                    // Passing the current list back changes nothing, so it must neither add a step
                    // nor be refused.
                    return refusalOf(
                        iw::app::entity::setEntityTemplates(t.project, t.stack, t.project.entityTemplates()));
                },
                QString() },
            { "a template without a name",
                [](Templates &t) {
                    // A single space counts as no name, and the whole list is refused with the
                    // message below.
                    return refusalOf(iw::app::entity::setEntityTemplates(t.project, t.stack, { { u" "_qs, {}, {} } }));
                },
                QString(), {}, QStringLiteral("An entity template needs a name.") },
        },
        [] { return std::make_unique<Templates>(); });
}

} // namespace
} // namespace entitytemplateoperationstest
