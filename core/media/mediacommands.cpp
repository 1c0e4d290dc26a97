/*
 * Makes media edits undoable: caption and crop go through PropertyCommand with a getter and a
 * setter, while the annotation commands record an index and a copy of the annotation. Those
 * indices stay right only if commands are undone in the reverse of the order they ran.
 */
#include "core/media/mediacommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::media {

SetMediaCaptionCommand::SetMediaCaptionCommand(Media *target, QString caption)
    : PropertyCommand(
        target, std::move(caption), [](const Media &o) { return o.caption(); },
        [](Media &o, QString v) { o.setCaption(std::move(v)); },
        QCoreApplication::translate("SetMediaCaptionCommand", "Edit caption"))
{ }

AddMediaAnnotationCommand::AddMediaAnnotationCommand(Media *target, MediaAnnotation annotation)
    : m_media(target), m_annotation(std::move(annotation))
{ }

void AddMediaAnnotationCommand::redo()
{
    // Read before the append, when the count equals the new item's index: with 3 annotations it
    // lands at 3. Taken again on each redo.
    m_index = static_cast<int>(m_media->annotations().size());
    m_media->addAnnotation(m_annotation);
}

void AddMediaAnnotationCommand::undo()
{
    m_media->removeAnnotation(m_index);
}

QString AddMediaAnnotationCommand::text() const
{
    return QCoreApplication::translate("AddMediaAnnotationCommand", "Add annotation");
}

RemoveMediaAnnotationCommand::RemoveMediaAnnotationCommand(Media *target, int index) : m_media(target), m_index(index)
{ }

void RemoveMediaAnnotationCommand::redo()
{
    m_removed = false;
    const std::vector<MediaAnnotation> &annotations = m_media->annotations();
    if (m_index < 0 || static_cast<std::size_t>(m_index) >= annotations.size())
        return;
    // This reference is to the live list, so the item must be copied out before removeAnnotation
    // erases it.
    m_annotation = annotations[static_cast<std::size_t>(m_index)];
    m_removed = m_media->removeAnnotation(m_index);
}

void RemoveMediaAnnotationCommand::undo()
{
    // Removing 1 from A, B, C leaves A, C; inserting B at 1 restores the order.
    if (m_removed)
        m_media->insertAnnotation(m_index, m_annotation);
}

QString RemoveMediaAnnotationCommand::text() const
{
    return QCoreApplication::translate("RemoveMediaAnnotationCommand", "Remove annotation");
}

SetMediaCropCommand::SetMediaCropCommand(Media *target, std::optional<MediaCrop> crop)
    : PropertyCommand(
        target, crop, [](const Media &o) { return o.crop(); },
        [](Media &o, std::optional<MediaCrop> v) { o.setCrop(v); },
        QCoreApplication::translate("SetMediaCropCommand", "Crop image"))
{ }

} // namespace iw::core::media
