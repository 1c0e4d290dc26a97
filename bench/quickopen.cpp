// Quick Open on a project of 5,000 documents and 20,000 entities, opened from
// disk in the real main window: the palette the window's File › Quick Open
// shows (with the window's prepared index and its commands), and the time
// from a key pressed in its search field to the result list painted on
// screen (the search, the list's model, the commands that match, the
// painting of the rows in view, on the offscreen platform), typed a
// character at a time for three queries (two common words, an entity's
// name, a word found nowhere),
// next to the object search service alone on the same prefixes, asked for
// what the palette shows: the ranking and the hits of as many rows as the
// palette has in view. Wall time per keystroke; the 99th percentile of all
// keystrokes is the figure (goal: under 16 ms, at most 1.2 times the search
// alone).
//
// Then Quick Open after an edit: a scene's text changed as the editor takes
// typing in, the palette opened at once (its index must be built again), and
// a letter typed, until the list shows objects. The figures are the longest
// the event loop went without turning (a 1 ms timer records the gaps; goal:
// under 100 ms) and the time until the objects were listed.

#include "app/content/objectsearch.h"
#include "app/document/documentediting.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/shell/commandpalette.h"
#include "desktop/shell/mainwindow.h"
#include "desktopbench.h"
#include "eventloopwatch.h"
#include "generatedproject.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace iw;

namespace {

// The project saved to disk and opened in the window, as the writer opens
// it, left to settle (the window prepares Quick Open's index meanwhile).
desktop::shell::MainWindow &window()
{
    static desktop::shell::MainWindow *held = [] {
        static QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Large"));
        {
            bench::GeneratedProject generated = bench::generateProject(5000, 20000, 100);
            app::persistence::SaveOptions options;
            options.syncEachFile = false;
            if (!app::persistence::saveProject(*generated.project, folder, options).ok())
                qFatal("could not write the generated project");
        }
        auto *opened = new desktop::shell::MainWindow;
        opened->show();
        if (!opened->openProjectPath(folder).ok())
            qFatal("the project did not open");
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return opened;
    }();
    return *held;
}

app::workspace::Workspace &workspace()
{
    return window().workspace();
}

// The three queries, each typed into an empty field.
QStringList queries()
{
    QString name;
    for (const auto &[id, object] : workspace().project().objects()) {
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get())) {
            name = entity->name();
            break;
        }
    }
    return { QStringLiteral("silver tower"), name, QStringLiteral("quixotry") };
}

// Every prefix of the three queries, as typed.
QStringList keystrokes()
{
    QStringList typed;
    for (const QString &query : queries()) {
        for (int length = 1; length <= query.size(); ++length)
            typed << query.left(length);
    }
    return typed;
}

