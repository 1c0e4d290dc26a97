/*
 * Supplies the system prompt and the tool list for an assistant request, both shaped by the same
 * allowChanges flag. The set from readOnlyToolNames is the one source for what a read-only request
 * may use: agentToolSpecs filters the offered tools by it, and AssistantToolRunner checks each
 * call against it again. Prompt, specs and runner need the same flag, or the model is told one
 * thing and allowed another.
 */
#include "app/ai/agent/assistanttools.h"

#include "app/mcp/framework/mcpserver.h"

#include <QtCore/QJsonDocument>

namespace iw::app::ai::agent {

QString agentSystemPrompt(bool allowChanges)
{
    // This part is sent in both modes, so the tools it names, get_manuscript_tree and
    // get_document, have to stay in readOnlyToolNames. If either is renamed in the registry, this
    // text and that set must follow.
    const QString base = QStringLiteral(
        "You are an assistant inside Inkwarden, working on the project the user has open. Use the tools to look things "
        "up rather than guessing or asking the user to paste content: the manuscript, the codex, the timeline, the maps "
        "and the spreadsheets are all readable. Address objects by NAME (entities also resolve by alias); when a name "
        "is ambiguous the tool says so. If the user asks about \"the documents\" or \"the story\", read the manuscript "
        "with get_manuscript_tree and get_document -- documents are the prose, and are not codex entities.");
    // The single undo step promised here is kept by the macro that AssistantToolRunner holds open
    // when it is built with allowChanges. Both added paragraphs begin with a space because the
    // base text ends right after its full stop.
    if (allowChanges) {
        return base
            + QStringLiteral(
                " You may also CHANGE the project. Check what already exists before creating anything, then do the "
                "work with tools rather than describing it. Everything you change in one request is a single undo step "
                "for the user. If a request is ambiguous, make a sensible choice and say what you chose. Finish with a "
                "short summary of exactly what you changed.");
    }
    // The quoted name of the switch also appears in readOnlyRefusalText; keep the two alike, so
    // that the user is told of one switch by one name.
    return base
        + QStringLiteral(
            " You can only READ this project. The user has not switched on \"Allow the assistant to make changes\", so "
            "no tool that would create, edit or delete anything is available to you. If they ask for a change, say "
            "that switch needs turning on rather than looking for a tool to do it.");
}

std::vector<AiToolSpec> agentToolSpecs(const mcp::McpServer &server, bool allowChanges)
{
    const QSet<QString> &readOnly = readOnlyToolNames();
    std::vector<AiToolSpec> specs;
    // The loop goes over the registry, not the set, so a name in the set that no tool carries is
    // simply never offered.
    for (const mcp::McpToolSpec &tool : server.tools()) {
        // Leaving a tool out only keeps the model from seeing it. A call made by name anyway is
        // turned away in AssistantToolRunner::run.
        if (!allowChanges && !readOnly.contains(tool.name))
            continue;
        // The schema travels as text, for example {"type":"object"}, without the line breaks and
        // indentation that would lengthen every request of the run. toJson gives UTF-8, hence
        // fromUtf8.
        specs.push_back({ tool.name, tool.description,
            QString::fromUtf8(QJsonDocument(tool.inputSchema).toJson(QJsonDocument::Compact)) });
    }
    return specs;
}

// Adding a name has two effects: the tool is offered to read-only requests, and it is run for them
// without a further check. Add only a tool that leaves the project unchanged. The lookup is exact
// and case-sensitive, so "Search" does not match "search".
const QSet<QString> &readOnlyToolNames()
{
    // A function-local static is built once even when two threads ask first.
    static const QSet<QString> names {
        QStringLiteral("get_project_overview"),
        QStringLiteral("search"),
        QStringLiteral("get_entity"),
        QStringLiteral("list_category"),
        QStringLiteral("get_category"),
        QStringLiteral("get_relationships"),
        QStringLiteral("list_comments"),
        QStringLiteral("get_manuscript_tree"),
        QStringLiteral("get_document"),
        QStringLiteral("get_document_versions"),
        QStringLiteral("list_footnotes"),
        QStringLiteral("extract_document_text"),
        QStringLiteral("get_timeline"),
        QStringLiteral("get_conflicts"),
        QStringLiteral("list_continuity_rules"),
        QStringLiteral("get_calendar"),
        QStringLiteral("get_spreadsheet"),
        QStringLiteral("get_chart"),
        QStringLiteral("get_map"),
        QStringLiteral("list_media"),
        QStringLiteral("list_sources"),
        QStringLiteral("cite"),
        QStringLiteral("list_tasks"),
        QStringLiteral("list_plot_threads"),
        QStringLiteral("get_beat_sheet"),
        QStringLiteral("get_analytics"),
        QStringLiteral("get_language"),
        QStringLiteral("get_writing_system"),
        QStringLiteral("render_text"),
        QStringLiteral("export_script"),
        QStringLiteral("translate"),
        QStringLiteral("generate_words"),
        QStringLiteral("gloss_text"),
        QStringLiteral("spell_number"),
        QStringLiteral("get_statblock"),
        QStringLiteral("get_random_table"),
        QStringLiteral("roll"),
        QStringLiteral("assess_encounter"),
        QStringLiteral("get_recent_changes"),
    };
    // The set lives until the program ends, so callers may hold the reference, as agentToolSpecs
    // does.
    return names;
}

} // namespace iw::app::ai::agent
