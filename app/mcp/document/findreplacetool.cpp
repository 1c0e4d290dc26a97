/*
 * Turns one find_replace call into either a listing of matches or a rewrite of the documents that
 * can be rewritten. Pattern, scope and dry_run are checked in that order, and a failure in one
 * ends the call before the text is searched. A call with dry_run true or without "replace" then
 * goes to the listing; the others build a plan that separates edits from rich-text and locked
 * matches. The change runner is entered just for a plan with edits, and the answers to a replace
 * are worded from that plan.
 */
#include "app/document/projectreplace.h"
#include "app/markup/findreplace.h"
#include "app/mcp/document/documentlookup.h"
#include "app/mcp/document/documenttools.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace iw::app::mcp {

using core::document::Document;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::Result;

namespace {

// The pattern of a call and the text it was made from, for the answers.
struct FindQuery
{
    // Literal searches end up as a regular expression too, so listing and replacing work from the
    // same compiled pattern.
    QRegularExpression pattern;
    QString find; // as passed
};

// Caps the lines shown, not the matches counted.
constexpr int kListedLinesPerDocument = 3;
constexpr int kListedLineLength = 120;
// 117 kept characters plus the three dots make exactly kListedLineLength; change the two together.
constexpr int kListedLineCut = 117;

// Flags that boolArg yields no value for count as false here, unlike dry_run, which findReplace
// treats more strictly.
Result<FindQuery> buildFindQuery(const QJsonObject &arguments)
{
    FindQuery query;
    query.find = rawStringArg(arguments, QStringLiteral("find"));
    // An empty pattern would match at every position of every text.
    if (query.find.isEmpty())
        return Error(QCoreApplication::translate("FindReplaceTool", "find_replace needs non-empty \"find\" text."));
    markup::FindOptions options;
    options.pattern = query.find;
    options.matchCase = boolArg(arguments, QStringLiteral("case_sensitive")).value_or(false);
    options.wholeWord = boolArg(arguments, QStringLiteral("whole_word")).value_or(false);
    options.regularExpression = boolArg(arguments, QStringLiteral("regex")).value_or(false);
    query.pattern = markup::findPattern(options);
    // QRegularExpression reports a syntax error through isValid() after construction instead of
    // throwing, so the check has to follow the build and precede any matching.
    if (options.regularExpression && !query.pattern.isValid()) {
        return Error(QCoreApplication::translate("FindReplaceTool", "'%1' is not a valid regular expression: %2")
                         .arg(query.find, query.pattern.errorString()));
    }
    return query;
}

// The document whose subtree the call searches; null for the whole project.
Result<ContentId> resolveScope(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("scope"));
    const QString id = stringArg(arguments, QStringLiteral("scope_id"));
    if (title.isEmpty() && id.isEmpty())
        return ContentId();
    // A scope that was given but does not resolve is an error; falling back to the null id would
    // widen the call to the whole project.
    const auto lookup = resolveDocument(workspace, title, id, QStringLiteral("scope \"scope\""));
    if (!lookup)
        return lookup.error();
    return (*lookup)->id();
}

