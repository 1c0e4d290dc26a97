// The planning, source and tabletop tools in process on the storage
// benchmark's 20,000-object project, given 200 plot threads tagged across its
// documents, events and entities, 1,000 sources and 100 random tables (each
// outcome rolling on another table), each figure next to the yardstick it
// names:
//   list_plot_threads             one pass over every object's tags
//   list_tasks                    one pass over the objects picking the tasks
//   cite                          formatting the citation alone
//   roll on a nested table        rolling the table with a plain lookup
//   update_task,                  one change and a plain save
//   set_document_threads
// Every row is timed after one untimed call (a changing call in turns with
// its peer, call by call); list_plot_threads and
// list_tasks are timed again as the first call after a change to one object
// they list (a scene's tags, a task's status). Then the goals: reads p99 under 5 ms plus the
// pre-call check, list_plot_threads under one pass over the objects, a
// changing call under 1.1x (check + plain save).
//
//   build/bench/bench_mcpplanning [--calls=50]

#include "bench/precallcheck.h"
#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "app/publishing/bibliography.h"
#include "app/publishing/citations.h"
#include "app/ttrpg/randomtableroll.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/content/objectcommands.h"
#include "core/plot/plotcommands.h"
#include "core/plot/plotthread.h"
#include "core/project/objectcommands.h"
#include "core/project/plotcommands.h"
#include "core/research/source.h"
#include "core/task/task.h"
#include "core/task/taskcommands.h"
#include "core/ttrpg/randomtable.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QUuid>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace iw;
using bench::mustSucceed;
using bench::Percentiles;
using bench::printGoal;
using bench::timeCallsAfter;
using bench::timeWarmCalls;
using core::foundation::ContentId;

