#pragma once

#include "core/map/map.h"
#include "desktop/theme/deferredwidgets.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <vector>

class QComboBox;
class QToolButton;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::map {

class MapView;

// The "Maps" dock: chooses the map shown, creates, renames and deletes maps,
// sets a map's background image (copied into the project's assets folder),
// edits its grid, travel settings and routes, hides region layers, and turns
// what the writer does on the view into pins, regions and tokens. Every
// change is one undo command on the workspace's stack, after which the panel
// reloads the map. The workspace is not owned; bind null before it goes.
// Background images are read on a worker thread, at a bounded size
// (mapimage.h); the map shows without its image until it has loaded. GUI
// thread only.
class MapPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit MapPanel(QWidget *parent = nullptr);
    ~MapPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    // Reloads after a change made elsewhere (undo, redo, scripts).
    void refresh();
    void selectMap(core::foundation::ContentId mapId);
    // Highlights the regions of the locations of a span of the timeline.
    void highlightLocations(const std::vector<core::foundation::ContentId> &locations);
    core::map::Map *currentMap() const;

    MapView *view() const
    {
        ensureBuilt();
        return m_view;
    }
    QComboBox *mapChooser() const
    {
        ensureBuilt();
        return m_mapChooser;
    }
    // The tool buttons, in their order, for the window's tests and tour.
    const std::vector<QToolButton *> &toolButtons() const
    {
        ensureBuilt();
        return m_buttons;
    }
    const QSet<QString> &hiddenLayers() const { return m_hiddenLayers; }
    // Whether a background image is still being read.
    bool isLoadingImage() const { return m_loadingGeneration != 0; }

    // The panel's commands; each does nothing without a workspace or map.
    void newMap();
    void renameMap();
    void deleteMap();
    void setMapImage();
    void editGrid();
    void editTravel();
    void showLayersMenu();
    void toggleLayer(const QString &layer, bool shown);

    // Map objects, answering the view's signals and the region buttons.
    void addPinAt(const core::map::MapPoint &position);
    void editPin(int index);
    void deletePin(int index);
    void showPinMenu(int index, const QPoint &globalPos);
    void addRegion(const std::vector<core::map::MapPoint> &points);
    void editSelectedRegion();
    void deleteSelectedRegion();
    void openRegionLink(int index);
    void setRegionRevealed(int index, bool revealed);
    void showRegionMenu(int index, const QPoint &globalPos);
    void addTokenAt(const core::map::MapPoint &position);
    void editTokenAt(int index);
    void moveToken(int index, const core::map::MapPoint &position);
    void deleteToken(int index);
    void showTokenMenu(int index, const QPoint &globalPos);
    // The token dialog; true, with the token filled in, when accepted.
    bool editToken(core::map::MapToken &token);

Q_SIGNALS:
    void objectActivated(iw::core::foundation::ContentId id);
    void regionSelected(iw::core::foundation::ContentId locationId);

private:
    void build() override;
    bool m_workspaceGiven = false;
    void refreshMapList();
    void loadCurrentMap();
    void onRegionSelectionChanged(int index);
    // Pushes the command for the current map, then reloads.
    // Shows an operation's refusal under the title, then reloads the map.
    void finishEdit(const QString &title, const QString &refusal);
    void reload();
    void startImageLoad(const QString &path);

    app::workspace::Workspace *m_workspace = nullptr;
    QComboBox *m_mapChooser = nullptr;
    QToolButton *m_drawButton = nullptr;
    QToolButton *m_pinButton = nullptr;
    QToolButton *m_tokenButton = nullptr;
    QToolButton *m_editRegionButton = nullptr;
    QToolButton *m_deleteRegionButton = nullptr;
    MapView *m_view = nullptr;
    core::foundation::ContentId m_currentMapId;
    QSet<QString> m_hiddenLayers;
    std::vector<QToolButton *> m_buttons;

    // The last image read, kept while its file is unchanged, so that the
    // reload after every edit does not read a large image again.
    QString m_imagePath;
    QDateTime m_imageStamp;
    qint64 m_imageBytes = -1;
    QImage m_loadedImage;
    // The read in flight (0 for none); a newer read makes older results
    // stale.
    quint64 m_loadingGeneration = 0;
    QString m_loadingPath;
    quint64 m_lastGeneration = 0;
};

} // namespace iw::desktop::map
