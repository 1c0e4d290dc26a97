#pragma once

#include <QtCore/QString>

namespace iw::core::foundation {

// The version of the application, shown by the shell and sent by the update
// check, the plug-in host and the server's start-up.
QString applicationVersion();

} // namespace iw::core::foundation
