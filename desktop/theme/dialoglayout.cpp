/*
 * Applies fixed margins and spacings to layouts the caller has made, and wraps a view in a pane
 * without either.
 */
#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace iw::desktop::theme {

void applyDialogMargins(QLayout *layout)
{
    if (!layout)
        return;
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
}

void applyFormLayoutStyle(QFormLayout *layout)
{
    if (!layout)
        return;
    layout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(12);
}

// The pane comes back without a parent, for the caller to place. It becomes the view's parent, so
// deleting the pane deletes the view too.
QWidget *barePane(QWidget *view)
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view, 1);
    return pane;
}

} // namespace iw::desktop::theme
