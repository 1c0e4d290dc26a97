#include "desktop/shell/panetoolbarstyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolBar>

namespace iw::desktop::shell {

namespace {

// The bar's metrics and its ground and separators; its buttons and boxes
// keep the program's style, as they are not given this one.
class PaneToolBarStyle final : public QProxyStyle
{
public:
    PaneToolBarStyle() : QProxyStyle(QStringLiteral("Fusion")) { }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_ToolBarFrameWidth:
            return kPadding;
        case PM_ToolBarItemMargin:
            return 0;
        case PM_ToolBarItemSpacing:
            return 2;
        case PM_ToolBarSeparatorExtent:
            return 2 * kSeparatorMarginAcross + 1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element == CE_ToolBar) {
            const QRect &rect = option->rect;
            painter->fillRect(rect, option->palette.alternateBase());
            painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), option->palette.mid());
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element == PE_IndicatorToolBarSeparator) {
            painter->fillRect(option->rect.adjusted(kSeparatorMarginAcross, kSeparatorMarginAlong,
                                  -kSeparatorMarginAcross, -kSeparatorMarginAlong),
                option->palette.mid());
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    static constexpr int kPadding = 4;
    // A separator is a 1-pixel line with 6 pixels each side of it and 4 at
    // its ends.
    static constexpr int kSeparatorMarginAcross = 6;
    static constexpr int kSeparatorMarginAlong = 4;
};

// One for the program; the bars do not own it.
QStyle *paneToolBarStyle()
{
    static QPointer<PaneToolBarStyle> style;
    if (!style) {
        style = new PaneToolBarStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

bool isSeparator(const QObject *object)
{
    // The separator's class is private to Qt.
    return object->inherits("QToolBarSeparator");
}

void dressSeparator(QWidget *separator)
{
    if (separator->style() != paneToolBarStyle())
        separator->setStyle(paneToolBarStyle());
}

// Dresses a separator the bar makes after it was dressed, when the
// separator is first polished.
class SeparatorWatch final : public QObject
{
public:
    explicit SeparatorWatch(QToolBar *toolBar) : QObject(toolBar) { toolBar->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType() && isSeparator(child))
                dressSeparator(static_cast<QWidget *>(child));
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void dressPaneToolBar(QToolBar *toolBar)
{
    if (!toolBar || toolBar->style() == paneToolBarStyle())
        return;
    toolBar->setStyle(paneToolBarStyle());
    for (QObject *child : toolBar->children()) {
        if (child->isWidgetType() && isSeparator(child))
            dressSeparator(static_cast<QWidget *>(child));
    }
    new SeparatorWatch(toolBar);
}

} // namespace iw::desktop::shell
