#include "support/unreadablefile.h"

#include <QtCore/QFile>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace iw::test {

namespace {

// Raises or lowers the two capabilities that bypass file read permissions in
// the calling thread's effective set; the permitted set keeps them, so they
// can be raised again.
bool setReadBypass(bool enabled)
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

UnreadableFile::UnreadableFile(const QString &path) : m_path(path)
{
    if (::chmod(QFile::encodeName(path).constData(), 0) != 0)
        return;
    if (::geteuid() == 0)
        m_droppedCapabilities = setReadBypass(false);
    QFile probe(path);
    m_active = !probe.open(QIODevice::ReadOnly);
}

UnreadableFile::~UnreadableFile()
{
    if (m_droppedCapabilities)
        setReadBypass(true);
    ::chmod(QFile::encodeName(m_path).constData(), 0644);
}

} // namespace iw::test
