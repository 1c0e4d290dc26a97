/*
 * Runs the map dock: the chooser's current item decides the current map, which is loaded into the
 * view together with its image. Edits made here follow one path: look the map up, ask the user,
 * run an operation from app::map on the undo stack, show its refusal if there is one, then load
 * again from the project. The map is held by id and not by pointer, so a map that has gone is
 * noticed at the next lookup. Images are decoded on a pool thread and handed back to the GUI
 * thread, where a generation number tells a wanted result from a stale one.
 */
#include "desktop/map/mappanel.h"

#include "app/map/mapoperations.h"
#include "app/map/regiongeometry.h"
#include "app/workspace/workspace.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "desktop/map/mapimage.h"
#include "desktop/map/maptraveldialog.h"
#include "desktop/map/mapview.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>
#include <QtGui/QCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::map {

using core::foundation::ContentId;

namespace {

// One tool button. The tooltip is untranslated source text that build() looks up in the "MapPanel"
// context, and it also serves as the button's accessible name.
struct ButtonRow
{
    const char *tooltip;
    std::uint32_t icon;
    bool checkable;
};

// The tool buttons, left to right.
constexpr ButtonRow kButtons[] = {
    { QT_TRANSLATE_NOOP("MapPanel", "New Map — create a map"), theme::Add, false },
    { QT_TRANSLATE_NOOP("MapPanel", "Rename the current map"), theme::Edit, false },
    { QT_TRANSLATE_NOOP("MapPanel", "Delete the current map"), theme::Delete, false },
    { QT_TRANSLATE_NOOP("MapPanel", "Set the map's background image"), theme::Image, false },
    { QT_TRANSLATE_NOOP("MapPanel", "Edit travel speed and routes between locations"), theme::Route, false },
    { QT_TRANSLATE_NOOP("MapPanel", "Show or hide region layers"), theme::Layers, false },
    { QT_TRANSLATE_NOOP("MapPanel", "Overlay a square or hex battle-map grid"), theme::Grid, false },
    { QT_TRANSLATE_NOOP("MapPanel", "Click points on the map to outline a region"), theme::Region, true },
    { QT_TRANSLATE_NOOP("MapPanel", "Click the map to drop a labelled pin"), theme::Pin, true },
    { QT_TRANSLATE_NOOP("MapPanel", "Click the map to place a token; drag a token to move it"), theme::Token, true },
    { QT_TRANSLATE_NOOP(
          "MapPanel", "Measure distance and travel time between two points (set the map width in Travel… first)"),
        theme::Measure, true },
    { QT_TRANSLATE_NOOP("MapPanel", "Show only regions revealed to players; right-click a region to reveal or hide it"),
        theme::PlayerView, true },
    { QT_TRANSLATE_NOOP("MapPanel", "Edit the selected region"), theme::Edit, false },
    { QT_TRANSLATE_NOOP("MapPanel", "Delete the selected region"), theme::Delete, false },
};

// Sets a tool button from the view without calling the view back.
void showChecked(QToolButton *button, bool checked)
{
    // The earlier state is put back instead of a plain false, so a button that a caller had
    // already blocked stays blocked.
    const bool blocked = button->blockSignals(true);
    button->setChecked(checked);
    button->blockSignals(blocked);
}

} // namespace

MapPanel::MapPanel(QWidget *parent) : LazyPanel(parent)
{ }

