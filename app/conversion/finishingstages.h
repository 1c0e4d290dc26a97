#pragma once

#include "app/ai/airecords.h"
#include "app/conversion/conversionproposal.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// Two more conversion stages. "Long tail" reads what is left in a chunk once
// the codex and the timeline are covered: bibliography entries, to-do items,
// plot lines and whether the text is game-master-only. "Media" places the
// folder's images by their names and a sample of the text alone (the model
// never sees the pixels). Pure functions; a reply without the wanted JSON
// gives an empty result.
namespace iw::app::conversion {

struct FinishingResult
{
    // Each without two entries of one title (plot threads: name) ignoring case.
    std::vector<ProposedSource> sources;
    std::vector<ProposedTask> tasks;
    std::vector<ProposedPlotThread> plotThreads;
    // Only the JSON value true says so.
    bool gmOnly = false;
    QString gmOnlyReason;

    friend bool operator==(const FinishingResult &, const FinishingResult &) = default;
};

// Temperature 0.2; the chunk itself is the user message.
ai::AiRequest buildFinishingRequest(const QString &chunk);
FinishingResult parseFinishingReply(const QString &reply);

// `images`: every image's relative path in ingest order; `context`: at most
// 4000 characters of source text.
ai::AiRequest buildImagesRequest(const QStringList &images, const QStringList &known, const QString &context);
// In the reply's order: only offered images (compared trimmed, ignoring
// case), each once; a map title makes a map without entity; an entity the
// known names lack is left out, the caption kept; one cover per entity.
// `unknownImages`, when given, receives the image texts the reply named that
// were not offered, so the caller can say what it ignored.
std::vector<ImagePlacement> parseImagesReply(
    const QString &reply, const QStringList &images, const QStringList &known, QStringList *unknownImages = nullptr);

} // namespace iw::app::conversion
