#include "app/style/wordlistmatcher.h"

#include "app/style/wordcharacters.h"

#include <algorithm>
#include <string>
#include <string_view>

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
    // The folded entries, sorted, build the trie breadth first: a node stands
    // for a run of sorted entries that share its prefix; those that end there
    // come first, the rest split into one run per next unit, in ascending
    // order. So each node's edges are laid out sorted and together (for the
    // scan's binary searches) straight into the final arrays, with no search,
    // sort or list per node. Equal folds keep the lowest entry first.
    struct Folded
    {
        std::u16string_view text;
        std::int32_t entry;
    };
    std::u16string buffer; // every folded entry, one after the other
    std::vector<std::pair<size_t, std::int32_t>> starts; // offset in buffer, entry
    starts.reserve(static_cast<size_t>(words.size()));
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString &word = words[w];
        if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); }))
            continue;
        starts.emplace_back(buffer.size(), static_cast<std::int32_t>(w));
        buffer += foldCase(word);
    }
    if (starts.empty())
        return;
    std::vector<Folded> folded;
    folded.reserve(starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1].first : buffer.size();
        folded.push_back(
            { std::u16string_view(buffer).substr(starts[i].first, end - starts[i].first), starts[i].second });
    }
    std::sort(folded.begin(), folded.end(),
        [](const Folded &a, const Folded &b) { return a.text < b.text || (a.text == b.text && a.entry < b.entry); });

    struct Run
    {
        std::uint32_t first;
        std::uint32_t last; // one past
        std::uint32_t depth;
    };
    std::vector<Run> runs { { 0, static_cast<std::uint32_t>(folded.size()), 0 } }; // by node
    m_nodes.emplace_back();
    for (size_t node = 0; node < m_nodes.size(); ++node) {
        const Run run = runs[node];
        std::uint32_t i = run.first;
        m_nodes[node].under = run.last - run.first;
        for (; i < run.last && folded[i].text.size() == run.depth; ++i) {
            if (m_nodes[node].entry < 0)
                m_nodes[node].entry = folded[i].entry;
            ++m_nodes[node].held;
        }
        const auto firstEdge = static_cast<std::uint32_t>(m_edges.size());
        while (i < run.last) {
            const char16_t unit = folded[i].text[run.depth];
            std::uint32_t j = i + 1;
            while (j < run.last && folded[j].text[run.depth] == unit)
                ++j;
            m_edges.push_back({ unit, static_cast<std::uint32_t>(m_nodes.size()) });
            m_nodes.emplace_back();
            runs.push_back({ i, j, run.depth + 1 });
            i = j;
        }
        m_nodes[node].firstEdge = firstEdge;
        m_nodes[node].edgeCount = static_cast<std::uint32_t>(m_edges.size()) - firstEdge;
    }
    m_rootAscii.assign(128, -1);
    for (std::uint32_t e = 0; e < m_nodes[0].edgeCount; ++e) {
        if (m_edges[e].unit < 128)
            m_rootAscii[m_edges[e].unit] = static_cast<std::int32_t>(m_edges[e].target);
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

std::int32_t WordListMatcher::find(const std::u16string &folded) const
{
    if (m_nodes.empty())
        return -1;
    std::int32_t node = 0;
    for (const char16_t unit : folded) {
        node = child(static_cast<std::uint32_t>(node), unit);
        if (node < 0)
            return -1;
    }
    return node;
}

std::uint32_t WordListMatcher::addChild(std::uint32_t node, char16_t unit)
{
    const auto target = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.emplace_back();
    Node &parent = m_nodes[node];
    // A node's edges stay together and sorted for the scan's binary search:
    // unless they end the array, they move to its end, their slots left
    // unused until the owner builds afresh. A new node's first edge is
    // appended, so a new word costs the moves of the nodes it branches from.
    if (parent.firstEdge + parent.edgeCount != m_edges.size()) {
        const std::vector<Edge> moved(
            m_edges.begin() + parent.firstEdge, m_edges.begin() + parent.firstEdge + parent.edgeCount);
        m_movedSlots += parent.edgeCount;
        parent.firstEdge = static_cast<std::uint32_t>(m_edges.size());
        m_edges.insert(m_edges.end(), moved.begin(), moved.end());
    }
    const auto first = m_edges.begin() + parent.firstEdge;
    const auto at
        = std::lower_bound(first, first + parent.edgeCount, unit, [](const Edge &e, char16_t u) { return e.unit < u; });
    m_edges.insert(at, Edge { unit, target });
    ++parent.edgeCount;
    // Dead until the insert that made it passes through.
    ++m_deadNodes;
    if (node == 0 && unit < 128)
        m_rootAscii[unit] = static_cast<std::int32_t>(target);
    return target;
}

std::int32_t WordListMatcher::insert(QStringView word, std::int32_t entry)
{
    if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); }))
        return -1;
    if (m_nodes.empty()) {
        m_nodes.emplace_back();
        m_rootAscii.assign(128, -1);
    }
    std::uint32_t node = 0;
    ++m_nodes[0].under;
    for (const char16_t unit : foldCase(word)) {
        const std::int32_t next = child(node, unit);
        node = next >= 0 ? static_cast<std::uint32_t>(next) : addChild(node, unit);
        if (m_nodes[node].under++ == 0)
            --m_deadNodes;
    }
    Node &end = m_nodes[node];
    if (end.held++ == 0)
        end.entry = entry;
    return end.entry;
}

