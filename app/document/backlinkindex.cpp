/*
 * Keeps, for each target id, the places in the project and its libraries that mention it by name
 * or link to it through a reference field. A rebuild reads the candidate texts on several threads
 * and files the results in id order; a refresh replays the project's change journal and rescans
 * just the affected sources, falling back to a rebuild when the journal or the stamp cannot vouch
 * for the rest. The lists by target and the targets by source mirror each other, so a source is
 * dropped before it is added again. A table of word hashes narrows a rename to the texts that may
 * hold the old or new name.
 */
#include "app/document/backlinkindex.h"

#include "app/document/foldednamesearch.h"
#include "app/document/foldedwords.h"
#include "app/library/mountedlibraries.h"
#include "app/persistence/parallelfor.h"
#include "app/style/wordlistmatcher.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <algorithm>
#include <iterator>
#include <optional>

namespace iw::app::document {

using core::foundation::ContentId;

QString mentionSourceText(const core::content::ContentObject *object)
{
    // A null object fails both casts and ends at the empty return, so callers need not test for
    // it.
    if (const auto *document = dynamic_cast<const core::document::Document *>(object))
        return document->body();
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object)) {
        QStringList values;
        for (const auto &entry : entity->values())
            values.append(entry.second);
        // Mention offsets count from the start of this joined string: the values "Ann" and "tall"
        // are scanned as "Ann tall", with the second value starting at 4.
        return values.join(u' ');
    }
    return {};
}

std::vector<ContentId> referencedEntityIds(
    const core::content::ContentObject *object, const core::project::Project &owner)
{
    std::vector<ContentId> ids;
    const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
    if (!entity)
        return ids;
    for (const core::taxonomy::Field &field : owner.effectiveFields(entity)) {
        if (field.type() != core::taxonomy::FieldType::reference)
            continue;
        // An id held by two fields is listed twice, which later gives two backlinks from the same
        // source.
        const std::optional<QString> value = entity->value(field.key());
        if (!value || value->isEmpty())
            continue;
        // Text that does not parse as a UUID becomes the null one, which is dropped so that
        // nothing is filed under a null id.
        const QUuid uuid = QUuid::fromString(*value);
        if (!uuid.isNull())
            ids.push_back(ContentId(uuid));
    }
    return ids;
}

namespace {

// The binary search needs words in ascending order; wanted may come in any order.
bool holdsEvery(const std::vector<quint32> &words, const std::vector<quint32> &wanted)
{
    return std::all_of(wanted.begin(), wanted.end(),
        [&words](quint32 word) { return std::binary_search(words.begin(), words.end(), word); });
}

} // namespace

BacklinkIndex::BacklinkIndex(const core::project::Project &project) : BacklinkIndex(project, nullptr)
{ }

BacklinkIndex::BacklinkIndex(const core::project::Project &project, const library::MountedLibraries *libraries)
    : m_project(&project), m_libraries(libraries), m_mentions(project, libraries)
{
    // The mention index has just been built; only the backlinks remain.
    rebuildBacklinks();
}

void BacklinkIndex::rebuild()
{
    // The mentions have to come first: the backlinks are found by asking this index for the names
    // in each text.
    m_mentions.rebuild();
    rebuildBacklinks();
}

// Gathers what the project's journal does not report. The project's own journal position is left
// out on purpose: it is held in m_journalPosition, because a move there asks for a replay and not
// for a rebuild.
BacklinkIndex::Stamp BacklinkIndex::currentStamp() const
{
    Stamp stamp;
    stamp.projectSerial = m_project->serial();
    stamp.categories = core::taxonomy::latestCategoryChange();
    if (m_libraries) {
        // A library's journal position is part of the stamp, so a journalled edit in a library
        // leads to a full rebuild. One without a project is recorded as null, 0, 0, so that
        // gaining a project later shows as a difference.
        for (const library::MountedLibrary &library : m_libraries->libraries()) {
            const core::project::Project *mounted = library.project.get();
            stamp.libraries.emplace_back(
                mounted, mounted ? mounted->serial() : 0, mounted ? mounted->changeJournalPosition() : 0);
        }
    }
    return stamp;
}

