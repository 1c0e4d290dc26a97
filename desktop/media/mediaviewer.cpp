/*
 * Previews one media object on one of three pages: a picture with annotations and a crop, a player
 * for sound and film, or a message. showMedia is the centre: it ends whatever was shown before,
 * finds the file and picks the page by kind. Pictures are decoded on a worker thread and come back
 * to showPicture; the player is created on first need. Edits go through undoable operations on the
 * project, and refresh then reads annotations and crop back from it. Only the media's id is kept,
 * and the object is looked up again for each use.
 */
#include "desktop/media/mediaviewer.h"

#include "app/media/mediaoperations.h"
#include "app/workspace/workspace.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "desktop/media/annotationview.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>
#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimediaWidgets/QVideoWidget>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <memory>

namespace iw::desktop::media {

using core::foundation::ContentId;
using core::media::AnnotationType;
using core::media::Media;
using core::media::MediaAnnotation;
using core::media::MediaKind;

// Whole seconds, cut off and not rounded: 125000 ms gives 125 s, 2 minutes and a rest of 5, shown
// as 2:05. Hours are not split off, so 3725000 ms reads 62:05.
QString formatTime(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds - 60 * minutes;
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

MediaViewer::MediaViewer(QWidget *parent) : LazyPanel(parent), m_annotationColor(0xff, 0x33, 0x33)
{ }

void MediaViewer::build()
{
    // Page 0: the picture with its tool row.
    auto *picturePageWidget = new QWidget;
    auto *pictureLayout = new QVBoxLayout(picturePageWidget);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    auto *toolRow = new QHBoxLayout;
    auto *tools = new QButtonGroup(this);
    tools->setExclusive(true);
    const QString toolNames[] = { tr("Select"), tr("Rect"), tr("Ellipse"), tr("Arrow"), tr("Text"), tr("Crop") };
    m_annotationView = new AnnotationView;
    for (int number = 0; number < 6; ++number) {
        auto *button = new QToolButton;
        button->setText(toolNames[number]);
        button->setCheckable(true);
        button->setChecked(number == 0);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The button's number goes straight to AnnotationView::setTool, so the order of the names
        // above must match the tool values there.
        tools->addButton(button, number);
        toolRow->addWidget(button);
    }
    connect(tools, &QButtonGroup::idClicked, m_annotationView, &AnnotationView::setTool);
    auto *colourButton = new QToolButton;
    colourButton->setText(tr("Colour"));
    connect(colourButton, &QToolButton::clicked, this, &MediaViewer::chooseColor);
    toolRow->addWidget(colourButton);
    auto *resetCropButton = new QToolButton;
    resetCropButton->setText(tr("Reset Crop"));
    resetCropButton->setToolTip(tr("Remove the crop and show the whole image"));
    connect(resetCropButton, &QToolButton::clicked, this, &MediaViewer::resetCrop);
    toolRow->addWidget(resetCropButton);
    toolRow->addStretch();
    pictureLayout->addLayout(toolRow);
    pictureLayout->addWidget(m_annotationView, 1);
    // The colour is set in the constructor, before the view exists, so the view learns of it here.
    m_annotationView->setColor(m_annotationColor);
    connect(m_annotationView, &AnnotationView::shapeDrawn, this, &MediaViewer::addShapeAnnotation);
    connect(m_annotationView, &AnnotationView::textRequested, this, &MediaViewer::addTextAnnotation);
    connect(m_annotationView, &AnnotationView::cropDrawn, this, &MediaViewer::applyCrop);
    connect(m_annotationView, &AnnotationView::annotationsDeleted, this, &MediaViewer::removeAnnotations);

    // Page 1: the player.
    auto *playerPageWidget = new QWidget;
    auto *playerLayout = new QVBoxLayout(playerPageWidget);
    playerLayout->setContentsMargins(0, 0, 0, 0);
    m_playButton = new QPushButton(tr("Play"));
    m_positionSlider = new QSlider(Qt::Horizontal);
    m_positionSlider->setAccessibleName(tr("Position"));
    m_timeLabel = new QLabel(QStringLiteral("0:00"));
    auto *controls = new QHBoxLayout;
    controls->addWidget(m_playButton);
    controls->addWidget(m_positionSlider, 1);
    controls->addWidget(m_timeLabel);
    // The video surface goes above the controls once there is a player.
    playerLayout->addLayout(controls);
    // Kept so that ensurePlayer can put the video surface in later.
    m_playerLayout = playerLayout;
    connect(m_playButton, &QPushButton::clicked, this, &MediaViewer::togglePlayback);

    // Page 2: the message.
    auto *messagePageWidget = new QWidget;
    auto *messageLayout = new QVBoxLayout(messagePageWidget);
    m_messageLabel = new QLabel;
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_openExternallyButton = new QPushButton(tr("Open Externally"));
    connect(m_openExternallyButton, &QPushButton::clicked, this, [this] {
        // Read at the time of the click, so the button opens the file of the media now shown.
        if (!m_filePath.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_filePath));
    });
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_openExternallyButton);
    buttonRow->addStretch();
    messageLayout->addStretch();
    messageLayout->addWidget(m_messageLabel);
    messageLayout->addLayout(buttonRow);
    messageLayout->addStretch();

