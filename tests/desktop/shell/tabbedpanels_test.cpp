// The panels behind another tab at open (languages, sheets, canvases,
// charts, comments, random tables, stat blocks, maps, the media gallery,
// the timeline):
// they read nothing of the project while out of sight, list the project's
// own objects once shown, let go of a project replaced while they are out
// of sight, and an object opened from elsewhere is chosen in its panel even
// when that panel had not been filled yet.

#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"
#include "desktop/canvas/canvaspanel.h"
#include "desktop/chart/chartspanel.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/manuscript/corkboardpanel.h"
#include "desktop/map/mappanel.h"
#include "desktop/media/mediagallerypanel.h"
#include "desktop/media/mediaviewer.h"
#include "desktop/research/commentspanel.h"
#include "desktop/spreadsheet/spreadsheetpanel.h"
#include "desktop/timeline/timelinemodule.h"
#include "desktop/timeline/timelinepanel.h"
#include "desktop/ttrpg/randomtablespanel.h"
#include "desktop/ttrpg/statblockspanel.h"

#include "support/windowfixture.h"

#include <DockWidget.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::core::content::ObjectKind;
using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;

// Adds nothing to the window fixture; it gives these tests a suite name of their own.
class TabbedPanelsTest : public iw::test::WindowTest
{ };

// Gives null when the dock is unknown or its panel is of another type, so the name and the
// template argument must be changed together.
template <typename Panel> Panel *panelOf(const MainWindow &window, const char *dock)
{
    return qobject_cast<Panel *>(window.panel(QString::fromLatin1(dock)));
}

// One dock: how many of the project's objects its panel lists, and the
// kind of object it lists.
struct HiddenDock
{
    // Used both to find the dock and to find its panel, so it must be the exact name the window
    // knows.
    const char *dock;
    // Lets the test prove that the project has something to list, without which a count of 0 would
    // mean nothing.
    ObjectKind kind;
    // Called on hidden panels too, so it must only look and never cause the panel to fill. The
    // tests tell 0 from at least 1 and do not rely on the exact number.
    std::function<int(const MainWindow &)> rows;
};

// Built once and shared by the loops below. A further panel is covered by adding an entry here,
// provided its dock starts hidden and the sample project has an object of its kind.
const std::vector<HiddenDock> &hiddenDocks()
{
    namespace d = iw::desktop;
    static const std::vector<HiddenDock> docks = {
        { "Languages", ObjectKind::language,
            [](const MainWindow &w) {
                // The current language stands in for a list: one is chosen as soon as the panel
                // has been filled, so the result is 0 or 1.
                return panelOf<d::conlang::LanguagesPanel>(w, "Languages")->currentLanguageId().isNull() ? 0 : 1;
            } },
        { "Spreadsheet", ObjectKind::spreadsheet,
            [](const MainWindow &w) {
                return panelOf<d::spreadsheet::SpreadsheetPanel>(w, "Spreadsheet")->sheetChooser()->count();
            } },
        { "Canvas", ObjectKind::canvas,
            [](const MainWindow &w) {
                return panelOf<d::canvas::CanvasPanel>(w, "Canvas")->canvasChooser()->count();
            } },
        { "Charts", ObjectKind::chart,
            [](const MainWindow &w) { return panelOf<d::chart::ChartsPanel>(w, "Charts")->chartList()->count(); } },
        { "Comments", ObjectKind::comment,
            [](const MainWindow &w) {
                return panelOf<d::research::CommentsPanel>(w, "Comments")->commentTree()->topLevelItemCount();
            } },
        { "Random Tables", ObjectKind::random_table,
            [](const MainWindow &w) {
                return panelOf<d::ttrpg::RandomTablesPanel>(w, "Random Tables")->tableList()->count();
            } },
        { "Stat Blocks", ObjectKind::stat_block,
            [](const MainWindow &w) {
                return panelOf<d::ttrpg::StatBlocksPanel>(w, "Stat Blocks")->blockList()->count();
            } },
        { "Maps", ObjectKind::map,
            [](const MainWindow &w) { return panelOf<d::map::MapPanel>(w, "Maps")->mapChooser()->count(); } },
        { "Gallery", ObjectKind::media,
            [](const MainWindow &w) {
                return panelOf<d::media::MediaGalleryPanel>(w, "Gallery")->mediaList()->count();
            } },
        { "Corkboard", ObjectKind::document,
            [](const MainWindow &w) {
                return int(panelOf<d::manuscript::CorkboardPanel>(w, "Corkboard")->cards().size());
            } },
        { "Timeline", ObjectKind::timeline,
            [](const MainWindow &w) {
                // Without a project the view keeps a lane of its own.
                const auto *timeline = w.module<iw::desktop::timeline::TimelineModule>()->panel();
                return timeline->workspace() ? int(timeline->lanes().size()) : 0;
            } },
    };
    return docks;
}

// Follows the order of objectIds and gives a null id when the project has no object of the kind,
// which callers check first.
ContentId firstOfKind(const iw::core::project::Project &project, ObjectKind kind)
{
    for (const ContentId &id : project.objectIds()) {
        if (project.object(id)->kind() == kind)
            return id;
    }
    return {};
}

// Opens the dock and then brings it to the front, since an open dock may still lie behind another
// tab. The ASSERT leaves only this function, so a failure is recorded but the calling test goes
// on.
void showDock(MainWindow &window, const char *name)
{
    ads::CDockWidget *dock = window.dock(QString::fromLatin1(name));
    dock->toggleView(true);
    dock->setAsCurrentTab();
    ASSERT_TRUE(dock->isVisible()) << name;
}

