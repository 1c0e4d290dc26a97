/*
 * Turns search hits into the chat request that answers a question about the world. worldFactsText
 * makes the facts from the project, and buildWorldQuestionRequest puts them with the question into
 * one user message, working on strings alone.
 */
#include "app/ai/worldquestions.h"

#include "app/ai/entitycontext.h"
#include "app/ai/writingrequests.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <QtCore/QStringList>

namespace iw::app::ai {

QString worldFactsText(const core::project::Project &project, const std::vector<SemanticHit> &hits)
{
    QStringList blocks;
    for (const SemanticHit &hit : hits) {
        const auto *entity = project.objectAs<core::entity::Entity>(core::foundation::ContentId(hit.id));
        if (entity && !entity->isAiExcluded())
            blocks.append(entityContextText(project, *entity));
    }
    return blocks.join(QLatin1Char('\n'));
}

AiRequest buildWorldQuestionRequest(const QString &question, const QString &facts)
{
    // Facts and question go into one arg call, so a "%2" that happens to stand in the facts is
    // kept and not replaced by the question.
    return buildChatRequest(
        QStringLiteral("You answer questions about a fictional world using only the world facts provided. Ground every "
                       "statement in those facts; if the answer is not among them, say you don't have that "
                       "information rather than inventing it."),
        QStringLiteral("World facts:\n%1\n\nQuestion: %2")
            .arg(facts.isEmpty() ? QStringLiteral("(none found)") : facts, question));
}

} // namespace iw::app::ai
