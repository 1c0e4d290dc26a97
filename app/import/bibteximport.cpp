#include "app/import/bibteximport.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace iw::app::import {

namespace {

using core::research::SourceType;

// The scanner works on the whole text and an index that never passes its end.
struct BibTeXScanner
{
    const QString &text;
    qsizetype pos = 0;
    QHash<QString, QString> macros;

    bool atEnd() const { return pos >= text.size(); }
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

QString readBibTeXName(BibTeXScanner &s)
{
    QString name;
    while (!s.atEnd() && isBibTeXNameChar(s.text.at(s.pos)))
        name += s.text.at(s.pos++).toLower();
    return name;
}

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

QString parseBibTeXValue(BibTeXScanner &s)
{
    QString value;
    for (;;) {
        skipBibTeXSpace(s);
        if (s.atEnd())
            return value;
        const QChar c = s.peek();
        if (c == u'{') {
            value += parseBibTeXBraced(s);
        } else if (c == u'"') {
            value += parseBibTeXQuoted(s);
        } else {
            const QString word = readBibTeXWord(s);
            const auto macro = s.macros.constFind(word.toLower());
            value += macro != s.macros.constEnd() ? macro.value() : word;
        }
        skipBibTeXSpace(s);
        if (s.peek() != u'#')
            return value;
        ++s.pos;
    }
}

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
            const QString value = parseBibTeXValue(s);
            if (!name.isEmpty())
                fields.push_back({ name, cleanBibTeXValue(value) });
            continue;
        }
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
    int depth = 1;
    while (!s.atEnd()) {
        const QChar c = s.text.at(s.pos++);
        if (c == opening)
            ++depth;
        else if (c == closing && --depth == 0)
            return;
    }
}

} // namespace

QString cleanBibTeXValue(const QString &value)
{
    static const QRegularExpression whitespace(QStringLiteral(R"(\s+)"));
    QString cleaned = value;
    cleaned.remove(u'{');
    cleaned.remove(u'}');
    cleaned.replace(whitespace, QStringLiteral(" "));
    return cleaned.trimmed();
}

std::vector<BibTeXEntry> parseBibTeX(const QString &text)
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
            entry.key = text.mid(keyStart, s.pos - keyStart).trimmed();
            parseBibTeXFields(s, close, entry.fields);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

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

std::vector<std::unique_ptr<core::research::Source>> importBibTeX(const QString &text)
{
    std::vector<std::unique_ptr<core::research::Source>> sources;
    for (const BibTeXEntry &entry : parseBibTeX(text)) {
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
