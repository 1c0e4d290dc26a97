#include "desktop/shell/dockchrome.h"

#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>

#include <DockAreaTitleBar.h>
#include <DockAreaWidget.h>
#include <DockContainerWidget.h>
#include <DockManager.h>
#include <DockSplitter.h>
#include <DockWidget.h>
#include <FloatingDockContainer.h>
#include <IconProvider.h>

namespace iw::desktop::shell {

namespace {

// Marks a frame part this class paints.
const char *const kPainted = "iwDockChromePainted";

bool isTitleBar(const QWidget *widget)
{
    // The floating windows' title bar is known by its class name: the
    // library's header for it cannot be read without Qt's keywords.
    return qobject_cast<const ads::CDockAreaTitleBar *>(widget) || widget->inherits("ads::CFloatingWidgetTitleBar");
}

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
        if (isTitleBar(widget)) {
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
