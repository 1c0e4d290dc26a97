#include "app/document/documentwords.h"

#include "app/document/foldednamesearch.h"
#include "app/persistence/parallelfor.h"
#include "app/style/wordcharacters.h"

#include <QtCore/QChar>

#include <algorithm>

namespace iw::app::document {

using core::foundation::ContentId;

namespace {

// The words of a text as a WordListMatcher reads it: runs of word code
// points, each folded as the matcher folds (ASCII by table, other code units
// of the basic plane one by one, a pair as a pair only where its fold is a
// pair too) and hashed unit by unit (FNV-1a), with no copy of the text. It
// is unsure where the text holds a character whose word class differs from
// its fold's: there a name could match across what reads as a boundary
// here. Lone surrogates are no word characters and fold as themselves, as
// the matcher has them. Touches nothing shared: runs on any thread.
DocumentWords::Words readWords(QStringView text)
{
    constexpr std::uint64_t kOffset = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    DocumentWords::Words words;
    std::uint64_t hash = kOffset;
    bool inWord = false;
    const auto add = [&](char16_t unit) {
        hash = (hash ^ unit) * kPrime;
        inWord = true;
    };
    const auto endWord = [&] {
        if (inWord)
            words.hashes.push_back(hash);
        hash = kOffset;
        inWord = false;
    };
    const qsizetype size = text.size();
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        if (u < 128) {
            if (style::kStyleAsciiClasses[u] & style::StyleAsciiWord)
                add(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            else
                endWord();
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            const char32_t point = QChar::surrogateToUcs4(u, units[i + 1]);
            const char32_t folded = QChar::toCaseFolded(point);
            const bool isWord = style::isStyleWordCodePoint(point);
            if (QChar::requiresSurrogates(folded) && isWord != style::isStyleWordCodePoint(folded))
                words.unsure = true;
            if (isWord) {
                const char32_t kept = QChar::requiresSurrogates(folded) ? folded : point;
                add(QChar::highSurrogate(kept));
                add(QChar::lowSurrogate(kept));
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
            words.unsure = true;
        if (isWord)
            add(folded);
        else
            endWord();
    }
    endWord();
    std::sort(words.hashes.begin(), words.hashes.end());
    words.hashes.erase(std::unique(words.hashes.begin(), words.hashes.end()), words.hashes.end());
    return words;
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
    // A build files the documents in slot order: each lands at the end.
    if (into.empty() || into.back() < value) {
        into.push_back(value);
        return;
    }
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
    take(document, readWords(body));
}

void DocumentWords::setAll(const std::vector<std::pair<ContentId, QStringView>> &bodies)
{
    std::vector<Words> read(bodies.size());
    persistence::parallelFor(bodies.size(), [&](std::size_t i) { read[i] = readWords(bodies[i].second); });
    for (std::size_t i = 0; i < bodies.size(); ++i)
        take(bodies[i].first, std::move(read[i]));
}

void DocumentWords::take(ContentId document, Words words)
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
    const std::uint32_t slot = held.slot;
    // An edit changes a few words of a body: only the lists of the words
    // gained or lost are touched.
    const std::vector<std::uint64_t> &was = held.words.hashes;
    const std::vector<std::uint64_t> &is = words.hashes;
    std::size_t before = 0;
    std::size_t after = 0;
    while (before < was.size() || after < is.size()) {
        if (after == is.size() || (before < was.size() && was[before] < is[after])) {
            const auto list = m_holders.find(was[before++]);
            if (list != m_holders.end())
                eraseSorted(list->second, slot);
        } else if (before == was.size() || is[after] < was[before]) {
            insertSorted(m_holders[is[after++]], slot);
        } else {
            ++before;
            ++after;
        }
    }
    if (held.words.unsure != words.unsure) {
        if (words.unsure)
            insertSorted(m_unsure, slot);
        else
            eraseSorted(m_unsure, slot);
    }
    held.words = std::move(words);
}

void DocumentWords::remove(ContentId document)
{
    const auto found = m_documents.find(document);
    if (found == m_documents.end())
        return;
    const std::uint32_t slot = found->slot;
    for (const std::uint64_t word : found->words.hashes) {
        const auto list = m_holders.find(word);
        if (list != m_holders.end())
            eraseSorted(list->second, slot);
    }
    if (found->words.unsure)
        eraseSorted(m_unsure, slot);
    m_ids[slot] = ContentId();
    m_freeSlots.push_back(slot);
    m_documents.erase(found);
}

void DocumentWords::clear()
{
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
    for (const QString &name : names) {
        // The matcher drops blank names: they never match.
        if (isBlank(name))
            continue;
        const Words words = readWords(name);
        if (words.unsure || words.hashes.empty() || hasSurrogate(name)) {
            everyDocument = true;
            break;
        }
        std::vector<const std::vector<std::uint32_t> *> lists;
        for (const std::uint64_t word : words.hashes) {
            const auto list = m_holders.find(word);
            if (list == m_holders.end() || list->second.empty()) {
                // A word no body holds: no body holds the name.
                lists.clear();
                break;
            }
            lists.push_back(&list->second);
        }
        if (lists.empty())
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
