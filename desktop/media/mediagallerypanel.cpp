/*
 * Fills a filterable grid with the project's media and lets the user import, rename, remove or
 * activate one. The filters, a new workspace and each successful edit lead to refresh, which
 * matches the grid to the project, puts known icons on the items and asks the loader for the
 * pictures. Results come back through showThumbnail into a queue, and a timer moves them onto the
 * items in short slices. The path map ties both halves together: refresh rebuilds it, and the
 * slices look items up in it. Widgets exist only after build, so the methods that touch them call
 * ensureBuilt first or run from signals connected there.
 */
#include "desktop/media/mediagallerypanel.h"

#include "app/media/mediaoperations.h"
#include "app/workspace/workspace.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "desktop/media/thumbnailloader.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/listitemsync.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <memory>
#include <vector>

namespace iw::desktop::media {

using core::foundation::ContentId;
using core::media::Media;
using core::media::MediaKind;

namespace {

constexpr int thumbnailEdge = 96;

} // namespace

MediaGalleryPanel::MediaGalleryPanel(QWidget *parent) : LazyPanel(parent)
{ }

void MediaGalleryPanel::build()
{
    m_thumbnails = new ThumbnailLoader(thumbnailEdge, this);
    connect(m_thumbnails, &ThumbnailLoader::thumbnailReady, this, &MediaGalleryPanel::showThumbnail);
    m_applyTimer = new QTimer(this);
    // An interval of zero fires once per turn of the event loop, after the waiting events have
    // been handled.
    m_applyTimer->setInterval(0);
    connect(m_applyTimer, &QTimer::timeout, this, &MediaGalleryPanel::applyArrivedThumbnails);

    auto *importButton = new QToolButton;
    importButton->setIcon(theme::themedIcon(theme::Import));
    importButton->setAutoRaise(true);
    importButton->setToolTip(tr("Import… — import images, audio, and video into the gallery"));
    importButton->setAccessibleName(tr("Import media"));
    connect(importButton, &QToolButton::clicked, this, &MediaGalleryPanel::importMedia);

    m_kindFilter = new QComboBox;
    m_kindFilter->setToolTip(tr("Show only one kind of media"));
    // The negative value stands for no filter: refresh compares kinds only when the number is zero
    // or more.
    m_kindFilter->addItem(tr("All types"), -1);
    m_kindFilter->addItem(tr("Images"), static_cast<int>(MediaKind::image));
    m_kindFilter->addItem(tr("Audio"), static_cast<int>(MediaKind::audio));
    m_kindFilter->addItem(tr("Video"), static_cast<int>(MediaKind::video));
    m_kindFilter->addItem(tr("Documents"), static_cast<int>(MediaKind::pdf));
    m_kindFilter->addItem(tr("Other"), static_cast<int>(MediaKind::other));
    m_kindFilter->setCurrentIndex(0);

    m_searchEdit = new QLineEdit;
    m_searchEdit->setPlaceholderText(tr("Search media…"));
    m_searchEdit->setClearButtonEnabled(true);
    m_searchEdit->setAccessibleName(tr("Search media"));

    auto *toolRow = new QHBoxLayout;
    toolRow->addWidget(importButton);
    toolRow->addWidget(m_kindFilter, 0);
    toolRow->addWidget(m_searchEdit, 1);

    m_mediaList = new QListWidget;
    m_mediaList->setViewMode(QListView::IconMode);
    m_mediaList->setIconSize(QSize(thumbnailEdge, thumbnailEdge));
    m_mediaList->setResizeMode(QListView::Adjust);
    m_mediaList->setMovement(QListView::Static);
    m_mediaList->setWordWrap(true);
    // Items can be dragged out of the list, but nothing can be dropped into it or moved within it.
    m_mediaList->setDragDropMode(QAbstractItemView::DragOnly);
    m_mediaList->setToolTip(tr("Drag an image into your document, or double-click to preview"));
    m_mediaList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_mediaList->setAccessibleName(tr("Media"));
    // Items of one size let the view lay out thousands without measuring
    // each, and a batched layout lets the window paint between portions.
    m_mediaList->setUniformItemSizes(true);
    m_mediaList->setLayoutMode(QListView::Batched);
    m_mediaList->setBatchSize(200);

    m_emptyState = new theme::EmptyStateWidget(
        tr("No media yet. Import images, audio, and video to use across your project."), tr("Import media…"));
    connect(m_emptyState, &theme::EmptyStateWidget::actionTriggered, this, &MediaGalleryPanel::importMedia);

    m_stack = new QStackedWidget;
    // The order of the pages matters: refresh selects the grid as index 0 and the empty state as
    // index 1.
    m_stack->addWidget(m_mediaList);
    m_stack->addWidget(m_emptyState);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(toolRow);
    layout->addWidget(m_stack, 1);

    // The filters are connected only now because refresh reads the list, the stack and both filter
    // widgets. Adding the first entry to a combo box already changes its index, so an earlier
    // connection would call refresh before those widgets exist.
    connect(m_kindFilter, &QComboBox::currentIndexChanged, this, &MediaGalleryPanel::refresh);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &MediaGalleryPanel::refresh);
    // The clicked item is ignored and the current one is used, so activation names the same media
    // as rename and remove.
    connect(m_mediaList, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *) { Q_EMIT mediaActivated(selectedMediaId()); });
    connect(m_mediaList, &QListWidget::customContextMenuRequested, this, &MediaGalleryPanel::showContextMenu);
    auto *rename = new QShortcut(QKeySequence(Qt::Key_F2), m_mediaList);
    // With the widget context the key works only while the list itself has the focus, so Delete
    // typed in the search field edits the text and removes no media.
    rename->setContext(Qt::WidgetShortcut);
    connect(rename, &QShortcut::activated, this, &MediaGalleryPanel::renameSelected);
    auto *remove = new QShortcut(QKeySequence::Delete, m_mediaList);
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &MediaGalleryPanel::removeSelected);
    // A workspace set before the widgets existed was only stored, so the grid is filled from it
    // here. The flag tells a workspace set to null, which still needs the empty state, from one
    // that was not set yet.
    if (m_workspaceGiven)
        refresh();
}

