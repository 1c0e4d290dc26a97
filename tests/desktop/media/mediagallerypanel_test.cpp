/*
 * Runs the media gallery panel against a real project in a temporary folder and checks its list,
 * its dialogs, the undo stack and the thumbnails. Tests either add media straight to the project
 * and call refresh() to rebuild the list, or go through the panel's own import, rename and remove
 * actions. Those actions open modal dialogs that block until closed, so the answer is prepared
 * before the action is called. Thumbnails arrive later through the event loop and have to be
 * waited for before icons or cached images are compared.
 */
#include "desktop/media/mediagallerypanel.h"

#include "desktop/media/thumbnailloader.h"
#include "desktop/theme/emptystatewidget.h"
#include "mediafixture.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace iw::desktop::media {
namespace {

using core::foundation::ContentId;
using core::media::Media;
using core::media::MediaKind;

// The texts in row order, which follows the project's ids and not the order in which media were
// added; sort both sides before comparing more than one.
QStringList captionsOf(const QListWidget *list)
{
    QStringList captions;
    for (int row = 0; row < list->count(); ++row)
        captions.append(list->item(row)->text());
    return captions;
}

// Waits until the thumbnails of the last rebuild have all arrived.
bool waitForThumbnails(MediaGalleryPanel &panel)
{
    // Keeps the event loop running while it waits, so that finished thumbnails can be delivered.
    // Gives false after ten seconds, which callers turn into a test failure.
    return QTest::qWaitFor([&] { return !panel.hasPendingThumbnails(); }, 10000);
}

// The project is declared before the panel and so outlives it: members are destroyed in reverse
// order, and the panel holds a plain pointer to the workspace.
class Gallery : public ::testing::Test
{
protected:
    Gallery() { panel.setWorkspace(media.workspace.get()); }
    // Also runs when an assertion ended the test early, between preparing a dialog answer and
    // using it.
    void TearDown() override { test::stopModalAnswers(); }

    void selectCaption(const QString &caption)
    {
        const auto found = panel.mediaList()->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        panel.mediaList()->setCurrentItem(found.first());
    }

