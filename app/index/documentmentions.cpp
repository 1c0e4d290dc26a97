#include "app/index/projectindex.h"

#include "app/document/documentwords.h"
#include "app/document/mentionindex.h"
#include "app/index/journalmarks.h"
#include "app/library/mountedlibraries.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The mention index of ProjectIndex: the documents that name each entity.
namespace iw::app::index {

using core::foundation::ContentId;

namespace {

// What an entity gives the list of names mentions are found by; two equal
// records give the same list.
struct MentionNames
{
    QString name;
    std::vector<QString> aliases;
    bool own = false; // the project's entity, not a library's

    friend bool operator==(const MentionNames &, const MentionNames &) = default;
};

std::optional<MentionNames> mentionNamesOf(
    const core::content::ContentObject *object, const core::project::Project &project)
{
    if (!object || object->kind() != core::content::ObjectKind::entity)
        return std::nullopt;
    const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
    // Entities without a name are not indexed, their aliases neither.
    if (!entity || entity->name().isEmpty())
        return std::nullopt;
    MentionNames names { entity->name(), {}, project.contains(entity->id()) };
    for (const QString &alias : entity->aliases()) {
        if (!alias.isEmpty())
            names.aliases.push_back(alias);
    }
    return names;
}

const core::document::Document *mentionDocument(const core::content::ContentObject *object)
{
    if (!object || object->kind() != core::content::ObjectKind::document)
        return nullptr;
    return dynamic_cast<const core::document::Document *>(object);
}

void appendNames(QStringList &to, const MentionNames &names)
{
    to.append(names.name);
    for (const QString &alias : names.aliases)
        to.append(alias);
}

// The mentions of every entity in the documents of the project and its
// libraries. Names change seldom and bodies often: a changed body is scanned
// again alone. A change of the names (an entity named, renamed, given an
// alias, made or taken out) changes the name list of those entities alone
// and scans again only the bodies holding one of their former or new names
// (found by the bodies' words, not by reading them all): a body holding none
// finds the same under the names before and after.
struct DocumentMentions
{
    JournalMarks marks;
    std::unique_ptr<document::MentionIndex> names;
    QHash<ContentId, MentionNames> entityNames;
    // The body each document was scanned in (its buffer is held, so an
    // unchanged body is recognised without comparing it) and what was found.
    struct Scanned
    {
        QString body;
        std::vector<document::Mention> mentions;
    };
    std::map<ContentId, Scanned> documents;
    // The words of the scanned bodies, so that a change of the names reads
    // again only the bodies holding them. Read at the first such change
    // after a build, not by the build: a session that renames nothing never
    // pays for them.
    document::DocumentWords words;
    bool wordsRead = false;
    // Per entity, per document in id order, the mentions in text order.
    QHash<ContentId, std::map<ContentId, std::vector<document::Backlink>>> byEntity;

    void forget(ContentId id)
    {
        const auto found = documents.find(id);
        if (found == documents.end())
            return;
        for (const document::Mention &mention : found->second.mentions) {
            const auto entity = byEntity.find(mention.entityId);
            if (entity == byEntity.end())
                continue;
            entity->erase(id);
            if (entity->empty())
                byEntity.erase(entity);
        }
        documents.erase(found);
    }

    void scan(ContentId id, const QString &body) { file(id, body, names->findMentions(body)); }

    void file(ContentId id, const QString &body, std::vector<document::Mention> mentions)
    {
        Scanned &scanned = documents[id];
        scanned.body = body;
        scanned.mentions = std::move(mentions);
        // A document never counts as mentioning itself.
        std::erase_if(scanned.mentions, [&id](const document::Mention &mention) { return mention.entityId == id; });
        for (const document::Mention &mention : scanned.mentions)
            byEntity[mention.entityId][id].push_back({ id, mention.start, mention.length });
    }

