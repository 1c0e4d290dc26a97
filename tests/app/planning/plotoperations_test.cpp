#include "app/planning/plotoperations.h"

#include "core/document/document.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"

#include "support/mcpdocuments.h"
#include "support/projectoperationtable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plan = iw::app::planning;
using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::undo::UndoStack;
using iw::test::asVoid;
using iw::test::documentTitled;
using iw::test::ProjectOperationRow;
using iw::test::RefusedProjectOperationRow;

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
    const std::vector<ProjectOperationRow> rows = {
        { "new thread", [](UndoStack &s, Project &p) { return asVoid(plan::createPlotThread(s, p, u"Heist"_qs)); },
            u"New Plot Thread “Heist”"_qs,
            [](const Project &p) { EXPECT_EQ(p.plotThreads().back().name, u"Heist"_qs); } },
        { "rename",
            [](UndoStack &s, Project &p) {
                return plan::editPlotThread(s, p, u"t1"_qs, { u"Vengeance"_qs, {}, {}, {} });
            },
            u"Rename Plot Thread “Revenge”"_qs },
        { "several changes",
            [](UndoStack &s, Project &p) {
                return plan::editPlotThread(s, p, u"t1"_qs, { u"Vengeance"_qs, QString(), u"Old blood."_qs, {} });
            },
            u"Edit Plot Thread “Revenge”"_qs },
        { "delete untags", [](UndoStack &s, Project &p) { return asVoid(plan::deletePlotThread(s, p, u"t1"_qs)); },
            u"Delete Plot Thread “Revenge”"_qs,
            [](const Project &p) { EXPECT_TRUE(documentTitled(p, u"Arrival"_qs)->plotThreadIds().empty()); } },
        { "tag",
            [](UndoStack &s, Project &p) {
                return plan::setPlotThreadTag(s, p, plotDocument(p, u"Arrival"_qs), u"t2"_qs, true);
            },
            u"Add “Arrival” to Plot Thread “Love”"_qs },
        { "untag",
            [](UndoStack &s, Project &p) {
                return plan::setPlotThreadTag(s, p, plotDocument(p, u"Arrival"_qs), u"t1"_qs, false);
            },
            u"Remove “Arrival” from Plot Thread “Revenge”"_qs },
        { "set tags",
            [](UndoStack &s, Project &p) {
                return plan::setPlotThreadTags(s, p, plotDocument(p, u"Arrival"_qs), { u"t2"_qs, u"t1"_qs });
            },
            u"Set Plot Threads of “Arrival”"_qs },
        { "another template drops the beats it lacks",
            [](UndoStack &s, Project &p) { return plan::applyBeatTemplate(s, p, u"heros-journey"_qs); },
            u"Apply Beat Sheet “The Hero's Journey”"_qs,
            [](const Project &p) { EXPECT_TRUE(p.beatSheet().assignments.empty()); } },
        { "remove the sheet", [](UndoStack &s, Project &p) { return plan::applyBeatTemplate(s, p, QString()); },
            u"Remove Beat Sheet"_qs },
        { "assign a beat",
            [](UndoStack &s, Project &p) {
                return plan::assignBeat(s, p, u"midpoint"_qs, plotDocument(p, u"Arrival"_qs));
            },
            u"Assign “Arrival” to Beat “Midpoint”"_qs,
            [](const Project &p) { EXPECT_EQ(p.beatSheet().assignments.back().beatName, u"Midpoint"_qs); } },
        { "clear a beat", [](UndoStack &s, Project &p) { return plan::clearBeat(s, p, u"Setup"_qs); },
            u"Clear Beat “Setup”"_qs },
    };
    iw::test::runProjectOperationTable(rows, plotProject);
}

TEST(PlotOperations, RefusalsPushNothing)
{
    const std::vector<RefusedProjectOperationRow> rows = {
        { "blank name", [](UndoStack &s, Project &p) { return asVoid(plan::createPlotThread(s, p, u" "_qs)); },
            u"A plot thread needs a name that is not blank."_qs },
        { "name taken in another case",
            [](UndoStack &s, Project &p) { return asVoid(plan::createPlotThread(s, p, u"revenge"_qs)); },
            u"A plot thread named 'revenge' already exists; choose a distinct name so each thread stays "
            u"addressable."_qs },
        { "rename onto another thread",
            [](UndoStack &s, Project &p) {
                return plan::editPlotThread(s, p, u"t2"_qs, { u"Revenge"_qs, {}, {}, {} });
            },
            u"A plot thread named 'Revenge' already exists; renaming onto it would leave both unreachable by name."_qs },
        { "colour that is no swatch",
            [](UndoStack &s, Project &p) {
                return plan::editPlotThread(s, p, u"t1"_qs, { {}, u"red"_qs, {}, {} });
            },
            u"The color 'red' was not understood; use a CSS hex swatch like \"#c0392b\" (or \"\" for the default)."_qs },
        { "character gone",
            [](UndoStack &s, Project &p) {
                return plan::editPlotThread(s, p, u"t1"_qs, { {}, {}, {}, ContentId::create() });
            },
            u"That character no longer exists."_qs },
        { "thread gone", [](UndoStack &s, Project &p) { return asVoid(plan::deletePlotThread(s, p, u"t9"_qs)); },
            u"That plot thread no longer exists."_qs },
        { "tag a locked document",
            [](UndoStack &s, Project &p) {
                return plan::setPlotThreadTag(s, p, plotDocument(p, u"Sealed"_qs), u"t1"_qs, true);
            },
            u"“Sealed” is locked. Unlock it first to change it."_qs },
        { "tag with an unknown thread",
            [](UndoStack &s, Project &p) {
                return plan::setPlotThreadTags(s, p, plotDocument(p, u"Arrival"_qs), { u"t9"_qs });
            },
            u"That plot thread no longer exists."_qs },
        { "unknown template", [](UndoStack &s, Project &p) { return plan::applyBeatTemplate(s, p, u"nine-act"_qs); },
            u"Unknown structure template 'nine-act'."_qs },
        { "beat the template lacks",
            [](UndoStack &s, Project &p) {
                return plan::assignBeat(s, p, u"Ordeal"_qs, plotDocument(p, u"Arrival"_qs));
            },
            u"'Ordeal' is not a beat of the applied template 'Three-Act Structure'."_qs },
        { "assign no document",
            [](UndoStack &s, Project &p) { return plan::assignBeat(s, p, u"Setup"_qs, ContentId::create()); },
            u"That document no longer exists."_qs },
    };
    iw::test::runRefusedProjectOperationTable(rows, plotProject);
}
