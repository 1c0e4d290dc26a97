#include "app/content/audiencechange.h"

#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using iw::app::content::AudienceChangeScope;
using iw::app::content::buildAudienceChangeCommand;
using iw::app::content::countAudienceChanges;
using iw::app::content::needsAudienceChange;
using iw::core::content::ContentObject;
using iw::core::content::ObjectKind;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

namespace {

using AudienceSet = std::set<QString>;

ContentObject *audienceAddObject(Project &project, AudienceSet audiences)
{
    auto object = std::make_unique<ContentObject>(ContentId::create(), ObjectKind::document);
    object->setAudiences(std::move(audiences));
    return project.addObject(std::move(object));
}

std::map<ContentId, AudienceSet> audienceSnapshot(const Project &project)
{
    std::map<ContentId, AudienceSet> result;
    for (const auto &[id, object] : project.objects())
        result[id] = object->audiences();
    return result;
}

} // namespace

TEST(AudienceChange, NeedsChangeByScope)
{
    struct AudienceNeedCase
    {
        const char *name;
        AudienceSet current;
        AudienceSet target;
        bool unrestrictedOnly;
        bool all;
    };
    const AudienceNeedCase cases[] = {
        { "everyone to players", {}, { u"Players"_qs }, true, true },
        { "gm to players", { u"GM"_qs }, { u"Players"_qs }, false, true },
        { "already players", { u"Players"_qs }, { u"Players"_qs }, false, false },
        { "other letter case", { u"players"_qs }, { u"Players"_qs }, false, true },
        { "subset of the target", { u"Players"_qs }, { u"GM"_qs, u"Players"_qs }, false, true },
        { "superset of the target", { u"GM"_qs, u"Players"_qs }, { u"Players"_qs }, false, true },
        { "everyone stays everyone", {}, {}, false, false },
        { "restricted to everyone", { u"GM"_qs }, {}, false, true },
    };
    for (const AudienceNeedCase &c : cases) {
        SCOPED_TRACE(c.name);
        ContentObject object(ContentId::create(), ObjectKind::document);
        object.setAudiences(c.current);
        EXPECT_EQ(needsAudienceChange(object, c.target, AudienceChangeScope::UnrestrictedOnly), c.unrestrictedOnly);
        EXPECT_EQ(needsAudienceChange(object, c.target, AudienceChangeScope::All), c.all);
    }
}

TEST(AudienceChange, CountsAndAppliesPerScopeAsOneUndoStep)
{
    struct AudienceScopeCase
    {
        const char *name;
        AudienceSet target;
        AudienceChangeScope scope;
        int count;
    };
    const AudienceScopeCase cases[] = {
        { "players, unrestricted only", { u"Players"_qs }, AudienceChangeScope::UnrestrictedOnly, 2 },
        { "players, all", { u"Players"_qs }, AudienceChangeScope::All, 5 },
        { "everyone, unrestricted only", {}, AudienceChangeScope::UnrestrictedOnly, 0 },
        { "everyone, all", {}, AudienceChangeScope::All, 4 },
        { "gm and players, all", { u"GM"_qs, u"Players"_qs }, AudienceChangeScope::All, 6 },
    };
    for (const AudienceScopeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        audienceAddObject(project, {});
        audienceAddObject(project, {});
        audienceAddObject(project, { u"GM"_qs });
        audienceAddObject(project, { u"Players"_qs });
        audienceAddObject(project, { u"players"_qs });
        audienceAddObject(project, { u"GM"_qs, u"Players"_qs, u"Crew"_qs });
        const std::map<ContentId, AudienceSet> before = audienceSnapshot(project);

        EXPECT_EQ(countAudienceChanges(project, c.target, c.scope), c.count);
        std::unique_ptr<iw::core::undo::Command> command = buildAudienceChangeCommand(project, c.target, c.scope);
        // Building changes nothing.
        EXPECT_EQ(audienceSnapshot(project), before);
        if (c.count == 0) {
            EXPECT_EQ(command, nullptr);
            continue;
        }
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), u"Set who can see this"_qs);

        iw::core::undo::UndoStack stack;
        stack.push(std::move(command));
        EXPECT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(countAudienceChanges(project, c.target, c.scope), 0);
        int changed = 0;
        for (const auto &[id, object] : project.objects()) {
            const AudienceSet &old = before.at(id);
            const bool wanted = old != c.target && (c.scope == AudienceChangeScope::All || old.empty());
            EXPECT_EQ(object->audiences(), wanted ? c.target : old);
            changed += wanted ? 1 : 0;
        }
        EXPECT_EQ(changed, c.count);

        stack.undo();
        EXPECT_EQ(audienceSnapshot(project), before);
        stack.redo();
        EXPECT_EQ(countAudienceChanges(project, c.target, c.scope), 0);
    }
}

TEST(AudienceChange, NothingToChangeGivesNull)
{
    Project empty;
    EXPECT_EQ(countAudienceChanges(empty, { u"Players"_qs }, AudienceChangeScope::All), 0);
    EXPECT_EQ(buildAudienceChangeCommand(empty, { u"Players"_qs }, AudienceChangeScope::All), nullptr);

    Project project;
    audienceAddObject(project, { u"Players"_qs });
    audienceAddObject(project, { u"GM"_qs });
    EXPECT_EQ(countAudienceChanges(project, { u"Players"_qs }, AudienceChangeScope::UnrestrictedOnly), 0);
    EXPECT_EQ(buildAudienceChangeCommand(project, { u"Players"_qs }, AudienceChangeScope::UnrestrictedOnly), nullptr);
}
