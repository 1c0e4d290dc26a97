/*
 * Forwards the shell's request for an icon to the theme code.
 */
#include "desktop/shell/appicon.h"

#include "desktop/theme/applicationicon.h"

namespace iw::desktop::shell {

QIcon appIcon()
{
    return theme::applicationIcon();
}

} // namespace iw::desktop::shell
