#pragma once

#include "app/document/mentionindex.h"
#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::document {

// One place that mentions or refers to an entity. A text mention covers the
// name in the source's mentionSourceText; a link through a reference property
// has start and length 0.
struct Backlink
{
    core::foundation::ContentId sourceId;
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const Backlink &, const Backlink &) = default;
};

// The text of an object that is scanned for mentions: a document's body as
// stored (markup included), an entity's property values in key order joined
// by single spaces; empty for every other kind and for null.
QString mentionSourceText(const core::content::ContentObject *object);

// The entity ids an entity's reference properties hold, in the order of its
// effective fields as the owner project computes them. Values that are not
// UUIDs are skipped; the ids need not name existing entities. Empty for any
// other kind and for null.
std::vector<core::foundation::ContentId> referencedEntityIds(
    const core::content::ContentObject *object, const core::project::Project &owner);

// Per entity, the documents and entities of the project (and its libraries)
// that mention it by name or refer to it through a reference property. An
// object never counts as mentioning itself. Backlinks of one entity come by
// source in ascending id order; within a source its text mentions in text
// order, then its reference links in field order.
//
// A snapshot like MentionIndex: rebuild() or refresh() after the project
// changes. The project and the libraries are not owned and must outlive the
// index. Not thread-safe against rebuild() or refresh().
class BacklinkIndex
{
public:
    explicit BacklinkIndex(const core::project::Project &project);
    // libraries may be null: then only the project is scanned.
    BacklinkIndex(const core::project::Project &project, const library::MountedLibraries *libraries);

    void rebuild();

    // What refresh() had to do.
    enum class Refresh {
        unchanged, // nothing changed since the index was last brought up to date
        sources, // only the changed objects were scanned again
        names, // entities were renamed: the texts holding an old or a new name were scanned again
        everything, // the index was rebuilt
    };
    // Brings the index up to date with the project and gives the same
    // backlinks a fresh index would. When the objects changed since were
    // only scanned texts and values (documents and other objects added,
    // changed or taken out, entities' values edited), only those objects are
    // scanned again, so an edit costs what the edited object costs rather
    // than a scan of the whole project. An entity renamed (its name or
    // aliases changed, nothing else the reference fields read) has the names
    // looked up again and scanned again only the texts that hold one of its
    // former or new names, the only texts whose mentions that can change.
    // Anything else the names or the reference fields depend on (an entity's
    // category or own fields, an entity added or taken out, the categories,
    // the libraries, more changes than the project's journal keeps) rebuilds
    // everything.
    Refresh refresh();

    // A copy of the entity's backlinks; empty when nothing refers to it.
    std::vector<Backlink> mentionsOf(core::foundation::ContentId entity) const;
    // Calls visit(target, count) once for every id that has backlinks (an
    // entity, or an id a reference holds that names nothing), with how many
    // it has, in no order: what counts the backlinks of a whole project need
    // without looking up every entity.
    template <typename Visit> void forEachTarget(Visit &&visit) const
    {
        for (auto it = m_backlinks.cbegin(); it != m_backlinks.cend(); ++it)
            visit(it.key(), it->size());
    }

    const MentionIndex &mentionIndex() const { return m_mentions; }

private:
    // What the names and the reference fields of everything else read from
    // one entity; while it stays equal, only the entity's own backlinks can
    // have changed.
    struct EntityKey
    {
        QString name;
        std::set<QString> aliases;
        core::foundation::CategoryId category;
        std::vector<core::taxonomy::Field> ownFields;

        friend bool operator==(const EntityKey &, const EntityKey &) = default;
    };
    // Where the project and the libraries stood when the index was last
    // brought up to date.
    struct Stamp
    {
        quint64 projectSerial = 0;
        quint64 categories = 0;
        // Per library: its project's address, serial and journal position.
        std::vector<std::tuple<const core::project::Project *, quint64, quint64>> libraries;

        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    using TargetedBacklink = std::pair<core::foundation::ContentId, Backlink>;

    Stamp currentStamp() const;
    void rebuildBacklinks();
    // The backlinks the object stored under id gives, with their targets, in
    // the index's order within one source.
    void scanSource(core::foundation::ContentId id, const core::content::ContentObject *object, const QString &text,
        std::vector<TargetedBacklink> &out) const;
    // The same with the mentions of the object's text found already.
    void fileSource(core::foundation::ContentId id, const core::content::ContentObject *object,
        const std::vector<Mention> &mentions, std::vector<TargetedBacklink> &out) const;
    // Takes out the source's backlinks; its words stay until filed again.
    void dropSource(core::foundation::ContentId id);
    // Files the words of a source's text (see m_sourceWords), in place of
    // those filed before; none for an empty text.
    void fileWords(core::foundation::ContentId id, const QString &text);
    void setWords(core::foundation::ContentId id, std::vector<quint32> words);
    void addSource(core::foundation::ContentId id, const core::content::ContentObject *object);
    // Whether the object now stored under id leaves the names and every
    // other object's reference fields as they were read.
    bool keepsNames(
        core::foundation::ContentId id, const core::content::ContentObject *object, bool addedOrTaken) const;
    // Whether the object stored under id is an entity whose names alone
    // changed since read (its category and own fields as they were); if so
    // its former and new names are appended to names.
    bool renamedOnly(core::foundation::ContentId id, const core::content::ContentObject *object, bool addedOrTaken,
        QStringList &names) const;
    // The candidate objects whose scanned text holds one of the names, as
    // a whole word in any letter case (a superset of those that mention one).
    std::vector<core::foundation::ContentId> sourcesHolding(const QStringList &names) const;
    // The same found by reading every text, for names the words cannot find.
    std::vector<core::foundation::ContentId> sourcesHoldingByScan(const QStringList &names) const;

    const core::project::Project *m_project;
    const library::MountedLibraries *m_libraries;
    MentionIndex m_mentions;
    QHash<core::foundation::ContentId, std::vector<Backlink>> m_backlinks;
    // Per source, the entities it gave backlinks to (each once).
    QHash<core::foundation::ContentId, std::vector<core::foundation::ContentId>> m_targets;
    // Per entity of the project and the libraries, as last read.
    QHash<core::foundation::ContentId, EntityKey> m_entityKeys;
    Stamp m_stamp;
    quint64 m_journalPosition = 0;
    // Per source with a text, the hashes of the words it holds (sorted, each
    // once), and per word the sources holding it, so that a rename looks up
    // the few texts holding a name instead of reading or checking all of
    // them. A source holding words has a slot: an index into m_sourceWords,
    // which the lists by word hold instead of the longer ids. Texts whose
    // words cannot be told apart the way the name matcher tells them are in
    // m_unreadWords instead.
    struct SourceWords
    {
        core::foundation::ContentId id; // null for a free slot
        std::vector<quint32> words;
    };
    QHash<core::foundation::ContentId, quint32> m_slots;
    std::vector<SourceWords> m_sourceWords; // by slot
    std::vector<quint32> m_freeSlots;
    QHash<quint32, std::vector<quint32>> m_holders; // word hash -> slots, in no order
    QSet<core::foundation::ContentId> m_unreadWords;
    // Kept between refreshes so that a refresh allocates little.
    std::vector<TargetedBacklink> m_scratch;
};

} // namespace iw::app::document
