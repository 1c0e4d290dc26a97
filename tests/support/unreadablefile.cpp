/*
 * Takes every permission bit off a file while the object lives, then tries to open it, since root
 * can read it regardless.
 */
#include "support/unreadablefile.h"

#include <QtCore/QFile>

#include <sys/stat.h>

namespace iw::test {

UnreadableFile::UnreadableFile(const QString &path) : m_path(path)
{
    if (::chmod(QFile::encodeName(path).constData(), 0) != 0)
        return;
    m_checks.emplace();
    QFile probe(path);
    m_active = !probe.open(QIODevice::ReadOnly);
}

UnreadableFile::~UnreadableFile()
{
    m_checks.reset();
    ::chmod(QFile::encodeName(m_path).constData(), 0644);
}

} // namespace iw::test
