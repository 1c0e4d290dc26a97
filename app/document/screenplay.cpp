/*
 * Reads Fountain screenplay text into a flat list of elements and writes such a list back as text.
 * parseFountain skips the title page, then offers each non-blank line to the single-line, dialogue
 * and action readers in turn. fountainLineForElement is the reverse: it marks headings, actions,
 * cues and transitions whose bare text would be read as another kind, using the same line tests as
 * the reader, so a change to a test affects both directions. tidyFountain and
 * cycleFountainLineKind build on these, and markScreenplayRevisions compares two element lists.
 */
#include "app/document/screenplay.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <array>
#include <optional>

namespace iw::app::document {

namespace {

using Kind = ScreenplayElementKind;

// The lines of a Fountain text. Windows (CRLF) and old Mac (CR) line ends
// count as line feeds: a carriage return left at the end of a line would
// travel on in action text and come back from an XML round trip (whose
// reader turns it into a line feed) as a blank line that splits the paragraph.
QStringList fountainLines(const QString &text)
{
    if (!text.contains(u'\r'))
        return text.split(u'\n');
    QString normalized = text;
    // The pair has to go first: replacing single carriage returns first would turn one CRLF into
    // two line feeds and so add a blank line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    return normalized.split(u'\n');
}

bool isBlank(const QString &line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// The keyword must be followed by a dot or white space, so "INT. HOUSE" and "ext yard" match while
// "INTERIOR" and "Extra" do not.
const QRegularExpression &sceneHeadingPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(INT|EXT|EST|INT\.?/EXT|I/E)[.\s])"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &pageBreakPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^={3,}$"));
    return pattern;
}

const QRegularExpression &characterExtensionPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\s*\([^)]*\)\s*$)"));
    return pattern;
}

ScreenplayElement makeElement(Kind kind, const QString &text, bool dual = false, std::int32_t depth = 1)
{
    return ScreenplayElement { kind, text, dual, depth };
}

// One line that stands for an element of its own: a page break, section,
// synopsis, centered text, forced or recognised transition or scene heading.
std::optional<ScreenplayElement> readSingleLineElement(const QString &t)
{
    if (t.startsWith(u'!'))
        return std::nullopt;
    // Tested before the synopsis, which also opens with an equals sign: "===" is a page break, but
    // "= Anna leaves" goes on to the synopsis below.
    if (t.startsWith(u'=') && isFountainPageBreak(t))
        return makeElement(Kind::PageBreak, QString());
    if (t.startsWith(u'#')) {
        qsizetype depth = 0;
        while (depth < t.size() && t.at(depth) == u'#')
            ++depth;
        return makeElement(Kind::SectionHeading, t.mid(depth).trimmed(), false, std::int32_t(depth));
    }
    if (t.startsWith(u'='))
        return makeElement(Kind::Synopsis, t.mid(1).trimmed());
    if (t.startsWith(u'>')) {
        if (t.size() >= 2 && t.endsWith(u'<'))
            return makeElement(Kind::Centered, t.mid(1, t.size() - 2).trimmed());
        return makeElement(Kind::Transition, t.mid(1).trimmed());
    }
    if (t.startsWith(u'.') && !t.startsWith(u"..")) {
        const QString rest = t.mid(1).trimmed();
        if (!rest.isEmpty())
            return makeElement(Kind::SceneHeading, rest);
    }
    if (isSceneHeadingLine(t))
        return makeElement(Kind::SceneHeading, t);
    if (isTransitionLine(t))
        return makeElement(Kind::Transition, t);
    return std::nullopt;
}

// A cue and its speech. Returns the index after the speech, or 0 when the
// line does not start one.
qsizetype readDialogueBlock(const QStringList &lines, qsizetype index, std::vector<ScreenplayElement> &out)
{
    const QString t = lines.at(index).trimmed();
    if (t.startsWith(u'!'))
        return 0;
    QString name;
    if (t.startsWith(u'@')) {
        name = t.mid(1).trimmed();
    } else {
        if (!isUpperCaseLine(t))
            return 0;
        name = t;
    }
    // A cue needs speech on the very next line, so "BANG" before a blank line or at the end of the
    // text is left to the action reader. Nothing has been added to out yet, so returning 0 leaves
    // it untouched.
    if (index + 1 >= lines.size() || isBlank(lines.at(index + 1)))
        return 0;
    bool dual = false;
    // "ANNA ^" becomes the name "ANNA" with dual set, and the flag is carried to every line of the
    // speech.
    if (name.endsWith(u'^')) {
        dual = true;
        name.chop(1);
        name = name.trimmed();
    }
    out.push_back(makeElement(Kind::Character, name, dual));
    qsizetype next = index + 1;
    for (; next < lines.size() && !isBlank(lines.at(next)); ++next) {
        const QString line = lines.at(next).trimmed();
        const bool parenthetical = line.startsWith(u'(') && line.endsWith(u')');
        out.push_back(makeElement(parenthetical ? Kind::Parenthetical : Kind::Dialogue, line, dual));
    }
    return next;
}

