// The inspector's sections under the property cards: aliases, the gallery
// and the documents that mention the entity.

#include "desktop/codex/codexcards.h"

#include "app/content/displayname.h"
#include "app/document/backlinkindex.h"
#include "app/entity/entityoperations.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/assets.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "desktop/theme/growingtextedit.h"
#include "desktop/theme/listitemsync.h"
#include "desktop/theme/propertycard.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QtMath>
#include <QtGui/QCursor>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <set>

namespace iw::desktop::codex {

using core::foundation::ContentId;
using theme::PropertyCard;

namespace {

// The set iterates in sorted order, so the text does not depend on the order in which names were
// typed: Mother Ash and The Grey Lady come out as "Mother Ash, The Grey Lady". The card title, the
// edit field and the comparison in refreshAliases use this one form, and applyAliases splits it
// again at the commas.
QString joinedAliases(const std::set<QString> &aliases)
{
    QStringList names;
    for (const QString &alias : aliases) {
        // An empty alias would otherwise leave a bare separator in the text.
        if (!alias.isEmpty())
            names.append(alias);
    }
    return names.join(QStringLiteral(", "));
}

// In device-independent pixels. The list uses it as its icon size and galleryPicture multiplies it
// by the pixel ratio, so both must go on using the same constant for the pictures to stay sharp.
constexpr int kGalleryIconSize = 72;

// A gallery picture at the size of its icon on a screen of that pixel
// ratio: decoded at that size, so that a large photograph is not read whole
// on every selection, and kept in the pixmap cache while the file keeps its
// time and size. Null when the file cannot be read as an image.
QPixmap galleryPicture(const QString &path, qreal pixelRatio)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // Rounded up so that the picture is not smaller than its icon: a ratio of 1.25 gives 90
    // pixels, and 1.35 gives 97.2 and so 98.
    const int side = qCeil(kGalleryIconSize * pixelRatio);
    // The time and the size in the key make a changed file miss its old entry, which is left for
    // the cache to evict. The side keeps pictures for screens of different pixel ratios apart.
    const QString key = QStringLiteral("codex-gallery:%1:%2:%3:%4")
                            .arg(info.absoluteFilePath())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size())
                            .arg(side);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImageReader reader(info.absoluteFilePath());
    // For formats that support it, the size is known without decoding the image. Otherwise it is
    // invalid, with a width and height of -1, so the test below fails and the image is read
    // unscaled.
    const QSize size = reader.size();
    // Images are scaled down but not up. With a side of 72, a 4000 by 3000 photograph is read as
    // 72 by 54, while a 32 by 32 one keeps its size.
    if (size.width() > side || size.height() > side)
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // A failed read is not cached, so the file is tried again the next time the gallery is built.
    if (image.isNull())
        return {};
    picture = QPixmap::fromImage(image);
    QPixmapCache::insert(key, picture);
    return picture;
}

// The gallery and the backlinks list both find their objects through this, so items in either must
// carry the id's string under Qt::UserRole. No item gives a default id.
ContentId idOfItem(const QListWidgetItem *item)
{
    return item ? ContentId::fromString(item->data(Qt::UserRole).toString()) : ContentId();
}

} // namespace

void CodexInspector::buildAliasesSection(const core::entity::Entity &entity, bool editable)
{
    const QString text = joinedAliases(entity.aliases());
    // A read-only entity without aliases gets no card at all. An editable one does, because the
    // empty field is where the first alias is typed.
    if (!editable && text.isEmpty())
        return;
    PropertyCard *card = addCard(QStringLiteral("section:aliases"), tr("Aliases"));
    card->setTitle(text);
    if (editable) {
        auto *edit = new theme::GrowingTextEdit;
        edit->setAccessibleName(tr("Aliases"));
        edit->setPlainText(text);
        edit->setPlaceholderText(tr("Other names, separated by commas (e.g. The Grey Lady, Mother Ash)"));
        // The whole text is handed over when editing finishes, not at each key press, so one round
        // of typing makes at most one undo step.
        connect(
            edit, &theme::GrowingTextEdit::editingFinished, this, [this, edit] { applyAliases(edit->toPlainText()); });
        card->setBody(edit);
    } else {
        auto *label = new QLabel(text);
        // Without this QLabel would guess the format, and an alias containing tags would be shown
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        card->setBody(label);
    }
}

