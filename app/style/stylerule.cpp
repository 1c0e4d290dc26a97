#include "app/style/stylerule.h"

#include "core/foundation/enumnames.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace iw::app::style {

namespace {

using iw::core::foundation::EnumName;

constexpr EnumName<int> kKindNames[] = {
    { LongSentence, u"readability" },
    { PassiveVoice, u"passive" },
    { CrutchWord, u"crutch-word" },
    { RepeatedWord, u"repetition" },
    { Wordiness, u"wordiness" },
    { Adverb, u"adverb" },
    { Cliche, u"cliche" },
};

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

bool isPlainSpace(QChar c)
{
    return c.isSpace() && !isLineBreak(c);
}

bool isSentenceEnd(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'.' || u == u'!' || u == u'?';
}

bool isClosingPunctuation(QChar c)
{
    switch (c.unicode()) {
    case u'!':
    case u')':
    case u',':
    case u'.':
    case u':':
    case u';':
    case u'?':
    case u']':
    case u'}':
    case 0x2019:
    case 0x201D:
    case 0x2026:
        return true;
    default:
        return false;
    }
}

bool isOpeningMark(QChar c)
{
    switch (c.unicode()) {
    case u'[':
    case u'"':
    case u'\'':
    case u'(':
    case u'{':
    case 0x2018:
    case 0x201C:
        return true;
    default:
        return false;
    }
}

// Whether text removed from `start` on would leave the next word opening a
// sentence: looks back over spaces and opening marks for the previous sentence
// end, a line break or the beginning of the text. A closing quote or bracket
// right after a sentence end counts as that end.
bool standsAtSentenceStart(QStringView text, qsizetype start)
{
    qsizetype i = start - 1;
    while (i >= 0 && (isPlainSpace(text[i]) || isOpeningMark(text[i])))
        --i;
    if (i < 0)
        return true;
    const QChar c = text[i];
    if (isLineBreak(c) || isSentenceEnd(c))
        return true;
    return isClosingPunctuation(c) && i >= 1 && isSentenceEnd(text[i - 1]);
}

void clampRange(QStringView text, qsizetype &start, qsizetype &length)
{
    start = std::clamp<qsizetype>(start, 0, text.size());
    length = std::clamp<qsizetype>(length, 0, text.size() - start);
}

} // namespace

qsizetype StyleRule::countIssues(QStringView text) const
{
    return static_cast<qsizetype>(check(text).size());
}

std::map<int, qint64> countStyleIssues(const StyleRuleSet &rules, QStringView text)
{
    std::map<int, qint64> byKind;
    for (const std::unique_ptr<StyleRule> &rule : rules) {
        if (const qsizetype count = rule->countIssues(text); count > 0)
            byKind[rule->kind()] += count;
    }
    return byKind;
}

std::vector<StyleIssue> runStyleRules(const StyleRuleSet &rules, QStringView text)
{
    std::vector<std::vector<StyleIssue>> perRule;
    perRule.reserve(rules.size());
    size_t total = 0;
    for (const std::unique_ptr<StyleRule> &rule : rules) {
        perRule.push_back(rule->check(text));
        total += perRule.back().size();
    }
    // The issues are sorted as small keys and then moved into place once. The
    // keys stand in the order the issues would (rule by rule), and the sort
    // compares them alike, so the order, also among equal issues, is the one
    // sorting the issues themselves gives.
    struct SortKey
    {
        qsizetype start;
        qsizetype length;
        std::uint32_t rule;
        std::uint32_t index;
    };
    std::vector<SortKey> keys;
    keys.reserve(total);
    for (size_t r = 0; r < perRule.size(); ++r) {
        for (size_t i = 0; i < perRule[r].size(); ++i) {
            keys.push_back({ perRule[r][i].start, perRule[r][i].length, static_cast<std::uint32_t>(r),
                static_cast<std::uint32_t>(i) });
        }
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) {
        return a.start != b.start ? a.start < b.start : a.length < b.length;
    });
    std::vector<StyleIssue> result;
    result.reserve(total);
    for (const SortKey &key : keys)
        result.push_back(std::move(perRule[key.rule][key.index]));
    return result;
}

StyleFix makeDeleteFix(QStringView text, qsizetype start, qsizetype length)
{
    clampRange(text, start, length);
    const qsizetype size = text.size();
    qsizetype end = start + length;
    const QString flagged = text.mid(start, length).toString();
    if (length == 0)
        return { StyleFixKind::Delete, flagged, start, 0, QString() };

    const bool sentenceStart = standsAtSentenceStart(text, start);
    qsizetype newStart = start;
    if (end < size && text[end] == u',') {
        qsizetype i = start - 1;
        while (i >= 0 && isPlainSpace(text[i]))
            --i;
        if (i >= 0 && text[i] == u',') {
            // "He was, really, tired.": both commas go with the word.
            newStart = i;
            ++end;
        } else if (sentenceStart) {
            ++end;
        }
    }
    const qsizetype unspacedStart = newStart;
    while (newStart > 0 && isPlainSpace(text[newStart - 1]))
        --newStart;
    while (end < size && isPlainSpace(text[end]))
        ++end;

    // A mark that touches the removed text opens it (a quotation mark before
    // "Just do it"): the next word takes its place right after the mark. A
    // straight quote with a space before the removed text closes something
    // earlier and keeps its space.
    const bool opensRemoved = newStart == unspacedStart && newStart >= 1 && isOpeningMark(text[newStart - 1]);
    const bool before = newStart >= 1 && !isLineBreak(text[newStart - 1]) && !opensRemoved;
    const bool after = end < size && !isLineBreak(text[end]);
    QString replacement;
    if (before && after && !isClosingPunctuation(text[end]))
        replacement = QStringLiteral(" ");
    if (sentenceStart && after && text[end].isLower()) {
        replacement += text[end].toUpper();
        ++end;
    }
    return { StyleFixKind::Delete, flagged, newStart, end - newStart, replacement };
}

StyleFix makeReplaceFix(QStringView text, qsizetype start, qsizetype length, QString replacement)
{
    clampRange(text, start, length);
    const QString flagged = text.mid(start, length).toString();
    if (!flagged.isEmpty() && !replacement.isEmpty() && flagged.front().isUpper())
        replacement[0] = replacement[0].toUpper();
    return { StyleFixKind::Replace, flagged, start, length, std::move(replacement) };
}

QString styleKindName(int kind)
{
    return iw::core::foundation::enumName(kKindNames, kind);
}

std::optional<int> parseStyleKindName(QStringView name)
{
    return iw::core::foundation::enumFromName(kKindNames, name);
}

} // namespace iw::app::style
