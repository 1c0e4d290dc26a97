#pragma once

#include <QtWidgets/QWidget>

namespace iw::desktop::theme {

// A panel that builds its widgets on its first show does so inside its show
// event, after Qt has shown the children it had: the ones made then are
// shown here, as Qt would have, except those the panel hid on purpose.
inline void showChildrenBuiltLate(QWidget &panel)
{
    if (!panel.isVisible())
        return;
    for (QWidget *child : panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            child->show();
    }
}

} // namespace iw::desktop::theme
