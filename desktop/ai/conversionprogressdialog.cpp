/*
 * Shows the progress of a running conversion and puts its questions to the user. The cancel flag
 * and the pointer to the waiting event loop tie the methods together: askQuestion() publishes its
 * local loop in m_pending, and cancelling or destroying the dialog sets the flag first and then
 * quits that loop.
 */
#include "desktop/ai/conversionprogressdialog.h"

#include <QtCore/QEventLoop>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

ConversionProgressDialog::ConversionProgressDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Convert a Folder with AI"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(tr("Scanning the folder…"), this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_bar = new QProgressBar(this);
    // A range of 0 to 0 makes the bar show a busy state until setProgress() gets a known total.
    m_bar->setRange(0, 0);
    m_bar->setAccessibleName(tr("Conversion progress"));
    layout->addWidget(m_bar);
    m_questionPanel = new QWidget(this);
    auto *questionLayout = new QVBoxLayout(m_questionPanel);
    questionLayout->setContentsMargins(0, 8, 0, 0);
    m_question = new QLabel(m_questionPanel);
    m_question->setWordWrap(true);
    QFont bold = m_question->font();
    bold.setWeight(QFont::Bold);
    m_question->setFont(bold);
    questionLayout->addWidget(m_question);
    m_detail = new QLabel(m_questionPanel);
    m_detail->setWordWrap(true);
    questionLayout->addWidget(m_detail);
    auto *choiceHolder = new QWidget(m_questionPanel);
    m_choices = new QHBoxLayout(choiceHolder);
    m_choices->setContentsMargins(0, 4, 0, 0);
    questionLayout->addWidget(choiceHolder);
    m_questionPanel->hide();
    layout->addWidget(m_questionPanel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConversionProgressDialog::requestCancel);
    layout->addWidget(buttons);
    resize(520, 200);
}

ConversionProgressDialog::~ConversionProgressDialog()
{
    // A run still going when its dialog goes (with the window) makes no
    // further model call.
    m_cancelled->store(true);
    if (m_pending)
        m_pending->quit();
}

void ConversionProgressDialog::setProgress(int done, int total, const QString &text)
{
    // A total below 1 changes the text alone, which also keeps the division below from dividing by
    // zero.
    if (total >= 1) {
        m_bar->setRange(0, total);
        m_bar->setValue(done);
        // Widened before multiplying so that a large count does not overflow int. The division
        // rounds down: 3 of 8 gives 37%.
        const qint64 percent = qint64(done) * 100 / total;
        m_status->setText(tr("%1% — %2").arg(QString::number(percent), text));
    } else {
        m_status->setText(text);
    }
}

int ConversionProgressDialog::askQuestion(const app::conversion::ConversionQuestion &question)
{
    m_question->setText(question.file);
    m_detail->setText(question.text);
    // Deleting a layout item does not delete its widget, so the previous question's buttons are
    // deleted separately.
    while (QLayoutItem *item = m_choices->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Set before waiting, so a cancel returns the default choice.
    m_answer = question.defaultChoice;
    QEventLoop loop;
    m_pending = &loop;
    for (int i = 0; i < question.choices.size(); ++i) {
        auto *button = new QPushButton(question.choices.at(i), m_choices->parentWidget());
        connect(button, &QPushButton::clicked, this, [this, i, &loop] {
            m_answer = i;
            loop.quit();
        });
        m_choices->addWidget(button);
        if (i == question.defaultChoice) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    m_questionPanel->show();
    show();
    raise();
    activateWindow();
    // Quitting a loop that has not started has no effect, so a run cancelled earlier must skip
    // exec() or it would wait for a click.
    if (!m_cancelled->load())
        loop.exec();
    m_pending = nullptr;
    // The answer buttons remain until the next question and their handlers refer to this call's
    // loop, so they are hidden before it goes out of scope.
    m_questionPanel->hide();
    return m_answer;
}

void ConversionProgressDialog::requestCancel()
{
    m_cancelled->store(true);
    m_status->setText(tr("Cancelling…"));
    if (m_pending)
        m_pending->quit();
}

void ConversionProgressDialog::reject()
{
    // QDialog::reject() is not called, as it would hide the dialog while the run is still winding
    // down.
    requestCancel();
}

} // namespace iw::desktop::ai
