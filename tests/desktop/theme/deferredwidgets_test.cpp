// The panels of docks that start out of sight build their widgets on their
// first show or on the first call that needs them: until then they hold
// almost nothing, follow the workspace they are given, and answer every
// call as a panel that was shown from the start.

#include "desktop/theme/deferredwidgets.h"

#include "app/sample/sampleproject.h"
#include "app/workspace/workspace.h"
#include "core/map/map.h"
#include "desktop/ai/aichatpanel.h"
#include "desktop/analytics/statisticspanel.h"
#include "desktop/analytics/writingheatmap.h"
#include "desktop/canvas/canvaspanel.h"
#include "desktop/chart/chartspanel.h"
#include "desktop/conlang/languageeditor.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/manuscript/beatsheetpanel.h"
#include "desktop/manuscript/plotthreadspanel.h"
#include "desktop/map/mappanel.h"
#include "desktop/map/mapview.h"
#include "desktop/media/mediagallerypanel.h"
#include "desktop/media/mediaviewer.h"
#include "desktop/planning/agendapanel.h"
#include "desktop/planning/goalspanel.h"
#include "desktop/planning/kanbanboard.h"
#include "desktop/planning/submissionspanel.h"
#include "desktop/research/commentspanel.h"
#include "desktop/research/sourcespanel.h"
#ifdef IW_TEST_HAVE_SCRIPTING
#include "desktop/scripting/scriptconsolepanel.h"
#endif
#include "desktop/shell/mainwindow.h"
#include "desktop/spreadsheet/spreadsheetpanel.h"
#include "desktop/ttrpg/genretoolspanel.h"
#include "desktop/ttrpg/randomtablespanel.h"
#include "desktop/ttrpg/statblockspanel.h"

#include <QtCore/QDate>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTreeWidget>

#include "support/windowfixture.h"

#include <DockWidget.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::app::workspace::Workspace;
using iw::desktop::analytics::StatisticsPanel;
using iw::desktop::canvas::CanvasPanel;
using iw::desktop::chart::ChartsPanel;
using iw::desktop::conlang::LanguagesPanel;
using iw::desktop::editor::FootnotesPanel;
using iw::desktop::manuscript::BeatSheetPanel;
using iw::desktop::manuscript::PlotThreadsPanel;
using iw::desktop::map::MapPanel;
using iw::desktop::media::MediaGalleryPanel;
using iw::desktop::media::MediaViewer;
using iw::desktop::planning::AgendaPanel;
using iw::desktop::planning::GoalsPanel;
using iw::desktop::planning::KanbanBoard;
using iw::desktop::planning::SubmissionsPanel;
using iw::desktop::research::CommentsPanel;
using iw::desktop::research::SourcesPanel;
using iw::desktop::spreadsheet::SpreadsheetPanel;
using iw::desktop::ttrpg::GenreToolsPanel;
using iw::desktop::ttrpg::RandomTablesPanel;
using iw::desktop::ttrpg::StatBlocksPanel;

// One panel: how to make it, how to give it a workspace, what it answers
// through its own calls, and a widget deep inside it.
struct DeferredPanel
{
    // Names the row in the trace of a failed check.
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget &, Workspace *)> bind;
    // The state is flattened into one text, with bars between the parts, so that two panels of any
    // type can be compared with a single equality check.
    std::function<QString(QWidget &)> answer;
    // Must not give null: the tests use the widget without checking it.
    std::function<QWidget *(QWidget &)> inner;
};

// Wraps functions written for one panel type into a row that knows only QWidget. The casts back to
// Panel hold because a row's functions are called with widgets made by the same row's make.
template <typename Panel>
DeferredPanel panelCase(
    const char *name, std::function<QString(Panel &)> answer, std::function<QWidget *(Panel &)> inner)
{
    return { name, [] { return std::make_unique<Panel>(); },
        [](QWidget &panel, Workspace *workspace) { static_cast<Panel &>(panel).setWorkspace(workspace); },
        [answer](QWidget &panel) { return answer(static_cast<Panel &>(panel)); },
        [inner](QWidget &panel) { return inner(static_cast<Panel &>(panel)); } };
}

