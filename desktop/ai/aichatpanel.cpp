/*
 * Builds the chat panel and keeps two records in step: the message list that goes out with each
 * request, and the transcript the writer reads. A message typed by the writer enters both, the
 * panel turns busy, and a signal carries the whole list out; replies, change notes and the end of
 * the request come back through separate calls. Some texts go to the transcript alone, so the two
 * records can differ. Widgets exist only after the build, so the calls that touch them ensure it
 * first, while settings given earlier wait for it.
 */
#include "desktop/ai/aichatpanel.h"

#include "app/settings/settings.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

namespace {

// A document that resolves no resource at all: QTextDocument would
// otherwise read local files (and the browser would follow sources) named
// by an <img> or a style sheet in the text.
class ClosedDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        Q_UNUSED(type);
        Q_UNUSED(name);
        return {};
    }
};

// The transcript: read-only, links neither followed nor opened, and no
// resource loaded from anywhere.
class Transcript : public QTextBrowser
{
public:
    explicit Transcript(QWidget *parent) : QTextBrowser(parent)
    {
        setDocument(new ClosedDocument(this));
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setReadOnly(true);
    }

    // QTextBrowser::setSource asks the browser rather than its document, so the override in
    // ClosedDocument does not cover this path.
    QVariant loadResource(int type, const QUrl &name) override
    {
        Q_UNUSED(type);
        Q_UNUSED(name);
        return {};
    }
};

// The system prompt used when no persona is selected, as with an empty persona list.
QString defaultSystemPrompt()
{
    return QStringLiteral(
        "You are a helpful assistant inside Inkwarden, a writing and worldbuilding app. Be concise and practical.");
}

} // namespace

AiChatPanel::AiChatPanel(QWidget *parent) : LazyPanel(parent)
{ }

void AiChatPanel::build()
{
    m_transcript = new Transcript(this);
    m_transcript->setAccessibleName(tr("Conversation"));
    m_input = new QLineEdit(this);
    m_input->setPlaceholderText(tr("Ask the AI…"));
    m_input->setToolTip(tr("Type a message and press Enter to chat with your AI provider"));
    m_input->setAccessibleName(tr("Message"));
    m_send = new QPushButton(tr("Send"), this);
    m_clear = new QPushButton(tr("Clear"), this);
    m_clear->setToolTip(tr("Start a new conversation"));
    m_personaBox = new QComboBox(this);
    m_personaBox->setToolTip(tr("The AI persona (voice/role) for this conversation"));
    m_personaBox->setAccessibleName(tr("Persona"));
    // A long persona name is shortened in the box rather than widening the
    // panel.
    m_personaBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_personaBox->setMinimumContentsLength(5);
    // The box's text is a label beside it that wraps, so a narrow dock or a
    // large font does not make the panel wider than its dock.
    m_actRow = new QWidget(this);
    m_actMode = new QCheckBox(m_actRow);
    const QString actText = tr("Allow the assistant to make changes");
    const QString actTip = tr("When on, the assistant can create and edit entities, documents, timeline events, and "
                              "spreadsheets in this project. Every request applies as one undoable step.");
    m_actMode->setAccessibleName(actText);
    m_actMode->setToolTip(actTip);
    auto *actLabel = new QLabel(actText, m_actRow);
    actLabel->setWordWrap(true);
    actLabel->setBuddy(m_actMode);
    actLabel->setToolTip(actTip);
    // A buddy only serves keyboard mnemonics, so mouse clicks on the label need eventFilter.
    actLabel->installEventFilter(this);
    m_actLabel = actLabel;
    auto *actLayout = new QHBoxLayout(m_actRow);
    actLayout->setContentsMargins(0, 0, 0, 0);
    actLayout->addWidget(m_actMode, 0, Qt::AlignTop);
    actLayout->addWidget(actLabel, 1);
    m_busyLabel = new QLabel(this);
    m_busyBar = new QProgressBar(this);
    // An empty range makes the bar show activity without a percentage, since the progress of a
    // request is unknown here.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(m_busyLabel->sizeHint().height() / 2);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setToolTip(tr("Stop the running request"));

    m_busyRow = new QWidget(this);
    auto *busyLayout = new QHBoxLayout(m_busyRow);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(m_busyLabel, 0);
    busyLayout->addWidget(m_busyBar, 1);
    busyLayout->addWidget(m_cancel, 0);
    m_busyRow->hide();

    auto *layout = new QVBoxLayout(this);
    auto *personaRow = new QHBoxLayout;
    personaRow->addWidget(new QLabel(tr("Persona:"), this));
    personaRow->addWidget(m_personaBox, 1);
    layout->addLayout(personaRow);
    layout->addWidget(m_actRow);
    layout->addWidget(m_transcript, 1);
    layout->addWidget(m_busyRow);
    // The message takes the whole width; its buttons sit under it, so the
    // row needs no more than the two buttons.
    layout->addWidget(m_input);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_send);
    buttonRow->addWidget(m_clear);
    layout->addLayout(buttonRow);

    connect(m_send, &QPushButton::clicked, this, &AiChatPanel::send);
    connect(m_input, &QLineEdit::returnPressed, this, &AiChatPanel::send);
    connect(m_clear, &QPushButton::clicked, this, &AiChatPanel::newConversation);
    // A new persona means a new system prompt, so choosing one drops the present conversation.
    // Code that refills the box must block this signal.
    connect(m_personaBox, &QComboBox::currentIndexChanged, this, &AiChatPanel::newConversation);
    connect(m_cancel, &QPushButton::clicked, this, &AiChatPanel::cancelRequested);
    connect(m_actMode, &QCheckBox::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->setValue(u"ai/actMode", on ? QStringLiteral("true") : QStringLiteral("false"));
    });
    // Calls ensureBuilt while build is still running, so it has to come after the widgets it uses
    // are created. The persona box is empty here, which gives the default prompt.
    newConversation();
    // Settings given before the build were only stored. The flag is tested instead of the pointer,
    // because null is a valid store to be given.
    if (m_settingsGiven)
        applySettings();
}

