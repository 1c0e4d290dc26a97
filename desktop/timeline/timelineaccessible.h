#pragma once

#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QAccessibleWidget>

namespace iw::desktop::timeline {

class TimelinePanel;

// Presents the painted timeline to assistive technology as a list whose
// items are the events of its lanes, each with a name, a screen rectangle
// and selection and focus states. GUI thread only.

// Installs the factory that gives every TimelinePanel this interface; only
// the first call in a process installs it.
void installTimelineAccessibility();

// One event of the panel. Holds the panel weakly: once the panel is gone, or
// the event has left its lanes, the interface reports itself invalid and
// answers every question with an empty value.
class TimelineEventAccessible : public QAccessibleInterface
{
public:
    TimelineEventAccessible(TimelinePanel *panel, core::foundation::ContentId eventId);
    ~TimelineEventAccessible() override;

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    core::foundation::ContentId eventId() const { return m_eventId; }

private:
    int entryIndex() const;

    QPointer<TimelinePanel> m_panel;
    core::foundation::ContentId m_eventId;
};

// The panel itself: a list. Its event children are made on demand, one per
// event id, registered with Qt's accessibility cache (so a screen reader
// bridge can name them by id) and deleted with this interface.
class TimelinePanelAccessible : public QAccessibleWidget
{
public:
    explicit TimelinePanelAccessible(QWidget *widget);
    ~TimelinePanelAccessible() override;

    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    TimelinePanel *panel() const;

    // Event id text to the registered child's id.
    mutable QHash<QString, QAccessible::Id> m_childCache;
};

} // namespace iw::desktop::timeline