// Built on the first call and shared by the tests after that. The rows hold functions and no
// widgets, so nothing is carried over from one test to the next.
const std::vector<DeferredPanel> &deferredPanels()
{
    static const std::vector<DeferredPanel> panels = {
        panelCase<LanguagesPanel>(
            "Languages",
            [](LanguagesPanel &panel) -> QString {
                // The return type is spelled out here and in the rows below so that the text is
                // finished inside the function. If the build lets + give a QStringBuilder, a
                // deduced type could refer to temporaries that are already gone. The name field is
                // used without a check, so the editor must have built it by then.
                return panel.currentLanguageId().toString() + QLatin1Char('|')
                    + panel.editor()->currentLanguageId().toString() + QLatin1Char('|')
                    + panel.editor()->findChild<QLineEdit *>(QStringLiteral("name"))->text();
            },
            [](LanguagesPanel &panel) { return panel.editor()->tabs(); }),
        panelCase<StatBlocksPanel>(
            "Stat Blocks",
            [](StatBlocksPanel &panel) -> QString {
                // The list's count and the heading with its rows are both in the answer, so a
                // panel that fills its list but not its details is found out too.
                return QString::number(panel.blockList()->count()) + QLatin1Char('|') + panel.headingLabel()->text()
                    + QLatin1Char('|') + QString::number(panel.statTable()->rowCount());
            },
            [](StatBlocksPanel &panel) { return panel.statTable(); }),
        panelCase<GenreToolsPanel>(
            "Genre Tools",
            [](GenreToolsPanel &panel) -> QString {
                // The encounter text is read before the dice are touched, so it shows what the
                // panel held when it was first asked.
                const QString encounter = panel.encounterResult()->text();
                panel.diceInput()->setText(QStringLiteral("3d6+2"));
                // A fixed seed gives both panels the same roll, which a random one would not. For
                // 3d6+2 the total lies between 5 and 20.
                panel.rollWithSeed(7);
                return encounter + QLatin1Char('|') + panel.diceResult()->text();
            },
            [](GenreToolsPanel &panel) { return panel.foeList(); }),
        panelCase<RandomTablesPanel>(
            "Random Tables",
            [](RandomTablesPanel &panel) -> QString {
                // The index of the current page is part of the answer, as in many rows below, so
                // two panels that agree on their counts but show different pages still differ.
                return QString::number(panel.tableList()->count()) + QLatin1Char('|') + panel.headingLabel()->text()
                    + QLatin1Char('|') + QString::number(panel.outcomeTable()->rowCount()) + QLatin1Char('|')
                    + QString::number(panel.pages()->currentIndex());
            },
            [](RandomTablesPanel &panel) { return panel.outcomeTable(); }),
        panelCase<StatisticsPanel>(
            "Statistics", [](StatisticsPanel &panel) { return panel.statisticsText(); },
            [](StatisticsPanel &panel) { return panel.heatmap(); }),
        panelCase<SpreadsheetPanel>(
            "Spreadsheet",
            [](SpreadsheetPanel &panel) -> QString {
                // The row count is read through the grid's model, so the model must be in place as
                // soon as the grid can be asked for.
                return QString::number(panel.sheetChooser()->count()) + QLatin1Char('|')
                    + panel.currentSheetId().toString() + QLatin1Char('|')
                    + QString::number(panel.pages()->currentIndex()) + QLatin1Char('|')
                    + QString::number(panel.grid()->model()->rowCount()) + QLatin1Char('|') + panel.nameBox()->text();
            },
            [](SpreadsheetPanel &panel) { return panel.grid(); }),
        panelCase<KanbanBoard>(
            "Board",
            [](KanbanBoard &panel) -> QString {
                // One count for each column, in column order: columns of 2, 0 and 1 entries give
                // "2,0,1,". An entry in the wrong column changes this text although the total
                // stays the same.
                QString rows;
                for (const QListView *column : panel.columnViews())
                    rows += QString::number(column->model()->rowCount()) + QLatin1Char(',');
                return panel.boardName() + QLatin1Char('|') + QString::number(panel.boardCombo()->count())
                    + QLatin1Char('|') + rows;
            },
            [](KanbanBoard &panel) { return panel.boardCombo(); }),
        panelCase<GoalsPanel>(
            "Goals",
            [](GoalsPanel &panel) -> QString {
                // The spin box is read along with the labels, so an input that was left at its
                // default after a late build is noticed as well.
                return panel.todayLabel()->text() + QLatin1Char('|') + panel.manuscriptLabel()->text()
                    + QLatin1Char('|') + panel.paceLabel()->text() + QLatin1Char('|')
                    + QString::number(panel.dailySpin()->value());
            },
            [](GoalsPanel &panel) { return panel.todayBar(); }),
        panelCase<SubmissionsPanel>(
            "Submissions",
            [](SubmissionsPanel &panel) -> QString {
                // The current task's id stands beside the count, so the selection has to match and
                // not just the number of rows.
                return QString::number(panel.submissionModel()->rowCount()) + QLatin1Char('|')
                    + panel.currentTaskId().toString();
            },
            [](SubmissionsPanel &panel) { return panel.submissionTable(); }),
        panelCase<AgendaPanel>(
            "Agenda",
            [](AgendaPanel &panel) -> QString {
                // Counts the top level of the tree alone; entries nested below it do not show in
                // the answer.
                return QString::number(panel.agendaTree()->topLevelItemCount()) + QLatin1Char('|')
                    + QString::number(panel.pages()->currentIndex());
            },
            [](AgendaPanel &panel) { return panel.pages(); }),
        panelCase<CommentsPanel>(
            "Comments",
            [](CommentsPanel &panel) -> QString {
                return QString::number(panel.commentTree()->topLevelItemCount()) + QLatin1Char('|')
                    + QString::number(panel.pages()->currentIndex());
            },
            [](CommentsPanel &panel) { return panel.pages(); }),
        panelCase<SourcesPanel>(
            "Sources",
            [](SourcesPanel &panel) -> QString {
                return QString::number(panel.sourceList()->count()) + QLatin1Char('|')
                    + panel.selectedSourceId().toString() + QLatin1Char('|')
                    + QString::number(panel.pages()->currentIndex());
            },
            [](SourcesPanel &panel) { return panel.pages(); }),
        panelCase<ChartsPanel>(
            "Charts",
            [](ChartsPanel &panel) -> QString {
                // The list and the view each have a stack of pages of their own, so both indexes
                // are needed.
                return QString::number(panel.chartList()->count()) + QLatin1Char('|')
                    + QString::number(panel.listPages()->currentIndex()) + QLatin1Char('|')
                    + QString::number(panel.viewPages()->currentIndex());
            },
            [](ChartsPanel &panel) { return panel.listPages(); }),
        panelCase<MediaGalleryPanel>(
            "Gallery",
            [](MediaGalleryPanel &panel) -> QString {
                return QString::number(panel.mediaList()->count()) + QLatin1Char('|')
                    + panel.selectedMediaId().toString() + QLatin1Char('|')
                    + QString::number(panel.pages()->currentIndex());
            },
            [](MediaGalleryPanel &panel) { return panel.pages(); }),
        panelCase<MediaViewer>(
            "Media",
            [](MediaViewer &panel) -> QString {
                // The tests give the viewer a workspace but ask it for no media item, so what is
                // compared here is its state before anything is opened.
                return panel.mediaId().toString() + QLatin1Char('|') + panel.filePath() + QLatin1Char('|')
                    + QString::number(panel.pages()->currentIndex()) + QLatin1Char('|') + panel.messageLabel()->text();
            },
            [](MediaViewer &panel) { return panel.pages(); }),
        panelCase<FootnotesPanel>(
            "Footnotes",
            [](FootnotesPanel &panel) -> QString {
                // The enabled state becomes 0 or 1, so a button that a late build leaves in the
                // wrong state changes the answer.
                return panel.headerLabel()->text() + QLatin1Char('|') + QString::number(panel.noteList()->count())
                    + QLatin1Char('|') + QString::number(int(panel.addButton()->isEnabled()));
            },
            [](FootnotesPanel &panel) { return panel.noteList(); }),
        panelCase<MapPanel>(
            "Maps",
            [](MapPanel &panel) -> QString {
                const iw::core::map::Map *map = panel.currentMap();
                // Without a current map the id part stays empty but its bars remain, so the other
                // parts keep their places in the text.
                return QString::number(panel.mapChooser()->count()) + QLatin1Char('|')
                    + (map ? map->id().toString() : QString()) + QLatin1Char('|')
                    + QString::number(panel.toolButtons().size());
            },
            [](MapPanel &panel) { return panel.view(); }),
        panelCase<CanvasPanel>(
            "Canvas",
            [](CanvasPanel &panel) -> QString {
                // Cards and connection lines are counted apart, so a canvas that has its cards but
                // lacks its lines does not pass for a complete one.
                return QString::number(panel.canvasChooser()->count()) + QLatin1Char('|')
                    + panel.currentCanvasId().toString() + QLatin1Char('|') + QString::number(panel.cardItems().size())
                    + QLatin1Char('|') + QString::number(panel.connectionLines().size());
            },
            [](CanvasPanel &panel) { return panel.view(); }),
        panelCase<PlotThreadsPanel>(
            "Plot Threads",
            [](PlotThreadsPanel &panel) -> QString {
                // The labels are compared word for word, so texts set while the panel had no
                // widgets yet must reach them once they exist.
                return QString::number(panel.threadTree()->topLevelItemCount()) + QLatin1Char('|')
                    + QString::number(panel.pages()->currentIndex()) + QLatin1Char('|') + panel.countLabel()->text()
                    + QLatin1Char('|') + panel.sceneLabel()->text();
            },
            [](PlotThreadsPanel &panel) { return panel.pages(); }),
        panelCase<BeatSheetPanel>(
            "Beat Sheet",
            [](BeatSheetPanel &panel) -> QString {
                // The index of the chosen structure comes first: two structures with equally many
                // beats would otherwise be told apart by the summary alone.
                return QString::number(panel.structureBox()->currentIndex()) + QLatin1Char('|')
                    + QString::number(panel.beatTable()->topLevelItemCount()) + QLatin1Char('|')
                    + panel.summaryLabel()->text();
            },
            [](BeatSheetPanel &panel) { return panel.beatTable(); }),
        // The chat follows no workspace.
        { "AI Chat", [] { return std::make_unique<iw::desktop::ai::AiChatPanel>(); }, [](QWidget &, Workspace *) {},
            [](QWidget &widget) -> QString {
                // This row is written out because panelCase() would call setWorkspace(). Its bind
                // does nothing, so the shown and the hidden panel differ only in when they are
                // built.
                auto &panel = static_cast<iw::desktop::ai::AiChatPanel &>(widget);
                return QString::number(panel.conversation().size()) + QLatin1Char('|')
                    + QString::number(panel.personaBox()->count()) + QLatin1Char('|')
                    + QString::number(int(panel.actModeBox()->isChecked())) + QLatin1Char('|')
                    + panel.transcript()->toPlainText();
            },
            [](QWidget &widget) -> QWidget * {
                return static_cast<iw::desktop::ai::AiChatPanel &>(widget).transcript();
            } },
#ifdef IW_TEST_HAVE_SCRIPTING
        panelCase<iw::desktop::scripting::ScriptConsolePanel>(
            "Script Console",
            [](iw::desktop::scripting::ScriptConsolePanel &panel) -> QString {
                // The row exists only in builds with scripting. Whether there is an engine is part
                // of the answer, so a panel built late has to agree with a shown one on that too.
                return QString::number(panel.macros().size()) + QLatin1Char('|')
                    + QString::number(panel.macroCombo()->count()) + QLatin1Char('|') + panel.editor()->toPlainText()
                    + QLatin1Char('|') + QString::number(int(panel.hasEngine()));
            },
            [](iw::desktop::scripting::ScriptConsolePanel &panel) { return panel.editor(); }),
#endif
    };
    return panels;
}