    m_stack = new QStackedWidget;
    // The order must match picturePage, playerPage and messagePage, by which the other methods
    // switch.
    m_stack->addWidget(picturePageWidget);
    m_stack->addWidget(playerPageWidget);
    m_stack->addWidget(messagePageWidget);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    showMedia({});
}

MediaViewer::~MediaViewer() = default;

bool MediaViewer::isLoading() const
{
    ensureBuilt();
    // The watcher exists only while a picture is being read: the finished handler and
    // dropPictureLoad both clear it.
    return m_pictureLoad != nullptr;
}

void MediaViewer::dropPictureLoad()
{
    if (!m_pictureLoad)
        return;
    // The worker cannot be stopped; its result simply goes nowhere.
    m_pictureLoad->disconnect(this);
    // The finished handler calls this method while the watcher is still emitting, so the watcher
    // must not be deleted on the spot.
    m_pictureLoad->deleteLater();
    m_pictureLoad = nullptr;
}

// Looking the object up by id gives null once it has been deleted, where a stored pointer would
// dangle. Callers test the result before each edit.
Media *MediaViewer::shownMedia() const
{
    if (!m_workspace || m_mediaId.isNull())
        return nullptr;
    return m_workspace->project().objectAs<Media>(m_mediaId);
}

void MediaViewer::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    // Unbuilt, the viewer still shows nothing, as after showMedia with no id.
    if (isBuilt())
        showMedia({});
}

void MediaViewer::showMessage(const QString &text, bool canOpen)
{
    m_messageLabel->setText(text);
    m_openExternallyButton->setEnabled(canOpen);
    m_stack->setCurrentIndex(messagePage);
}

void MediaViewer::ensurePlayer()
{
    // Made when a sound or a film is first shown: the multimedia back end
    // they start costs a window that shows no media some megabytes.
    if (m_player)
        return;
    m_videoWidget = new QVideoWidget;
    // Index 0 places the video above the controls already in the layout, and the stretch gives it
    // the free height.
    m_playerLayout->insertWidget(0, m_videoWidget, 1);
    m_player = new QMediaPlayer(this);
    m_audioOutput = new QAudioOutput(this);
    m_player->setAudioOutput(m_audioOutput);
    m_player->setVideoOutput(m_videoWidget);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        m_playButton->setText(state == QMediaPlayer::PlayingState ? tr("Pause") : tr("Play"));
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // The slider works in int and the player in 64-bit milliseconds. The limit of 2147483647
        // ms, nearly 25 days, keeps a longer duration from wrapping to a negative range.
        m_positionSlider->setRange(0, static_cast<int>(std::min<qint64>(duration, INT_MAX)));
        updateTimeLabel();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // While the user drags the handle, playback must not pull it back to the current position.
        if (!m_positionSlider->isSliderDown())
            m_positionSlider->setValue(static_cast<int>(std::min<qint64>(position, INT_MAX)));
        updateTimeLabel();
    });
    // sliderMoved comes only from dragging by the user. With valueChanged, each position reported
    // by the player would come back as a seek.
    connect(m_positionSlider, &QSlider::sliderMoved, m_player, [this](int value) { m_player->setPosition(value); });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        // An error that arrives after another page was chosen does not replace what is shown
        // there.
        if (error != QMediaPlayer::NoError && m_stack->currentIndex() == playerPage)
            showReadError(m_filePath);
    });
}

