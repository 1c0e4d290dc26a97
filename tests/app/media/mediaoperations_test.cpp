/*
 * Runs the media operations (import, caption, delete, annotate, crop) against a saved project and
 * checks each outcome: one labelled step, a refusal with its message, or no step at all. Three
 * tests hand a table of rows to runOperationTable, with a fixture that addQuay fills. Each row's
 * action calls one operation and returns its refusal text through refusalOf. Rows find their item
 * by caption when they run, because addQuay makes new ids each time it is called. The last test
 * stands apart: it uses a bare Workspace with no project folder behind it.
 */
#include "app/media/mediaoperations.h"

#include "core/entity/entity.h"
#include "core/media/media.h"
#include "support/operationtable.h"
#include "support/savedfolderproject.h"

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
using iw::test::refusalOf;
using iw::test::SavedFolderProject;
namespace media = iw::app::media;

// The image "Quay" with two annotations, and the entity "Mara".
void addQuay(Project &project)
{
    auto quay = std::make_unique<Media>(ContentId::create(), iw::core::media::MediaKind::image, u"Quay"_qs);
    quay->setAssetPath(u"assets/quay.png"_qs);
    // The order of these two calls sets the indexes that the removal rows use: the rectangle is 0
    // and the text is 1.
    quay->addAnnotation({ iw::core::media::AnnotationType::rectangle, 0.1, 0.1, 0.4, 0.4, u"#ff0000"_qs, {} });
    quay->addAnnotation({ iw::core::media::AnnotationType::text, 0.5, 0.5, 0.6, 0.6, u"#0000ff"_qs, u"Boats"_qs });
    project.addObject(std::move(quay));
    project.addObject(
        std::make_unique<iw::core::entity::Entity>(ContentId::create(), CategoryId::create(), u"Mara"_qs));
}

// The item of that caption; null when there is none.
ContentId captioned(const Project &project, const QString &caption)
{
    // Objects that are not Media, such as the entity Mara, give a null pointer here and are
    // skipped before the caption is read. If two items share a caption, the first in objectIds()
    // order wins.
    for (const ContentId &id : project.objectIds()) {
        if (const auto *media = project.objectAs<Media>(id); media && media->caption() == caption)
            return id;
    }
    return {};
}

// Finds the item by its present caption, so it must be called before an action renames or deletes
// that item.
ContentId quayId(const Workspace &w)
{
    return captioned(w.project(), u"Quay"_qs);
}

// Keyed by path within the project folder, where the import rows look for it. The bytes are no
// real picture, so the image kind expected after the import cannot depend on decoding them.
const std::map<QString, QByteArray> kIncomingPicture = { { u"incoming/gull.png"_qs, QByteArray("not really a png") } };

TEST(MediaOperations, EachActionIsOneLabelledStepThatUndoGivesBack)
{
    // A row holds its name, the action, the undo label expected, then optionally a check of the
    // result, the refusal text and asset files. Only the import row fills the last, as it alone
    // brings in a file.
    iw::test::runOperationTable<SavedFolderProject>(
        { { "import a picture into an entity's gallery",
              [](SavedFolderProject &f) {
                  media::MediaImport how;
                  how.galleryOwner = named<iw::core::entity::Entity>(f.project, u"Mara"_qs);
                  return refusalOf(media::importMedia(
                      f.workspace, QDir(f.workspace.folderPath()).filePath(u"incoming/gull.png"_qs), how));
              },
              u"Import Media “gull”"_qs,
              [](const SavedFolderProject &f) {
                  // No caption was given to the import, so it comes from the file name without its
                  // suffix: gull.png becomes "gull".
                  const Media *gull = f.project.objectAs<Media>(captioned(f.project, u"gull"_qs));
                  // Leaves this lambda at once on failure, which keeps the lines below from
                  // dereferencing null.
                  ASSERT_TRUE(gull);
                  EXPECT_EQ(gull->assetPath(), u"assets/gull.png"_qs);
                  EXPECT_EQ(gull->kind(), iw::core::media::MediaKind::image);
              },
              {}, { u"assets/gull.png"_qs } },
            { "change a caption",
                [](SavedFolderProject &f) {
                    // The expected label quotes the caption as it was before the change, "Quay"
                    // and not "Old quay".
                    return refusalOf(media::setMediaCaption(f.stack, f.project, quayId(f.workspace), u"Old quay"_qs));
                },
                u"Change Caption of “Quay”"_qs },
            { "delete an item",
                [](SavedFolderProject &f) {
                    return refusalOf(media::deleteMedia(f.stack, f.project, quayId(f.workspace)));
                },
                u"Delete Media “Quay”"_qs },
            { "annotate",
                [](SavedFolderProject &f) {
                    return refusalOf(media::addMediaAnnotation(f.stack, f.project, quayId(f.workspace),
                        { iw::core::media::AnnotationType::arrow, 0.2, 0.2, 0.3, 0.3, u"#00ff00"_qs, {} }));
                },
                u"Annotate “Quay”"_qs },
            { "remove both annotations, given in any order and repeated",
                [](SavedFolderProject &f) {
                    // Index 0 is given twice. Removing one by one in this order would fail: once 0
                    // is gone, the text annotation moves from 1 to 0 and index 1 is past the end.
                    // The list has to be taken as a set of positions in the original order.
                    return refusalOf(
                        media::removeMediaAnnotations(f.stack, f.project, quayId(f.workspace), { 0, 1, 0 }));
                },
                u"Remove Annotations from “Quay”"_qs,
                [](const SavedFolderProject &f) {
                    EXPECT_TRUE(f.project.objectAs<Media>(captioned(f.project, u"Quay"_qs))->annotations().empty());
                } },
            { "crop",
                [](SavedFolderProject &f) {
                    return refusalOf(
                        media::setMediaCrop(f.stack, f.project, quayId(f.workspace), MediaCrop { 0.1, 0.2, 0.7, 0.9 }));
                },
                u"Crop “Quay”"_qs } },
        iw::test::savedFolderProject(addQuay, kIncomingPicture));
}

