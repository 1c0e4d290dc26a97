/*
 * Turns BibTeX text into research sources in two stages. A single forward scan with one shared
 * scanner collects entries and string macros; each entry is then mapped to a source type and CSL
 * field names. Values are cleaned as they are read: TeX accents and letter commands become
 * Unicode, grouping braces go and white space collapses. A macro is known only to the values after
 * its definition, since the scan never goes back. Malformed input is skipped or read as far as it
 * goes, and only a passed size bound fails the whole import.
 */
#include "app/import/bibteximport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace iw::app::import {

namespace {

using core::research::SourceType;

// No real value comes near these: an abstract is a few thousand characters.
// A macro defined as itself joined to itself doubles with each definition,
// so thirty short lines would grow past the memory of the machine.
constexpr qsizetype kMaxBibTeXValue = 100'000;
// Bounds the sum over all values, which the limit on one value does not: a hundred fields that
// each use a macro of 100,000 characters reach it, and the next non-empty piece stops the reading.
constexpr qsizetype kMaxBibTeXExpansion = 10'000'000;

// The scanner works on the whole text and an index that never passes its end.
struct BibTeXScanner
{
    // A reference, so the text must outlive the scanner; parseBibTeX keeps both within one call.
    const QString &text;
    qsizetype pos = 0;
    // Keyed by lower-case name, with values already cleaned. A second definition of a name
    // replaces the first for the values that follow.
    QHash<QString, QString> macros;
    qsizetype expanded = 0; // characters of all values read so far
    bool tooLarge = false; // a bound was passed: the reading stops

    // Passing a bound counts as the end, so each scanning loop stops by itself and no caller has
    // to test tooLarge on its way out.
    bool atEnd() const { return tooLarge || pos >= text.size(); }
    // A null character at the end matches no delimiter, so callers may compare the result without
    // testing for the end first.
    QChar peek() const { return atEnd() ? QChar() : text.at(pos); }
};

void skipBibTeXSpace(BibTeXScanner &s)
{
    while (!s.atEnd() && s.text.at(s.pos).isSpace())
        ++s.pos;
}

bool isBibTeXNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'+' || c == u':' || c == u'.';
}

bool isBibTeXSpecialType(const QString &type)
{
    return type == u"comment" || type == u"string" || type == u"preamble";
}

// Lower-cased here so that later comparisons with "title", the field table and the macro lookup
// need no case handling. Returns an empty name, without moving, when no name character stands at
// the index.
QString readBibTeXName(BibTeXScanner &s)
{
    QString name;
    while (!s.atEnd() && isBibTeXNameChar(s.text.at(s.pos)))
        name += s.text.at(s.pos++).toLower();
    return name;
}

// Reads an unquoted value such as 2020 or jan. The delimiter that ends it is left in place,
// because the field loop must still see the comma or the closing character.
QString readBibTeXWord(BibTeXScanner &s)
{
    const qsizetype start = s.pos;
    while (!s.atEnd()) {
        const QChar c = s.text.at(s.pos);
        if (c == u',' || c == u'}' || c == u')' || c.isSpace())
            break;
        ++s.pos;
    }
    return s.text.mid(start, s.pos - start);
}

QString parseBibTeXBraced(BibTeXScanner &s)
{
    ++s.pos; // the opening brace
    const qsizetype start = s.pos;
    int depth = 1;
    while (!s.atEnd()) {
        const QChar c = s.text.at(s.pos);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            const QString piece = s.text.mid(start, s.pos - start);
            ++s.pos;
            return piece;
        }
        ++s.pos;
    }
    return s.text.mid(start);
}

