#include "desktop/shell/dockchrome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStyleOptionToolButton>
#include <QtWidgets/QToolButton>

#include <DockAreaTitleBar.h>
#include <DockAreaWidget.h>
#include <DockComponentsFactory.h>
#include <DockContainerWidget.h>
#include <DockManager.h>
#include <DockSplitter.h>
#include <DockWidget.h>
#include <DockWidgetTab.h>
#include <FloatingDockContainer.h>
#include <IconProvider.h>

namespace iw::desktop::shell {

namespace {

// Marks a frame part this class paints.
const char *const kPainted = "iwDockChromePainted";
// Marks a title bar or tab dressed.
const char *const kDressed = "iwDockChromeDressed";

bool isFloatingTitleBar(const QWidget *widget)
{
    // Known by its class name: the library's header for it cannot be read
    // without Qt's keywords.
    return widget->inherits("ads::CFloatingWidgetTitleBar");
}

// The area title bars' buttons as the library's sheet left them: the style's
// own button, without the arrow a button with a menu gets (the tabs menu),
// and tighter round its icon, which sets the title bar's height.
class TitleButtonStyle final : public QProxyStyle
{
public:
    TitleButtonStyle() : QProxyStyle(QStringLiteral("Fusion")) { }

    QSize sizeFromContents(
        ContentsType type, const QStyleOption *option, const QSize &contents, const QWidget *widget) const override
    {
        if (type == CT_ToolButton)
            return contents + QSize(5, 5);
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
            control == CC_ToolButton && button) {
            QStyleOptionToolButton withoutArrow = *button;
            withoutArrow.features &= ~QStyleOptionToolButton::HasMenu;
            QProxyStyle::drawComplexControl(control, &withoutArrow, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// One for the program; the buttons do not own it.
QStyle *titleButtonStyle()
{
    static QPointer<TitleButtonStyle> style;
    if (!style) {
        style = new TitleButtonStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

// A tab of an area's title bar, dressed as the library's sheet drew it: the
// window's colour, the current tab shading into "light" from the middle down,
// a "light" line on its right, the title in "text" colour and the current
// tab's in the window's text colour, and a flat close button that shows a
// faint box under the pointer. Painted from the palette at each paint, it
// follows a change of theme by itself. A child of the tab.
class TabChrome final : public QObject
{
public:
    explicit TabChrome(ads::CDockWidgetTab *tab) : QObject(tab), m_tab(tab)
    {
        tab->setProperty(kDressed, true);
        // Room for the line on the right.
        tab->setContentsMargins(0, 0, 1, 0);
        tab->installEventFilter(this);
        m_label = tab->findChild<QLabel *>(QStringLiteral("dockWidgetTabLabel"));
        m_close = tab->findChild<QAbstractButton *>(QStringLiteral("tabCloseButton"));
        if (m_close) {
            m_close->setIconSize(QSize(16, 16));
            // Its icon below a margin of 2 pixels, its sides 2 pixels into
            // the icon.
            m_close->setFixedSize(16, 18);
            m_close->setAttribute(Qt::WA_Hover);
            m_close->installEventFilter(this);
        }
        connect(tab, &ads::CDockWidgetTab::activeTabChanged, this, &TabChrome::followActive);
        followActive();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        if (watched == m_close) {
            paintCloseButton();
            return true;
        }
        paintTab();
        return false;
    }

private:
    void followActive()
    {
        if (m_label)
            m_label->setForegroundRole(m_tab->isActiveTab() ? QPalette::WindowText : QPalette::Text);
        m_tab->update();
    }

    void paintTab()
    {
        QPainter painter(m_tab);
        const QPalette &palette = m_tab->palette();
        const QRect inside = m_tab->rect().adjusted(0, 0, -1, 0);
        if (m_tab->isActiveTab()) {
            QLinearGradient shade(0, 0, 0, 0.5);
            shade.setCoordinateMode(QGradient::ObjectBoundingMode);
            shade.setColorAt(0, palette.color(QPalette::Window));
            shade.setColorAt(1, palette.color(QPalette::Light));
            painter.fillRect(m_tab->rect(), palette.light());
            painter.fillRect(inside, shade);
        } else {
            painter.fillRect(m_tab->rect(), palette.window());
        }
        painter.fillRect(QRect(inside.right() + 1, 0, 1, m_tab->height()), palette.light());
    }

    void paintCloseButton()
    {
        QPainter painter(m_close);
        const QRect box = m_close->rect().adjusted(0, 2, 0, 0);
        // Under the pointer as the style sees it: in an active window only.
        QStyleOption state;
        state.initFrom(m_close);
        const bool hovered = (state.state & QStyle::State_Enabled) && (state.state & QStyle::State_MouseOver);
        if (m_close->isDown()) {
            painter.fillRect(box, QColor(0, 0, 0, 32));
        } else if (hovered) {
            painter.fillRect(box, QColor(0, 0, 0, 16));
        }
        if (hovered) {
            // Each side its full length: the corners take the line twice.
            const QColor line(0, 0, 0, 32);
            painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), line);
            painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), line);
            painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), line);
            painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), line);
        }
        const QIcon::Mode mode = m_close->isEnabled() ? QIcon::Normal : QIcon::Disabled;
        m_close->icon().paint(&painter, box, Qt::AlignCenter, mode);
    }

    ads::CDockWidgetTab *m_tab;
    QLabel *m_label = nullptr;
    QAbstractButton *m_close = nullptr;
};