// Brings the sections of an existing page up to date without building the page again. It needs
// m_page with its aliases and gallery cards, which are used unchecked, and it suits an editable
// page, since it builds the gallery body as editable.
void CodexInspector::refreshSections(const core::entity::Entity &entity)
{
    refreshAliases(entity);

    const std::vector<ContentId> &gallery = entity.gallery();
    m_page->gallery->setTitle(tr("%n image(s)", nullptr, int(gallery.size())));
    // An empty gallery is the same "+ Add Image" button for every entity.
    if (!gallery.empty() || !m_page->galleryEmpty)
        m_page->gallery->setBody(buildGalleryBody(entity, true));
    // Remembers what the body now shows. Going from one image to none still rebuilds, because the
    // flag was false; the next refresh with no images then keeps the button that is there.
    m_page->galleryEmpty = gallery.empty();

    refreshBacklinks();
}

void CodexInspector::refreshAliases(const core::entity::Entity &entity)
{
    const QString aliases = joinedAliases(entity.aliases());
    m_page->aliases->setTitle(aliases);
    // Setting the text of an editor resets its cursor and its undo history, so it is done only
    // when the text really differs. A body that is not an editor gives a null cast and is left
    // alone.
    if (auto *edit = qobject_cast<theme::GrowingTextEdit *>(m_page->aliases->body());
        edit && edit->toPlainText() != aliases) {
        edit->setPlainText(aliases);
    }
}

void CodexInspector::refreshBacklinks()
{
    // The card changes in place: a rename that leaves the same documents
    // naming the entity changes no widget, so the page is neither laid out
    // nor painted again for it.
    const std::vector<ContentId> sources = namingSources();
    // There are three cases: no documents left removes the card, an existing card is refilled, and
    // a first mention builds the card.
    if (sources.empty()) {
        if (m_page->backlinks) {
            // The card leaves m_cards before it is deleted, so that the list keeps no dangling
            // pointer, and the exchange clears the page's own pointer before the delete runs.
            std::erase(m_cards, m_page->backlinks);
            delete std::exchange(m_page->backlinks, nullptr);
        }
        return;
    }
    if (m_page->backlinks) {
        fillBacklinks(m_page->backlinks, sources);
        return;
    }
    // The documents' card is the last one, before the closing stretch.
    m_page->backlinks = buildBacklinksSection(m_layout->count() - 1);
}

void CodexInspector::applyAliases(const QString &text)
{
    // Without an editable entity the typed text is dropped and nothing is changed.
    core::entity::Entity *entity = editableEntity();
    if (!entity)
        return;
    // The set removes duplicates. " Mother Ash, ,The Grey Lady,Mother Ash" gives two names: the
    // blank part is empty once trimmed, and the second Mother Ash is already there.
    std::set<QString> aliases;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            aliases.insert(name);
    }
    // Sets are compared, not texts, so an edit that changes just the spacing or the order of the
    // names puts nothing on the undo stack.
    if (aliases == entity->aliases())
        return;
    showOutcome(tr("Aliases"),
        app::entity::setEntityAliases(m_workspace->undoStack(), *entityProject(), entity->id(), aliases));
}

void CodexInspector::buildGallerySection(const core::entity::Entity &entity, bool editable)
{
    const std::vector<ContentId> &gallery = entity.gallery();
    // A read-only entity without images has nothing to show, while an editable one still needs the
    // card for its add button.
    if (gallery.empty() && !editable)
        return;
    PropertyCard *card = addCard(QStringLiteral("section:gallery"), tr("Gallery"));
    card->setTitle(tr("%n image(s)", nullptr, int(gallery.size())));
    card->setBody(buildGalleryBody(entity, editable));
}

