#pragma once

// Answers to the window's modal dialogs for the widget tests. Each call arms
// a poll that waits for the next modal window of its kind to open (it may
// open only after a worker has finished, so a single zero-time shot would
// fire too early), answers it through its real buttons or fields, and then
// stops; a poll that never finds one stops after ten seconds (or the
// patience the caller gives, for a dialog that follows long work), or at
// stopModalAnswers (the fixtures' TearDown). The records
// the caller passes in must outlive the answer.

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>
#include <vector>

namespace iw::test {

// The polls still waiting; stopModalAnswers ends them, so that one test's
// unanswered poll cannot answer the next test's dialog.
inline std::vector<QPointer<QTimer>> &modalPolls()
{
    static std::vector<QPointer<QTimer>> polls;
    return polls;
}

inline void stopModalAnswers()
{
    for (const QPointer<QTimer> &poll : modalPolls()) {
        if (poll) {
            poll->stop();
            poll->deleteLater();
        }
    }
    modalPolls().clear();
}

// Calls `answer` with the next active modal window that is a T.
template <typename T> void whenModalOpens(std::function<void(T *)> answer, int patienceMs = 10000)
{
    auto *poll = new QTimer;
    modalPolls().emplace_back(poll);
    poll->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, answer, patienceMs] {
        T *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        // A window-modal progress dialog of the window can stand on top of
        // the modal stack for a moment: a visible modal T is looked for too.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (modal)
                break;
            T *candidate = qobject_cast<T *>(widget);
            if (candidate && candidate->isVisible() && candidate->isModal())
                modal = candidate;
        }
        if (!modal && clock->elapsed() < patienceMs)
            return;
        poll->stop();
        poll->deleteLater();
        if (modal)
            answer(modal);
    });
    poll->start();
}

// What a message box said: its title and text.
struct Told
{
    QString title;
    QString text;
    bool shown = false;
};

// Clicks the standard button, or the button with that text, of the next
// message box.
// `next`, when given, runs once this box is answered (to answer the box that
// follows it).
inline void answerMessageBox(QMessageBox::StandardButton button, Told *told = nullptr, const QString &buttonText = {},
    std::function<void()> next = {}, int patienceMs = 10000)
{
    whenModalOpens<QMessageBox>(
        [button, told, buttonText, next](QMessageBox *box) {
            if (next)
                next();
            if (told) {
                told->title = box->windowTitle();
                told->text = box->text();
                told->shown = true;
            }
            QAbstractButton *target = buttonText.isEmpty() ? box->button(button) : nullptr;
            if (!buttonText.isEmpty()) {
                for (QAbstractButton *candidate : box->buttons()) {
                    if (candidate->text() == buttonText)
                        target = candidate;
                }
            }
            if (target)
                target->click();
            else
                box->close();
        },
        patienceMs);
}

// Picks the path in the next file dialog (an empty path cancels it).
inline void chooseInFileDialog(const QString &path)
{
    whenModalOpens<QFileDialog>([path](QFileDialog *dialog) {
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name field and accepted as a writer does: the
        // dialog then checks the typed path itself, whether or not its file
        // model (which a thread fills) has reached that folder yet.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(path);
        else
            dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}

} // namespace iw::test
