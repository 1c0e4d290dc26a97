#pragma once

#include "app/ai/airecords.h"
#include "app/ai/aitransfer.h"
#include "app/ai/semanticindex.h"
#include "core/foundation/id.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <stop_token>
#include <vector>

namespace iw::core::project {
class Project;
}

// Keeping the semantic index in step with the codex, in three steps so that
// only the middle one leaves the GUI thread:
//   1. staleWorldIndexSources (GUI thread): drops what may no longer be in
//      the index and lists the entities whose text has no vector yet;
//   2. embedWorldIndexSources (worker thread): asks the embeddings service;
//   3. applyWorldIndexUpdate (GUI thread): files the vectors.
// An entity whose text is what its vector was made from is not sent again.
namespace iw::app::ai {

// The text embedded for one entity: its name, its category's name when the
// category exists, then every non-empty stored value in key order, joined by
// single blanks (no keys, nothing trimmed). Empty when the id names no
// entity or one excluded from AI.
QString entityEmbeddingText(const core::project::Project &project, core::foundation::ContentId id);
// What tells two embedded texts apart (a SHA-256 of the UTF-8 text).
QByteArray embeddingTextDigest(const QString &text);

// One entity's text to embed, taken on the GUI thread.
struct WorldIndexSource
{
    QUuid id;
    QString text;
    QByteArray digest;
};

// Removes from the index every entry whose id no longer names an entity the
// model may see (deleted, not an entity, excluded from AI, or without text),
// and returns the entities, in id order, whose vector is missing or was made
// from another text.
std::vector<WorldIndexSource> staleWorldIndexSources(SemanticIndex &index, const core::project::Project &project);

// What the embeddings service gave for the sources.
struct WorldIndexUpdate
{
    // Every source got its vector.
    bool ok = false;
    // Why not, when not ok: which request failed and why, or that the build
    // was stopped.
    QString error;
    // The vectors made, in source order: on a failure or a stop, those of
    // the requests that succeeded before it, which may still be filed.
    std::vector<SemanticIndexEntry> entries;
    AiUsage usage;
};

// The most texts sent in one embeddings request (services take up to 2,048).
constexpr int worldIndexBatchSize = 64;
// The most UTF-8 bytes of text in one request; a single text longer than
// this goes alone.
constexpr qint64 worldIndexBatchBytes = 512 * 1024;

// Called on the worker after each request that succeeded: how many sources
// have their vectors, of how many.
using WorldIndexProgress = std::function<void(std::size_t embedded, std::size_t total)>;

// Embeds the sources in requests of at most worldIndexBatchSize texts and
// worldIndexBatchBytes, one after another; blocks its worker thread. Stops
// at the first failed request (a reply that does not hold one vector per
// text counts as failed), or once `stop` is requested: before the next
// request, or within a moment during one, which is then given up. Never
// throws.
WorldIndexUpdate embedWorldIndexSources(const AiSettings &settings, const std::vector<WorldIndexSource> &sources,
    std::stop_token stop = {}, const AiTransferLimits &limits = {}, const WorldIndexProgress &progress = {});

// Files the vectors of the update (also those of a failed one) under their
// digests. An entity deleted meanwhile is dropped again by the next
// staleWorldIndexSources; the search's callers skip ids that name nothing.
void applyWorldIndexUpdate(SemanticIndex &index, WorldIndexUpdate update);

} // namespace iw::app::ai