// Creates the widgets and wires them. Public methods that touch a widget call ensureBuilt() first,
// since the widget pointers are null until this has run.
void MapPanel::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_mapChooser = new QComboBox;
    m_mapChooser->setAccessibleName(tr("Map"));
    row->addWidget(m_mapChooser, 1);
    for (const ButtonRow &spec : kButtons) {
        auto *button = new QToolButton;
        button->setAutoRaise(true);
        button->setIcon(theme::themedIcon(spec.icon));
        const QString tip = QCoreApplication::translate("MapPanel", spec.tooltip);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setCheckable(spec.checkable);
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    layout->addLayout(row);
    m_view = new MapView;
    layout->addWidget(m_view, 1);

    // These numbers are positions in kButtons, so a row added or moved there must be matched here
    // and in the connections below. For example, row 7 is the region outline tool and row 12 edits
    // the selected region.
    m_drawButton = m_buttons[7];
    m_pinButton = m_buttons[8];
    m_tokenButton = m_buttons[9];
    QToolButton *measureButton = m_buttons[10];
    QToolButton *playerButton = m_buttons[11];
    m_editRegionButton = m_buttons[12];
    m_deleteRegionButton = m_buttons[13];
    m_editRegionButton->setEnabled(false);
    m_deleteRegionButton->setEnabled(false);

    connect(m_buttons[0], &QToolButton::clicked, this, &MapPanel::newMap);
    connect(m_buttons[1], &QToolButton::clicked, this, &MapPanel::renameMap);
    connect(m_buttons[2], &QToolButton::clicked, this, &MapPanel::deleteMap);
    connect(m_buttons[3], &QToolButton::clicked, this, &MapPanel::setMapImage);
    connect(m_buttons[4], &QToolButton::clicked, this, &MapPanel::editTravel);
    connect(m_buttons[5], &QToolButton::clicked, this, &MapPanel::showLayersMenu);
    connect(m_buttons[6], &QToolButton::clicked, this, &MapPanel::editGrid);
    // The checkable tools work in both directions: toggling the button sets the view's mode, and
    // the view's mode signals below set the button through showChecked(), which blocks the
    // button's signals so that the two do not call each other in turn.
    connect(m_drawButton, &QToolButton::toggled, m_view, &MapView::setDrawingMode);
    connect(m_pinButton, &QToolButton::toggled, m_view, &MapView::setPinPlacingMode);
    connect(m_tokenButton, &QToolButton::toggled, m_view, &MapView::setTokenPlacingMode);
    connect(measureButton, &QToolButton::toggled, m_view, &MapView::setMeasureMode);
    connect(playerButton, &QToolButton::toggled, m_view, &MapView::setPlayerView);
    connect(m_editRegionButton, &QToolButton::clicked, this, &MapPanel::editSelectedRegion);
    connect(m_deleteRegionButton, &QToolButton::clicked, this, &MapPanel::deleteSelectedRegion);

    // A tool that ends by itself releases its button.
    connect(m_view, &MapView::drawingModeChanged, this, [this](bool on) { showChecked(m_drawButton, on); });
    connect(m_view, &MapView::pinPlacingModeChanged, this, [this](bool on) { showChecked(m_pinButton, on); });
    connect(m_view, &MapView::tokenPlacingModeChanged, this, [this](bool on) { showChecked(m_tokenButton, on); });
    connect(m_view, &MapView::measureModeChanged, this, [measureButton](bool on) { showChecked(measureButton, on); });
    connect(m_view, &MapView::playerViewChanged, this, [playerButton](bool on) { showChecked(playerButton, on); });

    // The slot takes no index; it reads the chooser's current item itself, so the same function
    // also serves reload().
    connect(m_mapChooser, &QComboBox::currentIndexChanged, this, &MapPanel::loadCurrentMap);
    connect(m_view, &MapView::selectionChanged, this, &MapPanel::onRegionSelectionChanged);
    connect(m_view, &MapView::regionActivated, this, &MapPanel::openRegionLink);
    connect(m_view, &MapView::regionDrawn, this, &MapPanel::addRegion);
    connect(m_view, &MapView::pinPlaced, this, &MapPanel::addPinAt);
    connect(m_view, &MapView::pinActivated, this, &MapPanel::editPin);
    connect(m_view, &MapView::regionContextMenuRequested, this, &MapPanel::showRegionMenu);
    connect(m_view, &MapView::pinContextMenuRequested, this, &MapPanel::showPinMenu);
    connect(m_view, &MapView::tokenPlaced, this, &MapPanel::addTokenAt);
    connect(m_view, &MapView::tokenMoved, this, &MapPanel::moveToken);
    connect(m_view, &MapView::tokenActivated, this, &MapPanel::editTokenAt);
    connect(m_view, &MapView::tokenContextMenuRequested, this, &MapPanel::showTokenMenu);
    // A workspace set before the widgets existed could not be shown then, so it is loaded now. The
    // flag records that setWorkspace() was called, even with null.
    if (m_workspaceGiven)
        reload();
}

