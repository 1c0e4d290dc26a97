/*
 * Gathers the project facts an AI review needs as plain text and wraps them, with fixed
 * instructions, into chat requests. Each of the three reviews pairs a context text with a builder:
 * canonFactsText is called by its builder, while the results of voiceReferenceText and
 * conflictEventsText are handed in by the caller. Exclusion from AI is applied while the canon and
 * event texts are gathered, because the builders send whatever text they receive.
 */
#include "app/ai/reviewrequests.h"

#include "app/ai/codexextraction.h"
#include "app/ai/entitycontext.h"
#include "app/ai/writingrequests.h"
#include "app/timeline/continuitychecker.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QStringList>

namespace iw::app::ai {

namespace {

// The name of an entity the model may see, or empty.
QString visibleEntityName(const core::project::Project &project, core::foundation::ContentId id)
{
    // A null id, an id that yields no entity and an excluded entity all give the same empty
    // string, so callers drop the detail without hinting to the model that something was held
    // back.
    const auto *entity = id.isNull() ? nullptr : project.objectAs<core::entity::Entity>(id);
    return entity && !entity->isAiExcluded() ? entity->name() : QString();
}

// For example, an event "Siege" at minute 90 lasting 30, at "Keep", with "Ann" and an excluded
// entity, described as " It rains. ", gives "- Siege; starts at minute 90; lasts 30 min; at Keep;
// with Ann. It rains." Whether the event itself may be shown is for the caller to check first.
QString eventLine(const core::project::Project &project, const core::timeline::TimelineEvent &event)
{
    QStringList parts { event.title().isEmpty() ? QStringLiteral("(untitled event)") : event.title(),
        QStringLiteral("starts at minute %1").arg(event.startMinute()) };
    // A duration of zero is left out rather than written as "lasts 0 min".
    if (event.durationMinutes() > 0)
        parts.append(QStringLiteral("lasts %1 min").arg(event.durationMinutes()));
    const QString location = visibleEntityName(project, event.locationId());
    if (!location.isEmpty())
        parts.append(QStringLiteral("at %1").arg(location));
    // Names are collected before the part is written, so an event whose participants are all
    // hidden gets no dangling "with".
    QStringList participants;
    for (const core::foundation::ContentId id : event.participants()) {
        const QString name = visibleEntityName(project, id);
        if (!name.isEmpty())
            participants.append(name);
    }
    if (!participants.isEmpty())
        parts.append(QStringLiteral("with %1").arg(participants.join(QStringLiteral(", "))));
    QString line = QStringLiteral("- ") + parts.join(QStringLiteral("; "));
    const QString description = event.description().trimmed();
    if (!description.isEmpty())
        line += QStringLiteral(". ") + description;
    return line;
}

} // namespace

QString canonFactsText(const core::project::Project &project)
{
    QStringList blocks;
    for (const auto &[id, object] : project.objects()) {
        // The project holds objects of several kinds; the cast gives null for those that are not
        // entities, which skips them.
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (entity && !entity->isAiExcluded())
            blocks.append(entityContextText(project, *entity));
    }
    return blocks.join(QLatin1Char('\n'));
}

AiRequest buildContinuityCheckRequest(
    const core::project::Project &project, const QString &excerptTitle, const QString &excerpt)
{
    const QString canon = canonFactsText(project);
    // The texts go into the template in a single arg() call. With chained calls, a "%2" in the
    // writer's canon text would itself be taken for a place to fill.
    return buildChatRequest(
        QStringLiteral("You are a meticulous continuity editor. Compare the manuscript excerpt against the established "
                       "canon facts and list any inconsistencies, contradictions, or details that conflict with the "
                       "canon. If everything is consistent, say so plainly. Be specific and quote the conflicting "
                       "text."),
        QStringLiteral("Canon facts:\n%1\n\nManuscript excerpt (\"%2\"):\n%3")
            .arg(canon.isEmpty() ? QStringLiteral("(none defined yet)") : canon, excerptTitle, excerpt));
}

// Pass the document the passage comes from as leftOut, or the passage would be compared with
// itself.
QString voiceReferenceText(const core::project::Project &project, core::foundation::ContentId leftOut)
{
    return manuscriptPlainText(project, leftOut);
}

// The reference comes first in the message but second in the parameters; both are strings, so a
// swapped call compiles and asks for a check of the wrong text.
AiRequest buildVoiceCheckRequest(const QString &passage, const QString &reference)
{
    return buildChatRequest(
        QStringLiteral("You are a line editor safeguarding a manuscript's consistent voice and style. Compare the "
                       "passage to the reference sample and report specific inconsistencies in voice or style -- "
                       "shifts in tone, tense, narrative person, diction, or sentence rhythm -- each with a brief, "
                       "concrete suggestion. If the passage already matches the established voice, say so plainly. "
                       "Do not rewrite the whole passage."),
        QStringLiteral("Reference sample (established voice):\n%1\n\nPassage to check:\n%2").arg(reference, passage),
        0.3);
}

QString conflictEventsText(const core::project::Project &project, const timeline::TimelineConflict &conflict)
{
    QStringList lines;
    for (const core::foundation::ContentId id : conflict.objectIds) {
        const auto *event = project.objectAs<core::timeline::TimelineEvent>(id);
        // The event's own exclusion is tested here; eventLine tests only the entities it names.
        if (event && !event->isAiExcluded())
            lines.append(eventLine(project, *event));
    }
    return lines.join(QLatin1Char('\n'));
}

// Expects the text conflictEventsText makes. If that is empty, the heading stands with nothing
// under it, and the instruction has the model say what is missing.
AiRequest buildTimelineFixRequest(const QString &conflictDescription, const QString &eventsText)
{
    return buildChatRequest(
        QStringLiteral("You are a continuity editor for a fictional timeline. Given a detected conflict and the events "
                       "it involves, propose one or two concrete ways to resolve it -- for example adjust an event's "
                       "date or time, change a location, split an event, or correct a character's lifespan. Be "
                       "specific and brief, and do not invent facts beyond what is given; if the material is "
                       "insufficient, say what is missing."),
        QStringLiteral("Conflict:\n%1\n\nEvents involved:\n%2\n\nHow can this be resolved?")
            .arg(conflictDescription, eventsText),
        0.3);
}

} // namespace iw::app::ai
