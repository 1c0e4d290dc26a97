/*
 * Checks that a project's documents become a timeline plan: each dated document is an event
 * carrying its title, its minute and the entities its text mentions. The project is filled by hand
 * with two entities and four scenes, one of them undated.
 */
#include "app/timeline/manuscripttimeline.h"
#include "timelinetestvalues.h"

#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <gtest/gtest.h>

using namespace iw::app::timeline;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::project::Project;

namespace {

// A date without a value makes an undated scene.
void addSceneTo(Project &project, int id, const QString &title, std::optional<qint64> date, const QString &body)
{
    auto document = std::make_unique<Document>(idOf(id), DocumentKind::prose, title);
    document->setSceneInstant(date);
    document->setBody(body);
    project.addObject(std::move(document));
}

} // namespace

TEST(ManuscriptTimeline, DatedDocumentsWithTheirMentions)
{
    Project project;
    project.addObject(std::make_unique<iw::core::entity::Entity>(idOf(2), iw::core::foundation::CategoryId(), "Bob"));
    project.addObject(std::make_unique<iw::core::entity::Entity>(idOf(1), iw::core::foundation::CategoryId(), "Ann"));
    addSceneTo(project, 31, "Dawn", 100, "Bob met Ann. Ann left, and Bob stayed.");
    addSceneTo(project, 32, "Night", 50, "A quiet night.");
    addSceneTo(project, 33, "Undated", std::nullopt, "Ann and Bob.");
    addSceneTo(project, 34, "Noon", 100, "Bob alone.");

    const ManuscriptTimeline plan = buildManuscriptTimeline(project);
    EXPECT_EQ(plan.title, "Manuscript");
    ASSERT_EQ(plan.events.size(), 3u);
    // Events are ordered by minute, so "Night" at 50 comes first although it was added second. The
    // undated scene is left out.
    EXPECT_EQ(plan.events[0], (ManuscriptTimelineEvent { "Night", 50, {} }));
    // Same minute: both events are there, in either order.
    ManuscriptTimelineEvent dawn { "Dawn", 100, { idOf(1), idOf(2) } };
    // In "Dawn" above, Bob is named first and both names occur twice, yet each id is expected
    // once, with Ann's ahead.
    ManuscriptTimelineEvent noon { "Noon", 100, { idOf(2) } };
    EXPECT_TRUE(
        (plan.events[1] == dawn && plan.events[2] == noon) || (plan.events[1] == noon && plan.events[2] == dawn));

    EXPECT_TRUE(buildManuscriptTimeline(Project()).events.empty());
}
