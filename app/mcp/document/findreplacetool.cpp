#include "app/document/markup/findreplace.h"
#include "app/document/plaintext.h"
#include "app/mcp/document/documentlookup.h"
#include "app/mcp/document/documenttools.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace iw::app::mcp {

using core::document::Document;
using core::foundation::ContentId;

namespace {

struct FindQuery
{
    QRegularExpression pattern;
    QString find; // as passed, for the result texts
    QString error;
};

struct FindScope
{
    ContentId scopeId; // null: the whole project
    QString error;
};

struct DocumentEdit
{
    Document *document = nullptr;
    QString newBody;
    int count = 0;
};

struct LockedMatches
{
    QString title;
    int count = 0;
};

struct ReplacePlan
{
    std::vector<DocumentEdit> edits;
    QStringList richTextLabels;
    int replacedCount = 0;
    int richTextMatchCount = 0;
    std::vector<LockedMatches> lockedMatches;
};

constexpr int kListedLinesPerDocument = 3;
constexpr int kListedLineLength = 120;
constexpr int kListedLineCut = 117;

FindQuery buildFindQuery(const QJsonObject &arguments)
{
    FindQuery query;
    query.find = rawStringArg(arguments, QStringLiteral("find"));
    if (query.find.isEmpty()) {
        query.error = QStringLiteral("find_replace needs non-empty \"find\" text.");
        return query;
    }
    document::FindOptions options;
    options.pattern = query.find;
    options.matchCase = boolArg(arguments, QStringLiteral("case_sensitive")).value_or(false);
    options.wholeWord = boolArg(arguments, QStringLiteral("whole_word")).value_or(false);
    options.regularExpression = boolArg(arguments, QStringLiteral("regex")).value_or(false);
    query.pattern = document::findPattern(options);
    if (options.regularExpression && !query.pattern.isValid()) {
        query.error
            = QStringLiteral("'%1' is not a valid regular expression: %2").arg(query.find, query.pattern.errorString());
    }
    return query;
}

FindScope resolveScope(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("scope"));
    const QString id = stringArg(arguments, QStringLiteral("scope_id"));
    if (title.isEmpty() && id.isEmpty())
        return {};
    const auto lookup = resolveDocument(workspace, title, id, QStringLiteral("scope \"scope\""));
    if (!lookup)
        return { ContentId(), lookup.message() };
    return { (*lookup)->id(), QString() };
}

// The documents searched, in reading order, without the hidden ones.
std::vector<Document *> searchedDocuments(const core::project::Project &project, ContentId scope)
{
    std::vector<Document *> documents;
    for (const ContentId id : document::documentIdsInOrder(project, scope)) {
        Document *document = project.objectAs<Document>(id);
        if (document && !hiddenFromAi(project, *document))
            documents.push_back(document);
    }
    return documents;
}

// Markdown bodies are searched as stored, markup included; html bodies
// through their plain text.
QString searchedText(const Document &document)
{
    if (document.bodyFormat() == core::document::BodyFormat::html)
        return document::documentPlainText(document);
    return document.body();
}

McpToolResult listMatches(const core::project::Project &project, const FindQuery &query, ContentId scope)
{
    QStringList lines;
    int documentCount = 0;
    qint64 matchCount = 0;
    for (const Document *document : searchedDocuments(project, scope)) {
        const std::vector<document::TextMatch> matches = document::findMatches(searchedText(*document), query.pattern);
        if (matches.empty())
            continue;
        ++documentCount;
        matchCount += static_cast<qint64>(matches.size());
        lines << QStringLiteral("**%1** (%2 match(es))").arg(document->title(), QString::number(matches.size()));
        const size_t shown = std::min(matches.size(), static_cast<size_t>(kListedLinesPerDocument));
        for (size_t i = 0; i < shown; ++i) {
            QString line = matches[i].lineText.trimmed();
            if (line.size() > kListedLineLength)
                line = line.left(kListedLineCut) + QStringLiteral("...");
            lines << QStringLiteral("  - %1").arg(line);
        }
        if (matches.size() > static_cast<size_t>(kListedLinesPerDocument)) {
            lines << QStringLiteral("  - ...and %1 more")
                         .arg(QString::number(matches.size() - static_cast<size_t>(kListedLinesPerDocument)));
        }
    }
    if (matchCount == 0)
        return toolOk(QStringLiteral("No matches for '%1'.").arg(query.find));
    return toolOk(QStringLiteral("Found %1 match(es) in %2 document(s):\n%3")
                      .arg(QString::number(matchCount), QString::number(documentCount), lines.join(u'\n')));
}

