#include "desktop/shell/mainwindow.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

// The window's frame around the panels: the interface font scale put into
// effect.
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

} // namespace iw::desktop::shell
