#pragma once

#include <QtCore/QString>

class QWidget;

namespace iw::desktop::theme {

// "Save as Image…" of the analytics panels: asks for a PNG file name (the
// default name offered first) and saves the whole widget grabbed into a
// picture there, in the format the suffix names. Cancelling does nothing.
// Returns false when a name was chosen but the picture could not be saved.
// GUI thread only.
bool saveWidgetAsImage(QWidget *widget, const QString &defaultName);

} // namespace iw::desktop::theme
