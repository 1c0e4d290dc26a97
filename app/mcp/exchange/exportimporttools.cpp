/*
 * Binds ten tools to their handlers, each with a name, a description for the client and a schema
 * of its arguments. A call reaches its handler by one of three routes: tools that leave the
 * project alone go straight to a handler taking a const workspace, the two that change it pass
 * through runMutation with a label and the change log, and get_analytics and save_content_pack
 * have lambdas of their own because their functions take other parameters. The registered lambdas
 * refer to the workspace, and the changing ones also to the log, so both must outlive the server's
 * use of the tools.
 */
#include "app/document/healthreport.h"
#include "app/mcp/exchange/exportimport.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/workspace/workspace.h"

#include <QtCore/QCoreApplication>

namespace iw::app::mcp {

namespace {

using WorkspaceHandler = McpToolResult (*)(const workspace::Workspace &, const QJsonObject &);
using PackChangingHandler = McpToolResult (*)(
    core::project::Project &, core::undo::UndoStack &, const workspace::Workspace &, const QJsonObject &);

// Exports and the other tools that read the project through the workspace
// (its folder, its libraries): no undo step and no save, even when they
// write files.
void registerWorkspaceTool(
    McpServer &server, workspace::Workspace &workspace, McpToolSpec spec, WorkspaceHandler handler)
{
    // The workspace is captured by reference, so a call works on its state at that moment and not
    // on the state at registration. The handler is a plain function pointer and is copied, because
    // the parameter is gone by the time a call arrives. Its type takes the workspace as const, so
    // a handler needing to change it does not fit here and belongs on the route below.
    server.registerTool(
        std::move(spec), [&workspace, handler](const QJsonObject &arguments) { return handler(workspace, arguments); });
}

// The two changing tools also read files relative to the workspace.
void registerWorkspaceChanging(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log, McpToolSpec spec,
    const QString &label, PackChangingHandler handler)
{
    // The label must be captured by value: the callers pass a temporary string that dies at the
    // end of the registering statement, and a reference to it would dangle at the first call.
    server.registerTool(std::move(spec), [&workspace, &log, label, handler](const QJsonObject &arguments) {
        // The project and the undo stack are looked up inside the inner lambda, so the handler
        // gets those current when runMutation calls it. That lambda captures everything by
        // reference, including the arguments of this call, so it must not be kept beyond the call.
        return runMutation(workspace, log, label,
            [&]() { return handler(workspace.project(), workspace.undoStack(), workspace, arguments); });
    });
}

// Turns a braced list of name and schema pairs into the "properties" object that objectSchema()
// takes. An empty list gives an empty object, and a name listed twice keeps the last schema,
// because insert() replaces the value of an existing key.
QJsonObject exportProperties(std::initializer_list<std::pair<const char *, QJsonObject>> members)
{
    QJsonObject object;
    // The names are read as Latin-1, so a property name has to stay within that character set;
    // plain ASCII names come through unchanged. QJsonObject keeps its keys sorted, so the order of
    // the list is not the order a client sees: format, output_path, audience comes out as
    // audience, format, output_path.
    for (const auto &[name, schema] : members)
        object.insert(QString::fromLatin1(name), schema);
    return object;
}

} // namespace

// Each schema names its required arguments in a second list of plain strings. Nothing ties these
// to the property names at compile time, so renaming an argument means changing the property, the
// required list, any mention in the description and the key its handler reads.
void registerExportImportTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // The report function returns text and not a tool result, so the lambda wraps it in toolOk().
    // The arguments are ignored, in line with the empty schema, and the report is compiled from
    // the current project on every call.
    server.registerTool({ QStringLiteral("get_analytics"),
                            QStringLiteral("Compiles the manuscript-health report as Markdown: word statistics, the "
                                           "dialogue/narration split, readability, point-of-view balance, a "
                                           "style-issue summary, and world-coverage counts (aggregates only -- no "
                                           "prose)."),
                            emptyObjectSchema() },
        [&workspace](const QJsonObject &) { return toolOk(document::manuscriptHealthReport(workspace.project())); });

    // Only the format and the path are required; the other members are optional, and three of them
    // are described as meant for rtf alone. The description also states when the export is
    // refused, embeds included, so that a client can tell why a call fails. A change to those
    // conditions in the handler has to be matched in this text.
    registerWorkspaceTool(server, workspace,
        { QStringLiteral("export_manuscript"),
            QStringLiteral("Compiles and writes the manuscript to output_path (relative = inside the project's exports "
                           "folder) as md, html, docx, epub, or rtf (standard \"Shunn\" manuscript; give "
                           "author/contact/pen_name). Optional audience and include_synopses. A legacy rich-text body "
                           "is converted to Markdown on the way out, so the exported prose is clean in every format. "
                           "Refused while any document -- or any object an embed pulls in -- is marked \"Exclude from "
                           "AI\"."),
            objectSchema(exportProperties({
                             { "format", stringProperty(QStringLiteral("md, html, docx, epub, or rtf.")) },
                             { "output_path", stringProperty(QStringLiteral("Where to write the file.")) },
                             { "audience", stringProperty(QStringLiteral("Export only this audience's view.")) },
                             { "include_synopses", booleanProperty(QStringLiteral("Emit each document's synopsis.")) },
                             { "title", stringProperty(QStringLiteral("The book title (default: project name).")) },
                             { "author", stringProperty(QStringLiteral("rtf only: the author's legal name.")) },
                             { "contact", stringProperty(QStringLiteral("rtf only: the title-page contact block.")) },
                             { "pen_name", stringProperty(QStringLiteral("rtf only: the byline pen name.")) },
                         }),
                { QStringLiteral("format"), QStringLiteral("output_path") }) },
        exportManuscript);