    void build(const core::project::Project &project, const library::MountedLibraries &libraries)
    {
        names = std::make_unique<document::MentionIndex>(project, &libraries);
        entityNames.clear();
        documents.clear();
        byEntity.clear();
        words.clear();
        wordsRead = false;
        std::vector<std::pair<ContentId, QString>> found; // the documents and their bodies
        for (const ContentId &id : libraries.allObjects(project)) {
            const core::content::ContentObject *object = libraries.findObject(project, id);
            if (std::optional<MentionNames> named = mentionNamesOf(object, project))
                entityNames.insert(id, std::move(*named));
            else if (const core::document::Document *document = mentionDocument(object))
                found.emplace_back(id, document->body());
        }
        // Reading the bodies is nearly all of a build: they are read on a
        // few threads, which only query the matcher, and filed here in order.
        std::vector<QStringView> bodies;
        bodies.reserve(found.size());
        for (const auto &each : found)
            bodies.push_back(each.second);
        std::vector<std::vector<document::Mention>> mentions = names->findMentionsEach(bodies);
        for (std::size_t i = 0; i < found.size(); ++i)
            file(found[i].first, found[i].second, std::move(mentions[i]));
    }

    // The documents whose scanned body holds one of the names as the matcher
    // would find it, in id order: looked up by their words, read only to
    // confirm.
    std::vector<ContentId> documentsHolding(const QStringList &held)
    {
        if (!wordsRead) {
            std::vector<std::pair<ContentId, QStringView>> bodies;
            bodies.reserve(documents.size());
            for (const auto &[id, scanned] : documents)
                bodies.emplace_back(id, scanned.body);
            words.setAll(bodies);
            wordsRead = true;
        }
        return words.documentsHolding(held, [this](ContentId id) { return QStringView(documents.at(id).body); });
    }

    // Brings the index up to date with the objects of the ids alone (sorted,
    // each once).
    void follow(const core::project::Project &project, const library::MountedLibraries &libraries,
        const std::vector<ContentId> &ids)
    {
        std::vector<ContentId> renamed;
        QStringList changedNames; // former and new
        for (const ContentId &id : ids) {
            std::optional<MentionNames> named = mentionNamesOf(libraries.findObject(project, id), project);
            const auto known = entityNames.find(id);
            const bool wasNamed = known != entityNames.end();
            if (named.has_value() == wasNamed && (!named || *named == *known))
                continue;
            renamed.push_back(id);
            if (wasNamed) {
                appendNames(changedNames, *known);
                entityNames.erase(known);
            }
            if (named) {
                appendNames(changedNames, *named);
                entityNames.insert(id, std::move(*named));
            }
        }
        std::vector<ContentId> holding;
        if (!renamed.empty()) {
            names->renamed(renamed);
            holding = documentsHolding(changedNames);
        }
        for (const ContentId &id : ids) {
            const core::document::Document *document = mentionDocument(libraries.findObject(project, id));
            const auto scanned = documents.find(id);
            const bool sameBody = document && scanned != documents.end()
                && scanned->second.body.constData() == document->body().constData()
                && scanned->second.body.size() == document->body().size();
            if (wordsRead && !document)
                words.remove(id);
            else if (wordsRead && !sameBody)
                words.set(id, document->body());
            if (sameBody && !std::binary_search(holding.begin(), holding.end(), id))
                continue;
            forget(id);
            if (document)
                scan(id, document->body());
        }
        // The other bodies holding a name are as they were scanned: only
        // what the names find in them changed.
        for (const ContentId &id : holding) {
            if (std::binary_search(ids.begin(), ids.end(), id))
                continue;
            const QString body = documents.at(id).body;
            forget(id);
            scan(id, body);
        }
    }
};

} // namespace

std::vector<document::Backlink> ProjectIndex::documentMentionsOf(ContentId entity)
{
    DocumentMentions &mentions = part<DocumentMentions>();
    const core::project::Project &own = project();
    std::vector<const core::project::Project *> projects { &own };
    for (const library::MountedLibrary &library : m_libraries->libraries())
        projects.push_back(library.project.get());
    std::vector<ContentId> ids;
    // The marks are read before catching up: a change made meanwhile is seen
    // by the next call.
    switch (mentions.marks.catchUp(projects, ids)) {
    case JournalMarks::CatchUp::upToDate:
        break;
    case JournalMarks::CatchUp::follow:
        mentions.follow(own, *m_libraries, ids);
        break;
    case JournalMarks::CatchUp::walk:
        mentions.build(own, *m_libraries);
        break;
    }
    std::vector<document::Backlink> found;
    const auto listed = mentions.byEntity.constFind(entity);
    if (listed == mentions.byEntity.constEnd())
        return found;
    for (const auto &[document, backlinks] : *listed)
        found.insert(found.end(), backlinks.begin(), backlinks.end());
    return found;
}

} // namespace iw::app::index