// A quote ends the value only outside braces, so "{A "B" c}" keeps its inner quotes: the first is
// followed by B, the second by c. The look-ahead below handles a brace that was never closed.
QString parseBibTeXQuoted(BibTeXScanner &s)
{
    ++s.pos; // the opening quote
    QString piece;
    int depth = 0;
    while (!s.atEnd()) {
        const QChar c = s.text.at(s.pos);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (depth > 0)
                --depth;
        } else if (c == u'"') {
            if (depth == 0) {
                ++s.pos;
                return piece;
            }
            // Inside braces, a quote followed by a comma, a closing brace or the end of the text
            // is taken as the closing one. So "{Open title", ends at its quote instead of
            // swallowing the fields after it.
            qsizetype ahead = s.pos + 1;
            while (ahead < s.text.size()
                && (s.text.at(ahead) == u' ' || s.text.at(ahead) == u'\t' || s.text.at(ahead) == u'\n'
                    || s.text.at(ahead) == u'\r'))
                ++ahead;
            if (ahead >= s.text.size() || s.text.at(ahead) == u',' || s.text.at(ahead) == u'}') {
                ++s.pos;
                return piece;
            }
        }
        piece += c;
        ++s.pos;
    }
    return piece;
}

// Joins pieces separated by # and returns them raw; callers clean the result. Leaves the index on
// the first character after the value that is not white space.
QString parseBibTeXValue(BibTeXScanner &s)
{
    QString value;
    for (;;) {
        skipBibTeXSpace(s);
        if (s.atEnd())
            return value;
        const QChar c = s.peek();
        QString piece;
        if (c == u'{') {
            piece = parseBibTeXBraced(s);
        } else if (c == u'"') {
            piece = parseBibTeXQuoted(s);
        } else {
            const QString word = readBibTeXWord(s);
            const auto macro = s.macros.constFind(word.toLower());
            // A word that names no macro stands for itself, which is how plain numbers get
            // through, and month names the text does not define.
            piece = macro != s.macros.constEnd() ? macro.value() : word;
        }
        // The bounds are checked before the piece is joined, so a value
        // never grows past them in memory.
        if (value.size() + piece.size() > kMaxBibTeXValue || s.expanded + piece.size() > kMaxBibTeXExpansion) {
            // With a macro of one character doubled at each step, the sixteenth doubling gives
            // 65,536 characters and passes; the seventeenth would give 131,072 and stops here.
            s.tooLarge = true;
            return {};
        }
        s.expanded += piece.size();
        value += piece;
        skipBibTeXSpace(s);
        if (s.peek() != u'#')
            return value;
        ++s.pos;
    }
}

// Reads name = value pairs until the closing character of the entry, which it consumes. A comma
// after the last field is harmless, because the closing character is looked for after the comma is
// skipped.
void parseBibTeXFields(BibTeXScanner &s, QChar close, std::vector<BibTeXField> &fields)
{
    while (!s.atEnd()) {
        skipBibTeXSpace(s);
        if (s.peek() == u',') {
            ++s.pos;
            skipBibTeXSpace(s);
        }
        if (s.atEnd())
            return;
        if (s.peek() == close) {
            ++s.pos;
            return;
        }
        const QString name = readBibTeXName(s);
        skipBibTeXSpace(s);
        if (s.peek() == u'=') {
            ++s.pos;
            // Parsed even when the name is empty, so that the index moves past the value and its
            // inner commas are not taken for field separators.
            const QString value = parseBibTeXValue(s);
            if (!name.isEmpty())
                fields.push_back({ name, cleanBibTeXValue(value) });
            continue;
        }
        // No equals sign followed the name: everything up to the next comma or the closing
        // character is dropped, and the loop goes on with the next field.
        while (!s.atEnd() && s.peek() != u',' && s.peek() != close)
            ++s.pos;
    }
}

void parseBibTeXStringMacro(BibTeXScanner &s, QChar close)
{
    skipBibTeXSpace(s);
    const QString name = readBibTeXName(s);
    skipBibTeXSpace(s);
    if (s.peek() == u'=') {
        ++s.pos;
        const QString value = parseBibTeXValue(s);
        if (!name.isEmpty())
            s.macros.insert(name, cleanBibTeXValue(value));
    }
    while (!s.atEnd() && s.peek() != close)
        ++s.pos;
    if (!s.atEnd())
        ++s.pos;
}

