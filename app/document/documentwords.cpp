#include "app/document/documentwords.h"

#include "app/document/foldednamesearch.h"
#include "app/persistence/parallelfor.h"

#include <algorithm>
#include <optional>

namespace iw::app::document {

using core::foundation::ContentId;

namespace {

// The hash of two words next to each other, the first given first.
std::uint64_t pairHash(std::uint64_t first, std::uint64_t second)
{
    std::uint64_t h = first * 0x9E3779B97F4A7C15ull + second;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// The three bits of a pair in a filter of the given number of bits: the
// high bits of its hash times three odd numbers, each scaled to the filter
// by a multiplication rather than a division.
template <typename Bit> bool forEachPairBit(std::uint64_t bits, std::uint64_t pair, Bit &&bit)
{
    constexpr std::uint64_t kSpread[3] = { 1, 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full };
    for (const std::uint64_t spread : kSpread) {
        const std::uint64_t hash = pair * spread;
        if (!bit(static_cast<std::uint64_t>((static_cast<unsigned __int128>(hash) * bits) >> 64)))
            return false;
    }
    return true;
}

std::vector<std::uint64_t> pairFilter(const std::vector<std::uint64_t> &pairs)
{
    // Ten bits per pair (fewer per distinct pair where the body repeats
    // itself less): one pair in sixty wrongly seems held at most.
    std::vector<std::uint64_t> filter(std::max<std::size_t>(4, (pairs.size() * 10 + 63) / 64), 0);
    const std::uint64_t bits = filter.size() * 64;
    for (const std::uint64_t pair : pairs) {
        forEachPairBit(bits, pair, [&filter](std::uint64_t at) {
            filter[at / 64] |= std::uint64_t(1) << (at % 64);
            return true;
        });
    }
    return filter;
}

bool filterHolds(const std::vector<std::uint64_t> &filter, std::uint64_t pair)
{
    if (filter.empty())
        return false;
    return forEachPairBit(
        filter.size() * 64, pair, [&filter](std::uint64_t at) { return (filter[at / 64] >> (at % 64)) & 1; });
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

DocumentWords::Words DocumentWords::read(QStringView body)
{
    Words read;
    std::vector<std::uint64_t> &words = read.words.hashes;
    std::vector<std::uint64_t> pairs;
    read.words.unsure = !readFoldedWords<std::uint64_t>(body, [&](std::uint64_t word) {
        if (!words.empty())
            pairs.push_back(pairHash(words.back(), word));
        words.push_back(word);
    });
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    // Kept for as long as the body is: without the room its repeats took.
    words.shrink_to_fit();
    if (!pairs.empty())
        read.pairs = pairFilter(pairs);
    return read;
}

void DocumentWords::set(ContentId document, QStringView body)
{
    take(document, read(body));
}

void DocumentWords::setAll(const std::vector<std::pair<ContentId, QStringView>> &bodies)
{
    std::vector<Words> read(bodies.size());
    persistence::parallelFor(bodies.size(), [&](std::size_t i) { read[i] = DocumentWords::read(bodies[i].second); });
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
            m_pairs.emplace_back();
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
    const std::vector<std::uint64_t> &is = words.words.hashes;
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
    if (held.words.unsure != words.words.unsure) {
        if (words.words.unsure)
            insertSorted(m_unsure, slot);
        else
            eraseSorted(m_unsure, slot);
    }
    held.words = std::move(words.words);
    m_pairs[slot] = std::move(words.pairs);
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
    m_pairs[slot] = {};
    m_freeSlots.push_back(slot);
    m_documents.erase(found);
}

void DocumentWords::clear()
{
    m_holders.clear();
    m_documents.clear();
    m_ids.clear();
    m_pairs.clear();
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
        const std::optional<std::vector<std::uint64_t>> words = readNameWords<std::uint64_t>(name);
        if (!words) {
            everyDocument = true;
            break;
        }
        std::vector<std::uint64_t> pairs;
        for (std::size_t i = 1; i < words->size(); ++i)
            pairs.push_back(pairHash((*words)[i - 1], (*words)[i]));
        std::vector<const std::vector<std::uint32_t> *> lists;
        for (const std::uint64_t word : *words) {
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
        // The documents holding the name's rarest word and, for a name of
        // several words, every two of them next to each other (which a body
        // holding the name holds; the pairs say enough without asking the
        // other words' lists).
        const auto rarest = std::min_element(
            lists.begin(), lists.end(), [](const auto *a, const auto *b) { return a->size() < b->size(); });
        for (const std::uint32_t slot : **rarest) {
            const std::vector<std::uint64_t> &held = m_pairs[slot];
            if (std::all_of(
                    pairs.begin(), pairs.end(), [&held](std::uint64_t pair) { return filterHolds(held, pair); }))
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
