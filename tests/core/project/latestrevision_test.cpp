#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using iw::core::content::ContentObject;
using iw::core::foundation::ContentId;

namespace {

// Caches over the objects rebuild when the latest revision moved; a change it
// missed would leave a cache silently stale, a move on a mere read would only
// cost a rebuild.
TEST(LatestRevision, MovesOnEveryChangeAndOnlyThen)
{
    iw::core::project::Project project;
    const ContentId id = ContentId::create();
    project.addObject(std::make_unique<iw::core::document::Document>(
        id, iw::core::document::DocumentKind::prose, QStringLiteral("Arrival")));
    iw::core::undo::UndoStack stack;

    struct StampCase
    {
        const char *name;
        std::function<void()> step;
        bool moves;
    };
    const StampCase cases[] = {
        { "reading the objects", [&] { (void)project.object(id)->tags(), (void)project.objectIds(); }, false },
        { "a setter through a command",
            [&] {
                stack.push(std::make_unique<iw::core::content::SetObjectTagsCommand>(
                    project.object(id), std::set<QString> { QStringLiteral("draft") }));
            },
            true },
        { "undo", [&] { stack.undo(); }, true },
        { "redo", [&] { stack.redo(); }, true },
        { "taking the object out", [&] { project.addObject(project.takeObject(id)); }, true },
        { "adding a new object",
            [&] {
                project.addObject(std::make_unique<iw::core::document::Document>(
                    ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Later")));
            },
            true },
        { "asking for a missing object", [&] { (void)project.takeObject(ContentId::create()); }, false },
        // A later project at the same address must not pass for this one.
        { "destroying a project", [&] { iw::core::project::Project gone; }, true },
    };
    for (const StampCase &c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 before = ContentObject::latestRevision();
        c.step();
        EXPECT_EQ(ContentObject::latestRevision() != before, c.moves);
    }
}

} // namespace