MapPanel::~MapPanel() = default;

// Forgets the map and the cached image of the previous project, so the chooser falls back to the
// first map of the new one. Before the panel is built only the fields change, and build() does the
// loading.
void MapPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_workspaceGiven = true;
    m_currentMapId = ContentId();
    m_imagePath.clear();
    m_loadedImage = QImage();
    if (isBuilt())
        reload();
}

void MapPanel::refresh()
{
    ensureBuilt();
    reload();
}

// The order matters: refreshMapList() settles which item is current, and loadCurrentMap() then
// takes the map from that item.
void MapPanel::reload()
{
    refreshMapList();
    loadCurrentMap();
}

// An id that is not in the chooser leaves the shown map as it is. Choosing the map already shown
// changes no index, so it loads nothing.
void MapPanel::selectMap(ContentId mapId)
{
    ensureBuilt();
    const int index = m_mapChooser->findData(mapId.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_mapChooser->setCurrentIndex(index);
}

// Looks for linked regions on the current map alone and does not switch maps. The set replaces the
// earlier highlight, so no match, or no current map, clears it; a location given twice still
// yields each region once.
void MapPanel::highlightLocations(const std::vector<ContentId> &locations)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    QSet<int> regions;
    if (map) {
        for (int index : app::map::regionsLinkedToLocations(*map, locations))
            regions.insert(index);
    }
    m_view->setHighlightedRegions(regions);
}

// Looks the map up afresh on each call, and a non-null result also means that m_workspace is set,
// which the commands rely on when they use it unchecked. Do not keep the pointer across a dialog
// or an operation that may remove the map.
core::map::Map *MapPanel::currentMap() const
{
    ensureBuilt();
    if (!m_workspace || m_currentMapId.isNull())
        return nullptr;
    return m_workspace->project().objectAs<core::map::Map>(m_currentMapId);
}

void MapPanel::refreshMapList()
{
    // Clearing and filling the chooser would otherwise fire currentIndexChanged. loadCurrentMap()
    // would then overwrite m_currentMapId with the id of whatever item happened to be current, and
    // the selection to be restored below would be lost.
    const bool blocked = m_mapChooser->blockSignals(true);
    m_mapChooser->clear();
    if (!m_workspace) {
        m_currentMapId = ContentId();
        m_mapChooser->blockSignals(blocked);
        return;
    }
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : project.objectIds()) {
        // The title is only shown; the id, kept as text in the item's data, is what lookups use,
        // so two maps with the same title stay distinct.
        if (const auto *map = project.objectAs<core::map::Map>(id))
            m_mapChooser->addItem(map->title(), id.toString());
    }
    // Keeps the current map if it is still listed, else takes the first. With maps A, B and C and
    // B current, deleting B makes findData() give -1, so the index becomes 0 and A is shown. An
    // empty project ends with -1 and a null id.
    int index = -1;
    if (!m_currentMapId.isNull())
        index = m_mapChooser->findData(
            m_currentMapId.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = m_mapChooser->count() > 0 ? 0 : -1;
    m_mapChooser->setCurrentIndex(index);
    m_currentMapId = index < 0 ? ContentId() : ContentId::fromString(m_mapChooser->itemData(index).toString());
    m_mapChooser->blockSignals(blocked);
}

