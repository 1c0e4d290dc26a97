#pragma once

#include "app/ai/airecords.h"
#include "app/ai/personas.h"
#include "desktop/theme/deferredwidgets.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace iw::app::settings {
class Settings;
}

namespace iw::desktop::ai {

// A conversation with the AI assistant: the persona that sets its system
// prompt, the switch that lets the assistant change the project, the
// transcript and a busy row while a request runs. The panel sends nothing
// itself: it emits actRequested with the whole conversation and waits for
// the window's finishRequest (exactly once per request, refusals included).
//
// The transcript shows every text escaped, and its document never loads a
// resource, so a reply with images, links or scripts shows them as text and
// makes no request anywhere. The conversation lives in memory only. GUI
// thread only.
class AiChatPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit AiChatPanel(QWidget *parent = nullptr);

    // The store the switch and the personas are kept in (may be null).
    // Starts a new conversation.
    void setSettings(app::settings::Settings *settings);
    // Whether an AI provider is configured, asked before each send; without
    // one, the store's endpoint and model are read.
    void setConfiguredCheck(std::function<bool()> check) { m_configured = std::move(check); }
    void reloadPersonas();
    void newConversation();
    void send();
    void setBusy(bool busy);
    // The request ended (or was refused): idle again, and a failure shown as
    // "AI Error".
    void finishRequest(bool ok, const QString &error);
    void appendAssistantReply(const QString &text);
    void appendChangeNote(const QString &text);

    const std::vector<app::ai::AiMessage> &conversation() const
    {
        ensureBuilt();
        return m_conversation;
    }
    QTextBrowser *transcript() const
    {
        ensureBuilt();
        return m_transcript;
    }
    QLineEdit *input() const
    {
        ensureBuilt();
        return m_input;
    }
    QPushButton *sendButton() const
    {
        ensureBuilt();
        return m_send;
    }
    QPushButton *clearButton() const
    {
        ensureBuilt();
        return m_clear;
    }
    QPushButton *cancelButton() const
    {
        ensureBuilt();
        return m_cancel;
    }
    QComboBox *personaBox() const
    {
        ensureBuilt();
        return m_personaBox;
    }
    QCheckBox *actModeBox() const
    {
        ensureBuilt();
        return m_actMode;
    }
    QWidget *busyRow() const
    {
        ensureBuilt();
        return m_busyRow;
    }
    QLabel *busyLabel() const
    {
        ensureBuilt();
        return m_busyLabel;
    }

Q_SIGNALS:
    void actRequested(const std::vector<app::ai::AiMessage> &conversation, bool allowWrites);
    // The writer wants the running request stopped.
    void cancelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build() override;
    void applySettings();
    bool m_settingsGiven = false;
    void appendMessage(const QString &role, const QString &text);

    app::settings::Settings *m_settings = nullptr;
    std::function<bool()> m_configured;
    std::vector<app::ai::AiMessage> m_conversation;
    QTextBrowser *m_transcript = nullptr;
    QLineEdit *m_input = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_busyLabel = nullptr;
    QProgressBar *m_busyBar = nullptr;
    QWidget *m_busyRow = nullptr;
    QWidget *m_actRow = nullptr;
    QLabel *m_actLabel = nullptr;
    QComboBox *m_personaBox = nullptr;
    QCheckBox *m_actMode = nullptr;
    std::vector<app::ai::Persona> m_personas;
};

} // namespace iw::desktop::ai
