/*
 * Registers the help commands and carries out the two that need the main window. Starting the tour
 * saves the dock layout, creates the overlay and connects its end to a handler, then hands over
 * the steps; from there the overlay runs on its own and control comes back through its finished
 * signal. The tracked pointer to the overlay is the only state kept between calls, and it is what
 * stops a second tour from starting over a running one.
 */
#include "desktop/shell/helpmodule.h"

#include "desktop/ai/aimodule.h"
#include "desktop/analytics/analyticsmodule.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/map/mapmodule.h"
#include "desktop/planning/planningmodule.h"
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/guidedtour.h"
#include "desktop/timeline/timelinemodule.h"

#include <DockManager.h>

#include <QtCore/QSettings>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace iw::desktop::shell {

HelpModule::HelpModule(frame::ModuleContext &context) : WindowModule(context)
{ }

void HelpModule::contribute(frame::ModuleContributions &into)
{
    // The first two commands capture this, so the module must live as long as they can be run; the
    // third needs no module.
    into.commands.push_back({ QStringLiteral("help.tour"), [this] { start(); }, {} });
    into.commands.push_back({ QStringLiteral("help.keyboardShortcuts"), [this] { showKeyboardShortcuts(); }, {} });
    into.commands.push_back({ QStringLiteral("help.aboutQt"), [] { QApplication::aboutQt(); }, {} });
}

GuidedTour *HelpModule::tour() const
{
    // A QPointer turns null when the overlay is destroyed, so nothing here has to reset it and a
    // later start() can run again.
    return m_tour.data();
}

void HelpModule::start()
{
    ads::CDockManager *dockManager = context().dockManager();
    if (m_tour || !dockManager)
        return;
    // The tour opens and raises docks as it goes: the writer's layout comes
    // back when it ends.
    const QByteArray before = dockManager->saveState();
    m_tour = new GuidedTour(dockManager, context().dialogParent());
    // Connected before the steps are handed over, so an end reached during start() is handled too.
    // The layout is captured by value because this method has returned by the time the tour ends.
    // With the dock manager as context object, the handler is dropped if the manager goes first.
    QObject::connect(m_tour, &GuidedTour::finished, dockManager, [dockManager, before] {
        dockManager->restoreState(before);
        // The default QSettings relies on the organization and application names set at program
        // start.
        QSettings().setValue(QStringLiteral("onboarding/tourCompleted"), true);
    });
    // The list order is the tour order. The first field must equal a dock's object name, so it
    // stays untranslated, while tr() picks the card texts in the language installed when the tour
    // starts.
    m_tour->start({
        { QString::fromLatin1(codexDockName), tr("Codex"),
            tr("Your world bible: characters, places, items and factions. Type a name in your prose and it links "
               "here automatically.") },
        { QString::fromLatin1(editorDockName), tr("Editor"),
            tr("Write here. Rich text and distraction-free, saved as plain text, and every change is undoable.") },
        { QString::fromLatin1(codex::inspectorDockName), tr("Inspector"),
            tr("Details for whatever you select -- an entity's fields, or a document's synopsis and word goal.") },
        { QString::fromLatin1(timeline::kTimelineDock), tr("Timeline"),
            tr("A validating chronology on custom calendars; clashes such as two-places-at-once or impossible "
               "lifespans are flagged for you.") },
        { QString::fromLatin1(map::mapsDockName), tr("Maps"),
            tr("Draw regions, routes and pins, and link them to your codex and timeline.") },
        { QString::fromLatin1(planning::boardDockName), tr("Board & Submissions"),
            tr("Plan with a kanban board; the Submissions tab tracks your queries to agents and publishers.") },
        { QString::fromLatin1(ai::aiChatDockName), tr("AI"),
            tr("Bring-your-own-provider AI: ask about your world, brainstorm, and keep your prose and canon in "
               "sync. Set it up in Edit ▸ Preferences.") },
        { QString::fromLatin1(analytics::statisticsDockName), tr("Statistics"),
            tr("Track word counts, streaks, goals and pacing as you write.") },
    });
}

void HelpModule::showKeyboardShortcuts()
{
    QMessageBox box(context().dialogParent());
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(tr("Keyboard Shortcuts"));
    // Set explicitly so the table is rendered as markup; a literal ampersand in the text must
    // therefore be written as an entity.
    box.setTextFormat(Qt::RichText);
    // The keys are spelled out here rather than read from the actions, so a changed default needs
    // an edit here and in the translations of this string.
    box.setText(tr("<table cellspacing=6>"
                   "<tr><td><b>Ctrl+O</b></td><td>Open project</td></tr>"
                   "<tr><td><b>Ctrl+S</b></td><td>Save · <b>Ctrl+Shift+S</b> Save As</td></tr>"
                   "<tr><td><b>Ctrl+P</b></td><td>Quick Open</td></tr>"
                   "<tr><td><b>Ctrl+F</b></td><td>Find &amp; Replace</td></tr>"
                   "<tr><td><b>Ctrl+B / I / U</b></td><td>Bold · Italic · Underline</td></tr>"
                   "<tr><td><b>Ctrl+K</b></td><td>Insert hyperlink</td></tr>"
                   "<tr><td><b>Ctrl+L / E / R / J</b></td><td>Align left · centre · right · justify</td></tr>"
                   "<tr><td><b>Ctrl+Shift+D</b></td><td>Today's note</td></tr>"
                   "<tr><td><b>Ctrl+Shift+↑ / ↓</b></td><td>Move document up · down</td></tr>"
                   "<tr><td><b>Ctrl+Shift+← / →</b></td><td>Promote · demote document</td></tr>"
                   "</table>"));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace iw::desktop::shell