// The lines up to the next blank line, as they are; only a leading "!" of the
// first line goes, with the whitespace around it.
qsizetype readActionParagraph(const QStringList &lines, qsizetype index, std::vector<ScreenplayElement> &out)
{
    qsizetype end = index;
    while (end < lines.size() && !isBlank(lines.at(end)))
        ++end;
    QString text;
    for (qsizetype i = index; i < end; ++i) {
        if (i > index)
            text += u'\n';
        const QString &line = lines.at(i);
        if (i == index) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(u'!')) {
                text += QStringView(trimmed).mid(1);
                continue;
            }
        }
        text += line;
    }
    out.push_back(makeElement(Kind::Action, text));
    return end;
}

// A first line that a reader would take for something other than plain text:
// a heading, a transition, or a line opening with one of the marks.
bool readsAsMarkedLine(const QString &first)
{
    if (first.isEmpty())
        return false;
    static constexpr std::array<char16_t, 6> marks = { u'.', u'>', u'#', u'=', u'@', u'!' };
    if (std::find(marks.begin(), marks.end(), first.at(0).unicode()) != marks.end())
        return true;
    return isSceneHeadingLine(first) || isTransitionLine(first);
}

// True when the trimmed first line would open a title page at the top of a text.
bool opensTitlePage(const QString &text)
{
    const QString first = text.left(text.indexOf(u'\n')).trimmed();
    const qsizetype colon = first.indexOf(u':');
    return colon >= 0 && isFountainTitleKey(first.left(colon));
}

} // namespace

bool isSceneHeadingLine(const QString &line)
{
    return sceneHeadingPattern().match(line).hasMatch();
}

bool isFountainPageBreak(const QString &line)
{
    return pageBreakPattern().match(line).hasMatch();
}

// "CUT TO:" passes; "Cut TO:" fails on the case and "FADE OUT." on the ending, so that one is a
// transition only behind a ">".
bool isTransitionLine(const QString &line)
{
    return line.endsWith(u"TO:") && line == line.toUpper();
}

// Needs at least one letter and no lower-case one: "ANNA 2" passes, "1984" and "---" do not.
// Surrogate pairs are joined first, so letters outside the basic plane are judged as whole
// characters.
bool isUpperCaseLine(const QString &line)
{
    bool letter = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t code = line.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(line.at(i).unicode(), line.at(i + 1).unicode());
            ++i;
        }
        if (!QChar::isLetter(code))
            continue;
        if (QChar::isLower(code))
            return false;
        letter = true;
    }
    return letter;
}

bool isFountainTitleKey(const QString &key)
{
    static const QSet<QString> keys = {
        QStringLiteral("title"),
        QStringLiteral("credit"),
        QStringLiteral("author"),
        QStringLiteral("authors"),
        QStringLiteral("source"),
        QStringLiteral("notes"),
        QStringLiteral("draft date"),
        QStringLiteral("date"),
        QStringLiteral("contact"),
        QStringLiteral("copyright"),
        QStringLiteral("revision"),
        QStringLiteral("watermark"),
        QStringLiteral("font"),
    };
    return keys.contains(key.trimmed().toLower());
}

bool actionNeedsForceMarker(const QString &text)
{
    const qsizetype lineEnd = text.indexOf(u'\n');
    const QString first = text.left(lineEnd).trimmed();
    if (first.isEmpty())
        return false;
    if (readsAsMarkedLine(first))
        return true;
    // An upper-case line is a cue only with text below it: "BANG" alone stays bare, while "BANG"
    // followed by "The door falls." needs the mark or would come back as a name and its speech.
    return isUpperCaseLine(first) && lineEnd >= 0 && !isBlank(text.mid(lineEnd + 1));
}

// "ANNA (V.O.)" gives "ANNA"; a cue without parentheses at its end is only trimmed.
QString characterBaseName(const QString &cue)
{
    const QRegularExpressionMatch match = characterExtensionPattern().match(cue);
    return (match.hasMatch() ? cue.left(match.capturedStart()) : cue).trimmed();
}

// The index of the blank line that closes the title page, or 0 for none, which is also the answer
// when no blank line follows. Only the first non-blank line has to carry a known key; the lines
// after it belong to the page up to the next blank line.
qsizetype fountainTitlePageEnd(const QStringList &lines)
{
    qsizetype first = 0;
    while (first < lines.size() && isBlank(lines.at(first)))
        ++first;
    if (first >= lines.size())
        return 0;
    const QString line = lines.at(first).trimmed();
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0 || !isFountainTitleKey(line.left(colon)))
        return 0;
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (isBlank(lines.at(i)))
            return i;
    }
    return 0;
}

