/*
 * Shows the AI settings as a form and reads them back. The constructor builds the rows,
 * setSettings() copies a settings value into the controls, and settings() makes a new value from
 * what they hold at that moment. Nothing is stored or signalled here, so the caller has to fetch
 * and save the result. The status line under the key is set on its own through setKeyStatus() and
 * is not part of the settings.
 */
#include "desktop/shell/aisettingswidget.h"

#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <limits>

namespace iw::desktop::shell {

AiSettingsWidget::AiSettingsWidget(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    theme::applyFormLayoutStyle(form);
    // Adds a labelled row at the end of the form, so the order of the calls is the order of the
    // rows.
    const auto line = [this, form](const QString &label, const QString &accessible) {
        auto *edit = new QLineEdit(this);
        edit->setAccessibleName(accessible);
        form->addRow(label, edit);
        return edit;
    };
    m_endpoint = line(tr("Chat endpoint"), tr("Chat endpoint"));
    m_endpoint->setPlaceholderText(tr("https://api.example.com/v1/chat/completions"));
    m_key = line(tr("API key"), tr("API key"));
    // Masks the display only; text() still returns the key as typed.
    m_key->setEchoMode(QLineEdit::Password);
    m_keyStatus = new QLabel(this);
    m_keyStatus->setWordWrap(true);
    m_keyStatus->setForegroundRole(QPalette::PlaceholderText);
    m_keyStatus->setVisible(false);
    form->addRow(m_keyStatus);
    m_model = line(tr("Model"), tr("Model"));
    m_temperature = new QDoubleSpinBox(this);
    // The spin box bounds and rounds what setSettings() gives it, so settings() can return a
    // different number: 2.5 comes back as 2.0, and 0.333 as 0.33.
    m_temperature->setRange(0.0, 2.0);
    m_temperature->setSingleStep(0.1);
    m_temperature->setDecimals(2);
    m_temperature->setAccessibleName(tr("Temperature"));
    form->addRow(tr("Temperature"), m_temperature);
    m_redact = new QCheckBox(tr("Replace listed names before text goes to a cloud service"), this);
    form->addRow(m_redact);
    m_embeddingsEndpoint = line(tr("Embeddings endpoint"), tr("Embeddings endpoint"));
    m_embeddingsModel = line(tr("Embeddings model"), tr("Embeddings model"));
    m_imageEndpoint = line(tr("Image endpoint"), tr("Image endpoint"));
    m_imageModel = line(tr("Image model"), tr("Image model"));
    m_speechEndpoint = line(tr("Speech endpoint"), tr("Speech endpoint"));
    m_speechModel = line(tr("Speech model"), tr("Speech model"));
    m_speechVoice = line(tr("Speech voice"), tr("Speech voice"));
    m_tokenBudget = new QSpinBox(this);
    m_tokenBudget->setRange(0, std::numeric_limits<int>::max());
    // Shown in place of the minimum, so a value of 0 reads as "No budget".
    m_tokenBudget->setSpecialValueText(tr("No budget"));
    m_tokenBudget->setAccessibleName(tr("Token budget per session"));
    form->addRow(tr("Token budget per session"), m_tokenBudget);
}

void AiSettingsWidget::setSettings(const app::ai::AiSettings &settings)
{
    m_endpoint->setText(settings.endpoint);
    m_key->setText(settings.apiKey);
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
    // A negative budget is shown as 0, and settings() then returns 0.
    m_tokenBudget->setValue(std::max(settings.tokenBudget, 0));
}

// Starts from a default AiSettings, not from the one given to setSettings(), so a field without a
// control here would not be carried over. Text is trimmed, so " abc " becomes "abc"; spaces around
// a pasted key or endpoint are dropped.
app::ai::AiSettings AiSettingsWidget::settings() const
{
    app::ai::AiSettings settings;
    settings.endpoint = m_endpoint->text().trimmed();
    settings.apiKey = m_key->text().trimmed();
    settings.model = m_model->text().trimmed();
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

// An empty text hides the row, which is also its state until the first call.
void AiSettingsWidget::setKeyStatus(const QString &text)
{
    m_keyStatus->setText(text);
    m_keyStatus->setVisible(!text.isEmpty());
}

} // namespace iw::desktop::shell