MediaGalleryPanel::~MediaGalleryPanel() = default;

void MediaGalleryPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_workspaceGiven = true;
    if (isBuilt())
        refresh();
}

void MediaGalleryPanel::refresh()
{
    ensureBuilt();
    // The map holds plain pointers to items that the synchronisation below may delete, so it is
    // emptied first and filled again from the items that remain.
    m_itemsByPath.clear();
    if (!m_workspace) {
        m_mediaList->clear();
        // Thumbnails still queued have no item to go to, so the queue and its timer stop with the
        // list. The icons in m_icons stay and serve a later workspace that has the same paths.
        m_arrived.clear();
        m_applyTimer->stop();
        m_thumbnails->cancel();
        m_stack->setCurrentIndex(1);
        return;
    }
    const QString folder = m_workspace->folderPath();
    const QString search = m_searchEdit->text().trimmed();
    const int kind = m_kindFilter->currentData().toInt();
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const core::project::Project &project = m_workspace->project();
    bool anyMedia = false;
    QStringList pictures;
    std::vector<const Media *> shown;
    QStringList keys;
    for (const ContentId id : project.objectIds()) {
        const auto *media = dynamic_cast<const Media *>(project.object(id));
        if (!media)
            continue;
        // Set before the filters are applied, so the empty state means a project without media.
        // With three images and the filter on Audio, nothing is shown, yet this is true and the
        // empty grid stays in view.
        anyMedia = true;
        if (kind >= 0 && kind != static_cast<int>(media->kind()))
            continue;
        if (!search.isEmpty() && !media->caption().contains(search, Qt::CaseInsensitive))
            continue;
        // Both lists grow together, so the index passed to the callback below finds the media that
        // belongs to the key. The pointers are used only within this call.
        shown.push_back(media);
        keys.append(id.uuid().toString(QUuid::WithoutBraces));
    }
    // Item by item: the current item, the selection and the scroll position
    // stay across an undo or another program's change, and a kept item keeps
    // the thumbnail it shows.
    theme::syncListItems(m_mediaList, keys, [&](QListWidgetItem *item, int index) {
        const Media *media = shown[std::size_t(index)];
        item->setText(media->caption());
        item->setToolTip(media->assetPath());
        QIcon icon = fileIcon;
        if (media->kind() == MediaKind::image && !folder.isEmpty() && !media->assetPath().isEmpty()) {
            // The cleaned path is the key shared by the icons, the item map and the loader's
            // results, so one file must give one spelling. For the folder /p and the asset path
            // assets/../assets/a.png it is /p/assets/a.png.
            const QString path = QDir::cleanPath(QDir(folder).filePath(media->assetPath()));
            const auto known = m_icons.constFind(path);
            if (known != m_icons.constEnd())
                icon = *known;
            // Two media objects may use the same picture: both items go into the map under one
            // path, while the path is requested only once.
            m_itemsByPath.insert(path, item);
            if (!pictures.contains(path))
                pictures.append(path);
        }
        // A thumbnail that arrived for the item meanwhile is already known.
        if (icon.cacheKey() != item->icon().cacheKey())
            item->setIcon(icon);
    });
    m_stack->setCurrentIndex(anyMedia ? 0 : 1);
    // Every refresh looks at the files again: a picture changed on disk
    // gets its new thumbnail, an unchanged one costs a stat on a worker.
    m_thumbnails->request(pictures);
}