bool AiChatPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the box's label toggles the box, as a click on a box's own
    // text does.
    if (watched == m_actLabel && event->type() == QEvent::MouseButtonRelease && m_actMode->isEnabled()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press on the label that is dragged off and released elsewhere leaves the box as it
        // was.
        if (mouse->button() == Qt::LeftButton && m_actLabel->rect().contains(mouse->position().toPoint())) {
            // click() emits toggled as a direct click on the box does, so the choice is also
            // stored.
            m_actMode->click();
            return true;
        }
    }
    return LazyPanel::eventFilter(watched, event);
}

void AiChatPanel::setSettings(app::settings::Settings *settings)
{
    m_settings = settings;
    m_settingsGiven = true;
    // Building applies the settings given last.
    if (isBuilt())
        applySettings();
}

// With a null store the switch and the loaded personas stay as they are, but the conversation
// still restarts. Personas are loaded first because newConversation takes its prompt from them.
void AiChatPanel::applySettings()
{
    if (m_settings) {
        // Without the blocker, the value just read would be written straight back to the store.
        const QSignalBlocker blocker(m_actMode);
        // Only the exact text "true" turns the switch on; a missing or different value turns it
        // off.
        m_actMode->setChecked(m_settings->value(u"ai/actMode").value_or(QString()) == QLatin1String("true"));
    }
    reloadPersonas();
    newConversation();
}

void AiChatPanel::reloadPersonas()
{
    ensureBuilt();
    if (m_settings)
        m_personas = app::ai::loadPersonas(*m_settings);
    // Clearing and refilling the box changes its index, and each change would start a new
    // conversation. Blocked, a reload leaves the current conversation with the system message it
    // began with.
    const QSignalBlocker blocker(m_personaBox);
    const QString current = m_personaBox->currentText();
    m_personaBox->clear();
    for (const app::ai::Persona &persona : m_personas)
        m_personaBox->addItem(persona.name);
    // The choice is kept by name because positions can shift: with B chosen in A, B and a reload
    // giving B, C, the index goes from 1 to 0. When the name is gone, the box stays on the first
    // entry.
    const int found = m_personaBox->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        m_personaBox->setCurrentIndex(found);
}

