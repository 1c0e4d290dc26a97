#pragma once

#include "core/media/media.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <optional>

namespace iw::core::media {

class SetMediaCaptionCommand : public undo::PropertyCommand<Media, QString>
{
public:
    SetMediaCaptionCommand(Media *target, QString caption);
};

// Appends; undo removes the annotation at the place it was appended, which the
// stack's strict order keeps valid.
class AddMediaAnnotationCommand : public undo::Command
{
public:
    AddMediaAnnotationCommand(Media *target, MediaAnnotation annotation);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Media *m_media;
    MediaAnnotation m_annotation;
    int m_index = 0;
};

// An index outside the list makes both directions no-ops.
class RemoveMediaAnnotationCommand : public undo::Command
{
public:
    RemoveMediaAnnotationCommand(Media *target, int index);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_removed; }

private:
    Media *m_media;
    int m_index;
    bool m_removed = false;
    MediaAnnotation m_annotation;
};

// An absent crop shows the whole image again.
class SetMediaCropCommand : public undo::PropertyCommand<Media, std::optional<MediaCrop>>
{
public:
    SetMediaCropCommand(Media *target, std::optional<MediaCrop> crop);
};

} // namespace iw::core::media
