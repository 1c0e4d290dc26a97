#include "app/planning/plotthreads.h"

#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <memory>

// Plot threads addressed by name, and a deletion that takes the thread's tag
// off every object in the same undo step.

using iw::app::planning::deletePlotThread;
using iw::app::planning::findPlotThread;
using iw::app::planning::plotThreadNameTaken;
using iw::app::planning::threadsNamed;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::foundation::ErrorCode;
using iw::core::plot::PlotThread;

namespace {

const std::vector<PlotThread> kThreads {
    { u"t1"_qs, u"Revenge"_qs, {}, {}, {} },
    { u"t2"_qs, u" Romance "_qs, {}, {}, {} },
    { u"t3"_qs, u"Heist"_qs, {}, {}, {} },
    { u"t4"_qs, u"heist"_qs, {}, {}, {} },
};

TEST(PlotThreads, FoundByNameIgnoringCaseAndEdges)
{
    EXPECT_EQ(findPlotThread(kThreads, u"ROMANCE"_qs).value(), 1u);
    EXPECT_EQ(findPlotThread(kThreads, u"Mystery"_qs).code(), ErrorCode::notFound);
    EXPECT_EQ(findPlotThread(kThreads, u"Heist"_qs).message(),
        u"The name 'Heist' matches 2 plot threads; rename one in the desktop app so the name is unique."_qs);
    EXPECT_TRUE(plotThreadNameTaken(kThreads, u"revenge "_qs, QString()));
    EXPECT_FALSE(plotThreadNameTaken(kThreads, u"Revenge"_qs, u"t1"_qs)); // its own name
}

TEST(PlotThreads, NamesGiveEachThreadOnceInOrder)
{
    const auto named = threadsNamed(kThreads, { u"romance"_qs, QString(), u"Revenge"_qs, u"Romance"_qs });
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->ids, (std::vector<QString> { u"t2"_qs, u"t1"_qs }));
    EXPECT_EQ(named->names, (QStringList { u" Romance "_qs, u"Revenge"_qs }));
    EXPECT_EQ(threadsNamed(kThreads, { u"Revenge"_qs, u"Mystery"_qs }).message(),
        u"No plot thread named 'Mystery' exists."_qs);
}

TEST(PlotThreads, DeletionUntagsEveryObjectInOneUndoStep)
{
    iw::core::project::Project project;
    project.setPlotThreads(kThreads);
    auto *scene = project.addObject(std::make_unique<iw::core::document::Document>(
        ContentId::create(), iw::core::document::DocumentKind::prose, u"Scene"_qs));
    auto *hero
        = project.addObject(std::make_unique<iw::core::entity::Entity>(ContentId::create(), CategoryId(), u"Hero"_qs));
    scene->setPlotThreadIds({ u"t1"_qs, u"t2"_qs });
    hero->setPlotThreadIds({ u"t2"_qs });
    hero->setLocked(true); // a tag of a gone thread goes from locked objects too

    iw::core::undo::UndoStack stack;
    stack.beginMacro(u"Delete"_qs);
    EXPECT_EQ(deletePlotThread(project, stack, 1), 2);
    stack.endMacro();
    EXPECT_EQ(scene->plotThreadIds(), std::vector<QString> { u"t1"_qs });
    EXPECT_TRUE(hero->plotThreadIds().empty());
    ASSERT_EQ(project.plotThreads().size(), 3u);
    EXPECT_EQ(project.plotThreads()[1].id, u"t3"_qs);

    stack.undo();
    EXPECT_EQ(project.plotThreads(), kThreads);
    EXPECT_EQ(scene->plotThreadIds(), (std::vector<QString> { u"t1"_qs, u"t2"_qs }));
    EXPECT_EQ(hero->plotThreadIds(), std::vector<QString> { u"t2"_qs });
}

} // namespace
