/*
 * Builds the AI settings form, fills it from a record and reads a record back. The key field is
 * the one part with state of its own, because the stored key can arrive after the form is already
 * shown. One flag says whether the field's content counts as the key, and another marks text the
 * form puts there itself, so that a late answer never replaces what the writer typed. An owner
 * whose key is still pending calls setSettings first and followKey after it.
 */
#include "desktop/ai/aisettingswidget.h"

#include "app/ai/apikeyservice.h"
#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

AiSettingsWidget::AiSettingsWidget(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    outer->addLayout(form);
    // Adds one labelled text row; the rows appear in the order of these calls. The label doubles
    // as the accessible name.
    const auto line = [this, form](const QString &label, const QString &placeholder, const QString &toolTip) {
        auto *edit = new QLineEdit(this);
        edit->setAccessibleName(label);
        edit->setPlaceholderText(placeholder);
        edit->setToolTip(toolTip);
        form->addRow(label, edit);
        return edit;
    };
    m_endpoint = line(tr("Endpoint URL"), QStringLiteral("https://api.openai.com/v1/chat/completions"),
        tr("The OpenAI-compatible chat-completions URL of your provider (a hosted API or a local server such as "
           "Ollama or llama.cpp)."));
    m_key = line(tr("API key"), QString(),
        tr("Your provider API key, sent as a Bearer token. Stored on this computer only, never in the project. "
           "Leave empty for a local server needing none."));
    m_key->setEchoMode(QLineEdit::Password);
    // Any edit the form did not make itself settles the question of the key, even one that leaves
    // the field empty again: from then on followKey leaves the field alone.
    connect(m_key, &QLineEdit::textChanged, this, [this] {
        if (!m_fillingKey)
            m_keyKnown = true;
    });
    // Added without a label, the status takes the full width of the form, where a long sentence
    // can wrap. It stays hidden while there is nothing to say, so no blank row shows.
    m_keyStatus = new QLabel(this);
    m_keyStatus->setWordWrap(true);
    m_keyStatus->setForegroundRole(QPalette::PlaceholderText);
    m_keyStatus->setVisible(false);
    form->addRow(m_keyStatus);
    m_model = line(tr("Model"), QStringLiteral("gpt-4o-mini"),
        tr("The model name to request, e.g. gpt-4o-mini or a local model id."));
    m_temperature = new QDoubleSpinBox(this);
    // Values outside the range are clamped and others rounded to two decimals: a stored 3.5 shows
    // and reads back as 2.0, a stored 0.756 as 0.76.
    m_temperature->setRange(0.0, 2.0);
    m_temperature->setSingleStep(0.1);
    m_temperature->setDecimals(2);
    m_temperature->setValue(0.7);
    m_temperature->setAccessibleName(tr("Temperature"));
    m_temperature->setToolTip(
        tr("Default sampling temperature: 0 is focused and deterministic, higher is more varied."));
    form->addRow(tr("Temperature"), m_temperature);
    m_redact = new QCheckBox(tr("Redact codex names before sending to a cloud endpoint"), this);
    m_redact->setToolTip(tr("When on, entity names from your Codex are replaced with placeholders before a request "
                            "to a cloud (non-local) endpoint, and restored in the reply, so they are not sent "
                            "off-device. This reduces the model's context."));
    form->addRow(m_redact);
    m_embeddingsEndpoint = line(tr("Embeddings URL"), QStringLiteral("https://api.openai.com/v1/embeddings"),
        tr("Optional: an OpenAI-compatible embeddings URL. Set it (and a model) to enable semantic codex retrieval; "
           "the API key above is reused. Leave empty to keep embeddings features off."));
    m_embeddingsModel = line(tr("Embeddings model"), QStringLiteral("text-embedding-3-small"),
        tr("The embeddings model to request, e.g. text-embedding-3-small."));
    m_imageEndpoint = line(tr("Image URL"), QStringLiteral("https://api.openai.com/v1/images/generations"),
        tr("Optional: an OpenAI-compatible image-generation URL. Set it (and a model) to enable image generation; "
           "the API key above is reused. Leave empty to keep image features off."));
    m_imageModel = line(tr("Image model"), QStringLiteral("gpt-image-1"),
        tr("The image model to request, e.g. gpt-image-1 or dall-e-3."));
    m_speechEndpoint = line(tr("Speech URL"), QStringLiteral("https://api.openai.com/v1/audio/speech"),
        tr("Optional: an OpenAI-compatible text-to-speech URL. Set it (and a model) to enable voice generation; the "
           "API key above is reused. Leave empty to keep voice features off."));
    m_speechModel = line(tr("Speech model"), QStringLiteral("tts-1"), tr("The speech model to request, e.g. tts-1."));
    m_speechVoice = line(tr("Speech voice"), QStringLiteral("alloy"),
        tr("The voice to use, e.g. alloy. Leave empty for the provider's default."));
    m_tokenBudget = new QSpinBox(this);
    // The upper bound stays below the largest int, 2147483647, which is what a QSpinBox holds. A
    // negative budget clamps to 0 and so means no limit.
    m_tokenBudget->setRange(0, 2000000000);
    m_tokenBudget->setSuffix(tr(" tokens"));
    m_tokenBudget->setAccessibleName(tr("Session token budget"));
    m_tokenBudget->setToolTip(tr("A cap on tokens spent per session (all AI features combined). 0 means no limit; "
                                 "you get a warning once a session's usage passes it."));
    form->addRow(tr("Session token budget"), m_tokenBudget);
    auto *note = new QLabel(tr("Inkwarden connects only to the provider you choose here. A cloud endpoint sends the "
                               "text you ask about off this device, so use one you trust for sensitive work -- or "
                               "point this at a local server to keep everything on your machine."),
        this);
    note->setWordWrap(true);
    outer->addWidget(note);
}

