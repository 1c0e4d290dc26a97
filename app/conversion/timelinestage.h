#pragma once

#include "app/ai/airecords.h"
#include "app/conversion/conversionproposal.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// The conversion stage "Timeline": dated events, named eras and any sign of
// an invented calendar in one chunk of text. Dates stay as the text writes
// them; the apply reads them against the project calendar. Pure functions; a
// reply without a JSON object gives an empty result.
namespace iw::app::conversion {

struct TimelineReply
{
    std::vector<ProposedEvent> events;
    std::vector<ProposedEra> eras;
    QString calendarHint;

    friend bool operator==(const TimelineReply &, const TimelineReply &) = default;
};

// Temperature 0.2; the known names joined by ", " and the chunk, filled in
// one pass.
ai::AiRequest buildTimelineRequest(const QString &chunk, const QStringList &known);
// Events need a title and a start, one per title and start ignoring case;
// participants and the location only as known names, each participant once.
// Eras need a name and a start.
TimelineReply parseTimelineReply(const QString &reply, const QStringList &known);

} // namespace iw::app::conversion
