#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <vector>

class QComboBox;
class QDate;
class QHBoxLayout;
class QListView;

namespace iw::app::planning {
class TaskColumnModel;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::planning {

// The "Board" dock: the tasks of one board as cards in one column per
// status. Cards are dragged within and across columns (one "Move Task" step
// per drop), added, edited, moved by menu and deleted. Every change is one
// step on the workspace's undo stack made by an app::planning operation,
// followed by tasksChanged. Each column's model follows the project's change
// events row by row; the columns are built again only when the board shown
// or its statuses change. The folded state of the cards lives here and
// survives rebuilds. The workspace is not owned; null shows no columns. GUI
// thread only.
class KanbanBoard : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit KanbanBoard(QWidget *parent = nullptr);
    ~KanbanBoard() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();

    // The line a card shows under its details for a due date.
    static QString dueText(const QDate &due);

    void addCard(const QString &status, const QString &title);
    void editTask(core::foundation::ContentId id);
    void deleteTask(core::foundation::ContentId id);
    void handleMoveRequested(core::foundation::ContentId taskId, const QString &status, int row);

    QString boardName() const
    {
        ensureBuilt();
        return m_boardName;
    }
    QComboBox *boardCombo() const
    {
        ensureBuilt();
        return m_boardCombo;
    }
    // The column views left to right, and the status each shows.
    QList<QListView *> columnViews() const;
    const QSet<QString> &collapsedCards() const { return m_collapsedCards; }

Q_SIGNALS:
    void tasksChanged();

private:
    void build() override;
    void reloadBoards();
    void reloadColumns();
    void buildColumn(const QString &status);
    // Deletes the columns taken off the board that no drag runs from now.
    void deleteRetiredColumns();
    void changed();
    // Moves the task into the column at the position (negative: the end).
    void moveTo(core::foundation::ContentId taskId, const QString &status, int position);
    void showCardMenu(
        QListView *view, app::planning::TaskColumnModel *model, const QString &status, const QPoint &position);

    app::workspace::Workspace *m_workspace = nullptr;
    // The board shown, and the one the writer last chose (empty until then).
    QString m_boardName;
    QString m_chosenBoard;
    QComboBox *m_boardCombo = nullptr;
    QWidget *m_columnsHost = nullptr;
    QHBoxLayout *m_columnsLayout = nullptr;
    QSet<QString> m_collapsedCards;
    // The statuses of the columns shown, left to right.
    std::vector<QString> m_shownStatuses;
    // False until the columns are built for the workspace given.
    bool m_columnsBound = false;
    // Columns taken off the board that a drag still runs from.
    QList<QPointer<QWidget>> m_retiredColumns;
};

} // namespace iw::desktop::planning