void AiSettingsWidget::setSettings(const app::ai::AiSettings &settings)
{
    m_endpoint->setText(settings.endpoint);
    // setText emits textChanged before it returns, so the flag has to surround exactly this call;
    // without it, loading a record would look like typing.
    m_fillingKey = true;
    m_key->setText(settings.apiKey);
    m_fillingKey = false;
    // Set after the text, and from the record alone: a pending key leaves the field open for
    // followKey to fill, while a record that is not pending counts as known even when its key is
    // empty.
    m_keyKnown = !settings.pendingKey;
    m_model->setText(settings.model);
    m_temperature->setValue(settings.temperature);
    m_redact->setChecked(settings.redactOnCloud);
    m_embeddingsEndpoint->setText(settings.embeddingsEndpoint);
    m_embeddingsModel->setText(settings.embeddingsModel);
    m_imageEndpoint->setText(settings.imageEndpoint);
    m_imageModel->setText(settings.imageModel);
    m_speechEndpoint->setText(settings.speechEndpoint);
    m_speechModel->setText(settings.speechModel);
    m_speechVoice->setText(settings.speechVoice);
    m_tokenBudget->setValue(settings.tokenBudget);
}

app::ai::AiSettings AiSettingsWidget::settings() const
{
    app::ai::AiSettings settings;
    // A pasted address often brings blanks along. A field holding only blanks reads back empty,
    // the same as one never filled in.
    settings.endpoint = m_endpoint->text().trimmed();
    // A key may legitimately end in blanks; it goes out as typed.
    settings.apiKey = m_key->text();
    settings.model = m_model->text().trimmed();
    // The record says nothing here about a key still being read: an empty apiKey can mean no key
    // or one not yet known, and keyKnown() tells the two apart.
    settings.temperature = m_temperature->value();
    settings.redactOnCloud = m_redact->isChecked();
    settings.embeddingsEndpoint = m_embeddingsEndpoint->text().trimmed();
    settings.embeddingsModel = m_embeddingsModel->text().trimmed();
    settings.imageEndpoint = m_imageEndpoint->text().trimmed();
    settings.imageModel = m_imageModel->text().trimmed();
    settings.speechEndpoint = m_speechEndpoint->text().trimmed();
    settings.speechModel = m_speechModel->text().trimmed();
    settings.speechVoice = m_speechVoice->text().trimmed();
    settings.tokenBudget = m_tokenBudget->value();
    return settings;
}

void AiSettingsWidget::setKeyStatus(const QString &text)
{
    m_keyStatus->setText(text);
    m_keyStatus->setVisible(!text.isEmpty());
}

// Loads the key and shows it either at once or when the service reports that it has settled. The
// field is filled only while the key is unknown; on a form that never got a pending record, just
// the sentence below the field changes.
void AiSettingsWidget::followKey(app::ai::ApiKeyService &keys)
{
    // Deleting the earlier watch cuts its connection, so following again cannot leave two answers
    // writing to the form.
    delete m_keyWatch.data();
    const auto show = [this](app::ai::ApiKeyService &settled) {
        // If the writer typed a key while the store was being asked, m_keyKnown is already true:
        // the typed text stays and only the status line is updated.
        if (!m_keyKnown) {
            m_fillingKey = true;
            m_key->setText(settled.key());
            m_fillingKey = false;
            m_keyKnown = true;
        }
        setKeyStatus(settled.statusText());
    };
    keys.load();
    // The service may have its answer already, and then no later signal can be counted on, so the
    // state is checked before any waiting begins.
    if (keys.isSettled()) {
        show(keys);
        return;
    }
    setKeyStatus(tr("Asking the system's secret store for the API key…"));
    // The watch is both context of the connection and child of the form: deleting the form or
    // starting a new follow ends the connection, so the lambda does not run on a form that is
    // gone.
    auto *watch = new QObject(this);
    m_keyWatch = watch;
    connect(&keys, &app::ai::ApiKeyService::settled, watch, [this, keys = QPointer(&keys), show, watch] {
        // A call made after this answer was sent is answered by a later one;
        // an answer still queued when the watch or the service ended is
        // dropped.
        if (watch != m_keyWatch || !keys || !keys->isSettled())
            return;
        // Cleared before anything else, so a second answer no longer matches the watch.
        // deleteLater is used because the watch is the context of the very connection now being
        // served.
        m_keyWatch.clear();
        watch->deleteLater();
        show(*keys);
    });
}

} // namespace iw::desktop::ai
