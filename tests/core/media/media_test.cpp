/*
 * Checks a media item's defaults, the conversion between kinds and names, the guess of a kind from
 * a file name, and edits to the annotation list. The list is exercised twice: directly through the
 * item's own insert and remove calls, and through commands on an undo stack. Both of those tests
 * start from the fixture item, which holds two annotations, and compare against a copy taken
 * before any change.
 */
#include "core/media/media.h"
#include "core/media/mediacommands.h"
#include "core/media/mediafixture.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace iw::core;
using foundation::ContentId;
using iw::test::mediaNote;
using iw::test::richMedia;
using media::AnnotationType;
using media::Media;
using media::MediaAnnotation;
using media::MediaCrop;
using media::MediaKind;

TEST(Media, NewItemAndNames)
{
    const Media m(ContentId::create(), MediaKind::audio, QStringLiteral("Theme"));
    // Media has its own kind() returning a MediaKind, which hides the one in the base class, so
    // the cast is needed to reach the ObjectKind.
    EXPECT_EQ(static_cast<const content::ContentObject &>(m).kind(), content::ObjectKind::media);
    EXPECT_EQ(m.kind(), MediaKind::audio);
    EXPECT_EQ(m.caption(), u"Theme");
    EXPECT_TRUE(m.assetPath().isEmpty() && m.annotations().empty());
    EXPECT_FALSE(m.crop().has_value());

    EXPECT_EQ(media::mediaKindName(MediaKind::pdf), u"pdf");
    // A number with no matching enumerator gives an empty name instead of a fallback such as
    // "other".
    EXPECT_TRUE(media::mediaKindName(static_cast<MediaKind>(5)).isEmpty());
    EXPECT_EQ(media::mediaKindFromName(u"video"), MediaKind::video);
    EXPECT_FALSE(media::mediaKindFromName(u"Image").has_value());
    EXPECT_EQ(media::annotationTypeName(AnnotationType::arrow), u"arrow");
    EXPECT_TRUE(media::annotationTypeName(static_cast<AnnotationType>(-1)).isEmpty());
    EXPECT_EQ(media::annotationTypeFromName(u"ellipse"), AnnotationType::ellipse);
    EXPECT_FALSE(media::annotationTypeFromName(u"circle").has_value());
}

TEST(Media, KindForPath)
{
    // Only the text after the last dot decides, and its case is ignored: "notes.tar.pdf" is a pdf,
    // but "archive.pdf.gz" is other because "gz" is what counts. A name with no dot, or with
    // nothing after it, is also other.
    const struct
    {
        const char16_t *name;
        MediaKind kind;
    } rows[] = {
        { u"PHOTO.JPG", MediaKind::image },
        { u"map.svg", MediaKind::image },
        { u"a.webp", MediaKind::image },
        { u"song.flac", MediaKind::audio },
        { u"x.mp3", MediaKind::audio },
        { u"clip.MKV", MediaKind::video },
        { u"clip.webm", MediaKind::other },
        { u"README", MediaKind::other },
        { u"notes.tar.pdf", MediaKind::pdf },
        { u"archive.pdf.gz", MediaKind::other },
        { u"trailing.", MediaKind::other },
    };
    for (const auto &row : rows)
        EXPECT_EQ(media::mediaKindForPath(row.name), row.kind) << QString::fromUtf16(row.name).toStdString();
}

TEST(Media, AnnotationList)
{
    const std::unique_ptr<Media> m = richMedia();
    // Plain auto makes a copy, so later edits to the item cannot change the list it is compared
    // with.
    const auto before = m->annotations();
    EXPECT_FALSE(m->removeAnnotation(2)); // one past the end
    EXPECT_FALSE(m->removeAnnotation(-1));
    EXPECT_EQ(m->annotations(), before);
    // Insert positions out of range are pulled to the nearest end, while removal refuses them and
    // returns false: 99 appends and -4 goes to the front.
    m->insertAnnotation(99, mediaNote(u"end"));
    EXPECT_EQ(m->annotations().back().text, u"end");
    m->insertAnnotation(-4, mediaNote(u"front"));
    EXPECT_EQ(m->annotations().front().text, u"front");
    EXPECT_TRUE(m->removeAnnotation(0));
    // Two fixture entries plus two inserted make four, and the removal leaves three.
    EXPECT_EQ(m->annotations().size(), 3u);
}

TEST(MediaCommands, AddedAnnotationsUndoInReverseOrder)
{
    const std::unique_ptr<Media> m = richMedia();
    const auto before = m->annotations();
    undo::UndoStack stack;
    stack.push(std::make_unique<media::AddMediaAnnotationCommand>(m.get(), mediaNote(u"one")));
    stack.push(std::make_unique<media::AddMediaAnnotationCommand>(m.get(), mediaNote(u"two")));
    // Removing index 0 after the adds shifts the other entries down, so its undo has to put the
    // entry back at the front. The final comparison depends on order as well as content.
    stack.push(std::make_unique<media::RemoveMediaAnnotationCommand>(m.get(), 0));
    stack.undo();
    stack.undo();
    stack.undo();
    EXPECT_EQ(m->annotations(), before);
}
