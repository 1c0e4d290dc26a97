/*
 * Answers the tool calls that list, add, update and cite a project's bibliographic sources.
 * Registration binds each tool name to a handler, which checks its JSON arguments, finds the
 * source by name where one is needed, and returns either reply text or an error text. Changes are
 * gathered into one complete record and handed to the research operations together with the undo
 * stack. Updating and citing share one lookup and differ in whether it refuses excluded and locked
 * sources, while adding switches to a BibTeX import when such text is given.
 */
#include "app/mcp/research/sourcetools.h"

#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/publishing/bibliography.h"
#include "app/publishing/citations.h"
#include "app/research/sourceoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::research::Source;
using core::research::SourceType;

namespace {

// Trimming and lower-casing make " Zen" and "atlas" compare as "zen" and "atlas"; without the
// lower-casing, "Zen" would come before "atlas". QString's < compares character codes, not a
// locale's alphabet.
QString sourceSortKey(const Source &source)
{
    return source.title().trimmed().toLower();
}

// Each match is shown with its citation key so that the caller can repeat the call with a key. Two
// sources titled Dune, one keyed dune65 and one without a key, read as "'Dune' [dune65]; 'Dune'
// [no key]".
QString ambiguousSourceMessage(const QString &name, const std::vector<Source *> &matches)
{
    QStringList entries;
    for (const Source *source : matches) {
        entries << QStringLiteral("'%1' [%2]")
                       .arg(source->title(),
                           source->citationKey().isEmpty() ? QStringLiteral("no key") : source->citationKey());
    }
    // The three values go into a single arg() call, which fills the placeholders in one pass, so a
    // title that itself contains "%2" is not expanded again. Chained arg() calls would lose that.
    return QCoreApplication::translate("SourceTools", "'%1' matches %2 sources: %3. Cite by citation key to pick one.")
        .arg(name, QString::number(matches.size()), entries.join(QStringLiteral("; ")));
}

} // namespace

Result<Source *> resolveSource(const workspace::Workspace &workspace, const QString &name, bool refuseExcluded)
{
    // Handed to both lookups below and read only once both have come back empty.
    bool excludedSeen = false;
    std::vector<Source *> matches = findByName<Source>(workspace, name, &nameKey, &excludedSeen);
    // The second lookup runs only when the first found nothing, so a title that equals another
    // source's citation key neither wins nor makes the name ambiguous.
    if (matches.empty())
        matches = findByName<Source>(workspace, name, &sourceTitleKey, &excludedSeen);
    // An ambiguous name is refused for citing as well as for changing, so no caller has to choose
    // between matches.
    if (matches.size() > 1)
        return Error(ambiguousSourceMessage(name, matches));
    if (matches.empty()) {
        // Without refuseExcluded the same name falls through to the not-found error, and the reply
        // does not tell that an excluded source bears it.
        if (refuseExcluded && excludedSeen)
            return Error(ErrorCode::refused, aiExcludedMessage(name));
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("SourceTools", "No source titled or keyed '%1' exists.").arg(name));
    }
    if (refuseExcluded && matches.front()->isLocked())
        return Error(ErrorCode::refused, lockedObjectMessage(matches.front()->title()));
    // Exactly one match is left here. The pointer is borrowed: callers use it within their call
    // and do not delete it.
    return matches.front();
}

QString sourceListLine(const Source &source)
{
    QString line
        = QStringLiteral("- **%1** (%2)").arg(source.title(), core::research::sourceTypeLabel(source.sourceType()));
    if (!source.citationKey().isEmpty())
        line += QStringLiteral(" [%1]").arg(source.citationKey());
    QStringList parts;
    // Author and issue date are optional. One that is absent adds no part, so no label stands
    // without a value.
    if (const std::optional<QString> author = source.field(u"author"))
        parts << QStringLiteral("author: %1").arg(*author);
    if (const std::optional<QString> issued = source.field(u"issued"))
        parts << QStringLiteral("issued: %1").arg(*issued);
    // The dash is written only when a part follows it; a book with just a title reads "- **Dune**
    // (Book)".
    if (!parts.isEmpty())
        line += QStringLiteral(" -- %1").arg(parts.join(QStringLiteral("; ")));
    return line;
}

