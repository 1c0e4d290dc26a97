/*
 * Turns HTML into Markdown in one forward pass, without building a tree. The input, stripped of
 * comments and hidden elements, is cut into a flat list of text and tag tokens. Text is decoded,
 * collapsed and escaped; each tag is offered to a chain of handlers (notes, inline, table, list,
 * block) until one claims it, and a tag that none claims leaves no trace but its content. The
 * handlers share one state object holding the output so far, the open cell, lists, quotes and
 * link. Since nothing checks that tags balance, what is open is known only from that state.
 * Surplus blank lines are written freely and collapsed at the end.
 */
#include "app/import/htmltomarkdown.h"

#include "app/markup/markdownattributes.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <vector>

namespace iw::app::import {

namespace {

// Everything one conversion remembers between tokens; a fresh one is made for each call of
// htmlToMarkdown, so nothing carries over from one text to the next.
struct HtmlToMarkdownState
{
    QString out;
    // Text of the table cell being read; it is gathered apart from `out` because a row can only be
    // written once all its cells are known.
    QString cell;
    bool inCell = false;
    QStringList rowCells;
    bool headerWritten = false;
    // One entry per open list, innermost last: 'o' numbered, 'u' bulleted. It is pushed and popped
    // together with `listCounters`, so both have the same size.
    std::vector<char> listKinds;
    std::vector<int> listCounters;
    QString pendingHref;
    bool linkOpen = false; // an "a" with a target wrote its "["
    bool inPre = false;
    std::vector<qsizetype> quoteStarts; // where the text of each open blockquote begins in `out`
    // The notes a converter such as pandoc puts at the end: the element that
    // holds them (its name and nesting), and an anchor whose content is left
    // out (a note's number or its link back).
    QString notesElement;
    // Open elements named `notesElement`, counted from the one that holds the notes; 0 means
    // outside the notes.
    int notesDepth = 0;
    bool skipAnchor = false;

