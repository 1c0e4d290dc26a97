/*
 * Redirects the process-wide QSettings search paths to a temporary folder and restores them on
 * destruction. The real folders and the state of the real files are recorded before the
 * redirection, because both the restoring and the later check for changes depend on them. Settings
 * objects have to be created after this one to be redirected.
 */
#include "support/temporarysettings.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace iw::test {

namespace {

const QString kOrganisation = QStringLiteral("Brackenfold Games");

void pointSettingsAt(const QString &userFolder, const QString &systemFolder)
{
    // QSettings keeps a separate path for each pair of format and scope, so all four are set.
    for (const QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat }) {
        QSettings::setPath(format, QSettings::UserScope, userFolder);
        QSettings::setPath(format, QSettings::SystemScope, systemFolder);
    }
}

} // namespace

TemporarySettings::TemporarySettings()
{
    ensureApplication();
    // Where QSettings keeps them on this platform; found without opening a
    // QSettings, which would read the real file.
    m_realUserFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_realSystemFolder = QLibraryInfo::path(QLibraryInfo::SettingsPath);
    for (const char *application : { "Inkwarden", "Inkwell" }) {
        m_realFiles.push_back(
            snapshot(QDir(m_realUserFolder)
                         .filePath(kOrganisation + u'/' + QString::fromLatin1(application) + QStringLiteral(".conf"))));
    }
    pointSettingsAt(
        QDir(m_dir.path()).filePath(QStringLiteral("user")), QDir(m_dir.path()).filePath(QStringLiteral("system")));
}

TemporarySettings::~TemporarySettings()
{
    // The paths go back while the temporary folder still exists, as m_dir is removed only after
    // this body.
    pointSettingsAt(m_realUserFolder, m_realSystemFolder);
}

QString TemporarySettings::userFile(const QString &application) const
{
    // Must match the layout QSettings uses below the user path set in the constructor: a folder
    // for the organisation, then the application's name with .conf.
    return QDir(m_dir.path())
        .filePath(QStringLiteral("user/") + kOrganisation + u'/' + application + QStringLiteral(".conf"));
}

QString TemporarySettings::realSettingsChange() const
{
    for (const RealFile &before : m_realFiles) {
        const RealFile now = snapshot(before.path);
        // Comparing existence as well catches a file that was created or deleted since the
        // constructor ran.
        if (now.exists != before.exists || now.size != before.size || now.modified != before.modified)
            return before.path + QStringLiteral(" changed");
    }
    return {};
}

TemporarySettings::RealFile TemporarySettings::snapshot(const QString &path)
{
    // Size and time stamp only: the real file is never read.
    RealFile file;
    file.path = path;
    const QFileInfo info(path);
    file.exists = info.exists();
    // A missing file keeps size 0 and an invalid time, so two snapshots of it compare equal.
    if (file.exists) {
        file.size = info.size();
        file.modified = info.lastModified();
    }
    return file;
}

} // namespace iw::test