    // Unlike in export_manuscript, the format is not required, because it has a default: a call
    // with just a document title and an output path is complete and asks for Fountain.
    registerWorkspaceTool(server, workspace,
        { QStringLiteral("export_screenplay"),
            QStringLiteral("Exports one screenplay document to output_path as Fountain (default) or Final Draft "
                           "(.fdx). The document's kind must be screenplay; its body is Fountain source."),
            objectSchema(exportProperties({
                             { "document", stringProperty(QStringLiteral("The screenplay document's title.")) },
                             { "format", stringProperty(QStringLiteral("fountain (default) or fdx.")) },
                             { "output_path",
                                 stringProperty(QStringLiteral(
                                     "Where to write the file (relative = in the project's exports folder).")) },
                         }),
                { QStringLiteral("document"), QStringLiteral("output_path") }) },
        exportScreenplay);

    // Exclusion from AI is described in two strengths here: one excluded document stops the whole
    // site, while an excluded entity is merely left out. The target is a folder, so the argument
    // is output_dir and not the output_path of the single-file exports.
    registerWorkspaceTool(server, workspace,
        { QStringLiteral("export_website"),
            QStringLiteral("Builds the browsable static website (index with client-side search, chapter pages, and "
                           "the world-bible codex pages) into output_dir. Optional audience and site_title. Refused "
                           "while any document is marked \"Exclude from AI\"; excluded entities are omitted. Map pages "
                           "need the desktop exporter and are not generated here."),
            objectSchema(
                exportProperties({
                    { "output_dir", stringProperty(QStringLiteral("The folder to write the site into.")) },
                    { "audience", stringProperty(QStringLiteral("Publish only this audience's view.")) },
                    { "site_title", stringProperty(QStringLiteral("The site title (default: project name).")) },
                }),
                { QStringLiteral("output_dir") }) },
        exportWebsiteTool);

    // The format can be left out because the file extension may decide it: an output_path ending
    // in .html is enough to ask for html. That leaves the path as the only required argument.
    registerWorkspaceTool(server, workspace,
        { QStringLiteral("export_codex"),
            QStringLiteral("Compiles the codex world bible to output_path as md or html (chosen by \"format\" or the "
                           "file extension). Optional audience. Entities marked \"Exclude from AI\" are omitted."),
            objectSchema(exportProperties({
                             { "output_path", stringProperty(QStringLiteral("Where to write the file.")) },
                             { "format", stringProperty(QStringLiteral("md or html.")) },
                             { "audience", stringProperty(QStringLiteral("Export only this audience's view.")) },
                         }),
                { QStringLiteral("output_path") }) },
        exportCodex);

    // Only "kind" is required, since without an output_path the JSON is itself the answer to the
    // call. The tool stays on the read route even when it writes a file, because the project is
    // not altered. The accepted kinds are listed both in the description and in the property text,
    // so a new kind has to be added in both places.
    registerWorkspaceTool(server, workspace,
        { QStringLiteral("export_data"),
            QStringLiteral("Exports a structured JSON slice of the project for migration, diff, or external tooling: "
                           "\"kind\" is entities (fields, aliases, references resolved to names, lifespan), timeline "
                           "(events with dates/participants/locations), sources, plot_threads, or continuity_rules. "
                           "Names, not UUIDs, throughout; deterministic and diff-friendly. Returns the JSON directly, "
                           "or writes it to \"output_path\" when given. \"Exclude from AI\" objects are omitted. "
                           "Read-only."),
            objectSchema(exportProperties({
                             { "kind",
                                 stringProperty(QStringLiteral(
                                     "entities, timeline, sources, plot_threads, or continuity_rules.")) },
                             { "format", stringProperty(QStringLiteral("json (the default).")) },
                             { "output_path",
                                 stringProperty(QStringLiteral(
                                     "Optional file to write the JSON into (relative = inside the project's exports "
                                     "folder); omit to get it back directly.")) },
                         }),
                { QStringLiteral("kind") }) },
        exportData);

