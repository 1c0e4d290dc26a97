#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QPen>

#include <cstdint>

class QColor;
class QPainter;
class QToolButton;

// The program's own toolbar and panel icons: vector drawings painted on
// demand in the application palette's colours, so a theme change (light,
// dark, custom) recolours every icon without rebuilding it. Needs a
// QGuiApplication; GUI thread only.
namespace iw::desktop::theme {

// The icon numbers callers pass; anything outside 0 to 47 draws nothing.
enum IconId : std::uint32_t {
    Bold = 0,
    Italic = 1,
    Underline = 2,
    Strikethrough = 3,
    Superscript = 4,
    Subscript = 5,
    TextColour = 6,
    Highlight = 7,
    BulletList = 8,
    NumberedList = 9,
    BlockQuote = 10,
    Indent = 11,
    Outdent = 12,
    AlignLeft = 13,
    AlignCentre = 14,
    AlignRight = 15,
    Justify = 16,
    Link = 17,
    HorizontalRule = 18,
    ClearFormatting = 19,
    NewDocument = 20,
    Open = 21,
    Save = 22,
    Undo = 23,
    Redo = 24,
    Find = 25,
    Add = 26,
    Delete = 27,
    Roll = 28,
    Edit = 29,
    Copy = 30,
    Import = 31,
    Image = 32,
    Route = 33,
    Grid = 34,
    Region = 35,
    Pin = 36,
    Token = 37,
    Measure = 38,
    PlayerView = 39,
    Layers = 40,
    PreviousPage = 41,
    NextPage = 42,
    ZoomIn = 43,
    ZoomOut = 44,
    FitWidth = 45,
    // A tool bar's button for the entries that do not fit: across, and down.
    MoreAcross = 46,
    MoreDown = 47,
};

inline constexpr std::uint32_t themedIconCount = 48;

// An icon whose engine paints the drawing at every request, in the colour
// the icon's mode and state pick from the application palette: Highlight
// when on, the disabled ButtonText when disabled, HighlightedText when
// selected, else ButtonText. Each icon keeps its pixmaps per size, mode,
// state and pixel ratio, drawn again once the colour they were drawn in or the
// application font changed.
QIcon themedIcon(std::uint32_t id);
// The colour a themed icon is drawn in for the mode and state, from the
// application palette as above.
QColor themedIconColour(QIcon::Mode mode, QIcon::State state);
// A flat (auto-raised) tool button showing the icon, whose tool tip is also
// its accessible name. Without a parent: the layout it joins takes it.
QToolButton *iconToolButton(std::uint32_t icon, const QString &toolTip);
// Draws the icon into the rectangle in the colour (an unknown id draws
// nothing). The drawing keeps a margin of 0.16 of the rectangle's shorter
// side.
void paintThemedIcon(QPainter &painter, const QRectF &rect, const QColor &colour, std::uint32_t id);
// A round-capped, round-joined pen of the colour, max(height * factor, 1) wide.
QPen iconPen(const QColor &colour, qreal height, qreal factor);
// One letter in the application font, centred in the rectangle, at a pixel
// size of 0.86 of its height (at least 1).
void paintIconGlyph(QPainter &painter, const QRectF &rect, const QColor &colour, const QString &text, bool bold,
    bool italic, bool underline, bool strikeOut);

} // namespace iw::desktop::theme