void dressTab(ads::CDockWidgetTab *tab)
{
    if (!tab->property(kDressed).toBool())
        new TabChrome(tab);
}

void dressTitleBar(ads::CDockAreaTitleBar *bar)
{
    if (bar->property(kDressed).toBool())
        return;
    bar->setProperty(kDressed, true);
    for (QWidget *part : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (auto *button = qobject_cast<QToolButton *>(part)) {
            button->setStyle(titleButtonStyle());
        } else if (part->inherits("ads::CSpacerWidget")) {
            // The library gives the gap before the buttons a sheet of its own
            // that says to draw nothing, which a plain widget draws anyway.
            part->setStyleSheet(QString());
            part->setAttribute(Qt::WA_StyleSheet, false);
        }
    }
}

// Dresses the tabs and title bars as the library makes them, so a tab put
// into an area already shown is dressed before it is painted.
class DressingFactory final : public ads::CDockComponentsFactory
{
public:
    ads::CDockWidgetTab *createDockWidgetTab(ads::CDockWidget *dock) const override
    {
        ads::CDockWidgetTab *tab = ads::CDockComponentsFactory::createDockWidgetTab(dock);
        dressTab(tab);
        return tab;
    }

    ads::CDockAreaTitleBar *createDockAreaTitleBar(ads::CDockAreaWidget *area) const override
    {
        ads::CDockAreaTitleBar *bar = ads::CDockComponentsFactory::createDockAreaTitleBar(area);
        dressTitleBar(bar);
        return bar;
    }
};

// The library's own pictures for its buttons, each read once for the whole
// program: named in its sheet, every tab's close button read and parsed
// them again.
void registerButtonIcons()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const auto icon = [](const char *normal, const char *disabled) {
        QIcon made(QString::fromLatin1(normal));
        if (disabled)
            made.addFile(QString::fromLatin1(disabled), QSize(), QIcon::Disabled);
        return made;
    };
    const QIcon close = icon(":/ads/images/close-button.svg", ":/ads/images/close-button-disabled.svg");
    ads::CIconProvider &provider = ads::CDockManager::iconProvider();
    provider.registerCustomIcon(ads::TabCloseIcon, close);
    provider.registerCustomIcon(ads::DockAreaCloseIcon, close);
    provider.registerCustomIcon(ads::DockAreaMenuIcon, icon(":/ads/images/tabs-menu-button.svg", nullptr));
    provider.registerCustomIcon(
        ads::DockAreaUndockIcon, icon(":/ads/images/detach-button.svg", ":/ads/images/detach-button-disabled.svg"));
}

} // namespace

QString DockChrome::withoutButtonIcons(const QString &sheet)
{
    // Only the rules of the four buttons whose pictures registerButtonIcons
    // gives; the floating windows' buttons keep theirs.
    static const QRegularExpression rule(
        QStringLiteral("#(tabCloseButton|tabsMenuButton|dockAreaCloseButton|detachGroupButton)\\s*\\{[^}]*\\}"));
    static const QRegularExpression icon(QStringLiteral("qproperty-icon\\s*:[^;]*;"));
    QString result;
    qsizetype from = 0;
    for (auto match = rule.globalMatch(sheet); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        result += QStringView(sheet).mid(from, found.capturedStart() - from);
        result += found.captured().remove(icon);
        from = found.capturedEnd();
    }
    result += QStringView(sheet).mid(from);
    return result;
}