void BacklinkIndex::rebuildBacklinks()
{
    m_backlinks.clear();
    m_targets.clear();
    m_entityKeys.clear();
    const std::vector<ContentId> ids = mentionCandidateIds(*m_project, m_libraries);
    std::vector<const core::content::ContentObject *> objects;
    objects.reserve(ids.size());
    // Missing objects are kept as null, so that index i means the same object in ids, objects and
    // the result lists below.
    for (const ContentId &id : ids)
        objects.push_back(mentionCandidateObject(*m_project, m_libraries, id));
    // Finding the names in every text is nearly all of a rebuild (an entity
    // renamed asks for one): the texts are scanned on several threads, which
    // only read the objects and the mention index meanwhile, and what they
    // found is filed here in id order.
    std::vector<std::vector<Mention>> mentions(ids.size());
    std::vector<std::vector<quint32>> words(ids.size());
    // Chars instead of bool, because a vector of bool packs its elements into shared bytes that
    // several threads could not write independently.
    std::vector<char> wordsRead(ids.size(), 0);
    // Each call writes only element i of lists already at their full size, so the threads need no
    // lock.
    persistence::parallelFor(ids.size(), [&](std::size_t i) {
        if (!objects[i])
            return;
        const QString text = mentionSourceText(objects[i]);
        mentions[i] = m_mentions.findMentions(text);
        TextWords<quint32> read = readTextWords<quint32>(text);
        wordsRead[i] = !read.unsure;
        words[i] = std::move(read.hashes);
    });
    // The word tables are emptied together because slots are positions in m_sourceWords; a slot
    // left in any of the others would point at the wrong source.
    m_slots.clear();
    m_sourceWords.clear();
    m_freeSlots.clear();
    m_holders.clear();
    m_unreadWords.clear();
    std::vector<ContentId> targets;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const ContentId &id = ids[i];
        const core::content::ContentObject *object = objects[i];
        if (!object)
            continue;
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object))
            m_entityKeys.insert(id, { entity->name(), entity->aliases(), entity->categoryId(), entity->ownFields() });
        // Such a text gets no slot, so the lists by word cannot find it; sourcesHolding therefore
        // checks it at every rename it handles by words.
        if (!wordsRead[i])
            m_unreadWords.insert(id);
        else
            setWords(id, std::move(words[i]));
        // fileSource appends to what it is given, so the previous source's results have to go
        // first.
        m_scratch.clear();
        fileSource(id, object, mentions[i], m_scratch);
        if (m_scratch.empty())
            continue;
        // Sources come in ascending id order, so appending keeps each
        // target's backlinks in order.
        targets.clear();
        for (const auto &[target, backlink] : m_scratch) {
            m_backlinks[target].push_back(backlink);
            targets.push_back(target);
        }
        // A source naming one target three times files three backlinks but a single target entry,
        // so dropSource visits that target's list once.
        std::sort(targets.begin(), targets.end());
        targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        m_targets.insert(id, targets);
    }
    // Both marks describe the state just read; the next refresh measures changes from here.
    m_stamp = currentStamp();
    m_journalPosition = m_project->changeJournalPosition();
}

// Takes the text from the caller, so that addSource reads it once for both the words and the
// mentions.
void BacklinkIndex::scanSource(ContentId id, const core::content::ContentObject *object, const QString &text,
    std::vector<TargetedBacklink> &out) const
{
    if (!object)
        return;
    fileSource(id, object, m_mentions.findMentions(text), out);
}

// Appends text mentions first and reference links after them, the order that readers get within
// one source. Both loops leave out links from the object to itself.
void BacklinkIndex::fileSource(ContentId id, const core::content::ContentObject *object,
    const std::vector<Mention> &mentions, std::vector<TargetedBacklink> &out) const
{
    for (const Mention &mention : mentions) {
        if (mention.entityId != id)
            out.emplace_back(mention.entityId, Backlink { id, mention.start, mention.length });
    }
    // The fields that count as references are worked out by the project owning the object, which
    // may be a library's. Without an owner the text mentions already filed stay and only the
    // reference links are left out.
    const core::project::Project *owner = m_libraries ? m_libraries->owningProject(*m_project, id) : m_project;
    if (!owner)
        return;
    for (const ContentId &target : referencedEntityIds(object, *owner)) {
        if (target != id)
            out.emplace_back(target, Backlink { id, 0, 0 });
    }
}

namespace {

// Ignores start and length, so that a search with a bare id finds the source's whole run of
// backlinks.
bool bySource(const Backlink &a, const Backlink &b)
{
    return a.sourceId < b.sourceId;
}

} // namespace

// Goes straight to the lists named in m_targets instead of searching them all. A source that gave
// no backlinks has no entry there and returns at once.
void BacklinkIndex::dropSource(ContentId id)
{
    const auto found = m_targets.constFind(id);
    if (found == m_targets.cend())
        return;
    for (const ContentId &target : *found) {
        const auto entry = m_backlinks.find(target);
        if (entry == m_backlinks.end())
            continue;
        std::vector<Backlink> &backlinks = *entry;
        // The list is sorted by source, so the source's entries are adjacent: with sources 2, 5,
        // 5, 9, dropping 5 erases the middle two.
        const auto [first, last] = std::equal_range(backlinks.begin(), backlinks.end(), Backlink { id }, bySource);
        backlinks.erase(first, last);
        // Targets without backlinks must leave the hash, since forEachTarget visits whatever keys
        // it holds.
        if (backlinks.empty())
            m_backlinks.erase(entry);
    }
    m_targets.erase(found);
}