    // Text, inline marks and line breaks go through here so that they land in the open cell; code
    // that writes to `out` directly bypasses the cell.
    QString &target() { return inCell ? cell : out; }
    bool inNotes() const { return notesDepth > 0; }
};

// Keys are lower-case, without "&" and ";". A name that is not listed yields an empty string,
// which decodeHtmlEntities takes as "leave the reference as written".
const QHash<QString, QString> &htmlNamedEntities()
{
    static const QHash<QString, QString> table = {
        { QStringLiteral("amp"), QStringLiteral("&") },
        { QStringLiteral("lt"), QStringLiteral("<") },
        { QStringLiteral("gt"), QStringLiteral(">") },
        { QStringLiteral("quot"), QStringLiteral("\"") },
        { QStringLiteral("apos"), QStringLiteral("'") },
        { QStringLiteral("nbsp"), QStringLiteral(" ") },
        { QStringLiteral("mdash"), QStringLiteral("\u2014") },
        { QStringLiteral("ndash"), QStringLiteral("\u2013") },
        { QStringLiteral("hellip"), QStringLiteral("\u2026") },
        { QStringLiteral("copy"), QStringLiteral("\u00A9") },
        { QStringLiteral("reg"), QStringLiteral("\u00AE") },
        { QStringLiteral("trade"), QStringLiteral("\u2122") },
        { QStringLiteral("rsquo"), QStringLiteral("\u2019") },
        { QStringLiteral("lsquo"), QStringLiteral("\u2018") },
        { QStringLiteral("rdquo"), QStringLiteral("\u201D") },
        { QStringLiteral("ldquo"), QStringLiteral("\u201C") },
    };
    return table;
}

// Containers whose opening and closing tags both become just a blank line. The "div" and "section"
// that hold notes do not get this far: htmlNotesTag claims them first.
const QSet<QString> &htmlParagraphTags()
{
    static const QSet<QString> tags = { QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("section"),
        QStringLiteral("article"), QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("main"),
        QStringLiteral("body"), QStringLiteral("html") };
    return tags;
}

// The attributes the converter reads.
enum class HtmlAttribute { Href, Class, Role, Id };

// The value of an attribute in a tag's attribute text, trimmed, references
// decoded; empty when the tag does not have it.
QString htmlAttribute(const QString &attributes, HtmlAttribute which)
{
    // The name must open the text or follow white space, so "data-href" does not pass for "href".
    // Group 1 is the whole value with its quotes; 2, 3 and 4 are its double-quoted, single-quoted
    // and bare forms.
    const auto pattern = [](const char *name) {
        return QRegularExpression(
            u"(?:^|\\s)"_qs + QLatin1StringView(name) + uR"re(\s*=\s*("([^"]*)"|'([^']*)'|(\S+)))re"_qs,
            QRegularExpression::CaseInsensitiveOption);
    };
    // Indexed by the enumerator's value: the order here must be that of HtmlAttribute.
    static const QRegularExpression patterns[] = { pattern("href"), pattern("class"), pattern("role"), pattern("id") };
    if (attributes.isEmpty())
        return {};
    const QRegularExpressionMatch match = patterns[int(which)].match(attributes);
    if (!match.hasMatch())
        return {};
    for (int group : { 2, 3, 4 }) {
        // A group that took no part starts at -1, while an empty quoted value has a valid start;
        // so class="" ends the search here with an empty result.
        if (match.capturedStart(group) >= 0)
            return decodeHtmlEntities(match.captured(group).trimmed());
    }
    return {};
}

// Whether a class list or a role names one of the words.
bool htmlHasWord(const QString &value, std::initializer_list<QStringView> words)
{
    // Whole words are compared: "footnote-reference" does not count as "footnote-ref".
    for (const QStringView part : QStringView(value).split(u' ', Qt::SkipEmptyParts)) {
        for (const QStringView word : words) {
            if (part.compare(word, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// A footnote id as the dialect can hold it (no "]", no white space).
bool isUsableNoteId(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        if (c == u']' || c.isSpace())
            return false;
    }
    return true;
}

// Adds a text token to the open cell or the output. References are decoded before escaping, so a
// star written as "&#42;" is escaped like a plain one. Inside "pre" the text keeps its white space
// and gets no backslashes, because a fenced block shows both literally.
void htmlText(HtmlToMarkdownState &state, const QString &raw)
{
    static const QRegularExpression whitespace(QStringLiteral(R"(\s+)"));
    QString text = decodeHtmlEntities(raw);
    if (!state.inPre) {
        text.replace(whitespace, QStringLiteral(" "));
        // White space between blocks is only source layout: in "</p>", line break, "<p>" the break
        // has become one space, and it would indent the next line if kept.
        if (text == u" " && state.target().endsWith(u'\n'))
            return;
        // HTML text is text: everything Markdown would read as syntax gets a
        // backslash, as the other importers escape plain text.
        text = markup::escapeMarkdownInline(text);
        // Text that opens a line must not read as a list, quote or heading
        // marker, a thematic break or a footnote definition.
        if (state.target().isEmpty() || state.target().endsWith(u'\n'))
            text = markup::escapeMarkdownLine(text);
    }
    state.target() += text;
}

// Handles emphasis, code and anchors; returns whether the tag was one of these. Emphasis and code
// use the same mark on both sides, so opening and closing tags need no distinction there.
bool htmlInlineTag(HtmlToMarkdownState &state, const HtmlToken &tag)
{
    const QString &name = tag.name;
    if (name == u"strong" || name == u"b") {
        state.target() += QStringLiteral("**");
    } else if (name == u"em" || name == u"i") {
        state.target() += u'*';
    } else if (name == u"code") {
        // Within "pre" the fence already marks the code; backticks there would show up as text.
        if (!state.inPre)
            state.target() += u'`';
    } else if (name == u"a") {
        if (!tag.closing) {
            const QString role = htmlAttribute(tag.attributes, HtmlAttribute::Role);
            const QString classes = htmlAttribute(tag.attributes, HtmlAttribute::Class);
            const QString href = htmlAttribute(tag.attributes, HtmlAttribute::Href);
            if (htmlHasWord(classes, { u"footnote-ref" }) || htmlHasWord(role, { u"doc-noteref" })) {
                // A note's number links to its text: it becomes a reference.
                const QString id = href.startsWith(u'#') ? href.mid(1) : QString();
                // A target of "#fn1" gives "[^fn1]", the same id that htmlNotesTag writes for the
                // list item with id "fn1". The two must be derived alike, or the reference finds
                // no definition.
                if (isUsableNoteId(id))
                    state.target() += u"[^" + id + u']';
                // The anchor's own text, usually the note's number, is dropped up to the closing
                // tag, even when the id was not usable.
                state.skipAnchor = true;
                return true;
            }
            if (htmlHasWord(classes, { u"footnote-back", u"footnote-backref" })
                || htmlHasWord(role, { u"doc-backlink", u"doc-backref" })) {
                state.skipAnchor = true;
                return true;
            }
            // An anchor that only names a place (as LibreOffice writes them
            // into headings) links nowhere: its text stays, bare.
            state.linkOpen = !href.isEmpty();
            if (state.linkOpen) {
                state.target() += u'[';
                state.pendingHref = href;
            }
        } else if (state.linkOpen) {
            // Reached only when the opening tag wrote its "[", so the closing tag of a bare anchor
            // adds nothing.
            state.target() += QStringLiteral("](") + state.pendingHref + u')';
            state.pendingHref.clear();
            state.linkOpen = false;
        }

    } else {
        return false;
    }
    return true;
}

// Builds pipe tables: cells are collected until the row closes, then written as one line. Other
// table tags, such as "tbody", are not claimed and so vanish.
bool htmlTableTag(HtmlToMarkdownState &state, const HtmlToken &tag)
{
    const QString &name = tag.name;
    if (name == u"table") {
        state.out += QStringLiteral("\n\n");
        // Reset for each table, so that every one gets its own header rule.
        state.headerWritten = false;
    } else if (name == u"tr") {
        if (!tag.closing) {
            state.rowCells.clear();
        } else if (!state.rowCells.isEmpty()) {
            state.out += QStringLiteral("\n| ") + state.rowCells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
            // A pipe table needs a header, so the first row with cells serves as one, whether made
            // of "th" or "td". Cells A and B give "| A | B |" and below it "| --- | --- |".
            if (!state.headerWritten) {
                QStringList rule;
                for (qsizetype i = 0; i < state.rowCells.size(); ++i)
                    rule.append(QStringLiteral("---"));
                state.out += QStringLiteral("\n| ") + rule.join(QStringLiteral(" | ")) + QStringLiteral(" |");
                state.headerWritten = true;
            }
        }
    } else if (name == u"td" || name == u"th") {
        if (!tag.closing) {
            state.inCell = true;
            state.cell.clear();
        } else {
            // The cell's bars came with its text, escaped.
            state.inCell = false;
            state.rowCells.append(state.cell.trimmed());
        }
    } else {
        return false;
    }
    return true;
}

// Writes list items from the stack of open lists; numbering starts at 1 for each "ol", and an
// inner list leaves the outer one's counter untouched.
bool htmlListTag(HtmlToMarkdownState &state, const HtmlToken &tag)
{
    const QString &name = tag.name;
    if (name == u"ul" || name == u"ol") {
        if (!tag.closing) {
            state.listKinds.push_back(name == u"ol" ? 'o' : 'u');
            state.listCounters.push_back(1);
        } else if (!state.listKinds.empty()) {
            state.listKinds.pop_back();
            state.listCounters.pop_back();
        }
        state.out += u'\n';
    } else if (name == u"li") {
        // A closing "li" needs no output, as the next item starts its own line. An item outside
        // any list is claimed but gets no marker; the check also protects the back() calls below.
        if (tag.closing || state.listKinds.empty())
            return true;
        state.out += u'\n';
        // Two spaces for each enclosing list: none for an item of the outermost list, four at the
        // third level.
        state.out += QString(2 * (qsizetype(state.listKinds.size()) - 1), u' ');
        if (state.listKinds.back() == 'u') {
            state.out += QStringLiteral("- ");
        } else {
            state.out += QString::number(state.listCounters.back()) + QStringLiteral(". ");
            ++state.listCounters.back();
        }
    } else {
        return false;
    }
    return true;
}

// The last handler in the chain. Blocks are set apart by writing line breaks on both sides without
// looking at what is already there; htmlToMarkdown reduces the runs.
bool htmlBlockTag(HtmlToMarkdownState &state, const HtmlToken &tag)
{
    const QString &name = tag.name;
    if (name == u"br") {
        state.target() += u'\n';
    } else if (name == u"hr") {
        state.out += QStringLiteral("\n\n---\n\n");
    } else if (name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6') {
        // The digit gives the number of marks: "h3" becomes three and a space.
        if (!tag.closing)
            state.out += QStringLiteral("\n\n") + QString(name.at(1).unicode() - u'0', u'#') + u' ';
        else
            state.out += QStringLiteral("\n\n");
    } else if (name == u"pre") {
        // From here to the closing tag htmlText copies text unescaped. Both tags write the same
        // fence line.
        state.inPre = !tag.closing;
        state.out += QStringLiteral("\n\n```\n");
    } else if (name == u"blockquote") {
        if (!tag.closing) {
            state.out += QStringLiteral("\n\n");
            // Taken after the blank line, so that the break before the quote stays outside it.
            // Quotes nest, hence a stack.
            state.quoteStarts.push_back(state.out.size());
        } else if (!state.quoteStarts.empty()) {
            // Everything the quote holds, its paragraphs included, is quoted
            // line by line.
            static const QRegularExpression manyBreaks(QStringLiteral("\n{3,}"));
            const qsizetype start = state.quoteStarts.back();
            state.quoteStarts.pop_back();
            // Long runs of breaks must shrink before the prefixing: afterwards each blank line
            // holds a ">" and the final clean-up would no longer see a run.
            QString quoted = state.out.mid(start).replace(manyBreaks, QStringLiteral("\n\n")).trimmed();
            // The quote's raw text is replaced by its quoted form. The innermost quote closes
            // first, so the starts of the outer ones still lie within the shortened output, and
            // its lines gain a further "> " as each outer quote closes.
            state.out.truncate(start);
            if (!quoted.isEmpty()) {
                QStringList lines = quoted.split(u'\n');
                // Blank lines get a bare ">" to hold the quote together: paragraphs a and b become
                // "> a", ">", "> b".
                for (QString &line : lines)
                    line = line.trimmed().isEmpty() ? QStringLiteral(">") : u"> " + line;
                state.out += lines.join(u'\n');
            }
            state.out += QStringLiteral("\n\n");
        } else {
            state.out += QStringLiteral("\n\n");
        }
    } else if (htmlParagraphTags().contains(name)) {

        state.out += QStringLiteral("\n\n");
    } else {
        return false;
    }
    return true;
}

// The list of notes at the end of a converted document (pandoc writes it as a
// section or div of class "footnotes", role "doc-endnotes"): each item
// becomes a definition line "[^id]: text" for the references that name it.
// Returns whether the tag was handled here.
bool htmlNotesTag(HtmlToMarkdownState &state, const HtmlToken &tag)
{
    const QString &name = tag.name;
    if (!state.inNotes()) {
        if (tag.closing || (name != u"section" && name != u"div" && name != u"aside" && name != u"ol"))
            return false;
        if (!htmlHasWord(htmlAttribute(tag.attributes, HtmlAttribute::Class), { u"footnotes" })
            && !htmlHasWord(htmlAttribute(tag.attributes, HtmlAttribute::Role), { u"doc-endnotes" }))
            return false;
        // The closing tag carries no class or role, so the end of the notes can only be found by
        // counting elements of this name.
        state.notesElement = name;
        state.notesDepth = 1;
        state.out += QStringLiteral("\n\n");
        return true;
    }
    if (name == state.notesElement) {
        // With a plain "section" nested in the notes' own, the depth runs 1, 2, 1, 0, and only the
        // last closing tag ends the notes.
        state.notesDepth += tag.closing ? -1 : 1;
        if (state.notesDepth == 0)
            state.out += QStringLiteral("\n\n");
        return true;
    }
    if (name == u"li") {
        const QString id = htmlAttribute(tag.attributes, HtmlAttribute::Id);
        if (!tag.closing && isUsableNoteId(id))
            state.out += u"\n\n[^" + id + u"]: ";
        return true;
    }
    // A definition is one line: its paragraphs and breaks become spaces; the
    // list around the notes and the rule above them are no text.
    if (name == u"p" || name == u"br" || name == u"div") {
        // At most one space: right after "[^fn1]: " a paragraph tag adds none.
        if (!state.out.endsWith(u' '))
            state.out += u' ';
        return true;
    }
    // These are claimed without output, which keeps them from the list and block handlers. Other
    // tags are passed on, so emphasis and links work inside a note.
    return name == u"ol" || name == u"ul" || name == u"hr" || name == u"section";
}

} // namespace

// Decodes in a single pass, so the result is not decoded again: "&amp;lt;" becomes "&lt;", not
// "<". A reference that is unknown, out of range or without its ";" stays as written.
QString decodeHtmlEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression reference(QStringLiteral("&(#x?[0-9a-fA-F]+|[a-zA-Z]+);"));
    QString result;
    result.reserve(text.size());
    // End of the source already copied. For "a &lt; b" the loop copies "a ", adds "<" and sets
    // this to 6; the tail " b" follows after the loop.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = reference.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString body = match.captured(1);
        QString decoded;
        if (body.startsWith(u'#')) {
            // "#x41" and "#65" both give "A". The pattern also lets "#1F" through, but that fails
            // as a decimal number and is left alone.
            const bool hex = body.size() > 1 && body.at(1) == u'x';
            bool ok = false;
            const uint code = hex ? QStringView(body).mid(2).toUInt(&ok, 16) : QStringView(body).mid(1).toUInt(&ok, 10);
            // Lone surrogates are no characters and would not survive being saved.
            if (ok && code >= 1 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                decoded = QString::fromUcs4(&c, 1);
            }
        } else {
            decoded = htmlNamedEntities().value(body.toLower());
        }
        // Since `copied` does not move, the undecoded reference goes out with the next stretch of
        // plain text.
        if (decoded.isEmpty())
            continue;
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += decoded;
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

// Cuts the text at "<" and the next ">", keeping tokens in input order. Text tokens still hold
// their references; htmlText and htmlAttribute decode them later, so a decoded "<" cannot open a
// tag.
std::vector<HtmlToken> tokenizeHtml(const QString &html)
{
    static const QRegularExpression space(QStringLiteral(R"(\s)"));
    std::vector<HtmlToken> tokens;
    qsizetype pos = 0;
    while (pos < html.size()) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0) {
            tokens.push_back({ false, html.mid(pos), {}, false, {} });
            break;
        }
        if (open > pos)
            tokens.push_back({ false, html.mid(pos, open - pos), {}, false, {} });
        const qsizetype close = html.indexOf(u'>', open + 1);
        // A "<" that no ">" follows is no tag: the rest, mark included, is kept as text.
        if (close < 0) {
            tokens.push_back({ false, html.mid(open), {}, false, {} });
            break;
        }
        QString inside = html.mid(open + 1, close - open - 1).trimmed();
        HtmlToken tag;
        tag.isTag = true;
        if (inside.startsWith(u'/')) {
            tag.closing = true;
            inside = inside.mid(1).trimmed();
        }
        // "<br/>" is treated as a plain opening tag, its name being "br" once the slash is gone.
        if (inside.endsWith(u'/'))
            inside.chop(1);
        const qsizetype split = inside.indexOf(space);
        if (split < 0) {
            tag.name = inside.toLower();
        } else {
            // Only the name is lower-cased, as the handlers compare it exactly; attribute text
            // keeps its case because link targets and ids may depend on it.
            tag.name = inside.left(split).toLower();
            tag.attributes = inside.mid(split + 1);
        }
        tokens.push_back(std::move(tag));
        pos = close + 1;
    }
    return tokens;
}

QString htmlToMarkdown(const QString &html)
{
    static const QRegularExpression comment(
        QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    // The word boundary keeps "<header>" from being taken for "<head>", and the back reference
    // makes the match end at the closing tag of the same name.
    static const QRegularExpression hidden(QStringLiteral(R"(<(script|style|head)\b[^>]*>.*?</\1>)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression manyBreaks(QStringLiteral("\n{3,}"));
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \t]+\n"));

    QString input = html;
    // Comments go first: a "<script>" mentioned in one could otherwise start a match that swallows
    // real text, and a ">" in one would end a tag early.
    input.remove(comment);
    input.remove(hidden);

    HtmlToMarkdownState state;
    state.out.reserve(input.size());
    for (const HtmlToken &token : tokenizeHtml(input)) {
        // While a note's number or back link is skipped, everything up to the next closing "a" is
        // dropped, tags included.
        if (state.skipAnchor) {
            if (token.isTag && token.closing && token.name == u"a")
                state.skipAnchor = false;
            continue;
        }
        if (!token.isTag) {
            htmlText(state, token.text);
            continue;
        }
        // The notes come before the other handlers, because within them "li" and "p" shape a
        // definition instead of a list item or paragraph.
        if (htmlNotesTag(state, token))
            continue;
        if (htmlInlineTag(state, token) || htmlTableTag(state, token) || htmlListTag(state, token))
            continue;
        (void)htmlBlockTag(state, token);
    }

    QString out = std::move(state.out);
    out.replace(manyBreaks, QStringLiteral("\n\n"));
    // Blanks before a line break go, since two spaces there would mean a hard break in Markdown.
    out.replace(trailingBlanks, QStringLiteral("\n"));
    return out.trimmed();
}

} // namespace iw::app::import
