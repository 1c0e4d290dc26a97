// The timeline in the real main window on the 20,000-object project of the
// window benchmarks (bench/storageproject.h: 3,000 events on four
// timelines among documents, entities and tasks), the window 1280 x 800 with
// its default docks, on the offscreen platform.
//
// Per round, a fresh window: the project opened and left to settle, then
//   - timeline_show: the Timeline tab made current for the first time, up
//     to its first paint (the panel binds and lays out its lanes then);
//   - conflicts_show: the Conflicts tab shown, up to its first paint, and
//     conflicts_ready: up to the checks' result in its list;
//   - zoom notches: wheel notches over the middle of the plot, in and out
//     by turns so that the view stays near its fitted scale, each up to the
//     repaint it causes (p50 and p99 over the notches of every round).
// Next to each, the longest the window's event loop went without turning
// (sampled by a 1 ms timer) from the step's start to its end (goal: none
// over 100 ms; frames under 16 ms p50 and 33 ms p99).
//
//   build/bench/bench_windowtimeline [--rounds=N] [--notches=N] [--capture=file.png]

#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinemodule.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace iw;

namespace {

// Counts the paints of a widget and of the widgets inside it, watching
// the whole application.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *watched) : m_watched(watched) { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == m_watched || m_watched->isAncestorOf(static_cast<QWidget *>(watched))))
            ++paints;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_watched;
};

// The longest time between two turns of the event loop, sampled by a timer
// that fires every millisecond.
class LoopGaps
{
public:
    LoopGaps()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    void reset()
    {
        m_longest = 0;
        m_sinceTick.start();
    }
    // The longest gap since reset, the time since the last tick included.
    double longest() const { return std::max(m_longest, double(m_sinceTick.nsecsElapsed()) / 1e6); }

private:
    void tick()
    {
        m_longest = std::max(m_longest, double(m_sinceTick.nsecsElapsed()) / 1e6);
        m_sinceTick.start();
    }
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

// Turns the event loop until done() holds (or ten seconds pass).
template <typename Done> void turnUntil(Done done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void settle(int milliseconds)
{
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Step
{
    std::vector<double> times;
    std::vector<double> gaps;
};

void printRow(const char *name, const Step &step)
{
    if (step.times.empty())
        return;
    const bench::Percentiles time = bench::percentilesOf(step.times);
    const double longestGap = *std::max_element(step.gaps.begin(), step.gaps.end());
    std::printf("%-16s p50 %8.1f ms  p99 %8.1f ms  longest loop gap %8.1f ms  (%zu samples)\n", name, time.p50,
        time.p99, longestGap, step.times.size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden Bench"));
    int rounds = 3;
    int notches = 40;
    QString capture;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--notches=", 10) == 0)
            notches = std::max(2, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--capture=", 10) == 0)
            capture = QString::fromLocal8Bit(argv[i] + 10);
    }

    bench::StorageProject project(20000);
    std::printf("project: %d objects\n", project.objects);
    Step timelineShow;
    Step conflictsShow;
    Step conflictsReady;
    Step zoom;
    LoopGaps gaps;
    for (int round = 0; round < rounds; ++round) {
        desktop::shell::MainWindow window;
        window.resize(1280, 800);
        window.show();
        if (!window.openProjectPath(project.folder).ok())
            qFatal("the project did not open");
        // The first paint and the docks that fill once shown are the opening's.
        settle(2000);
        desktop::timeline::TimelinePanel *panel = window.module<desktop::timeline::TimelineModule>()->panel();
        auto *conflicts
            = qobject_cast<desktop::timeline::TimelineConflictPanel *>(window.panel(QStringLiteral("Conflicts")));
        if (!panel || !conflicts)
            qFatal("the window has no timeline or no conflicts panel");
        PaintCount panelPaints(panel);
        PaintCount conflictPaints(conflicts);

        // The Timeline tab, shown for the first time.
        QElapsedTimer clock;
        gaps.reset();
        clock.start();
        window.raiseDock(QStringLiteral("Timeline"));
        turnUntil([&] { return panelPaints.paints > 0; });
        timelineShow.times.push_back(double(clock.nsecsElapsed()) / 1e6);
        timelineShow.gaps.push_back(gaps.longest());
        settle(500);
        // The Conflicts tab: shown, then filled.
        gaps.reset();
        clock.start();
        window.raiseDock(QStringLiteral("Conflicts"));
        turnUntil([&] { return conflicts->isVisible() && conflictPaints.paints > 0; });
        conflictsShow.times.push_back(double(clock.nsecsElapsed()) / 1e6);
        conflictsShow.gaps.push_back(gaps.longest());
        turnUntil([&] { return !conflicts->isChecking(); });
        conflictsReady.times.push_back(double(clock.nsecsElapsed()) / 1e6);
        conflictsReady.gaps.push_back(gaps.longest());
        settle(500);

        // Wheel notches near the fitted view, over the middle of the plot.
        window.raiseDock(QStringLiteral("Timeline"));
        panel->zoomToFit();
        settle(300);
        const QRect plot = panel->plotRect();
        const QPointF at(plot.center());
        for (int notch = 0; notch < notches; ++notch) {
            const int before = panelPaints.paints;
            const QPoint delta(0, notch % 2 == 0 ? 120 : -120);
            QWheelEvent wheel(
                at, panel->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            gaps.reset();
            clock.start();
            QCoreApplication::sendEvent(panel, &wheel);
            turnUntil([&] { return panelPaints.paints > before; });
            zoom.times.push_back(double(clock.nsecsElapsed()) / 1e6);
            zoom.gaps.push_back(gaps.longest());
        }
        if (round == 0 && !capture.isEmpty()) {
            panel->zoomToFit();
            settle(300);
            if (!window.grab().save(capture))
                qFatal("could not write the capture");
        }
    }
    printRow("timeline_show", timelineShow);
    printRow("conflicts_show", conflictsShow);
    printRow("conflicts_ready", conflictsReady);
    printRow("zoom_notch", zoom);
    return 0;
}