void MediaViewer::showMedia(ContentId id)
{
    ensureBuilt();
    // A picture still being read belongs to the media shown before.
    dropPictureLoad();
    // Stopping ends the former sound or film, and the empty source lets go of its file. This
    // applies to pictures and messages too, since the player outlives a change of media.
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    m_mediaId = id;
    // Cleared before the early returns and set again only for a file that exists, so Open
    // Externally cannot open the previous one.
    m_filePath.clear();
    const Media *media = shownMedia();
    if (!media) {
        showMessage(tr("Select a media item to preview it."), false);
        return;
    }
    const QString folder = m_workspace->folderPath();
    // Stays empty when the project has no folder or the media no file. Joining the parts anyway
    // could give the folder itself, which would pass the test for existence below.
    const QString path = folder.isEmpty() || media->assetPath().isEmpty()
        ? QString()
        : QDir::cleanPath(QDir(folder).filePath(media->assetPath()));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        showMessage(tr("The media file could not be found."), false);
        return;
    }
    m_filePath = path;
    switch (media->kind()) {
    case MediaKind::image:
        showMessage(tr("Loading the picture…"), false);
        m_pictureLoad = new QFutureWatcher<QImage>(this);
        connect(m_pictureLoad, &QFutureWatcher<QImage>::finished, this, [this] {
            // The result is taken first, because dropPictureLoad clears the pointer it is read
            // from. m_filePath still names this picture: showing other media disconnects the
            // watcher before it changes the path.
            const QImage image = m_pictureLoad->result();
            dropPictureLoad();
            if (image.isNull())
                showReadError(m_filePath);
            else
                showPicture(image);
        });
        // The future is set after the connection, so even a read that ends at once is reported.
        // The function holds a copy of the path and touches no member, as it runs on another
        // thread.
        m_pictureLoad->setFuture(QtConcurrent::run([path] {
            QImageReader reader(path);
            // Applies the orientation stored in the file, so a photo taken sideways appears
            // upright.
            reader.setAutoTransform(true);
            return reader.read();
        }));
        break;
    case MediaKind::audio:
    case MediaKind::video:
        ensurePlayer();
        m_player->setSource(QUrl::fromLocalFile(path));
        m_positionSlider->setValue(0);
        // The reset slider may already stand at 0 and the player may report no change, so the
        // label is updated directly.
        updateTimeLabel();
        m_stack->setCurrentIndex(playerPage);
        break;
    // PDF documents and other kinds end here, with the button enabled to open them in another
    // program.
    default:
        showMessage(tr("No in-app preview for this file.\n%1").arg(QFileInfo(path).fileName()), true);
        break;
    }
}

void MediaViewer::showPicture(const QImage &image)
{
    // The pixmap is made here, on the GUI thread, from the image the worker decoded. Annotations
    // and crop follow, and the view is fitted last, once its content is set and its page is
    // current.
    m_annotationView->setImage(QPixmap::fromImage(image));
    refresh();
    m_stack->setCurrentIndex(picturePage);
    m_annotationView->fitImage();
}

// Reads only the annotations and the crop; the picture itself is not loaded again. If the media is
// gone, both are cleared and the page stays as it is.
void MediaViewer::refresh()
{
    ensureBuilt();
    const Media *media = shownMedia();
    if (!media) {
        m_annotationView->setAnnotations({});
        m_annotationView->setCrop(std::nullopt);
        return;
    }
    m_annotationView->setAnnotations(media->annotations());
    std::optional<QRectF> crop;
    // The stored crop is two corners, while QRectF has an origin and a size: (10, 20) and (110,
    // 70) give a width of 100 and a height of 50. Media without a crop passes on an empty
    // optional.
    if (media->crop())
        crop = QRectF(QPointF(media->crop()->x1, media->crop()->y1), QPointF(media->crop()->x2, media->crop()->y2));
    m_annotationView->setCrop(crop);
}

