/*
 * Registers the four analytics docks and keeps their panels bound to the current workspace.
 * contribute() only hands over builders and refresh functions; a panel comes into being when its
 * dock's builder runs. The QPointer members link the two: a builder sets one, the refresh
 * functions look through it, and it turns null when the panel is destroyed. The workspace may be
 * bound before or after a panel is built, and m_bound covers the first case.
 */
#include "desktop/analytics/analyticsmodule.h"

#include "desktop/analytics/pacingpanel.h"
#include "desktop/analytics/pointofviewbalancepanel.h"
#include "desktop/analytics/statisticspanel.h"
#include "desktop/analytics/tensioncurvepanel.h"
#include "desktop/frame/navigationservice.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::analytics {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

const char *const kStatistics = statisticsDockName;
const char *const kPacing = pacingDockName;
const char *const kPointOfView = pointOfViewDockName;
const char *const kTension = tensionDockName;
// Used both untranslated, as an identifier, and translated, as the shown title. The & marks the
// letter after it as the mnemonic.
const char *const kProgress = QT_TRANSLATE_NOOP("AnalyticsModule", "Pro&gress");

// QT_TRANSLATE_NOOP only marks a text for translation; the lookup happens here and must name the
// same context.
QString text(const char *source)
{
    return QCoreApplication::translate("AnalyticsModule", source);
}

// Refreshes the panel when it is built.
template <typename Panel> std::function<void()> refreshing(const QPointer<Panel> &panel)
{
    // Captures the member by reference on purpose: it is still null when contribute() runs, and a
    // copy taken then would stay null after the panel is built. The module must therefore outlive
    // the returned function.
    return [&panel] {
        if (panel)
            panel->refresh();
    };
}

} // namespace

void AnalyticsModule::contribute(frame::ModuleContributions &into)
{
    using frame::DockPlace;
    // A panel built out of sight reads the project when it is shown.
    into.docks.push_back(
        { kStatistics, kProgress, text(kStatistics), text(kProgress), DockPlace::bottom, true, false, false, [this] {
             m_statistics = new StatisticsPanel;
             // m_bound is read when the builder runs, not when the dock is registered, so the
             // panel gets the workspace bound by then.
             frame::bindPanelWhenShown(context(), kStatistics, m_statistics, m_bound);
             return m_statistics.data();
         } });
    into.docks.push_back(
        { kPacing, kProgress, text(kPacing), text(kProgress), DockPlace::bottom, true, false, false, [this] {
             m_pacing = new PacingPanel;
             // The panel is also the context object, so the connection ends with it.
             QObject::connect(m_pacing, &PacingPanel::sceneActivated, m_pacing,
                 [this](ContentId id) { context().navigation().showObject(id); });
             frame::bindPanelWhenShown(context(), kPacing, m_pacing, m_bound);
             return m_pacing.data();
         } });
    into.docks.push_back(
        { kPointOfView, kProgress, text(kPointOfView), text(kProgress), DockPlace::bottom, true, false, false, [this] {
             m_pointOfView = new PointOfViewBalancePanel;
             frame::bindPanelWhenShown(context(), kPointOfView, m_pointOfView, m_bound);
             return m_pointOfView.data();
         } });
    into.docks.push_back(
        { kTension, kProgress, text(kTension), text(kProgress), DockPlace::bottom, true, false, false, [this] {
             m_tension = new TensionCurvePanel;
             QObject::connect(m_tension, &TensionCurvePanel::sceneActivated, m_tension,
                 [this](ContentId id) { context().navigation().showObject(id); });
             frame::bindPanelWhenShown(context(), kTension, m_tension, m_bound);
             return m_tension.data();
         } });
    // Comes after the four docks were added, since it is given that list and their names.
    frame::showInPerspective(into.docks, frame::editingPerspective, { kStatistics, kPacing, kPointOfView, kTension });

    using frame::kindBit;
    using frame::kindBits;
    // Of the figures only the mention counts read an entity's names, and the
    // point-of-view balance reads none: a rename leaves the rest as it is.
    into.following.push_back({ kStatistics, kindBits({ ObjectKind::document, ObjectKind::entity }), false, true,
        refreshing(m_statistics), true, [this](const std::vector<ContentId> &) {
            // The narrower refresh for a rename: the mention counts alone are worked out again.
            if (m_statistics)
                m_statistics->refreshMentions();
        } });
    // Pacing and tension list documents as their only kind; the other two list entities as well.
    into.following.push_back({ kPacing, kindBit(ObjectKind::document), false, true, refreshing(m_pacing) });
    into.following.push_back({ kPointOfView, kindBits({ ObjectKind::document, ObjectKind::entity }), true, true,
        refreshing(m_pointOfView), false });
    into.following.push_back({ kTension, kindBit(ObjectKind::document), false, true, refreshing(m_tension) });
}

void AnalyticsModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    // Kept for panels not built yet, whose pointers are still null in the calls below.
    m_bound = workspace;
    frame::bindPanelWhenShown(context(), kStatistics, m_statistics, workspace);
    frame::bindPanelWhenShown(context(), kPacing, m_pacing, workspace);
    frame::bindPanelWhenShown(context(), kPointOfView, m_pointOfView, workspace);
    frame::bindPanelWhenShown(context(), kTension, m_tension, workspace);
}

} // namespace iw::desktop::analytics