// Returns a new widget without a parent, which both callers hand straight to the card as its body.
// The list is left out when there are no images and the button when the entity is read-only.
QWidget *CodexInspector::buildGalleryBody(const core::entity::Entity &entity, bool editable)
{
    const std::vector<ContentId> &gallery = entity.gallery();
    auto *column = new QWidget;
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (!gallery.empty()) {
        auto *list = new QListWidget;
        list->setAccessibleName(tr("Gallery"));
        list->setViewMode(QListView::IconMode);
        list->setIconSize(QSize(kGalleryIconSize, kGalleryIconSize));
        list->setResizeMode(QListView::Adjust);
        list->setMovement(QListView::Static);
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(true);
        list->setSpacing(4);
        list->setUniformItemSizes(true);
        list->setFixedHeight(102);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        const core::project::Project &project = m_workspace->project();
        // Items follow the order of the gallery, and that order carries meaning: the entry at
        // index 0 is the cover.
        for (std::size_t i = 0; i < gallery.size(); ++i) {
            const ContentId id = gallery[i];
            // The lookup goes through the libraries as well as the project. An id that leads to no
            // media object leaves this null, but its item is still listed, so it can be taken out
            // of the gallery through the menu.
            const auto *media
                = dynamic_cast<const core::media::Media *>(m_workspace->libraries().findObject(project, id));
            const QString name = media && !media->caption().isEmpty() ? media->caption() : tr("(missing image)");
            auto *item = new QListWidgetItem(i == 0 ? tr("%1 — cover").arg(name) : name, list);
            item->setData(Qt::UserRole, id.toString());
            item->setToolTip(media ? media->assetPath() : QString());
            // This icon stays for a missing object, for media that is not an image, for an empty
            // asset path and for a file that cannot be decoded.
            QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
            if (media && media->kind() == core::media::MediaKind::image && !media->assetPath().isEmpty()) {
                const QPixmap picture = galleryPicture(galleryImagePath(id, media->assetPath()), devicePixelRatioF());
                if (!picture.isNull())
                    icon = QIcon(picture);
            }
            item->setIcon(icon);
        }
        connect(list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { Q_EMIT mediaActivated(idOfItem(item)); });
        // Opening by double click works for read-only entities too; the menu changes the gallery,
        // so it is connected only for editable ones.
        if (editable) {
            connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint &position) {
                QListWidgetItem *item = list->itemAt(position);
                if (!item)
                    return;
                // The actions capture the id by value rather than the item, so they do not depend
                // on the list still holding that item.
                const ContentId id = idOfItem(item);
                QMenu menu;
                connect(
                    menu.addAction(tr("Open")), &QAction::triggered, this, [this, id] { Q_EMIT mediaActivated(id); });
                menu.addSeparator();
                connect(menu.addAction(tr("Set as Cover")), &QAction::triggered, this, [this, id] { makeCover(id); });
                connect(menu.addAction(tr("Move Left")), &QAction::triggered, this,
                    [this, id] { moveGalleryImage(id, -1); });
                connect(menu.addAction(tr("Move Right")), &QAction::triggered, this,
                    [this, id] { moveGalleryImage(id, 1); });
                menu.addSeparator();
                connect(menu.addAction(tr("Remove from Gallery")), &QAction::triggered, this,
                    [this, id] { removeGalleryImage(id); });
                // The position is in the viewport's coordinates, as itemAt above expects. The
                // chosen action's slot runs inside this call, which is why setGallery queues its
                // rebuild.
                menu.exec(list->viewport()->mapToGlobal(position));
            });
        }
        layout->addWidget(list);
    }
    if (editable) {
        auto *add = new QPushButton(tr("+ Add Image"));
        connect(add, &QPushButton::clicked, this, &CodexInspector::addGalleryImage);
        layout->addWidget(add);
    }
    return column;
}

// Asset paths are relative to the folder of the project that holds the media. For an object of the
// open project, or one with no known owner, that is the workspace folder; for a library's object
// it is the folder where that library is mounted.
QString CodexInspector::galleryImagePath(ContentId media, const QString &assetPath) const
{
    const core::project::Project &project = m_workspace->project();
    const core::project::Project *owner = m_workspace->libraries().owningProject(project, media);
    QString folder = m_workspace->folderPath();
    if (owner && owner != &project) {
        for (const app::library::MountedLibrary &library : m_workspace->libraries().libraries()) {
            if (library.project.get() == owner)
                folder = library.folder;
        }
    }
    return QDir(folder).filePath(assetPath);
}

