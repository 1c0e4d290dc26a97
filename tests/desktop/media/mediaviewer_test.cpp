/*
 * Shows media of each kind in a MediaViewer and checks which page appears, what it says and how
 * edits reach the project. Media is put into a project in a temporary folder and shown by id; a
 * picture is read in the background, so tests wait for loading to end before looking at the page.
 * Edits are started by emitting the annotation view's signals, as if a gesture had just ended, and
 * are then read back from the media object and the undo stack. Tests that play something allow for
 * computers whose multimedia back end is absent or cannot decode the file.
 */
#include "desktop/media/mediaviewer.h"

#include "core/media/media.h"
#include "desktop/media/annotationview.h"
#include "mediafixture.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtCore/QtEndian>
#include <QtMultimedia/QMediaPlayer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

namespace iw::desktop::media {
namespace {

using core::foundation::ContentId;
using core::media::AnnotationType;
using core::media::Media;
using core::media::MediaAnnotation;
using core::media::MediaKind;

const QString chooseOne = QStringLiteral("Select a media item to preview it.");
const QString notFound = QStringLiteral("The media file could not be found.");

// The message names the file alone, without its folder.
QString readError(const QString &fileName)
{
    return QStringLiteral("The media file could not be read. It may be damaged, incomplete, or saved in a format this "
                          "system cannot decode.\n%1")
        .arg(fileName);
}

// One second of silence as 8-bit mono PCM at 8 kHz.
QByteArray silentWave()
{
    // One byte per sample, so this is both the number of samples and the size of the data in
    // bytes.
    const quint32 samples = 8000;
    QByteArray wave("RIFF");
    // Lowest byte first, as RIFF requires whatever the machine's own byte order: 8000 is 0x1f40
    // and is written as 40 1f 00 00.
    const auto le32 = [&wave](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            wave.append(static_cast<char>((value >> shift) & 0xff));
    };
    const auto le16 = [&wave](quint16 value) {
        wave.append(static_cast<char>(value & 0xff));
        wave.append(static_cast<char>(value >> 8));
    };
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples. The whole file is 8 bytes longer,
    // 8044.
    le32(36 + samples);
    wave += "WAVEfmt ";
    le32(16);
    le16(1); // PCM
    le16(1); // mono
    le32(8000); // sample rate
    le32(8000); // bytes per second
    le16(1); // block align
    le16(8); // bits per sample
    wave += "data";
    le32(samples);
    // 8-bit PCM is unsigned, so silence is the middle value 0x80; zeros would be the lowest level.
    wave.append(QByteArray(samples, char(0x80)));
    return wave;
}

// The project is declared first so that it is destroyed after the viewer, which holds a plain
// pointer to its workspace.
class Viewer : public ::testing::Test
{
protected:
    Viewer() { viewer.setWorkspace(media.workspace.get()); }
    void TearDown() override { test::stopModalAnswers(); }

    // Shows the media and waits for a picture to be read.
    void show(ContentId id)
    {
        viewer.showMedia(id);
        // A failure here only leaves this helper; the calling test goes on and reports its own
        // checks as well.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !viewer.isLoading(); }, 10000));
    }

    Media *shownPicture()
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer. The project owns the media returned.
        EXPECT_TRUE(media.writePicture(QStringLiteral("assets/map.png"), 400, 300));
        Media *map = media.addMedia(MediaKind::image, QStringLiteral("Map"), QStringLiteral("assets/map.png"));
        show(map->id());
        return map;
    }

