/*
 * Lays out one task board as a row of columns, each with its own list view and model, and turns
 * drops, clicks, keys and menu choices into operations on the project. A successful operation ends
 * in changed(), which refreshes the board and then tells listeners. refresh() lets pending events
 * reach the models, settles which board to show, and rebuilds the columns only if the models alone
 * cannot keep the view right. Columns taken off are hidden and parked in m_retiredColumns, because
 * the signal that led to the rebuild may have come from one of them.
 */
#include "desktop/planning/kanbanboard.h"

#include "app/events/projectevents.h"
#include "app/planning/taskcolumnmodel.h"
#include "app/planning/taskoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/task/taskboard.h"
#include "core/undo/undostack.h"
#include "desktop/planning/taskactions.h"
#include "desktop/planning/taskcarddelegate.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtGui/QDrag>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyledItemDelegate>

#include <utility>

namespace iw::desktop::planning {

using app::planning::TaskColumnModel;
using core::foundation::ContentId;

namespace {

// The first board in the list that holds a task; the first board when none
// does.
int firstBoardWithTasks(const core::project::Project &project, const QComboBox &boards)
{
    // Starts one past the last index, meaning "none found yet". With boards A, B and C and tasks
    // on C and then B, it goes from 3 to 2 to 1, so B wins whatever order the objects come in. A
    // task whose board is not in the list gives -1 and is passed over.
    int first = boards.count();
    for (const auto &[id, object] : project.objects()) {
        if (const auto *task = dynamic_cast<const core::task::Task *>(object.get())) {
            const int index = boards.findText(task->board(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                first = std::min(first, index);
        }
    }
    return first < boards.count() ? first : 0;
}

} // namespace

KanbanBoard::KanbanBoard(QWidget *parent) : LazyPanel(parent)
{ }

void KanbanBoard::build()
{
    m_boardCombo = new QComboBox;
    m_boardCombo->setToolTip(tr("Choose which task board to show"));
    m_boardCombo->setAccessibleName(tr("Board"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Board:")));
    row->addWidget(m_boardCombo, 1);

    m_columnsHost = new QWidget;
    m_columnsLayout = new QHBoxLayout(m_columnsHost);
    m_columnsLayout->setAlignment(Qt::AlignLeft);
    auto *scroll = new QScrollArea;
    // Lets the host widget fill the viewport, so columns use the full height; their fixed widths
    // make the area scroll sideways once they no longer fit.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_columnsHost);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(scroll, 1);

    // reloadBoards() blocks the combo box's signals, so its own selection does not arrive here and
    // is not mistaken for a choice by the writer. The list of boards is unchanged by a choice, so
    // the columns alone are rebuilt.
    connect(m_boardCombo, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            return;
        m_boardName = text;
        m_chosenBoard = text;
        reloadColumns();
    });
    refresh();
}

KanbanBoard::~KanbanBoard() = default;

// Follows the user's locale: 5 March 2024 reads "Due 3/5/24" in US English.
QString KanbanBoard::dueText(const QDate &due)
{
    return tr("Due %1").arg(QLocale().toString(due, QLocale::ShortFormat));
}

void KanbanBoard::setWorkspace(app::workspace::Workspace *workspace)
{
    // Another project opens on its own first board with tasks.
    if (workspace != m_workspace) {
        m_chosenBoard.clear();
        // Forces a rebuild at the next refresh. Two projects can have the same board name and
        // statuses, so comparing those alone would leave the columns' models on the previous
        // project.
        m_columnsBound = false;
    }
    m_workspace = workspace;
    if (isBuilt())
        refresh();
}

void KanbanBoard::refresh()
{
    ensureBuilt();
    // Changes made behind the stack's back reach the column models first.
    if (m_workspace)
        m_workspace->events().catchUp();
    // Taken before reloadBoards() overwrites m_boardName, so that a switch of board can be noticed
    // below.
    const QString shownBoard = m_boardName;
    reloadBoards();
    // The column models follow the tasks row by row; the columns are built
    // again only when the board or its statuses change, so a card's
    // selection and a column's scroll survive an undo or an outside change.
    const std::vector<QString> statuses
        = m_workspace ? core::task::boardColumns(m_workspace->project(), m_boardName) : std::vector<QString>();
    // The exchange has to stay first in this condition: a later operand could be skipped by
    // short-circuiting, and the flag would not be set. Without a workspace the reload just empties
    // the row. When nothing needs rebuilding, the refresh still serves to delete parked columns
    // whose drag has ended.
    if (!std::exchange(m_columnsBound, true) || m_boardName != shownBoard || statuses != m_shownStatuses
        || !m_workspace)
        reloadColumns();
    else
        deleteRetiredColumns();
}

QList<QListView *> KanbanBoard::columnViews() const
{
    ensureBuilt();
    QList<QListView *> views;
    for (int index = 0; index < m_columnsLayout->count(); ++index) {
        QWidget *frame = m_columnsLayout->itemAt(index)->widget();
        // The stretch at the end of the row is a layout item without a widget and is skipped.
        if (frame)
            views.append(frame->findChild<QListView *>());
    }
    return views;
}

void KanbanBoard::reloadBoards()
{
    // Clearing, filling and selecting would each be able to emit currentTextChanged, which would
    // record an automatic pick as the writer's choice and rebuild the columns halfway through.
    const QSignalBlocker blocker(m_boardCombo);
    const std::vector<QString> boards
        = m_workspace ? core::task::boardNames(m_workspace->project()) : std::vector<QString>();
    std::vector<QString> shown;
    for (int index = 0; index < m_boardCombo->count(); ++index)
        shown.push_back(m_boardCombo->itemText(index));
    if (shown != boards) {
        m_boardCombo->clear();
        for (const QString &board : boards)
            m_boardCombo->addItem(board);
    }
    if (!m_workspace)
        return;
    // The board the writer last chose while it is still there; else the
    // first with tasks on it, rather than an empty one.
    const int index = m_chosenBoard.isEmpty()
        ? -1
        : m_boardCombo->findText(m_chosenBoard, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // m_chosenBoard is kept even when its board is gone, so the board is selected again if an undo
    // brings it back. Until the writer chooses, the pick is made anew on each refresh and can move
    // as tasks come and go.
    m_boardCombo->setCurrentIndex(index >= 0 ? index : firstBoardWithTasks(m_workspace->project(), *m_boardCombo));
    m_boardName = m_boardCombo->currentText();
}

void KanbanBoard::reloadColumns()
{
    m_shownStatuses.clear();
    // takeAt() hands over the layout item but not the widget in it, which stays a child of the
    // host. The item is deleted here; the widget is hidden, or it would stay visible at its old
    // place until its deferred deletion.
    while (QLayoutItem *item = m_columnsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            m_retiredColumns.append(widget);
        }
        delete item;
    }
    deleteRetiredColumns();
    if (!m_workspace)
        return;
    m_shownStatuses = core::task::boardColumns(m_workspace->project(), m_boardName);
    for (const QString &status : m_shownStatuses)
        buildColumn(status);
    // Added after the last column, so spare width collects on the right.
    m_columnsLayout->addStretch();
}

void KanbanBoard::deleteRetiredColumns()
{
    // The column that started the action may still be on the stack, so
    // columns go by deferred deletion. A column a card is being dragged from
    // waits longer: the view goes on using itself after the drop that
    // rebuilt the board, and a deferred deletion can run inside the drag's
    // own event loop. It goes at a later rebuild, once its drag is over.
    for (qsizetype index = m_retiredColumns.size() - 1; index >= 0; --index) {
        // Going backwards, removeAt() shifts only entries already visited. The QPointer is null if
        // the column was destroyed in some other way, and then just the entry is dropped.
        QWidget *column = m_retiredColumns.at(index);
        // A list view creates its QDrag as its own child, so finding one below the column means
        // that a drag from it is not finished.
        if (column && column->findChild<QDrag *>())
            continue;
        if (column)
            column->deleteLater();
        m_retiredColumns.removeAt(index);
    }
}

void KanbanBoard::buildColumn(const QString &status)
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedWidth(220);
    // The frame owns the model, so model and view go together when the column is deleted.
    auto *model = new TaskColumnModel(frame);
    model->setColumn(m_workspace, m_boardName, status);

    auto *header = new QLabel;
    QFont bold = header->font();
    bold.setWeight(QFont::Bold);
    header->setFont(bold);
    // The count follows the rows the model gains and loses.
    const auto count
        = [header, model, status] { header->setText(tr("%1  (%2)").arg(status, QString::number(model->rowCount()))); };
    // Called once by hand, since setColumn() ran before the connections below were made. With the
    // header as their context, those connections end when it is destroyed.
    count();
    connect(model, &QAbstractItemModel::rowsInserted, header, count);
    connect(model, &QAbstractItemModel::rowsRemoved, header, count);
    connect(model, &QAbstractItemModel::modelReset, header, count);

    auto *view = new QListView;
    view->setModel(model);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    view->setSpacing(2);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The delegate gets the board's own set, so a newly built column starts from the same record
    // of folded cards as the one it replaces.
    view->setItemDelegate(createTaskCardDelegate(view, &m_collapsedCards));
    view->setToolTip(tr("Drag to reorder or move between columns; double-click or right-click a card to edit"));
    view->setAccessibleName(tr("Column %1").arg(status));
    // The object name carries the status, which lets a caller of columnViews() tell which column a
    // view belongs to.
    view->setObjectName(status);

    auto *input = new QLineEdit;
    input->setPlaceholderText(tr("Add card…"));
    input->setToolTip(tr("Type a title and press Enter to add a card"));
    input->setAccessibleName(tr("Add card to %1").arg(status));

    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(header);
    layout->addWidget(view, 1);
    layout->addWidget(input);
    m_columnsLayout->addWidget(frame);

    // Every handler below ends in a rebuild that deletes this column later:
    // they read what they need from it before acting.
    connect(model, &TaskColumnModel::moveRequested, this, &KanbanBoard::handleMoveRequested);
    connect(view, &QListView::doubleClicked, this,
        [this, model](const QModelIndex &index) { editTask(model->taskId(index)); });
    connect(view, &QWidget::customContextMenuRequested, this,
        [this, view, model, status](const QPoint &position) { showCardMenu(view, model, status, position); });
    onDeleteKey(view, [this, view, model] {
        if (view->currentIndex().isValid())
            deleteTask(model->taskId(view->currentIndex()));
    });
    auto *editShortcut = new QShortcut(QKeySequence(Qt::Key_F2), view);
    // Each column has its own F2 shortcut. Limiting it to the focused view keeps them from being
    // ambiguous, in which case Qt would activate none of them.
    editShortcut->setContext(Qt::WidgetShortcut);
    connect(editShortcut, &QShortcut::activated, this, [this, view, model] {
        if (view->currentIndex().isValid())
            editTask(model->taskId(view->currentIndex()));
    });
    connect(input, &QLineEdit::returnPressed, this, [this, input, status] { addCard(status, input->text()); });
}

// Refreshes before emitting, so a listener that looks at the board finds it up to date.
void KanbanBoard::changed()
{
    refresh();
    Q_EMIT tasksChanged();
}

void KanbanBoard::addCard(const QString &status, const QString &title)
{
    ensureBuilt();
    if (!m_workspace || title.trimmed().isEmpty())
        return;
    // Places the card on the board shown and in the given column; the has flags mark which fields
    // of the change are set. The title is trimmed only for the blank test above and is passed on
    // as typed.
    app::planning::TaskFieldChanges place;
    place.hasBoard = true;
    place.board = m_boardName;
    place.hasStatus = true;
    place.status = status;
    if (app::planning::createTask(m_workspace->undoStack(), m_workspace->project(), title, place))
        changed();
}

void KanbanBoard::editTask(ContentId id)
{
    ensureBuilt();
    if (!m_workspace || id.isNull())
        return;
    if (editTaskInDialog(*m_workspace, id, this))
        changed();
}

void KanbanBoard::deleteTask(ContentId id)
{
    ensureBuilt();
    if (!m_workspace || id.isNull())
        return;
    // Looked up only for the wording of the question; an id with no task gives an empty title
    // there.
    const auto *task = m_workspace->project().objectAs<core::task::Task>(id);
    if (removeTaskAfterAsking(*m_workspace, id, this, tr("Delete Task"),
            tr("Delete the task \"%1\"?").arg(task ? task->title() : QString())))
        changed();
}

// Translates the row of a drop into a position through dropIndex(), which also gets the dragged
// task's id. The menu skips this step and passes -1 for the end of the column.
void KanbanBoard::handleMoveRequested(ContentId taskId, const QString &status, int row)
{
    ensureBuilt();
    if (!m_workspace)
        return;
    moveTo(taskId, status, core::task::dropIndex(m_workspace->project(), m_boardName, taskId, status, row));
}

// Needs a workspace: it does not test for one, so its callers do.
void KanbanBoard::moveTo(ContentId taskId, const QString &status, int position)
{
    // moveTask() can succeed without pushing a step, so the undo count tells whether anything
    // moved: 4 before and 5 after leads to changed(), 4 and 4 does not.
    const int steps = m_workspace->undoStack().undoCount();
    if (!app::planning::moveTask(m_workspace->undoStack(), m_workspace->project(), taskId, status, position))
        return;
    // A card dropped on its own place moves nothing and needs no rebuild.
    if (m_workspace->undoStack().undoCount() != steps)
        changed();
}

void KanbanBoard::showCardMenu(QListView *view, TaskColumnModel *model, const QString &status, const QPoint &position)
{
    if (!m_workspace)
        return;
    QMenu menu(this);
    const QModelIndex index = view->indexAt(position);
    if (index.isValid()) {
        // The actions hold the task's id rather than the model index, because rows can shift while
        // the menu is open.
        const ContentId id = model->taskId(index);
        menu.addAction(tr("Edit Task…"), this, [this, id] { editTask(id); });
        QMenu *moveMenu = menu.addMenu(tr("Move to"));
        for (const QString &column : core::task::boardColumns(m_workspace->project(), m_boardName)) {
            if (column == status)
                continue;
            // The workspace is tested again because the menu runs its own event loop, during which
            // it can be replaced or taken away.
            moveMenu->addAction(column, this, [this, id, column] {
                if (m_workspace)
                    moveTo(id, column, -1);
            });
        }
        // A board with a single column leaves nowhere to move to, so the submenu is greyed out.
        moveMenu->setEnabled(!moveMenu->isEmpty());
        menu.addSeparator();
        menu.addAction(tr("Delete Task"), this, [this, id] { deleteTask(id); });
        menu.addSeparator();
    }
    // Offered on empty space too, where it is the only entry. The ok flag separates a cancelled
    // dialog from a confirmed one, and addCard() turns away a blank title.
    menu.addAction(tr("New Card…"), this, [this, status] {
        bool ok = false;
        const QString title
            = QInputDialog::getText(this, tr("New Card"), tr("Card title:"), QLineEdit::Normal, QString(), &ok);
        if (ok)
            addCard(status, title);
    });
    // A scrolling view reports the menu position in viewport coordinates, so it is mapped through
    // the viewport, not the view. exec() blocks until the menu closes, which lets the menu live on
    // the stack.
    menu.exec(view->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::planning
