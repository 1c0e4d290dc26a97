/*
 * Exposes the timeline to assistive technology as a list whose items are its events, which have no
 * widgets of their own. A factory registered with Qt wraps the panel, and the wrapper makes one
 * interface per event on request, numbered after the panel's real child widgets. An event's
 * interface holds the event's id, not its position, and asks the panel for the current index on
 * each query. The panel therefore stays the sole source of text, rectangle and selection, and an
 * event it no longer finds turns invalid.
 */
#include "desktop/timeline/timelineaccessible.h"

#include "desktop/timeline/timelinepanel.h"

#include <QtGui/QWindow>

#include <utility>

namespace iw::desktop::timeline {

namespace {

QAccessibleInterface *timelineAccessibleFactory(const QString &className, QObject *object)
{
    // Qt may ask about each class up an object's inheritance chain, so a null return passes the
    // question on. The widget check is what makes the static cast sound.
    if (className == QLatin1String("iw::desktop::timeline::TimelinePanel") && object && object->isWidgetType())
        return new TimelinePanelAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installTimelineAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(timelineAccessibleFactory);
}

TimelineEventAccessible::TimelineEventAccessible(TimelinePanel *panel, core::foundation::ContentId eventId)
    : m_panel(panel), m_eventId(eventId)
{ }

TimelineEventAccessible::~TimelineEventAccessible() = default;

int TimelineEventAccessible::entryIndex() const
{
    // A null panel and an unknown id both give -1, so callers need only test for a negative index
    // before using the panel.
    return m_panel ? m_panel->accessibleIndexOf(m_eventId) : -1;
}

bool TimelineEventAccessible::isValid() const
{
    return entryIndex() >= 0;
}

QObject *TimelineEventAccessible::object() const
{
    // There is no QObject behind an event, so Qt reaches this interface by its registered id
    // instead.
    return nullptr;
}

QWindow *TimelineEventAccessible::window() const
{
    if (!m_panel)
        return nullptr;
    return m_panel->window()->windowHandle();
}

QAccessibleInterface *TimelineEventAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *TimelineEventAccessible::parent() const
{
    return m_panel ? QAccessible::queryAccessibleInterface(m_panel.data()) : nullptr;
}

QAccessibleInterface *TimelineEventAccessible::child(int) const
{
    return nullptr;
}

int TimelineEventAccessible::childCount() const
{
    return 0;
}

int TimelineEventAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString TimelineEventAccessible::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Name && kind != QAccessible::Description)
        return {};
    const int index = entryIndex();
    return index >= 0 ? m_panel->accessibleEventText(index) : QString();
}

void TimelineEventAccessible::setText(QAccessible::Text, const QString &)
{ }

QRect TimelineEventAccessible::rect() const
{
    const int index = entryIndex();
    return index >= 0 ? m_panel->accessibleEventRect(index) : QRect();
}

QAccessible::Role TimelineEventAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State TimelineEventAccessible::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.selectable = true;
    const int index = entryIndex();
    // The index must be checked before the panel is asked anything; a lost event still reports
    // focusable and selectable, plus invalid.
    if (index < 0) {
        state.invalid = true;
        return state;
    }
    if (m_panel->isAccessibleEventSelected(index)) {
        // Selection doubles as focus, so several selected events would all report focused.
        state.selected = true;
        state.focused = true;
    }
    // A null rectangle from the panel is taken to mean that the event is not in view.
    if (m_panel->accessibleEventRect(index).isNull())
        state.offscreen = true;
    return state;
}

TimelinePanelAccessible::TimelinePanelAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::List)
{ }

TimelinePanelAccessible::~TimelinePanelAccessible()
{
    // The cache holds ids of interfaces registered in child(); deleting them here ends their
    // registration with the panel's.
    for (const QAccessible::Id id : std::as_const(m_childCache))
        QAccessible::deleteAccessibleInterface(id);
}

TimelinePanel *TimelinePanelAccessible::panel() const
{
    return qobject_cast<TimelinePanel *>(object());
}

QAccessibleInterface *TimelinePanelAccessible::childAt(int x, int y) const
{
    if (TimelinePanel *timeline = panel()) {
        // Events are tried before child widgets, and where rectangles overlap the lowest index
        // wins.
        for (int k = 0; k < timeline->accessibleEventCount(); ++k) {
            if (timeline->accessibleEventRect(k).contains(x, y))
                return child(QAccessibleWidget::childCount() + k);
        }
    }
    return QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface *TimelinePanelAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    const int own = QAccessibleWidget::childCount();
    if (index < own)
        return QAccessibleWidget::child(index);
    TimelinePanel *timeline = panel();
    // With 2 child widgets, index 5 is event 3; childAt, childCount and indexOfChild rely on the
    // same offset.
    const int k = index - own;
    if (!timeline || k >= timeline->accessibleEventCount())
        return nullptr;
    const core::foundation::ContentId id = timeline->accessibleEventId(k);
    // Keyed by id, so an event keeps its interface when its index shifts.
    const QString key = id.toString();
    const auto cached = m_childCache.constFind(key);
    if (cached != m_childCache.constEnd())
        return QAccessible::accessibleInterface(*cached);
    auto *made = new TimelineEventAccessible(timeline, id);
    m_childCache.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

int TimelinePanelAccessible::childCount() const
{
    TimelinePanel *timeline = panel();
    return QAccessibleWidget::childCount() + (timeline ? timeline->accessibleEventCount() : 0);
}

int TimelinePanelAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (const auto *event = dynamic_cast<const TimelineEventAccessible *>(child)) {
        TimelinePanel *timeline = panel();
        // Looked up afresh by id, which makes this the inverse of child() even after events have
        // moved.
        const int index = timeline ? timeline->accessibleIndexOf(event->eventId()) : -1;
        return index >= 0 ? QAccessibleWidget::childCount() + index : -1;
    }
    return QAccessibleWidget::indexOfChild(child);
}

} // namespace iw::desktop::timeline
