#include "app/style/wordlistmatcher.h"

#include "app/style/wordcharacters.h"

#include <algorithm>

namespace iw::app::style {

namespace {

// Simple case folding, code point by code point, keeping every position: a
// character whose folded form would need a different number of code units is
// kept as it is.
std::u16string foldCase(QStringView text)
{
    std::u16string out(static_cast<size_t>(text.size()), u'\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 128) {
            out[i] = (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            if (QChar::requiresSurrogates(folded)) {
                out[i] = QChar::highSurrogate(folded);
                out[i + 1] = QChar::lowSurrogate(folded);
            } else {
                out[i] = u;
                out[i + 1] = text[i + 1].unicode();
            }
            ++i;
        } else if (QChar::isSurrogate(u)) {
            out[i] = u;
        } else {
            out[i] = QChar::toCaseFolded(u);
        }
    }
    return out;
}

// The unit foldCase would put at `i` of the whole text, worked out from the
// text around it, so that a scan folds only the few units the trie walks over
// instead of a copy of the whole text.
char16_t foldedUnitAt(QStringView text, qsizetype i)
{
    const char16_t u = text[i].unicode();
    if (u < 128)
        return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
    if (!QChar::isSurrogate(u))
        return QChar::toCaseFolded(u);
    char32_t pair = 0;
    bool high = false;
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        pair = QChar::surrogateToUcs4(u, text[i + 1].unicode());
        high = true;
    } else if (QChar::isLowSurrogate(u) && i > 0 && text[i - 1].isHighSurrogate()) {
        pair = QChar::surrogateToUcs4(text[i - 1].unicode(), u);
    } else {
        return u;
    }
    const char32_t folded = QChar::toCaseFolded(pair);
    if (!QChar::requiresSurrogates(folded))
        return u;
    return high ? QChar::highSurrogate(folded) : QChar::lowSurrogate(folded);
}

} // namespace

WordListMatcher::WordListMatcher(const QStringList &words)
{
    // Build with unsorted child lists, then lay the edges out sorted in one
    // array so that a scan does binary searches over contiguous memory.
    std::vector<std::vector<Edge>> children(1);
    std::vector<bool> terminal(1, false);
    for (const QString &word : words) {
        if (word.trimmed().isEmpty())
            continue;
        const std::u16string folded = foldCase(word);
        std::uint32_t node = 0;
        for (const char16_t unit : folded) {
            auto &list = children[node];
            auto it = std::find_if(list.begin(), list.end(), [unit](const Edge &e) { return e.unit == unit; });
            if (it != list.end()) {
                node = it->target;
                continue;
            }
            const auto next = static_cast<std::uint32_t>(children.size());
            list.push_back({ unit, next });
            children.emplace_back();
            terminal.push_back(false);
            node = next;
        }
        terminal[node] = true;
    }
    if (children.size() == 1)
        return;

    m_nodes.resize(children.size());
    for (size_t n = 0; n < children.size(); ++n) {
        auto &list = children[n];
        std::sort(list.begin(), list.end(), [](const Edge &a, const Edge &b) { return a.unit < b.unit; });
        m_nodes[n].firstEdge = static_cast<std::uint32_t>(m_edges.size());
        m_nodes[n].edgeCount = static_cast<std::uint32_t>(list.size());
        m_nodes[n].terminal = terminal[n];
        m_edges.insert(m_edges.end(), list.begin(), list.end());
    }
    m_rootAscii.assign(128, -1);
    for (const Edge &e : children[0]) {
        if (e.unit < 128)
            m_rootAscii[e.unit] = static_cast<std::int32_t>(e.target);
    }
}

std::int32_t WordListMatcher::child(std::uint32_t node, char16_t unit) const
{
    if (node == 0 && unit < 128)
        return m_rootAscii[unit];
    const Node &n = m_nodes[node];
    const Edge *first = m_edges.data() + n.firstEdge;
    const Edge *last = first + n.edgeCount;
    const Edge *it = std::lower_bound(first, last, unit, [](const Edge &e, char16_t u) { return e.unit < u; });
    return it != last && it->unit == unit ? static_cast<std::int32_t>(it->target) : -1;
}

template <typename Found> void WordListMatcher::scan(QStringView text, Found &&found) const
{
    if (isEmpty() || text.isEmpty())
        return;
    const qsizetype size = text.size();
    const char16_t *units = text.utf16();
    qsizetype pos = 0;
    while (pos < size) {
        // Most positions follow an ASCII letter: no match can start there.
        if (pos > 0 && units[pos - 1] < 128 && (kStyleAsciiClasses[units[pos - 1]] & StyleAsciiWord)) {
            ++pos;
            continue;
        }
        const bool splitsPair = text[pos].isLowSurrogate() && pos > 0 && text[pos - 1].isHighSurrogate();
        if (splitsPair || (pos > 0 && isStyleWordCodePoint(styleCodePointBefore(text, pos)))) {
            ++pos;
            continue;
        }
        qsizetype bestEnd = -1;
        std::int32_t node = 0;
        for (qsizetype i = pos; i < size; ++i) {
            const char16_t unit = units[i];
            const char16_t folded
                = unit < 128 ? ((unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit) : foldedUnitAt(text, i);
            node = (node == 0 && folded < 128) ? m_rootAscii[folded] : child(static_cast<std::uint32_t>(node), folded);
            if (node < 0)
                break;
            if (m_nodes[node].terminal) {
                const bool wordAfter = i + 1 < size
                    && (units[i + 1] < 128 ? (kStyleAsciiClasses[units[i + 1]] & StyleAsciiWord) != 0
                                           : isStyleWordCodePoint(styleCodePointAt(text, i + 1)));
                if (!wordAfter)
                    bestEnd = i + 1;
            }
        }
        if (bestEnd < 0) {
            // No match starts inside a word, so the rest of an ASCII word is
            // passed over at once (each position in it follows a word unit).
            ++pos;
            while (pos < size && units[pos - 1] < 128 && (kStyleAsciiClasses[units[pos - 1]] & StyleAsciiWord))
                ++pos;
            continue;
        }
        found(pos, bestEnd - pos);
        pos = bestEnd;
    }
}

std::vector<WordListMatch> WordListMatcher::findAll(QStringView text) const
{
    std::vector<WordListMatch> matches;
    scan(text, [&](qsizetype start, qsizetype length) {
        matches.push_back({ start, length, text.sliced(start, length).toString() });
    });
    return matches;
}

qsizetype WordListMatcher::countAll(QStringView text) const
{
    qsizetype count = 0;
    scan(text, [&](qsizetype, qsizetype) { ++count; });
    return count;
}

WordListMatcher buildWordListMatcher(const QStringList &words)
{
    return WordListMatcher(words);
}

std::vector<WordListMatch> findWordListMatches(const WordListMatcher &matcher, QStringView text)
{
    return matcher.findAll(text);
}

} // namespace iw::app::style
