// The task list, the agenda and the submissions table: the three task views
// that list tasks in rows and open the task editor.
#include "app/planning/tasklistmodel.h"
#include "core/undo/undostack.h"
#include "desktop/planning/agendapanel.h"
#include "desktop/planning/submissionspanel.h"
#include "desktop/planning/taskeditordialog.h"
#include "desktop/planning/tasklistpanel.h"
#include "support/modalanswers.h"
#include "support/planningproject.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace iw::desktop::planning {
namespace {

using core::foundation::ContentId;
using core::task::Task;

// Gives each test a project of its own, so undo labels and tasks do not carry over from one to the
// next.
class TaskViews : public ::testing::Test
{
protected:
    // An answer that was arranged but not used, for instance because an assertion ended the test
    // early, would otherwise close a dialog of a later test.
    void TearDown() override { test::stopModalAnswers(); }

    test::PlanningProject planning;
};

// Task list

TEST_F(TaskViews, TaskListAddsATrimmedTitleAndKeepsBlanksInTheInput)
{
    TaskListPanel panel;
    panel.setWorkspace(planning.workspace.get());
    // Set up before the first Return, so the count of 1 further down also proves that the blank
    // input sent no signal.
    QSignalSpy changed(&panel, &TaskListPanel::tasksChanged);
    QTest::keyClicks(panel.taskInput(), QStringLiteral("   "));
    QTest::keyClick(panel.taskInput(), Qt::Key_Return);
    EXPECT_EQ(panel.taskInput()->text(), QStringLiteral("   "));
    EXPECT_FALSE(planning.stack().canUndo());
    // These go into the project behind the panel's back, hence the refresh. They are added out of
    // order: sorted by title, Mango belongs between Apple and Zebra, in row 1, while by order of
    // adding it would be in row 2.
    planning.addTask(QStringLiteral("Zebra"));
    planning.addTask(QStringLiteral("Apple"));
    panel.refresh();
    panel.taskInput()->setText(QStringLiteral("  Mango  "));
    QTest::keyClick(panel.taskInput(), Qt::Key_Return);
    EXPECT_TRUE(panel.taskInput()->text().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    // The two tasks added directly leave no label, so Mango's is the only one.
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Add Task “Mango”") });
    // Its place among the open tasks comes from the model's order.
    EXPECT_EQ(panel.model()->index(1, 0).data().toString(), QStringLiteral("Mango"));
}

TEST_F(TaskViews, TaskListDeletesOnlyOnYesAndDoneRowsSortLast)
{
    Task *task = planning.addTask(QStringLiteral("Outline"));
    TaskListPanel panel;
    panel.setWorkspace(planning.workspace.get());
    // Deleting works on the current row, so one has to be chosen first.
    panel.taskList()->setCurrentIndex(panel.model()->index(0, 0));
    QSignalSpy changed(&panel, &TaskListPanel::tasksChanged);
    test::answerMessageBox(QMessageBox::No);
    panel.deleteCurrentTask();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_NE(planning.project().object(task->id()), nullptr);

    // A done task sorts after every open one once the list is rebuilt.
    task->setDone(true);
    // By title alone Outline would come before Zebra. Finding it in row 1 shows that being done
    // outweighs the title.
    planning.addTask(QStringLiteral("Zebra"));
    panel.refresh();
    EXPECT_EQ(panel.model()->index(1, 0).data().toString(), QStringLiteral("Outline"));
    EXPECT_EQ(panel.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // Copied now, because the task must not be read through its pointer once it is deleted.
    const ContentId id = task->id();
    // Outline has moved from row 0 to row 1, so the current row is set again after the refresh.
    panel.taskList()->setCurrentIndex(panel.model()->index(1, 0));
    test::answerMessageBox(QMessageBox::Yes);
    panel.deleteCurrentTask();
    EXPECT_EQ(planning.project().object(id), nullptr);
    // One signal for the two calls: the refused delete sent none.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TaskViews, TaskListWithoutAWorkspaceDoesNothing)
{
    TaskListPanel panel;
    QTest::keyClicks(panel.taskInput(), QStringLiteral("Task"));
    QTest::keyClick(panel.taskInput(), Qt::Key_Return);
    // No answer is arranged here, so a dialog opened by either call would leave the test waiting.
    panel.editCurrentTask();
    panel.deleteCurrentTask();
    EXPECT_EQ(panel.model()->rowCount(), 0);
    // The text stays in the input, since it could not be turned into a task.
    EXPECT_EQ(panel.taskInput()->text(), QStringLiteral("Task"));
}

TEST_F(TaskViews, CancellingTheEditorEmitsNothing)
{
    planning.addTask(QStringLiteral("Outline"));
    TaskListPanel panel;
    panel.setWorkspace(planning.workspace.get());
    panel.taskList()->setCurrentIndex(panel.model()->index(0, 0));
    QSignalSpy changed(&panel, &TaskListPanel::tasksChanged);
    // The function is arranged before editCurrentTask, because that call runs the editor modally
    // and comes back only when it is closed. The title is changed before the reject, so there is
    // an edit to lose.
    test::whenModalOpens<TaskEditorDialog>([](TaskEditorDialog *dialog) {
        dialog->titleEdit()->setText(QStringLiteral("Changed"));
        dialog->reject();
    });
    panel.editCurrentTask();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(planning.stack().canUndo());
    // The same edit again, this time accepted, so the only difference between the two runs is how
    // the dialog closes.
    test::whenModalOpens<TaskEditorDialog>([](TaskEditorDialog *dialog) {
        dialog->titleEdit()->setText(QStringLiteral("Changed"));
        dialog->accept();
    });
    panel.editCurrentTask();
    EXPECT_EQ(changed.count(), 1);
    // The label names the task by its title before the edit, not by "Changed".
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Edit Task “Outline”") });
}

// Agenda

QStringList agendaLines(const QTreeWidget *tree)
{
    // Flattens the tree into one list so that a single comparison covers groups, entries and their
    // order. Entries are indented by two blanks and cannot be taken for a group heading.
    QStringList lines;
    for (int group = 0; group < tree->topLevelItemCount(); ++group) {
        const QTreeWidgetItem *item = tree->topLevelItem(group);
        lines.append(item->text(0));
        for (int entry = 0; entry < item->childCount(); ++entry)
            lines.append(QStringLiteral("  ") + item->child(entry)->text(0));
    }
    return lines;
}

TEST_F(TaskViews, AgendaGroupsOpenDatedTasksByBucket)
{
    // All due dates are counted from today, so the groups come out the same on whatever day the
    // test runs.
    const QDate today = QDate::currentDate();
    const auto due
        = [&](const QString &title, int days, core::task::TaskPriority priority = core::task::TaskPriority::normal) {
              Task *task = planning.addTask(title);
              task->setDueDate(today.addDays(days));
              task->setPriority(priority);
              return task;
          };
    // The days sit on the edges of the groups: −1 is the nearest overdue day, 0 is today, 7 is the
    // last day of "This week" and 8 the first of "Later".
    due(QStringLiteral("late"), -1);
    due(QStringLiteral("now"), 0);
    due(QStringLiteral("seven"), 7);
    due(QStringLiteral("eight"), 8);
    // Four tasks share a day to show the order within it: the urgent one first, then by title with
    // capitals before small letters, so "B" comes before "a" and "a" before "b".
    due(QStringLiteral("b same day"), 3);
    due(QStringLiteral("a same day"), 3);
    due(QStringLiteral("B same day"), 3);
    due(QStringLiteral("urgent same day"), 3, core::task::TaskPriority::urgent);
    // Due today but done, so it must be missing from "Today"; the undated task after it must not
    // appear in any group.
    due(QStringLiteral("done"), 0)->setDone(true);
    planning.addTask(QStringLiteral("undated"));
    AgendaPanel panel;
    panel.setWorkspace(planning.workspace.get());
    // The return type is spelled out so that the joined parts become a QString inside the lambda,
    // even where Qt's + yields only an expression that refers to them.
    const auto line = [](const QString &title, const QDate &date) -> QString {
        return QStringLiteral("  ") + title + QStringLiteral("  —  ") + date.toString(Qt::ISODate);
    };
    // The extra parentheses around the list keep the macro from splitting it at its commas.
    EXPECT_EQ(agendaLines(panel.agendaTree()),
        (QStringList { QStringLiteral("Overdue"), line(QStringLiteral("late"), today.addDays(-1)),
            QStringLiteral("Today"), line(QStringLiteral("now"), today), QStringLiteral("This week"),
            line(QStringLiteral("urgent same day"), today.addDays(3)),
            line(QStringLiteral("B same day"), today.addDays(3)), line(QStringLiteral("a same day"), today.addDays(3)),
            line(QStringLiteral("b same day"), today.addDays(3)), line(QStringLiteral("seven"), today.addDays(7)),
            QStringLiteral("Later"), line(QStringLiteral("eight"), today.addDays(8)) }));
    // The first entry of the first group is the overdue one. Its red depends on the lightness of
    // the tree's background, and the test makes the same choice because the palette differs
    // between desktops.
    const QColor red = panel.agendaTree()->topLevelItem(0)->child(0)->foreground(0).color();
    const bool dark = panel.agendaTree()->palette().color(QPalette::Base).lightnessF() < 0.5;
    EXPECT_EQ(red, dark ? QColor(255, 138, 128) : QColor(192, 57, 43));
    // Page 0 holds the tree and page 1 the empty state, which the next test starts from.
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
}

TEST_F(TaskViews, AgendaShowsTheEmptyStateAndGroupsOpenNoDialog)
{
    AgendaPanel panel;
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    panel.setWorkspace(planning.workspace.get());
    // A workspace without a dated task still shows the empty state, the same as no workspace at
    // all.
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    Task *task = planning.addTask(QStringLiteral("Due"));
    task->setDueDate(QDate::currentDate());
    panel.refresh();
    // A top-level item is a group heading, not a task. It gives a null id, and editing it must
    // open nothing; no answer is arranged that would close a dialog.
    panel.agendaTree()->setCurrentItem(panel.agendaTree()->topLevelItem(0));
    EXPECT_TRUE(panel.currentTaskId().isNull());
    QSignalSpy navigate(&panel, &AgendaPanel::navigateRequested);
    panel.editCurrentTask();
    panel.goToLinkedObject();
    EXPECT_EQ(navigate.count(), 0);
    // An entry without a link emits nothing either; one with a link does.
    panel.agendaTree()->setCurrentItem(panel.agendaTree()->topLevelItem(0)->child(0));
    panel.goToLinkedObject();
    EXPECT_EQ(navigate.count(), 0);
    core::document::Document *chapter = planning.addDocument(QStringLiteral("Chapter"));
    task->setTargetId(chapter->id());
    // The panel learns of the link only by the refresh, and the entry is then fetched and chosen
    // anew instead of relying on the item from before.
    panel.refresh();
    panel.agendaTree()->setCurrentItem(panel.agendaTree()->topLevelItem(0)->child(0));
    panel.goToLinkedObject();
    // Stops the test here if there was no signal, since the next line reads the first one.
    ASSERT_EQ(navigate.count(), 1);
    // The signal carries the id of the linked document, not that of the task.
    EXPECT_EQ(navigate.at(0).at(0).value<ContentId>(), chapter->id());
}

TEST_F(TaskViews, AgendaDeletesOnYes)
{
    Task *task = planning.addTask(QStringLiteral("Due"));
    task->setDueDate(QDate::currentDate());
    // Kept for the lookup after the delete, when the task is no longer there to ask.
    const ContentId id = task->id();
    AgendaPanel panel;
    panel.setWorkspace(planning.workspace.get());
    QSignalSpy changed(&panel, &AgendaPanel::tasksChanged);
    // Picks the entry below the "Today" heading; the heading itself stands for no task and could
    // not be deleted.
    panel.agendaTree()->setCurrentItem(panel.agendaTree()->topLevelItem(0)->child(0));
    test::Told told;
    test::answerMessageBox(QMessageBox::Yes, &told);
    panel.deleteCurrentTask();
    EXPECT_EQ(told.title, QStringLiteral("Delete Task"));
    EXPECT_EQ(planning.project().object(id), nullptr);
    EXPECT_EQ(changed.count(), 1);
    // The only dated task is gone and the panel has gone back to the empty state by itself,
    // without a call to refresh.
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
}

// Submissions

QStringList submissionRow(const QStandardItemModel *model, int row)
{
    // Needs an item in every cell of the row, since the model gives null for a cell without one.
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells.append(model->item(row, column)->text());
    return cells;
}

TEST_F(TaskViews, ANewSubmissionIsAQueryingTaskOnTheSubmissionsBoard)
{
    SubmissionsPanel panel;
    panel.setWorkspace(planning.workspace.get());
    QSignalSpy changed(&panel, &SubmissionsPanel::tasksChanged);
    QTest::keyClicks(panel.submissionInput(), QStringLiteral(" Harbour Review "));
    QTest::keyClick(panel.submissionInput(), Qt::Key_Return);
    // The row is there without a refresh, so the panel updates itself after adding; the reads
    // below need it to exist.
    ASSERT_EQ(panel.submissionModel()->rowCount(), 1);
    // The cells are work, recipient, kind, day sent, day due and status. With no document linked,
    // the name typed stands in both of the first two, trimmed. The kind starts as "Agent", and a
    // missing date shows as a dash.
    EXPECT_EQ(submissionRow(panel.submissionModel(), 0),
        (QStringList { QStringLiteral("Harbour Review"), QStringLiteral("Harbour Review"), QStringLiteral("Agent"),
            QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("Querying") }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(panel.submissionInput()->text().isEmpty());
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Add Submission “Harbour Review”") });
    // The first cell of a row carries the task's id as text; turning it back into an id leads from
    // the row to the stored task.
    const auto *task = planning.project().objectAs<Task>(
        ContentId::fromString(panel.submissionModel()->item(0, 0)->data(Qt::UserRole).toString()));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->board(), QStringLiteral("Submissions"));
    EXPECT_EQ(task->submission().recipient, QStringLiteral("Harbour Review"));
}

TEST_F(TaskViews, SubmissionsListOnlyTheExactBoardAndShowTheLinkedWork)
{
    core::document::Document *story = planning.addDocument(QStringLiteral("The Lighthouse"));
    // The arguments after the title are status and board. The title "Query" must not show up in
    // the table, because the linked document's title takes its place.
    Task *linked = planning.addTask(QStringLiteral("Query"), QStringLiteral("Accepted"), QStringLiteral("Submissions"));
    linked->setTargetId(story->id());
    core::task::TaskSubmission submission;
    submission.recipient = QStringLiteral("Quill");
    submission.kind = core::task::SubmissionKind::contest;
    submission.submittedOn = QDate(2026, 2, 3);
    linked->setSubmission(submission);
    // The day sent and the day due differ, so a mix-up of the two date columns would be noticed.
    linked->setDueDate(QDate(2026, 4, 5));
    // The board differs only in its first letter being small, which is enough to keep the task out
    // of the table.
    planning.addTask(QStringLiteral("lower"), QStringLiteral("Querying"), QStringLiteral("submissions"));
    SubmissionsPanel panel;
    panel.setWorkspace(planning.workspace.get());
    ASSERT_EQ(panel.submissionModel()->rowCount(), 1);
    EXPECT_EQ(submissionRow(panel.submissionModel(), 0),
        (QStringList { QStringLiteral("The Lighthouse"), QStringLiteral("Quill"), QStringLiteral("Contest"),
            QStringLiteral("2026-02-03"), QStringLiteral("2026-04-05"), QStringLiteral("Accepted") }));
    // The task stays in the project; only its board changes, and the next refresh drops its row.
    linked->setBoard(QStringLiteral("Tasks"));
    panel.refresh();
    EXPECT_EQ(panel.submissionModel()->rowCount(), 0);
}

} // namespace
} // namespace iw::desktop::planning
