/*
 * Turns a search scope into document ids, then either lists the matches in those documents or
 * plans their replacement. Callers hand the ids from scopeDocumentIds to findInDocuments or
 * planReplaceInDocuments, which keep that order and skip ids that name no document. Searching
 * reads the masked text from documentSearchText, while replacing in Markdown works on the stored
 * body and so has to step round embeds and footnote references itself. The plan carries one
 * composite command and leaves running it to the caller.
 */
#include "app/document/projectfind.h"

#include "app/document/plaintext.h"
#include "app/markup/markerscan.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include <utility>

namespace iw::app::document {

using core::document::Document;
using core::foundation::ContentId;

std::vector<ContentId> scopeDocumentIds(const core::project::Project &project, SearchScope scope, ContentId current)
{
    switch (scope) {
    case SearchScope::wholeProject:
        return markup::documentIdsInOrder(project, ContentId());
    case SearchScope::currentSection:
        // A null id means the whole manuscript to documentIdsInOrder, so without this check a
        // section search with no current document would cover the entire project.
        if (current.isNull() || !project.objectAs<Document>(current))
            return {};
        return markup::documentIdsInOrder(project, current);
    case SearchScope::currentDocument:
        if (current.isNull() || !project.objectAs<Document>(current))
            return {};
        return { current };
    }
    return {};
}

std::vector<DocumentMatches> findInDocuments(
    const core::project::Project &project, const std::vector<ContentId> &ids, const QRegularExpression &expression)
{
    std::vector<DocumentMatches> found;
    found.reserve(ids.size());
    // A whole manuscript's documents are found through one walk of the
    // objects into a hash rather than by a lookup each in the project's
    // ordered map, whose comparisons of ids cost more than the search.
    QHash<ContentId, const Document *> byId;
    // Up to 31 ids are looked up one by one; from 32 on the single walk is used.
    const bool walked = ids.size() >= 32;
    if (walked) {
        byId.reserve(ids.size());
        for (const auto &[id, object] : project.objects()) {
            if (const auto *document = dynamic_cast<const Document *>(object.get()))
                byId.insert(id, document);
        }
    }
    for (const ContentId id : ids) {
        // Both ways give null for an id that is missing or names another kind of object, so the
        // result does not depend on the number of ids.
        const Document *document = walked ? byId.value(id) : project.objectAs<Document>(id);
        if (!document)
            continue;
        std::vector<markup::TextMatch> matches = markup::findMatches(documentSearchText(*document), expression);
        if (matches.empty())
            continue;
        const QString title = document->title().isEmpty() ? QCoreApplication::translate("ProjectFind", "(untitled)")
                                                          : document->title();
        found.push_back({ id, title, std::move(matches) });
    }
    return found;
}

// Walks matches and protected spans side by side, both in text order. With "cat" to "dog" in "cat
// ![[cat]] cat", the span is 4 to 12: the match at 0 to 3 is replaced, the one at 7 to 10 overlaps
// the span and stays, and the one at 13 to 16 lies past the span and is replaced, giving a count
// of 2.
markup::ReplaceResult replaceOutsideReferences(
    const QString &body, const QRegularExpression &expression, const QString &replacement)
{
    if (!expression.isValid() || expression.pattern().isEmpty())
        return { body, 0 };
    // The spans of embeds and footnote references, in text order (the same
    // forms documentSearchText masks).
    static const QRegularExpression references(QStringLiteral(R"(!\[\[[^\]]*\]\]|\[\^[^\]]*\])"));
    std::vector<std::pair<qsizetype, qsizetype>> protectedSpans;
    if (markup::holdsMarker(body, u"![[") || markup::holdsMarker(body, u"[^")) {
        QRegularExpressionMatchIterator spans = references.globalMatch(body);
        while (spans.hasNext()) {
            const QRegularExpressionMatch span = spans.next();
            protectedSpans.emplace_back(span.capturedStart(), span.capturedEnd());
        }
    }
    QString out;
    qsizetype copied = 0;
    int count = 0;
    std::size_t nextSpan = 0;
    QRegularExpressionMatchIterator it = expression.globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart(0);
        const qsizetype end = match.capturedEnd(0);
        // A pattern such as x* also matches the empty string between characters; replacing those
        // would insert text all over the body.
        if (end == start)
            continue;
        while (nextSpan < protectedSpans.size() && protectedSpans[nextSpan].second <= start)
            ++nextSpan;
        // Ends are exclusive, so a match that stops exactly where a span starts is still replaced.
        if (nextSpan < protectedSpans.size() && protectedSpans[nextSpan].first < end)
            continue; // touches a reference
        // Copies everything since the last replacement, including matches that were skipped in
        // between.
        out += QStringView(body).mid(copied, start - copied);
        out += markup::expandReplacement(replacement, match);
        copied = end;
        ++count;
    }
    if (count == 0)
        return { body, 0 };
    out += QStringView(body).mid(copied);
    return { out, count };
}

ProjectReplacement planReplaceInDocuments(const core::project::Project &project, const std::vector<ContentId> &ids,
    const QRegularExpression &expression, const QString &replacement)
{
    ProjectReplacement plan;
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    for (const ContentId id : ids) {
        Document *document = project.objectAs<Document>(id);
        if (!document)
            continue;
        const markup::ReplaceResult replaced = document->bodyFormat() == core::document::BodyFormat::html
            ? replaceInDocumentBody(*document, expression, replacement)
            : replaceOutsideReferences(document->body(), expression, replacement);
        // Replacing a word with itself yields a count but the same body; such a document gets no
        // command and adds nothing to the totals.
        if (replaced.count == 0 || replaced.text == document->body())
            continue;
        commands.push_back(std::make_unique<core::document::SetDocumentBodyCommand>(document, replaced.text));
        plan.occurrences += replaced.count;
        ++plan.documents;
        plan.changed.push_back(id);
    }
    if (!commands.empty()) {
        plan.command = std::make_unique<core::undo::CompositeCommand>(
            QCoreApplication::translate("ProjectFind", "Replace in Project"), std::move(commands));
    }
    return plan;
}

} // namespace iw::app::document
