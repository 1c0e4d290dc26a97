/*
 * Keeps the vectors in one list, with a hash from each id to its position in that list, and ranks
 * them against a query by cosine similarity. The two containers must change together: upsert adds
 * to both, retain rebuilds the hash after the list shrinks, and clear empties both. Each vector's
 * length is computed when it is stored, so search divides one dot product per entry by two known
 * norms. nearestEntities is a search with an entity's own stored vector.
 */
#include "app/ai/semanticindex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace iw::app::ai {

namespace {

// Summed in order, as cosineSimilarity sums its squares, so a score here
// equals its result up to the order of the dot product's additions.
double vectorNorm(const std::vector<float> &vector)
{
    double squares = 0.0;
    for (const float x : vector)
        squares += double(x) * double(x);
    // A sum that is not a number also fails this test and gives 0, so search skips such a vector
    // like an all-zero one.
    return squares > 0.0 ? std::sqrt(squares) : 0.0;
}

} // namespace

double dotProduct(const float *a, const float *b, std::size_t length)
{
    double sums[4] = { 0.0, 0.0, 0.0, 0.0 };
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        sums[0] += double(a[i]) * double(b[i]);
        sums[1] += double(a[i + 1]) * double(b[i + 1]);
        sums[2] += double(a[i + 2]) * double(b[i + 2]);
        sums[3] += double(a[i + 3]) * double(b[i + 3]);
    }
    // Takes the up to three elements left over: for length 10 the loop above handles 0 to 7, and 8
    // and 9 are added here.
    for (; i < length; ++i)
        sums[0] += double(a[i]) * double(b[i]);
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

void SemanticIndex::upsert(const QUuid &id, std::vector<float> vector, QByteArray textDigest)
{
    if (id.isNull() || vector.empty())
        return;
    // Must come before the vector is moved from below.
    const double norm = vectorNorm(vector);
    const auto found = m_positions.constFind(id);
    if (found != m_positions.cend()) {
        // Overwriting in place keeps the stored position valid and the entry's rank among ties.
        SemanticIndexEntry &entry = m_entries[*found];
        entry.vector = std::move(vector);
        entry.textDigest = std::move(textDigest);
        entry.norm = norm;
        return;
    }
    // The size before the append is the position the new entry will take.
    m_positions.insert(id, m_entries.size());
    m_entries.push_back({ id, std::move(vector), std::move(textDigest), norm });
}

void SemanticIndex::clear()
{
    m_entries.clear();
    m_positions.clear();
}

void SemanticIndex::retain(const QSet<QUuid> &keep)
{
    const auto gone = std::remove_if(m_entries.begin(), m_entries.end(),
        [&keep](const SemanticIndexEntry &entry) { return !keep.contains(entry.id); });
    if (gone == m_entries.end())
        return;
    m_entries.erase(gone, m_entries.end());
    // Entries behind a removed one have moved up: without entry 1 of four, entries 2 and 3 now
    // stand at 1 and 2. So the positions are rebuilt whole.
    m_positions.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_positions.insert(m_entries[i].id, i);
}

std::vector<float> SemanticIndex::vectorOf(const QUuid &id) const
{
    const auto found = m_positions.constFind(id);
    return found == m_positions.cend() ? std::vector<float>() : m_entries[*found].vector;
}

QByteArray SemanticIndex::textDigestOf(const QUuid &id) const
{
    const auto found = m_positions.constFind(id);
    return found == m_positions.cend() ? QByteArray() : m_entries[*found].textDigest;
}

std::vector<SemanticHit> SemanticIndex::search(const std::vector<float> &query, int k) const
{
    std::vector<SemanticHit> hits;
    const double queryNorm = vectorNorm(query);
    if (query.empty() || k < 1 || queryNorm <= 0.0)
        return hits;
    for (const SemanticIndexEntry &entry : m_entries) {
        // dotProduct reads the same number of elements from both sides, so a shorter vector would
        // be read past its end; a zero norm would be divided by.
        if (entry.vector.size() != query.size() || entry.norm <= 0.0)
            continue;
        const float score
            = float(dotProduct(query.data(), entry.vector.data(), query.size()) / (queryNorm * entry.norm));
        if (score > 0.0f)
            hits.push_back({ entry.id, score });
    }
    // Sorts positions into the hits, which are in index order, so that a tie
    // goes to the earlier entry.
    std::vector<std::size_t> ranked(hits.size());
    for (std::size_t i = 0; i < ranked.size(); ++i)
        ranked[i] = i;
    const std::size_t count = std::min(std::size_t(k), ranked.size());
    std::partial_sort(
        ranked.begin(), ranked.begin() + std::ptrdiff_t(count), ranked.end(), [&hits](std::size_t a, std::size_t b) {
            return hits[a].score > hits[b].score || (hits[a].score == hits[b].score && a < b);
        });
    std::vector<SemanticHit> best;
    best.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        best.push_back(hits[ranked[i]]);
    return best;
}

std::vector<SemanticHit> nearestEntities(const SemanticIndex &index, const QUuid &id, int k)
{
    if (k < 1)
        return {};
    const std::vector<float> own = index.vectorOf(id);
    if (own.empty())
        return {};
    // One more than asked for, because the entity usually finds itself; the largest int is left
    // alone, as adding 1 would overflow.
    std::vector<SemanticHit> hits = index.search(own, k == std::numeric_limits<int>::max() ? k : k + 1);
    std::erase_if(hits, [&id](const SemanticHit &hit) { return hit.id == id; });
    // The entity may be missing from its own hits: with k 1 and two earlier entries holding the
    // same vector, those two fill both places, and one must go.
    if (hits.size() > std::size_t(k))
        hits.resize(std::size_t(k));
    return hits;
}

} // namespace iw::app::ai
