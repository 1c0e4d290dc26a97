#include "app/planning/plotoperations.h"

#include "core/document/document.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"

#include "support/mcpdocuments.h"
#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plan = iw::app::planning;
using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::undo::UndoStack;
using iw::test::BuiltProject;
using iw::test::documentTitled;
using iw::test::OperationRow;
using iw::test::refusalOf;

namespace {

// The threads "Revenge" (id "t1", tagged on "Arrival") and "Love" ("t2"),
// the locked document "Sealed", and the three-act sheet with "Arrival" at
// its Setup.
std::unique_ptr<Project> plotProject()
{
    auto project = std::make_unique<Project>();
    Document *arrival = iw::test::addDocument(*project, { u"Arrival"_qs });
    arrival->setPlotThreadIds({ u"t1"_qs });
    iw::test::addDocument(*project, { u"Sealed"_qs, {}, 1 })->setLocked(true);
    project->setPlotThreads({ { u"t1"_qs, u"Revenge"_qs, u"#c0392b"_qs, QString(), {} },
        { u"t2"_qs, u"Love"_qs, QString(), QString(), {} } });
    project->setBeatSheet({ u"three-act"_qs, { { u"Setup"_qs, arrival->id() } } });
    return project;
}

ContentId plotDocument(const Project &project, const QString &title)
{
    return documentTitled(project, title)->id();
}

} // namespace

TEST(PlotOperations, EachActionIsOneLabelledStepThatUndoesExactly)
{
    const std::vector<OperationRow<BuiltProject>> rows = {
        { "new thread",
            [](BuiltProject &f) { return refusalOf(plan::createPlotThread(f.stack, f.project, u"Heist"_qs)); },
            u"New Plot Thread “Heist”"_qs,
            [](const BuiltProject &f) { EXPECT_EQ(f.project.plotThreads().back().name, u"Heist"_qs); } },
        { "rename",
            [](BuiltProject &f) {
                return refusalOf(plan::editPlotThread(f.stack, f.project, u"t1"_qs, { u"Vengeance"_qs, {}, {}, {} }));
            },
            u"Rename Plot Thread “Revenge”"_qs },
        { "several changes",
            [](BuiltProject &f) {
                return refusalOf(plan::editPlotThread(
                    f.stack, f.project, u"t1"_qs, { u"Vengeance"_qs, QString(), u"Old blood."_qs, {} }));
            },
            u"Edit Plot Thread “Revenge”"_qs },
        { "delete untags",
            [](BuiltProject &f) { return refusalOf(plan::deletePlotThread(f.stack, f.project, u"t1"_qs)); },
            u"Delete Plot Thread “Revenge”"_qs,
            [](const BuiltProject &f) {
                EXPECT_TRUE(documentTitled(f.project, u"Arrival"_qs)->plotThreadIds().empty());
            } },
        { "tag",
            [](BuiltProject &f) {
                return refusalOf(
                    plan::setPlotThreadTag(f.stack, f.project, plotDocument(f.project, u"Arrival"_qs), u"t2"_qs, true));
            },
            u"Add “Arrival” to Plot Thread “Love”"_qs },
        { "untag",
            [](BuiltProject &f) {
                return refusalOf(plan::setPlotThreadTag(
                    f.stack, f.project, plotDocument(f.project, u"Arrival"_qs), u"t1"_qs, false));
            },
            u"Remove “Arrival” from Plot Thread “Revenge”"_qs },
        { "set tags",
            [](BuiltProject &f) {
                return refusalOf(plan::setPlotThreadTags(
                    f.stack, f.project, plotDocument(f.project, u"Arrival"_qs), { u"t2"_qs, u"t1"_qs }));
            },
            u"Set Plot Threads of “Arrival”"_qs },
        { "another template drops the beats it lacks",
            [](BuiltProject &f) { return refusalOf(plan::applyBeatTemplate(f.stack, f.project, u"heros-journey"_qs)); },
            u"Apply Beat Sheet “The Hero's Journey”"_qs,
            [](const BuiltProject &f) { EXPECT_TRUE(f.project.beatSheet().assignments.empty()); } },
        { "remove the sheet",
            [](BuiltProject &f) { return refusalOf(plan::applyBeatTemplate(f.stack, f.project, QString())); },
            u"Remove Beat Sheet"_qs },
        { "assign a beat",
            [](BuiltProject &f) {
                return refusalOf(
                    plan::assignBeat(f.stack, f.project, u"midpoint"_qs, plotDocument(f.project, u"Arrival"_qs)));
            },
            u"Assign “Arrival” to Beat “Midpoint”"_qs,
            [](const BuiltProject &f) {
                EXPECT_EQ(f.project.beatSheet().assignments.back().beatName, u"Midpoint"_qs);
            } },
        { "clear a beat", [](BuiltProject &f) { return refusalOf(plan::clearBeat(f.stack, f.project, u"Setup"_qs)); },
            u"Clear Beat “Setup”"_qs }
    };
    iw::test::runOperationTable<BuiltProject>(rows, iw::test::builtProject(plotProject));
}