QString sourceTypeNameList()
{
    QStringList names;
    // Walks the enumeration by its integer values, so it relies on book being the first type,
    // other the last, and no gaps between them. A type placed outside that range would be missing
    // from the error texts that quote this list.
    for (int value = static_cast<int>(SourceType::book); value <= static_cast<int>(SourceType::other); ++value)
        names << core::research::sourceTypeName(static_cast<SourceType>(value));
    return names.join(QStringLiteral(", "));
}

McpToolResult listSources(const core::project::Project &project)
{
    std::vector<const Source *> sources;
    for (const auto &[id, object] : project.objects()) {
        const auto *source = dynamic_cast<const Source *>(object.get());
        // The project's objects are of mixed kinds, so the cast gives null for whatever is not a
        // source. Excluded sources are dropped here, before counting, which keeps them out of the
        // number in the heading too.
        if (source && !source->isAiExcluded())
            sources.push_back(source);
    }
    if (sources.empty())
        return toolOk(QStringLiteral("No sources yet."));
    // The key is computed once per source and carried along; computing it inside the comparison
    // would trim and lower-case the same titles again and again during the sort.
    std::vector<std::pair<QString, const Source *>> sorted;
    sorted.reserve(sources.size());
    for (const Source *source : sources)
        sorted.emplace_back(sourceSortKey(*source), source);
    // Stable, so sources with equal keys, such as "Dune" and "dune", stay in the order in which
    // the project lists them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList lines;
    lines << QStringLiteral("## Sources (%1)").arg(sorted.size());
    for (const auto &[key, source] : sorted)
        lines << sourceListLine(*source);
    return toolOk(lines.join(u'\n'));
}

McpToolResult importBibtexSources(core::project::Project &project, core::undo::UndoStack &stack, const QString &text)
{
    const Result<std::vector<core::foundation::ContentId>> imported
        = research::importBibTeXSources(stack, project, text);
    if (!imported)
        return toolError(imported.message());
    QStringList titles;
    // The titles are read back from the project, not from the BibTeX text. This relies on each id
    // the import returns naming a Source that is already in the project.
    for (const core::foundation::ContentId &id : *imported)
        titles << project.objectAs<Source>(id)->title();
    return toolOk(QStringLiteral("Imported %1 source(s) from BibTeX: %2.")
                      .arg(QString::number(imported->size()), titles.join(QStringLiteral("; "))));
}

// Title and type are checked before the record goes to the research operation in one call, so a
// refusal made here leaves the project as it was.
McpToolResult addSource(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString bibtex = rawStringArg(arguments, QStringLiteral("bibtex"));
    // BibTeX text takes precedence: a title, type or fields sent beside it are ignored. The trim
    // only tests for blank text; the import receives the text as it was sent.
    if (!bibtex.trimmed().isEmpty())
        return importBibtexSources(project, stack, bibtex);
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("add_source needs a non-empty \"title\" (or \"bibtex\" text to import)."));
    const QString typeText = stringArg(arguments, QStringLiteral("type")).toLower();
    // A missing type means book, but one that is given and unknown is refused, not replaced by the
    // default.
    SourceType type = SourceType::book;
    if (!typeText.isEmpty()) {
        const std::optional<SourceType> found = core::research::sourceTypeFromName(typeText);
        if (!found) {
            return toolError(
                QStringLiteral("Unknown source type '%1'; use one of: %2.").arg(typeText, sourceTypeNameList()));
        }
        type = *found;
    }
    research::SourceRecord record { type, title, stringArg(arguments, QStringLiteral("citation_key")), {} };
    // toObject() returns an empty object when "fields" is missing or is not an object, so the
    // source is then added with no citation fields.
    const QJsonObject fields = arguments.value(QLatin1String("fields")).toObject();
    int set = 0;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString name = it.key().trimmed();
        const QString value = json::jsonValueText(it.value()).trimmed();
        // Blank names and blank values are skipped and not counted: an author with a value beside
        // an empty page stores one field and reports 1.
        if (name.isEmpty() || value.isEmpty())
            continue;
        record.fields[name] = value;
        ++set;
    }
    const QString label = core::research::sourceTypeLabel(type);
    if (const auto added = research::addSource(stack, project, record); !added)
        return toolError(added.message());
    return toolOk(QStringLiteral("Added the source '%1' (%2) with %3 citation field(s).")
                      .arg(title, label, QString::number(set)));
}