// A panel with one child shown with it and one it hides on purpose; it asks
// for its own widgets while building, as the panels' refreshes do.
class ProbePanel : public iw::desktop::theme::LazyPanel
{
public:
    // The getters are const and still start the build, as a caller that asks for a widget cannot
    // know whether the panel was ever shown.
    QWidget *plain() const
    {
        ensureBuilt();
        return m_plain;
    }
    QWidget *hiddenOnPurpose() const
    {
        ensureBuilt();
        return m_hidden;
    }
    bool built() const { return isBuilt(); }
    // Counts the runs of build(), so a test can tell one build from a second that leaves the same
    // picture.
    int builds = 0;

protected:
    void build() override
    {
        ++builds;
        // Both members are set before the getters are used below; a getter called earlier in the
        // build would give null.
        m_plain = new QWidget;
        m_hidden = new QWidget;
        // An explicit hide() makes Qt leave the child hidden when its parent is shown. A panel
        // that simply showed each of its children would undo this.
        m_hidden->hide();
        auto *layout = new QVBoxLayout(this);
        // The getter calls ensureBuilt() while the build is still running. That call has to return
        // at once, or build() would call itself without end. Adding the widgets to the layout also
        // makes the panel their parent.
        layout->addWidget(plain());
        layout->addWidget(hiddenOnPurpose());
    }

private:
    QWidget *m_plain = nullptr;
    QWidget *m_hidden = nullptr;
};