// Skips a comment or preamble body up to the delimiter that closes it. A
// body opened with "(" ends at its matching ")": counting curly braces there
// would run past the entries that follow.
void skipBibTeXBody(BibTeXScanner &s, QChar open, QChar close)
{
    const QChar opening = open == u'(' ? u'(' : u'{';
    const QChar closing = close == u')' ? u')' : u'}';
    // The caller has already passed the opening delimiter, so the count starts inside the body.
    int depth = 1;
    while (!s.atEnd()) {
        const QChar c = s.text.at(s.pos++);
        if (c == opening)
            ++depth;
        else if (c == closing && --depth == 0)
            return;
    }
}

// The combining mark of a TeX accent command: \"u, \'e, \c{c}, \v{s}, ...
char16_t teXAccentMark(QStringView command)
{
    // These are combining marks, which Unicode places after their letter. Names are matched with
    // case: H is the double acute, and h is no accent.
    static const std::pair<QStringView, char16_t> marks[] = {
        { u"\"", 0x0308 },
        { u"'", 0x0301 },
        { u"`", 0x0300 },
        { u"^", 0x0302 },
        { u"~", 0x0303 },
        { u"=", 0x0304 },
        { u".", 0x0307 },
        { u"u", 0x0306 },
        { u"v", 0x030C },
        { u"H", 0x030B },
        { u"c", 0x0327 },
        { u"k", 0x0328 },
        { u"r", 0x030A },
        { u"d", 0x0323 },
        { u"b", 0x0331 },
    };
    for (const auto &[name, mark] : marks) {
        if (name == command)
            return mark;
    }
    return 0;
}

// The letters TeX writes as commands of their own: \ss, \o, \ae, ...
QString teXLetter(QStringView command)
{
    static const std::pair<QStringView, char16_t> letters[] = {
        { u"ss", 0x00DF },
        { u"o", 0x00F8 },
        { u"O", 0x00D8 },
        { u"ae", 0x00E6 },
        { u"AE", 0x00C6 },
        { u"oe", 0x0153 },
        { u"OE", 0x0152 },
        { u"aa", 0x00E5 },
        { u"AA", 0x00C5 },
        { u"l", 0x0142 },
        { u"L", 0x0141 },
        { u"i", 0x0131 },
        { u"j", 0x0237 },
    };
    for (const auto &[name, letter] : letters) {
        if (name == command)
            return QString(QChar(letter));
    }
    return {};
}

// The text of the braced group that starts at pos (a "{"), braces dropped;
// pos moves past its closing brace (or to the end).
QString readTeXGroup(const QString &text, qsizetype &pos)
{
    // Only the outer pair of braces goes: {a{b}c} gives a{b}c.
    const qsizetype start = ++pos;
    int depth = 1;
    for (; pos < text.size(); ++pos) {
        if (text.at(pos) == u'{') {
            ++depth;
        } else if (text.at(pos) == u'}' && --depth == 0) {
            const QString group = text.mid(start, pos - start);
            ++pos;
            return group;
        }
    }
    return text.mid(start);
}

QString decodeTeX(const QString &text);

// The letter an accent command stands on: a braced group, a dotless i or j
// (which takes the accent as a plain i or j) or the next character.
QString readTeXAccentBase(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && text.at(pos) == u' ')
        ++pos;
    if (pos >= text.size())
        return {};
    // decodeTeX and this function call each other; the recursion ends because the group is always
    // shorter than the text it came from.
    if (text.at(pos) == u'{')
        return decodeTeX(readTeXGroup(text, pos)).replace(QChar(0x0131), u'i').replace(QChar(0x0237), u'j');
    // The letter check keeps a longer command that merely begins with i or j from being cut in
    // two.
    if (text.at(pos) == u'\\' && pos + 1 < text.size() && (text.at(pos + 1) == u'i' || text.at(pos + 1) == u'j')
        && (pos + 2 >= text.size() || !text.at(pos + 2).isLetter())) {
        pos += 2;
        return QString(text.at(pos - 1));
    }
    return QString(text.at(pos++));
}

