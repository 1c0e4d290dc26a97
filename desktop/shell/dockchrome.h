#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace ads {
class CDockManager;
}

namespace iw::desktop::shell {

// The docking library's frame styled without a style sheet over the panels.
// The library's look is one style sheet on the dock manager, under which
// every widget of every panel is polished and painted by the style sheet
// engine: on a window of forty panels that is a large share of its start.
// Here the sheet goes on the frame's title bars only (the tabs, their labels
// and the area buttons, the floating windows' title bars), and what it gives
// the rest of the frame is painted directly: the dark ground and splitter
// handles, the white line round each area, the light line along each dock's
// top, no border round a panel's scroll area. The buttons' pictures are read
// once for the program instead of once a button. Parts the library makes
// later (a restored layout, a dragged or floated dock) are dressed as they
// come. The manager is not owned. GUI thread only.
class DockChrome final : public QObject
{
public:
    DockChrome(ads::CDockManager *manager, QObject *parent = nullptr);

    // Puts the sheet on every title bar, now and as they are made; setting
    // it again re-reads the palette it names.
    void setStyleSheet(const QString &sheet);
    const QString &styleSheet() const { return m_sheet; }

    // Dresses the parts of the frame not dressed yet.
    void dress();

    // The library's sheet without the pictures of the buttons this class
    // gives them once for all.
    static QString withoutButtonIcons(const QString &sheet);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dressUnder(QWidget *root, bool restyle);
    void dressLater();

    ads::CDockManager *m_manager;
    QString m_sheet;
    bool m_dressQueued = false;
};

} // namespace iw::desktop::shell
