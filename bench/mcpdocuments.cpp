// The manuscript document tools in process on the storage benchmark's
// 20,000-object project (6,000 documents), each figure next to the yardstick
// it names:
//   get_document                  reading the body and counting its words
//   get_manuscript_tree           one pass counting every document's words
//   find_replace listing          matching the word in every body alone
//   update_document, append_to_   one change and a plain save
//   document, add_footnote
//
//   build/bench/bench_mcpdocuments [--calls=50]

#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/document/markup/findreplace.h"
#include "app/document/plaintext.h"
#include "app/mcp/changerunner.h"
#include "app/mcp/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace iw;
using bench::mustSucceed;
using bench::Percentiles;
using bench::timeCalls;
using core::foundation::ContentId;

namespace {

using bench::mustSucceed;
using bench::Percentiles;
using bench::timeCalls;

void row(const char *what, Percentiles ours, const char *peerName, Percentiles peer)
{
    bench::printCallRow(what, ours, peerName, peer);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    int calls = 50;
    for (const QString &argument : application.arguments()) {
        if (argument.startsWith(QStringLiteral("--calls=")))
            calls = std::max(3, argument.mid(8).toInt());
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));

    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject project(20000);
    auto opened = app::workspace::Workspace::open(project.folder);
    if (!opened.ok())
        qFatal("open failed: %s", qPrintable(opened.message()));
    auto ws = std::move(opened).value();
    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);

    std::vector<const core::document::Document *> documents;
    for (const auto &[id, object] : ws->project().objects()) {
        if (const auto *document = dynamic_cast<const core::document::Document *>(object.get()))
            documents.push_back(document);
    }
    auto *scene = ws->project().objectAs<core::document::Document>(project.editedScene);
    const QJsonObject sceneArguments { { QStringLiteral("title"), scene->title() } };
    std::printf("Document tools on %d objects (%d documents), %d calls each; ms, p50 and p99\n", project.objects,
        int(documents.size()), calls);
    bench::printCallHeader();

    row("get_document",
        timeCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_document"), sceneArguments)); }),
        "reading the body, counting its words", timeCalls(calls, [&] {
            (void)core::document::countWords(app::document::documentRenderedText(*scene));
            (void)scene->body().size();
        }));
    const int treeCalls = std::max(3, calls / 10);
    row("get_manuscript_tree",
        timeCalls(treeCalls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_manuscript_tree"), {})); }),
        "one pass counting every document", timeCalls(treeCalls, [&] {
            qint64 words = 0;
            for (const core::document::Document *document : documents)
                words += core::document::countWords(app::document::documentRenderedText(*document));
            (void)words;
        }));
    const QJsonObject listing { { QStringLiteral("find"), QStringLiteral("lantern") } };
    const QRegularExpression lantern = app::document::findPattern({ QStringLiteral("lantern"), false, false, false });
    row("find_replace listing (over the limit)",
        // Every scene holds the word, so the answer passes the result limit and
        // is refused as a whole: the time is that of the listing and the refusal.
        timeCalls(treeCalls, [&] { (void)registry.callTool(QStringLiteral("find_replace"), listing); }),
        "matching every body alone", timeCalls(treeCalls, [&] {
            size_t found = 0;
            for (const core::document::Document *document : documents)
                found += app::document::findMatches(document->body(), lantern).size();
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
    row("update_document (status)",
        timeCalls(calls,
            [&] {
                QJsonObject arguments = sceneArguments;
                arguments.insert(QStringLiteral("status"), QStringLiteral("Pass %1").arg(++round));
                mustSucceed(registry.callTool(QStringLiteral("update_document"), arguments));
            }),
        "one change and a plain save", plainSave);
    row("append_to_document",
        timeCalls(calls,
            [&] {
                QJsonObject arguments = sceneArguments;
                arguments.insert(QStringLiteral("text"), QStringLiteral("The gate stood open."));
                mustSucceed(registry.callTool(QStringLiteral("append_to_document"), arguments));
            }),
        "one change and a plain save", plainSave);
    row("add_footnote",
        timeCalls(calls,
            [&] {
                QJsonObject arguments = sceneArguments;
                arguments.insert(QStringLiteral("text"), QStringLiteral("A note."));
                mustSucceed(registry.callTool(QStringLiteral("add_footnote"), arguments));
            }),
        "one change and a plain save", plainSave);
    std::printf("ours/peer: p50 over p50. Wall time, warm cache, no pre-call check.\n");
    return 0;
}