TEST(LazyPanel, BuildsOnceWhenFirstAskedOrShownAndShowsWhatItBuilt)
{
    const struct
    {
        const char *name;
        // The two ways into the build. When asked first, the children exist before the panel is
        // shown and appear with it. When shown first, they are made for a panel already being
        // shown, and Qt does not by itself show a child that arrives after its parent's children
        // were shown.
        std::function<void(ProbePanel &)> firstReach;
    } cases[] = {
        { "asked, then shown", [](ProbePanel &panel) { panel.plain(); } },
        { "shown first", [](ProbePanel &panel) { panel.show(); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProbePanel panel;
        panel.resize(100, 100);
        EXPECT_FALSE(panel.built());
        // Before the first reach there must be no child widget at all, not just an unset flag.
        EXPECT_TRUE(panel.findChildren<QWidget *>().isEmpty());
        c.firstReach(panel);
        EXPECT_TRUE(panel.built());
        // Still one, although build() asked for its own widgets twice on the way.
        EXPECT_EQ(panel.builds, 1);

        // For the panel that was shown first this call changes nothing. The hide and show after it
        // test that a later show neither builds again nor reveals the child hidden on purpose.
        panel.show();
        panel.hide();
        panel.show();
        EXPECT_TRUE(panel.plain()->isVisible());
        EXPECT_FALSE(panel.hiddenOnPurpose()->isVisible());
        EXPECT_EQ(panel.builds, 1);
        // The layout is a child object of the panel but no widget, so it is not counted.
        EXPECT_EQ(panel.findChildren<QWidget *>().size(), 2);
    }
}

class DeferredPanels : public ::testing::Test
{
protected:
    // The fixed date keeps the sample the same whatever day the tests run. Panels are given plain
    // pointers to these two workspaces; the tests make each panel inside their loops, so it is
    // gone before the fixture is.
    std::unique_ptr<Workspace> sample
        = std::make_unique<Workspace>(iw::app::sample::buildSampleProject(QDate(2026, 1, 1)), QString());
    Workspace empty;
};

TEST_F(DeferredPanels, AHiddenPanelHoldsLittleUntilAskedAndThenAnswersAsAShownOne)
{
    for (const DeferredPanel &c : deferredPanels()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> shown = c.make();
        // The reference panel is shown before it has a workspace, so its widgets exist by the time
        // the workspace arrives: the opposite order to the hidden one below.
        shown->show();
        c.bind(*shown, sample.get());
        const QString expected = c.answer(*shown);
        // Counted after the answer, so that widgets made while answering are included, just as
        // they are in the last count for the hidden panel.
        const qsizetype built = shown->findChildren<QWidget *>().size();

        // Given a workspace, then another one, and asked nothing yet.
        std::unique_ptr<QWidget> hidden = c.make();
        c.bind(*hidden, &empty);
        // The second workspace has to replace the first. A panel that remembered the empty one
        // would build from it and give another answer.
        c.bind(*hidden, sample.get());
        // Fewer than a quarter of the widgets may exist so far: of 40 built, 9 would pass (36 <
        // 40) and 10 would not. This has to be checked before the answer, which sets off the
        // build.
        EXPECT_LT(hidden->findChildren<QWidget *>().size() * 4, built);
        // The panel has not been shown at any point, so this call alone must build the widgets and
        // fill them from the workspace.
        EXPECT_EQ(c.answer(*hidden), expected);
        // Equal counts mean the late build made as many widgets as the early one, with none left
        // out and none made twice.
        EXPECT_EQ(hidden->findChildren<QWidget *>().size(), built);
    }
}

TEST_F(DeferredPanels, WidgetsBuiltOnTheFirstShowAreShownWithIt)
{
    for (const DeferredPanel &c : deferredPanels()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> panel = c.make();
        // Here the workspace comes before the widgets, so the show has to build them and fill them
        // in one go.
        c.bind(*panel, sample.get());
        panel->show();
        // Asked for only after the show: asking first would start the build itself, and the test
        // would no longer cover a build begun by showing.
        QWidget *inner = c.inner(*panel);
        // isVisible() is true only when every parent up to the panel is visible too, so this
        // covers the whole chain down to a widget deep inside.
        EXPECT_TRUE(inner->isVisible());
        // The same, still built once, after the panel is hidden and shown.
        const qsizetype built = panel->findChildren<QWidget *>().size();
        panel->hide();
        panel->show();
        // The pointer from before the hide is used again on purpose: the panel must keep its
        // widgets, as a rebuild that replaced them would leave it dangling.
        EXPECT_TRUE(inner->isVisible());
        EXPECT_EQ(panel->findChildren<QWidget *>().size(), built);
    }
}

// The base fixture clears the settings before each test, so no stored window layout can decide
// which docks are open when the window is made.
class DeferredDocks : public iw::test::WindowTest
{ };

// In the window the panels sit in docks behind scroll areas: raising a dock
// that was out of sight builds its panel, and what it builds is on screen.
TEST_F(DeferredDocks, RaisingADockShowsThePanelItBuilds)
{
    iw::desktop::shell::MainWindow window;
    // The window has to be on screen first, since nothing inside a hidden window counts as visible
    // and the checks below would fail for every dock.
    window.show();
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    // The names are those of the rows in deferredPanels(), apart from the Script Console, whose
    // row depends on the build.
    for (const char *name : { "Languages", "Spreadsheet", "Statistics", "Genre Tools", "Stat Blocks", "Random Tables",
             "Board", "Goals", "Submissions", "Agenda", "Comments", "Sources", "Charts", "Gallery", "Media",
             "Footnotes", "Maps", "Canvas", "Plot Threads", "Beat Sheet", "AI Chat" }) {
        SCOPED_TRACE(name);
        ads::CDockWidget *dock = window.dock(QString::fromLatin1(name));
        ASSERT_NE(dock, nullptr);
        // A dock already in sight would prove nothing about a build on raising. This is checked
        // for each dock in turn, so raising the earlier ones must not have brought this one up.
        ASSERT_FALSE(dock->isVisible());
        dock->toggleView(true);
        // Opening a dock is not enough: it may share its area with others and lie behind the tab
        // in front, where it is still not visible.
        dock->setAsCurrentTab();
        QWidget *panel = window.panel(QString::fromLatin1(name));
        ASSERT_TRUE(panel->isVisible());
        // Direct children only, since widgets further down may rightly be out of sight, for
        // example on a page of a stack that is not the current one.
        const QList<QWidget *> children = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Without this check a panel that built nothing would pass, as the loop below would have
        // no child to look at.
        EXPECT_FALSE(children.isEmpty());
        for (const QWidget *child : children) {
            // Skips children that are windows of their own, such as dialogs, and those that were
            // shown or hidden by an explicit call, whose state was chosen. The children that
            // remain simply follow their parent and so must be visible with it.
            if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                EXPECT_TRUE(child->isVisible()) << child->metaObject()->className();
            }
        }
    }
}

} // namespace
