/*
 * Finds or creates the sample project on disk. An existing project is returned untouched;
 * otherwise the sample is built in memory, saved through a temporary workspace, and given its map
 * picture. Each failure comes back as an Error naming the folder in the platform's own path style.
 */
#include "app/sample/samplefolder.h"

#include "app/sample/sampleproject.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace iw::app::sample {

using core::foundation::Error;
using core::foundation::Result;

QString sampleProjectFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Sample Project"));
}

Result<QString> prepareSampleProject(const QString &folderPath)
{
    // Made absolute and cleaned once, so that the checks, the messages and the returned path all
    // speak of the same folder.
    const QString folder = QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath());
    const QDir dir(folder);
    // Has to come before the emptiness check, which would refuse a folder that already holds a
    // project.
    if (QFileInfo::exists(dir.filePath(QStringLiteral("project.json"))))
        return folder;
    // Hidden and system files count as content too; the entries "." and ".." do not, or no folder
    // would ever be empty.
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        return Error(QCoreApplication::translate("SampleFolder",
            "The folder %1 holds files but no project, so the sample project was not written into it. Move "
            "those files away, or give a project path.")
                         .arg(QDir::toNativeSeparators(folder)));
    }
    // Creates missing parent folders as well, and succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        return Error(QCoreApplication::translate("SampleFolder", "Could not create the folder %1.")
                         .arg(QDir::toNativeSeparators(folder)));
    }
    workspace::Workspace sample(buildSampleProject(), QString());
    if (Result<void> saved = sample.saveAsFolder(folder); !saved.ok()) {
        return Error(QCoreApplication::translate("SampleFolder", "Could not write the sample project to %1: %2")
                         .arg(QDir::toNativeSeparators(folder), saved.message()));
    }
    // The map and its media object show this picture.
    if (Result<void> painted = paintSampleMap(folder); !painted.ok()) {
        return Error(QCoreApplication::translate("SampleFolder", "Could not write the sample project to %1: %2")
                         .arg(QDir::toNativeSeparators(folder), painted.message()));
    }
    return folder;
}

} // namespace iw::app::sample