// Totals include matches whose lines are not shown. Two documents with 5 and 2 matches give "Found
// 7 match(es) in 2 document(s)", and the first lists three lines and "...and 2 more". Nothing here
// says which documents a replace would leave alone.
McpToolResult listMatches(const core::project::Project &project, const FindQuery &query, ContentId scope)
{
    QStringList lines;
    int documentCount = 0;
    qint64 matchCount = 0;
    for (const Document *document : document::searchedDocuments(project, scope)) {
        const std::vector<markup::TextMatch> matches
            = markup::findMatches(document::searchedText(*document), query.pattern);
        if (matches.empty())
            continue;
        ++documentCount;
        matchCount += static_cast<qint64>(matches.size());
        // The numbers go through QString::number because the multi-argument arg() takes strings.
        // It fills all places in one pass, so a title containing "%2" is not itself substituted.
        lines << QStringLiteral("**%1** (%2 match(es))").arg(document->title(), QString::number(matches.size()));
        const size_t shown = std::min(matches.size(), static_cast<size_t>(kListedLinesPerDocument));
        for (size_t i = 0; i < shown; ++i) {
            // Trimmed before measuring, so indentation does not use up the length limit: 120
            // characters stay whole, 121 become 117 and "...".
            QString line = matches[i].lineText.trimmed();
            if (line.size() > kListedLineLength)
                line = line.left(kListedLineCut) + QStringLiteral("...");
            lines << QStringLiteral("  - %1").arg(line);
        }
        // Both operands are unsigned, so without this guard the subtraction would wrap for a
        // document with fewer than three matches.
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

// "'Title' (3 match(es)), ..." of the documents left alone.
QString matchCountList(const std::vector<document::DocumentMatchCount> &counts)
{
    QStringList entries;
    for (const document::DocumentMatchCount &entry : counts)
        entries << QStringLiteral("'%1' (%2 match(es))").arg(entry.document->title(), QString::number(entry.count));
    return entries.join(QStringLiteral(", "));
}

// Starts with a space because it is appended to a finished sentence, and is empty when no match is
// locked, so callers can add it unconditionally.
QString lockedSkipNote(const document::ProjectReplacePlan &plan)
{
    if (plan.locked.empty())
        return QString();
    return QStringLiteral(
        " %1 match(es) in locked document(s) were left alone: %2. Only the person writing them can unlock them, "
        "from the app.")
        .arg(QString::number(plan.lockedMatchCount()), matchCountList(plan.locked));
}

// Counts come from the plan, not from the documents, so the text is the same whether it is built
// before or after the edits are applied. Edits of 3 and 2 matches read "Replaced 5 match(es) ...
// across 2 document(s)".
QString replaceSummary(const FindQuery &query, const document::ProjectReplacePlan &plan)
{
    QStringList edits;
    for (const document::ProjectReplacePlan::Edit &edit : plan.edits)
        edits << QStringLiteral("'%1' (%2)").arg(edit.document->title(), QString::number(edit.count));
    QString text = QStringLiteral("Replaced %1 match(es) of '%2' across %3 document(s): %4.")
                       .arg(QString::number(plan.replacedCount()), query.find, QString::number(plan.edits.size()),
                           edits.join(QStringLiteral(", ")));
    if (!plan.richText.empty()) {
        text += QStringLiteral(" %1 match(es) in rich-text document(s) were left unchanged: %2; replace those "
                               "bodies wholesale with update_document.")
                    .arg(QString::number(plan.richTextMatchCount()), matchCountList(plan.richText));
    }
    return text + lockedSkipNote(plan);
}

} // namespace

// Planning happens outside runMutation, so a call that finds nothing to rewrite returns without
// entering it.
McpToolResult findReplace(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments)
{
    const Result<FindQuery> query = buildFindQuery(arguments);
    if (!query)
        return toolError(query.message());
    const Result<ContentId> scope = resolveScope(workspace, arguments);
    if (!scope)
        return toolError(scope.message());
    const std::optional<bool> dryRun = boolArg(arguments, QStringLiteral("dry_run"));
    // The optional alone cannot tell a missing flag from an unreadable one, hence the extra
    // contains(): missing means false, unreadable stops the call.
    if (arguments.contains(QStringLiteral("dry_run")) && !dryRun) {
        return toolError(QStringLiteral(
            "\"dry_run\" must be true or false. Refusing rather than guessing: the wrong direction here rewrites the "
            "manuscript when a preview was asked for."));
    }
    core::project::Project &project = workspace.project();
    // Tests for the key, not for its text: "replace" given as an empty string goes on to the
    // replace path and deletes the matches.
    if (dryRun.value_or(false) || !arguments.contains(QStringLiteral("replace")))
        return listMatches(project, *query, *scope);

    const QString replacement = rawStringArg(arguments, QStringLiteral("replace"));
    const document::ProjectReplacePlan plan
        = document::planProjectReplace(project, query->pattern, *scope, replacement);
    if (!plan.edits.empty()) {
        // The lambda borrows plan and query from this stack frame, so it must run before
        // findReplace returns and must not be stored.
        return runMutation(workspace, log, QCoreApplication::translate("FindReplaceTool", "MCP: find_replace"), [&]() {
            document::applyProjectReplace(workspace.undoStack(), plan);
            return toolOk(replaceSummary(*query, plan));
        });
    }
    if (!plan.richText.empty()) {
        return toolError(
            QStringLiteral("All %1 match(es) of '%2' are in rich-text document(s) (%3), which cannot "
                           "be rewritten by pattern safely; nothing was changed. Replace those bodies "
                           "wholesale with update_document instead.")
                .arg(QString::number(plan.richTextMatchCount()), query->find, matchCountList(plan.richText)));
    }
    // Reached with no edits and no rich-text matches. Leaving locked text alone counts as a
    // success, not a tool error.
    if (!plan.locked.empty())
        return toolOk(QStringLiteral("Nothing changed.%1").arg(lockedSkipNote(plan)));
    return toolOk(QStringLiteral("No matches for '%1'; nothing changed.").arg(query->find));
}

} // namespace iw::app::mcp