// Presses and releases the key of one character in the field, as typing does.
void type(QLineEdit *field, QChar character)
{
    const QString text(character);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

double percentile99(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

double g_paletteP99 = 0.0;
double g_searchP99 = 0.0;
// The most rows the palette had in view: the hits the search alone makes.
std::size_t g_rowsInView = 0;

std::size_t rowsInView(QListView *list)
{
    const QModelIndex last = list->indexAt(QPoint(1, list->viewport()->height() - 1));
    return last.isValid() ? std::size_t(last.row()) + 1 : std::size_t(list->model()->rowCount());
}

void paletteKeystroke(benchmark::State &state)
{
    desktop::shell::MainWindow &shown = window();
    const QStringList typed = queries();
    std::vector<double> samples;
    for (auto _ : state) {
        bool answered = false;
        bench::whenShown<desktop::shell::CommandPalette>([&](desktop::shell::CommandPalette *palette) {
            QLineEdit *field = palette->searchField();
            QListView *list = palette->resultsList();
            bench::PaintWatch watch;
            list->viewport()->installEventFilter(&watch);
            // The first search of a palette settles its copy of the index;
            // the writer's first key pays it once.
            field->setText(QStringLiteral("warm up"));
            field->clear();
            QCoreApplication::processEvents();
            for (const QString &query : typed) {
                field->clear();
                QCoreApplication::processEvents();
                for (const QChar character : query) {
                    watch.painted = false;
                    QElapsedTimer clock;
                    clock.start();
                    type(field, character);
                    // Until the list has painted the rows the keystroke found.
                    while (!watch.painted) {
                        QCoreApplication::processEvents();
                        if (clock.elapsed() > 10000)
                            qFatal("the list was not painted after a keystroke");
                    }
                    samples.push_back(double(clock.nsecsElapsed()) / 1e6);
                    g_rowsInView = std::max(g_rowsInView, rowsInView(list));
                }
            }
            list->viewport()->removeEventFilter(&watch);
            palette->reject();
            answered = true;
        });
        shown.commands().run(QStringLiteral("file.quickOpen"));
        if (!answered)
            qFatal("Quick Open did not open");
    }
    g_paletteP99 = percentile99(samples);
    state.counters["p99_ms"] = g_paletteP99;
    state.counters["keystrokes"] = double(samples.size());
}

void searchAlone(benchmark::State &state)
{
    const QStringList typed = keystrokes();
    std::vector<double> samples;
    std::size_t made = 0;
    const std::size_t shown = std::max<std::size_t>(g_rowsInView, 1);
    for (auto _ : state) {
        app::content::ObjectSearch search(&workspace().project(), &workspace().libraries());
        (void)search.rank(QStringLiteral("warm up"), app::content::ObjectSearchScope::All);
        for (const QString &prefix : typed) {
            QElapsedTimer clock;
            clock.start();
            const std::size_t found = search.rank(prefix, app::content::ObjectSearchScope::All);
            for (std::size_t row = 0; row < std::min(found, shown); ++row) {
                const app::content::ObjectSearchHit hit = search.rankedHit(row);
                made += std::size_t(hit.name.size() + hit.snippet.size());
            }
            samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    benchmark::DoNotOptimize(made);
    g_searchP99 = percentile99(samples);
    state.counters["p99_ms"] = g_searchP99;
    state.counters["rows"] = double(shown);
}

double g_editGap = 0.0;
double g_editListed = 0.0;

void afterAnEdit(benchmark::State &state)
{
    desktop::shell::MainWindow &shown = window();
    core::document::Document *scene = nullptr;
    for (const auto &[id, object] : shown.workspace().project().objects()) {
        auto *document = dynamic_cast<core::document::Document *>(object.get());
        if (document && !document->body().isEmpty()) {
            scene = document;
            break;
        }
    }
    if (!scene)
        qFatal("the generated project has no scene to edit");
    int edits = 0;
    for (auto _ : state) {
        app::document::commitTyping(
            shown.workspace().undoStack(), *scene, scene->body() + QStringLiteral(" edit %1").arg(++edits));
        QCoreApplication::processEvents();
        bench::GapMeter meter;
        meter.start();
        QElapsedTimer clock;
        bool listed = false;
        bench::whenShown<desktop::shell::CommandPalette>([&](desktop::shell::CommandPalette *palette) {
            type(palette->searchField(), u's');
            while (palette->resultIds().empty()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                if (clock.elapsed() > 60000)
                    qFatal("Quick Open listed nothing after an edit");
            }
            g_editListed = std::max(g_editListed, double(clock.nsecsElapsed()) / 1e6);
            palette->reject();
            listed = true;
        });
        QTimer::singleShot(0, [&] {
            clock.start();
            shown.commands().run(QStringLiteral("file.quickOpen"));
        });
        while (!listed)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        g_editGap = std::max(g_editGap, meter.stop());
    }
    state.counters["longest_gap_ms"] = g_editGap;
    state.counters["listed_ms"] = g_editListed;
}

} // namespace

BENCHMARK(paletteKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(searchAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(afterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv, {}, [] {
        if (g_paletteP99 > 0.0 && g_searchP99 > 0.0)
            std::printf("Quick Open keystroke p99 %.2f ms (goal < 16 ms); search alone p99 %.2f ms; ratio %.2f (goal "
                        "<= 1.2)\n",
                g_paletteP99, g_searchP99, g_paletteP99 / g_searchP99);
        if (g_editListed > 0.0)
            std::printf("Quick Open after an edit: longest gap %.1f ms (goal < 100 ms), objects listed in %.1f ms\n",
                g_editGap, g_editListed);
    });
}
