#pragma once

#include "core/media/media.h"
#include "core/undo/command.h"

#include <optional>

namespace iw::core::media {

class SetMediaCaptionCommand : public undo::Command
{
public:
    SetMediaCaptionCommand(Media *target, QString caption);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Media *m_media;
    QString m_new;
    QString m_old;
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

private:
    Media *m_media;
    int m_index;
    bool m_removed = false;
    MediaAnnotation m_annotation;
};

// An absent crop shows the whole image again.
class SetMediaCropCommand : public undo::Command
{
public:
    SetMediaCropCommand(Media *target, std::optional<MediaCrop> crop);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Media *m_media;
    std::optional<MediaCrop> m_new;
    std::optional<MediaCrop> m_old;
};

} // namespace iw::core::media
