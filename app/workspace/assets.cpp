#include "app/workspace/assets.h"

#include "core/media/media.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace iw::app::workspace {

using core::foundation::Error;
using core::foundation::Result;

Result<QString> importAsset(const QString &projectFolder, const QString &sourcePath)
{
    if (projectFolder.isEmpty())
        return Error(QCoreApplication::translate("Assets", "No project directory to import into"));
    const QFileInfo source(sourcePath);
    if (!source.exists() || !source.isFile())
        return Error(QCoreApplication::translate("Assets", "Source file does not exist: %1").arg(sourcePath));
    const QDir assets(QDir(projectFolder).filePath(QStringLiteral("assets")));
    if (!assets.exists() && !QDir().mkpath(assets.path()))
        return Error(QCoreApplication::translate("Assets", "Cannot create assets folder in: %1").arg(projectFolder));

    QString name = source.fileName();
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix();
    for (int counter = 1; QFileInfo::exists(assets.filePath(name)); ++counter) {
        // One arg() call, so a "%2" in the file name is never expanded.
        name = suffix.isEmpty() ? QStringLiteral("%1-%2").arg(base, QString::number(counter))
                                : QStringLiteral("%1-%2.%3").arg(base, QString::number(counter), suffix);
    }
    if (!QFile::copy(sourcePath, assets.filePath(name)))
        return Error(QCoreApplication::translate("Assets", "Cannot copy file into assets: %1").arg(name));
    return QString(QStringLiteral("assets/") + name);
}

core::foundation::ContentId findMediaByFile(const core::project::Project &project, const QString &relativePath)
{
    if (relativePath.isEmpty())
        return {};
    for (const auto &[id, object] : project.objects()) {
        const auto *media = dynamic_cast<const core::media::Media *>(object.get());
        if (media && media->assetPath() == relativePath)
            return id;
    }
    return {};
}

} // namespace iw::app::workspace
