#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace iw::test {

// Makes sure one application object exists for the whole test program (a
// QGuiApplication on the offscreen platform, so rich-text services work too).
void ensureApplication();

// Points the per-user data folders at a fresh temporary folder for as long as
// it lives, so tests never touch the real working copies and backups.
class TemporaryUserData
{
public:
    TemporaryUserData();
    ~TemporaryUserData();
    QString path() const { return m_dir.path(); }
    // The per-user application data folder in use.
    QString appData() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace iw::test
