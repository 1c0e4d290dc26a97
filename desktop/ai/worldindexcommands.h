#pragma once

#include "app/ai/semanticindex.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

namespace iw::desktop::frame {
class ModuleContext;
}

namespace iw::desktop::ai {

class AiRequestRunner;

// Build World Index, Ask Your World, Semantic Search and Find Similar
// Entities: codex entities embedded on a worker, searched on the GUI thread.
// The index lasts for the session and is built again for another embeddings
// model. GUI thread only.
class WorldIndexCommands final
{
    Q_DECLARE_TR_FUNCTIONS(WorldIndexCommands)

public:
    WorldIndexCommands(frame::ModuleContext &context, AiRequestRunner &runner);

    void build();
    void askYourWorld();
    void semanticSearch();
    void findSimilar();

private:
    void showSimilarEntities(
        const QString &title, const QString &header, const std::vector<app::ai::SemanticHit> &hits);
    // Embeds the text on a worker and hands its vector to `found`; a failure
    // or a missing vector (noVector) is shown under the title.
    void embedQuery(const QString &title, const QString &text, const QString &noVector,
        std::function<void(const std::vector<float> &)> found);
    // The text to search for, asked under the title; nothing when the
    // embeddings are not configured, the index is empty (a build is offered)
    // or the writer gave none.
    std::optional<QString> askQuery(const QString &title, const QString &label);

    frame::ModuleContext &m_context;
    AiRequestRunner &m_runner;
    app::ai::SemanticIndex m_index;
    // The endpoint and model the index's vectors came from.
    QString m_model;
};

} // namespace iw::desktop::ai
