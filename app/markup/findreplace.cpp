#include "app/markup/findreplace.h"

#include "app/markup/markerscan.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

namespace iw::app::markup {

using core::document::Document;
using core::foundation::ContentId;

QRegularExpression findPattern(const FindOptions &options)
{
    QString pattern = options.regularExpression ? options.pattern : QRegularExpression::escape(options.pattern);
    QRegularExpression::PatternOptions patternOptions
        = options.matchCase ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption;
    if (options.wholeWord && !options.regularExpression && !pattern.isEmpty()) {
        // A whole word is one that no word character of any script touches
        // on either side, as the style word lists read it. A plain \b sees a
        // boundary before an accented letter (its classes are ASCII ones) and
        // none after a pattern that ends in punctuation, such as "Mr.".
        pattern = u"(?<!\\w)" + pattern + u"(?!\\w)";
        patternOptions |= QRegularExpression::UseUnicodePropertiesOption;
    }
    return QRegularExpression(pattern, patternOptions);
}

std::vector<TextMatch> findMatches(const QString &text, const QRegularExpression &expression)
{
    std::vector<TextMatch> matches;
    if (!expression.isValid() || expression.pattern().isEmpty())
        return matches;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    qsizetype lineStart = 0;
    qsizetype lineEnd = -1; // no line read yet
    QString line;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength(0) == 0)
            continue;
        const qsizetype start = match.capturedStart(0);
        // Matches on one line share its text (one copy, implicitly shared).
        if (start >= lineEnd) {
            lineStart = start > 0 ? text.lastIndexOf(u'\n', start - 1) + 1 : 0;
            lineEnd = text.indexOf(u'\n', start);
            if (lineEnd < 0)
                lineEnd = text.size();
            line = text.mid(lineStart, lineEnd - lineStart);
        }
        matches.push_back({ int(start), int(match.capturedLength(0)), line, int(start - lineStart) });
    }
    return matches;
}

QString expandReplacement(const QString &replacementTemplate, const QRegularExpressionMatch &match)
{
    QString out;
    out.reserve(replacementTemplate.size());
    for (qsizetype i = 0; i < replacementTemplate.size(); ++i) {
        const QChar c = replacementTemplate.at(i);
        if (c == u'\\' && i + 1 < replacementTemplate.size()) {
            const char16_t next = replacementTemplate.at(i + 1).unicode();
            if (next >= u'1' && next <= u'9') {
                const int group = next - u'0';
                if (group <= match.lastCapturedIndex())
                    out += match.capturedView(group);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

ReplaceResult replaceAllMatches(
    const QString &text, const QRegularExpression &expression, const QString &replacementTemplate)
{
    if (!expression.isValid() || expression.pattern().isEmpty())
        return { text, 0 };
    QString out;
    qsizetype lastEnd = 0;
    int count = 0;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedEnd(0) <= match.capturedStart(0))
            continue;
        out += QStringView(text).mid(lastEnd, match.capturedStart(0) - lastEnd);
        out += expandReplacement(replacementTemplate, match);
        lastEnd = match.capturedEnd(0);
        ++count;
    }
    if (count == 0)
        return { text, 0 };
    out += QStringView(text).mid(lastEnd);
    return { out, count };
}

std::vector<ContentId> documentIdsInOrder(const core::project::Project &project, ContentId root)
{
    // The objects are walked rather than looked up by id, and the documents
    // seen are kept in a hash of pointers: each ordered comparison of two
    // ids costs several calls into QUuid, which over a large manuscript
    // cost more than the search of its bodies.
    std::vector<const Document *> all;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *document = dynamic_cast<const Document *>(object.get()))
            all.push_back(document);
    }
    const auto treeOrder = [](const Document *a, const Document *b) {
        if (a->sortOrder() != b->sortOrder())
            return a->sortOrder() < b->sortOrder();
        if (a->title() != b->title())
            return a->title() < b->title();
        return a->id().toString() < b->id().toString();
    };
    std::sort(all.begin(), all.end(), treeOrder);

    // Sorted once above, so every list below is already in tree order.
    std::vector<const Document *> topLevel;
    QHash<ContentId, std::vector<const Document *>> children;
    for (const Document *document : all) {
        if (document->parentId().isNull())
            topLevel.push_back(document);
        else
            children[document->parentId()].push_back(document);
    }

    std::vector<ContentId> result;
    result.reserve(all.size());
    QSet<const Document *> visited;
    visited.reserve(all.size());
    const auto walk = [&](std::vector<const Document *> stack) {
        while (!stack.empty()) {
            const Document *document = stack.back();
            stack.pop_back();
            if (visited.contains(document))
                continue;
            visited.insert(document);
            result.push_back(document->id());
            const auto found = children.constFind(document->id());
            if (found != children.constEnd())
                stack.insert(stack.end(), found->rbegin(), found->rend());
        }
    };

    if (!root.isNull()) {
        if (const auto *document = dynamic_cast<const Document *>(project.object(root)))
            walk({ document });
        return result;
    }
    walk(std::vector<const Document *>(topLevel.rbegin(), topLevel.rend()));
    for (const Document *document : all) {
        if (!visited.contains(document))
            walk({ document });
    }
    return result;
}

QString maskEmbedsAndFootnotes(const QString &text)
{
    static const QRegularExpression embed(QStringLiteral(R"(!\[\[[^\]]*\]\])"));
    static const QRegularExpression footnote(QStringLiteral(R"(\[\^[^\]]*\])"));
    // Most bodies hold no bracket at all: one fast scan for it answers them.
    const qsizetype bracket = text.indexOf(u'[');
    if (bracket < 0)
        return text;
    // Nothing before the first bracket's "!" changes.
    const qsizetype from = std::max<qsizetype>(bracket - 1, 0);
    QString out = text;
    if (findMarker(out, u"![[", from) >= 0)
        out.replace(embed, QStringLiteral(" "));
    if (findMarker(out, u"[^", from) >= 0)
        out.replace(footnote, QStringLiteral(" "));
    return out;
}

} // namespace iw::app::markup