FountainTitlePage parseFountainTitlePage(const QString &text)
{
    const QStringList lines = fountainLines(text);
    const qsizetype end = fountainTitlePageEnd(lines);
    FountainTitlePage page;
    for (qsizetype i = 0; i < end; ++i) {
        const QString &line = lines.at(i);
        if (isBlank(line))
            continue;
        const qsizetype colon = line.indexOf(u':');
        // An indented line continues the value above it even if it holds a colon, and so does an
        // unindented line without one. "Title: The Long" followed by "  Road" gives "The Long
        // Road".
        if (colon >= 0 && !line.startsWith(u' ') && !line.startsWith(u'\t')) {
            page.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        } else if (!page.empty()) {
            QString &value = page.back().second;
            if (!value.isEmpty())
                value += u' ';
            value += line.trimmed();
        }
    }
    return page;
}

// The order of the readers matters: "CUT TO:" with text right below it would pass as a cue if the
// dialogue reader came first. Each branch moves i forward, since the action reader is reached only
// with a non-blank line.
std::vector<ScreenplayElement> parseFountain(const QString &text)
{
    const QStringList lines = fountainLines(text);
    std::vector<ScreenplayElement> elements;
    qsizetype i = fountainTitlePageEnd(lines);
    while (i < lines.size()) {
        if (isBlank(lines.at(i))) {
            ++i;
            continue;
        }
        if (std::optional<ScreenplayElement> single = readSingleLineElement(lines.at(i).trimmed())) {
            elements.push_back(std::move(*single));
            ++i;
        } else if (const qsizetype next = readDialogueBlock(lines, i, elements)) {
            i = next;
        } else {
            i = readActionParagraph(lines, i, elements);
        }
    }
    return elements;
}

QString fountainLineForElement(const ScreenplayElement &element)
{
    const QString &text = element.text;
    switch (element.kind) {
    case Kind::SceneHeading:
        return isSceneHeadingLine(text) ? text : u'.' + text;
    case Kind::Action:
        return actionNeedsForceMarker(text) ? u'!' + text : text;
    case Kind::Character: {
        // An upper-case name that would read as a heading, a transition or a
        // mark needs the "@" as much as a mixed-case one does, or it comes
        // back as another kind and its speech as action.
        const bool bare = isUpperCaseLine(text) && !readsAsMarkedLine(text.trimmed());
        QString line = bare ? text : u'@' + text;
        if (element.dualDialogue)
            line += u" ^";
        return line;
    }
    case Kind::Dialogue:
    case Kind::Parenthetical:
        return text;
    case Kind::Transition:
        return isTransitionLine(text) ? text : u"> " + text;
    case Kind::Centered:
        return u"> " + text + u" <";
    case Kind::SectionHeading:
        return QString(std::max<std::int32_t>(1, element.sectionDepth), u'#') + u' ' + text;
    case Kind::Synopsis:
        return u"= " + text;
    case Kind::PageBreak:
        return QStringLiteral("===");
    }
    return QString();
}

QString writeFountain(const std::vector<ScreenplayElement> &elements)
{
    QString out;
    for (size_t i = 0; i < elements.size(); ++i) {
        const ScreenplayElement &element = elements[i];
        QString line = fountainLineForElement(element);
        if (i == 0) {
            // Text opening with "Key: value" and a blank line further down is
            // read as a title page, which would swallow the first element.
            if (opensTitlePage(line)) {
                // With a mark in front the key is no longer a known one: "Date: Monday" as action
                // becomes "!Date: Monday", whose key reads "!Date".
                if (element.kind == Kind::Action)
                    line = u'!' + element.text;
                else if (element.kind == Kind::Character)
                    line = u'@' + line;
                else if (element.kind == Kind::Transition)
                    line = u"> " + element.text;
            }
        } else {
            // A blank line ends a speech in readDialogueBlock, so a cue and its lines are joined
            // by one line feed and other elements by a blank line.
            const Kind previous = elements[i - 1].kind;
            const bool insideSpeech
                = isScreenplaySpeech(element.kind) && (previous == Kind::Character || isScreenplaySpeech(previous));
            out += insideSpeech ? QStringView(u"\n") : QStringView(u"\n\n");
        }
        out += line;
    }
    return out;
}

