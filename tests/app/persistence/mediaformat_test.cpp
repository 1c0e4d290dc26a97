#include "app/persistence/mediaformat.h"
#include "core/media/media.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <tuple>

using namespace iw;
using namespace Qt::Literals::StringLiterals;
using core::foundation::ContentId;
using core::media::AnnotationType;
using core::media::Media;
using core::media::MediaAnnotation;
using core::media::MediaCrop;
using core::media::MediaKind;

namespace {

auto mediaState(const Media &m)
{
    return std::make_tuple(m.kind(), m.caption(), m.assetPath(), m.annotations(), m.crop());
}

std::unique_ptr<Media> readMedia(const char *text)
{
    return app::persistence::readMediaObject(ContentId::create(), QJsonDocument::fromJson(QByteArray(text)).object());
}

QJsonObject writtenMedia(const Media &m)
{
    QJsonObject json;
    app::persistence::writeMediaObject(json, m);
    return json;
}

} // namespace

TEST(MediaFormat, RoundTrip)
{
    for (bool cropped : { false, true }) {
        Media m(ContentId::create(), MediaKind::pdf, u"Letter"_s);
        m.setAssetPath(u"assets/letter.pdf"_s);
        m.addAnnotation(MediaAnnotation { AnnotationType::arrow, 1, 2, 3.5, -4, u"#00ff00"_s, QString() });
        m.addAnnotation(MediaAnnotation { AnnotationType::text, 0, 0, 0, 0, QString(), u"Signed here"_s });
        if (cropped)
            m.setCrop(MediaCrop { 10, 20, 110, 220 });
        const QJsonObject json = writtenMedia(m);
        EXPECT_EQ(json.contains(u"crop"), cropped);
        const auto back
            = app::persistence::readMediaObject(m.id(), QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
        EXPECT_TRUE(mediaState(*back) == mediaState(m)) << cropped;
    }
}

TEST(MediaFormat, WriterSetsItsKeys)
{
    const QJsonObject json = writtenMedia(Media(ContentId::create(), MediaKind::image, QString()));
    EXPECT_EQ(json.keys(), (QStringList { u"annotations"_s, u"assetPath"_s, u"caption"_s, u"kind"_s }));
    EXPECT_EQ(json.value(u"kind").toString(), u"image");
}

TEST(MediaFormat, CropFallbacks)
{
    const struct
    {
        const char *name;
        const char *json;
        std::optional<MediaCrop> crop;
    } rows[] = {
        { "missing", R"({})", std::nullopt },
        { "array", R"({"crop": [1, 2, 3, 4]})", std::nullopt },
        { "number", R"({"crop": 5})", std::nullopt },
        { "one corner value", R"({"crop": {"x1": 10}})", MediaCrop { 10, 0, 0, 0 } },
        { "empty object", R"({"crop": {}})", MediaCrop {} },
    };
    for (const auto &row : rows)
        EXPECT_EQ(readMedia(row.json)->crop(), row.crop) << row.name;
}

TEST(MediaFormat, NamesFallBack)
{
    const auto m = readMedia(R"({
        "kind": "Image",
        "caption": 3,
        "annotations": [{"type": "circle", "x2": 4, "color": "#123456"}, "junk", {"type": "ellipse"}]
    })");
    EXPECT_EQ(m->kind(), MediaKind::other);
    EXPECT_TRUE(m->caption().isEmpty());
    EXPECT_EQ(m->annotations(),
        (std::vector<MediaAnnotation> { { AnnotationType::rectangle, 0, 0, 4, 0, u"#123456"_s, {} }, {},
            { AnnotationType::ellipse, 0, 0, 0, 0, {}, {} } }));
    EXPECT_EQ(readMedia(R"({"kind": "audio"})")->kind(), MediaKind::audio);

    // A kind or type outside its table writes an empty name, which reads back
    // as other or rectangle.
    Media odd(ContentId::create(), static_cast<MediaKind>(8), QString());
    odd.addAnnotation(MediaAnnotation { static_cast<AnnotationType>(6), 0, 0, 0, 0, {}, {} });
    const QJsonObject json = writtenMedia(odd);
    EXPECT_EQ(json.value(u"kind").toString(), QString());
    const auto back = app::persistence::readMediaObject(odd.id(), json);
    EXPECT_EQ(back->kind(), MediaKind::other);
    EXPECT_EQ(back->annotations()[0].type, AnnotationType::rectangle);
}