ReplacePlan planReplacement(const core::project::Project &project, const QRegularExpression &pattern, ContentId scope,
    const QString &replacement)
{
    ReplacePlan plan;
    for (Document *document : searchedDocuments(project, scope)) {
        if (document->isLocked()) {
            const auto count = static_cast<int>(document::findMatches(searchedText(*document), pattern).size());
            if (count > 0)
                plan.lockedMatches.push_back({ document->title(), count });
            continue;
        }
        if (document->bodyFormat() == core::document::BodyFormat::html) {
            const auto count
                = static_cast<int>(document::findMatches(document::documentPlainText(*document), pattern).size());
            if (count > 0) {
                plan.richTextLabels
                    << QStringLiteral("'%1' (%2 match(es))").arg(document->title(), QString::number(count));
                plan.richTextMatchCount += count;
            }
            continue;
        }
        const document::ReplaceResult replaced = document::replaceAllMatches(document->body(), pattern, replacement);
        if (replaced.count > 0) {
            plan.edits.push_back({ document, replaced.text, replaced.count });
            plan.replacedCount += replaced.count;
        }
    }
    return plan;
}

QString lockedSkipNote(const ReplacePlan &plan)
{
    if (plan.lockedMatches.empty())
        return QString();
    int total = 0;
    QStringList entries;
    for (const LockedMatches &locked : plan.lockedMatches) {
        total += locked.count;
        entries << QStringLiteral("'%1' (%2 match(es))").arg(locked.title, QString::number(locked.count));
    }
    return QStringLiteral(
        " %1 match(es) in locked document(s) were left alone: %2. Only the person writing them can unlock them, "
        "from the app.")
        .arg(QString::number(total), entries.join(QStringLiteral(", ")));
}

QString replaceSummary(const FindQuery &query, const ReplacePlan &plan)
{
    QStringList edits;
    for (const DocumentEdit &edit : plan.edits)
        edits << QStringLiteral("'%1' (%2)").arg(edit.document->title(), QString::number(edit.count));
    QString text = QStringLiteral("Replaced %1 match(es) of '%2' across %3 document(s): %4.")
                       .arg(QString::number(plan.replacedCount), query.find, QString::number(plan.edits.size()),
                           edits.join(QStringLiteral(", ")));
    if (!plan.richTextLabels.isEmpty()) {
        text += QStringLiteral(" %1 match(es) in rich-text document(s) were left unchanged: %2; replace those "
                               "bodies wholesale with update_document.")
                    .arg(QString::number(plan.richTextMatchCount), plan.richTextLabels.join(QStringLiteral(", ")));
    }
    return text + lockedSkipNote(plan);
}

} // namespace

bool hiddenFromAi(const core::project::Project &project, const Document &document)
{
    const Document *current = &document;
    const size_t guard = project.objects().size() + 1;
    for (size_t step = 0; step <= guard; ++step) {
        if (current->isAiExcluded())
            return true;
        if (current->parentId().isNull())
            return false;
        current = project.objectAs<Document>(current->parentId());
        if (!current)
            return false;
    }
    return false;
}

McpToolResult findReplace(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments)
{
    const FindQuery query = buildFindQuery(arguments);
    if (!query.error.isEmpty())
        return toolError(query.error);
    core::project::Project &project = workspace.project();
    const FindScope scope = resolveScope(workspace, arguments);
    if (!scope.error.isEmpty())
        return toolError(scope.error);
    const std::optional<bool> dryRun = boolArg(arguments, QStringLiteral("dry_run"));
    if (arguments.contains(QStringLiteral("dry_run")) && !dryRun) {
        return toolError(QStringLiteral(
            "\"dry_run\" must be true or false. Refusing rather than guessing: the wrong direction here rewrites the "
            "manuscript when a preview was asked for."));
    }
    if (dryRun.value_or(false) || !arguments.contains(QStringLiteral("replace")))
        return listMatches(project, query, scope.scopeId);

    const QString replacement = rawStringArg(arguments, QStringLiteral("replace"));
    const ReplacePlan plan = planReplacement(project, query.pattern, scope.scopeId, replacement);
    if (!plan.edits.empty()) {
        return runMutation(workspace, log, QStringLiteral("MCP: find_replace"), [&]() {
            core::undo::UndoStack &stack = workspace.undoStack();
            for (const DocumentEdit &edit : plan.edits)
                stack.push(std::make_unique<core::document::SetDocumentBodyCommand>(edit.document, edit.newBody));
            return toolOk(replaceSummary(query, plan));
        });
    }
    if (plan.richTextMatchCount > 0) {
        return toolError(QStringLiteral("All %1 match(es) of '%2' are in rich-text document(s) (%3), which cannot "
                                        "be rewritten by pattern safely; nothing was changed. Replace those bodies "
                                        "wholesale with update_document instead.")
                             .arg(QString::number(plan.richTextMatchCount), query.find,
                                 plan.richTextLabels.join(QStringLiteral(", "))));
    }
    if (!plan.lockedMatches.empty())
        return toolOk(QStringLiteral("Nothing changed.%1").arg(lockedSkipNote(plan)));
    return toolOk(QStringLiteral("No matches for '%1'; nothing changed.").arg(query.find));
}

} // namespace iw::app::mcp
