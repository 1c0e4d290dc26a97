// The export, import and content-pack tools in process on the storage
// benchmark's 20,000-object project, each figure next to the yardstick it
// names:
//   export_manuscript (md, docx)   compiling, rendering and writing the same
//                                  file without the tool
//   pre-export check               the md export itself (goal: under 5 %)
//   export_codex, export_data      the publishing call and the write alone
//   save_content_pack (100)        writeContentPack of the same ids (goal:
//                                  under 100 ms)
//   apply_content_pack             building the step, pushing it and saving
//   import_file (2,000 notes)      reading the vault with the importer alone
//
//   build/bench/bench_mcpexport [--calls=20]

#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/import/obsidianimport.h"
#include "app/mcp/exchange/exportimport.h"
#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/framework/toolpaths.h"
#include "app/mcp/toolfamilies.h"
#include "app/persistence/contentpack.h"
#include "app/publishing/codexexport.h"
#include "app/publishing/dataexport.h"
#include "app/publishing/docxwriter.h"
#include "app/publishing/manuscriptcompile.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSettings>
#include <QtGui/QGuiApplication>

#include <cstdio>

using namespace iw;
using bench::mustSucceed;
using bench::printCallRow;
using bench::timeCalls;
using core::foundation::ContentId;

namespace {

// Writes through app::mcp::writeOutputFile instead of a bare QFile, and ends the process on
// failure, so a yardstick can't report the time of a write that didn't happen. The generated vault
// notes go through it too.
void writeBare(const QString &path, const QByteArray &bytes)
{
    if (const core::foundation::Result<void> written = app::mcp::writeOutputFile(path, bytes); !written)
        qFatal("write failed: %s", qPrintable(written.message()));
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last: QTemporaryDir deletes the folder with the
    // settings, packs and vault only once the workspaces and registries below are gone.
    QTemporaryDir home;
    bench::useDataHomeIn(home);
    // Has to come before the first QSettings, which on Linux looks up this variable to find its
    // folder. Set later, the allowed folder written below could end up in the real settings of
    // whoever runs the benchmark.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QGuiApplication application(argc, argv);
    int calls = bench::callsArgument(application.arguments(), 20);
    // The default 20 calls give 5 heavy ones. Below 12 the quotient drops under 3, and the floor
    // keeps three samples for the percentiles.
    const int heavyCalls = std::max(3, calls / 4);

    // The vault and the packs live in a folder the writer allowed.
    const QString incoming = home.filePath(QStringLiteral("incoming"));
    QDir().mkpath(incoming);
    {
        // Stored and synced before any tool is registered or called, so the folder is already
        // allowed by the time a tool looks at the setting.
        QSettings settings(QStringLiteral("Brackenfold Games"), QStringLiteral("Inkwarden"));
        settings.setValue(QString::fromLatin1(app::mcp::kAllowedToolFoldersKey), incoming);
        settings.sync();
    }

    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject project(20000);
    auto ws = bench::openWorkspace(project.folder);
    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);
    const QString exports = app::mcp::toolExportsFolder(*ws);

    std::printf("Export, import and content-pack tools on %d objects, %d calls each (%d for the heavy ones); ms, p50 "
                "and p99\n",
        project.objects, calls, heavyCalls);
    bench::printCallHeader();

    // Compiles afresh on each call and is called inside the timed lambdas, so the md and docx
    // yardsticks both pay for collecting the sections. The options only point at the workspace's
    // libraries, so ws has to stay open as long as this is used.
    const auto compile = [&]() {
        app::publishing::CompileOptions options;
        options.expandEmbeds = true;
        options.libraries = &ws->libraries();
        return app::publishing::collectManuscriptSections(ws->project(), options);
    };
    const QJsonObject markdown { { QStringLiteral("format"), QStringLiteral("md") },
        { QStringLiteral("output_path"), QStringLiteral("book.md") } };
    // Kept in a variable because it serves twice: as the tool's figure in the next row and as the
    // yardstick of the pre-export check.
    const bench::Percentiles markdownExport
        = timeCalls(heavyCalls, [&] { mustSucceed(registry.callTool(QStringLiteral("export_manuscript"), markdown)); });
    printCallRow("export_manuscript md", markdownExport, "compile, render, write", timeCalls(heavyCalls, [&] {
        writeBare(exports + QStringLiteral("/bare.md"), app::publishing::renderManuscriptMarkdown(compile()).toUtf8());
    }));
    const QJsonObject word { { QStringLiteral("format"), QStringLiteral("docx") },
        { QStringLiteral("output_path"), QStringLiteral("book.docx") } };
    // Both timings are arguments of one call, and C++ doesn't fix which is evaluated first.
    // Neither side may therefore depend on what the other leaves behind; here they write to
    // different file names.
    printCallRow("export_manuscript docx",
        timeCalls(heavyCalls, [&] { mustSucceed(registry.callTool(QStringLiteral("export_manuscript"), word)); }),
        "compile, build the docx, write", timeCalls(heavyCalls, [&] {
            writeBare(exports + QStringLiteral("/bare.docx"), app::publishing::buildDocx(compile()));
        }));
    // Compares a count over all calls with an export timed over the heavy calls only. For scale,
    // an export of 200 ms would leave the check 10 ms under the 5 % goal.
    printCallRow("pre-export check (excluded count)",
        timeCalls(calls, [&] { (void)app::mcp::countExcludedForExport(*ws); }), "export_manuscript md (goal < 5%)",
        markdownExport);

