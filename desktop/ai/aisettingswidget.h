#pragma once

#include "app/ai/airecords.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace iw::desktop::ai {

// The AI settings form: the service addresses, models, the key (shown
// masked), the temperature, the cloud redaction and the token budget. It
// only shows and returns an AiSettings record; whoever owns it loads and
// stores the record (the key through the secret store, never the settings
// file). Placeholders are hints: an empty field reads back empty. GUI
// thread only.
class AiSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AiSettingsWidget(QWidget *parent = nullptr);

    // Every field into its control; the spin boxes clamp to their ranges.
    void setSettings(const app::ai::AiSettings &settings);
    // The controls read back: texts trimmed, except the key, which is kept
    // exactly as typed.
    app::ai::AiSettings settings() const;
    // One sentence under the key field saying where the key is kept.
    void setKeyStatus(const QString &text);

    QLineEdit *endpointEdit() const { return m_endpoint; }
    QLineEdit *keyEdit() const { return m_key; }
    QLineEdit *modelEdit() const { return m_model; }
    QDoubleSpinBox *temperatureBox() const { return m_temperature; }
    QSpinBox *tokenBudgetBox() const { return m_tokenBudget; }

private:
    QLineEdit *m_endpoint = nullptr;
    QLineEdit *m_key = nullptr;
    QLabel *m_keyStatus = nullptr;
    QLineEdit *m_model = nullptr;
    QDoubleSpinBox *m_temperature = nullptr;
    QCheckBox *m_redact = nullptr;
    QLineEdit *m_embeddingsEndpoint = nullptr;
    QLineEdit *m_embeddingsModel = nullptr;
    QLineEdit *m_imageEndpoint = nullptr;
    QLineEdit *m_imageModel = nullptr;
    QLineEdit *m_speechEndpoint = nullptr;
    QLineEdit *m_speechModel = nullptr;
    QLineEdit *m_speechVoice = nullptr;
    QSpinBox *m_tokenBudget = nullptr;
};

} // namespace iw::desktop::ai
