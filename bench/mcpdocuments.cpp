// The manuscript document tools on the storage benchmark's 20,000-object
// project (6,000 documents), each figure next to the yardstick it names:
//   pre-call check, nothing changed   a stat walk of the folder (what the
//                                     goals below add to each call)
//   get_document                      reading the body and counting its words
//   get_manuscript_tree               one pass counting every document, and
//                                     one pass writing every document's line
//                                     from its cached count
//   find_replace listing              matching the word in every body alone
//   update_document, append_to_       one change and a plain save
//   document, add_footnote,
//   create_document
//   the same through inkwarden-mcp    the same call in process (the server
//   (JSON-RPC over a pipe)            adds the pre-call check and the
//                                     transport), and cat echoing a line
// Then the goals: get_document p99 under 5 ms plus the check, the tree under
// 3x the cached pass, a changing call under 1.1x (check + plain save).
//
//   build/bench/bench_mcpdocuments [--calls=50]

#include "bench/linepipe.h"
#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/document/plaintext.h"
#include "app/index/documentindex.h"
#include "app/markup/findreplace.h"
#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "server/externalchanges.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace iw;
using bench::mustSucceed;
using bench::Percentiles;
using bench::printGoal;
using bench::timeCalls;
using bench::timeCallsAfter;
using core::foundation::ContentId;