    const QJsonObject codex { { QStringLiteral("output_path"), QStringLiteral("bible.md") } };
    printCallRow("export_codex md",
        timeCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("export_codex"), codex)); }),
        "collect, render, write", timeCalls(calls, [&] {
            writeBare(exports + QStringLiteral("/bare-bible.md"),
                app::publishing::renderCodexMarkdown(app::publishing::collectCodexEntries(ws->project(), QString()))
                    .toUtf8());
        }));
    const QJsonObject data { { QStringLiteral("kind"), QStringLiteral("entities") },
        { QStringLiteral("output_path"), QStringLiteral("entities.json") } };
    printCallRow("export_data entities",
        timeCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("export_data"), data)); }),
        "slice, serialise, write", timeCalls(calls, [&] {
            // Slicing, conversion to indented JSON text and writing all happen inside the timed
            // lambda, so nothing is prepared ahead for the yardstick.
            writeBare(exports + QStringLiteral("/bare-entities.json"),
                QJsonDocument(app::publishing::exportDataSlice(
                                  ws->project(), ws->libraries(), app::publishing::DataExportKind::entities))
                    .toJson(QJsonDocument::Indented));
        }));

    // 100 entities by name; their references widen the pack.
    QJsonArray titles;
    // Filled in step with titles, so both sides pack the same entities in the same order: the tool
    // gets names, the yardstick gets ids.
    std::vector<ContentId> chosen;
    for (const auto &[id, object] : ws->project().objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        // The cast gives null for objects of other kinds. The size test admits the hundredth
        // entity at size 99 and none after it; a project with fewer would simply give a shorter
        // list.
        if (entity && chosen.size() < 100) {
            titles.append(entity->name());
            chosen.push_back(id);
        }
    }
    // Lies under the allowed folder and is read again by the apply rows, so the save row has to
    // run before them. The yardstick writes to bare-pack so that it leaves this pack alone.
    const QString packFolder = incoming + QStringLiteral("/pack");
    const QJsonObject save { { QStringLiteral("objects"), titles }, { QStringLiteral("output_dir"), packFolder } };
    printCallRow("save_content_pack 100 objects",
        timeCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("save_content_pack"), save)); }),
        "writeContentPack of the same ids (< 100)", timeCalls(calls, [&] {
            if (!app::persistence::writeContentPack(ws->project(), chosen, {}, incoming + QStringLiteral("/bare-pack")))
                qFatal("pack write failed");
        }));

    // The pack goes onto a small project of its own, undone between calls.
    bench::StorageProject small(200);
    // A second workspace with its own log and registry, as the first registry works on the large
    // project. The import rows use it too, so neither applying nor importing changes the 20,000
    // objects.
    auto target = bench::openWorkspace(small.folder);
    app::mcp::McpChangeLog targetLog;
    app::mcp::McpServer targetRegistry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(targetRegistry, *target, targetLog);
    // Takes back exactly one undo step and saves, so whatever ran before it must have left its
    // whole change as a single step. It runs inside the timed lambdas, which puts the undo and the
    // second save into both figures of a row.
    const auto undoOnTarget = [&] {
        target->undoStack().undo();
        if (!target->save())
            qFatal("save failed");
    };
    const QJsonObject apply { { QStringLiteral("pack_dir"), packFolder } };
    printCallRow("apply_content_pack (100+ objects)",
        timeCalls(calls,
            [&] {
                mustSucceed(targetRegistry.callTool(QStringLiteral("apply_content_pack"), apply));
                undoOnTarget();
            }),
        "build, push, save (+ the same undo)", timeCalls(calls, [&] {
            app::persistence::ContentPackStats stats;
            // Built anew for each call, because pushing hands the command over to the undo stack.
            // The result is tested before its value is moved out.
            auto command = app::persistence::buildApplyContentPackCommand(&target->project(), packFolder, &stats);
            if (!command)
                qFatal("pack read failed");
            target->undoStack().push(std::move(command).value());
            if (!target->save())
                qFatal("save failed");
            undoOnTarget();
        }));

    // A vault of 2,000 notes in 40 folders.
    const QString vault = incoming + QStringLiteral("/vault");
    bench::ManuscriptProse prose(7);
    for (int i = 0; i < 2000; ++i) {
        // Note 41 goes to folder 1, and each folder gets 50 notes. The arg calls bind to the
        // literal alone, so a percent sign in the vault path is left as it is.
        const QString path = vault + QStringLiteral("/folder %1/note %2.md").arg(i % 40).arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Each note links to the next, and the remainder sends note 1999 back to note 0, so no
        // link lacks a target. Neighbouring numbers fall into different folders, so the links all
        // cross folders.
        writeBare(path, (prose.text(200) + QStringLiteral("\n\nSee [[note %1]].\n").arg((i + 1) % 2000)).toUtf8());
    }
    const QJsonObject import { { QStringLiteral("path"), vault },
        { QStringLiteral("format"), QStringLiteral("obsidian") } };
    printCallRow("import_file (2,000-note vault)",
        timeCalls(heavyCalls,
            [&] {
                mustSucceed(targetRegistry.callTool(QStringLiteral("import_file"), import));
                undoOnTarget();
            }),
        "importObsidian, push, save (+ undo)", timeCalls(heavyCalls, [&] {
            app::import::ImportedManuscript manuscript = app::import::importObsidian(vault);
            // The macro joins all the additions into one step. Without it the single undo below
            // would remove only the last document, and the others would pile up in the project
            // from call to call.
            target->undoStack().beginMacro(QStringLiteral("import"));
            for (auto &document : manuscript.documents)
                target->undoStack().push(
                    std::make_unique<core::content::AddObjectCommand>(&target->project(), std::move(document)));
            target->undoStack().endMacro();
            if (!target->save())
                qFatal("save failed");
            undoOnTarget();
        }));
    // The goals stand only in the row labels, so slow figures still end in 0; a failed write or
    // save has already stopped the program through qFatal.
    return 0;
}
