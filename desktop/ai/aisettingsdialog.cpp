/*
 * Puts the settings form in a dialog above OK and Cancel and passes records and the key status
 * straight through to it, so trimming, clamping and the tracking of the key happen in the form.
 */
#include "desktop/ai/aisettingsdialog.h"

#include "desktop/ai/aisettingswidget.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

AiSettingsDialog::AiSettingsDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("AI Settings"));
    auto *layout = new QVBoxLayout(this);
    m_form = new AiSettingsWidget(this);
    layout->addWidget(m_form);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    // Both buttons only close the dialog: after Cancel the form still returns the edited values.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AiSettingsDialog::setSettings(const app::ai::AiSettings &settings)
{
    m_form->setSettings(settings);
}

app::ai::AiSettings AiSettingsDialog::settings() const
{
    return m_form->settings();
}

void AiSettingsDialog::setKeyStatus(const QString &text)
{
    m_form->setKeyStatus(text);
}

} // namespace iw::desktop::ai
