/*
 * These tests pin, character by character, the text that the review commands put into their AI
 * requests: the events of a timeline conflict, the canon facts and the voice sample. Each test
 * fills a project through small helpers, lets a text function gather what may be shown, and then
 * checks the request builder that wraps that text into its second message. Objects marked as
 * excluded from AI sit beside visible ones throughout, so a leak of their names or prose would
 * change an expected string.
 */
#include "app/ai/reviewrequests.h"
#include "app/timeline/continuitychecker.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"

#include "support/orderedid.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::test::orderedId;

namespace {

// The id comes from n, so a test can name the entity later through orderedId(n) without keeping
// the pointer. The project takes ownership; the returned pointer does not own the object and must
// not outlive it there.
iw::core::entity::Entity *addReviewEntity(
    iw::core::project::Project &project, int n, const char *name, bool excluded = false)
{
    auto entity
        = std::make_unique<iw::core::entity::Entity>(orderedId(n), CategoryId::create(), QString::fromUtf8(name));
    entity->setAiExcluded(excluded);
    return static_cast<iw::core::entity::Entity *>(project.addObject(std::move(entity)));
}

iw::core::timeline::TimelineEvent *addReviewEvent(iw::core::project::Project &project, int n, const char *title)
{
    return static_cast<iw::core::timeline::TimelineEvent *>(
        project.addObject(std::make_unique<iw::core::timeline::TimelineEvent>(
            orderedId(n), ContentId::create(), QString::fromUtf8(title))));
}

TEST(ReviewRequests, ConflictEventLines)
{
    iw::core::project::Project project;
    addReviewEntity(project, 1, "Varn");
    addReviewEntity(project, 2, "Ode");
    addReviewEntity(project, 3, "Hidden", true);
    auto *siege = addReviewEvent(project, 10, "Siege");
    siege->setStartMinute(-1440);
    siege->setDurationMinutes(90);
    siege->setLocationId(orderedId(1));
    // Of the three participants only Ode may be named: 3 is excluded from AI and 99 matches no
    // object in the project.
    siege->setParticipants({ orderedId(2), orderedId(3), orderedId(99) });
    siege->setDescription(QStringLiteral("  Night attack  "));
    auto *quiet = addReviewEvent(project, 11, "Quiet");
    quiet->setStartMinute(60);
    // The only participant is excluded, so the whole "with" part must disappear rather than stand
    // empty. No duration or location is set either, and those parts are missing from the expected
    // line too.
    quiet->setParticipants({ orderedId(3) });
    auto *untitled = addReviewEvent(project, 12, "");
    untitled->setLocationId(orderedId(3));
    addReviewEvent(project, 13, "Secret")->setAiExcluded(true);

    // Six ids give three lines. 13 is an excluded event, 2 is an entity and not an event, and 77
    // matches nothing; all three are skipped without leaving a blank line.
    const iw::app::timeline::TimelineConflict conflict { QStringLiteral("Ode is in two places."),
        { orderedId(10), orderedId(11), orderedId(13), orderedId(2), orderedId(12), orderedId(77) } };
    const QString events = conflictEventsText(project, conflict);
    EXPECT_EQ(events,
        QStringLiteral("- Siege; starts at minute -1440; lasts 90 min; at Varn; with Ode. Night attack\n"
                       "- Quiet; starts at minute 60\n"
                       "- (untitled event); starts at minute 0"));

    const AiRequest fix = buildTimelineFixRequest(conflict.description, events);
    EXPECT_EQ(fix.temperature, 0.3);
    EXPECT_EQ(fix.messages[1].content,
        QStringLiteral("Conflict:\nOde is in two places.\n\nEvents involved:\n") + events
            + QStringLiteral("\n\nHow can this be resolved?"));
    EXPECT_EQ(buildTimelineFixRequest(QStringLiteral("X"), QString()).messages[1].content,
        QStringLiteral("Conflict:\nX\n\nEvents involved:\n\n\nHow can this be resolved?"));
}

TEST(ReviewRequests, ContinuityAndVoice)
{
    iw::core::project::Project project;
    // The %1 in the excerpt must come out unchanged: a builder that filled its template with
    // chained arg() calls could take it for a placeholder.
    const AiRequest empty = buildContinuityCheckRequest(project, QStringLiteral("Ch. 1"), QStringLiteral("Text %1."));
    EXPECT_EQ(empty.temperature, 0.7);
    EXPECT_EQ(empty.messages[1].content,
        QStringLiteral("Canon facts:\n(none defined yet)\n\nManuscript excerpt (\"Ch. 1\"):\nText %1."));

    // Ode is added first but listed second, so the facts follow neither the order of adding nor
    // the alphabet; the expected order agrees with the ids. Varn has no summary and gets no colon.
    addReviewEntity(project, 2, "Ode")->setValue(QStringLiteral("summary"), QStringLiteral("A scout"));
    addReviewEntity(project, 1, "Varn");
    addReviewEntity(project, 3, "Hidden", true);
    EXPECT_EQ(canonFactsText(project), QStringLiteral("- Varn\n- Ode: A scout"));

    using iw::core::document::Document;
    using iw::core::document::DocumentKind;
    auto under = std::make_unique<Document>(orderedId(20), DocumentKind::prose, QStringLiteral("Under review"));
    under->setBody(QStringLiteral("The passage."));
    project.addObject(std::move(under));
    // The passage under review may not serve as its own reference, and no other document exists
    // yet, so the sample is empty.
    EXPECT_EQ(voiceReferenceText(project, orderedId(20)), QString());
    auto other = std::make_unique<Document>(orderedId(21), DocumentKind::prose, QStringLiteral("Other"));
    other->setBody(QStringLiteral(" Earlier prose. "));
    project.addObject(std::move(other));
    auto secret = std::make_unique<Document>(orderedId(22), DocumentKind::prose, QStringLiteral("Secret"));
    secret->setBody(QStringLiteral("Hidden prose."));
    secret->setAiExcluded(true);
    project.addObject(std::move(secret));
    // The excluded document adds nothing, and the blanks around the other body are trimmed. Asking
    // for 21 below swaps the roles of the two visible documents.
    EXPECT_EQ(voiceReferenceText(project, orderedId(20)), QStringLiteral("Earlier prose."));
    EXPECT_EQ(voiceReferenceText(project, orderedId(21)), QStringLiteral("The passage."));

    const AiRequest voice = buildVoiceCheckRequest(QStringLiteral("New passage."), QStringLiteral("Reference."));
    EXPECT_EQ(voice.temperature, 0.3);
    EXPECT_EQ(voice.messages[1].content,
        QStringLiteral("Reference sample (established voice):\nReference.\n\nPassage to check:\nNew passage."));
}

} // namespace
