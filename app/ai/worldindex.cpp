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

namespace iw::app::ai {

QString entityEmbeddingText(const core::project::Project &project, core::foundation::ContentId id)
{
    const auto *entity = project.objectAs<core::entity::Entity>(id);
    if (!entity || entity->isAiExcluded())
        return {};
    QStringList parts { entity->name() };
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
        current.insert(uuid);
        QByteArray digest = embeddingTextDigest(text);
        if (index.textDigestOf(uuid) != digest)
            stale.push_back({ uuid, std::move(text), std::move(digest) });
    }
    index.retain(current);
    return stale;
}

WorldIndexUpdate embedWorldIndexSources(const AiSettings &settings, const std::vector<WorldIndexSource> &sources,
    std::stop_token stop, const AiTransferLimits &limits)
{
    WorldIndexUpdate update;
    update.entries.reserve(sources.size());
    for (std::size_t first = 0; first < sources.size(); first += worldIndexBatchSize) {
        if (stop.stop_requested()) {
            update.error = QCoreApplication::translate("WorldIndex", "Building the world index was stopped.");
            return update;
        }
        const std::size_t end = std::min(sources.size(), first + std::size_t(worldIndexBatchSize));
        std::vector<QString> texts;
        texts.reserve(end - first);
        for (std::size_t i = first; i < end; ++i)
            texts.push_back(sources[i].text);
        AiEmbeddingResponse reply = requestEmbeddings(settings, texts, limits);
        update.usage.add(reply.usage);
        if (!reply.ok) {
            update.error = reply.error;
            return update;
        }
        // Vectors are matched to texts by position: a reply with more or
        // fewer cannot be matched at all.
        if (reply.vectors.size() != texts.size()) {
            update.error
                = QCoreApplication::translate("WorldIndex", "The embeddings model returned %1 vectors for %2 texts.")
                      .arg(QString::number(reply.vectors.size()), QString::number(texts.size()));
            return update;
        }
        for (std::size_t i = first; i < end; ++i)
            update.entries.push_back({ sources[i].id, std::move(reply.vectors[i - first]), sources[i].digest, 0.0 });
    }
    update.ok = true;
    return update;
}

void applyWorldIndexUpdate(SemanticIndex &index, WorldIndexUpdate update)
{
    for (SemanticIndexEntry &entry : update.entries)
        index.upsert(entry.id, std::move(entry.vector), std::move(entry.textDigest));
}

} // namespace iw::app::ai
