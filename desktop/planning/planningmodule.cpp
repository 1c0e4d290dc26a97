/*
 * Describes the planning docks to the window frame and feeds the sprint its word counts.
 * contribute hands over a factory for each dock; when the frame calls it, the panel is created and
 * kept in a QPointer member, through which the refresh callbacks reach it later. createSprint
 * joins the navigation service to the sprint panel by way of a timer that waits for a pause.
 * bindWorkspace passes a new workspace to the five panels that read a project; the sprint takes
 * only word counts and is left out.
 */
#include "desktop/planning/planningmodule.h"

#include "core/document/document.h"
#include "desktop/frame/lenttext.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/poolrun.h"
#include "desktop/planning/agendapanel.h"
#include "desktop/planning/goalspanel.h"
#include "desktop/planning/kanbanboard.h"
#include "desktop/planning/sprintpanel.h"
#include "desktop/planning/submissionspanel.h"
#include "desktop/planning/tasklistpanel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <memory>
#include <optional>
#include <utility>

namespace iw::desktop::planning {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

const char *const kTasks = tasksDockName;
const char *const kBoard = boardDockName;
const char *const kAgenda = agendaDockName;
const char *const kSubmissions = submissionsDockName;
const char *const kGoals = goalsDockName;
const char *const kSprint = sprintDockName;
const char *const kPlanning = QT_TRANSLATE_NOOP("PlanningModule", "&Planning");
const char *const kProgress = QT_TRANSLATE_NOOP("PlanningModule", "Pro&gress");

// Counting the words of a text this long takes longer than a frame may.
constexpr qsizetype kCountOnPoolFrom = 200000;

// Translates at the time of the call. The constants keep the untranslated source, so one pointer
// serves both as the dock's key and as the text to look up.
QString text(const char *source)
{
    return QCoreApplication::translate("PlanningModule", source);
}

// Refreshes the panel when it is built.
template <typename Panel> std::function<void()> refreshing(const QPointer<Panel> &panel)
{
    // Captures the QPointer member itself, not its present value: it is still null when the
    // callback is registered and is filled once the dock's factory runs. The callback must not
    // outlive the module that holds the member.
    return [&panel] {
        if (panel)
            panel->refresh();
    };
}

} // namespace

void PlanningModule::contribute(frame::ModuleContributions &into)
{
    using frame::DockPlace;
    // Each panel reads the whole project (the goals count every word of the
    // manuscript): one behind another tab is bound when its dock is shown.
    const auto dock
        = [this, &into](const char *name, const char *group, DockPlace place, bool startsOpen, auto &panel, auto make) {
              into.docks.push_back(
                  { name, group, text(name), text(group), place, startsOpen, false, false, [this, name, &panel, make] {
                       // The member is set before the bind call, which is handed that same member
                       // along with the workspace the context has now, not the one it had at
                       // registration.
                       panel = make();
                       frame::bindPanelWhenShown(context(), name, panel, context().workspace());
                       return static_cast<QWidget *>(panel.data());
                   } });
          };
    dock(kTasks, kPlanning, DockPlace::leftLower, true, m_taskList, [] { return new TaskListPanel; });
    dock(kBoard, kPlanning, DockPlace::bottom, true, m_taskBoard, [] { return new KanbanBoard; });
    dock(kSubmissions, kPlanning, DockPlace::bottom, false, m_submissions, [] { return new SubmissionsPanel; });
    dock(kAgenda, kPlanning, DockPlace::bottom, false, m_agenda, [this] {
        auto *agenda = new AgendaPanel;
        frame::NavigationService *navigation = &context().navigation();
        // With navigation as the context object, the connection ends when either the agenda or the
        // service is destroyed.
        QObject::connect(agenda, &AgendaPanel::navigateRequested, navigation,
            [navigation](ContentId id) { navigation->showObject(id); });
        return agenda;
    });
    dock(kGoals, kProgress, DockPlace::bottom, true, m_goals, [] { return new GoalsPanel; });
    // The sprint has no workspace to bind, so it is added without the helper above.
    into.docks.push_back({ kSprint, kProgress, text(kSprint), text(kProgress), DockPlace::bottom, true, false, false,
        [this] { return createSprint(); } });
    frame::showInPerspective(
        into.docks, frame::planningPerspective, { kBoard, kSubmissions, kAgenda, kGoals, kSprint });
    // The board opens the Planning group, the goals the Progress group.
    frame::placeInGroup(into.docks,
        { { kBoard, 0 }, { kTasks, 1 }, { kAgenda, 2 }, { kSubmissions, 5 }, { kGoals, 0 }, { kSprint, 1 } });

    // Documents count as well as tasks: a submission row shows the name of the object its task
    // targets, so it can go stale without any task changing.
    const std::uint32_t taskKinds = frame::kindBits({ ObjectKind::task, ObjectKind::document });
    into.following.push_back({ kTasks, taskKinds, false, true, refreshing(m_taskList) });
    into.following.push_back({ kBoard, taskKinds, false, true, refreshing(m_taskBoard) });
    into.following.push_back({ kAgenda, taskKinds, false, true, refreshing(m_agenda) });
    into.following.push_back({ kSubmissions, taskKinds, false, true, refreshing(m_submissions) });
    into.following.push_back({ kGoals, frame::kindBit(ObjectKind::document), false, true, refreshing(m_goals) });

    // A task is shown on the board.
    into.navigation.push_back({ ObjectKind::task, kBoard, [](ContentId) {} });
}

