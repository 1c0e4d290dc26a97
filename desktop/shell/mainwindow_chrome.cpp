#include "desktop/shell/mainwindow.h"

#include "desktop/editor/documenteditor.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStyle>

// The window's frame around the panels: the keyboard help, the interface
// font scale put into effect, and the View menu's editor modes and zoom.
namespace iw::desktop::shell {

void MainWindow::showKeyboardShortcuts()
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(tr("Keyboard Shortcuts"));
    box.setTextFormat(Qt::RichText);
    box.setText(tr("<table cellspacing=6>"
                   "<tr><td><b>Ctrl+O</b></td><td>Open project</td></tr>"
                   "<tr><td><b>Ctrl+S</b></td><td>Save · <b>Ctrl+Shift+S</b> Save As</td></tr>"
                   "<tr><td><b>Ctrl+P</b></td><td>Quick Open</td></tr>"
                   "<tr><td><b>Ctrl+F</b></td><td>Find &amp; Replace</td></tr>"
                   "<tr><td><b>Ctrl+B / I / U</b></td><td>Bold · Italic · Underline</td></tr>"
                   "<tr><td><b>Ctrl+K</b></td><td>Insert hyperlink</td></tr>"
                   "<tr><td><b>Ctrl+L / E / R / J</b></td><td>Align left · centre · right · justify</td></tr>"
                   "<tr><td><b>Ctrl+Shift+D</b></td><td>Today's note</td></tr>"
                   "<tr><td><b>Ctrl+Shift+↑ / ↓</b></td><td>Move document up · down</td></tr>"
                   "<tr><td><b>Ctrl+Shift+← / →</b></td><td>Promote · demote document</td></tr>"
                   "</table>"));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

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
    setCommand(QStringLiteral("help.keyboardShortcuts"), [this] { showKeyboardShortcuts(); });
}

} // namespace iw::desktop::shell
