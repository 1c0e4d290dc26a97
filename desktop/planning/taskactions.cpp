#include "desktop/planning/taskactions.h"

#include "app/workspace/workspace.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/planning/taskeditordialog.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QMessageBox>

#include <memory>

namespace iw::desktop::planning {

bool editTaskInDialog(app::workspace::Workspace &workspace, core::foundation::ContentId id, QWidget *parent)
{
    TaskEditorDialog dialog(&workspace, id, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool removeTaskAfterAsking(app::workspace::Workspace &workspace, core::foundation::ContentId id, QWidget *parent,
    const QString &title, const QString &question)
{
    if (QMessageBox::question(parent, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    workspace.undoStack().push(std::make_unique<core::content::RemoveObjectCommand>(&workspace.project(), id));
    return true;
}

void onDeleteKey(QWidget *view, std::function<void()> run)
{
    auto *shortcut = new QShortcut(QKeySequence::Delete, view);
    shortcut->setContext(Qt::WidgetShortcut);
    QObject::connect(shortcut, &QShortcut::activated, view, std::move(run));
}

} // namespace iw::desktop::planning
