/*
 * Registers the spreadsheet dock with the window and ties it to the workspace, to object changes
 * and to navigation. The dock's factory creates the panel; the refresh, navigation and commit
 * paths reach it through one shared guarded pointer and do nothing while there is no panel.
 */
#include "desktop/spreadsheet/spreadsheetmodule.h"

#include "desktop/spreadsheet/spreadsheetpanel.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::spreadsheet {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

// Kept untranslated, because the same string is the dock's key in every registration below and,
// through text(), its title. The context named here must equal the one text() passes, or the
// translation is not found.
const char *const kSpreadsheet = QT_TRANSLATE_NOOP("SpreadsheetModule", "Spreadsheet");
const char *const kData = QT_TRANSLATE_NOOP("SpreadsheetModule", "&Data");

QString text(const char *source)
{
    return QCoreApplication::translate("SpreadsheetModule", source);
}

} // namespace

void SpreadsheetModule::contribute(frame::ModuleContributions &into)
{
    into.docks.push_back(
        { kSpreadsheet, kData, text(kSpreadsheet), text(kData), frame::DockPlace::centre, true, false, false, [this] {
             // The QPointer turns null by itself when the panel is destroyed, so later callbacks
             // must test it at each call.
             m_panel = new SpreadsheetPanel;
             frame::bindPanelWhenShown(context(), kSpreadsheet, m_panel, context().workspace());
             return m_panel.data();
         } });
    // A sheet's rows may name entities and their categories; the cells hold
    // the names as they were copied (Refresh from Codex reads them again),
    // so a rename passes the panel by.
    into.following.push_back(
        { kSpreadsheet, frame::kindBits({ ObjectKind::spreadsheet, ObjectKind::entity }), true, false,
            [this] {
                if (m_panel)
                    m_panel->refresh();
            },
            false });
    into.navigation.push_back({ ObjectKind::spreadsheet, kSpreadsheet, [this](ContentId id) {
                                   if (m_panel)
                                       m_panel->selectSpreadsheet(id);
                               } });
}

void SpreadsheetModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    frame::bindPanelWhenShown(context(), kSpreadsheet, m_panel, workspace);
}

void SpreadsheetModule::commitEdits()
{
    if (m_panel)
        m_panel->commitPendingEdit();
}

} // namespace iw::desktop::spreadsheet
