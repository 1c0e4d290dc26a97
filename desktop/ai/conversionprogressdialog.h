#pragma once

#include "app/conversion/conversionproposal.h"

#include <QtWidgets/QDialog>

#include <atomic>
#include <memory>

class QEventLoop;
class QHBoxLayout;
class QLabel;
class QProgressBar;

namespace iw::desktop::ai {

// The window-modal dialog of a running folder conversion: progress with a
// percentage, the run's questions as answer buttons, and Cancel. The worker
// reaches it only through queued calls (progress), blocking queued calls
// (questions) and isCancelled(). It never closes itself: Escape, the close
// button and Cancel all cancel the run; its owner deletes it when the run
// has ended. Everything but isCancelled() on the GUI thread.
class ConversionProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConversionProgressDialog(QWidget *parent = nullptr);
    ~ConversionProgressDialog() override;

    void setProgress(int done, int total, const QString &text);
    // Shows the question and waits (in a local event loop, the GUI staying
    // responsive) for a button or a cancel; the index chosen, else the
    // question's default.
    int askQuestion(const app::conversion::ConversionQuestion &question);
    void requestCancel();
    void reject() override;
    // Any thread.
    bool isCancelled() const { return m_cancelled->load(); }
    // The flag isCancelled() reads, for a run that may outlive the dialog.
    std::shared_ptr<const std::atomic_bool> cancelFlag() const { return m_cancelled; }

    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    QWidget *questionPanel() const { return m_questionPanel; }

private:
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_detail = nullptr;
    QWidget *m_questionPanel = nullptr;
    QHBoxLayout *m_choices = nullptr;
    QEventLoop *m_pending = nullptr;
    int m_answer = -1;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
};

} // namespace iw::desktop::ai
