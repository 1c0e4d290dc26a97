/*
 * Asks where to save a picture of a widget, grabs the widget and writes the file, with a warning
 * when writing fails.
 */
#include "desktop/theme/widgetimage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

namespace iw::desktop::theme {

bool saveWidgetAsImage(QWidget *widget, const QString &defaultName)
{
    const QString chosen = QFileDialog::getSaveFileName(
        widget, QStringLiteral("Save as Image"), defaultName, QStringLiteral("PNG Image (*.png)"));
    // An empty name means the user cancelled; nothing failed, so the answer is true.
    if (chosen.isEmpty())
        return true;
    // Made absolute so that the warning names the full place and not a relative path.
    const QString path = QFileInfo(chosen).absoluteFilePath();
    if (widget->grab().save(path))
        return true;
    // A picture that was not written must not pass for saved.
    QMessageBox::warning(widget, QCoreApplication::translate("WidgetImage", "Save as Image"),
        QCoreApplication::translate("WidgetImage", "Could not save the image to %1.")
            .arg(QDir::toNativeSeparators(path)));
    return false;
}

} // namespace iw::desktop::theme
