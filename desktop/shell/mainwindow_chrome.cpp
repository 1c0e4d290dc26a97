#include "desktop/shell/mainwindow.h"

#include "desktop/editor/documenteditor.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

// The window's frame around the panels: the interface font scale put into
// effect, and the View menu's editor modes and zoom.
namespace iw::desktop::shell {

void MainWindow::applyUiFontScaleEverywhere(double scale)
{
    setUiFontScale(scale);
    // Style sheets take the new size only when polished again.
    for (QWidget *widget : QApplication::allWidgets()) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

void MainWindow::registerEditorViewCommands()
{
    const auto checked = [this](const char *id) {
        const QAction *action = commandAction(QString::fromLatin1(id));
        return action && action->isChecked();
    };
    setCommand(QStringLiteral("view.typewriter"),
        [this, checked] { m_documentEditor->setCenteredCaretMode(checked("view.typewriter")); });
    setCommand(
        QStringLiteral("view.focus"), [this, checked] { m_documentEditor->setFocusMode(checked("view.focus")); });
    setCommand(QStringLiteral("view.zoomIn"), [this] { m_documentEditor->zoomIn(); });
    setCommand(QStringLiteral("view.zoomOut"), [this] { m_documentEditor->zoomOut(); });
    setCommand(QStringLiteral("view.resetZoom"), [this] { m_documentEditor->resetZoom(); });
}

} // namespace iw::desktop::shell
