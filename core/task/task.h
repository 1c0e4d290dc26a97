#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace iw::core::task {

using foundation::ContentId;

// Stored as an int: a value outside the table is kept as it is and has no name.
enum class TaskPriority : int {
    low = 0,
    normal = 1,
    high = 2,
    urgent = 3,
};

// Who a manuscript was submitted to. Stored as an int like TaskPriority.
enum class SubmissionKind : int {
    agent = 0,
    publisher = 1,
    magazine = 2,
    contest = 3,
    other = 4,
};

// Exact, case-sensitive; the name functions give the empty text for a value
// outside the table.
std::optional<TaskPriority> taskPriorityFromName(QStringView name);
QString taskPriorityName(TaskPriority priority);
std::optional<SubmissionKind> submissionKindFromName(QStringView name);
QString submissionKindName(SubmissionKind kind);

// The details of a manuscript submission, used on the "Submissions" board.
struct TaskSubmission
{
    QString recipient;
    SubmissionKind kind = SubmissionKind::agent;
    QDate submittedOn; // invalid: not recorded
    QString notes;

    // The kind alone does not make a submission.
    bool isEmpty() const { return recipient.isEmpty() && notes.isEmpty() && !submittedOn.isValid(); }

    friend bool operator==(const TaskSubmission &, const TaskSubmission &) = default;
};

// A to-do item on a board and in one of its columns. Boards and columns are
// not stored on their own: they are the texts of the tasks' board and status
// fields (see taskboard.h). No setter checks its value.
class Task : public content::ContentObject
{
public:
    Task(ContentId id, QString title);

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    const QString &description() const { return m_description; }
    void setDescription(QString description) { replace(m_description, std::move(description)); }

    bool done() const { return m_done; }
    void setDone(bool done) { replace(m_done, done); }

    TaskPriority priority() const { return m_priority; }
    void setPriority(TaskPriority priority) { replace(m_priority, priority); }

    // Invalid means no due date.
    const QDate &dueDate() const { return m_dueDate; }
    void setDueDate(QDate date) { replace(m_dueDate, date); }

    const QString &board() const { return m_board; }
    void setBoard(QString board) { replace(m_board, std::move(board)); }

    // The column of the board the task is in.
    const QString &status() const { return m_status; }
    void setStatus(QString status) { replace(m_status, std::move(status)); }

    // Any content object; null means none.
    ContentId targetId() const { return m_targetId; }
    void setTargetId(ContentId id) { replace(m_targetId, id); }

    // The position within the column; smaller comes first.
    int sortIndex() const { return m_sortIndex; }
    void setSortIndex(int index) { replace(m_sortIndex, index); }

    const TaskSubmission &submission() const { return m_submission; }
    void setSubmission(TaskSubmission submission) { replace(m_submission, std::move(submission)); }

private:
    QString m_title;
    QString m_description;
    bool m_done = false;
    TaskPriority m_priority = TaskPriority::normal;
    QDate m_dueDate;
    QString m_board = QStringLiteral("Tasks");
    QString m_status = QStringLiteral("To Do");
    ContentId m_targetId;
    int m_sortIndex = 0;
    TaskSubmission m_submission;
};

} // namespace iw::core::task