SprintPanel *PlanningModule::createSprint()
{
    m_sprint = new SprintPanel;
    // Counting reads the whole text: it waits until typing pauses.
    auto *countLater = new QTimer(m_sprint);
    countLater->setSingleShot(true);
    // Each edit restarts the wait: edits at 0, 100 and 250 ms lead to a single count at 550 ms.
    countLater->setInterval(300);
    frame::NavigationService *navigation = &context().navigation();
    // A long text is counted on the pool, from a copy of its own, and only
    // the latest count is shown.
    auto counts = std::make_shared<quint64>(0);
    QObject::connect(countLater, &QTimer::timeout, m_sprint, [sprint = m_sprint.data(), navigation, counts] {
        // Noted together with the text, so a result that arrives late is still credited to the
        // document it was counted in.
        const ContentId document = navigation->shownDocument();
        // Raised before the branch, so a short text counted at once also outdates a long count
        // still on the pool. If count 4 is pending when 5 begins, 4 no longer equals *counts and
        // its result is dropped.
        const quint64 count = ++*counts;
        if (const QString text = navigation->shownText(); text.size() < kCountOnPoolFrom) {
            sprint->setWordCount(core::document::countWords(text), document);
            return;
        }
        frame::runOnPool<std::optional<int>>(
            sprint,
            [lent = navigation->lendShownText()]() mutable -> std::optional<int> {
                // The exchange empties the capture, so the loan is given back as soon as the copy
                // is made and not held during the slow count. Without a copy there is no result,
                // and the panel keeps its last count.
                const std::optional<QString> own = std::exchange(lent, {})->copy();
                if (!own)
                    return std::nullopt;
                return core::document::countWords(*own);
            },
            [sprint, document, count, counts](std::optional<int> words) {
                if (words && count == *counts)
                    sprint->setWordCount(*words, document);
            });
    });
    QObject::connect(navigation, &frame::NavigationService::shownTextEdited, countLater, qOverload<>(&QTimer::start));
    return m_sprint;
}

void PlanningModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    // A panel built after this call gets its workspace from its own factory, which asks the
    // context.
    frame::bindPanelWhenShown(context(), kTasks, m_taskList, workspace);
    frame::bindPanelWhenShown(context(), kBoard, m_taskBoard, workspace);
    frame::bindPanelWhenShown(context(), kAgenda, m_agenda, workspace);
    frame::bindPanelWhenShown(context(), kSubmissions, m_submissions, workspace);
    frame::bindPanelWhenShown(context(), kGoals, m_goals, workspace);
}

void PlanningModule::commitEdits()
{
    // The pointer is null until the goals dock is built, and then there is no goal being edited to
    // commit.
    if (m_goals)
        m_goals->commitGoal();
}

} // namespace iw::desktop::planning
