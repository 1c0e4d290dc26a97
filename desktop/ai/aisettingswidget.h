#pragma once

#include "app/ai/airecords.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace iw::app::ai {
class ApiKeyService;
}

namespace iw::desktop::ai {

// The AI settings form: the service addresses, models, the key (shown
// masked), the temperature, the cloud redaction and the token budget. It
// only shows and returns an AiSettings record; whoever owns it loads and
// stores the record (the key through the secret store, never the settings
// file). Placeholders are hints: an empty field reads back empty. The key
// may still be on its way from the secret store: the form then says so and
// fills it in once it is known. GUI thread only.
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
    // The key field and the sentence under it follow the key storage: until
    // the store has answered every call made so far, the sentence says the
    // store is being asked; then the stored key fills the field (unless a
    // key was typed meanwhile, which stays) and the sentence says where it
    // is kept. The storage outlives the form or the following ends with it.
    void followKey(app::ai::ApiKeyService &keys);
    // Whether the key field holds the stored key or one typed into it; false
    // while the stored key is still being read and none was typed, when
    // settings() holds no key worth saving.
    bool keyKnown() const { return m_keyKnown; }

    QLineEdit *endpointEdit() const { return m_endpoint; }
    QLineEdit *keyEdit() const { return m_key; }
    QLabel *keyStatusLabel() const { return m_keyStatus; }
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
    bool m_keyKnown = true;
    // Set while the form itself fills the key field, so that only a typed
    // key counts as one the writer entered.
    bool m_fillingKey = false;
    // The connection to the key storage's answer; a new follow replaces it.
    QPointer<QObject> m_keyWatch;
};

} // namespace iw::desktop::ai
