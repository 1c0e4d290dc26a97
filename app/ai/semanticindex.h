#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <cstddef>
#include <vector>

// The in-memory index behind semantic search: one embedding vector per codex
// entity, compared by cosine similarity. It is neither saved nor loaded. No
// lock: its owner uses it from one thread at a time (the desktop fills and
// searches it on the GUI thread and computes the vectors on a worker).
namespace iw::app::ai {

struct SemanticIndexEntry
{
    // The UUID of the entity's ContentId; never null.
    QUuid id;
    // Never empty. Entries may differ in length (different models); such
    // pairs score 0.
    std::vector<float> vector;
    // A digest of the text the vector was made from (see
    // embeddingTextDigest), so that only entities whose text changed are
    // embedded again; empty when the caller gave none.
    QByteArray textDigest;
    // The vector's Euclidean length, kept so that a search computes one dot
    // product per entry and nothing else; 0 for an all-zero vector.
    double norm = 0.0;
};

struct SemanticHit
{
    QUuid id;
    float score = 0.0f;

    friend bool operator==(const SemanticHit &, const SemanticHit &) = default;
};

class SemanticIndex
{
public:
    // Adds the entity's vector, or replaces it where the entry stands. A null
    // id or an empty vector changes nothing.
    void upsert(const QUuid &id, std::vector<float> vector, QByteArray textDigest = {});
    void clear();
    // Removes the entries whose ids `keep` does not hold; the others keep
    // their order.
    void retain(const QSet<QUuid> &keep);

    bool contains(const QUuid &id) const { return m_positions.contains(id); }
    // A copy of the entity's vector; empty when it has none.
    std::vector<float> vectorOf(const QUuid &id) const;
    // The digest stored with the entity's vector; empty when none.
    QByteArray textDigestOf(const QUuid &id) const;
    std::size_t size() const { return m_entries.size(); }
    // In insertion order.
    const std::vector<SemanticIndexEntry> &entries() const { return m_entries; }

    // The k entries most similar to the query, best first, among those whose
    // cosine similarity is above 0: nothing for an empty or all-zero query or
    // k below 1. Of equal scores, the earlier entry comes first. Scans every
    // entry once.
    std::vector<SemanticHit> search(const std::vector<float> &query, int k) const;

private:
    std::vector<SemanticIndexEntry> m_entries;
    QHash<QUuid, std::size_t> m_positions;
};

// The k entries most similar to the entity's own vector, the entity itself
// left out; nothing when k is below 1 or the entity has no vector.
std::vector<SemanticHit> nearestEntities(const SemanticIndex &index, const QUuid &id, int k);

// The dot product of two vectors of equal length, in double precision. Four
// running sums rather than one, so the additions do not wait on each other:
// the search is bound by reading the vectors, not by adding.
double dotProduct(const float *a, const float *b, std::size_t length);

} // namespace iw::app::ai
