#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <vector>

namespace iw::app::ai {
struct AiMessage;
}
namespace iw::app::workspace {
class Workspace;
}
namespace iw::desktop::frame {
class ModuleContext;
}

namespace iw::desktop::ai {

class AiChatPanel;
class AiRequestRunner;

// The assistant of the AI Chat dock, Ask an Agent and the snippet for an
// outside MCP client. The model's tool calls come from a worker and run on
// the GUI thread, through the window's tool registry; a request whose
// project went meanwhile makes no further call and is told so. GUI thread
// only.
class AssistantCommands final
{
    Q_DECLARE_TR_FUNCTIONS(AssistantCommands)

public:
    AssistantCommands(frame::ModuleContext &context, AiRequestRunner &runner);

    // The chat panel whose requests this answers; set once it is built.
    void setChatPanel(AiChatPanel *panel);
    void askAgent();
    void showConnectionHelp();

private:
    void act(const std::vector<app::ai::AiMessage> &conversation, bool allowWrites);
    // The project and tool registry a request started with are still the window's.
    bool stillBound(const app::workspace::Workspace *workspace, quint64 generation) const;

    frame::ModuleContext &m_context;
    AiRequestRunner &m_runner;
    QPointer<AiChatPanel> m_chat;
};

} // namespace iw::desktop::ai
