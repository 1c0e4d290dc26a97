#include "app/import/rtftext.h"

#include "app/import/importedfile.h"

#include <QtCore/QSet>

#include <algorithm>
#include <vector>

namespace iw::app::import {

namespace {

// Groups that hold data instead of text. "fldinst" is listed but a field's result group is not, so
// the visible result of a field stays while its instruction goes.
const QSet<QString> &rtfIgnoredDestinations()
{
    static const QSet<QString> names
        = { QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"), QStringLiteral("info"),
              QStringLiteral("pgdsctbl"), QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
              QStringLiteral("rsidtbl"), QStringLiteral("generator"), QStringLiteral("themedata"),
              QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"), QStringLiteral("datastore"),
              QStringLiteral("pict"), QStringLiteral("object"), QStringLiteral("fldinst"), QStringLiteral("xmlnstbl"),
              QStringLiteral("wgrffmtfilter"), QStringLiteral("mmathPr"), QStringLiteral("filetbl") };
    return names;
}

int rtfHexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

// For "u-3913 ?" read from the "u", the name is "u", the parameter -3913 and the end the position
// of "?". With no letter at the start the name is empty.
RtfControlWord readRtfControlWord(const QString &text, int start)
{
    RtfControlWord word;
    const int size = int(text.size());
    int pos = start;
    while (pos < size && text.at(pos).isLetter())
        ++pos;
    word.name = text.mid(start, pos - start);
    if (pos < size && (text.at(pos) == u'-' || text.at(pos).isDigit())) {
        const int numberStart = pos;
        if (text.at(pos) == u'-')
            ++pos;
        while (pos < size && text.at(pos) >= u'0' && text.at(pos) <= u'9')
            ++pos;
        bool ok = false;
        word.parameter = QStringView(text).mid(numberStart, pos - numberStart).toInt(&ok);
        // A lone minus sign or a number too large for an int still counts as a parameter, with the
        // value 0.
        if (!ok)
            word.parameter = 0;
        word.hasParameter = true;
    }
    // A single space belongs to the word as its delimiter; a second one is text and stays for the
    // caller.
    if (pos < size && text.at(pos) == u' ')
        ++pos;
    word.end = pos;
    return word;
}

void applyRtfControlWord(const RtfControlWord &word, RtfGroupState &state, QString &out)
{
    const QString &name = word.name;
    if (name == u"par" || name == u"line" || name == u"sect" || name == u"row" || name == u"lbr") {
        if (!state.skip)
            out += u'\n';
    } else if (name == u"tab") {
        if (!state.skip)
            out += u'\t';
    } else if (name == u"uc") {
        if (word.hasParameter)
            state.unicodeSkipCount = word.parameter;
    } else if (rtfIgnoredDestinations().contains(name)) {
        // Nothing switches this off within the group: the flag falls when the closing brace brings
        // back the outer state.
        state.skip = true;
    }
}

void handleRtfEscape(const QString &text, int &pos, RtfGroupState &state, QString &out)
{
    const int size = int(text.size());
    if (pos + 1 >= size) {
        // A backslash as the last character has nothing to escape; moving to the end stops the
        // scan.
        pos = size;
        return;
    }
    const QChar c = text.at(pos + 1);
    if (c == u'\\' || c == u'{' || c == u'}') {
        if (!state.skip)
            out += c;
        pos += 2;
        return;
    }
    if (c == u'*') {
        state.skip = true;
        pos += 2;
        return;
    }
    if (c == u'\'') {
        // For \'e9 the digits are 14 and 9, so the byte is 14 * 16 + 9 = 233, "é" in Windows-1252.
        if (pos + 3 < size) {
            const int high = rtfHexDigit(text.at(pos + 2));
            const int low = rtfHexDigit(text.at(pos + 3));
            // Two characters that are not hexadecimal digits give nothing.
            if (high >= 0 && low >= 0 && !state.skip)
                out += windows1252Character(static_cast<unsigned char>(high * 16 + low));
        }
        // All four characters are consumed even when the digits are bad; the limit keeps a
        // truncated escape from moving past the end.
        pos = std::min(pos + 4, size);
        return;
    }
    // Of the remaining symbols, \~ is a no-break space and a backslash before a line break ends a
    // paragraph. Others, such as the optional hyphen \-, leave no trace.
    if (!c.isLetter()) {
        if (!state.skip) {
            if (c == u'~')
                out += QChar(0x00A0);
            else if (c == u'\n' || c == u'\r')
                out += u'\n';
        }
        pos += 2;
        return;
    }
    const RtfControlWord word = readRtfControlWord(text, pos + 1);
    pos = word.end;
    // The parameter is a signed 16-bit number, so it is wrapped into 0 to 65535: -3913 becomes
    // 61623 (0xF0B7). A character above U+FFFF comes as two such words, whose surrogates join in
    // the output.
    if (word.name == u"u" && word.hasParameter) {
        if (!state.skip)
            out += QChar(char16_t(((word.parameter % 65536) + 65536) % 65536));
        // Passes over the fallback meant for readers without Unicode. A \'xx escape counts as one
        // character, and a brace ends the run early, because swallowing it would unbalance the
        // group stack.
        for (int skipped = 0; skipped < state.unicodeSkipCount && pos < size; ++skipped) {
            const QChar next = text.at(pos);
            if (next == u'{' || next == u'}')
                break;
            if (next == u'\\' && pos + 1 < size && text.at(pos + 1) == u'\'')
                pos = std::min(pos + 4, size);
            else
                ++pos;
        }
        return;
    }
    applyRtfControlWord(word, state, out);
}

QString rtfToPlainText(const QString &rtf)
{
    QString out;
    out.reserve(rtf.size() / 2);
    std::vector<RtfGroupState> stack;
    RtfGroupState state;
    const int size = int(rtf.size());
    int pos = 0;
    while (pos < size) {
        const QChar c = rtf.at(pos);
        if (c == u'{') {
            // The current state stays in force, so the inner group inherits the skip flag and the
            // fallback count.
            stack.push_back(state);
            ++pos;
        } else if (c == u'}') {
            // A surplus closing brace has no saved state and leaves the current one as it is.
            if (!stack.empty()) {
                state = stack.back();
                stack.pop_back();
            }
            ++pos;
        } else if (c == u'\\') {
            handleRtfEscape(rtf, pos, state, out);
        } else if (c == u'\r' || c == u'\n') {
            ++pos;
        } else {
            if (!state.skip)
                out += c;
            ++pos;
        }
    }
    return out;
}

} // namespace iw::app::import
