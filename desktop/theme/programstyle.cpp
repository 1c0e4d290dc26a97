#include "desktop/theme/programstyle.h"

#include "desktop/theme/themedicons.h"

#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleFactory>

namespace iw::desktop::theme {

namespace {

class ProgramStyle final : public QProxyStyle
{
public:
    explicit ProgramStyle(QStyle *base) : QProxyStyle(base) { }

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const override
    {
        // The themed icons take their colour from the palette at each paint,
        // so a later change of theme recolours the buttons already made.
        if (pixmap == SP_ToolBarHorizontalExtensionButton)
            return themedIcon(MoreAcross);
        if (pixmap == SP_ToolBarVerticalExtensionButton)
            return themedIcon(MoreDown);
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }
};

} // namespace

QStyle *createProgramStyle()
{
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    return fusion ? new ProgramStyle(fusion) : nullptr;
}

bool isProgramStyle(const QStyle *style)
{
    return dynamic_cast<const ProgramStyle *>(style) != nullptr;
}

} // namespace iw::desktop::theme