// A BibTeX value with its TeX made plain: accents become accented letters,
// the letter commands and escaped special characters their characters, and
// \url{...} its address; other commands stay as written. Grouping braces go.
QString decodeTeX(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == u'{' || c == u'}') {
            ++pos;
            continue;
        }
        if (c != u'\\' || pos + 1 >= text.size()) {
            out += c;
            ++pos;
            continue;
        }
        const QChar next = text.at(pos + 1);
        // Tested before the command is read, so an escaped brace yields a brace while a bare one
        // is dropped above.
        if (QStringView(u"&%$#_{}").contains(next)) {
            out += next;
            pos += 2;
            continue;
        }
        qsizetype end = pos + 1;
        // Takes at most 16 ASCII letters as the command name, so an accented letter written
        // directly after a command ends it.
        while (end < text.size() && end - pos <= 16 && text.at(end).isLetter() && text.at(end).unicode() < 128)
            ++end;
        const QStringView command
            = end > pos + 1 ? QStringView(text).mid(pos + 1, end - pos - 1) : QStringView(text).mid(pos + 1, 1);
        if (end == pos + 1)
            end = pos + 2; // a symbol command such as \" or \'
        if (command == u"url") {
            qsizetype at = end;
            while (at < text.size() && text.at(at) == u' ')
                ++at;
            if (at < text.size() && text.at(at) == u'{') {
                // Added without decoding, so backslashes and tildes inside an address stay as they
                // were written.
                out += readTeXGroup(text, at);
                pos = at;
                continue;
            }
        }
        if (const char16_t mark = teXAccentMark(command)) {
            // A copy of the index: when the accent has no letter to stand on, as in \'{}, pos has
            // not moved and the command falls through to be kept as written.
            qsizetype at = end;
            const QString base = readTeXAccentBase(text, at);
            if (!base.isEmpty()) {
                // The mark goes right after the first letter and the rest follows: \"{uber} gives
                // u, U+0308, ber, which the normalisation at the end turns into über.
                out += base.front();
                out += QChar(mark);
                out += QStringView(base).mid(1);
                pos = at;
                continue;
            }
        }
        if (const QString letter = teXLetter(command); !letter.isEmpty()) {
            out += letter;
            // TeX needs something to end the name, so "stra\ss e" and "stra\ss{}e" both give
            // straße.
            pos = end;
            // The space or empty group that ends a letter command is no text.
            if (text.mid(pos, 2) == u"{}")
                pos += 2;
            else if (pos < text.size() && text.at(pos) == u' ')
                ++pos;
            continue;
        }
        out += QStringView(text).mid(pos, end - pos);
        pos = end;
    }
    // Composes each letter and its mark into one character where Unicode has one, so decoded text
    // equals the same word typed directly.
    return out.normalized(QString::NormalizationForm_C);
}

} // namespace

// White space is collapsed after decoding, since dropped braces can bring spaces together: "a { }
// b" first becomes a run of three spaces, then one. Line breaks within a value become spaces too.
QString cleanBibTeXValue(const QString &value)
{
    static const QRegularExpression whitespace(QStringLiteral(R"(\s+)"));
    QString cleaned = decodeTeX(value);
    cleaned.replace(whitespace, QStringLiteral(" "));
    return cleaned.trimmed();
}

// Writes to error, which may be null, only when a bound was passed; it is not cleared otherwise,
// so the caller should pass an empty string.
std::vector<BibTeXEntry> parseBibTeX(const QString &text, QString *error)
{
    std::vector<BibTeXEntry> entries;
    BibTeXScanner s { text, 0, {} };
    while (!s.atEnd()) {
        const qsizetype at = text.indexOf(u'@', s.pos);
        if (at < 0)
            break;
        s.pos = at + 1;
        QString type;
        while (!s.atEnd() && s.peek().isLetter())
            type += s.text.at(s.pos++).toLower();
        skipBibTeXSpace(s);
        const QChar open = s.peek();
        // An @ without a delimiter after its word is ordinary text between entries; the search
        // goes on from here.
        if (open != u'{' && open != u'(')
            continue;
        const QChar close = open == u'{' ? u'}' : u')';
        ++s.pos;
        if (type == u"string") {
            parseBibTeXStringMacro(s, close);
        } else if (isBibTeXSpecialType(type)) {
            skipBibTeXBody(s, open, close);
        } else if (!type.isEmpty()) {
            BibTeXEntry entry;
            entry.type = type;
            skipBibTeXSpace(s);
            const qsizetype keyStart = s.pos;
            while (!s.atEnd() && s.peek() != u',' && s.peek() != close)
                ++s.pos;
            // The key may be empty, and repeated keys are not checked: each entry is kept in the
            // order of the text.
            entry.key = text.mid(keyStart, s.pos - keyStart).trimmed();
            parseBibTeXFields(s, close, entry.fields);
            entries.push_back(std::move(entry));
        }
    }
    if (s.tooLarge) {
        if (error) {
            *error = QCoreApplication::translate("BibTeXImport",
                "A value of the BibTeX text grows past %1 characters (a string macro that repeats itself); "
                "nothing was imported.")
                         .arg(kMaxBibTeXValue);
        }
        // Entries read before the bound was passed are dropped as well, so a partial list is never
        // returned.
        return {};
    }
    return entries;
}

