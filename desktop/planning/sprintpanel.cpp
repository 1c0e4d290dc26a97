/*
 * Runs a countdown and measures the words gained meanwhile. toggleSprint fixes the baseline, a
 * timer drives tick once a second, and setWordCount brings in new totals; finishSprint turns the
 * state into a result line and unlocks the inputs. Counts are stored while no sprint runs too,
 * because the latest one becomes the next baseline.
 */
#include "desktop/planning/sprintpanel.h"

#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <cmath>

namespace iw::desktop::planning {

SprintPanel::SprintPanel(QWidget *parent) : QWidget(parent)
{
    m_durationSpin = new QSpinBox;
    m_durationSpin->setRange(1, 180);
    m_durationSpin->setValue(15);
    m_durationSpin->setSuffix(tr(" min"));
    m_durationSpin->setToolTip(tr("How long the writing sprint runs."));
    m_durationSpin->setAccessibleName(tr("Duration"));
    m_goalSpin = new QSpinBox;
    m_goalSpin->setRange(0, 100000);
    m_goalSpin->setValue(0);
    m_goalSpin->setSpecialValueText(tr("No goal"));
    m_goalSpin->setSuffix(tr(" words"));
    m_goalSpin->setToolTip(tr("Optional word target to reach during the sprint (0 = no goal)."));
    m_goalSpin->setAccessibleName(tr("Word goal"));
    auto *form = new QFormLayout;
    form->addRow(tr("Duration"), m_durationSpin);
    form->addRow(tr("Word goal"), m_goalSpin);

    // Has to match the duration set above: 15 minutes * 60 = 900 seconds.
    m_timeLabel = new QLabel(formatClock(900));
    m_timeLabel->setToolTip(tr("Time remaining in the current sprint."));
    m_startButton = new QPushButton(tr("Start"));
    m_startButton->setToolTip(tr("Start the sprint, or stop it early."));
    auto *row = new QHBoxLayout;
    row->addWidget(m_timeLabel);
    row->addStretch();
    row->addWidget(m_startButton);

    m_statusLabel = new QLabel(tr("Ready"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setToolTip(tr("Words written so far this sprint, and progress toward the goal."));
    m_resultLabel = new QLabel;
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(row);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_resultLabel);
    layout->addStretch();

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &SprintPanel::tick);
    connect(m_startButton, &QPushButton::clicked, this, &SprintPanel::toggleSprint);
}

SprintPanel::~SprintPanel() = default;

QString SprintPanel::formatClock(int seconds)
{
    // Minutes are not carried into hours, so the longest sprint, 10800 seconds, reads "180:00".
    return tr("%1:%2").arg(QString::number(seconds / 60), QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar(u'0')));
}

int SprintPanel::wordsWritten() const
{
    // With 30 words banked, a baseline of 500 and a current count of 620, the result is 150.
    // Cutting the text down to 480 gives 30: the loss is clamped to zero and does not eat into the
    // bank.
    return m_bankedWords + std::max(0, m_currentWords - m_baselineWords);
}

void SprintPanel::setWordCount(int words, core::foundation::ContentId documentId)
{
    if (m_running && documentId != m_currentDocumentId) {
        // The gain of the document being left is banked from its last count, so this must come
        // before m_currentWords is overwritten. Going from 500 to 620 banks 120; if the next
        // document arrives with 2000 words, its baseline is 2000 and the text it already had earns
        // nothing.
        m_bankedWords += std::max(0, m_currentWords - m_baselineWords);
        m_baselineWords = words;
    }
    m_currentWords = words;
    m_currentDocumentId = documentId;
    if (m_running)
        updateSprintDisplay();
}

void SprintPanel::toggleSprint()
{
    if (m_running) {
        finishSprint();
        return;
    }
    m_running = true;
    m_totalSeconds = m_durationSpin->value() * 60;
    // The total is kept beside the countdown so that finishSprint can tell the time elapsed when a
    // sprint is stopped early.
    m_remainingSeconds = m_totalSeconds;
    m_baselineWords = m_currentWords;
    m_bankedWords = 0;
    m_startButton->setText(tr("Stop"));
    // Both inputs stay locked during the run, since the display and the final summary read the
    // goal straight from its spin box.
    m_durationSpin->setEnabled(false);
    m_goalSpin->setEnabled(false);
    m_resultLabel->clear();
    m_timer->start();
    updateSprintDisplay();
}

void SprintPanel::tick()
{
    // tick is public; without this check a call outside a sprint would end one that never began.
    if (!m_running)
        return;
    // Time is measured in ticks: a sprint of one minute ends on the 60th, which brings the count
    // to 0.
    --m_remainingSeconds;
    if (m_remainingSeconds > 0) {
        updateSprintDisplay();
        return;
    }
    m_remainingSeconds = 0;
    updateSprintDisplay();
    finishSprint();
}

void SprintPanel::updateSprintDisplay()
{
    m_timeLabel->setText(formatClock(m_remainingSeconds));
    QString status = tr("%1 words written").arg(wordsWritten());
    if (m_goalSpin->value() > 0)
        status += tr(" of %1").arg(m_goalSpin->value());
    m_statusLabel->setText(status);
}

void SprintPanel::finishSprint()
{
    m_timer->stop();
    m_running = false;
    const int words = wordsWritten();
    const int elapsed = m_totalSeconds - m_remainingSeconds;
    // The rate uses the time elapsed, not the time planned: 100 words stopped after 240 seconds
    // make 100 / 4.0 = 25. A sprint stopped before its first tick has no elapsed time and gets 0
    // in place of a division by zero.
    const qint64 perMinute = elapsed > 0 ? static_cast<qint64>(std::round(words / (elapsed / 60.0))) : 0;
    QString summary = tr("Sprint over: %1 words in %2 (%3 wpm).")
                          .arg(QString::number(words), formatClock(elapsed), QString::number(perMinute));
    if (m_goalSpin->value() > 0)
        summary += words < m_goalSpin->value() ? tr(" Goal not reached.") : tr(" Goal met!");
    m_resultLabel->setText(summary);
    m_startButton->setText(tr("Start"));
    m_durationSpin->setEnabled(true);
    m_goalSpin->setEnabled(true);
    m_statusLabel->setText(tr("Ready"));
    // The clock goes back to the full chosen duration, while the result line stays until the next
    // start clears it.
    m_timeLabel->setText(formatClock(m_durationSpin->value() * 60));
}

} // namespace iw::desktop::planning
