#include "support/filemodechecks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace iw::test {

namespace {

// Raises or lowers the two capabilities that bypass file permissions in the
// calling thread's effective set; the permitted set keeps them, so they can
// be raised again.
bool setModeBypass(bool enabled)
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if (enabled)
        data[0].effective |= bits & data[0].permitted;
    else
        data[0].effective &= ~bits;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FileModeChecks::FileModeChecks()
{
    if (::geteuid() != 0) {
        m_active = true;
        return;
    }
    m_dropped = setModeBypass(false);
    m_active = m_dropped;
}

FileModeChecks::~FileModeChecks()
{
    if (m_dropped)
        setModeBypass(true);
}

} // namespace iw::test
