#pragma once

#include "core/foundation/id.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <utility>
#include <vector>

namespace iw::app::ai {
struct CodexCandidate;
}
namespace iw::desktop::frame {
class ModuleContext;
}

namespace iw::desktop::ai {

class AiRequestRunner;

// Generate Codex from Manuscript and Draft Details with AI: the model
// proposes, the writer ticks what to keep in a review dialog, and only an
// accepted review changes the project, as one undo step. GUI thread only.
class CodexDrafting final
{
    Q_DECLARE_TR_FUNCTIONS(CodexDrafting)

public:
    CodexDrafting(frame::ModuleContext &context, AiRequestRunner &runner);

    void generateCodexFromManuscript();
    // Drafts the details of the codex tree's current entity.
    void draftEntityDetails();

private:
    void reviewProposedEntities(const QString &reply);
    void createEntitiesFromProposals(const std::vector<app::ai::CodexCandidate> &selected);
    void reviewDraftedDetails(core::foundation::ContentId entityId, const QString &reply);
    void applyDraftedDetails(
        core::foundation::ContentId entityId, const std::vector<std::pair<QString, QString>> &pairs);
    void showRefusal(const QString &title, const QString &message) const;

    frame::ModuleContext &m_context;
    AiRequestRunner &m_runner;
};

} // namespace iw::desktop::ai
