/*
 * Registers three tabletop docks with the window frame and keeps their panels pointed at the
 * current workspace. contribute() hands over factories and callbacks rather than panels, so a
 * panel exists only once its factory has run. The factories store each panel in a QPointer member,
 * which the callbacks and bindWorkspace() share. Those lambdas capture this, so the module must
 * outlive the contributions it gave.
 */
#include "desktop/ttrpg/ttrpgmodule.h"

#include "desktop/ttrpg/genretoolspanel.h"
#include "desktop/ttrpg/randomtablespanel.h"
#include "desktop/ttrpg/statblockspanel.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::ttrpg {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

// QT_TRANSLATE_NOOP only marks the text for translation and leaves it as written. The same
// constant serves as the dock's untranslated key and as the source of its title, so the entries
// below must use these constants, not the translated text.
const char *const kRandomTables = QT_TRANSLATE_NOOP("TabletopModule", "Random Tables");
const char *const kStatBlocks = QT_TRANSLATE_NOOP("TabletopModule", "Stat Blocks");
const char *const kGenreTools = QT_TRANSLATE_NOOP("TabletopModule", "Genre Tools");
const char *const kTabletop = QT_TRANSLATE_NOOP("TabletopModule", "&Tabletop");

// Looks the text up when called. The context string must match the one in the QT_TRANSLATE_NOOP
// lines, or the lookup finds nothing and returns the source text.
QString text(const char *source)
{
    return QCoreApplication::translate("TabletopModule", source);
}

} // namespace

void TabletopModule::contribute(frame::ModuleContributions &into)
{
    using frame::DockPlace;
    // In the Windows menu's order.
    into.docks.push_back(
        { kGenreTools, kTabletop, text(kGenreTools), text(kTabletop), DockPlace::bottom, false, false, false, [this] {
             // Created without a parent and handed to the caller; the QPointer only observes it
             // and turns null if the panel is destroyed.
             m_genreTools = new GenreToolsPanel;
             m_genreTools->setWorkspace(context().workspace());
             return m_genreTools.data();
         } });
    into.docks.push_back(
        { kStatBlocks, kTabletop, text(kStatBlocks), text(kTabletop), DockPlace::bottom, false, false, false, [this] {
             // The member is set before the bind call, which takes it as an argument.
             m_statBlocks = new StatBlocksPanel;
             frame::bindPanelWhenShown(context(), kStatBlocks, m_statBlocks, context().workspace());
             return m_statBlocks.data();
         } });
    into.docks.push_back({ kRandomTables, kTabletop, text(kRandomTables), text(kTabletop), DockPlace::bottom, false,
        false, false, [this] {
            m_randomTables = new RandomTablesPanel;
            frame::bindPanelWhenShown(context(), kRandomTables, m_randomTables, context().workspace());
            return m_randomTables.data();
        } });

    // Before the factory has run, or after the panel is destroyed, the pointer is null and the
    // change is ignored.
    into.following.push_back({ kRandomTables, frame::kindBit(ObjectKind::random_table), false, false, [this] {
                                  if (m_randomTables)
                                      m_randomTables->refresh();
                              } });
    // A stat block may name an entity and a category; the panel shows no
    // entity's name, so a rename passes it by.
    into.following.push_back(
        { kStatBlocks, frame::kindBits({ ObjectKind::stat_block, ObjectKind::entity }), true, false,
            [this] {
                if (m_statBlocks)
                    m_statBlocks->refresh();
            },
            false });

    // An id that arrives while there is no panel is dropped here, not kept for later.
    into.navigation.push_back({ ObjectKind::random_table, kRandomTables, [this](ContentId id) {
                                   if (m_randomTables)
                                       m_randomTables->selectTable(id);
                               } });
    into.navigation.push_back({ ObjectKind::stat_block, kStatBlocks, [this](ContentId id) {
                                   if (m_statBlocks)
                                       m_statBlocks->selectStatBlock(id);
                               } });
}

void TabletopModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    frame::bindPanelWhenShown(context(), kRandomTables, m_randomTables, workspace);
    frame::bindPanelWhenShown(context(), kStatBlocks, m_statBlocks, workspace);
    // The genre tools read little: they follow at once.
    if (m_genreTools)
        m_genreTools->setWorkspace(workspace);
}

} // namespace iw::desktop::ttrpg