void WordListMatcher::remove(QStringView word)
{
    if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); }))
        return;
    if (m_nodes.empty())
        return;
    const std::u16string folded = foldCase(word);
    std::vector<std::uint32_t> path;
    path.reserve(folded.size());
    std::uint32_t node = 0;
    for (const char16_t unit : folded) {
        const std::int32_t next = child(node, unit);
        if (next < 0)
            return;
        node = static_cast<std::uint32_t>(next);
        path.push_back(node);
    }
    Node &end = m_nodes[node];
    if (end.held == 0)
        return;
    if (--end.held == 0)
        end.entry = -1;
    // The path stays, for a scan to walk and find no entry in, until a word
    // through it is inserted again or the owner builds afresh.
    --m_nodes[0].under;
    for (const std::uint32_t passed : path) {
        if (--m_nodes[passed].under == 0)
            ++m_deadNodes;
    }
}

std::int32_t WordListMatcher::entryOf(QStringView word) const
{
    if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); }))
        return -1;
    const std::int32_t node = find(foldCase(word));
    return node < 0 ? -1 : m_nodes[node].entry;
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
        std::int32_t bestEntry = -1;
        std::int32_t node = 0;
        for (qsizetype i = pos; i < size; ++i) {
            const char16_t unit = units[i];
            const char16_t folded
                = unit < 128 ? ((unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit) : foldedUnitAt(text, i);
            node = (node == 0 && folded < 128) ? m_rootAscii[folded] : child(static_cast<std::uint32_t>(node), folded);
            if (node < 0)
                break;
            if (m_nodes[node].entry >= 0) {
                const bool wordAfter = i + 1 < size
                    && (units[i + 1] < 128 ? (kStyleAsciiClasses[units[i + 1]] & StyleAsciiWord) != 0
                                           : isStyleWordCodePoint(styleCodePointAt(text, i + 1)));
                if (!wordAfter) {
                    bestEnd = i + 1;
                    bestEntry = m_nodes[node].entry;
                }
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
        found(pos, bestEnd - pos, bestEntry);
        pos = bestEnd;
    }
}

std::vector<WordListMatch> WordListMatcher::findAll(QStringView text) const
{
    std::vector<WordListMatch> matches;
    scan(text, [&](qsizetype start, qsizetype length, std::int32_t) {
        matches.push_back({ start, length, text.sliced(start, length).toString() });
    });
    return matches;
}

std::vector<WordListHit> WordListMatcher::findHits(QStringView text) const
{
    std::vector<WordListHit> hits;
    scan(text, [&](qsizetype start, qsizetype length, std::int32_t entry) {
        hits.push_back({ start, length, entry });
    });
    return hits;
}

qsizetype WordListMatcher::countAll(QStringView text) const
{
    qsizetype count = 0;
    scan(text, [&](qsizetype, qsizetype, std::int32_t) { ++count; });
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
