#include "app/document/documentwords.h"

#include "app/document/foldednamesearch.h"
#include "app/style/wordcharacters.h"

#include <QtCore/QChar>

#include <algorithm>

namespace iw::app::document {

using core::foundation::ContentId;

namespace {

// The words of a text as a WordListMatcher reads it: runs of word code
// points, each folded as the matcher folds (ASCII by table, other code units
// of the basic plane one by one, a pair as a pair only where its fold is a
// pair too). Calls word(folded) for each run; returns false when the text
// holds a character whose word class differs from its fold's, where a name
// could match across what reads as a boundary here. Lone surrogates are no
// word characters and fold as themselves, as the matcher has them.
template <typename Word> bool readWords(QStringView text, std::u16string &buffer, Word &&word)
{
    bool sure = true;
    buffer.clear();
    const qsizetype size = text.size();
    const char16_t *units = text.utf16();
    const auto endWord = [&] {
        if (!buffer.empty()) {
            word(std::u16string_view(buffer));
            buffer.clear();
        }
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        if (u < 128) {
            if (style::kStyleAsciiClasses[u] & style::StyleAsciiWord)
                buffer.push_back(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            else
                endWord();
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            const char32_t point = QChar::surrogateToUcs4(u, units[i + 1]);
            const char32_t folded = QChar::toCaseFolded(point);
            const bool isWord = style::isStyleWordCodePoint(point);
            if (QChar::requiresSurrogates(folded) && isWord != style::isStyleWordCodePoint(folded))
                sure = false;
            if (isWord) {
                const char32_t kept = QChar::requiresSurrogates(folded) ? folded : point;
                buffer.push_back(QChar::highSurrogate(kept));
                buffer.push_back(QChar::lowSurrogate(kept));
            } else {
                endWord();
            }
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u)) {
            endWord();
            continue;
        }
        const char16_t folded = QChar::toCaseFolded(u);
        const bool isWord = style::isStyleWordCodePoint(u);
        if (isWord != style::isStyleWordCodePoint(folded))
            sure = false;
        if (isWord)
            buffer.push_back(folded);
        else
            endWord();
    }
    endWord();
    return sure;
}

bool hasSurrogate(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

bool isBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

template <typename T> void insertSorted(std::vector<T> &into, const T &value)
{
    const auto at = std::lower_bound(into.begin(), into.end(), value);
    if (at == into.end() || *at != value)
        into.insert(at, value);
}

template <typename T> void eraseSorted(std::vector<T> &from, const T &value)
{
    const auto at = std::lower_bound(from.begin(), from.end(), value);
    if (at != from.end() && *at == value)
        from.erase(at);
}

} // namespace

DocumentWords::DocumentWords() = default;
DocumentWords::~DocumentWords() = default;

void DocumentWords::set(ContentId document, QStringView body)
{
    auto found = m_documents.find(document);
    if (found == m_documents.end()) {
        Held held;
        if (m_freeSlots.empty()) {
            held.slot = static_cast<std::uint32_t>(m_ids.size());
            m_ids.push_back(document);
        } else {
            held.slot = m_freeSlots.back();
            m_freeSlots.pop_back();
            m_ids[held.slot] = document;
        }
        found = m_documents.insert(document, std::move(held));
    }
    Held &held = *found;

    std::vector<std::uint32_t> words;
    std::u16string buffer;
    const bool sure = readWords(body, buffer, [&](std::u16string_view word) {
        auto numbered = m_numbers.find(word);
        if (numbered == m_numbers.end()) {
            numbered = m_numbers.emplace(std::u16string(word), static_cast<std::uint32_t>(m_holders.size())).first;
            m_holders.emplace_back();
        }
        words.push_back(numbered->second);
    });
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());

    // An edit changes a few words of a body: only the lists of the words
    // gained or lost are touched.
    const std::uint32_t slot = held.slot;
    std::size_t before = 0;
    std::size_t after = 0;
    while (before < held.words.size() || after < words.size()) {
        if (after == words.size() || (before < held.words.size() && held.words[before] < words[after])) {
            eraseSorted(m_holders[held.words[before++]], slot);
        } else if (before == held.words.size() || words[after] < held.words[before]) {
            insertSorted(m_holders[words[after++]], slot);
        } else {
            ++before;
            ++after;
        }
    }
    held.words = std::move(words);
    if (held.unsure != !sure) {
        held.unsure = !sure;
        if (held.unsure)
            insertSorted(m_unsure, slot);
        else
            eraseSorted(m_unsure, slot);
    }
}

void DocumentWords::remove(ContentId document)
{
    const auto found = m_documents.find(document);
    if (found == m_documents.end())
        return;
    const std::uint32_t slot = found->slot;
    for (const std::uint32_t word : found->words)
        eraseSorted(m_holders[word], slot);
    if (found->unsure)
        eraseSorted(m_unsure, slot);
    m_ids[slot] = ContentId();
    m_freeSlots.push_back(slot);
    m_documents.erase(found);
}

void DocumentWords::clear()
{
    m_numbers.clear();
    m_holders.clear();
    m_documents.clear();
    m_ids.clear();
    m_freeSlots.clear();
    m_unsure.clear();
}

std::vector<ContentId> DocumentWords::documentsHolding(
    const QStringList &names, const std::function<QStringView(ContentId)> &body) const
{
    std::vector<std::uint32_t> candidates;
    bool everyDocument = false;
    std::u16string buffer;
    for (const QString &name : names) {
        // The matcher drops blank names: they never match.
        if (isBlank(name))
            continue;
        std::vector<const std::vector<std::uint32_t> *> lists;
        bool known = true;
        const bool sure = readWords(name, buffer, [&](std::u16string_view word) {
            const auto numbered = m_numbers.find(word);
            if (numbered == m_numbers.end())
                known = false;
            else
                lists.push_back(&m_holders[numbered->second]);
        });
        if (!sure || hasSurrogate(name) || (known && lists.empty())) {
            everyDocument = true;
            break;
        }
        // A word no body holds: no body holds the name.
        if (!known)
            continue;
        // The documents holding every word of the name, from its rarest word.
        std::sort(lists.begin(), lists.end(), [](const auto *a, const auto *b) { return a->size() < b->size(); });
        for (const std::uint32_t slot : *lists.front()) {
            if (std::all_of(lists.begin() + 1, lists.end(),
                    [slot](const auto *list) { return std::binary_search(list->begin(), list->end(), slot); }))
                candidates.push_back(slot);
        }
    }

    std::vector<ContentId> ids;
    if (everyDocument) {
        ids.reserve(std::size_t(m_documents.size()));
        for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it)
            ids.push_back(it.key());
    } else {
        candidates.insert(candidates.end(), m_unsure.begin(), m_unsure.end());
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        ids.reserve(candidates.size());
        for (const std::uint32_t slot : candidates)
            ids.push_back(m_ids[slot]);
    }
    std::sort(ids.begin(), ids.end());
    if (ids.empty())
        return ids;

    const FoldedNameSearch search(names);
    std::vector<QStringView> bodies;
    bodies.reserve(ids.size());
    for (const ContentId &id : ids)
        bodies.push_back(body(id));
    const std::vector<char> holds = search.holdEach(bodies);
    std::vector<ContentId> holding;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (holds[i])
            holding.push_back(ids[i]);
    }
    return holding;
}

} // namespace iw::app::document
