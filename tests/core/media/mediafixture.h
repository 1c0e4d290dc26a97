/*
 * Builds sample media values for tests: one text annotation with chosen text, and a complete item
 * that uses it as its second annotation.
 */
#pragma once

#include "core/media/media.h"

#include <memory>

namespace iw::test {

inline core::media::MediaAnnotation mediaNote(const char16_t *text)
{
    using namespace core::media;
    // The four numbers differ from each other, so exchanged fields would show up in a comparison.
    return MediaAnnotation { AnnotationType::text, 1, 2, 3, 4, QStringLiteral("#ff0000"), QString::fromUtf16(text) };
}

inline std::unique_ptr<core::media::Media> richMedia()
{
    using namespace core::media;
    using core::foundation::ContentId;
    auto m = std::make_unique<Media>(ContentId::create(), MediaKind::image, QStringLiteral("Harbour"));
    m->setAssetPath(QStringLiteral("assets/harbour.png"));
    // Tests rely on there being exactly two annotations, with this one at index 0.
    m->addAnnotation(MediaAnnotation { AnnotationType::ellipse, 10, 10, 50, 40, QStringLiteral("#00ff00"), {} });
    m->addAnnotation(mediaNote(u"lighthouse"));
    m->setCrop(MediaCrop { 5, 6, 300, 200 });
    return m;
}

} // namespace iw::test