// Shows the chooser's current map, with its image if that is already in memory. Otherwise a read
// is started or awaited, and the image follows later through setImage().
void MapPanel::loadCurrentMap()
{
    m_currentMapId = m_mapChooser->currentIndex() < 0 ? ContentId()
                                                      : ContentId::fromString(m_mapChooser->currentData().toString());
    core::map::Map *map = currentMap();
    QString path;
    if (map && !map->imageAssetPath().isEmpty() && !m_workspace->folderPath().isEmpty()) {
        // The path comes from the project's files, which may come from
        // anyone: only a file inside the project folder is read, so that a
        // shared project cannot point the reader at other files (or at a
        // device that never ends).
        const QString folder = QFileInfo(m_workspace->folderPath()).canonicalFilePath();
        // Canonical paths have links and ".." resolved, and a missing file gives an empty one,
        // which fails the test. With the folder /p/story, "../x.png" becomes /p/x.png and is
        // refused. The added slash keeps a neighbour such as /p/story2/x.png from matching the
        // prefix.
        const QString file = QFileInfo(QDir(folder), map->imageAssetPath()).canonicalFilePath();
        if (!folder.isEmpty() && file.startsWith(folder + QLatin1Char('/')) && QFileInfo(file).isFile())
            path = file;
    }

    // The image is read on a worker; until then the map shows over the
    // placeholder. An unchanged file is not read again.
    QImage image;
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        // Path, time and size must all match for the cached image to be used. A file that failed
        // to decode is cached as a null image, so it is not decoded again at each reload.
        if (path == m_imagePath && file.lastModified() == m_imageStamp && file.size() == m_imageBytes)
            image = m_loadedImage;
        else if (m_loadingGeneration == 0 || path != m_loadingPath)
            startImageLoad(path); // a read of this very file already under way is awaited instead
    } else {
        // No image is wanted now. Started reads are numbered from 1, so a late result can never
        // match 0 and is dropped.
        m_loadingGeneration = 0;
    }
    // The cached image is the right one, so a read still under way for another map must not
    // replace it when it finishes.
    if (!image.isNull())
        m_loadingGeneration = 0;
    m_view->setMap(map, image);
    // Hidden layers last until the next load. The reload after an edit therefore shows all layers
    // again, as does a change of map.
    m_hiddenLayers.clear();
    m_view->setHiddenLayers(m_hiddenLayers);
}

// Starts a read of the file and makes it the awaited one. An earlier read is not stopped; its
// result is ignored. If read 1 is for map A and read 2 for map B, read 1 finds m_loadingGeneration
// at 2 when it finishes and returns without touching the view or the cache.
void MapPanel::startImageLoad(const QString &path)
{
    const quint64 generation = ++m_lastGeneration;
    m_loadingGeneration = generation;
    m_loadingPath = path;
    const QFileInfo file(path);
    // Taken before the read begins. If the file is replaced while it is being decoded, the
    // recorded time or size no longer matches the file, and the next load reads it again.
    const QDateTime stamp = file.lastModified();
    const qint64 bytes = file.size();
    // The worker reads the file and nothing of the panel: the result comes
    // back through a watcher the panel owns, so a panel destroyed meanwhile
    // (a closed window, a replaced project) is never reached from the worker.
    auto promise = std::make_shared<QPromise<QImage>>();
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, stamp, bytes, generation] {
        watcher->deleteLater();
        // A newer read, another map or another project came since.
        if (m_loadingGeneration != generation || watcher->future().resultCount() == 0)
            return;
        const QImage image = watcher->result();
        // Cleared before the view gets the image, so isLoadingImage() is already false by then.
        m_loadingGeneration = 0;
        m_imagePath = path;
        m_imageStamp = stamp;
        m_imageBytes = bytes;
        m_loadedImage = image;
        m_view->setImage(image);
    });
    // Set after the connection is made, so that the finished signal cannot be missed, however
    // short the read.
    watcher->setFuture(promise->future());
    promise->start();
    // The job holds copies of the path and of the shared pointer. The promise therefore lives
    // until the worker has finished with it, even if the panel and its watcher have gone.
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(readMapImage(path));
        promise->finish();
    });
}

// Sends out the entity linked to the selected region. A null id goes out when nothing is selected
// or the index lies beyond the map's regions, so that listeners can drop their previous choice.
void MapPanel::onRegionSelectionChanged(int index)
{
    m_editRegionButton->setEnabled(index >= 0);
    m_deleteRegionButton->setEnabled(index >= 0);
    const core::map::Map *map = currentMap();
    if (map && index >= 0 && index < int(map->regions().size()))
        Q_EMIT regionSelected(map->regions()[std::size_t(index)].linkedEntityId);
    else
        Q_EMIT regionSelected(ContentId());
}

