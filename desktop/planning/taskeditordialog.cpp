/*
 * Builds a form for one task, loads the task into it and, on OK, hands the form's contents to
 * editTask(). The constructor creates every field and calls fill() last; accept() runs
 * applyChanges() and closes the dialog only when that returns true. No Task pointer is kept
 * between the two: both fill() and applyChanges() look the task up again by m_taskId. The combo
 * rows and m_linkIds built in the constructor are what both methods use to translate between
 * stored values and rows.
 */
#include "desktop/planning/taskeditordialog.h"

#include "app/content/displayname.h"
#include "app/planning/taskoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/task/taskboard.h"
#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>

namespace iw::desktop::planning {

using core::foundation::ContentId;
using core::task::Task;

namespace {

// A check box that switches a date edit on and off, side by side.
QWidget *dateRow(QCheckBox *check, QDateEdit *edit)
{
    // The row is created without a parent and adopts both widgets through its layout; the form
    // then adopts the row when the caller adds it.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(check);
    layout->addWidget(edit, 1);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The check box starts unticked and toggled() fires only when the state changes, so the
    // matching disabled state has to be set by hand here.
    edit->setEnabled(false);
    QObject::connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    return row;
}

// Selects by the stored name in the item data, never by the translated text. findData() returns -1
// when no row carries the name; row 0 is then taken so that the combo is not left without a
// choice.
void selectByData(QComboBox *combo, const QString &data)
{
    const int index = combo->findData(data);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

// An invalid date stands for "no date": the box is unticked and the edit is greyed out but holds
// today, which is where the writer starts after ticking the box.
void showDate(QCheckBox *check, QDateEdit *edit, const QDate &date)
{
    check->setChecked(date.isValid());
    // Set directly as well, because setChecked() emits nothing when the box already has that
    // state.
    edit->setEnabled(date.isValid());
    edit->setDate(date.isValid() ? date : QDate::currentDate());
}

} // namespace

TaskEditorDialog::TaskEditorDialog(app::workspace::Workspace *workspace, ContentId taskId, QWidget *parent)
    : QDialog(parent), m_workspace(workspace), m_taskId(taskId)
{
    setWindowTitle(tr("Edit Task"));
    // Installing the layout on the dialog makes each addRow() reparent its widgets to the dialog,
    // which deletes them; that is why the fields are created without a parent.
    auto *form = new QFormLayout(this);
    theme::applyDialogMargins(form);
    theme::applyFormLayoutStyle(form);

    m_titleEdit = new QLineEdit;
    m_titleEdit->setAccessibleName(tr("Title"));
    form->addRow(tr("Title"), m_titleEdit);

    m_detailsEdit = new QPlainTextEdit;
    m_detailsEdit->setPlaceholderText(tr("Details (optional)"));
    // Tab moves on to the next field instead of entering a tab character.
    m_detailsEdit->setTabChangesFocus(true);
    m_detailsEdit->setFixedHeight(72);
    m_detailsEdit->setAccessibleName(tr("Details"));
    form->addRow(tr("Details"), m_detailsEdit);

    m_completedCheck = new QCheckBox(tr("Completed"));
    form->addRow(QString(), m_completedCheck);

    m_statusCombo = new QComboBox;
    // Editable, so a status outside the three rows can be typed, and setCurrentText() in fill()
    // can show one that a task already has.
    m_statusCombo->setEditable(true);
    // The statuses are the stored column names of the board, not display texts.
    m_statusCombo->addItems({ QStringLiteral("To Do"), QStringLiteral("Doing"), QStringLiteral("Done") });
    m_statusCombo->setAccessibleName(tr("Status"));
    form->addRow(tr("Status"), m_statusCombo);

    m_boardCombo = new QComboBox;
    // Editable for the same reason: the rows only suggest known boards, and applyChanges() reads
    // the text, not the row.
    m_boardCombo->setEditable(true);
    m_boardCombo->setAccessibleName(tr("Board"));
    if (m_workspace) {
        for (const QString &board : core::task::boardNames(m_workspace->project()))
            m_boardCombo->addItem(board);
    }
    form->addRow(tr("Board"), m_boardCombo);

    m_priorityCombo = new QComboBox;
    // The text is translated, the data is the fixed name that fill() searches for and
    // applyChanges() converts back. Changing a data string breaks that round trip.
    m_priorityCombo->addItem(tr("Low"), QStringLiteral("low"));
    m_priorityCombo->addItem(tr("Normal"), QStringLiteral("normal"));
    m_priorityCombo->addItem(tr("High"), QStringLiteral("high"));
    m_priorityCombo->addItem(tr("Urgent"), QStringLiteral("urgent"));
    m_priorityCombo->setAccessibleName(tr("Priority"));
    form->addRow(tr("Priority"), m_priorityCombo);

    m_hasDueCheck = new QCheckBox(tr("Has due date"));
    m_dueDateEdit = new QDateEdit(QDate::currentDate());
    m_dueDateEdit->setAccessibleName(tr("Due date"));
    form->addRow(tr("Due"), dateRow(m_hasDueCheck, m_dueDateEdit));

    m_linkCombo = new QComboBox;
    m_linkCombo->setAccessibleName(tr("About"));
    m_linkCombo->addItem(tr("(none)"));
    // The null id pairs with the "(none)" row. It also keeps m_linkIds from ever being empty,
    // which the front() fallback in applyChanges() needs.
    m_linkIds.push_back(ContentId());
    if (m_workspace) {
        const core::project::Project &project = m_workspace->project();
        for (const ContentId &id : project.objectIds()) {
            const QString name = app::content::displayName(project.object(id));
            // A nameless object is skipped before either list grows, so both stay in step. With
            // objects A, B and C where B has no name, the rows are (none), A, C and the ids null,
            // A, C: row 2 is C in both.
            if (name.isEmpty())
                continue;
            m_linkCombo->addItem(name);
            m_linkIds.push_back(id);
        }
    }
    form->addRow(tr("About"), m_linkCombo);

    form->addRow(new QLabel(tr("Submission (leave blank for an ordinary task)")));

    m_sentToEdit = new QLineEdit;
    m_sentToEdit->setPlaceholderText(tr("Agent / publisher / contest name"));
    m_sentToEdit->setAccessibleName(tr("Sent to"));
    form->addRow(tr("Sent to"), m_sentToEdit);

    m_recipientTypeCombo = new QComboBox;
    m_recipientTypeCombo->addItem(tr("Agent"), QStringLiteral("agent"));
    m_recipientTypeCombo->addItem(tr("Publisher"), QStringLiteral("publisher"));
    m_recipientTypeCombo->addItem(tr("Magazine"), QStringLiteral("magazine"));
    m_recipientTypeCombo->addItem(tr("Contest"), QStringLiteral("contest"));
    m_recipientTypeCombo->addItem(tr("Other"), QStringLiteral("other"));
    m_recipientTypeCombo->setAccessibleName(tr("Recipient type"));
    form->addRow(tr("Recipient type"), m_recipientTypeCombo);

    m_hasSubmittedCheck = new QCheckBox(tr("Has submitted date"));
    m_submittedDateEdit = new QDateEdit(QDate::currentDate());
    m_submittedDateEdit->setAccessibleName(tr("Submitted date"));
    form->addRow(tr("Submitted"), dateRow(m_hasSubmittedCheck, m_submittedDateEdit));

    m_notesEdit = new QPlainTextEdit;
    m_notesEdit->setPlaceholderText(tr("Response, terms, reading fee…"));
    m_notesEdit->setFixedHeight(60);
    m_notesEdit->setAccessibleName(tr("Notes"));
    form->addRow(tr("Notes"), m_notesEdit);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // QDialog::accept() is virtual, so OK reaches the override below and the changes are stored
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    // Must come last, since it writes to nearly every widget created above.
    fill();
}

void TaskEditorDialog::accept()
{
    if (applyChanges())
        QDialog::accept();
}

TaskEditorDialog::~TaskEditorDialog() = default;

// Without a workspace, or when the id finds no task, the form keeps the blank and default values
// from the constructor.
void TaskEditorDialog::fill()
{
    const Task *task = m_workspace ? m_workspace->project().objectAs<Task>(m_taskId) : nullptr;
    if (!task)
        return;
    m_titleEdit->setText(task->title());
    m_detailsEdit->setPlainText(task->description());
    m_completedCheck->setChecked(task->done());
    m_statusCombo->setCurrentText(task->status());
    m_boardCombo->setCurrentText(task->board());
    selectByData(m_priorityCombo, core::task::taskPriorityName(task->priority()));
    showDate(m_hasDueCheck, m_dueDateEdit, task->dueDate());
    // Row 0 is chosen first so that "(none)" stands when no id in the loop equals the task's
    // target.
    m_linkCombo->setCurrentIndex(0);
    for (std::size_t row = 0; row < m_linkIds.size(); ++row) {
        if (m_linkIds[row] == task->targetId()) {
            m_linkCombo->setCurrentIndex(static_cast<int>(row));
            break;
        }
    }
    const core::task::TaskSubmission &submission = task->submission();
    m_sentToEdit->setText(submission.recipient);
    selectByData(m_recipientTypeCombo, core::task::submissionKindName(submission.kind));
    showDate(m_hasSubmittedCheck, m_submittedDateEdit, submission.submittedOn);
    m_notesEdit->setPlainText(submission.notes);
}

// Returns true when there is no task to edit, so the dialog can still close; false comes only
// after the warning below has been shown.
bool TaskEditorDialog::applyChanges()
{
    const Task *task = m_workspace ? m_workspace->project().objectAs<Task>(m_taskId) : nullptr;
    if (!task)
        return true;
    // The whole form is handed over; the edit takes the fields that differ.
    app::planning::TaskFieldChanges changes;
    changes.hasNewTitle = true;
    changes.newTitle = m_titleEdit->text();
    changes.hasDescription = true;
    changes.description = m_detailsEdit->toPlainText();
    changes.hasDone = true;
    changes.done = m_completedCheck->isChecked();
    changes.hasStatus = true;
    changes.status = m_statusCombo->currentText();
    changes.hasBoard = true;
    changes.board = m_boardCombo->currentText();
    changes.hasPriority = true;
    // The row's data is turned back into a priority; if the name is not recognised, the task keeps
    // the priority it has.
    changes.priority
        = core::task::taskPriorityFromName(m_priorityCombo->currentData().toString()).value_or(task->priority());
    changes.hasDue = true;
    // An unticked box gives a null QDate, the same form in which showDate() recognises a missing
    // date. The day still held by the disabled edit is ignored.
    changes.due = m_hasDueCheck->isChecked() ? m_dueDateEdit->date() : QDate();
    const int linkRow = m_linkCombo->currentIndex();
    changes.hasTarget = true;
    // currentIndex() is -1 when no row is selected, so the range is checked first. With four ids,
    // row 2 gives m_linkIds[2], while -1 falls back to the null id at the front.
    changes.target
        = linkRow >= 0 && linkRow < static_cast<int>(m_linkIds.size()) ? m_linkIds[linkRow] : m_linkIds.front();
    changes.hasRecipient = true;
    // Trimmed, so a recipient of spaces alone counts as blank. The title above is handed over
    // exactly as typed.
    changes.recipient = m_sentToEdit->text().trimmed();
    changes.hasSubmissionKind = true;
    // Unlike the priority, an unrecognised name falls back to the fixed kind agent, not to the
    // task's current one.
    changes.submissionKind = core::task::submissionKindFromName(m_recipientTypeCombo->currentData().toString())
                                 .value_or(core::task::SubmissionKind::agent);
    changes.hasSubmittedOn = true;
    changes.submittedOn = m_hasSubmittedCheck->isChecked() ? m_submittedDateEdit->date() : QDate();
    changes.hasSubmissionNotes = true;
    changes.submissionNotes = m_notesEdit->toPlainText().trimmed();
    const core::foundation::Result<void> edited
        = app::planning::editTask(m_workspace->undoStack(), m_workspace->project(), m_taskId, changes);
    // The form is left untouched on refusal, so the writer can correct the entry and press OK
    // again.
    if (!edited) {
        QMessageBox::warning(this, tr("Edit Task"), edited.message());
        return false;
    }
    return true;
}

} // namespace iw::desktop::planning
