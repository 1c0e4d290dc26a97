#pragma once

#include "app/ai/airecords.h"
#include "core/foundation/id.h"

#include <QtCore/QString>

namespace iw::core::project {
class Project;
}
namespace iw::app::timeline {
struct TimelineConflict;
}

// The AI reviews that answer in prose: the continuity check of a passage
// against the codex, the voice check against the rest of the manuscript,
// and a proposed fix for a timeline conflict. The context texts read the
// project (GUI thread), walk its objects in id order and leave out every
// object excluded from AI; the request builders are pure. Templates are
// filled in one pass.
namespace iw::app::ai {

// The entityContextText block of every entity, joined by one line feed;
// empty without entities.
QString canonFactsText(const core::project::Project &project);
// The whole canon, then the excerpt under its title (temperature 0.7); a
// project without canon shows "(none defined yet)".
AiRequest buildContinuityCheckRequest(
    const core::project::Project &project, const QString &excerptTitle, const QString &excerpt);

// The plain text of every document but `leftOut`, each trimmed, blank ones
// left out, joined by one empty line; the whole of it, never shortened.
QString voiceReferenceText(const core::project::Project &project, core::foundation::ContentId leftOut);
// The reference sample, then the passage to check (temperature 0.3).
AiRequest buildVoiceCheckRequest(const QString &passage, const QString &reference);

// One line per event of the conflict, in its order: "- " then the title (or
// "(untitled event)"), "starts at minute <n>", "lasts <n> min" when it has a
// duration, "at <location>" and "with <participants>" for entities the
// model may see, joined by "; ", and ". " with the trimmed description when
// there is one. Ids that name no event, or one excluded from AI, are
// skipped.
QString conflictEventsText(const core::project::Project &project, const timeline::TimelineConflict &conflict);
// The conflict and its events, asking how to resolve it (temperature 0.3).
AiRequest buildTimelineFixRequest(const QString &conflictDescription, const QString &eventsText);

} // namespace iw::app::ai
