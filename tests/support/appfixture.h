#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <map>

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

// Makes a locale the default for as long as it lives, so that locale-aware
// sorting in a test does not depend on the machine's settings.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        QLocale::setDefault(locale);
    }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }
    DefaultLocale(const DefaultLocale &) = delete;
    DefaultLocale &operator=(const DefaultLocale &) = delete;

private:
    QLocale m_previous;
};

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Every file below the folder that is not hidden, by path relative to it, with
// its bytes (empty when unreadable); only the names that match one of
// nameFilters (wildcards) when any are given.
std::map<QString, QByteArray> folderFiles(const QString &folder, const QStringList &nameFilters = {});

} // namespace iw::test