void MapPanel::newMap()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    bool ok = false;
    const QString title = QInputDialog::getText(this, tr("New Map"), tr("Title:"), QLineEdit::Normal, tr("World"), &ok);
    if (!ok || title.isEmpty())
        return;
    app::map::NewMap wanted;
    wanted.title = title;
    const core::foundation::Result<ContentId> created
        = app::map::createMap(m_workspace->project(), m_workspace->undoStack(), wanted);
    if (!created) {
        QMessageBox::warning(this, tr("New Map"), created.message());
        return;
    }
    // Set before the reload, so that refreshMapList() finds the new map's id and makes it the
    // current one.
    m_currentMapId = *created;
    reload();
}

void MapPanel::renameMap()
{
    ensureBuilt();
    core::map::Map *map = currentMap();
    if (!map)
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(this, tr("Rename Map"), tr("Title:"), QLineEdit::Normal, map->title(), &ok);
    if (!ok || title.isEmpty())
        return;
    // The result is tested for refusal alone, and the bool it carries is not used. The reload
    // below runs after a refusal too, bringing the chooser's titles back in line with the project.
    const core::foundation::Result<bool> renamed
        = app::map::renameMap(m_workspace->project(), m_workspace->undoStack(), map->id(), title);
    if (!renamed)
        QMessageBox::warning(this, tr("Rename Map"), renamed.message());
    reload();
}

void MapPanel::deleteMap()
{
    ensureBuilt();
    core::map::Map *map = currentMap();
    if (!map)
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Delete Map"),
        tr("Delete the map \"%1\"?").arg(map->title()), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    const core::foundation::Result<void> deleted
        = app::map::deleteMap(m_workspace->project(), m_workspace->undoStack(), map->id());
    if (!deleted) {
        QMessageBox::warning(this, tr("Delete Map"), deleted.message());
        return;
    }
    // With no id to look for, the reload falls back to the first remaining map, or to none.
    m_currentMapId = ContentId();
    reload();
}