namespace {

void row(const char *what, Percentiles ours, const char *peerName, Percentiles peer)
{
    std::printf("%-34s %9.3f %9.3f | %-40s %9.3f %9.3f | %7.1fx\n", what, ours.p50, ours.p99, peerName, peer.p50,
        peer.p99, peer.p50 > 0 ? ours.p50 / peer.p50 : 0.0);
    // Pushes each row out as soon as it is measured, also when stdout is redirected.
    std::fflush(stdout);
}

// Keeps the yardsticks' results alive, so the compiler cannot drop their work.
volatile size_t benchSink = 0;

// Threads, sources and tables added as one undo step and saved, as a writer
// would have made them.
void addPlanningData(app::workspace::Workspace &ws)
{
    core::project::Project &project = ws.project();
    core::undo::UndoStack &stack = ws.undoStack();
    // Everything pushed up to endMacro becomes one undo step, so the history does not start with
    // thousands of set-up steps.
    stack.beginMacro(QStringLiteral("bench set-up"));
    std::vector<core::plot::PlotThread> threads;
    for (int t = 0; t < 200; ++t) {
        // Objects refer to a thread by this generated id, while the tool calls in main name it by
        // its title, such as "Thread 7".
        threads.push_back({ QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Thread %1").arg(t), {},
            QStringLiteral("Line %1").arg(t), {} });
    }
    // Counts every object passed, tagged or not. Both branches must advance it, because the choice
    // of entities and of threads depends on the position.
    int n = 0;
    // Tags all documents and timeline events, and those entities whose position is a multiple of
    // three. New objects are added only after this loop, so it sees the generated ones alone.
    for (const auto &[id, object] : project.objects()) {
        const core::content::ObjectKind kind = object->kind();
        if (kind != core::content::ObjectKind::document && kind != core::content::ObjectKind::timeline_event
            && !(kind == core::content::ObjectKind::entity && n % 3 == 0)) {
            ++n;
            continue;
        }
        // Two threads per object, spread over all 200: position 10 gets threads 10 and 73. They
        // never coincide, since the positions differ by 6n + 3, which is odd and so never a
        // multiple of 200.
        stack.push(std::make_unique<core::plot::SetObjectPlotThreadsCommand>(
            object.get(), std::vector<QString> { threads[size_t(n % 200)].id, threads[size_t((n * 7 + 3) % 200)].id }));
        ++n;
    }
    // The tags above already use these ids; the project receives the threads themselves here,
    // within the same undo step.
    stack.push(std::make_unique<core::plot::SetPlotThreadsCommand>(&project, threads));
    // The keys run from key0 to key999, and main cites key500. The years cycle through 1900 to
    // 2019, so key500 gets 1920.
    for (int s = 0; s < 1000; ++s) {
        auto source = std::make_unique<core::research::Source>(
            ContentId::create(), core::research::SourceType::book, QStringLiteral("Source %1").arg(s));
        source->setCitationKey(QStringLiteral("key%1").arg(s));
        source->setField(QStringLiteral("author"), QStringLiteral("Writer, Ann and Scribe, Bo"));
        source->setField(QStringLiteral("issued"), QStringLiteral("%1").arg(1900 + s % 120));
        source->setField(QStringLiteral("publisher"), QStringLiteral("Oddlebury Press"));
        stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(source)));
    }
    for (int r = 0; r < 100; ++r) {
        auto table = std::make_unique<core::ttrpg::RandomTable>(ContentId::create(), QStringLiteral("Table %1").arg(r));
        std::vector<core::ttrpg::RandomTableEntry> entries;
        // Each outcome of a table leads to the next table, and Table 99 ends the chain with plain
        // text. A roll therefore always ends, and its depth depends only on the starting table,
        // not on the dice. The first number of the entries cycles through 1, 2 and 3.
        for (int e = 0; e < 20; ++e) {
            entries.push_back({ 1 + e % 3,
                r + 1 < 100 ? QStringLiteral("Outcome %1 with [[2d6]] and [[Table %2]]").arg(e).arg(r + 1)
                            : QStringLiteral("Final outcome %1").arg(e) });
        }
        table->setEntries(std::move(entries));
        stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(table)));
    }
    stack.endMacro();
    // Saving here keeps the first measured save from having to write the whole set-up.
    if (!ws.save().ok())
        qFatal("saving the set-up failed");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    int calls = bench::callsArgument(application.arguments(), 50);
    // Declared before the workspace so that it is destroyed later, and the temporary folder
    // outlives the workspace using it.
    QTemporaryDir home;
    bench::useDataHomeIn(home);

    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject generated(20000);
    auto ws = bench::openWorkspace(generated.folder);
    // Must run before the pre-call check is timed, so that the check meets the full, saved project
    // that the tools work on.
    addPlanningData(*ws);
    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);
    core::project::Project &project = ws->project();
    const Percentiles check = bench::timePreCallCheck(*ws, calls);

    std::printf("Planning, source and tabletop tools on %d objects (+200 threads, 1,000 sources, 100 tables), %d calls "
                "each after one untimed call; ms, p50 and p99\n",
        int(project.objectIds().size()), calls);
    std::printf("pre-call check, nothing changed (what the goals add): %.3f %.3f\n", check.p50, check.p99);
    std::printf("%-34s %9s %9s | %-40s %9s %9s | %8s\n", "ours", "p50", "p99", "peer", "p50", "p99", "ours/peer");

    // The yardstick reads the length of every tag on every object and adds them up, without
    // counting per thread or building any output.
    const Percentiles onePass = timeWarmCalls(calls, [&] {
        size_t tags = 0;
        for (const auto &[id, object] : project.objects())
            for (const QString &tag : object->plotThreadIds())
                tags += size_t(tag.size());
        benchSink = benchSink + tags;
    });
    // One callable serves both the warm and the after-a-change row, so the two differ only in what
    // happens before the call.
    const auto listThreads = [&] { mustSucceed(registry.callTool(QStringLiteral("list_plot_threads"), {})); };
    const Percentiles threadList = timeWarmCalls(calls, listThreads);
    row("list_plot_threads", threadList, "one pass over every object's tags", onePass);
    // A change to one tagged scene: the next listing counts that scene's tags
    // again.
    core::content::ContentObject *retagged = nullptr;
    // The set-up tagged every document, so this stops at the first one. The pointer stays usable
    // because the object remains in the project.
    for (const auto &[id, object] : project.objects()) {
        if (object->kind() == core::content::ObjectKind::document && !object->plotThreadIds().empty()) {
            retagged = object.get();
            break;
        }
    }
    // A copy of the list, needed for the ids; the edits below change which threads the scene
    // carries, not the threads.
    const std::vector<core::plot::PlotThread> threads = project.plotThreads();
    int retag = 0;
    const Percentiles threadListCold = timeCallsAfter(
        calls,
        [&] {
            // Advancing the counter gives the scene a different pair each time, so each push is a
            // real change. The two ids are nine apart and wrap around: 195 gives threads 195 and
            // 4. The change is not saved, as only the listing that follows is measured.
            ++retag;
            ws->undoStack().push(std::make_unique<core::plot::SetObjectPlotThreadsCommand>(retagged,
                std::vector<QString> { threads[size_t(retag % 200)].id, threads[size_t((retag + 9) % 200)].id }));
        },
        listThreads);
    row("list_plot_threads after a change", threadListCold, "one pass over every object's tags", onePass);
    const auto listTasks = [&] {
        mustSucceed(registry.callTool(QStringLiteral("list_tasks"),
            { { QStringLiteral("board"), QStringLiteral("Tasks") }, { QStringLiteral("include_done"), false } }));
    };
    // Counts the tasks of all boards, done or not, by adding the comparison's true or false as 1
    // or 0. It formats and sorts nothing, so it is the bare cost of finding them.
    const Percentiles pickTasks = timeWarmCalls(calls, [&] {
        size_t tasks = 0;
        for (const auto &[id, object] : project.objects())
            tasks += object->kind() == core::content::ObjectKind::task;
        benchSink = benchSink + tasks;
    });
    const Percentiles taskList = timeWarmCalls(calls, listTasks);
    row("list_tasks (one board)", taskList, "one pass picking the tasks", pickTasks);
    // A change to one listed task: the next listing formats that task again
    // and orders the rows.
    core::task::Task *moved = nullptr;
    for (const auto &[id, object] : project.objects()) {
        auto *task = dynamic_cast<core::task::Task *>(object.get());
        // The same conditions as the listing's arguments, board "Tasks" and not done. A task
        // outside them could change without touching the listed rows, and the cold row would then
        // measure nothing new.
        if (task && task->board() == u"Tasks" && !task->done()) {
            moved = task;
            break;
        }
    }
    int move = 0;
    const Percentiles taskListCold = timeCallsAfter(
        calls,
        [&] {
            // The column number cycles through 1 to 6 and 0, so two pushes in a row never set the
            // same status.
            ws->undoStack().push(
                std::make_unique<core::task::SetTaskStatusCommand>(moved, QStringLiteral("Column %1").arg(++move % 7)));
        },
        listTasks);
    row("list_tasks after a change", taskListCold, "one pass picking the tasks", pickTasks);

    // Looked up once, outside the timing. The peer gets the source directly, while the tool has to
    // find it by its key on each call.
    const core::research::Source *cited = nullptr;
    for (const auto &[id, object] : project.objects()) {
        const auto *source = dynamic_cast<const core::research::Source *>(object.get());
        if (source && source->citationKey() == u"key500")
            cited = source;
    }
    const Percentiles cite = timeWarmCalls(calls, [&] {
        mustSucceed(registry.callTool(QStringLiteral("cite"),
            { { QStringLiteral("source"), QStringLiteral("key500") },
                { QStringLiteral("style"), QStringLiteral("chicago") } }));
    });
    // The peer formats both the in-text citation and the bibliography entry, and adds their
    // lengths to the sink so that neither can be dropped.
    row("cite (by key, chicago)", cite, "formatting the citation alone", timeWarmCalls(calls, [&] {
        benchSink = benchSink
            + size_t(app::publishing::formatInTextCitation(*cited, app::publishing::CitationStyle::Chicago, QString())
                         .size())
            + size_t(app::publishing::formatBibliographyEntry(*cited, app::publishing::CitationStyle::Chicago).size());
    }));

    // Table 84 nests down to Table 99: sixteen levels, each rolling dice too.
    std::map<QString, const core::ttrpg::RandomTable *> tablesByTitle;
    for (const auto &[id, object] : project.objects()) {
        // Titles are stored in lower case, which the lookup below must match; a key in its
        // original spelling would never be found.
        if (const auto *table = dynamic_cast<const core::ttrpg::RandomTable *>(object.get()))
            tablesByTitle[table->title().toLower()] = table;
    }
    // Shared by the tool and its peer and increased before each roll, so no seed is used twice.
    // The two sides roll different outcomes, but every outcome leads on to the next table, so both
    // go through the same sixteen levels.
    quint64 seed = 0;
    const Percentiles roll = timeWarmCalls(calls, [&] {
        // The seed travels as text, which keeps a 64-bit number exact; a JSON number held as a
        // double would not above 2^53.
        mustSucceed(registry.callTool(QStringLiteral("roll"),
            { { QStringLiteral("table"), QStringLiteral("Table 84") },
                { QStringLiteral("seed"), QString::number(++seed) } }));
    });
    row("roll on a nested table", roll, "rolling it with a plain lookup", timeWarmCalls(calls, [&] {
        // Trims the name and lowers its case to match the map's keys, and returns null for a table
        // that does not exist.
        const app::ttrpg::RandomTableLookup lookup = [&](const QString &name) -> const core::ttrpg::RandomTable * {
            const auto found = tablesByTitle.find(name.trimmed().toLower());
            return found == tablesByTitle.end() ? nullptr : found->second;
        };
        benchSink = benchSink
            + size_t(
                app::ttrpg::rollRandomTable(*tablesByTitle.at(QStringLiteral("table 84")), ++seed, lookup).text.size());
    }));

    // Shared by both changing tools and the plain save. It only goes up, so the statuses and tags
    // written below are new each time and no call repeats a value already set.
    int round = 0;
    // Runs once, at the definition, and yields the id of the first entity. qFatal does not return,
    // so the lambda needs no value after the loop.
    const ContentId entity = [&] {
        for (const auto &[id, object] : project.objects()) {
            if (object->kind() == core::content::ObjectKind::entity)
                return id;
        }
        qFatal("no entity");
    }();
    // Each changing call is timed in turns with its peer, one change and a
    // plain save, so both meet the same state of the machine.
    const std::function<void()> plainSave = [&] {
        // Replaces the entity's tags with a single new one. That is a small real change, so the
        // save that follows has something to write.
        ws->undoStack().push(std::make_unique<core::content::SetObjectTagsCommand>(
            project.object(entity), std::set<QString> { QStringLiteral("save %1").arg(++round) }));
        if (!ws->save().ok())
            qFatal("save failed");
    };
    const auto [updateTask, updateTaskPeer] = bench::timeInTurns(
        calls,
        [&] {
            // The status carries the round number, so the task really changes on each call.
            mustSucceed(registry.callTool(QStringLiteral("update_task"),
                { { QStringLiteral("task"), QStringLiteral("Task 700") },
                    { QStringLiteral("status"), QStringLiteral("Pass %1").arg(++round) } }));
        },
        plainSave);
    row("update_task (status)", updateTask, "one change and a plain save", updateTaskPeer);
    const auto [tagging, taggingPeer] = bench::timeInTurns(
        calls,
        [&] {
            // The plain save also advances the counter, so calls taken in turns move two steps at
            // a time. After threads 7 and 8 come 9 and 10, and the document never keeps a thread
            // from the call before.
            ++round;
            mustSucceed(registry.callTool(QStringLiteral("set_document_threads"),
                { { QStringLiteral("document"), QStringLiteral("Chapter 12") },
                    { QStringLiteral("threads"),
                        QJsonArray { QStringLiteral("Thread %1").arg(round % 200),
                            QStringLiteral("Thread %1").arg((round + 1) % 200) } } }));
        },
        plainSave);
    row("set_document_threads (two)", tagging, "one change and a plain save", taggingPeer);

    std::printf("\n");
    printGoal("list_plot_threads p99", threadList.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    // Stricter than the other read goals: the warm listing must beat one bare pass over the tags,
    // and nothing is added for the check.
    printGoal("list_plot_threads p50", threadList.p50, "one pass over every object's tags p50", onePass.p50);
    // The first listing after a change gets the same limit as a warm one. With a check p99 of 2 ms
    // that is 7 ms for the call alone.
    printGoal("list_plot_threads after a change p99", threadListCold.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    printGoal("list_tasks p99", taskList.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    printGoal("list_tasks after a change p99", taskListCold.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    printGoal("cite p99", cite.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    printGoal("roll on a nested table p99", roll.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    // The check is added to both sides, since neither timing includes it. With a check of 2 ms and
    // a plain save of 8 ms the limit is 11 ms, so the tool itself may take 9 ms.
    printGoal("update_task p50", updateTask.p50 + check.p50, "1.1x (pre-call check + plain save) p50",
        1.1 * (check.p50 + updateTaskPeer.p50));
    printGoal("set_document_threads p50", tagging.p50 + check.p50, "1.1x (pre-call check + plain save) p50",
        1.1 * (check.p50 + taggingPeer.p50));
    std::printf("ours/peer: p50 over p50. Wall time, warm cache (one untimed call before each row), in process without "
                "the pre-call check (the goals add it).\n");
    // The exit code says nothing about the goals, which are only printed; a failed save ends the
    // run earlier through qFatal.
    return 0;
}
