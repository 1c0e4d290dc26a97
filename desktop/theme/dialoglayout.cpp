#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLayout>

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

} // namespace iw::desktop::theme
