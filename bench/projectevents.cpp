// Typing in the scene of median length of the 20,000-object project: every
// keystroke is one body edit (the scene's text with a character added or
// taken away) made by the operation that scripts and tool calls use to set a
// document's text, on an undo stack, where it merges into the step before. Measured three
// ways: on a bare stack that tells nobody; on the workspace's stack, whose
// project events take in each step with nobody listening; and with a
// listener connected to every signal of the events, the three in turn. The
// change signals are the difference. CPU time of 2,000 keystrokes; best of
// the runs. Next to it, the floor of that difference: the same signal
// emitted straight at the same listener as often, which is what Qt itself
// takes to deliver one signal.

#include "app/events/projectevents.h"
#include "app/document/documentediting.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "generatedproject.h"
#include "storageproject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace iw;

namespace {

constexpr int kKeystrokes = 2000;

bench::BestTimes g_best;

struct Typing
{
    bench::StorageProject project { 20000 };
    std::unique_ptr<app::workspace::Workspace> workspace;
    core::document::Document *scene = nullptr;
    core::undo::UndoStack bareStack;

    Typing()
    {
        auto opened = app::workspace::Workspace::open(project.folder);
        if (!opened.ok())
            qFatal("could not open the generated project");
        workspace = std::move(opened).value();
        std::vector<core::document::Document *> scenes;
        for (const auto &[id, object] : workspace->project().objects()) {
            auto *document = dynamic_cast<core::document::Document *>(object.get());
            if (document && !document->body().isEmpty())
                scenes.push_back(document);
        }
        if (scenes.empty())
            qFatal("the generated project has no scene to edit");
        const auto median = scenes.begin() + std::ptrdiff_t(scenes.size() / 2);
        std::nth_element(scenes.begin(), median, scenes.end(),
            [](const auto *a, const auto *b) { return a->body().size() < b->body().size(); });
        scene = *median;
    }
};

Typing &typing()
{
    static Typing fixture;
    return fixture;
}

// Types kKeystrokes characters and takes them back, one edit each.
double typeOn(core::undo::UndoStack &stack, core::document::Document *scene)
{
    return bench::cpuSecondsOf([&] {
        for (int k = 0; k < kKeystrokes; ++k) {
            QString next = scene->body();
            if (k % 2 == 0)
                next.append(u'x');
            else
                next.chop(1);
            app::document::DocumentFieldChanges changes;
            changes.body = std::move(next);
            app::document::applyDocumentFieldChanges(stack, *scene, changes);
        }
    });
}

// A listener on every signal of the events, for as long as it lives.
struct Listener
{
    QObject context;
    qint64 heard = 0;

    explicit Listener(app::events::ProjectEvents &events)
    {
        using Events = app::events::ProjectEvents;
        const auto count = [this] { ++heard; };
        QObject::connect(&events, &Events::objectsChanged, &context,
            [this](const app::events::ObjectChanges &changes) { heard += qint64(changes.changed.size()); });
        QObject::connect(&events, &Events::categoriesChanged, &context, count);
        QObject::connect(&events, &Events::projectRecordsChanged, &context, count);
        QObject::connect(&events, &Events::projectAboutToBeReplaced, &context, count);
        QObject::connect(&events, &Events::projectReplaced, &context, count);
        QObject::connect(&events, &Events::indexChanged, &context, count);
        QObject::connect(&events, &Events::cleanChanged, &context, count);
        QObject::connect(&events, &Events::canUndoChanged, &context, count);
        QObject::connect(&events, &Events::canRedoChanged, &context, count);
        QObject::connect(&events, &Events::undoTextChanged, &context, count);
        QObject::connect(&events, &Events::redoTextChanged, &context, count);
    }
};

// Emits objectsChanged kKeystrokes times with one changed object, as each
// keystroke is told.
double emitStraight(app::events::ProjectEvents &events, const core::foundation::ContentId &id)
{
    app::events::ObjectChanges changes;
    changes.changed.push_back(id);
    return bench::cpuSecondsOf([&] {
        for (int k = 0; k < kKeystrokes; ++k)
            Q_EMIT events.objectsChanged(changes);
    });
}

// The three ways in turn, each iteration starting with another one, so that
// a machine growing busier or quieter weighs on all three alike.
void keystrokes(benchmark::State &state)
{
    Typing &t = typing();
    core::undo::UndoStack &stack = t.workspace->undoStack();
    int turn = 0;
    qint64 heard = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (int k = 0; k < 3; ++k) {
            switch ((turn + k) % 3) {
            case 0:
                g_best.record("bare", typeOn(t.bareStack, t.scene));
                break;
            case 1:
                g_best.record("unheard", typeOn(stack, t.scene));
                break;
            default: {
                Listener listener(t.workspace->events());
                seconds = typeOn(stack, t.scene);
                g_best.record("heard", seconds);
                heard += listener.heard;
            }
            }
        }
        {
            g_best.record("emitted, unheard", emitStraight(t.workspace->events(), t.scene->id()));
            Listener listener(t.workspace->events());
            g_best.record("emitted, heard", emitStraight(t.workspace->events(), t.scene->id()));
        }
        ++turn;
        state.SetIterationTime(seconds);
    }
    if (stack.undoCount() > 1 || t.bareStack.undoCount() > 1)
        state.SkipWithError("the edits did not merge into one step");
    if (heard < qint64(kKeystrokes) * qint64(state.iterations()))
        state.SkipWithError("the listener missed keystrokes");
}

void printSummary()
{
    const double bare = g_best["bare"];
    const double unheard = g_best["unheard"];
    const double heard = g_best["heard"];
    const auto perKeystroke = [](double seconds) { return seconds / kKeystrokes * 1e6; };
    std::printf("\nSummary (best of runs, CPU time per keystroke, %d keystrokes, scene of %lld characters)\n",
        kKeystrokes, static_cast<long long>(typing().scene->body().size()));
    std::printf("  bare stack, nobody told:            %7.3f us\n", perKeystroke(bare));
    std::printf("  workspace stack, nobody listening:  %7.3f us   ratio to bare: %.3f\n", perKeystroke(unheard),
        unheard / bare);
    std::printf(
        "  workspace stack, every signal heard: %6.3f us   ratio to bare: %.3f\n", perKeystroke(heard), heard / bare);
    std::printf("  with a listener on every signal / without: %.3f (goal under 1.05)\n", heard / unheard);
    const double delivery = g_best["emitted, heard"] - g_best["emitted, unheard"];
    std::printf("  Qt's own delivery of one signal to that listener: %.3f us per keystroke\n", perKeystroke(delivery));
    std::printf("  the listener's cost while typing / Qt's delivery alone: %.3f\n", (heard - unheard) / delivery);
}

} // namespace

BENCHMARK(keystrokes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, printSummary);
}
