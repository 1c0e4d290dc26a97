// Every change the planning views make: one undo step named for the action
// and its task, undo giving back the very files a save would have written
// before, redo the files of the change, and where a tool does the same
// thing, the same stored task as the tool's.

#include "app/persistence/objectformats.h"
#include "app/planning/tasklistmodel.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "desktop/planning/goalspanel.h"
#include "desktop/planning/kanbanboard.h"
#include "desktop/planning/submissionspanel.h"
#include "desktop/planning/taskeditordialog.h"
#include "desktop/planning/tasklistpanel.h"

#include "support/mcpproject.h"
#include "support/modalanswers.h"
#include "support/panelcommandtable.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Named as well, so that its helpers cannot meet those of the tests it
// shares a unity source with.
namespace planningcommandtable {
namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::task::Task;
namespace planning = iw::desktop::planning;

// The ids are fixed, not created on the run, so each project filled by addBoardTasks holds the
// same three, and a row can name its task directly, as the editor row does with kDraft.
const ContentId kDraft = ContentId::fromString(u"{7a000000-0000-0000-0000-000000000001}"_qs);
const ContentId kOutline = ContentId::fromString(u"{7a000000-0000-0000-0000-000000000002}"_qs);
const ContentId kPolish = ContentId::fromString(u"{7a000000-0000-0000-0000-000000000003}"_qs);

// "Draft" and "Outline" to do, "Polish" done, on the board "Tasks".
void addBoardTasks(Project &project)
{
    // The index counts within one status, not over the whole board: Draft is 0 and Outline 1 in
    // "To Do", and Polish starts again at 0 in "Done". No board is set, so the tasks keep the one
    // a new Task starts with.
    const auto add = [&project](ContentId id, const QString &title, const QString &status, int index) {
        auto task = std::make_unique<Task>(id, title);
        task->setStatus(status);
        task->setSortIndex(index);
        // The project owns the task from here on; the local pointer is empty after the move.
        project.addObject(std::move(task));
    };
    add(kDraft, u"Draft"_qs, u"To Do"_qs, 0);
    add(kOutline, u"Outline"_qs, u"To Do"_qs, 1);
    add(kPolish, u"Polish"_qs, u"Done"_qs, 0);
}

// Every task as stored, without its id, in title order: what two ways of
// making the same tasks must agree on.
QStringList storedTasks(const Project &project)
{
    QStringList tasks;
    for (const ContentId &id : project.objectIds()) {
        // A project can hold objects that are no tasks; the cast gives null for those and they are
        // passed over.
        if (const auto *task = project.objectAs<Task>(id)) {
            QJsonObject json = iw::app::persistence::objectToJson(*task);
            // A task made twice, once by a view and once by a tool, need not get the same id, so
            // leaving it in would make equal tasks differ.
            json.remove(u"id"_qs);
            // The title goes in front so that the sort below orders by it; the JSON only decides
            // between tasks with equal titles.
            tasks << task->title() + u' ' + QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
        }
    }
    // Without the sort the result would depend on the order in which the project lists its ids.
    tasks.sort();
    return tasks;
}

TEST(PlanningCommandTable, EveryChangeIsOneNamedStepThatUndoGivesBackToTheByte)
{
    // A row holds its name, the change made through a view, the undo label expected and, where a
    // tool can do the same, the tool's name and arguments. The label quotes the title from before
    // the change: the editor row renames the task to "Draft two" and still expects “Draft”.
    const std::vector<iw::test::PanelCommandRow> rows = {
        { "task list adds a task",
            [](Workspace &w) {
                // The panel lives only as long as the action. Whatever is checked after it must
                // therefore be in the workspace, not in the widget.
                planning::TaskListPanel panel;
                panel.setWorkspace(&w);
                // The blanks are there to be trimmed: both the label and the tool's argument say
                // "Index" without them.
                panel.taskInput()->setText(u"  Index "_qs);
                QTest::keyClick(panel.taskInput(), Qt::Key_Return);
            },
            u"Add Task “Index”"_qs, u"create_task"_qs, QJsonObject { { u"title"_qs, u"Index"_qs } } },
        { "task list ticks a task done",
            [](Workspace &w) {
                planning::TaskListPanel panel;
                panel.setWorkspace(&w);
                iw::app::planning::TaskListModel *model = panel.model();
                // The row is looked up by title, since the model decides the order. Count and
                // index are fetched anew on each pass, so no index is held across a change that
                // the tick makes to the model.
                for (int row = 0; row < model->rowCount(); ++row) {
                    const QModelIndex index = model->index(row, 0);
                    if (index.data().toString() == u"Outline"_qs)
                        model->setData(index, Qt::Checked, Qt::CheckStateRole);
                }
            },
            u"Complete Task “Outline”"_qs, u"update_task"_qs,
            QJsonObject { { u"task"_qs, u"Outline"_qs }, { u"done"_qs, true } } },
        { "task editor changes three fields",
            [](Workspace &w) {
                planning::TaskEditorDialog dialog(&w, kDraft);
                dialog.titleEdit()->setText(u"Draft two"_qs);
                // The choice is made by the item's data, the same "high" that the tool takes, so
                // neither the label shown nor the item's place matters.
                dialog.priorityCombo()->setCurrentIndex(dialog.priorityCombo()->findData(u"high"_qs));
                dialog.statusCombo()->setCurrentText(u"Doing"_qs);
                dialog.accept();
            },
            u"Edit Task “Draft”"_qs, u"update_task"_qs,
            QJsonObject { { u"task"_qs, u"Draft"_qs }, { u"new_title"_qs, u"Draft two"_qs },
                { u"priority"_qs, u"high"_qs }, { u"status"_qs, u"Doing"_qs } } },
        { "board adds a card at the bottom of a column",
            [](Workspace &w) {
                planning::KanbanBoard board;
                board.setWorkspace(&w);
                // "To Do" already holds Draft at 0 and Outline at 1, so the new card has two
                // others to go below.
                board.addCard(u"To Do"_qs, u"Index"_qs);
            },
            u"Add Task “Index”"_qs },
        { "board drops a card on another column",
            [](Workspace &w) {
                planning::KanbanBoard board;
                board.setWorkspace(&w);
                // Polish already has index 0 in "Done" and the drop asks for 0 too. Whatever the
                // move does to the order there, it must stay one step.
                board.handleMoveRequested(kOutline, u"Done"_qs, 0);
            },
            u"Move Task “Outline”"_qs },
        { "board deletes a card after asking",
            [](Workspace &w) {
                planning::KanbanBoard board;
                board.setWorkspace(&w);
                // The answer has to be arranged first, because the question is modal and
                // deleteTask does not return until it is closed.
                iw::test::answerMessageBox(QMessageBox::Yes);
                board.deleteTask(kPolish);
            },
            u"Delete Task “Polish”"_qs },
        { "submissions add one",
            [](Workspace &w) {
                planning::SubmissionsPanel panel;
                panel.setWorkspace(&w);
                panel.submissionInput()->setText(u"Quill Agency"_qs);
                panel.addSubmission();
            },
            u"Add Submission “Quill Agency”"_qs },
        { "goals take a daily target",
            [](Workspace &w) {
                // This change belongs to no task, so its label is the only one here that quotes no
                // name.
                planning::GoalsPanel panel;
                panel.setWorkspace(&w);
                panel.dailySpin()->setValue(750);
                panel.commitGoal();
            },
            u"Set Writing Goal"_qs },
    };
    // The two functions are handed over uncalled: addBoardTasks to fill a project, storedTasks to
    // compare what a view left with what the tool left.
    iw::test::runPanelCommandTable(rows, addBoardTasks, {}, storedTasks);
}

} // namespace
} // namespace planningcommandtable