void AiChatPanel::newConversation()
{
    ensureBuilt();
    m_conversation.clear();
    // The box is filled in the order of m_personas, so one index serves both; it is -1 when the
    // box is empty.
    const int index = m_personaBox->currentIndex();
    const QString prompt
        = index >= 0 && index < int(m_personas.size()) ? m_personas[size_t(index)].systemPrompt : defaultSystemPrompt();
    // The system message is the first entry, and every later message is appended behind it.
    m_conversation.push_back({ QStringLiteral("system"), prompt, {}, {} });
    m_transcript->clear();
}

void AiChatPanel::send()
{
    ensureBuilt();
    if (!m_settings)
        return;
    const QString text = m_input->text().trimmed();
    if (text.isEmpty())
        return;
    // An installed check decides alone. Otherwise both endpoint and model must be non-empty.
    const bool configured = m_configured ? m_configured()
                                         : !m_settings->value(u"ai/endpoint").value_or(QString()).isEmpty()
            && !m_settings->value(u"ai/model").value_or(QString()).isEmpty();
    // Tested before anything is recorded, so the typed text stays in the input for another try.
    if (!configured) {
        QMessageBox::information(
            this, tr("AI Not Configured"), tr("Configure an AI provider in AI ▸ AI Settings first."), QMessageBox::Ok);
        return;
    }
    m_conversation.push_back({ QStringLiteral("user"), text, {}, {} });
    appendMessage(QStringLiteral("user"), text);
    m_input->clear();
    // Must precede the signal: a directly connected slot may call finishRequest before the emit
    // returns, and turning busy afterwards would leave the panel disabled with nothing running.
    setBusy(true);
    // The signal passes a reference to the live list, which appendAssistantReply and
    // newConversation change; a receiver that needs it later has to keep a copy.
    Q_EMIT actRequested(m_conversation, m_actMode->isChecked());
}

void AiChatPanel::setBusy(bool busy)
{
    ensureBuilt();
    m_input->setEnabled(!busy);
    m_send->setEnabled(!busy);
    m_actRow->setEnabled(!busy);
    if (busy) {
        // The switch is disabled along with the row, so the wording chosen here keeps matching the
        // request while it runs.
        m_busyLabel->setText(m_actMode->isChecked() ? tr("Working on your project…") : tr("Thinking…"));
        m_busyRow->setAccessibleName(m_busyLabel->text());
    }
    m_busyRow->setVisible(busy);
}

void AiChatPanel::finishRequest(bool ok, const QString &error)
{
    ensureBuilt();
    m_input->setEnabled(true);
    m_send->setEnabled(true);
    m_actRow->setEnabled(true);
    m_busyRow->hide();
    // Comes after enabling the input, because a disabled widget does not take the focus.
    m_input->setFocus(Qt::OtherFocusReason);
    // The warning blocks until it is closed, so the panel is made idle first. The failed message
    // stays in the conversation and goes out again with the next one.
    if (!ok)
        QMessageBox::warning(this, tr("AI Error"), error, QMessageBox::Ok);
}

void AiChatPanel::appendAssistantReply(const QString &text)
{
    ensureBuilt();
    // An empty reply is shown as a hint only; kept out of the conversation, it is not sent back
    // with later requests.
    if (text.trimmed().isEmpty()) {
        m_transcript->append(QStringLiteral("<b>%1:</b> <i>%2</i><br>")
                                 .arg(tr("AI"),
                                     tr("The model sent an empty reply. Try rephrasing, or check the model name in "
                                        "AI Settings.")));
        return;
    }
    m_conversation.push_back({ QStringLiteral("assistant"), text, {}, {} });
    appendMessage(QStringLiteral("assistant"), text);
}

void AiChatPanel::appendChangeNote(const QString &text)
{
    ensureBuilt();
    // Goes to the transcript alone, so the model does not see these notes in the next request.
    m_transcript->append(QStringLiteral("<i>— %1: %2</i>").arg(tr("changed"), text.toHtmlEscaped()));
}

void AiChatPanel::appendMessage(const QString &role, const QString &text)
{
    const QString who = role == QLatin1String("user") ? tr("You") : tr("AI");
    // Both places are filled in a single pass, so a "%1" inside the name or the message is left as
    // it stands.
    m_transcript->append(QStringLiteral("<b>%1:</b> %2<br>").arg(who, text.toHtmlEscaped()));
}

} // namespace iw::desktop::ai