TEST(MediaOperations, RefusalsPushNothing)
{
    // These rows have an empty label and no check; the fifth field is the exact message the action
    // must return.
    iw::test::runOperationTable<SavedFolderProject>(
        { { "importing into the gallery of a missing entity",
              [](SavedFolderProject &f) {
                  media::MediaImport how;
                  // A newly created id belongs to no object in the project, so it stands for an
                  // entity deleted in the meantime.
                  how.galleryOwner = ContentId::create();
                  return refusalOf(media::importMedia(
                      f.workspace, QDir(f.workspace.folderPath()).filePath(u"incoming/gull.png"_qs), how));
              },
              {}, nullptr, u"The entity whose gallery should hold it no longer exists."_qs },
            { "importing a file that is not there",
                [](SavedFolderProject &f) {
                    // The message names the file; its folder is the fixture's own.
                    return refusalOf(media::importMedia(
                                         f.workspace, QDir(f.workspace.folderPath()).filePath(u"incoming/none.png"_qs)))
                        .replace(f.workspace.folderPath(), u"<project>"_qs);
                },
                {}, nullptr, u"Source file does not exist: <project>/incoming/none.png"_qs },
            { "recaptioning a missing item",
                [](SavedFolderProject &f) {
                    return refusalOf(media::setMediaCaption(f.stack, f.project, ContentId::create(), u"X"_qs));
                },
                {}, nullptr, u"The media item no longer exists."_qs },
            { "deleting a missing item",
                [](SavedFolderProject &f) {
                    return refusalOf(media::deleteMedia(f.stack, f.project, ContentId::create()));
                },
                {}, nullptr, u"The media item no longer exists."_qs },
            { "removing no annotation",
                [](SavedFolderProject &f) {
                    // An empty list is refused with a message, unlike the unchanged caption and
                    // crop further down, which pass without a step.
                    return refusalOf(media::removeMediaAnnotations(f.stack, f.project, quayId(f.workspace), {}));
                },
                {}, nullptr, u"No annotation was chosen to remove."_qs },
            { "removing an annotation past the end, beside a good one",
                [](SavedFolderProject &f) {
                    // With two annotations the valid indexes are 0 and 1, so 2 is the first one
                    // past the end. The good index 0 must not be removed on its own: the whole
                    // call is refused.
                    return refusalOf(media::removeMediaAnnotations(f.stack, f.project, quayId(f.workspace), { 0, 2 }));
                },
                {}, nullptr, u"An annotation to remove no longer exists."_qs },
            { "a crop without an area",
                [](SavedFolderProject &f) {
                    // The first and third values are both 0.3, so the crop has no width, although
                    // the other pair still spans 0.2 to 0.9.
                    return refusalOf(
                        media::setMediaCrop(f.stack, f.project, quayId(f.workspace), MediaCrop { 0.3, 0.2, 0.3, 0.9 }));
                },
                {}, nullptr, u"A crop needs an area of the picture to show."_qs } },
        iw::test::savedFolderProject(addQuay, kIncomingPicture));
}

TEST(MediaOperations, ActionsThatChangeNothingAreNoStep)
{
    iw::test::runOperationTable<SavedFolderProject>(
        { { "a caption set to itself",
              [](SavedFolderProject &f) {
                  // An empty refusal text is expected here too: setting the same value succeeds
                  // but leaves nothing to undo.
                  return refusalOf(media::setMediaCaption(f.stack, f.project, quayId(f.workspace), u"Quay"_qs));
              },
              {} },
            { "a crop set to none on an uncropped item",
                [](SavedFolderProject &f) {
                    // addQuay sets no crop, so an empty one matches what the item already has.
                    return refusalOf(media::setMediaCrop(f.stack, f.project, quayId(f.workspace), {}));
                },
                {} } },
        iw::test::savedFolderProject(addQuay));
}

TEST(MediaOperations, AnUnsavedProjectCannotTakeAnImport)
{
    Workspace workspace;
    QTemporaryDir dir;
    // The source file does exist, so a missing file cannot be the reason the import fails.
    const QString file = QDir(dir.path()).filePath(u"gull.png"_qs);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("png");
    // Closing flushes the bytes to disk before the import looks at the file.
    out.close();
    EXPECT_FALSE(media::importMedia(workspace, file).ok());
    // The failed import must leave neither an undo step nor a half-added object behind.
    EXPECT_EQ(workspace.undoStack().undoCount(), 0);
    EXPECT_TRUE(workspace.project().objectIds().empty());
}

} // namespace
