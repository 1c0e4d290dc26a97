#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <vector>

namespace iw::test {

// Points every QSettings of the process (native and INI format, user and
// system scope) at a fresh temporary folder for as long as it lives, and puts
// the real folders back afterwards, so no test reads or writes the user's own
// settings. It notes the real settings files of the current and the former
// product first, so a test can check they were left alone.
class TemporarySettings
{
public:
    TemporarySettings();
    ~TemporarySettings();
    TemporarySettings(const TemporarySettings &) = delete;
    TemporarySettings &operator=(const TemporarySettings &) = delete;

    QString path() const { return m_dir.path(); }
    // The per-user settings file of an application of "Brackenfold Games"
    // under the temporary folder.
    QString userFile(const QString &application) const;
    // Empty when the real settings files are as they were when this object
    // was made, else which one changed.
    QString realSettingsChange() const;

private:
    struct RealFile
    {
        QString path;
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
    };
    static RealFile snapshot(const QString &path);

    QTemporaryDir m_dir;
    QString m_realUserFolder;
    QString m_realSystemFolder;
    std::vector<RealFile> m_realFiles;
};

} // namespace iw::test
