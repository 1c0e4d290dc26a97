#pragma once

#include "app/ai/airecords.h"

#include <QtWidgets/QDialog>

class QDialogButtonBox;

namespace iw::desktop::ai {

class AiSettingsWidget;

// "AI Settings": the settings form with OK and Cancel. The caller fills it
// with setSettings, runs it and, on Accepted, stores settings(); the dialog
// itself reads and writes nothing. GUI thread only.
class AiSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AiSettingsDialog(QWidget *parent = nullptr);

    void setSettings(const app::ai::AiSettings &settings);
    app::ai::AiSettings settings() const;
    // Where the key is kept, shown under its field.
    void setKeyStatus(const QString &text);

    AiSettingsWidget *form() const { return m_form; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    AiSettingsWidget *m_form = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace iw::desktop::ai