TEST(PlotOperations, RefusalsPushNothing)
{
    const std::vector<OperationRow<BuiltProject>> rows = {
        { "blank name", [](BuiltProject &f) { return refusalOf(plan::createPlotThread(f.stack, f.project, u" "_qs)); },
            {}, nullptr, u"A plot thread needs a name that is not blank."_qs },
        { "name taken in another case",
            [](BuiltProject &f) { return refusalOf(plan::createPlotThread(f.stack, f.project, u"revenge"_qs)); }, {},
            nullptr,
            u"A plot thread named 'revenge' already exists; choose a distinct name so each thread stays "
            u"addressable."_qs },
        { "rename onto another thread",
            [](BuiltProject &f) {
                return refusalOf(plan::editPlotThread(f.stack, f.project, u"t2"_qs, { u"Revenge"_qs, {}, {}, {} }));
            },
            {}, nullptr,
            u"A plot thread named 'Revenge' already exists; renaming onto it would leave both unreachable by name."_qs },
        { "colour that is no swatch",
            [](BuiltProject &f) {
                return refusalOf(plan::editPlotThread(f.stack, f.project, u"t1"_qs, { {}, u"red"_qs, {}, {} }));
            },
            {}, nullptr,
            u"The color 'red' was not understood; use a CSS hex swatch like \"#c0392b\" (or \"\" for the default)."_qs },
        { "character gone",
            [](BuiltProject &f) {
                return refusalOf(
                    plan::editPlotThread(f.stack, f.project, u"t1"_qs, { {}, {}, {}, ContentId::create() }));
            },
            {}, nullptr, u"That character no longer exists."_qs },
        { "thread gone",
            [](BuiltProject &f) { return refusalOf(plan::deletePlotThread(f.stack, f.project, u"t9"_qs)); }, {},
            nullptr, u"That plot thread no longer exists."_qs },
        { "tag a locked document",
            [](BuiltProject &f) {
                return refusalOf(
                    plan::setPlotThreadTag(f.stack, f.project, plotDocument(f.project, u"Sealed"_qs), u"t1"_qs, true));
            },
            {}, nullptr, u"“Sealed” is locked. Unlock it first to change it."_qs },
        { "tag with an unknown thread",
            [](BuiltProject &f) {
                return refusalOf(
                    plan::setPlotThreadTags(f.stack, f.project, plotDocument(f.project, u"Arrival"_qs), { u"t9"_qs }));
            },
            {}, nullptr, u"That plot thread no longer exists."_qs },
        { "unknown template",
            [](BuiltProject &f) { return refusalOf(plan::applyBeatTemplate(f.stack, f.project, u"nine-act"_qs)); }, {},
            nullptr, u"Unknown structure template 'nine-act'."_qs },
        { "beat the template lacks",
            [](BuiltProject &f) {
                return refusalOf(
                    plan::assignBeat(f.stack, f.project, u"Ordeal"_qs, plotDocument(f.project, u"Arrival"_qs)));
            },
            {}, nullptr, u"'Ordeal' is not a beat of the applied template 'Three-Act Structure'."_qs },
        { "assign no document",
            [](BuiltProject &f) {
                return refusalOf(plan::assignBeat(f.stack, f.project, u"Setup"_qs, ContentId::create()));
            },
            {}, nullptr, u"That document no longer exists."_qs }
    };
    iw::test::runOperationTable<BuiltProject>(rows, iw::test::builtProject(plotProject));
}