// The title page is kept line by line and the body is rebuilt from its elements, so runs of blank
// lines between them shrink to one. Upper-casing comes before writing, which lets "@Anna" come out
// as the bare cue "ANNA".
QString tidyFountain(const QString &text)
{
    const QStringList lines = fountainLines(text);
    const qsizetype titleEnd = fountainTitlePageEnd(lines);
    std::vector<ScreenplayElement> elements = parseFountain(text);
    for (ScreenplayElement &element : elements) {
        if (element.kind == Kind::SceneHeading || element.kind == Kind::Character || element.kind == Kind::Transition)
            element.text = element.text.toUpper();
    }
    const QString body = writeFountain(elements);
    if (titleEnd < 1)
        return body;
    return lines.mid(0, titleEnd).join(u'\n') + u"\n\n" + body;
}

// The old mark is stripped before the new kind is written, and the writer adds one only where
// needed. "INT. HOUSE" steps forward to "@INT. HOUSE", "> INT. HOUSE", "!INT. HOUSE" and back to
// "INT. HOUSE".
QString cycleFountainLineKind(const QString &line, bool forward)
{
    Kind kind = Kind::Action;
    QString bare = line;
    if (line.startsWith(u'.') && !line.startsWith(u"..") && !line.mid(1).trimmed().isEmpty()) {
        kind = Kind::SceneHeading;
        bare = line.mid(1);
    } else if (line.startsWith(u'@')) {
        kind = Kind::Character;
        bare = line.mid(1);
    } else if (line.startsWith(u'>') && !line.endsWith(u'<')) {
        kind = Kind::Transition;
        bare = line.mid(1);
    } else if (line.startsWith(u'!')) {
        bare = line.mid(1);
    } else if (isSceneHeadingLine(line)) {
        kind = Kind::SceneHeading;
    } else if (isTransitionLine(line)) {
        kind = Kind::Transition;
    }

    static constexpr std::array<Kind, 4> cycle
        = { Kind::Action, Kind::SceneHeading, Kind::Character, Kind::Transition };
    const auto at = std::find(cycle.begin(), cycle.end(), kind) - cycle.begin();
    const auto size = std::ptrdiff_t(cycle.size());
    // Stepping back adds size - 1, which avoids a negative remainder: from action, (0 + 3) % 4 is
    // 3, a transition.
    const Kind next = cycle[size_t((at + (forward ? 1 : size - 1)) % size)];
    return fountainLineForElement(makeElement(next, bare.trimmed()));
}

std::vector<bool> markScreenplayRevisions(
    const std::vector<ScreenplayElement> &current, const std::vector<ScreenplayElement> &baseline)
{
    constexpr qint64 maxCells = 4'000'000;
    const size_t n = current.size();
    const size_t m = baseline.size();
    std::vector<bool> flags(n, false);
    // Without a baseline nothing counts as revised, rather than everything.
    if (m == 0)
        return flags;

    size_t prefix = 0;
    while (prefix < n && prefix < m && current[prefix] == baseline[prefix])
        ++prefix;
    size_t suffix = 0;
    // The bounds leave out the prefix, so no element is counted in both: "A A" against "A" has a
    // prefix of 1 and a suffix of 0, and the second A is flagged.
    while (suffix < n - prefix && suffix < m - prefix && current[n - 1 - suffix] == baseline[m - 1 - suffix])
        ++suffix;

    const size_t a = n - prefix - suffix;
    const size_t b = m - prefix - suffix;
    if (a == 0)
        return flags;
    // The middle starts out flagged, and the table below only clears elements it can pair with the
    // baseline. Where the table would exceed the limit, the whole middle stays flagged; 2000 by
    // 2000 is exactly 4,000,000 cells and is still compared.
    for (size_t i = prefix; i < prefix + a; ++i)
        flags[i] = true;
    if (b == 0 || qint64(a) * qint64(b) > maxCells)
        return flags;

    const size_t width = b + 1;
    std::vector<std::int32_t> table((a + 1) * width, 0);
    auto at = [&](size_t i, size_t j) -> std::int32_t & { return table[i * width + j]; };
    // at(i, j) is the length of the longest common subsequence of the first i current and first j
    // baseline elements of the middle; row and column 0 stay 0 for the empty case.
    for (size_t i = 0; i < a; ++i) {
        for (size_t j = 0; j < b; ++j)
            at(i + 1, j + 1)
                = current[prefix + i] == baseline[prefix + j] ? at(i, j) + 1 : std::max(at(i, j + 1), at(i + 1, j));
    }
    size_t i = a;
    size_t j = b;
    // Walks back from the far corner of the table. An equal pair is kept text and loses its flag;
    // otherwise the step goes to the neighbour with the longer match, and a current element passed
    // over on the way stays flagged.
    while (i > 0 && j > 0) {
        if (current[prefix + i - 1] == baseline[prefix + j - 1]) {
            flags[prefix + i - 1] = false;
            --i;
            --j;
        } else if (at(i - 1, j) >= at(i, j - 1)) {
            --i;
        } else {
            --j;
        }
    }
    return flags;
}

} // namespace iw::app::document