    test::MediaProject media;
    MediaViewer viewer;
};

TEST_F(Viewer, FormatsTimesWithoutAnHourField)
{
    // Parts of a second are cut off, not rounded: 65999 ms is 65 s and shows as 1:05. Minutes run
    // on past 59, so 4503 s is 75 × 60 + 3 and shows as 75:03.
    const std::pair<qint64, const char *> cases[] = {
        { 0, "0:00" },
        { 999, "0:00" },
        { 65999, "1:05" },
        { 4503000, "75:03" },
    };
    for (const auto &[milliseconds, text] : cases)
        EXPECT_EQ(formatTime(milliseconds), QString::fromLatin1(text)) << milliseconds;
}

TEST_F(Viewer, EachMediaGoesToItsPage)
{
    ASSERT_TRUE(media.writePicture(QStringLiteral("assets/cat.png")));
    // Has a picture's suffix but no picture in it, so the file is found and then fails to be read.
    ASSERT_TRUE(media.writeBytes(QStringLiteral("assets/fake.png"), QByteArray("GIF? no, just words")));
    ASSERT_TRUE(media.writeBytes(QStringLiteral("assets/paper.pdf"), QByteArray("%PDF-1.4")));
    ASSERT_TRUE(media.writeBytes(QStringLiteral("assets/table.ods"), QByteArray("zip")));
    struct Case
    {
        const char *name;
        MediaKind kind;
        QString assetPath;
        int page;
        QString message; // on the message page
        // Whether the button for another program is enabled, checked on the message page only. It
        // follows the file's existence: a damaged or unsupported file can still be handed over, a
        // missing one cannot.
        bool canOpen;
    };
    const Case cases[] = {
        { "a picture", MediaKind::image, QStringLiteral("assets/cat.png"), MediaViewer::picturePage, {}, false },
        { "a missing file", MediaKind::image, QStringLiteral("assets/gone.png"), MediaViewer::messagePage, notFound,
            false },
        { "an empty asset path", MediaKind::video, QString(), MediaViewer::messagePage, notFound, false },
        { "a corrupt picture", MediaKind::image, QStringLiteral("assets/fake.png"), MediaViewer::messagePage,
            readError(QStringLiteral("fake.png")), true },
        { "a pdf", MediaKind::pdf, QStringLiteral("assets/paper.pdf"), MediaViewer::messagePage,
            QStringLiteral("No in-app preview for this file.\npaper.pdf"), true },
        { "another file", MediaKind::other, QStringLiteral("assets/table.ods"), MediaViewer::messagePage,
            QStringLiteral("No in-app preview for this file.\ntable.ods"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Media *item = media.addMedia(c.kind, QStringLiteral("Item"), c.assetPath);
        show(item->id());
        EXPECT_EQ(viewer.pages()->currentIndex(), c.page);
        if (c.page == MediaViewer::messagePage) {
            EXPECT_EQ(viewer.messageLabel()->text(), c.message);
            EXPECT_EQ(viewer.openExternallyButton()->isEnabled(), c.canOpen);
        }
    }
    // A null id, and a project without a save location.
    show(ContentId());
    EXPECT_EQ(viewer.messageLabel()->text(), chooseOne);
    EXPECT_FALSE(viewer.openExternallyButton()->isEnabled());
    // The loose media names assets/cat.png, which does exist in the fixture's project. The viewer
    // must still not find it, as paths belong to the workspace being shown and this one has no
    // folder.
    test::ManuscriptProject unsaved;
    auto loose = std::make_unique<Media>(ContentId::create(), MediaKind::image, QStringLiteral("Loose"));
    loose->setAssetPath(QStringLiteral("assets/cat.png"));
    const ContentId looseId = loose->id();
    unsaved.project().addObject(std::move(loose));
    viewer.setWorkspace(unsaved.workspace.get());
    show(looseId);
    EXPECT_EQ(viewer.messageLabel()->text(), notFound);
}

TEST_F(Viewer, ALargeVideoOpensWithoutHoldingTheWindow)
{
    // 200 MB that cost no disk: a sparse file with a video's name.
    QFile big(media.path(QStringLiteral("assets/huge.mp4")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Sets the length without writing any data, which is what keeps the file sparse.
    ASSERT_TRUE(big.resize(qint64(200) * 1024 * 1024));
    big.close();
    const Media *video = media.addMedia(MediaKind::video, QStringLiteral("Huge"), QStringLiteral("assets/huge.mp4"));
    EXPECT_EQ(viewer.player(), nullptr) << "the multimedia back end waits for the first sound or film";
    // Called directly instead of through show(), so that the checks below see the state right
    // after the call, before the event loop has run.
    viewer.showMedia(video->id());
    ASSERT_NE(viewer.player(), nullptr);
    EXPECT_EQ(viewer.pages()->currentIndex(), MediaViewer::playerPage);
    EXPECT_EQ(viewer.timeLabel()->text(), QStringLiteral("0:00 / 0:00"));
    EXPECT_EQ(viewer.playButton()->text(), QStringLiteral("Play"));
    // The event loop keeps turning while the player looks at the file; a
    // file it cannot play ends on the read error with the button enabled.
    QTest::qWait(300);
    // Both outcomes are allowed, as it depends on the installed back end whether an empty file is
    // refused within the wait. Only if it was refused is the message checked.
    if (viewer.pages()->currentIndex() == MediaViewer::messagePage) {
        EXPECT_EQ(viewer.messageLabel()->text(), readError(QStringLiteral("huge.mp4")));
        EXPECT_TRUE(viewer.openExternallyButton()->isEnabled());
    }
    // Another media stops the player and leaves its page.
    viewer.showMedia(ContentId());
    // An empty source means the player has let go of the file.
    EXPECT_EQ(viewer.player()->source(), QUrl());
    EXPECT_EQ(viewer.messageLabel()->text(), chooseOne);
}

TEST_F(Viewer, ASoundReportsItsLength)
{
    // A player of the test's own, because the viewer creates one only when the first sound or film
    // is shown.
    QMediaPlayer probe;
    if (!probe.isAvailable())
        GTEST_SKIP() << "No multimedia back end is installed, so no sound can be opened.";
    ASSERT_TRUE(media.writeBytes(QStringLiteral("assets/hush.wav"), silentWave()));
    const Media *sound = media.addMedia(MediaKind::audio, QStringLiteral("Hush"), QStringLiteral("assets/hush.wav"));
    viewer.showMedia(sound->id());
    EXPECT_EQ(viewer.pages()->currentIndex(), MediaViewer::playerPage);
    // The length is known only after the back end has opened the file, so it is waited for.
    // Without a decoder it stays 0, and the test is skipped instead of failing.
    if (!QTest::qWaitFor([this] { return viewer.player()->duration() > 0; }, 5000))
        GTEST_SKIP() << "The multimedia back end reported no length for a WAV file (no decoder plug-in).";
    // The slider counts in milliseconds, just as the player does.
    EXPECT_EQ(viewer.positionSlider()->maximum(), viewer.player()->duration());
    // 8000 samples at 8000 a second give 1000 ms, shown as 0:01.
    EXPECT_EQ(viewer.timeLabel()->text(), QStringLiteral("0:00 / 0:01"));
}

TEST_F(Viewer, ShapesAndNotesBecomeAnnotations)
{
    Media *map = shownPicture();
    EXPECT_EQ(viewer.pages()->currentIndex(), MediaViewer::picturePage);
    EXPECT_EQ(viewer.annotationView()->pixmapItem()->pixmap().size(), QSize(400, 300));
    // Has to be set up before chooseColor(), which blocks while its dialog is open.
    test::whenModalOpens<QColorDialog>([](QColorDialog *dialog) {
        dialog->setCurrentColor(QColor(0x33, 0x66, 0xcc));
        dialog->accept();
    });
    viewer.chooseColor();
    EXPECT_EQ(viewer.annotationView()->color(), QColor(0x33, 0x66, 0xcc));
    // The signal has no colour in it. The annotation gets the one chosen above, stored as
    // lower-case #rrggbb text.
    Q_EMIT viewer.annotationView()->shapeDrawn(AnnotationType::ellipse, 10, 20, 30, 40);
    ASSERT_EQ(map->annotations().size(), 1U);
    EXPECT_EQ(map->annotations()[0],
        (MediaAnnotation { AnnotationType::ellipse, 10, 20, 30, 40, QStringLiteral("#3366cc"), QString() }));
    EXPECT_EQ(media.stack().undoText(), QStringLiteral("Annotate “Map”"));

    struct Case
    {
        const char *name;
        QString typed;
        bool accept;
        bool added;
    };
    // Only accepted text that is not empty adds a note. It is kept as typed, so the spaces around
    // "North gate" are stored too.
    const Case cases[] = {
        { "a note", QStringLiteral(" North gate "), true, true },
        { "empty", QString(), true, false },
        { "cancelled", QStringLiteral("Kept out"), false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = map->annotations().size();
        test::whenModalOpens<QInputDialog>([&](QInputDialog *input) {
            input->setTextValue(c.typed);
            if (c.accept)
                input->accept();
            else
                input->reject();
        });
        // A point left of the picture and with a fraction, to show that the position is stored
        // unchanged. A note has no second corner, hence the two zeros in the expected value.
        Q_EMIT viewer.annotationView()->textRequested(-5, 12.5);
        ASSERT_EQ(map->annotations().size(), before + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_EQ(map->annotations().back(),
                (MediaAnnotation { AnnotationType::text, -5, 12.5, 0, 0, QStringLiteral("#3366cc"), c.typed }));
        }
    }
}

TEST_F(Viewer, DeletingSeveralAnnotationsIsOneStep)
{
    Media *map = shownPicture();
    // Each rectangle is moved by one, so that the annotation left over can be told from the
    // others.
    for (int n = 0; n < 4; ++n)
        Q_EMIT viewer.annotationView()->shapeDrawn(AnnotationType::rectangle, n, n, n + 10, n + 10);
    // A copy, as the media's own list changes below.
    const std::vector<MediaAnnotation> before = map->annotations();
    const int steps = media.stack().undoCount();
    // Sent highest first, as the view does, so removing one entry does not move those still to be
    // removed. Taking out 3, 2 and 0 leaves the former index 1.
    Q_EMIT viewer.annotationView()->annotationsDeleted({ 3, 2, 0 });
    EXPECT_EQ(media.stack().undoCount(), steps + 1);
    EXPECT_EQ(media.stack().undoText(), QStringLiteral("Remove Annotations from “Map”"));
    EXPECT_EQ(map->annotations(), std::vector<MediaAnnotation> { before[1] });
    // One undo has to bring back all three, each at its old place.
    media.stack().undo();
    EXPECT_EQ(map->annotations(), before);
}

TEST_F(Viewer, CropAndResetCrop)
{
    Media *map = shownPicture();
    const int steps = media.stack().undoCount();
    viewer.resetCrop(); // no crop: nothing
    EXPECT_EQ(media.stack().undoCount(), steps);
    // Set first so that the switch back to the select tool after the crop can be seen.
    viewer.annotationView()->setTool(AnnotationView::cropTool);
    Q_EMIT viewer.annotationView()->cropDrawn(10, 20, 110, 220);
    ASSERT_TRUE(map->crop().has_value());
    EXPECT_EQ(*map->crop(), (core::media::MediaCrop { 10, 20, 110, 220 }));
    EXPECT_EQ(media.stack().undoText(), QStringLiteral("Crop “Map”"));
    EXPECT_EQ(viewer.annotationView()->tool(), AnnotationView::selectTool);
    EXPECT_NE(viewer.annotationView()->cropOverlay(), nullptr);
    // Undo changes the media but the test does not rely on the viewer noticing it; refresh()
    // brings the overlay in line with the stored crop.
    media.stack().undo();
    viewer.refresh(); // as the window's refresh of all views does
    EXPECT_EQ(viewer.annotationView()->cropOverlay(), nullptr);
    media.stack().redo();
    viewer.refresh();
    EXPECT_NE(viewer.annotationView()->cropOverlay(), nullptr);
    viewer.resetCrop();
    EXPECT_FALSE(map->crop().has_value());
    // A media removed while shown: the overlay and annotations go, the picture stays.
    Q_EMIT viewer.annotationView()->shapeDrawn(AnnotationType::rectangle, 1, 1, 5, 5);
    // The project gives up ownership here. Holding the result keeps the object alive until the
    // test ends, while the project no longer finds its id.
    const std::unique_ptr<core::content::ContentObject> taken = media.project().takeObject(map->id());
    viewer.refresh();
    // The one item left is the picture itself.
    EXPECT_EQ(viewer.annotationView()->annotationScene()->items().size(), 1);
    EXPECT_EQ(viewer.pages()->currentIndex(), MediaViewer::picturePage);
}

} // namespace
} // namespace iw::desktop::media