namespace {

void row(const char *what, Percentiles ours, const char *peerName, Percentiles peer)
{
    std::printf("%-38s %9.2f %9.2f | %-40s %9.2f %9.2f | %7.1fx\n", what, ours.p50, ours.p99, peerName, peer.p50,
        peer.p99, peer.p50 > 0 ? ours.p50 / peer.p50 : 0.0);
    std::fflush(stdout);
}

void mustAnswer(const QByteArray &answer)
{
    if (!answer.contains("\"result\"") || answer.contains("\"isError\":true"))
        qFatal("the call failed: %s", answer.constData());
}

QByteArray jsonText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    int calls = bench::callsArgument(application.arguments(), 50);
    QTemporaryDir home;
    bench::useDataHomeIn(home);

    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject project(20000);
    auto ws = bench::openWorkspace(project.folder);
    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);

    std::vector<const core::document::Document *> documents;
    for (const auto &[id, object] : ws->project().objects()) {
        if (const auto *document = dynamic_cast<const core::document::Document *>(object.get()))
            documents.push_back(document);
    }
    auto *scene = ws->project().objectAs<core::document::Document>(project.editedScene);
    const QString sceneTitle = scene->title();
    // Kept apart from the scene, which the server part below outlives.
    const QString sceneParent = scene->parentId().isNull() ? QString() : scene->parentId().toString();
    const QJsonObject sceneArguments { { QStringLiteral("title"), sceneTitle } };
    std::printf("Document tools on %d objects (%d documents), %d calls each; ms, p50 and p99\n", project.objects,
        int(documents.size()), calls);
    std::printf("%-38s %9s %9s | %-40s %9s %9s | %8s\n", "ours", "p50", "p99", "peer", "p50", "p99", "ours/peer");

    // What the server does before every call when nobody else saved.
    Percentiles check;
    Percentiles checkAfterSave;
    {
        app::workspace::ProjectWatch watch;
        watch.watch(ws.get());
        // The watch's first check walks the folder once; the server pays that
        // on its first call only.
        if (!server::adoptExternalChanges(*ws, &watch).ok())
            qFatal("the check failed");
        check = timeCalls(calls, [&] {
            if (!server::adoptExternalChanges(*ws, &watch).ok())
                qFatal("the check failed");
        });
        const Percentiles walk = timeCalls(calls, [&] { bench::statWalk(project.folder); });
        row("pre-call check, nothing changed", check, "stat walk of the folder", walk);
        // What a call pays after the previous call saved: the watch names the
        // files that save wrote.
        int saves = 0;
        const ContentId tagged = documents.front()->id();
        checkAfterSave = timeCallsAfter(
            calls,
            [&] {
                ws->undoStack().push(std::make_unique<core::content::SetObjectTagsCommand>(
                    ws->project().object(tagged), std::set<QString> { QStringLiteral("check %1").arg(++saves) }));
                if (!ws->save().ok())
                    qFatal("save failed");
            },
            [&] {
                if (!server::adoptExternalChanges(*ws, &watch).ok())
                    qFatal("the check failed");
            });
        row("pre-call check after our own save", checkAfterSave, "stat walk of the folder", walk);
    }

    // The first call after the project opened builds the document index.
    {
        QElapsedTimer first;
        first.start();
        mustSucceed(registry.callTool(QStringLiteral("get_document"), sceneArguments));
        const double ms = double(first.nsecsElapsed()) / 1e6;
        row("get_document, first call (index)", { ms, ms }, "reading the body, counting its words",
            timeCalls(calls, [&] {
                (void)core::document::countWords(app::document::documentRenderedText(*scene));
                (void)scene->body().size();
            }));
    }
    const Percentiles getDocument
        = timeCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_document"), sceneArguments)); });
    row("get_document", getDocument, "reading the body, counting its words", timeCalls(calls, [&] {
        (void)core::document::countWords(app::document::documentRenderedText(*scene));
        (void)scene->body().size();
    }));
    const int treeCalls = std::max(3, calls / 10);
    const Percentiles tree
        = timeCalls(treeCalls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_manuscript_tree"), {})); });
    row("get_manuscript_tree", tree, "one pass counting every document", timeCalls(treeCalls, [&] {
        qint64 words = 0;
        for (const core::document::Document *document : documents)
            words += core::document::countWords(app::document::documentRenderedText(*document));
        (void)words;
    }));
    app::index::DocumentIndex cachedCounts;
    cachedCounts.update(ws->project());
    for (const core::document::Document *document : documents)
        (void)cachedCounts.wordCount(*document);
    // The least a tree answer takes once counts are cached: each document's
    // line written from its count, in object order, without the tree walk.
    const Percentiles cachedPass = timeCalls(treeCalls, [&] {
        app::index::DocumentIndex &index = cachedCounts;
        QStringList lines;
        qint64 words = 0;
        for (const core::document::Document *document : documents) {
            const int count = index.wordCount(*document);
            words += count;
            lines << QStringLiteral("%1- %2 (%3, %4 words)%5")
                         .arg(QString(2, u' '), document->title(), core::document::documentKindName(document->kind()),
                             QString::number(count), QString());
        }
        (void)lines.join(u'\n');
        (void)words;
    });
    row("get_manuscript_tree", tree, "one pass writing lines, cached counts", cachedPass);
    const QJsonObject listing { { QStringLiteral("find"), QStringLiteral("lantern") } };
    const QRegularExpression lantern = app::markup::findPattern({ QStringLiteral("lantern"), false, false, false });
    const Percentiles listingTimes
        // Every scene holds the word, so the answer passes the result limit and
        // is refused as a whole: the time is that of the listing and the refusal.
        = timeCalls(treeCalls, [&] { (void)registry.callTool(QStringLiteral("find_replace"), listing); });
    row("find_replace listing (over the limit)", listingTimes, "matching every body alone", timeCalls(treeCalls, [&] {
        size_t found = 0;
        for (const core::document::Document *document : documents)
            found += app::markup::findMatches(document->body(), lantern).size();
        (void)found;
    }));

    int round = 0;
    const ContentId entity = [&] {
        for (const auto &[id, object] : ws->project().objects()) {
            if (object->kind() == core::content::ObjectKind::entity)
                return id;
        }
        qFatal("no entity");
    }();
    const Percentiles plainSave = timeCalls(calls, [&] {
        ws->undoStack().push(std::make_unique<core::content::SetObjectTagsCommand>(
            ws->project().object(entity), std::set<QString> { QStringLiteral("save %1").arg(++round) }));
        if (!ws->save().ok())
            qFatal("save failed");
    });
    const auto withText = [&](const char *key, const QString &text) {
        QJsonObject arguments = sceneArguments;
        arguments.insert(QString::fromLatin1(key), text);
        return arguments;
    };
    struct ChangingCall
    {
        const char *name;
        const char *tool;
        std::function<QJsonObject()> arguments;
        Percentiles inProcess;
    };
    ChangingCall changing[] = {
        { "update_document (status)", "update_document",
            [&] { return withText("status", QStringLiteral("Pass %1").arg(++round)); }, {} },
        { "append_to_document", "append_to_document",
            [&] { return withText("text", QStringLiteral("The gate stood open.")); }, {} },
        { "add_footnote", "add_footnote", [&] { return withText("text", QStringLiteral("A note.")); }, {} },
        // Last, as it adds a document per call.
        { "create_document (under the chapter)", "create_document",
            [&] {
                QJsonObject arguments { { QStringLiteral("title"), QStringLiteral("Bench note %1").arg(++round) },
                    { QStringLiteral("body"), QStringLiteral("A short note.") } };
                if (!sceneParent.isEmpty())
                    arguments.insert(QStringLiteral("parent_id"), sceneParent);
                return arguments;
            },
            {} },
    };
    for (ChangingCall &call : changing) {
        call.inProcess = timeCalls(
            calls, [&] { mustSucceed(registry.callTool(QString::fromLatin1(call.tool), call.arguments())); });
        row(call.name, call.inProcess, "one change and a plain save", plainSave);
    }

    // Through the server over a pipe: the same calls, on the same project.
    ws.reset();
    Percentiles serverGetDocument;
    {
        bench::LinePipe serverPipe(QStringLiteral(IW_MCP_SERVER), { project.folder });
        bench::LinePipe cat(QStringLiteral("cat"), {});
        const QByteArray getLine = bench::toolCallLine("get_document", jsonText(sceneArguments));
        const QByteArray listLine = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";
        row("server: tools/list (no tool call)", timeCalls(calls, [&] { serverPipe.roundTrip(listLine); }),
            "cat echoing the line", timeCalls(calls, [&] { cat.roundTrip(listLine); }));
        serverPipe.roundTrip(getLine);
        serverGetDocument = timeCalls(calls, [&] { mustAnswer(serverPipe.roundTrip(getLine)); });
        row("server: get_document", serverGetDocument, "the same in process", getDocument);
        const QByteArray treeLine = bench::toolCallLine("get_manuscript_tree", "{}");
        serverPipe.roundTrip(treeLine);
        row("server: get_manuscript_tree", timeCalls(treeCalls, [&] { mustAnswer(serverPipe.roundTrip(treeLine)); }),
            "the same in process", tree);
        const QByteArray listingLine = bench::toolCallLine("find_replace", jsonText(listing));
        row("server: find_replace listing", timeCalls(treeCalls, [&] { serverPipe.roundTrip(listingLine); }),
            "the same in process", listingTimes);
        for (const ChangingCall &call : changing) {
            const QByteArray name = QByteArray("server: ") + call.name;
            row(name.constData(),
                timeCalls(calls,
                    [&] {
                        mustAnswer(serverPipe.roundTrip(bench::toolCallLine(call.tool, jsonText(call.arguments()))));
                    }),
                "the same in process", call.inProcess);
        }
    }

    std::printf("\n");
    printGoal("get_document p99", getDocument.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    printGoal("server: get_document p99", serverGetDocument.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    printGoal("get_manuscript_tree p50", tree.p50, "3x the cached pass p50", 3.0 * cachedPass.p50);
    for (const ChangingCall &call : changing) {
        printGoal((std::string(call.name) + " p50").c_str(), call.inProcess.p50 + checkAfterSave.p50,
            "1.1x (pre-call check + plain save) p50", 1.1 * (checkAfterSave.p50 + plainSave.p50));
    }
    std::printf("ours/peer: p50 over p50. Wall time, warm cache; in process without the pre-call check (the goals "
                "add it), the server as a child process.\n");
    return 0;
}
