#pragma once

#include "core/foundation/id.h"

#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::planning {

// The one editor of a task's fields. Accepting makes the changed fields one
// "Edit Task" step (app::planning::editTask) before exec() returns, or
// nothing when no field changed; a task removed while the dialog was open is
// left alone, and a refused edit (a blank title) is told in a message box.
// The workspace is not owned and must outlive the dialog. GUI thread only;
// modal.
class TaskEditorDialog : public QDialog
{
    Q_OBJECT

public:
    TaskEditorDialog(
        app::workspace::Workspace *workspace, core::foundation::ContentId taskId, QWidget *parent = nullptr);
    ~TaskEditorDialog() override;

    // Stores the form as one step; a refused edit keeps the dialog open.
    void accept() override;

    // Writes the fields that differ from the task back as one undo step.
    // False when the edit was refused (the writer was told): the dialog then
    // stays open with what was entered.
    bool applyChanges();

    QLineEdit *titleEdit() const { return m_titleEdit; }
    QPlainTextEdit *detailsEdit() const { return m_detailsEdit; }
    QCheckBox *completedCheck() const { return m_completedCheck; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    QComboBox *boardCombo() const { return m_boardCombo; }
    QComboBox *priorityCombo() const { return m_priorityCombo; }
    QCheckBox *hasDueCheck() const { return m_hasDueCheck; }
    QDateEdit *dueDateEdit() const { return m_dueDateEdit; }
    QComboBox *linkCombo() const { return m_linkCombo; }
    QLineEdit *sentToEdit() const { return m_sentToEdit; }
    QComboBox *recipientTypeCombo() const { return m_recipientTypeCombo; }
    QCheckBox *hasSubmittedCheck() const { return m_hasSubmittedCheck; }
    QDateEdit *submittedDateEdit() const { return m_submittedDateEdit; }
    QPlainTextEdit *notesEdit() const { return m_notesEdit; }

private:
    void fill();

    app::workspace::Workspace *m_workspace = nullptr;
    core::foundation::ContentId m_taskId;
    QLineEdit *m_titleEdit = nullptr;
    QPlainTextEdit *m_detailsEdit = nullptr;
    QCheckBox *m_completedCheck = nullptr;
    QComboBox *m_statusCombo = nullptr;
    QComboBox *m_boardCombo = nullptr;
    QComboBox *m_priorityCombo = nullptr;
    QCheckBox *m_hasDueCheck = nullptr;
    QDateEdit *m_dueDateEdit = nullptr;
    QComboBox *m_linkCombo = nullptr;
    QLineEdit *m_sentToEdit = nullptr;
    QComboBox *m_recipientTypeCombo = nullptr;
    QCheckBox *m_hasSubmittedCheck = nullptr;
    QDateEdit *m_submittedDateEdit = nullptr;
    QPlainTextEdit *m_notesEdit = nullptr;
    // Parallel to the rows of the link combo; entry 0 is "(none)".
    std::vector<core::foundation::ContentId> m_linkIds;
};

} // namespace iw::desktop::planning
