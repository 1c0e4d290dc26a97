/*
 * Maps media kinds and annotation types to names and back, finds a kind from a file extension, and
 * edits a media object's annotation list. Both directions of a name lookup read the same table, so
 * a new enumerator needs one row there. The three list methods call the inherited touch() before
 * they edit.
 */
#include "core/media/media.h"

#include "core/foundation/enumnames.h"

#include <algorithm>
#include <array>
#include <utility>

namespace iw::core::media {

namespace {

constexpr foundation::EnumName<MediaKind> kKindNames[] = {
    { MediaKind::image, u"image" },
    { MediaKind::audio, u"audio" },
    { MediaKind::video, u"video" },
    { MediaKind::pdf, u"pdf" },
    { MediaKind::other, u"other" },
};

constexpr foundation::EnumName<AnnotationType> kAnnotationNames[] = {
    { AnnotationType::rectangle, u"rectangle" },
    { AnnotationType::ellipse, u"ellipse" },
    { AnnotationType::arrow, u"arrow" },
    { AnnotationType::text, u"text" },
};

// The 15 must match the number of rows: a larger count would add entries with an empty suffix and
// the kind image, and a name ending in a dot would match them. Suffixes must be lower case,
// because mediaKindForPath lowers the extension before it compares.
constexpr std::array<std::pair<QStringView, MediaKind>, 15> kExtensions { {
    { u"png", MediaKind::image },
    { u"jpg", MediaKind::image },
    { u"jpeg", MediaKind::image },
    { u"gif", MediaKind::image },
    { u"bmp", MediaKind::image },
    { u"webp", MediaKind::image },
    { u"svg", MediaKind::image },
    { u"mp3", MediaKind::audio },
    { u"wav", MediaKind::audio },
    { u"ogg", MediaKind::audio },
    { u"flac", MediaKind::audio },
    { u"mp4", MediaKind::video },
    { u"mov", MediaKind::video },
    { u"mkv", MediaKind::video },
    { u"pdf", MediaKind::pdf },
} };

} // namespace

QString mediaKindName(MediaKind kind)
{
    return foundation::enumName(kKindNames, kind);
}

std::optional<MediaKind> mediaKindFromName(QStringView name)
{
    return foundation::enumFromName(kKindNames, name);
}

QString annotationTypeName(AnnotationType type)
{
    return foundation::enumName(kAnnotationNames, type);
}

std::optional<AnnotationType> annotationTypeFromName(QStringView name)
{
    return foundation::enumFromName(kAnnotationNames, name);
}

MediaKind mediaKindForPath(QStringView fileName)
{
    // Only the last dot counts: "photo.tar.JPG" gives "jpg" and so image, ".pdf" gives pdf, and
    // "notes." gives an empty extension, which no row matches, so other.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return MediaKind::other;
    const QString extension = fileName.mid(dot + 1).toString().toLower();
    for (const auto &[suffix, kind] : kExtensions) {
        if (suffix == extension)
            return kind;
    }
    return MediaKind::other;
}

Media::Media(ContentId id, MediaKind kind, QString caption)
    : ContentObject(id, content::ObjectKind::media), m_kind(kind), m_caption(std::move(caption))
{ }

void Media::addAnnotation(MediaAnnotation annotation)
{
    touch();
    m_annotations.push_back(std::move(annotation));
}

void Media::insertAnnotation(int index, MediaAnnotation annotation)
{
    touch();
    // With 3 annotations, -2 becomes 0 and 9 becomes 3, which is end(), so the iterator stays
    // valid and the item is appended.
    const auto offset = std::clamp<qsizetype>(index, 0, static_cast<qsizetype>(m_annotations.size()));
    m_annotations.insert(m_annotations.begin() + offset, std::move(annotation));
}

bool Media::removeAnnotation(int index)
{
    touch();
    // With 3 annotations only 0 to 2 pass; 3, a valid place to insert, is refused here.
    if (index < 0 || static_cast<std::size_t>(index) >= m_annotations.size())
        return false;
    m_annotations.erase(m_annotations.begin() + index);
    return true;
}

} // namespace iw::core::media
