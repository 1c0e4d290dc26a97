/*
 * Lists a project's submission tasks in a table and turns what the writer does there into task
 * edits. The widgets are made late, so setWorkspace may come first; it then only notes the
 * workspace, and build catches up on the refresh. Adding, editing and deleting each hand the
 * change to a shared task function and, when that reports success, rebuild the rows and emit
 * tasksChanged. The first cell of each row carries the task's id, which ties the row to its task
 * however the table is sorted.
 */
#include "desktop/planning/submissionspanel.h"

#include "app/content/displayname.h"
#include "app/planning/taskoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "desktop/planning/taskactions.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>

namespace iw::desktop::planning {

using core::foundation::ContentId;
using core::task::Task;

namespace {

QString formatSubmissionDate(const QDate &date)
{
    // The cells are sorted as text, and the ISO form, with the year first, puts dates in calendar
    // order that way. A date not set shows as a dash.
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("—");
}

// Cells are locked because a submission is edited in the task dialog; typing into a cell would
// change the model and not the task. The caller passes ownership on by adding the item to the
// model.
QStandardItem *readOnlyItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

// The widget pointers stay null until build runs, so the public methods that use them call
// ensureBuilt first or, like setWorkspace, test isBuilt.
SubmissionsPanel::SubmissionsPanel(QWidget *parent) : LazyPanel(parent)
{ }

void SubmissionsPanel::build()
{
    m_input = new QLineEdit;
    m_input->setPlaceholderText(tr("New submission (agent / publisher / contest)…"));
    m_input->setAccessibleName(tr("New submission"));
    m_model = new QStandardItemModel(0, 6, this);
    m_model->setHorizontalHeaderLabels(
        { tr("Work"), tr("Sent to"), tr("Type"), tr("Submitted"), tr("Response due"), tr("Stage") });
    m_table = new QTableView;
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSortingEnabled(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(tr("Submissions"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_input);
    layout->addWidget(m_table, 1);

    connect(m_input, &QLineEdit::returnPressed, this, &SubmissionsPanel::addSubmission);
    connect(m_table, &QTableView::doubleClicked, this, [this] { editCurrentSubmission(); });
    onDeleteKey(m_table, [this] { deleteCurrentSubmission(); });
    connect(m_table, &QWidget::customContextMenuRequested, this, &SubmissionsPanel::showContextMenu);
    // Makes up for the refresh that setWorkspace skipped. The flag is needed beside the pointer,
    // because null is also a workspace that can be given.
    if (m_workspaceGiven)
        refresh();
}

SubmissionsPanel::~SubmissionsPanel() = default;

const QString &SubmissionsPanel::submissionsBoardName()
{
    // Looked up on the first call and then kept, as refresh compares it with the board of each
    // task.
    static const QString name = app::planning::submissionsBoard();
    return name;
}

void SubmissionsPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_workspaceGiven = true;
    if (isBuilt())
        refresh();
}

void SubmissionsPanel::refresh()
{
    ensureBuilt();
    // Removes only the rows, since clear() would take the column headers too. It comes before the
    // workspace check so that a null workspace leaves the table empty.
    m_model->removeRows(0, m_model->rowCount());
    if (!m_workspace)
        return;
    // Rows are appended in the project's order, not sorted: a header click
    // sorts them until the next refresh.
    const bool sorting = m_table->isSortingEnabled();
    m_table->setSortingEnabled(false);
    const core::project::Project &project = m_workspace->project();
    const QString kinds[] = { tr("Agent"), tr("Publisher"), tr("Magazine"), tr("Contest"), tr("Other") };
    for (const ContentId &id : project.objectIds()) {
        const auto *task = project.objectAs<Task>(id);
        if (!task || task->board() != submissionsBoardName())
            continue;
        QString work;
        // The row is named after the targeted object; with no target, or one whose name is empty,
        // the task's own title stands in.
        if (!task->targetId().isNull())
            work = app::content::displayName(project.object(task->targetId()));
        if (work.isEmpty())
            work = task->title();
        const core::task::TaskSubmission &submission = task->submission();
        // Used as an index into kinds, so the labels there must keep the order of the enum. A
        // value outside 0 to 4 gives an empty cell.
        const int kind = static_cast<int>(submission.kind);
        auto *first = readOnlyItem(work);
        first->setData(id.toString(), Qt::UserRole);
        m_model->appendRow(
            { first, readOnlyItem(submission.recipient), readOnlyItem(kind >= 0 && kind < 5 ? kinds[kind] : QString()),
                readOnlyItem(formatSubmissionDate(submission.submittedOn)),
                readOnlyItem(formatSubmissionDate(task->dueDate())), readOnlyItem(task->status()) });
    }
    // Switching sorting on sorts at once by the column the header indicates. Section -1 indicates
    // none, so it is set first and the rows keep the order in which they were appended.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(sorting);
    m_table->resizeColumnsToContents();
}

void SubmissionsPanel::addSubmission()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    // When nothing is created the typed text stays in the field and no signal goes out.
    if (!app::planning::createSubmission(m_workspace->undoStack(), m_workspace->project(), m_input->text()))
        return;
    m_input->clear();
    refresh();
    Q_EMIT tasksChanged();
}

ContentId SubmissionsPanel::currentTaskId() const
{
    ensureBuilt();
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return {};
    // Whichever cell of the row is current, the id is read from column 0, where refresh stored it.
    // With no current row the result is a null id, which the callers take as nothing to do.
    const QStandardItem *item = m_model->item(current.row(), 0);
    return item ? ContentId::fromString(item->data(Qt::UserRole).toString()) : ContentId();
}

void SubmissionsPanel::editCurrentSubmission()
{
    ensureBuilt();
    const ContentId id = currentTaskId();
    if (!m_workspace || id.isNull())
        return;
    // A cancelled dialog has changed nothing, so the rows are left as they are and the current row
    // is not lost to a rebuild.
    if (!editTaskInDialog(*m_workspace, id, this))
        return;
    refresh();
    Q_EMIT tasksChanged();
}

void SubmissionsPanel::deleteCurrentSubmission()
{
    ensureBuilt();
    const ContentId id = currentTaskId();
    if (!m_workspace || id.isNull())
        return;
    if (!removeTaskAfterAsking(*m_workspace, id, this, tr("Delete Submission"),
            tr("Delete this submission? This cannot be redone across a reload.")))
        return;
    refresh();
    Q_EMIT tasksChanged();
}

void SubmissionsPanel::showContextMenu(const QPoint &position)
{
    // The actions work on the table's current row; the position serves to check that a row lies
    // under the pointer and to place the menu.
    if (!m_table->indexAt(position).isValid())
        return;
    QMenu menu(this);
    menu.addAction(tr("Edit Submission…"), this, &SubmissionsPanel::editCurrentSubmission);
    menu.addAction(tr("Delete Submission"), this, &SubmissionsPanel::deleteCurrentSubmission);
    // The position is in viewport coordinates, below the header, so it is mapped from the viewport
    // and not from the table. exec returns once the menu is closed, which lets the menu live on
    // the stack.
    menu.exec(m_table->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::planning
