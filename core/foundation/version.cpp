/*
 * Supplies the application's version string from one place.
 */
#include "core/foundation/version.h"

namespace iw::core::foundation {

QString applicationVersion()
{
    return QStringLiteral("0.2.0");
}

} // namespace iw::core::foundation
