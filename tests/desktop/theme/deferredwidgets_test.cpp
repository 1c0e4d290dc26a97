// The panels of docks that start out of sight build their widgets on their
// first show or on the first call that needs them: until then they hold
// almost nothing, follow the workspace they are given, and answer every
// call as a panel that was shown from the start.

#include "desktop/theme/deferredwidgets.h"

#include "app/sample/sampleproject.h"
#include "app/workspace/workspace.h"
#include "desktop/conlang/languageeditor.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/ttrpg/genretoolspanel.h"
#include "desktop/ttrpg/statblockspanel.h"

#include <QtCore/QDate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::app::workspace::Workspace;
using iw::desktop::conlang::LanguagesPanel;
using iw::desktop::ttrpg::GenreToolsPanel;
using iw::desktop::ttrpg::StatBlocksPanel;

// One panel: how to make it, how to give it a workspace, what it answers
// through its own calls, and a widget deep inside it.
struct DeferredPanel
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget &, Workspace *)> bind;
    std::function<QString(QWidget &)> answer;
    std::function<QWidget *(QWidget &)> inner;
};

template <typename Panel>
DeferredPanel panelCase(
    const char *name, std::function<QString(Panel &)> answer, std::function<QWidget *(Panel &)> inner)
{
    return { name, [] { return std::make_unique<Panel>(); },
        [](QWidget &panel, Workspace *workspace) { static_cast<Panel &>(panel).setWorkspace(workspace); },
        [answer](QWidget &panel) { return answer(static_cast<Panel &>(panel)); },
        [inner](QWidget &panel) { return inner(static_cast<Panel &>(panel)); } };
}

const std::vector<DeferredPanel> &deferredPanels()
{
    static const std::vector<DeferredPanel> panels = {
        panelCase<LanguagesPanel>(
            "Languages",
            [](LanguagesPanel &panel) -> QString {
                return panel.currentLanguageId().toString() + QLatin1Char('|')
                    + panel.editor()->currentLanguageId().toString() + QLatin1Char('|')
                    + panel.editor()->findChild<QLineEdit *>(QStringLiteral("name"))->text();
            },
            [](LanguagesPanel &panel) { return panel.editor()->tabs(); }),
        panelCase<StatBlocksPanel>(
            "Stat Blocks",
            [](StatBlocksPanel &panel) -> QString {
                return QString::number(panel.blockList()->count()) + QLatin1Char('|') + panel.headingLabel()->text()
                    + QLatin1Char('|') + QString::number(panel.statTable()->rowCount());
            },
            [](StatBlocksPanel &panel) { return panel.statTable(); }),
        panelCase<GenreToolsPanel>(
            "Genre Tools",
            [](GenreToolsPanel &panel) -> QString {
                const QString encounter = panel.encounterResult()->text();
                panel.diceInput()->setText(QStringLiteral("3d6+2"));
                panel.rollWithSeed(7);
                return encounter + QLatin1Char('|') + panel.diceResult()->text();
            },
            [](GenreToolsPanel &panel) { return panel.foeList(); }),
    };
    return panels;
}

class DeferredPanels : public ::testing::Test
{
protected:
    std::unique_ptr<Workspace> sample
        = std::make_unique<Workspace>(iw::app::sample::buildSampleProject(QDate(2026, 1, 1)), QString());
    Workspace empty;
};

TEST_F(DeferredPanels, AHiddenPanelHoldsLittleUntilAskedAndThenAnswersAsAShownOne)
{
    for (const DeferredPanel &c : deferredPanels()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> shown = c.make();
        shown->show();
        c.bind(*shown, sample.get());
        const QString expected = c.answer(*shown);
        const qsizetype built = shown->findChildren<QWidget *>().size();

        // Given a workspace, then another one, and asked nothing yet.
        std::unique_ptr<QWidget> hidden = c.make();
        c.bind(*hidden, &empty);
        c.bind(*hidden, sample.get());
        EXPECT_LT(hidden->findChildren<QWidget *>().size() * 4, built);
        EXPECT_EQ(c.answer(*hidden), expected);
        EXPECT_EQ(hidden->findChildren<QWidget *>().size(), built);
    }
}

TEST_F(DeferredPanels, WidgetsBuiltOnTheFirstShowAreShownWithIt)
{
    for (const DeferredPanel &c : deferredPanels()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> panel = c.make();
        c.bind(*panel, sample.get());
        panel->show();
        QWidget *inner = c.inner(*panel);
        EXPECT_TRUE(inner->isVisible());
        // The same, still built once, after the panel is hidden and shown.
        const qsizetype built = panel->findChildren<QWidget *>().size();
        panel->hide();
        panel->show();
        EXPECT_TRUE(inner->isVisible());
        EXPECT_EQ(panel->findChildren<QWidget *>().size(), built);
    }
}

} // namespace