void MediaViewer::addShapeAnnotation(AnnotationType type, double x1, double y1, double x2, double y2)
{
    ensureBuilt();
    Media *media = shownMedia();
    if (!media)
        return;
    // The colour is stored as text without transparency; the initial one becomes #ff3333.
    const MediaAnnotation annotation { type, x1, y1, x2, y2, m_annotationColor.name(QColor::HexRgb), QString() };
    if (app::media::addMediaAnnotation(m_workspace->undoStack(), m_workspace->project(), media->id(), annotation))
        refresh();
}

void MediaViewer::addTextAnnotation(double x, double y)
{
    ensureBuilt();
    if (!shownMedia())
        return;
    bool accepted = false;
    const QString text
        = QInputDialog::getText(this, tr("Text Annotation"), tr("Text:"), QLineEdit::Normal, QString(), &accepted);
    // The dialog runs an event loop: the media may be gone when it returns.
    Media *media = shownMedia();
    if (!accepted || text.isEmpty() || !media)
        return;
    // A text has one anchor point, so the second corner is left at zero.
    const MediaAnnotation annotation { AnnotationType::text, x, y, 0.0, 0.0, m_annotationColor.name(QColor::HexRgb),
        text };
    if (app::media::addMediaAnnotation(m_workspace->undoStack(), m_workspace->project(), media->id(), annotation))
        refresh();
}

void MediaViewer::applyCrop(double x1, double y1, double x2, double y2)
{
    ensureBuilt();
    Media *media = shownMedia();
    if (!media)
        return;
    const bool cropped = app::media::setMediaCrop(
        m_workspace->undoStack(), m_workspace->project(), media->id(), core::media::MediaCrop { x1, y1, x2, y2 })
                             .ok();
    // The view returns to the Select tool even when the crop was not accepted, so the next drag
    // does not start another crop.
    m_annotationView->setTool(AnnotationView::selectTool);
    if (cropped)
        refresh();
}

void MediaViewer::resetCrop()
{
    ensureBuilt();
    Media *media = shownMedia();
    // Media without a crop is left alone, so the button adds no empty undo step.
    if (!media || !media->crop())
        return;
    if (app::media::setMediaCrop(m_workspace->undoStack(), m_workspace->project(), media->id(), std::nullopt))
        refresh();
}

void MediaViewer::removeAnnotations(const std::vector<std::size_t> &indices)
{
    ensureBuilt();
    Media *media = shownMedia();
    if (!media)
        return;
    // All of them go as one step, however many were selected.
    if (app::media::removeMediaAnnotations(m_workspace->undoStack(), m_workspace->project(), media->id(), indices))
        refresh();
}

void MediaViewer::chooseColor()
{
    ensureBuilt();
    // A cancelled dialog returns an invalid colour, and the former one stays.
    const QColor chosen = QColorDialog::getColor(m_annotationColor, this, tr("Annotation Colour"));
    if (!chosen.isValid())
        return;
    // Used for annotations made from now on. Existing ones keep the colour text stored with them.
    m_annotationColor = chosen;
    m_annotationView->setColor(chosen);
}

void MediaViewer::togglePlayback()
{
    ensureBuilt();
    if (!m_player)
        return;
    // Paused and stopped are treated alike: both go on to play. The button's text follows from the
    // player's state signal and is not set here.
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    else
        m_player->play();
}

void MediaViewer::updateTimeLabel()
{
    // Keeps the label at its initial text until a first sound or film creates the player.
    if (!m_player)
        return;
    m_timeLabel->setText(tr("%1 / %2").arg(formatTime(m_player->position()), formatTime(m_player->duration())));
}

void MediaViewer::showReadError(const QString &path)
{
    // The file exists but could not be decoded here, so opening it externally stays possible:
    // another program may know the format.
    showMessage(tr("The media file could not be read. It may be damaged, incomplete, or saved in a format this system "
                   "cannot decode.\n%1")
                    .arg(QFileInfo(path).fileName()),
        true);
}

} // namespace iw::desktop::media