void BacklinkIndex::fileWords(ContentId id, const QString &text)
{
    TextWords<quint32> read = readTextWords<quint32>(text);
    // The hashes of an unsure reading are discarded, and the empty list makes setWords give up any
    // slot from an earlier, readable text.
    if (read.unsure) {
        m_unreadWords.insert(id);
        read.hashes.clear();
    } else {
        m_unreadWords.remove(id);
    }
    setWords(id, std::move(read.hashes));
}

// Expects ascending hashes without repeats: both the merge below and the binary search in
// holdsEvery depend on it. An empty list means the source shall hold no slot.
void BacklinkIndex::setWords(ContentId id, std::vector<quint32> words)
{
    const auto found = m_slots.find(id);
    if (found == m_slots.end()) {
        if (words.empty())
            return;
        quint32 slot = 0;
        if (m_freeSlots.empty()) {
            slot = quint32(m_sourceWords.size());
            m_sourceWords.emplace_back();
        } else {
            slot = m_freeSlots.back();
            m_freeSlots.pop_back();
        }
        // The lists by word are filled before the next step moves words away.
        for (const quint32 word : words)
            m_holders[word].push_back(slot);
        m_sourceWords[slot] = { id, std::move(words) };
        m_slots.insert(id, slot);
        return;
    }
    // Only the words that came or went change the lists by word: an edit
    // changes few of a text's words, a rename none of them, and a word as
    // common as "the" has a long list to search.
    const quint32 slot = *found;
    // A reference into the slot, so the stored list may be replaced only after the merge has
    // finished.
    const std::vector<quint32> &held = m_sourceWords[slot].words;
    auto before = held.begin();
    auto now = words.begin();
    // Walks both sorted lists side by side. With 3, 7, 9 held and 3, 8, 9 new, the slot leaves the
    // list of 7 and joins that of 8, while 3 and 9 are passed over untouched.
    while (before != held.end() || now != words.end()) {
        if (now == words.end() || (before != held.end() && *before < *now)) {
            const auto holders = m_holders.find(*before);
            if (holders != m_holders.end()) {
                // These lists have no order, so the last slot can fill the gap and nothing has to
                // be shifted.
                const auto at = std::find(holders->begin(), holders->end(), slot);
                if (at != holders->end()) {
                    *at = holders->back();
                    holders->pop_back();
                }
                if (holders->empty())
                    m_holders.erase(holders);
            }
            ++before;
        } else if (before == held.end() || *now < *before) {
            m_holders[*now].push_back(slot);
            ++now;
        } else {
            ++before;
            ++now;
        }
    }
    // The entry is blanked but stays in the vector, since removing it would renumber the slots
    // after it; the next new source reuses it.
    if (words.empty()) {
        m_sourceWords[slot] = {};
        m_freeSlots.push_back(slot);
        m_slots.erase(found);
    } else {
        m_sourceWords[slot].words = std::move(words);
    }
}

// Call dropSource first, or the source's backlinks are filed twice. A null object gives an empty
// text, which clears its words and adds no backlinks.
void BacklinkIndex::addSource(ContentId id, const core::content::ContentObject *object)
{
    const QString text = mentionSourceText(object);
    fileWords(id, text);
    m_scratch.clear();
    scanSource(id, object, text, m_scratch);
    if (m_scratch.empty())
        return;
    // Group by target, keeping the source's own order within each.
    std::stable_sort(m_scratch.begin(), m_scratch.end(),
        [](const TargetedBacklink &a, const TargetedBacklink &b) { return a.first < b.first; });
    std::vector<ContentId> targets;
    // Each pass handles the run of one target, so targets comes out ascending and without repeats.
    for (auto run = m_scratch.begin(); run != m_scratch.end();) {
        const ContentId target = run->first;
        auto runEnd = run;
        while (runEnd != m_scratch.end() && runEnd->first == target)
            ++runEnd;
        std::vector<Backlink> &backlinks = m_backlinks[target];
        // Searched once per run; stepping past each inserted entry keeps the source's order, and
        // taking the iterator from insert keeps it valid when the vector grows.
        auto at = std::upper_bound(backlinks.begin(), backlinks.end(), Backlink { id }, bySource);
        for (auto it = run; it != runEnd; ++it)
            at = std::next(backlinks.insert(at, it->second));
        targets.push_back(target);
        run = runEnd;
    }
    m_targets.insert(id, std::move(targets));
}

