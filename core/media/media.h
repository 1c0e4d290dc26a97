#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace iw::core::media {

using foundation::ContentId;

// What the file is. The names are stored in files and used by tools.
enum class MediaKind : int {
    image = 0,
    audio = 1,
    video = 2,
    pdf = 3,
    other = 4,
};

enum class AnnotationType : int {
    rectangle = 0,
    ellipse = 1,
    arrow = 2,
    text = 3,
};

// Empty for a value outside the enumeration.
QString mediaKindName(MediaKind kind);
// Exact, case-sensitive.
std::optional<MediaKind> mediaKindFromName(QStringView name);
QString annotationTypeName(AnnotationType type);
std::optional<AnnotationType> annotationTypeFromName(QStringView name);

// The kind by the lower-cased text after the file name's last "."; no dot or
// an unknown extension gives other.
MediaKind mediaKindForPath(QStringView fileName);

// A shape or a text drawn over an image. The points are in the image's
// coordinates as the annotation view records them; the colour is "#rrggbb".
struct MediaAnnotation
{
    AnnotationType type = AnnotationType::rectangle;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    QString color;
    QString text; // the words of a text annotation, else empty

    friend bool operator==(const MediaAnnotation &, const MediaAnnotation &) = default;
};

// Two opposite corners of the part of the image to show.
struct MediaCrop
{
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    friend bool operator==(const MediaCrop &, const MediaCrop &) = default;
};

// A file that belongs to the project, with a caption (its title), drawn
// annotations and an optional crop. Indices count from 0.
class Media : public content::ContentObject
{
public:
    Media(ContentId id, MediaKind kind, QString caption);

    MediaKind kind() const { return m_kind; }

    const QString &caption() const { return m_caption; }
    void setCaption(QString caption) { replace(m_caption, std::move(caption)); }

    // Relative to the project folder; an imported file is "assets/<name>".
    const QString &assetPath() const { return m_assetPath; }
    void setAssetPath(QString path) { replace(m_assetPath, std::move(path)); }

    // In drawing order.
    const std::vector<MediaAnnotation> &annotations() const { return m_annotations; }
    void addAnnotation(MediaAnnotation annotation);
    // Inserts at the index, kept within 0..count.
    void insertAnnotation(int index, MediaAnnotation annotation);
    // False, and nothing changes, for an index outside the list.
    bool removeAnnotation(int index);

    // Absent means the whole image.
    const std::optional<MediaCrop> &crop() const { return m_crop; }
    void setCrop(std::optional<MediaCrop> crop) { replace(m_crop, crop); }

private:
    MediaKind m_kind;
    QString m_caption;
    QString m_assetPath;
    std::vector<MediaAnnotation> m_annotations;
    std::optional<MediaCrop> m_crop;
};

} // namespace iw::core::media
