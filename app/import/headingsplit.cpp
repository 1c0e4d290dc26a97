#include "app/import/headingsplit.h"

#include "app/markup/footnotes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <set>

namespace iw::app::import {

namespace {

// A footnote definition taken out of the text, and which part of the text
// (0 the preamble, n the n-th section) it stood in.
struct NoteDefinition
{
    QString text;
    int part = 0;
};

// Takes the footnote definitions ("[^id]: text", with its indented
// continuation lines) out of the lines; fenced code is left alone. `partOf`
// tells which part a line index belongs to. A later definition of an id
// replaces an earlier one.
std::map<QString, NoteDefinition> takeFootnoteDefinitions(
    QStringList &lines, const std::function<int(qsizetype)> &partOf)
{
    static const QRegularExpression definition(QStringLiteral(R"(^ {0,3}\[\^([^\]\s]+)\]:\s?(.*)$)"));
    static const QRegularExpression fence(QStringLiteral(R"(^\s*(`{3,}|~{3,}))"));
    std::map<QString, NoteDefinition> definitions;
    QStringList kept;
    QString openFence;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QRegularExpressionMatch fenceMatch = fence.match(line);
        if (!openFence.isEmpty()) {
            if (fenceMatch.hasMatch() && fenceMatch.captured(1).front() == openFence.front()
                && fenceMatch.captured(1).size() >= openFence.size())
                openFence.clear();
            kept.append(line);
            continue;
        }
        if (fenceMatch.hasMatch()) {
            openFence = fenceMatch.captured(1);
            kept.append(line);
            continue;
        }
        const QRegularExpressionMatch match = definition.match(line);
        if (!match.hasMatch()) {
            kept.append(line);
            continue;
        }
        QString text = match.captured(2).trimmed();
        const int part = partOf(i);
        // Continuation lines are indented by four spaces or a tab.
        while (i + 1 < lines.size() && (lines.at(i + 1).startsWith(u'\t') || lines.at(i + 1).startsWith(u"    "))
            && !lines.at(i + 1).trimmed().isEmpty()) {
            text += u' ' + lines.at(++i).trimmed();
        }
        definitions[match.captured(1)] = { text, part };
    }
    lines = kept;
    return definitions;
}

// The definitions a body refers to, in the order of first reference, and
// those written in its part that nothing refers to anywhere, as the
// document's footnotes.
std::vector<core::document::Footnote> footnotesOf(const QString &body, int part,
    const std::map<QString, NoteDefinition> &definitions, const std::set<QString> &referencedAnywhere)
{
    std::vector<core::document::Footnote> footnotes;
    std::set<QString> taken;
    QRegularExpressionMatchIterator it = markup::footnoteReferencePattern().globalMatch(body);
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        const auto found = definitions.find(id);
        if (found != definitions.end() && taken.insert(id).second)
            footnotes.push_back({ id, found->second.text, false });
    }
    for (const auto &[id, note] : definitions) {
        if (note.part == part && !referencedAnywhere.contains(id) && taken.insert(id).second)
            footnotes.push_back({ id, note.text, false });
    }
    return footnotes;
}

} // namespace

int headingLevel(const QString &line)
{
    int marks = 0;
    while (marks < line.size() && line.at(marks) == u'#')
        ++marks;
    if (marks < 1 || marks > 6 || marks >= line.size() || !line.at(marks).isSpace())
        return 0;
    return marks;
}

ImportedManuscript splitAtHeadings(const QString &markdown, const QString &title, int level)
{
    using core::document::DocumentKind;
    QStringList lines = markdown.split(u'\n');
    int effective = level;
    if (level == 0) {
        for (const QString &line : lines) {
            const int found = headingLevel(line);
            if (found > 0 && (effective == 0 || found < effective))
                effective = found;
        }
    }
    const bool split = level >= 0 && effective >= 1;

    // Footnote definitions (often all at the end of the text) go to the
    // documents whose text refers to them, as their footnotes: left in one
    // section's body they would be text there and leave the references of
    // the other sections dangling.
    std::vector<int> partOfLine(size_t(lines.size()), 0);
    if (split) {
        int part = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (headingLevel(lines.at(i)) == effective)
                ++part;
            partOfLine[size_t(i)] = part;
        }
    }
    const std::map<QString, NoteDefinition> definitions
        = takeFootnoteDefinitions(lines, [&partOfLine](qsizetype i) { return partOfLine[size_t(i)]; });
    std::set<QString> referencedAnywhere;
    if (!definitions.empty()) {
        QRegularExpressionMatchIterator it = markup::footnoteReferencePattern().globalMatch(lines.join(u'\n'));
        while (it.hasNext())
            referencedAnywhere.insert(it.next().captured(1));
    }
    const auto setBody = [&](core::document::Document &document, const QString &body, int part) {
        document.setBody(body);
        if (!definitions.empty())
            document.setFootnotes(footnotesOf(body, part, definitions, referencedAnywhere));
    };

    ImportedManuscript result;
    core::document::Document &root = appendImportedDocument(result, DocumentKind::prose, title);
    if (!split) {
        setBody(root, lines.join(u'\n').trimmed(), 0);
        return result;
    }

    struct Section
    {
        QString title;
        QStringList lines;
    };
    QStringList preamble;
    std::vector<Section> sections;
    for (const QString &line : std::as_const(lines)) {
        if (headingLevel(line) == effective) {
            sections.push_back({ line.mid(effective + 1).trimmed(), {} });
            continue;
        }
        (sections.empty() ? preamble : sections.back().lines).append(line);
    }
    setBody(root, preamble.join(u'\n').trimmed(), 0);
    const core::foundation::ContentId rootId = root.id();
    for (int i = 0; i < int(sections.size()); ++i) {
        const Section &section = sections[i];
        const QString sectionTitle = section.title.isEmpty()
            ? QCoreApplication::translate("HeadingSplit", "Section %1").arg(i + 1)
            : section.title;
        core::document::Document &child
            = appendImportedDocument(result, DocumentKind::prose, sectionTitle, rootId, i + 1);
        setBody(child, section.lines.join(u'\n').trimmed(), i + 1);
    }
    return result;
}

} // namespace iw::app::import
