#pragma once

#include "app/ai/airecords.h"
#include "app/ai/semanticindex.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}

// Ask your world: the best-matching entities' canon text goes in front of
// the writer's question, and the model answers from those facts alone.
namespace iw::app::ai {

// The entityContextText blocks of the hits, in hit order, joined by one line
// feed; hits that name nothing, no entity or one excluded from AI are left
// out. Reads the project: GUI thread.
QString worldFactsText(const core::project::Project &project, const std::vector<SemanticHit> &hits);
// The request (temperature 0.7): "World facts:\n<facts>\n\nQuestion:
// <question>", with "(none found)" for empty facts.
AiRequest buildWorldQuestionRequest(const QString &question, const QString &facts);

} // namespace iw::app::ai
