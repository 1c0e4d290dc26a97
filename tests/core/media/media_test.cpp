#include "core/media/media.h"
#include "core/media/mediacommands.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

using namespace iw::core;
using foundation::ContentId;
using media::AnnotationType;
using media::Media;
using media::MediaAnnotation;
using media::MediaCrop;
using media::MediaKind;

namespace {

auto state(const Media &m)
{
    return std::make_tuple(m.kind(), m.caption(), m.assetPath(), m.annotations(), m.crop());
}

MediaAnnotation note(const char16_t *text)
{
    return MediaAnnotation { AnnotationType::text, 1, 2, 3, 4, QStringLiteral("#ff0000"), QString::fromUtf16(text) };
}

std::unique_ptr<Media> richMedia()
{
    auto m = std::make_unique<Media>(ContentId::create(), MediaKind::image, QStringLiteral("Harbour"));
    m->setAssetPath(QStringLiteral("assets/harbour.png"));
    m->addAnnotation(MediaAnnotation { AnnotationType::ellipse, 10, 10, 50, 40, QStringLiteral("#00ff00"), {} });
    m->addAnnotation(note(u"lighthouse"));
    m->setCrop(MediaCrop { 5, 6, 300, 200 });
    return m;
}

} // namespace

TEST(Media, NewItemAndNames)
{
    const Media m(ContentId::create(), MediaKind::audio, QStringLiteral("Theme"));
    EXPECT_EQ(static_cast<const content::ContentObject &>(m).kind(), content::ObjectKind::media);
    EXPECT_EQ(m.kind(), MediaKind::audio);
    EXPECT_EQ(m.caption(), u"Theme");
    EXPECT_TRUE(m.assetPath().isEmpty() && m.annotations().empty());
    EXPECT_FALSE(m.crop().has_value());

    EXPECT_EQ(media::mediaKindName(MediaKind::pdf), u"pdf");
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
    const auto before = m->annotations();
    EXPECT_FALSE(m->removeAnnotation(2)); // one past the end
    EXPECT_FALSE(m->removeAnnotation(-1));
    EXPECT_EQ(m->annotations(), before);
    m->insertAnnotation(99, note(u"end"));
    EXPECT_EQ(m->annotations().back().text, u"end");
    m->insertAnnotation(-4, note(u"front"));
    EXPECT_EQ(m->annotations().front().text, u"front");
    EXPECT_TRUE(m->removeAnnotation(0));
    EXPECT_EQ(m->annotations().size(), 3u);
}

TEST(MediaCommands, UndoAndRedoExactly)
{
    struct Row
    {
        const char *name;
        std::function<std::unique_ptr<undo::Command>(Media *)> make;
        const char16_t *label;
        std::function<void(const Media &)> checkDone;
    };
    const Row rows[] = {
        { "caption",
            [](Media *m) { return std::make_unique<media::SetMediaCaptionCommand>(m, QStringLiteral("Quay")); },
            u"Edit caption", [](const Media &m) { EXPECT_EQ(m.caption(), u"Quay"); } },
        { "add annotation",
            [](Media *m) { return std::make_unique<media::AddMediaAnnotationCommand>(m, note(u"gull")); },
            u"Add annotation", [](const Media &m) { EXPECT_EQ(m.annotations().back().text, u"gull"); } },
        { "remove first annotation",
            [](Media *m) { return std::make_unique<media::RemoveMediaAnnotationCommand>(m, 0); }, u"Remove annotation",
            [](const Media &m) { EXPECT_EQ(m.annotations().size(), 1u); } },
        { "remove one past the end",
            [](Media *m) { return std::make_unique<media::RemoveMediaAnnotationCommand>(m, 2); }, u"Remove annotation",
            [](const Media &m) { EXPECT_EQ(m.annotations().size(), 2u); } },
        { "remove a negative index",
            [](Media *m) { return std::make_unique<media::RemoveMediaAnnotationCommand>(m, -1); }, u"Remove annotation",
            [](const Media &m) { EXPECT_EQ(m.annotations().size(), 2u); } },
        { "remove the crop", [](Media *m) { return std::make_unique<media::SetMediaCropCommand>(m, std::nullopt); },
            u"Crop image", [](const Media &m) { EXPECT_FALSE(m.crop().has_value()); } },
        { "change the crop",
            [](Media *m) {
                return std::make_unique<media::SetMediaCropCommand>(m, MediaCrop { 0, 0, 10, 10 });
            },
            u"Crop image",
            [](const Media &m) {
                EXPECT_EQ(m.crop(), (MediaCrop { 0, 0, 10, 10 }));
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Media> m = richMedia();
        const auto before = state(*m);
        undo::UndoStack stack;
        auto command = row.make(m.get());
        EXPECT_EQ(command->text(), QStringView(row.label));
        stack.push(std::move(command));
        row.checkDone(*m);
        const auto after = state(*m);
        stack.undo();
        EXPECT_TRUE(state(*m) == before);
        stack.redo();
        EXPECT_TRUE(state(*m) == after);
        stack.undo();
        EXPECT_TRUE(state(*m) == before);
    }
}

TEST(MediaCommands, AddedAnnotationsUndoInReverseOrder)
{
    const std::unique_ptr<Media> m = richMedia();
    const auto before = m->annotations();
    undo::UndoStack stack;
    stack.push(std::make_unique<media::AddMediaAnnotationCommand>(m.get(), note(u"one")));
    stack.push(std::make_unique<media::AddMediaAnnotationCommand>(m.get(), note(u"two")));
    stack.push(std::make_unique<media::RemoveMediaAnnotationCommand>(m.get(), 0));
    stack.undo();
    stack.undo();
    stack.undo();
    EXPECT_EQ(m->annotations(), before);
}
