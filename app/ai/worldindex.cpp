/*
 * Brings a semantic index up to date with a project's entities in three steps.
 * staleWorldIndexSources drops outdated entries and lists the texts whose digest differs,
 * embedWorldIndexSources turns those into vectors batch by batch without touching the index, and
 * applyWorldIndexUpdate stores the result. The digest travels with each text into its entry, which
 * is how the next round knows what is unchanged. ok is set only after the last batch, but entries
 * of batches finished before an early end stay in the update.
 */
#include "app/ai/worldindex.h"

#include "app/ai/embeddings.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <atomic>

namespace iw::app::ai {

QString entityEmbeddingText(const core::project::Project &project, core::foundation::ContentId id)
{
    const auto *entity = project.objectAs<core::entity::Entity>(id);
    // The empty text makes staleWorldIndexSources leave the entity out of the current set, so
    // marking an entity as excluded also removes its stored vector.
    if (!entity || entity->isAiExcluded())
        return {};
    QStringList parts { entity->name() };
    // The category's name is part of the text, so renaming a category makes its entities stale.
    if (const core::taxonomy::Category *category = project.taxonomy().category(entity->categoryId()))
        parts.append(category->name());
    for (const auto &[key, value] : entity->values()) {
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(QLatin1Char(' '));
}

QByteArray embeddingTextDigest(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

std::vector<WorldIndexSource> staleWorldIndexSources(SemanticIndex &index, const core::project::Project &project)
{
    std::vector<WorldIndexSource> stale;
    QSet<QUuid> current;
    for (const auto &[id, object] : project.objects()) {
        if (!dynamic_cast<const core::entity::Entity *>(object.get()))
            continue;
        QString text = entityEmbeddingText(project, id);
        // An entity whose name and values are all empty has nothing to say.
        if (text.trimmed().isEmpty())
            continue;
        const QUuid uuid = id.uuid();
        // Recorded even when the text has changed, so the old vector stays searchable until its
        // replacement is applied.
        current.insert(uuid);
        QByteArray digest = embeddingTextDigest(text);
        // An entity not yet in the index has an empty digest, which never equals a SHA-256 hash,
        // so new entities are listed as well.
        if (index.textDigestOf(uuid) != digest)
            stale.push_back({ uuid, std::move(text), std::move(digest) });
    }
    // Drops entities that were deleted, excluded or left without text.
    index.retain(current);
    return stale;
}

namespace {

// Where each request's sources end: at most worldIndexBatchSize texts and
// worldIndexBatchBytes, but never none.
std::vector<std::size_t> batchEnds(const std::vector<WorldIndexSource> &sources)
{
    std::vector<std::size_t> ends;
    std::size_t first = 0;
    qint64 bytes = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const qint64 size = sources[i].text.toUtf8().size();
        // The first test lets a text larger than the byte limit go out alone instead of closing an
        // empty batch. Were the batch size 2, five small texts would give the ends 2, 4 and 5.
        if (i > first && (i - first >= std::size_t(worldIndexBatchSize) || bytes + size > worldIndexBatchBytes)) {
            ends.push_back(i);
            first = i;
            bytes = 0;
        }
        bytes += size;
    }
    // Closes the last batch. Without sources there are no ends, and the caller succeeds with no
    // entries.
    if (!sources.empty())
        ends.push_back(sources.size());
    return ends;
}

} // namespace

WorldIndexUpdate embedWorldIndexSources(const AiSettings &settings, const std::vector<WorldIndexSource> &sources,
    std::stop_token stop, const AiTransferLimits &limits, const WorldIndexProgress &progress)
{
    WorldIndexUpdate update;
    update.entries.reserve(sources.size());
    const QString stopped = QCoreApplication::translate("WorldIndex", "Building the world index was stopped.");
    // A stop asked for while a request is out gives that request up too.
    std::atomic_bool cancelled = false;
    // Declared after the flag, so it is destroyed first and the callback cannot touch a flag that
    // is gone. If a stop was already requested, the callback runs right here.
    const std::stop_callback onStop(stop, [&cancelled] { cancelled.store(true); });
    const std::vector<std::size_t> ends = batchEnds(sources);
    std::size_t first = 0;
    // first takes the old batch's end before batch advances: ends 2, 4 and 5 give the ranges 0 to
    // 1, 2 to 3 and 4.
    for (std::size_t batch = 0; batch < ends.size(); first = ends[batch], ++batch) {
        if (stop.stop_requested()) {
            update.error = stopped;
            return update;
        }
        const std::size_t end = ends[batch];
        std::vector<QString> texts;
        texts.reserve(end - first);
        for (std::size_t i = first; i < end; ++i)
            texts.push_back(sources[i].text);
        AiEmbeddingResponse reply = requestEmbeddings(settings, texts, limits, &cancelled);
        // Added before any check, so usage reported with a failed or stopped request is counted
        // too.
        update.usage.add(reply.usage);
        // Tested before the reply is judged, so a request given up because of the stop is reported
        // as stopped, not as failed.
        if (stop.stop_requested()) {
            update.error = stopped;
            return update;
        }
        QString failure;
        if (!reply.ok) {
            failure = reply.error;
        } else if (reply.vectors.size() != texts.size()) {
            // Vectors are matched to texts by position: a reply with more or
            // fewer cannot be matched at all.
            failure
                = QCoreApplication::translate("WorldIndex", "The embeddings model returned %1 vectors for %2 texts.")
                      .arg(QString::number(reply.vectors.size()), QString::number(texts.size()));
        }
        if (!failure.isEmpty()) {
            // Entities are numbered from 1: with ends 2, 4 and 5, a failing second batch reads as
            // request 2 of 3, entities 3 to 4.
            update.error = ends.size() == 1
                ? failure
                : QCoreApplication::translate("WorldIndex", "Request %1 of %2 (entities %3 to %4) failed: %5")
                      .arg(QString::number(batch + 1), QString::number(ends.size()), QString::number(first + 1),
                          QString::number(end), failure);
            return update;
        }
        // The norm is only a placeholder, as upsert computes its own from the vector.
        for (std::size_t i = first; i < end; ++i)
            update.entries.push_back({ sources[i].id, std::move(reply.vectors[i - first]), sources[i].digest, 0.0 });
        if (progress)
            progress(end, sources.size());
    }
    update.ok = true;
    return update;
}

void applyWorldIndexUpdate(SemanticIndex &index, WorldIndexUpdate update)
{
    // upsert ignores an empty vector, so such an entity keeps its old digest and is listed as
    // stale again next time.
    for (SemanticIndexEntry &entry : update.entries)
        index.upsert(entry.id, std::move(entry.vector), std::move(entry.textDigest));
}

} // namespace iw::app::ai
