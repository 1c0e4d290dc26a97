#include "app/media/mediaoperations.h"

#include "core/entity/entity.h"
#include "core/media/media.h"
#include "support/operationsteps.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::media::Media;
using iw::core::media::MediaAnnotation;
using iw::core::media::MediaCrop;
using iw::core::project::Project;
using iw::test::named;
using iw::test::withoutValue;
namespace media = iw::app::media;

// The image "Quay" with two annotations, and the entity "Mara".
void addQuay(Project &project)
{
    auto quay = std::make_unique<Media>(ContentId::create(), iw::core::media::MediaKind::image, u"Quay"_qs);
    quay->setAssetPath(u"assets/quay.png"_qs);
    quay->addAnnotation({ iw::core::media::AnnotationType::rectangle, 0.1, 0.1, 0.4, 0.4, u"#ff0000"_qs, {} });
    quay->addAnnotation({ iw::core::media::AnnotationType::text, 0.5, 0.5, 0.6, 0.6, u"#0000ff"_qs, u"Boats"_qs });
    project.addObject(std::move(quay));
    project.addObject(
        std::make_unique<iw::core::entity::Entity>(ContentId::create(), CategoryId::create(), u"Mara"_qs));
}

// The item of that caption; null when there is none.
ContentId captioned(const Project &project, const QString &caption)
{
    for (const ContentId &id : project.objectIds()) {
        if (const auto *media = project.objectAs<Media>(id); media && media->caption() == caption)
            return id;
    }
    return {};
}

ContentId quayId(const Workspace &w)
{
    return captioned(w.project(), u"Quay"_qs);
}

const std::map<QString, QByteArray> kIncomingPicture = { { u"incoming/gull.png"_qs, QByteArray("not really a png") } };

TEST(MediaOperations, EachActionIsOneLabelledStepThatUndoGivesBack)
{
    iw::test::runOperationRows({
        { "import a picture into an entity's gallery", addQuay,
            [](Workspace &w) {
                media::MediaImport how;
                how.galleryOwner = named<iw::core::entity::Entity>(w.project(), u"Mara"_qs);
                return withoutValue(media::importMedia(w, QDir(w.folderPath()).filePath(u"incoming/gull.png"_qs), how));
            },
            u"Import Media “gull”"_qs,
            [](const Project &project) {
                const Media *gull = project.objectAs<Media>(captioned(project, u"gull"_qs));
                ASSERT_TRUE(gull);
                EXPECT_EQ(gull->assetPath(), u"assets/gull.png"_qs);
                EXPECT_EQ(gull->kind(), iw::core::media::MediaKind::image);
            },
            { u"assets/gull.png"_qs }, kIncomingPicture },
        { "change a caption", addQuay,
            [](Workspace &w) { return media::setMediaCaption(w.undoStack(), w.project(), quayId(w), u"Old quay"_qs); },
            u"Change Caption of “Quay”"_qs },
        { "delete an item", addQuay,
            [](Workspace &w) { return media::deleteMedia(w.undoStack(), w.project(), quayId(w)); },
            u"Delete Media “Quay”"_qs },
        { "annotate", addQuay,
            [](Workspace &w) {
                return media::addMediaAnnotation(w.undoStack(), w.project(), quayId(w),
                    { iw::core::media::AnnotationType::arrow, 0.2, 0.2, 0.3, 0.3, u"#00ff00"_qs, {} });
            },
            u"Annotate “Quay”"_qs },
        { "remove both annotations, given in any order and repeated", addQuay,
            [](Workspace &w) {
                return media::removeMediaAnnotations(w.undoStack(), w.project(), quayId(w), { 0, 1, 0 });
            },
            u"Remove Annotations from “Quay”"_qs,
            [](const Project &project) {
                EXPECT_TRUE(project.objectAs<Media>(captioned(project, u"Quay"_qs))->annotations().empty());
            } },
        { "crop", addQuay,
            [](Workspace &w) {
                return media::setMediaCrop(w.undoStack(), w.project(), quayId(w), MediaCrop { 0.1, 0.2, 0.7, 0.9 });
            },
            u"Crop “Quay”"_qs },
    });
}

TEST(MediaOperations, RefusalsPushNothing)
{
    iw::test::runOperationRows({
        { "importing into the gallery of a missing entity", addQuay,
            [](Workspace &w) {
                media::MediaImport how;
                how.galleryOwner = ContentId::create();
                return withoutValue(media::importMedia(w, QDir(w.folderPath()).filePath(u"incoming/gull.png"_qs), how));
            },
            {}, {}, {}, kIncomingPicture },
        { "importing a file that is not there", addQuay,
            [](Workspace &w) {
                return withoutValue(media::importMedia(w, QDir(w.folderPath()).filePath(u"incoming/none.png"_qs)));
            } },
        { "recaptioning a missing item", addQuay,
            [](Workspace &w) {
                return media::setMediaCaption(w.undoStack(), w.project(), ContentId::create(), u"X"_qs);
            } },
        { "deleting a missing item", addQuay,
            [](Workspace &w) { return media::deleteMedia(w.undoStack(), w.project(), ContentId::create()); } },
        { "removing no annotation", addQuay,
            [](Workspace &w) { return media::removeMediaAnnotations(w.undoStack(), w.project(), quayId(w), {}); } },
        { "removing an annotation past the end, beside a good one", addQuay,
            [](Workspace &w) {
                return media::removeMediaAnnotations(w.undoStack(), w.project(), quayId(w), { 0, 2 });
            } },
        { "a crop without an area", addQuay,
            [](Workspace &w) {
                return media::setMediaCrop(w.undoStack(), w.project(), quayId(w), MediaCrop { 0.3, 0.2, 0.3, 0.9 });
            } },
    });
}

TEST(MediaOperations, ActionsThatChangeNothingAreNoStep)
{
    iw::test::expectNoStep(addQuay,
        [](Workspace &w) { return media::setMediaCaption(w.undoStack(), w.project(), quayId(w), u"Quay"_qs); });
    iw::test::expectNoStep(
        addQuay, [](Workspace &w) { return media::setMediaCrop(w.undoStack(), w.project(), quayId(w), {}); });
}

TEST(MediaOperations, AnUnsavedProjectCannotTakeAnImport)
{
    Workspace workspace;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"gull.png"_qs);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("png");
    out.close();
    EXPECT_FALSE(media::importMedia(workspace, file).ok());
    EXPECT_EQ(workspace.undoStack().undoCount(), 0);
    EXPECT_TRUE(workspace.project().objectIds().empty());
}

} // namespace