// Expects the type in lower case, as parseBibTeX delivers it. A type outside the table, such as
// misc, becomes other.
SourceType bibTeXTypeToSourceType(const QString &type)
{
    static const QHash<QString, SourceType> table = {
        { QStringLiteral("article"), SourceType::articleJournal },
        { QStringLiteral("book"), SourceType::book },
        { QStringLiteral("booklet"), SourceType::book },
        { QStringLiteral("proceedings"), SourceType::book },
        { QStringLiteral("inbook"), SourceType::chapter },
        { QStringLiteral("incollection"), SourceType::chapter },
        { QStringLiteral("inproceedings"), SourceType::paperConference },
        { QStringLiteral("conference"), SourceType::paperConference },
        { QStringLiteral("phdthesis"), SourceType::thesis },
        { QStringLiteral("mastersthesis"), SourceType::thesis },
        { QStringLiteral("techreport"), SourceType::report },
        { QStringLiteral("manual"), SourceType::report },
        { QStringLiteral("online"), SourceType::webpage },
        { QStringLiteral("electronic"), SourceType::webpage },
        { QStringLiteral("www"), SourceType::webpage },
        { QStringLiteral("webpage"), SourceType::webpage },
        { QStringLiteral("unpublished"), SourceType::manuscript },
    };
    return table.value(type, SourceType::other);
}

// Names outside the table pass through unchanged, so author stays author. Both journal and
// booktitle lead to container-title.
QString bibTeXFieldToCsl(const QString &name)
{
    static const QHash<QString, QString> table = {
        { QStringLiteral("journal"), QStringLiteral("container-title") },
        { QStringLiteral("booktitle"), QStringLiteral("container-title") },
        { QStringLiteral("year"), QStringLiteral("issued") },
        { QStringLiteral("number"), QStringLiteral("issue") },
        { QStringLiteral("pages"), QStringLiteral("page") },
        { QStringLiteral("address"), QStringLiteral("publisher-place") },
        { QStringLiteral("doi"), QStringLiteral("DOI") },
        { QStringLiteral("url"), QStringLiteral("URL") },
        { QStringLiteral("isbn"), QStringLiteral("ISBN") },
        { QStringLiteral("issn"), QStringLiteral("ISSN") },
    };
    return table.value(name, name);
}

std::vector<std::unique_ptr<core::research::Source>> importBibTeX(const QString &text, QString *error)
{
    std::vector<std::unique_ptr<core::research::Source>> sources;
    for (const BibTeXEntry &entry : parseBibTeX(text, error)) {
        // The constructor takes the title, so it is looked up before the other fields are set. The
        // first title field counts; the loop below skips every field of that name.
        QString title;
        for (const BibTeXField &field : entry.fields) {
            if (field.name == u"title") {
                title = field.value;
                break;
            }
        }
        auto source = std::make_unique<core::research::Source>(
            core::foundation::ContentId::create(), bibTeXTypeToSourceType(entry.type), title);
        source->setCitationKey(entry.key);
        for (const BibTeXField &field : entry.fields) {
            if (field.name == u"title" || field.value.isEmpty())
                continue;
            source->setField(bibTeXFieldToCsl(field.name), field.value);
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

} // namespace iw::app::import
