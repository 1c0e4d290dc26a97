/*
 * Wraps the dialogs and the shortcut that the task lists share. The two dialog functions block
 * until the writer answers, and their result tells the caller whether its rows need a rebuild.
 */
#include "desktop/planning/taskactions.h"

#include "app/planning/taskoperations.h"
#include "app/workspace/workspace.h"
#include "desktop/planning/taskeditordialog.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QMessageBox>

namespace iw::desktop::planning {

bool editTaskInDialog(app::workspace::Workspace &workspace, core::foundation::ContentId id, QWidget *parent)
{
    TaskEditorDialog dialog(&workspace, id, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool removeTaskAfterAsking(app::workspace::Workspace &workspace, core::foundation::ContentId id, QWidget *parent,
    const QString &title, const QString &question)
{
    // Any answer but Yes, closing the box included, keeps the task.
    if (QMessageBox::question(parent, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    return app::planning::deleteTask(workspace.undoStack(), workspace.project(), id).ok();
}

void onDeleteKey(QWidget *view, std::function<void()> run)
{
    auto *shortcut = new QShortcut(QKeySequence::Delete, view);
    // Narrower than the default window-wide context, so Delete pressed in a text field or another
    // list does not reach this one.
    shortcut->setContext(Qt::WidgetShortcut);
    QObject::connect(shortcut, &QShortcut::activated, view, std::move(run));
}

} // namespace iw::desktop::planning