    test::MediaProject media;
    MediaGalleryPanel panel;
};

TEST_F(Gallery, WithoutAWorkspaceTheEmptyStateShows)
{
    MediaGalleryPanel lonely;
    lonely.setWorkspace(nullptr);
    // Page 1 is the empty state and page 0 the grid, here and in the tests below.
    EXPECT_EQ(lonely.pages()->currentIndex(), 1);
    EXPECT_EQ(lonely.emptyState()->message(),
        QStringLiteral("No media yet. Import images, audio, and video to use across your project."));
    lonely.importMedia(); // no dialog, nothing
    EXPECT_EQ(panel.pages()->currentIndex(), 1); // the project has no media either
}

TEST_F(Gallery, FiltersByKindAndCaption)
{
    media.addMedia(MediaKind::image, QStringLiteral("Black Cat"), QStringLiteral("assets/cat.png"));
    media.addMedia(MediaKind::audio, QStringLiteral("Theme"), QStringLiteral("assets/theme.ogg"));
    media.addMedia(MediaKind::video, QStringLiteral("Trailer"), QStringLiteral("assets/trailer.mp4"));
    media.addMedia(MediaKind::pdf, QStringLiteral("Catalogue"), QStringLiteral("assets/catalogue.pdf"));
    media.addMedia(MediaKind::other, QStringLiteral("Notes"), QStringLiteral("assets/notes"));
    panel.refresh();
    struct Case
    {
        const char *name;
        // The row in the filter's combo box, where 0 stands for all kinds; it is not a MediaKind
        // value.
        int kindRow;
        QString search;
        QStringList captions;
    };
    // Expected captions are given in any order. "CAT" finds both "Black Cat" and "Catalogue", as
    // the search matches part of a caption and ignores case, while "trailer.mp4" finds nothing
    // although an item has that file.
    const Case cases[] = {
        { "everything", 0, QString(), { "Black Cat", "Theme", "Trailer", "Catalogue", "Notes" } },
        { "images", 1, QString(), { "Black Cat" } },
        { "audio", 2, QString(), { "Theme" } },
        { "video", 3, QString(), { "Trailer" } },
        { "documents are the pdf kind", 4, QString(), { "Catalogue" } },
        { "other", 5, QString(), { "Notes" } },
        { "caption ignoring case", 0, QStringLiteral("CAT"), { "Black Cat", "Catalogue" } },
        { "spaces only filter nothing", 0, QStringLiteral("   "),
            { "Black Cat", "Theme", "Trailer", "Catalogue", "Notes" } },
        { "the asset path is not searched", 0, QStringLiteral("trailer.mp4"), {} },
        { "kind and caption together", 1, QStringLiteral("cat"), { "Black Cat" } },
        { "all hidden", 2, QStringLiteral("cat"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both filters are set in every round, so no case depends on what the one before it left
        // behind.
        panel.kindFilter()->setCurrentIndex(c.kindRow);
        panel.searchEdit()->setText(c.search);
        // The grid keeps the project's id order; the set is what counts here.
        QStringList shown = captionsOf(panel.mediaList());
        QStringList expected = c.captions;
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected);
        // Media hidden by the filters still show the grid, not the empty state.
        EXPECT_EQ(panel.pages()->currentIndex(), 0);
    }
    // Only one image exists, so row 0 is known to be "Black Cat" whatever its id sorts to.
    panel.kindFilter()->setCurrentIndex(1);
    panel.searchEdit()->clear();
    const QListWidgetItem *first = panel.mediaList()->item(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->toolTip(), QStringLiteral("assets/cat.png"));
    // The item carries its media's id as text, written without braces.
    EXPECT_FALSE(first->data(Qt::UserRole).toString().contains(u'{'));
}

TEST_F(Gallery, ImportCopiesTheFileAndNamesTheMedia)
{
    // A second temporary folder, so that the import really has to copy the file into the project.
    QTemporaryDir outside;
    struct Case
    {
        const char *name;
        QString fileName;
        MediaKind kind;
        QString caption;
        QString assetPath;
    };
    // The order matters: the last case needs the first to have taken assets/Photo.JPG already, and
    // so gets Photo-1.JPG. The number goes into the file name only; the caption stays "Photo".
    // Just the last suffix is cut off for a caption, which makes "a.b" out of "a.b.png".
    const Case cases[] = {
        { "upper-case suffix", QStringLiteral("Photo.JPG"), MediaKind::image, QStringLiteral("Photo"),
            QStringLiteral("assets/Photo.JPG") },
        { "no suffix", QStringLiteral("notes"), MediaKind::other, QStringLiteral("notes"),
            QStringLiteral("assets/notes") },
        { "dots in the name", QStringLiteral("a.b.png"), MediaKind::image, QStringLiteral("a.b"),
            QStringLiteral("assets/a.b.png") },
        { "a taken name is numbered", QStringLiteral("Photo.JPG"), MediaKind::image, QStringLiteral("Photo"),
            QStringLiteral("assets/Photo-1.JPG") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = QDir(outside.path()).filePath(c.fileName);
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        file.close();
        // The new media is found by comparing ids before and after, since its id is created during
        // the import.
        const std::vector<ContentId> before = media.project().objectIds();
        test::chooseInFileDialog(source);
        panel.importMedia();
        const Media *made = nullptr;
        for (const ContentId id : media.project().objectIds()) {
            if (std::find(before.begin(), before.end(), id) == before.end())
                made = media.project().objectAs<Media>(id);
        }
        ASSERT_TRUE(made);
        // Holds because the project contains nothing but the media imported here, so objects and
        // rows are equal in number.
        EXPECT_EQ(panel.mediaList()->count(), static_cast<int>(before.size()) + 1);
        EXPECT_EQ(made->kind(), c.kind);
        EXPECT_EQ(made->caption(), c.caption);
        EXPECT_EQ(made->assetPath(), c.assetPath);
        EXPECT_TRUE(QFile::exists(media.path(c.assetPath)));
        EXPECT_EQ(media.stack().undoText(), QStringLiteral("Import Media “%1”").arg(c.caption));
    }
    // A cancelled dialog adds nothing.
    const int steps = media.stack().undoCount();
    test::chooseInFileDialog(QString());
    panel.importMedia();
    EXPECT_EQ(media.stack().undoCount(), steps);
}

TEST_F(Gallery, ImportWithoutASaveLocationIsRefused)
{
    test::ManuscriptProject unsaved;
    panel.setWorkspace(unsaved.workspace.get());
    test::Told told;
    // Prepared before importMedia(), which does not return until the message box is closed; the
    // title and text are kept in told for the checks afterwards.
    test::answerMessageBox(QMessageBox::Ok, &told);
    panel.importMedia();
    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.title, QStringLiteral("Import Media"));
    EXPECT_EQ(told.text, QStringLiteral("Save the project first so media can be stored in its assets folder."));
    EXPECT_EQ(unsaved.stack().undoCount(), 0);
    // The panel belongs to the fixture and outlives the unsaved project, which is destroyed at the
    // end of this body. It must not be left pointing at that workspace.
    panel.setWorkspace(media.workspace.get());
}

TEST_F(Gallery, RenameAndRemove)
{
    Media *cat = media.addMedia(MediaKind::image, QStringLiteral("Cat"), QStringLiteral("assets/cat.png"));
    panel.refresh();
    struct Case
    {
        const char *name;
        QString typed;
        bool pushes;
    };
    // The cases build on each other: the caption goes from "Cat" to " Tabby " and then to empty.
    // Text is compared and stored with its spaces, and an unchanged caption adds no undo step.
    const Case cases[] = {
        { "same text", QStringLiteral("Cat"), false },
        { "new text", QStringLiteral(" Tabby "), true },
        { "empty text", QString(), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = media.stack().undoCount();
        // Copied before the rename, because the undo text names the item by the caption it had
        // until then.
        const QString old = cat->caption();
        // Selected again in every round, as a rename may have rebuilt the list.
        panel.mediaList()->setCurrentRow(0);
        // Capturing by reference works because the answer runs inside renameSelected(), while this
        // round's variables still exist.
        test::whenModalOpens<QInputDialog>([&](QInputDialog *input) {
            input->setTextValue(c.typed);
            input->accept();
        });
        panel.renameSelected();
        EXPECT_EQ(media.stack().undoCount(), steps + (c.pushes ? 1 : 0));
        EXPECT_EQ(cat->caption(), c.pushes ? c.typed : QStringLiteral("Cat"));
        if (c.pushes) {
            EXPECT_EQ(media.stack().undoText(), QStringLiteral("Change Caption of “%1”").arg(old));
        }
    }
    panel.mediaList()->setCurrentRow(0);
    // Taken before the removal, after which the project no longer has the object and cat should
    // not be used.
    const ContentId id = cat->id();
    panel.removeSelected();
    EXPECT_EQ(media.project().object(id), nullptr);
    // The last rename left the caption empty, so the step is named after the file in the asset
    // path instead.
    EXPECT_EQ(media.stack().undoText(), QStringLiteral("Delete Media “cat.png”"));
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    media.stack().undo();
    panel.refresh();
    // The restored item has the empty caption it was deleted with, which gives one row with no
    // text.
    EXPECT_EQ(captionsOf(panel.mediaList()), QStringList { QString() });
}

TEST_F(Gallery, DoubleClickActivatesTheMedia)
{
    Media *cat = media.addMedia(MediaKind::image, QStringLiteral("Cat"), QStringLiteral("assets/cat.png"));
    panel.refresh();
    QSignalSpy activated(&panel, &MediaGalleryPanel::mediaActivated);
    panel.mediaList()->setCurrentRow(0);
    // Emits the list's signal directly, so no row has to be visible or hit by a mouse position.
    Q_EMIT panel.mediaList()->itemDoubleClicked(panel.mediaList()->item(0));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<ContentId>(), cat->id());
}

TEST_F(Gallery, ThumbnailsAreMadeOffTheGuiThreadAndKept)
{
    ASSERT_TRUE(media.writePicture(QStringLiteral("assets/wide.png"), 400, 100));
    ASSERT_TRUE(media.writeBytes(QStringLiteral("assets/broken.png"), QByteArray("not a picture at all")));
    media.addMedia(MediaKind::image, QStringLiteral("Wide"), QStringLiteral("assets/wide.png"));
    media.addMedia(MediaKind::image, QStringLiteral("Broken"), QStringLiteral("assets/broken.png"));
    media.addMedia(MediaKind::image, QStringLiteral("Missing"), QStringLiteral("assets/missing.png"));
    // A sound whose file is a readable picture: the plain file icon expected below can then only
    // come from its kind, not from a failed read.
    media.addMedia(MediaKind::audio, QStringLiteral("Sound"), QStringLiteral("assets/wide.png"));
    panel.refresh();
    ASSERT_TRUE(waitForThumbnails(panel));
    // The cache is looked up by the cleaned full path, not by the asset path stored in the media.
    const QImage wide = panel.thumbnails()->cached(QDir::cleanPath(media.path(QStringLiteral("assets/wide.png"))));
    // The longer side is brought to 96 and the ratio kept: 400 × 100 times 0.24 is 96 × 24.
    EXPECT_EQ(wide.size(), QSize(96, 24));
    EXPECT_TRUE(panel.thumbnails()->cached(QDir::cleanPath(media.path(QStringLiteral("assets/broken.png")))).isNull());
    EXPECT_TRUE(panel.thumbnails()->cached(QDir::cleanPath(media.path(QStringLiteral("assets/missing.png")))).isNull());
    const QIcon fileIcon = panel.style()->standardIcon(QStyle::SP_FileIcon);
    // Icons cannot be compared with each other, so both are drawn at 96 × 96 and their pixels
    // compared.
    const auto iconImage = [](const QIcon &icon) { return icon.pixmap(96, 96).toImage(); };
    const auto iconOf = [this](const QString &caption) {
        const auto found = panel.mediaList()->findItems(caption, Qt::MatchExactly);
        return found.size() == 1 ? found.first()->icon() : QIcon();
    };
    EXPECT_NE(iconImage(iconOf(QStringLiteral("Wide"))), iconImage(fileIcon));
    for (const QString &caption : { QStringLiteral("Broken"), QStringLiteral("Missing"), QStringLiteral("Sound") })
        EXPECT_EQ(iconImage(iconOf(caption)), iconImage(fileIcon)) << caption.toStdString();

    // A rebuild shows the kept thumbnail at once; a changed file is read again.
    panel.searchEdit()->setText(QStringLiteral("wide"));
    // Checked before any waiting, so the icon has to come from the cache.
    EXPECT_NE(iconImage(iconOf(QStringLiteral("Wide"))), iconImage(fileIcon));
    ASSERT_TRUE(waitForThumbnails(panel));
    // Long enough for the rewritten file to get a different modification time even where times are
    // kept in whole seconds.
    QTest::qWait(1100); // a file time of its own
    ASSERT_TRUE(media.writePicture(QStringLiteral("assets/wide.png"), 50, 200));
    panel.refresh();
    ASSERT_TRUE(waitForThumbnails(panel));
    // The new picture is 50 × 200, so now the height is the longer side: times 0.48 it becomes 24
    // × 96. The old 96 × 24 here would mean that the cached image was used again.
    EXPECT_EQ(panel.thumbnails()->cached(QDir::cleanPath(media.path(QStringLiteral("assets/wide.png")))).size(),
        QSize(24, 96));
}

} // namespace
} // namespace iw::desktop::media
