#pragma once

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <functional>
#include <utility>

namespace iw::desktop::theme {

namespace detail {

class FirstPaintWatch final : public QObject
{
public:
    FirstPaintWatch(QWidget &widget, std::function<void()> then) : QObject(&widget), m_then(std::move(then))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::exchange(m_then, nullptr));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

} // namespace detail

// Runs `then` once, on the turn of the event loop after the widget's first
// paint: work the first frame does not show waits until the window is on
// screen. Nothing runs when the widget goes first. GUI thread only.
inline void runAfterFirstPaint(QWidget &widget, std::function<void()> then)
{
    new detail::FirstPaintWatch(widget, std::move(then));
}

} // namespace iw::desktop::theme
