#pragma once

// A project with a save location in a temporary folder, for the media panels:
// files are written into its "assets" folder and media objects added by kind,
// caption and asset path.

#include "app/workspace/workspace.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <memory>

namespace iw::test {

struct MediaProject
{
    QTemporaryDir folder;
    std::unique_ptr<app::workspace::Workspace> workspace;

    MediaProject()
    {
        QDir(folder.path()).mkpath(QStringLiteral("assets"));
        workspace = std::make_unique<app::workspace::Workspace>(nullptr, folder.path());
    }

    core::project::Project &project() const { return workspace->project(); }
    core::undo::UndoStack &stack() const { return workspace->undoStack(); }
    QString path(const QString &relative) const { return QDir(folder.path()).filePath(relative); }

    // A picture of one colour; false when it could not be written.
    bool writePicture(const QString &relative, int width = 40, int height = 30, QColor colour = Qt::darkCyan) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(path(relative));
    }

    bool writeBytes(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    }

    core::media::Media *addMedia(core::media::MediaKind kind, const QString &caption, const QString &assetPath) const
    {
        auto media = std::make_unique<core::media::Media>(core::foundation::ContentId::create(), kind, caption);
        media->setAssetPath(assetPath);
        core::media::Media *added = media.get();
        project().addObject(std::move(media));
        return added;
    }
};

} // namespace iw::test
