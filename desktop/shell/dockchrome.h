#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace ads {
class CDockManager;
}

namespace iw::desktop::shell {

// The docking library's frame drawn without its style sheet. The library's
// look is one style sheet on the dock manager, under which every widget of
// every panel is polished and painted by the style sheet engine; on an area's
// title bar alone the sheet still cost a large share of the window's start.
// Here the docked frame is painted directly with the same look: the dark
// ground and splitter handles, the white line round each area, the light
// line along each dock's top, no border round a panel's scroll area, and the
// title bars' tabs, titles and buttons (a factory dresses each tab and title
// bar as the library makes it). Only the floating windows' own title bars
// keep the sheet. Everything is painted from the palette at each paint, so a
// change of theme needs nothing more. The buttons' pictures are read once
// for the program instead of once a button. Parts the library makes later (a
// restored layout, a dragged or floated dock) are dressed as they come. The
// manager is not owned. GUI thread only.
class DockChrome final : public QObject
{
public:
    DockChrome(ads::CDockManager *manager, QObject *parent = nullptr);

    // Puts the sheet on every floating window's title bar, now and as they
    // are made; setting it again re-reads the palette it names.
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