DockChrome::DockChrome(ads::CDockManager *manager, QObject *parent) : QObject(parent), m_manager(manager)
{
    registerButtonIcons();
    static bool factorySet = false;
    if (!factorySet) {
        factorySet = true;
        ads::CDockComponentsFactory::setFactory(new DressingFactory);
    }
    // A new area has its title bar already; it is styled before it is
    // shown. The splitters it goes into are dressed once the library has
    // finished moving it.
    connect(m_manager, &ads::CDockManager::dockAreaCreated, this, [this](ads::CDockAreaWidget *area) {
        dressUnder(area, false);
        dressLater();
    });
    connect(m_manager, &ads::CDockManager::floatingWidgetCreated, this, [this](ads::CFloatingDockContainer *floating) {
        dressUnder(floating, false);
        dressLater();
    });
    connect(m_manager, &ads::CDockManager::stateRestored, this, &DockChrome::dress);
    connect(m_manager, &ads::CDockManager::perspectiveOpened, this, &DockChrome::dress);
}

void DockChrome::setStyleSheet(const QString &sheet)
{
    m_sheet = sheet;
    dressUnder(m_manager, true);
    for (ads::CFloatingDockContainer *floating : m_manager->floatingWidgets())
        dressUnder(floating, true);
}

void DockChrome::dress()
{
    dressUnder(m_manager, false);
    for (ads::CFloatingDockContainer *floating : m_manager->floatingWidgets())
        dressUnder(floating, false);
}

void DockChrome::dressLater()
{
    if (m_dressQueued)
        return;
    m_dressQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_dressQueued = false;
        dress();
    });
}

void DockChrome::dressUnder(QWidget *root, bool restyle)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    const auto paintLater = [this](QWidget *widget) {
        if (widget->property(kPainted).toBool())
            return false;
        widget->setProperty(kPainted, true);
        widget->installEventFilter(this);
        return true;
    };
    for (QWidget *widget : widgets) {
        if (auto *tab = qobject_cast<ads::CDockWidgetTab *>(widget)) {
            dressTab(tab);
        } else if (auto *bar = qobject_cast<ads::CDockAreaTitleBar *>(widget)) {
            dressTitleBar(bar);
        } else if (isFloatingTitleBar(widget)) {
            if (restyle || widget->styleSheet() != m_sheet) {
                // Set anew, the sheet's palette colours are read again.
                widget->setStyleSheet(QString());
                widget->setStyleSheet(m_sheet);
            }
        } else if (qobject_cast<ads::CDockWidget *>(widget)) {
            // A line along the top of the panel.
            if (paintLater(widget))
                widget->setContentsMargins(0, 1, 0, 0);
        } else if (qobject_cast<ads::CDockAreaWidget *>(widget)) {
            // A white line all round the area.
            if (paintLater(widget))
                widget->setContentsMargins(1, 1, 1, 1);
        } else if (qobject_cast<ads::CDockContainerWidget *>(widget)) {
            paintLater(widget);
        } else if (auto *handle = qobject_cast<QSplitterHandle *>(widget)) {
            if (qobject_cast<ads::CDockSplitter *>(handle->splitter()))
                paintLater(handle);
        } else if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
            // The splitter at the root of a dock container leaves a line of
            // the container free above and below its areas.
            if (qobject_cast<ads::CDockContainerWidget *>(splitter->parentWidget()))
                splitter->setContentsMargins(0, 1, 0, 1);
        } else if (auto *scrollArea = qobject_cast<QScrollArea *>(widget)) {
            if (scrollArea->objectName() == QLatin1String("dockWidgetScrollArea"))
                scrollArea->setFrameShape(QFrame::NoFrame);
        }
    }
}

bool DockChrome::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const QPalette &palette = widget->palette();
    QPainter painter(widget);
    if (qobject_cast<QSplitterHandle *>(widget)) {
        // A plain dark bar, without the style's grip.
        painter.fillRect(widget->rect(), palette.dark());
        return true;
    }
    if (qobject_cast<ads::CDockWidget *>(widget)) {
        painter.fillRect(widget->rect(), palette.light());
    } else if (qobject_cast<ads::CDockAreaWidget *>(widget)) {
        painter.fillRect(widget->rect(), Qt::white);
        painter.fillRect(widget->rect().adjusted(1, 1, -1, -1), palette.window());
    } else {
        painter.fillRect(widget->rect(), palette.dark());
    }
    return false;
}

} // namespace iw::desktop::shell
