#pragma once

#include "app/writingsystem/articulationderivation.h"
#include "core/conlang/articulation.h"
#include "core/conlang/glyph.h"

#include <QtWidgets/QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace iw::desktop::writingsystem {

// Paints a derivation: the channel lines in their channels' colours, the
// nodes, and the route or the derived glyph stroke. It holds copies of what
// the pane last derived and has no behaviour besides painting.
class ArticulationStageView : public QWidget
{
    Q_OBJECT

public:
    // What is painted: 0 the channels and nodes, 1 those and the route, 2 only
    // the derived glyph stroke.
    enum ShowMode { channelsAndNodes = 0, route = 1, glyph = 2 };

    explicit ArticulationStageView(QWidget *parent = nullptr);

    void setDerivation(
        const app::writingsystem::ArticulationDerivation &derivation, const core::conlang::Articulation &articulation);
    void setShowMode(int mode) { m_showMode = mode; }
    int showMode() const { return m_showMode; }
    const app::writingsystem::ArticulationDerivation &derivation() const { return m_derivation; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    app::writingsystem::ArticulationDerivation m_derivation;
    core::conlang::Articulation m_articulation;
    int m_showMode = channelsAndNodes;
};

// Edits the articulation of one glyph: its channels (name, colour, closed,
// path as "x,y" text), the marks of the selected channel, the route strategy
// and whether the ends are anchored. It re-derives through the articulation
// engine after every edit and announces it (articulationChanged); the owner
// reads the result back with articulation() and stores it. The button hands
// the last derived stroke over (glyphDerived). The pane never touches the
// project. GUI thread only.
class ArticulationPane : public QWidget
{
    Q_OBJECT

public:
    explicit ArticulationPane(QWidget *parent = nullptr);

    // Replaces the whole content with the articulation of `glyph`; the glyph's
    // name becomes the articulation's glyph name. The anchors are kept as
    // given and returned unchanged by articulation().
    void setArticulation(const core::conlang::Articulation &articulation, const core::conlang::Glyph &glyph);
    // What the tables and choices hold now. Path parts and mark rows that do
    // not read are left out.
    core::conlang::Articulation articulation() const;

    const app::writingsystem::ArticulationDerivation &derivation() const { return m_derivation; }
    QTableWidget *channelsTable() const { return m_channels; }
    QTableWidget *marksTable() const { return m_marksTable; }
    QComboBox *routeCombo() const { return m_route; }
    QCheckBox *anchoredBox() const { return m_anchored; }
    QComboBox *showCombo() const { return m_show; }
    ArticulationStageView *stageView() const { return m_stage; }
    QPushButton *useButton() const { return m_use; }

Q_SIGNALS:
    void articulationChanged();
    void glyphDerived(const core::conlang::Stroke &stroke);

private:
    void addChannel();
    void removeChannel();
    void addMark();
    void removeMark();
    void rebuildMarks();
    void saveMarks();
    std::vector<core::conlang::ArticulationMark> marksFromTable() const;
    void fillMarksRow(int row, const core::conlang::ArticulationMark &mark);
    void rederive();

    QTableWidget *m_channels = nullptr;
    QTableWidget *m_marksTable = nullptr;
    QComboBox *m_route = nullptr;
    QCheckBox *m_anchored = nullptr;
    QComboBox *m_show = nullptr;
    ArticulationStageView *m_stage = nullptr;
    QPushButton *m_use = nullptr;

    std::vector<std::vector<core::conlang::ArticulationMark>> m_marks; // one list per channel row
    int m_currentChannel = -1;
    QString m_glyphName;
    core::conlang::StrokePoint m_startAnchor { 0.0, 1.0 };
    core::conlang::StrokePoint m_endAnchor { 1.0, 1.0 };
    app::writingsystem::ArticulationDerivation m_derivation;
};

} // namespace iw::desktop::writingsystem