void MediaGalleryPanel::showThumbnail(const QString &path, const QImage &image)
{
    // Only queues the result. Turning it into a pixmap and changing items is left to the timer,
    // which is started here and runs until the queue is empty.
    m_arrived.append({ path, image });
    if (!m_applyTimer->isActive())
        m_applyTimer->start();
}

void MediaGalleryPanel::applyArrivedThumbnails()
{
    QElapsedTimer clock;
    clock.start();
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    qsizetype done = 0;
    // The time is checked before each picture, so a slice ends after the one that crosses 8 ms. At
    // 3 ms a picture the checks read 0, 3, 6 and 9: three are done and the rest wait for the next
    // timeout.
    while (done < m_arrived.size() && clock.elapsed() < 8) {
        const auto &[path, image] = m_arrived.at(done++);
        QIcon icon = fileIcon;
        // A null image means there is no thumbnail for the path. The kept icon is dropped as well,
        // so the next refresh does not bring back an outdated picture.
        if (image.isNull()) {
            m_icons.remove(path);
        } else {
            // QPixmap belongs to the GUI thread, which is why the conversion happens here and the
            // loader delivers a QImage.
            icon = QIcon(QPixmap::fromImage(image));
            m_icons.insert(path, icon);
        }
        // The list is empty when a filter has hidden the picture since it was requested. The icon
        // is kept all the same, and a later refresh finds it in m_icons.
        const auto items = m_itemsByPath.values(path);
        for (QListWidgetItem *item : items)
            item->setIcon(icon);
    }
    // Removed in one go after the loop, since path and image are references into this list.
    m_arrived.remove(0, done);
    if (m_arrived.isEmpty())
        m_applyTimer->stop();
}

bool MediaGalleryPanel::hasPendingThumbnails() const
{
    ensureBuilt();
    // Both stages count: the loader may have finished while its results still wait in the queue.
    return m_thumbnails->isRunning() || !m_arrived.isEmpty();
}

ContentId MediaGalleryPanel::selectedMediaId() const
{
    ensureBuilt();
    const QListWidgetItem *item = m_mediaList->currentItem();
    if (!item)
        return {};
    // The id is read back from the text stored with the item. Text that is no valid UUID gives a
    // null id, which callers treat like no selection.
    return ContentId(QUuid::fromString(item->data(Qt::UserRole).toString()));
}

void MediaGalleryPanel::importMedia()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    const QString folder = m_workspace->folderPath();
    // Without a project folder there is nowhere to copy the file, so the user is told before
    // having to choose one.
    if (folder.isEmpty()) {
        QMessageBox::warning(
            this, tr("Import Media"), tr("Save the project first so media can be stored in its assets folder."));
        return;
    }
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Import Media"));
    if (chosen.isEmpty())
        return;
    const core::foundation::Result<ContentId> imported
        = app::media::importMedia(*m_workspace, QFileInfo(chosen).absoluteFilePath());
    if (!imported) {
        QMessageBox::warning(this, tr("Import Media"), imported.message());
        return;
    }
    refresh();
}

// Cancelling the dialog and accepting the caption unchanged both end without an edit, so neither
// leaves an undo step.
void MediaGalleryPanel::renameSelected()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    const ContentId id = selectedMediaId();
    auto *media = id.isNull() ? nullptr : m_workspace->project().objectAs<Media>(id);
    if (!media)
        return;
    bool accepted = false;
    const QString caption = QInputDialog::getText(
        this, tr("Rename Media"), tr("Caption:"), QLineEdit::Normal, media->caption(), &accepted);
    if (!accepted || caption == media->caption())
        return;
    if (app::media::setMediaCaption(m_workspace->undoStack(), m_workspace->project(), id, caption))
        refresh();
}

void MediaGalleryPanel::removeSelected()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    const ContentId id = selectedMediaId();
    if (id.isNull())
        return;
    if (app::media::deleteMedia(m_workspace->undoStack(), m_workspace->project(), id))
        refresh();
}

// The position is in the coordinates of the list's viewport, which itemAt expects and from which
// it is mapped to the screen. A click between the items opens no menu.
void MediaGalleryPanel::showContextMenu(const QPoint &position)
{
    if (!m_mediaList->itemAt(position))
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("Rename…")), &QAction::triggered, this, &MediaGalleryPanel::renameSelected);
    connect(menu.addAction(tr("Remove")), &QAction::triggered, this, &MediaGalleryPanel::removeSelected);
    menu.exec(m_mediaList->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::media
