#pragma once

#include "core/foundation/id.h"

#include <QtCore/QObject>

#include <functional>

// How one feature shows another's object without knowing its panel: a module
// asks the service to show an object, and the window raises the panel of the
// module that claims the object's kind (or its own tree for documents and
// entities) and selects the object there.
namespace iw::desktop::frame {

// Owned by the window, which answers showObject. GUI thread only.
class NavigationService : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool(core::foundation::ContentId)>;

    explicit NavigationService(QObject *parent = nullptr);

    // The window's answer to showObject.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Raises the panel that shows the object and selects it there; false
    // when the object is gone or no panel shows it (the window says why in
    // its status bar).
    bool showObject(core::foundation::ContentId id) const;

private:
    Handler m_handler;
};

} // namespace iw::desktop::frame