// Copies the source's current values, lays the given arguments over the copies and submits the
// whole set at the end. Parts that are not mentioned keep their value, and an early return leaves
// the source untouched.
McpToolResult updateSource(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("source"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_source needs \"source\" (a citation key or title)."));
    // Passing true refuses excluded and locked sources before any argument is applied.
    const auto sourceFound = resolveSource(workspace, name, true);
    if (!sourceFound)
        return toolError(sourceFound.message());
    Source *source = *sourceFound;

    QString title = source->title();
    SourceType type = source->sourceType();
    QString key = source->citationKey();
    std::map<QString, QString> fields = source->fields();
    QStringList words;
    // contains() tells an absent key from an empty one: without the key the old title stays, while
    // an empty title is refused.
    if (arguments.contains(QLatin1String("new_title"))) {
        title = stringArg(arguments, QStringLiteral("new_title"));
        if (title.isEmpty())
            return toolError(QStringLiteral("\"new_title\" must be a non-empty string."));
        words << QStringLiteral("title");
    }
    if (arguments.contains(QLatin1String("type"))) {
        const QString typeText = stringArg(arguments, QStringLiteral("type"));
        const std::optional<SourceType> found = core::research::sourceTypeFromName(typeText);
        if (!found) {
            return toolError(
                QStringLiteral("Unknown source type '%1'; use one of: %2.").arg(typeText, sourceTypeNameList()));
        }
        type = *found;
        words << QStringLiteral("type");
    }
    // Unlike the title, an empty citation key is not refused at this point; it goes on to
    // editSource as the new key.
    if (arguments.contains(QLatin1String("citation_key"))) {
        key = stringArg(arguments, QStringLiteral("citation_key"));
        words << QStringLiteral("citation key");
    }
    const QJsonObject edits = arguments.value(QLatin1String("fields")).toObject();
    // Merges into the copied map. Fields of author "A" and page "5" with the edits page "" and
    // issued "1954" end as author "A" and issued "1954". Erasing a field the source does not have
    // changes nothing.
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        const QString field = it.key().trimmed();
        if (field.isEmpty())
            continue;
        const QString value = json::jsonValueText(it.value()).trimmed();
        if (value.isEmpty())
            fields.erase(field);
        else
            fields[field] = value;
    }
    if (!edits.isEmpty())
        words << QStringLiteral("%1 field(s)").arg(edits.size());
    // Each kind of edit received adds an entry to words, so an empty list means that none was
    // asked for. Sending a value the source already has still counts as an edit.
    if (words.isEmpty()) {
        return toolError(QStringLiteral(
            "update_source changed nothing; provide at least one of new_title, type, citation_key, or fields."));
    }
    // Title, type, key and fields travel in one call, so they are accepted or refused together.
    // The map is moved from and must not be read after this.
    const Result<void> edited
        = research::editSource(stack, workspace.project(), source->id(), { type, title, key, std::move(fields) });
    if (!edited)
        return toolError(edited.message());
    // This is the local title, so a renamed source is reported under its new name.
    return toolOk(QStringLiteral("Updated the source '%1' (%2).").arg(title, words.join(QStringLiteral(", "))));
}

