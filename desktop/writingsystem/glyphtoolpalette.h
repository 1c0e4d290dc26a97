#pragma once

#include "app/writingsystem/shapetools.h"

#include <QtWidgets/QWidget>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

namespace iw::desktop::writingsystem {

// The shape tools' options as the palette hands them to the glyph canvas;
// constrain is always 0 here (the canvas sets it itself while drawing).
struct ShapeOptions
{
    int sides = 5;
    double starInner = 0.5;
    double cornerRadius = 0.1;
    int smoothness = 24;
    int constrain = 0;
};

struct SnapSettings
{
    double radius = 0.02;
    bool toGuides = true;
    bool toGrid = true;
    bool toPoints = true;
    bool toAngle = false;
};

// The strip of drawing controls above the glyph canvas: the tool, the shape
// options, snapping, mirror symmetry and the view aids. It holds no glyph
// data; its signals carry no values (but the tool) and receivers read the
// whole current record. Its defaults equal the canvas's own. GUI thread only.
class GlyphToolPalette : public QWidget
{
    Q_OBJECT

public:
    explicit GlyphToolPalette(QWidget *parent = nullptr);

    ShapeOptions shapeOptions() const;
    SnapSettings snapSettings() const;
    bool symmetryEnabled() const;
    double symmetryAxisPosition() const;
    bool showGridEnabled() const;
    bool showGuidesEnabled() const;
    bool showRulersEnabled() const;

    // Checks the tool's button and signals it; a tool without a button
    // changes nothing.
    void setTool(app::writingsystem::CanvasTool tool);
    void setAngleSnap(bool on);
    void setShowRulers(bool on);

Q_SIGNALS:
    void toolChanged(app::writingsystem::CanvasTool tool);
    void toolOptionsChanged();
    void snapSettingsChanged();
    void symmetryChanged();
    void viewAidsChanged();

private:
    QButtonGroup *m_toolGroup = nullptr;
    QSpinBox *m_sides = nullptr;
    QDoubleSpinBox *m_starInner = nullptr;
    QDoubleSpinBox *m_cornerRadius = nullptr;
    QSpinBox *m_smoothness = nullptr;
    QCheckBox *m_snapGuides = nullptr;
    QCheckBox *m_snapGrid = nullptr;
    QCheckBox *m_snapPoints = nullptr;
    QCheckBox *m_snapAngle = nullptr;
    QDoubleSpinBox *m_snapRadius = nullptr;
    QCheckBox *m_symmetry = nullptr;
    QDoubleSpinBox *m_symmetryAxis = nullptr;
    QCheckBox *m_showGrid = nullptr;
    QCheckBox *m_showGuides = nullptr;
    QCheckBox *m_showRulers = nullptr;
};

} // namespace iw::desktop::writingsystem

Q_DECLARE_METATYPE(iw::app::writingsystem::CanvasTool)
