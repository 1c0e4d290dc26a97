#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

#include <QtCore/QFutureWatcher>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <cstddef>
#include <vector>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QStackedWidget;
class QVBoxLayout;
class QVideoWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::core::media {
class Media;
// int, as a scoped enum's is by default: lupdate loses its place after
// an opaque declaration that names the type, and files that include it
// would then get translation contexts without their namespace.
enum class AnnotationType;
} // namespace iw::core::media

namespace iw::desktop::media {

class AnnotationView;

// "m:ss" with the minutes unbounded (75:03 for 1 h 15 min 3 s).
QString formatTime(qint64 milliseconds);

// The "Media" dock: one media object at a time. A picture shows in the
// annotation view, where every annotation and crop change is one undo
// command on the media; sound and video play in a small player; anything
// else gets a message page with a button that opens the file outside.
// Pictures are decoded on a worker, so a large or broken file never holds
// the window. The workspace is not owned. GUI thread only.
class MediaViewer : public theme::LazyPanel
{
    Q_OBJECT

public:
    enum Page { picturePage = 0, playerPage = 1, messagePage = 2 };

    explicit MediaViewer(QWidget *parent = nullptr);
    ~MediaViewer() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void showMedia(core::foundation::ContentId id);
    // Reloads the shown media's annotations and crop into the view.
    void refresh();

    void addShapeAnnotation(core::media::AnnotationType type, double x1, double y1, double x2, double y2);
    void addTextAnnotation(double x, double y);
    void applyCrop(double x1, double y1, double x2, double y2);
    void removeAnnotations(const std::vector<std::size_t> &indices);
    void chooseColor();
    void resetCrop();
    void togglePlayback();

    core::foundation::ContentId mediaId() const
    {
        ensureBuilt();
        return m_mediaId;
    }
    QString filePath() const
    {
        ensureBuilt();
        return m_filePath;
    }
    QColor annotationColor() const
    {
        ensureBuilt();
        return m_annotationColor;
    }
    // True while a picture is being decoded.
    bool isLoading() const;

    QStackedWidget *pages() const
    {
        ensureBuilt();
        return m_stack;
    }
    AnnotationView *annotationView() const
    {
        ensureBuilt();
        return m_annotationView;
    }
    // Null until a sound or a film has been shown.
    QMediaPlayer *player() const
    {
        ensureBuilt();
        return m_player;
    }
    QPushButton *playButton() const
    {
        ensureBuilt();
        return m_playButton;
    }
    QSlider *positionSlider() const
    {
        ensureBuilt();
        return m_positionSlider;
    }
    QLabel *timeLabel() const
    {
        ensureBuilt();
        return m_timeLabel;
    }
    QLabel *messageLabel() const
    {
        ensureBuilt();
        return m_messageLabel;
    }
    QPushButton *openExternallyButton() const
    {
        ensureBuilt();
        return m_openExternallyButton;
    }

private:
    void build() override;
    void showMessage(const QString &text, bool canOpen);
    void showReadError(const QString &path);
    void showPicture(const QImage &image);
    void updateTimeLabel();
    void ensurePlayer();
    void dropPictureLoad();
    core::media::Media *shownMedia() const;

    app::workspace::Workspace *m_workspace = nullptr;
    core::foundation::ContentId m_mediaId;
    QString m_filePath;
    QColor m_annotationColor;
    QStackedWidget *m_stack = nullptr;
    AnnotationView *m_annotationView = nullptr;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audioOutput = nullptr;
    QVideoWidget *m_videoWidget = nullptr;
    QVBoxLayout *m_playerLayout = nullptr;
    QPushButton *m_playButton = nullptr;
    QSlider *m_positionSlider = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_openExternallyButton = nullptr;
    QFutureWatcher<QImage> *m_pictureLoad = nullptr;
};

} // namespace iw::desktop::media
