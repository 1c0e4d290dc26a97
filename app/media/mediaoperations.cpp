#include "app/media/mediaoperations.h"

#include "app/entity/entitygallery.h"
#include "app/workspace/assets.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/media/mediacommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <functional>
#include <memory>

namespace iw::app::media {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::media::Media;

namespace {

Error mediaMissing()
{
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("MediaOperations", "The media item no longer exists."));
}

// How a label names an item: its caption, else its file's name.
QString mediaLabelName(const Media &media)
{
    if (!media.caption().isEmpty())
        return media.caption();
    const QString file = QFileInfo(media.assetPath()).fileName();
    return file.isEmpty() ? QCoreApplication::translate("MediaOperations", "(untitled)") : file;
}

void pushMediaStep(core::undo::UndoStack &stack, const QString &label, std::unique_ptr<core::undo::Command> command)
{
    stack.beginMacro(label);
    stack.push(std::move(command));
    stack.endMacro();
}

} // namespace

Result<ContentId> importMedia(workspace::Workspace &workspace, const QString &filePath, const MediaImport &how)
{
    const QString folder = workspace.folderPath();
    if (folder.isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "MediaOperations", "Save the project first so media can be stored in its assets folder."));
    }
    core::project::Project &project = workspace.project();
    if (!how.galleryOwner.isNull() && !project.objectAs<core::entity::Entity>(how.galleryOwner)) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate(
                "MediaOperations", "The entity whose gallery should hold it no longer exists."));
    }
    const QFileInfo source(QFileInfo(filePath).absoluteFilePath());
    const Result<QString> copied = workspace::importAsset(folder, source.filePath());
    if (!copied)
        return copied.error();
    // Our own copy, not another program's change to the project.
    workspace.adoptWrittenFile(*copied);
    const QString caption = how.caption.isEmpty() ? source.completeBaseName() : how.caption;
    auto media = std::make_unique<Media>(
        ContentId::create(), how.kind.value_or(core::media::mediaKindForPath(source.fileName())), caption);
    media->setAssetPath(*copied);
    core::undo::UndoStack &stack = workspace.undoStack();
    stack.beginMacro(QCoreApplication::translate("MediaOperations", "Import Media “%1”").arg(mediaLabelName(*media)));
    const ContentId id = entity::addMediaItem(
        project, stack, std::move(media), project.objectAs<core::entity::Entity>(how.galleryOwner));
    stack.endMacro();
    return id;
}

Result<void> setMediaCaption(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &caption)
{
    Media *media = project.objectAs<Media>(id);
    if (!media)
        return mediaMissing();
    if (media->caption() == caption)
        return {};
    pushMediaStep(stack,
        QCoreApplication::translate("MediaOperations", "Change Caption of “%1”").arg(mediaLabelName(*media)),
        std::make_unique<core::media::SetMediaCaptionCommand>(media, caption));
    return {};
}

Result<void> deleteMedia(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    const Media *media = project.objectAs<Media>(id);
    if (!media)
        return mediaMissing();
    pushMediaStep(stack,
        QCoreApplication::translate("MediaOperations", "Delete Media “%1”").arg(mediaLabelName(*media)),
        std::make_unique<core::content::RemoveObjectCommand>(&project, id));
    return {};
}

Result<void> addMediaAnnotation(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const core::media::MediaAnnotation &annotation)
{
    Media *media = project.objectAs<Media>(id);
    if (!media)
        return mediaMissing();
    pushMediaStep(stack, QCoreApplication::translate("MediaOperations", "Annotate “%1”").arg(mediaLabelName(*media)),
        std::make_unique<core::media::AddMediaAnnotationCommand>(media, annotation));
    return {};
}

Result<void> removeMediaAnnotations(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::vector<std::size_t> &indices)
{
    Media *media = project.objectAs<Media>(id);
    if (!media)
        return mediaMissing();
    if (indices.empty()) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("MediaOperations", "No annotation was chosen to remove."));
    }
    std::vector<std::size_t> ordered = indices;
    // Last first, so that each removal leaves the places of the others.
    std::sort(ordered.begin(), ordered.end(), std::greater<>());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    if (ordered.front() >= media->annotations().size()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("MediaOperations", "An annotation to remove no longer exists."));
    }
    stack.beginMacro(
        QCoreApplication::translate("MediaOperations", "Remove Annotations from “%1”").arg(mediaLabelName(*media)));
    for (const std::size_t index : ordered)
        stack.push(std::make_unique<core::media::RemoveMediaAnnotationCommand>(media, static_cast<int>(index)));
    stack.endMacro();
    return {};
}

Result<void> setMediaCrop(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::optional<core::media::MediaCrop> &crop)
{
    Media *media = project.objectAs<Media>(id);
    if (!media)
        return mediaMissing();
    if (crop && (crop->x1 == crop->x2 || crop->y1 == crop->y2)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("MediaOperations", "A crop needs an area of the picture to show."));
    }
    if (media->crop() == crop)
        return {};
    pushMediaStep(stack,
        crop ? QCoreApplication::translate("MediaOperations", "Crop “%1”").arg(mediaLabelName(*media))
             : QCoreApplication::translate("MediaOperations", "Reset Crop of “%1”").arg(mediaLabelName(*media)),
        std::make_unique<core::media::SetMediaCropCommand>(media, crop));
    return {};
}

} // namespace iw::app::media