bool BacklinkIndex::keepsNames(ContentId id, const core::content::ContentObject *object, bool addedOrTaken) const
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
    const auto known = m_entityKeys.constFind(id);
    // Something that is no entity leaves the names alone only if no entity was recorded under the
    // id; an entity now gone or replaced by another kind counts as a change.
    if (!entity)
        return known == m_entityKeys.cend();
    // An entity coming or going (also one of a library that a project
    // object hid or uncovers) changes the names or their ranks.
    if (known == m_entityKeys.cend() || addedOrTaken)
        return false;
    return *known == EntityKey { entity->name(), entity->aliases(), entity->categoryId(), entity->ownFields() };
}

// Names are appended only after every test has passed, so a false result leaves the list as it
// was. A rename from "Ann" to "Anna" adds both, because texts with the old name lose a mention and
// texts with the new one may gain it.
bool BacklinkIndex::renamedOnly(
    ContentId id, const core::content::ContentObject *object, bool addedOrTaken, QStringList &names) const
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
    const auto known = m_entityKeys.constFind(id);
    if (!entity || known == m_entityKeys.cend() || addedOrTaken)
        return false;
    if (known->category != entity->categoryId() || known->ownFields != entity->ownFields())
        return false;
    const auto addNames = [&names](const QString &name, const auto &aliases) {
        if (!name.isEmpty())
            names.append(name);
        for (const QString &alias : aliases) {
            if (!alias.isEmpty())
                names.append(alias);
        }
    };
    addNames(known->name, known->aliases);
    addNames(entity->name(), entity->aliases());
    return true;
}

std::vector<ContentId> BacklinkIndex::sourcesHolding(const QStringList &names) const
{
    // A text whose mentions change with a rename holds a former name where
    // it matched, or a new name where it may match now: one whose words
    // include every word of one of the names. The matcher with only these
    // names confirms them.
    std::vector<std::vector<quint32>> nameWords;
    for (const QString &name : names) {
        std::optional<std::vector<quint32>> words = readNameWords<quint32>(name);
        // One name that cannot be read as words sends the whole list to the scan, which covers the
        // other names too.
        if (!words)
            return sourcesHoldingByScan(names);
        nameWords.push_back(std::move(*words));
    }
    // The sources holding a name's rarest word are the only ones that can
    // hold all of its words: a rename costs what its names' words cost.
    std::vector<quint32> slots;
    for (const std::vector<quint32> &wanted : nameWords) {
        const std::vector<quint32> *rarest = nullptr;
        for (const quint32 word : wanted) {
            const auto holders = m_holders.constFind(word);
            // A word that no slot holds rules the name out, so the list picked for an earlier word
            // is dropped as well.
            if (holders == m_holders.cend()) {
                rarest = nullptr;
                break;
            }
            if (!rarest || holders->size() < rarest->size())
                rarest = &*holders;
        }
        if (!rarest)
            continue;
        // For a name whose words have 400 and 3 holders, only the 3 texts are tested for the
        // remaining word.
        for (const quint32 slot : *rarest) {
            if (holdsEvery(m_sourceWords[slot].words, wanted))
                slots.push_back(slot);
        }
    }
    // Several names can lead to the same text, which should be matched only once.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    // A text of unread words has no slot.
    std::vector<ContentId> candidates(m_unreadWords.cbegin(), m_unreadWords.cend());
    for (const quint32 slot : slots)
        candidates.push_back(m_sourceWords[slot].id);
    // Shared words are not yet a match: "Lee met Ann" holds both words of "Ann Lee" but not the
    // name, and different words may share a hash.
    const style::WordListMatcher matcher = style::buildWordListMatcher(names);
    std::vector<char> holds(candidates.size(), 0);
    const auto check = [&](std::size_t i) {
        const core::content::ContentObject *object = mentionCandidateObject(*m_project, m_libraries, candidates[i]);
        holds[i] = object && !matcher.findHits(mentionSourceText(object)).empty();
    };
    persistence::parallelFor(candidates.size(), check);
    std::vector<ContentId> holding;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (holds[i])
            holding.push_back(candidates[i]);
    }
    // Slots follow the order of filing and unread texts come first, so the ids need sorting here.
    std::sort(holding.begin(), holding.end());
    return holding;
}