McpToolResult citeTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("source"));
    if (name.isEmpty())
        return toolError(QStringLiteral("cite needs \"source\" (a title or citation key)."));
    // The style is settled before the lookup, so an unknown style is reported even if the source
    // name is wrong as well.
    const QString styleText = stringArg(arguments, QStringLiteral("style")).toLower();
    publishing::CitationStyle style = publishing::CitationStyle::Apa;
    if (styleText == u"mla")
        style = publishing::CitationStyle::Mla;
    else if (styleText == u"chicago")
        style = publishing::CitationStyle::Chicago;
    else if (!styleText.isEmpty() && styleText != u"apa")
        return toolError(QStringLiteral("Unknown citation style '%1'; use apa, mla, or chicago.").arg(styleText));
    // Citing changes nothing, so the lookup is asked not to refuse a locked source.
    const auto sourceFound = resolveSource(workspace, name, false);
    if (!sourceFound)
        return toolError(sourceFound.message());
    const Source *source = *sourceFound;
    const QString locator = stringArg(arguments, QStringLiteral("locator"));
    // The locator belongs to the in-text form only; the bibliography entry is formatted without
    // it.
    return toolOk(QStringLiteral("In-text: %1\nBibliography: %2")
                      .arg(publishing::formatInTextCitation(*source, style, locator),
                          publishing::formatBibliographyEntry(*source, style)));
}

void registerSourceTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // The lambda fits listSources, which needs only the project, to the two-argument form the
    // other handlers already have.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("list_sources"),
            QStringLiteral("Lists the project's bibliographic sources: title, kind, citation key, author, and date."),
            emptyObjectSchema() },
        [](workspace::Workspace &served, const QJsonObject &) { return listSources(served.project()); });

    // No property is marked as required, because either a title or BibTeX text will do; addSource
    // makes that check itself.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("add_source"),
            QStringLiteral("Adds a bibliographic source to the research library: either one source from "
                           "title/type/citation_key/fields (CSL variable names such as author, issued, "
                           "container-title, publisher, page, URL), or many at once by passing \"bibtex\" text "
                           "(Zotero/Mendeley exports)."),
            objectSchema(QJsonObject {
                { QStringLiteral("title"), stringProperty(QStringLiteral("The work's title.")) },
                { QStringLiteral("type"),
                    stringProperty(QStringLiteral("The bibliographic kind token (book, article-journal, webpage, "
                                                  "...); defaults to book.")) },
                { QStringLiteral("citation_key"),
                    stringProperty(QStringLiteral("The short in-text handle, e.g. \"tolkien1954\".")) },
                { QStringLiteral("fields"),
                    schemaProperty(QStringLiteral("object"),
                        QStringLiteral("CSL variable name -> value map (author, issued, publisher, ...).")) },
                { QStringLiteral("bibtex"),
                    stringProperty(QStringLiteral("BibTeX text to import instead of the explicit fields.")) },
            }) },
        QCoreApplication::translate("SourceTools", "MCP: add source"), addSource);

    // The schema requires only the source. That at least one edit must come with it is checked in
    // updateSource.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_source"),
            QStringLiteral("Updates one source (addressed by citation key or title). Sparse: new_title, type, "
                           "citation_key replace their values; \"fields\" merges the provided CSL keys (an empty "
                           "value removes that key)."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("source"), stringProperty(QStringLiteral("The source's citation key or title.")) },
                    { QStringLiteral("new_title"), stringProperty(QStringLiteral("A new title.")) },
                    { QStringLiteral("type"), stringProperty(QStringLiteral("A new bibliographic kind token.")) },
                    { QStringLiteral("citation_key"), stringProperty(QStringLiteral("A new citation key.")) },
                    { QStringLiteral("fields"),
                        schemaProperty(QStringLiteral("object"),
                            QStringLiteral("CSL variable name -> value edits; \"\" removes a key.")) },
                },
                { QStringLiteral("source") }) },
        QCoreApplication::translate("SourceTools", "MCP: update source"), updateSource);

    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("cite"),
            QStringLiteral("Formats a citation for one source (addressed by title or citation key): the in-text form "
                           "and the full bibliography entry, in APA, MLA, or Chicago."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("source"), stringProperty(QStringLiteral("The source's title or citation key.")) },
                    { QStringLiteral("style"), stringProperty(QStringLiteral("apa (default), mla, or chicago.")) },
                    { QStringLiteral("locator"),
                        stringProperty(
                            QStringLiteral("An optional page/section reference for the in-text citation.")) },
                },
                { QStringLiteral("source") }) },
        citeTool);
}

} // namespace iw::app::mcp
