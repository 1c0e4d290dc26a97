#pragma once

#include "core/foundation/id.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace iw::desktop::planning {

// The "Sprint" dock: a timed writing sprint that counts the words added in
// the editor, fed by setWordCount. Words deleted never count below zero in a
// document, and words written in a document left are kept. A sprint changes
// nothing in the project. GUI thread only.
class SprintPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SprintPanel(QWidget *parent = nullptr);
    ~SprintPanel() override;

    // "15:00" for 900 seconds, "1:05" for 65.
    static QString formatClock(int seconds);

    // The editor's word count and the document it belongs to.
    void setWordCount(int words, core::foundation::ContentId documentId);
    // Starts a sprint, or ends the one running.
    void toggleSprint();
    // One second of the sprint's clock.
    void tick();

    bool isRunning() const { return m_running; }
    QSpinBox *durationSpin() const { return m_durationSpin; }
    QSpinBox *goalSpin() const { return m_goalSpin; }
    QPushButton *startButton() const { return m_startButton; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *resultLabel() const { return m_resultLabel; }
    QTimer *timer() const { return m_timer; }

private:
    int wordsWritten() const;
    void updateSprintDisplay();
    void finishSprint();

    QSpinBox *m_durationSpin = nullptr;
    QSpinBox *m_goalSpin = nullptr;
    QPushButton *m_startButton = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_resultLabel = nullptr;
    QTimer *m_timer = nullptr;
    bool m_running = false;
    int m_remainingSeconds = 0;
    int m_totalSeconds = 0;
    int m_currentWords = 0;
    core::foundation::ContentId m_currentDocumentId;
    int m_baselineWords = 0;
    int m_bankedWords = 0;
};

} // namespace iw::desktop::planning