// Reordering, removing and linking all end here, each with the complete new list. A list equal to
// the current one returns early, so it costs neither an undo step nor a rebuild.
void CodexInspector::setGallery(std::vector<ContentId> gallery)
{
    core::entity::Entity *entity = editableEntity();
    if (!entity || gallery == entity->gallery())
        return;
    showOutcome(tr("Gallery"),
        app::entity::setEntityGallery(m_workspace->undoStack(), *entityProject(), entity->id(), gallery));
    // The menu or list that asked is still on the stack.
    QMetaObject::invokeMethod(this, &CodexInspector::rebuild, Qt::QueuedConnection);
}

void CodexInspector::makeCover(ContentId media)
{
    const core::entity::Entity *entity = editableEntity();
    if (!entity)
        return;
    std::vector<ContentId> gallery = entity->gallery();
    const auto found = std::find(gallery.begin(), gallery.end(), media);
    // An image that has left the gallery, or is already the cover, needs no change.
    if (found == gallery.end() || found == gallery.begin())
        return;
    // Moves the image to the front and keeps the others in their order: choosing C in A, B, C, D
    // gives C, A, B, D. A swap would give C, B, A, D.
    std::rotate(gallery.begin(), found, found + 1);
    setGallery(std::move(gallery));
}

void CodexInspector::moveGalleryImage(ContentId media, int delta)
{
    const core::entity::Entity *entity = editableEntity();
    if (!entity)
        return;
    std::vector<ContentId> gallery = entity->gallery();
    const auto found = std::find(gallery.begin(), gallery.end(), media);
    if (found == gallery.end())
        return;
    const auto index = std::distance(gallery.begin(), found);
    // The index is signed, so stepping left from the first image gives -1 rather than wrapping to
    // a huge number. With three images, stepping right from index 2 gives 3; both fail the range
    // test and nothing moves.
    const auto target = index + delta;
    if (target < 0 || target >= std::ssize(gallery))
        return;
    std::swap(gallery[std::size_t(index)], gallery[std::size_t(target)]);
    setGallery(std::move(gallery));
}

void CodexInspector::removeGalleryImage(ContentId media)
{
    const core::entity::Entity *entity = editableEntity();
    if (!entity)
        return;
    std::vector<ContentId> gallery = entity->gallery();
    // Erases each occurrence of the id. If there is none the list stays equal, and setGallery
    // returns without an undo step.
    std::erase(gallery, media);
    setGallery(std::move(gallery));
}

