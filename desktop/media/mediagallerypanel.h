#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtGui/QIcon>
#include <QtGui/QImage>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTimer;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::theme {
class EmptyStateWidget;
}

namespace iw::desktop::media {

class ThumbnailLoader;

// The "Gallery" dock: every media object of the project as a grid of
// thumbnails with captions, filtered by kind and caption. Imports a file into
// the project's assets folder, renames and removes media, each one undo step.
// Pictures are read into thumbnails on worker threads and kept for the life of
// the panel, so a rebuild of the grid never waits on the disk. The workspace
// is not owned; null shows the empty state. GUI thread only.
class MediaGalleryPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit MediaGalleryPanel(QWidget *parent = nullptr);
    ~MediaGalleryPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    // Brings the grid in line with the project item by item (inserts,
    // changes and removes), keeping the current item and the scroll.
    void refresh();

    void importMedia();
    void renameSelected();
    void removeSelected();
    // The id of the current item; null without one.
    core::foundation::ContentId selectedMediaId() const;

    QListWidget *mediaList() const
    {
        ensureBuilt();
        return m_mediaList;
    }
    QStackedWidget *pages() const
    {
        ensureBuilt();
        return m_stack;
    }
    QLineEdit *searchEdit() const
    {
        ensureBuilt();
        return m_searchEdit;
    }
    QComboBox *kindFilter() const
    {
        ensureBuilt();
        return m_kindFilter;
    }
    theme::EmptyStateWidget *emptyState() const
    {
        ensureBuilt();
        return m_emptyState;
    }
    ThumbnailLoader *thumbnails() const
    {
        ensureBuilt();
        return m_thumbnails;
    }
    // True while thumbnails are being made or wait to be put on their items.
    bool hasPendingThumbnails() const;

Q_SIGNALS:
    void mediaActivated(core::foundation::ContentId id);

private:
    void build() override;
    bool m_workspaceGiven = false;
    void showContextMenu(const QPoint &position);
    void showThumbnail(const QString &path, const QImage &image);
    void applyArrivedThumbnails();

    app::workspace::Workspace *m_workspace = nullptr;
    QListWidget *m_mediaList = nullptr;
    QStackedWidget *m_stack = nullptr;
    theme::EmptyStateWidget *m_emptyState = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QComboBox *m_kindFilter = nullptr;
    ThumbnailLoader *m_thumbnails = nullptr;
    // The grid's items by the absolute path of their picture, for the
    // thumbnails that arrive after the refresh.
    QMultiHash<QString, QListWidgetItem *> m_itemsByPath;
    // Icons made from the kept thumbnails, so a rebuild converts no picture.
    QHash<QString, QIcon> m_icons;
    // Thumbnails that arrived and are not on their items yet: they go on in
    // small portions, one per turn of the event loop, so a burst of results
    // never holds the window.
    QList<QPair<QString, QImage>> m_arrived;
    QTimer *m_applyTimer = nullptr;
};

} // namespace iw::desktop::media