TEST_F(TabbedPanelsTest, PanelsOutOfSightFillWhenShownAndLetGoOfAReplacedProject)
{
    MainWindow window;
    window.show();
    const QString folder = sampleFolder();
    ASSERT_TRUE(window.openProjectPath(folder).ok());
    // Used only before the second open below, which replaces this project.
    const iw::core::project::Project &project = window.workspace().project();
    for (const HiddenDock &hidden : hiddenDocks()) {
        // Checked first, because a dock already in sight would be filled and the zero expected
        // below would say nothing about hidden ones.
        ASSERT_FALSE(window.dock(QString::fromLatin1(hidden.dock))->isVisible()) << hidden.dock;
        // The sample holds an object for every one of these panels.
        ASSERT_FALSE(firstOfKind(project, hidden.kind).isNull()) << hidden.dock;
        EXPECT_EQ(hidden.rows(window), 0) << hidden.dock;
    }
    for (const HiddenDock &hidden : hiddenDocks()) {
        showDock(window, hidden.dock);
        // Counted right after its own dock is shown, since showing a later one may put this one
        // behind a tab again.
        EXPECT_GE(hidden.rows(window), 1) << hidden.dock;
    }

    // Out of sight again, a project opened anew is not read (nor the one it
    // replaced kept) until the dock is shown.
    for (const HiddenDock &hidden : hiddenDocks())
        window.dock(QString::fromLatin1(hidden.dock))->toggleView(false);
    // The same folder gives the same content but a new project, so rows still listed now could
    // only be left over from the old one or read too early.
    ASSERT_TRUE(window.openProjectPath(folder).ok());
    for (const HiddenDock &hidden : hiddenDocks()) {
        // Docks earlier in the list are already showing again at this point, so a zero here also
        // means that filling one panel does not fill the others.
        EXPECT_EQ(hidden.rows(window), 0) << hidden.dock;
        showDock(window, hidden.dock);
        EXPECT_GE(hidden.rows(window), 1) << hidden.dock;
    }
}

TEST_F(TabbedPanelsTest, AnObjectOpenedFromElsewhereIsChosenInAPanelNotFilledYet)
{
    namespace d = iw::desktop;
    struct Case
    {
        const char *dock;
        ObjectKind kind;
        // Gives the id the panel has selected, or a null id when it has none.
        std::function<ContentId(const MainWindow &)> chosen;
    };
    // "Media" is the viewer of a single item, unlike the "Gallery" list used above; opening a
    // media object leads to the viewer.
    const Case cases[] = {
        { "Stat Blocks", ObjectKind::stat_block,
            [](const MainWindow &w) {
                const QListWidgetItem *item
                    = panelOf<d::ttrpg::StatBlocksPanel>(w, "Stat Blocks")->blockList()->currentItem();
                // The list keeps each id as text in the item's user data. Without a current item
                // the result is null, which cannot match because the wanted id is checked to be
                // non-null.
                return item ? ContentId::fromString(item->data(Qt::UserRole).toString()) : ContentId();
            } },
        { "Canvas", ObjectKind::canvas,
            [](const MainWindow &w) { return panelOf<d::canvas::CanvasPanel>(w, "Canvas")->currentCanvasId(); } },
        { "Media", ObjectKind::media,
            [](const MainWindow &w) { return panelOf<d::media::MediaViewer>(w, "Media")->mediaId(); } },
    };
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    for (const Case &c : cases) {
        const ContentId id = firstOfKind(window.workspace().project(), c.kind);
        ASSERT_FALSE(id.isNull()) << c.dock;
        // The dock must start out of sight, so that the one call below has to show it, fill it and
        // choose the object.
        ASSERT_FALSE(window.dock(QString::fromLatin1(c.dock))->isVisible()) << c.dock;
        EXPECT_TRUE(window.navigateToObject(id)) << c.dock;
        EXPECT_TRUE(window.dock(QString::fromLatin1(c.dock))->isVisible()) << c.dock;
        EXPECT_EQ(c.chosen(window), id) << c.dock;
    }
}

TEST_F(TabbedPanelsTest, TheBoardFilledLateShowsTheGroupOfTheDocumentChosenMeanwhile)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    auto *board = panelOf<iw::desktop::manuscript::CorkboardPanel>(window, "Corkboard");
    // A document inside another one, chosen while the board is out of sight.
    const iw::core::project::Project &project = window.workspace().project();
    ContentId nested;
    // Takes the first document that has a parent. A document at the top level would not do, as its
    // group could be the one the board shows without any choice.
    for (const ContentId &id : project.objectIds()) {
        const auto *document = project.objectAs<iw::core::document::Document>(id);
        if (document && !document->parentId().isNull()) {
            nested = id;
            break;
        }
    }
    ASSERT_FALSE(nested.isNull());
    const QModelIndex row = window.documentModel()->indexOf(nested);
    ASSERT_TRUE(row.isValid());
    window.documentsTree()->setCurrentIndex(row);
    // Choosing a document must not fill the hidden board; the choice is only taken up once the
    // dock is shown.
    EXPECT_TRUE(board->cards().isEmpty());
    showDock(window, "Corkboard");
    // The board must work out the group from the choice made earlier, as no further selection
    // happens after the dock is shown.
    EXPECT_EQ(board->groupDocument(), iw::core::document::levelParent(project, nested));
    EXPECT_FALSE(board->cards().isEmpty());
}

} // namespace