// Offers two ways to add a picture. Importing brings a file into the assets folder and adds a new
// media object, while linking appends the id of an image the project already has.
void CodexInspector::addGalleryImage()
{
    core::entity::Entity *entity = editableEntity();
    if (!entity)
        return;
    core::project::Project &project = *entityProject();
    // The image is stored with the entity: in its library's assets when a
    // library holds it.
    QString folder = m_workspace->folderPath();
    for (const app::library::MountedLibrary &library : m_workspace->libraries().libraries()) {
        if (library.project.get() == &project)
            folder = library.folder;
    }
    if (folder.isEmpty()) {
        QMessageBox::warning(
            this, tr("Add Image"), tr("Save the project first so images can be stored in its assets folder."));
        return;
    }
    QMenu menu;
    QAction *importAction = menu.addAction(tr("Import Image File…"));
    QAction *linkAction = menu.addAction(tr("Link Existing Image…"));
    // Dismissing the menu returns null, which matches neither action, so the function ends at the
    // test for the link action.
    QAction *chosen = menu.exec(QCursor::pos());
    if (chosen == importAction) {
        const QString file = QFileDialog::getOpenFileName(
            this, tr("Import Image"), QString(), tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All Files (*)"));
        if (file.isEmpty())
            return;
        // The import comes before any object is made: its result supplies the asset path, and a
        // refusal ends here with the project unchanged.
        const auto imported = app::workspace::importAsset(folder, QFileInfo(file).absoluteFilePath());
        if (!imported.ok()) {
            QMessageBox::warning(this, tr("Import Image"), imported.message());
            return;
        }
        auto media = std::make_unique<core::media::Media>(
            ContentId::create(), core::media::MediaKind::image, QFileInfo(file).completeBaseName());
        media->setAssetPath(imported.value());
        const core::foundation::Result<ContentId> added
            = app::entity::addEntityGalleryImage(m_workspace->undoStack(), project, entity->id(), std::move(media));
        if (!added) {
            QMessageBox::information(this, tr("Import Image"), added.message());
            return;
        }
        Q_EMIT entityEdited();
        rebuild();
        return;
    }
    if (chosen != linkAction)
        return;
    const std::vector<ContentId> &current = entity->gallery();
    std::vector<ContentId> candidates;
    QStringList labels;
    // Only the project that holds the entity is searched, not the other mounted libraries. Images
    // already in the gallery are passed over so that linking cannot add one twice. Candidates and
    // labels grow together, one label for each id.
    for (const ContentId id : project.objectIds()) {
        const auto *media = dynamic_cast<const core::media::Media *>(project.object(id));
        if (!media || media->kind() != core::media::MediaKind::image
            || std::find(current.begin(), current.end(), id) != current.end()) {
            continue;
        }
        const QString file = QFileInfo(media->assetPath()).fileName();
        candidates.push_back(id);
        labels.append(media->caption().isEmpty() ? file : QStringLiteral("%1 (%2)").arg(media->caption(), file));
    }
    if (candidates.empty()) {
        QMessageBox::information(
            this, tr("Link Existing Image"), tr("No other project images are available. Import one instead."));
        return;
    }
    // The dialog returns a text, not a row, and indexOf finds the first match. Equal labels would
    // therefore pick the wrong image, and the names must keep their order to match the candidates.
    labels = app::content::disambiguateNames(labels);
    bool ok = false;
    const QString label = QInputDialog::getItem(this, tr("Link Existing Image"), tr("Image:"), labels, 0, false, &ok);
    const qsizetype index = labels.indexOf(label);
    if (!ok || index < 0)
        return;
    std::vector<ContentId> gallery = current;
    // Appended at the end, so the present cover stays; in an empty gallery the linked image
    // becomes the cover.
    gallery.push_back(candidates[std::size_t(index)]);
    setGallery(std::move(gallery));
}

// Lists each mentioning document once, in the order of its first mention: mentions in A, B and A
// give A, B. Without a workspace the list is empty.
std::vector<ContentId> CodexInspector::namingSources()
{
    std::vector<ContentId> sources;
    if (!m_workspace)
        return sources;
    for (const app::document::Backlink &mention : currentBacklinkIndex().mentionsOf(m_entityId)) {
        if (std::find(sources.begin(), sources.end(), mention.sourceId) == sources.end())
            sources.push_back(mention.sourceId);
    }
    return sources;
}

void CodexInspector::fillBacklinks(PropertyCard *card, const std::vector<ContentId> &sources)
{
    auto *list = qobject_cast<QListWidget *>(card->body());
    if (!list)
        return;
    QStringList keys;
    keys.reserve(qsizetype(sources.size()));
    for (const ContentId id : sources)
        keys.append(id.toString());
    // Row numbers index the sources, so the keys must be in the same order. The sources are
    // captured by reference, so the callback may be used only during this call.
    theme::syncListItems(list, keys, [this, &sources](QListWidgetItem *item, int row) {
        const QString name = app::content::displayName(
            m_workspace->libraries().findObject(m_workspace->project(), sources[std::size_t(row)]));
        if (item->text() != name)
            item->setText(name);
    });
    card->setTitle(tr("%n place(s)", nullptr, int(sources.size())));
}

// Returns null when no document mentions the entity, and then adds no card. The position is passed
// on to addCard.
PropertyCard *CodexInspector::buildBacklinksSection(int at)
{
    const std::vector<ContentId> sources = namingSources();
    if (sources.empty())
        return nullptr;
    auto *list = new QListWidget;
    list->setAccessibleName(tr("Mentioned in"));
    list->setMaximumHeight(120);
    connect(list, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { Q_EMIT sourceActivated(idOfItem(item)); });
    PropertyCard *card = addCard(QStringLiteral("section:backlinks"), tr("Mentioned in"), at);
    // The list must be the card's body before it is filled, since fillBacklinks finds it through
    // the card.
    card->setBody(list);
    fillBacklinks(card, sources);
    return card;
}

} // namespace iw::desktop::codex