// Reads every candidate's text and uses none of the word tables, so its cost grows with the whole
// project and its libraries.
std::vector<ContentId> BacklinkIndex::sourcesHoldingByScan(const QStringList &names) const
{
    const FoldedNameSearch search(names);
    const std::vector<ContentId> ids = mentionCandidateIds(*m_project, m_libraries);
    std::vector<char> holds(ids.size(), 0);
    persistence::parallelFor(ids.size(), [&](std::size_t i) {
        const core::content::ContentObject *object = mentionCandidateObject(*m_project, m_libraries, ids[i]);
        holds[i] = object && search.holds(mentionSourceText(object));
    });
    std::vector<ContentId> holding;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (holds[i])
            holding.push_back(ids[i]);
    }
    return holding;
}

BacklinkIndex::Refresh BacklinkIndex::refresh()
{
    // Tested before the journal, which covers this project alone and would not show a changed
    // category or library.
    if (currentStamp() != m_stamp) {
        rebuild();
        return Refresh::everything;
    }
    std::vector<ContentId> ids;
    std::vector<core::content::ObjectChange> changes;
    std::vector<core::content::ChangeAspect> aspects;
    // Fails when the journal no longer reaches back to the last position; the changes in between
    // are then unknown.
    if (!m_project->objectChangesSince(m_journalPosition, ids, changes, aspects)) {
        rebuild();
        return Refresh::everything;
    }
    if (ids.empty())
        return Refresh::unchanged;
    // Each object once, noting whether it came or went at any entry, and
    // whether every entry touched its names alone.
    struct Touched
    {
        ContentId id;
        bool addedOrTaken = false;
        bool namesOnly = false;
    };
    std::vector<Touched> touched;
    touched.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const bool changed = changes[i] == core::content::ObjectChange::changed;
        touched.push_back({ ids[i], !changed, changed && aspects[i] == core::content::ChangeAspect::names });
    }
    // Brings the entries of one object together for the loop below to merge.
    std::stable_sort(touched.begin(), touched.end(), [](const Touched &a, const Touched &b) { return a.id < b.id; });
    std::vector<ContentId> sources;
    std::vector<ContentId> renamed;
    QStringList names;
    for (auto it = touched.begin(); it != touched.end();) {
        const ContentId id = it->id;
        bool addedOrTaken = false;
        // One entry that touched more than names is enough to clear this: a rename followed by an
        // edit of the text still gets the object scanned again.
        bool namesOnly = true;
        for (; it != touched.end() && it->id == id; ++it) {
            addedOrTaken = addedOrTaken || it->addedOrTaken;
            namesOnly = namesOnly && it->namesOnly;
        }
        const core::content::ContentObject *object = mentionCandidateObject(*m_project, m_libraries, id);
        // Nothing in the index has been altered at this point, so the loop can still give up and
        // rebuild, as it does for an added entity.
        if (!keepsNames(id, object, addedOrTaken)) {
            if (!renamedOnly(id, object, addedOrTaken, names)) {
                rebuild();
                return Refresh::everything;
            }
            renamed.push_back(id);
        }
        // A change to names alone leaves the object's own text and
        // reference values as they were scanned: its backlinks to others
        // change only where its text holds a former or new name, and then
        // the texts holding one (below) take it in again.
        if (!namesOnly)
            sources.push_back(id);
    }
    if (!renamed.empty()) {
        // Has to precede the scans below, which would otherwise look for the former names.
        m_mentions.renamed(renamed);
        for (const ContentId &id : renamed) {
            // renamedOnly has already found an entity under this id, so the cast needs no test.
            const auto *entity
                = static_cast<const core::entity::Entity *>(mentionCandidateObject(*m_project, m_libraries, id));
            m_entityKeys.insert(id, { entity->name(), entity->aliases(), entity->categoryId(), entity->ownFields() });
        }
        // The filed words of sources edited since the last refresh may be out of date here, but
        // those sources are already in the list and are scanned regardless.
        const std::vector<ContentId> holding = sourcesHolding(names);
        sources.insert(sources.end(), holding.begin(), holding.end());
        std::sort(sources.begin(), sources.end());
        sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    }
    // For an object taken out the lookup gives null, so its backlinks and words go and nothing
    // replaces them.
    for (const ContentId &id : sources) {
        dropSource(id);
        addSource(id, mentionCandidateObject(*m_project, m_libraries, id));
    }
    // Moved forward only after the sources are filed. The stamp needs no update, having just
    // compared equal.
    m_journalPosition = m_project->changeJournalPosition();
    return renamed.empty() ? Refresh::sources : Refresh::names;
}

std::vector<Backlink> BacklinkIndex::mentionsOf(ContentId entity) const
{
    return m_backlinks.value(entity);
}

} // namespace iw::app::document
