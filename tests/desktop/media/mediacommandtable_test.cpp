// Every change the gallery and the viewer make: one undo step named for the
// action and its item, undo giving back the very files a save would have
// written before, redo the files of the change, and where a tool does the
// same thing, the same stored items as the tool's.

#include "app/persistence/objectformats.h"
#include "app/workspace/workspace.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "desktop/media/mediagallerypanel.h"
#include "desktop/media/mediaviewer.h"

#include "support/mcpproject.h"
#include "support/modalanswers.h"
#include "support/panelcommandtable.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Named as well, so that its helpers cannot meet those of the tests it
// shares a unity source with.
namespace mediacommandtable {
namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::media::AnnotationType;
using iw::core::media::Media;
using iw::core::project::Project;
using iw::desktop::media::MediaGalleryPanel;
using iw::desktop::media::MediaViewer;

const ContentId kQuay = ContentId::fromString(u"{7c000000-0000-0000-0000-000000000001}"_qs);

QByteArray pictureBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture "Quay" (assets/quay.png) with two annotations; gull.png waits
// outside the assets folder to be imported.
const std::map<QString, QByteArray> &mediaFiles()
{
    static const std::map<QString, QByteArray> files
        = { { u"assets/quay.png"_qs, pictureBytes() }, { u"incoming/gull.png"_qs, pictureBytes() } };
    return files;
}

void addQuayPicture(Project &project)
{
    auto quay = std::make_unique<Media>(kQuay, iw::core::media::MediaKind::image, u"Quay"_qs);
    quay->setAssetPath(u"assets/quay.png"_qs);
    quay->addAnnotation({ AnnotationType::rectangle, 1, 1, 10, 10, u"#ff0000"_qs, {} });
    quay->addAnnotation({ AnnotationType::ellipse, 5, 5, 20, 20, u"#00ff00"_qs, {} });
    project.addObject(std::move(quay));
}

// Every item as stored, without its id, in text order.
QStringList storedMedia(const Project &project)
{
    QStringList stored;
    for (const ContentId &id : project.objectIds()) {
        if (const auto *media = project.objectAs<Media>(id)) {
            QJsonObject json = iw::app::persistence::objectToJson(*media);
            json.remove(u"id"_qs);
            stored << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
        }
    }
    stored.sort();
    return stored;
}

TEST(MediaCommandTable, EveryChangeIsOneNamedStepThatUndoGivesBackToTheByte)
{
    const auto gallery = [](const std::function<void(MediaGalleryPanel &)> &act) {
        return [act](Workspace &w) {
            MediaGalleryPanel panel;
            panel.setWorkspace(&w);
            panel.refresh();
            act(panel);
        };
    };
    const auto viewer = [](const std::function<void(MediaViewer &)> &act) {
        return [act](Workspace &w) {
            MediaViewer shown;
            shown.setWorkspace(&w);
            shown.showMedia(kQuay);
            ASSERT_TRUE(QTest::qWaitFor([&shown] { return !shown.isLoading(); }, 10000));
            act(shown);
        };
    };
    const std::vector<iw::test::PanelCommandRow> rows = {
        { "gallery imports a file",
            [](Workspace &w) {
                MediaGalleryPanel panel;
                panel.setWorkspace(&w);
                iw::test::chooseInFileDialog(QDir(w.folderPath()).filePath(u"incoming/gull.png"_qs));
                panel.importMedia();
            },
            u"Import Media “gull”"_qs, u"add_media"_qs, QJsonObject { { u"path"_qs, u"incoming/gull.png"_qs } } },
        { "gallery renames an item", gallery([](MediaGalleryPanel &panel) {
             panel.mediaList()->setCurrentRow(0);
             iw::test::whenModalOpens<QInputDialog>([](QInputDialog *input) {
                 input->setTextValue(u"Old quay"_qs);
                 input->accept();
             });
             panel.renameSelected();
         }),
            u"Change Caption of “Quay”"_qs, u"set_media_caption"_qs,
            QJsonObject { { u"media"_qs, u"Quay"_qs }, { u"new_caption"_qs, u"Old quay"_qs } } },
        { "gallery removes an item", gallery([](MediaGalleryPanel &panel) {
             panel.mediaList()->setCurrentRow(0);
             panel.removeSelected();
         }),
            u"Delete Media “Quay”"_qs },
        { "viewer adds a shape",
            viewer([](MediaViewer &shown) { shown.addShapeAnnotation(AnnotationType::arrow, 2, 2, 8, 8); }),
            u"Annotate “Quay”"_qs },
        { "viewer removes two annotations", viewer([](MediaViewer &shown) {
             shown.removeAnnotations({ 1, 0 });
         }),
            u"Remove Annotations from “Quay”"_qs },
        { "viewer crops", viewer([](MediaViewer &shown) { shown.applyCrop(2, 3, 30, 25); }), u"Crop “Quay”"_qs },
    };
    iw::test::runPanelCommandTable(rows, addQuayPicture, mediaFiles(), storedMedia);
}

} // namespace
} // namespace mediacommandtable