    // Long texts are read in parts of at most extractedTextChunk characters. With full parts, a
    // text of 450000 characters takes three calls, at offsets 0, 200000 and 400000; the note in
    // each part gives the offset for the next, so a client need not work it out.
    registerWorkspaceTool(server, workspace,
        { QStringLiteral("extract_document_text"),
            QStringLiteral("Returns the plain text of a document file in the project folder (or a folder the writer "
                           "allowed) -- a PDF, a Word .docx, or a .txt/.md -- so you can read a manuscript and build a "
                           "project from it (create entities for its characters/places/items, add its timeline "
                           "events, bring in its chapters) using the create_* tools. Long texts come in parts: call "
                           "again with \"offset\" to read on. This does NOT run the app's automatic conversion; you "
                           "are the intelligence. Reads document text only, never other files."),
            objectSchema(exportProperties({
                             { "path", stringProperty(QStringLiteral("The .pdf, .docx, or .txt/.md file to read.")) },
                             { "offset",
                                 integerProperty(QStringLiteral(
                                     "Where to start reading, in characters (default 0); the previous part's note "
                                     "gives the next offset.")) },
                         }),
                { QStringLiteral("path") }) },
        extractDocumentText);

    // Goes through runMutation because an import adds to the project. Only the path is required: a
    // missing format means detection, and a missing split means the default of the format. The
    // label at the end is translated here, once, so it keeps the language in force at
    // registration, while the tool's name and description are fixed English text for the client.
    registerWorkspaceChanging(server, workspace, log,
        { QStringLiteral("import_file"),
            QStringLiteral("Imports an external file or folder into the manuscript as one undo step: plain text / "
                           "Markdown, an HTML file (.html/.htm, split into a document tree by headings), a PDF (.pdf, "
                           "its extracted text), an Obsidian vault, a Notion export, yWriter (.yw6/.yw7), a Scrivener "
                           "project, a Word document (.docx), a Manuskript project, or BibTeX (.bib, into the source "
                           "library). \"format\" overrides auto-detection. \"split\" controls how a text/HTML/PDF file "
                           "is broken into documents; \"parent\" nests the whole import under an existing document."),
            objectSchema(exportProperties({
                             { "path", stringProperty(QStringLiteral("The file or folder to import.")) },
                             { "format",
                                 stringProperty(QStringLiteral("text, html, pdf, obsidian, ywriter, scrivener, word, "
                                                               "notion, manuskript, or bibtex (omit to "
                                                               "auto-detect).")) },
                             { "split",
                                 stringProperty(QStringLiteral(
                                     "For a text/HTML/PDF file: \"none\" = one document, \"auto\" = split at the "
                                     "shallowest heading, or \"h1\"..\"h6\" = split at that heading level (omit for "
                                     "the format's default). Ignored by folder/project imports.")) },
                             { "parent",
                                 stringProperty(QStringLiteral("Title of an existing document to nest the import under "
                                                               "(the imported root becomes its child).")) },
                         }),
                { QStringLiteral("path") }) },
        QCoreApplication::translate("ExportImportTools", "MCP: import file"), importFileTool);

    // The promise that a pack can be applied again rests on the handler: a second run finds
    // everything present, adds nothing and pushes no command, so "one undo step" holds only for a
    // run that adds something.
    registerWorkspaceChanging(server, workspace, log,
        { QStringLiteral("apply_content_pack"),
            QStringLiteral("Overlays a content-pack folder onto the project: its categories and objects are added; "
                           "anything already present (by id) is skipped, so re-applying a pack is idempotent. One "
                           "undo step."),
            objectSchema(exportProperties({
                             { "pack_dir", stringProperty(QStringLiteral("The content-pack folder to apply.")) },
                         }),
                { QStringLiteral("pack_dir") }) },
        QCoreApplication::translate("ExportImportTools", "MCP: apply content pack"), applyContentPack);

    // Registered directly because saveContentPack() takes the project as well as the workspace,
    // which fits neither handler type. It takes both as const, so it needs no runMutation and
    // leaves no undo step. The schema asks for an array of strings but does not say that it must
    // hold something; the handler itself refuses an empty one. The four manifest texts are
    // optional.
    server.registerTool(
        { QStringLiteral("save_content_pack"),
            QStringLiteral("Writes the chosen objects (addressed by title) plus every category they reference as a "
                           "content-pack folder at output_dir, with an optional manifest "
                           "(name/description/author/version). The project itself is not changed."),
            objectSchema(exportProperties({
                             { "objects",
                                 arrayProperty(QStringLiteral("Titles of the objects to include."),
                                     stringProperty(QStringLiteral("An object's title."))) },
                             { "output_dir", stringProperty(QStringLiteral("The folder to write the pack into.")) },
                             { "name", stringProperty(QStringLiteral("The pack's name.")) },
                             { "description", stringProperty(QStringLiteral("What the pack contains.")) },
                             { "author", stringProperty(QStringLiteral("Who made it.")) },
                             { "version", stringProperty(QStringLiteral("A version label.")) },
                         }),
                { QStringLiteral("objects"), QStringLiteral("output_dir") }) },
        [&workspace](
            const QJsonObject &arguments) { return saveContentPack(workspace.project(), workspace, arguments); });
}

} // namespace iw::app::mcp
