#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class QTimer;

namespace iw::desktop::shell {

// Closes every modal window (a message box, a dialog) soon after it opens,
// for as long as the returned timer lives, handing its text (a message box's
// text, another window's title) to report first. A capture runs with nobody
// at the screen: a warning during the start-up, such as a project that cannot
// be found, would otherwise wait for a click for ever and the window would
// never be grabbed. GUI thread only; the timer also runs inside the modal's
// own event loop, which is what lets it end that loop.
std::unique_ptr<QTimer> closeModalsUnattended(std::function<void(const QString &)> report);

} // namespace iw::desktop::shell
