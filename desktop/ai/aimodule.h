#pragma once

#include "desktop/ai/airequestrunner.h"
#include "desktop/ai/assistantcommands.h"
#include "desktop/ai/codexdrafting.h"
#include "desktop/ai/folderconversion.h"
#include "desktop/ai/generatedmedia.h"
#include "desktop/ai/worldindexcommands.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <vector>

namespace iw::app::ai {
struct PromptCommand;
}

namespace iw::desktop::ai {

class AiChatPanel;

// The module's dock by object name (untranslated: it keys the saved layout
// and the Windows menu).
inline constexpr char aiChatDockName[] = "AI Chat";

// The AI features of the window: the AI Chat dock and its assistant, the
// writing commands on the editor's text (summarise, continue, rewrite,
// checks, prompt commands, chains and batches), the world index, codex
// drafting, generated images and speech, and the conversion of a folder of
// files into the project; the AI menu and File › Import's conversion entry
// are the module's. What the editor shows, and putting an answer into it, go
// through the navigation service: an answer lands only in the document it
// was asked from, else it is shown in a dialog.
class AiModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(AiModule)

public:
    explicit AiModule(frame::ModuleContext &context);
    ~AiModule() override;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

    AiRequestRunner &runner() { return m_runner; }

private:
    QWidget *dialogParent() const { return context().dialogParent(); }
    QWidget *createChatPanel();
    void defineCommands(frame::ModuleContributions &into);
    void addMenuEntries(frame::ModuleContributions &into) const;
    std::vector<app::ai::PromptCommand> promptCommands() const;

    void managePersonas();
    void manageCommands();
    void summarize();
    void continueWriting();
    void brainstorm();
    void rewrite();
    void applyCommand();
    void checkConsistency();
    void checkVoice();
    void runCommandChain();
    void batchCommand();
    void rewriteStyleIssue(int start, int length, const QString &why);
    void suggestTimelineFix(const QString &description, const std::vector<core::foundation::ContentId> &objectIds);
    // Sends the held stretch with the instruction; the answer replaces the
    // stretch where it was held, or is shown under resultTitle.
    void rewriteHeld(const QString &label, const QString &instruction,
        const frame::NavigationService::HeldStretch &held, const QString &resultTitle);

    AiRequestRunner m_runner;
    AssistantCommands m_assistant;
    WorldIndexCommands m_worldIndex;
    CodexDrafting m_drafting;
    GeneratedMedia m_media;
    FolderConversion m_conversion;
    QPointer<AiChatPanel> m_chat;
};

} // namespace iw::desktop::ai