void MapPanel::setMapImage()
{
    ensureBuilt();
    core::map::Map *map = currentMap();
    if (!map)
        return;
    // An unsaved project has no folder for the copy to go into.
    if (m_workspace->folderPath().isEmpty()) {
        QMessageBox::warning(
            this, tr("Set Image"), tr("Save the project first so the base image can be stored in its assets folder."));
        return;
    }
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Set Map Image"), QString(), tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    if (chosen.isEmpty())
        return;
    const QString assets = QDir(m_workspace->folderPath()).absolutePath() + QStringLiteral("/assets");
    if (!QDir().mkpath(assets)) {
        QMessageBox::warning(this, tr("Set Image"), tr("Could not create the assets folder."));
        return;
    }
    const QString source = QFileInfo(chosen).absoluteFilePath();
    const QString fileName = QFileInfo(source).fileName();
    const QString target = assets + QLatin1Char('/') + fileName;
    // The two are equal when the user picks a file that already lies in the assets folder; it is
    // then used in place, without a copy.
    if (source != target) {
        // Copied beside the old file and swapped in only once whole, so a
        // failed copy leaves the image other maps may use as it was.
        const QString partial = target + QStringLiteral(".partial");
        // QFile::copy() does not overwrite, so a partial file left by an earlier attempt would
        // make this one fail.
        QFile::remove(partial);
        const bool copied = QFile::copy(source, partial);
        // The tests run from left to right and stop at the first failure, so the old file is
        // removed only after the copy has succeeded. It has to go before the rename, because
        // QFile::rename() does not replace an existing file.
        if (!copied || (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(partial, target)) {
            QFile::remove(partial);
            QMessageBox::warning(this, tr("Set Image"), tr("Could not copy the image into the project."));
            return;
        }
    }
    // The stored path is relative to the project folder, which loadCurrentMap() puts in front
    // again: isle.png is stored as "assets/isle.png". The project can thus be moved without losing
    // its images.
    const core::foundation::Result<bool> set = app::map::setMapImage(
        m_workspace->project(), m_workspace->undoStack(), map->id(), QStringLiteral("assets/") + fileName);
    if (!set)
        QMessageBox::warning(this, tr("Set Image"), set.message());
    // The titles have not changed, so the chooser need not be filled again.
    loadCurrentMap();
}

void MapPanel::editGrid()
{
    ensureBuilt();
    core::map::Map *map = currentMap();
    if (!map)
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Map Grid"));
    auto *form = new QFormLayout(&dialog);
    auto *kind = new QComboBox;
    kind->addItems({ tr("None"), tr("Square"), tr("Hex") });
    // The item's position is the stored grid kind: 0 for none, 1 for square, 2 for hex. The items
    // must stay in this order. A stored value outside the range is shown as the nearest, so 5
    // appears as hex.
    kind->setCurrentIndex(std::clamp(map->gridKind(), 0, 2));
    kind->setAccessibleName(tr("Grid"));
    auto *columns = new QSpinBox;
    // The range comes before the value, because a spin box starts with a maximum of 99 and would
    // cut a larger column count down to it.
    columns->setRange(1, app::map::kMaxMapGridColumns);
    columns->setValue(map->gridColumns());
    columns->setToolTip(tr("Number of grid cells across the map's width"));
    columns->setAccessibleName(tr("Columns"));
    form->addRow(tr("Grid:"), kind);
    form->addRow(tr("Columns:"), columns);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The map may have gone while the dialog was open.
    map = currentMap();
    if (!map)
        return;
    const core::foundation::Result<bool> set = app::map::setMapGrid(
        m_workspace->project(), m_workspace->undoStack(), map->id(), kind->currentIndex(), columns->value());
    if (!set)
        QMessageBox::warning(this, tr("Map Grid"), set.message());
    reload();
}

void MapPanel::editTravel()
{
    ensureBuilt();
    core::map::Map *map = currentMap();
    if (!map)
        return;
    // The dialog works on the values passed in. The map stays untouched until it is accepted, and
    // then speed, unit, width and routes are set by a single operation.
    MapTravelDialog dialog(m_workspace->project(), map->travelSpeedPerHour(), map->distanceUnit(), map->widthDistance(),
        map->routes(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Looked up again because the dialog ran its own event loop, during which the map may have
    // gone.
    map = currentMap();
    if (!map)
        return;
    const app::map::MapTravel travel { dialog.travelSpeed(), dialog.distanceUnit(), dialog.widthDistance(),
        dialog.routes() };
    const core::foundation::Result<bool> set
        = app::map::setMapTravel(m_workspace->project(), m_workspace->undoStack(), map->id(), travel);
    if (!set)
        QMessageBox::warning(this, tr("Travel"), set.message());
    reload();
}

// Gathers the distinct layer names from the regions themselves. Regions on "Roads", "Inns",
// "Roads" and one without a layer give the entries Inns, Roads and (No layer), the last always at
// the end.
void MapPanel::showLayersMenu()
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    if (!map)
        return;
    QStringList names;
    bool unlayered = false;
    for (const core::map::MapRegion &region : map->regions()) {
        if (region.layer.isEmpty())
            unlayered = true;
        else if (!names.contains(region.layer))
            names.append(region.layer);
    }
    // Sorts by character code, not by the rules of a language, so "Zoo" comes before "abbey".
    std::sort(names.begin(), names.end());
    QMenu menu(this);
    if (names.isEmpty() && !unlayered) {
        menu.addAction(tr("No layers yet"))->setEnabled(false);
    } else {
        const auto addEntry = [this, &menu](const QString &text, const QString &layer) {
            QAction *action = menu.addAction(text);
            action->setCheckable(true);
            // The check mark is set before the signal is connected, so building the menu does not
            // call toggleLayer().
            action->setChecked(!m_hiddenLayers.contains(layer));
            connect(action, &QAction::toggled, this, [this, layer](bool shown) { toggleLayer(layer, shown); });
        };
        for (const QString &name : std::as_const(names))
            addEntry(name, name);
        if (unlayered)
            addEntry(tr("(No layer)"), QString());
    }
    // Blocks until the menu closes, which the menu needs as a local object that addEntry holds by
    // reference.
    menu.exec(QCursor::pos());
}

// The set holds the hidden layers and not the shown ones, so a layer that appears later is visible
// without being added anywhere. The change affects the view alone and makes no undo step.
void MapPanel::toggleLayer(const QString &layer, bool shown)
{
    ensureBuilt();
    if (shown)
        m_hiddenLayers.remove(layer);
    else
        m_hiddenLayers.insert(layer);
    m_view->setHiddenLayers(m_hiddenLayers);
}

} // namespace iw::desktop::map
