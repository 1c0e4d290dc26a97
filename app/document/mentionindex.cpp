#include "app/document/mentionindex.h"

#include "app/library/mountedlibraries.h"
#include "app/persistence/parallelfor.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <algorithm>
#include <iterator>

namespace iw::app::document {

using core::foundation::ContentId;

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

} // namespace

std::vector<ContentId> mentionCandidateIds(
    const core::project::Project &project, const library::MountedLibraries *libraries)
{
    return libraries ? libraries->allObjects(project) : project.objectIds();
}

core::content::ContentObject *mentionCandidateObject(
    const core::project::Project &project, const library::MountedLibraries *libraries, ContentId id)
{
    return libraries ? libraries->findObject(project, id) : project.object(id);
}

namespace {

void addEntity(std::vector<MentionName> &to, const core::content::ContentObject *object, ContentId id, bool own)
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
    if (!entity || entity->name().isEmpty())
        return;
    const int base = own ? 0 : 2;
    to.push_back({ entity->name(), base, id });
    for (const QString &alias : entity->aliases()) {
        if (!alias.isEmpty())
            to.push_back({ alias, base + 1, id });
    }
}

} // namespace

std::vector<MentionName> readMentionNames(
    const core::project::Project &project, const library::MountedLibraries *libraries)
{
    std::vector<MentionName> names;
    // The objects are walked where they are held, each holder in id order:
    // gathering and looking up every id of the libraries first cost more on
    // a large codex than reading the names. The project's own names come
    // first; the ranks keep them apart from the libraries' anyway.
    for (const auto &[id, object] : project.objects())
        addEntity(names, object.get(), id, true);
    if (!libraries)
        return names;
    std::vector<MentionName> fromLibraries;
    const std::vector<library::MountedLibrary> &mounted = libraries->libraries();
    for (auto library = mounted.begin(); library != mounted.end(); ++library) {
        for (const auto &[id, object] : library->project->objects()) {
            // An id the project or an earlier library holds stands for that
            // object instead.
            if (project.contains(id)
                || std::any_of(mounted.begin(), library,
                    [&id](const library::MountedLibrary &earlier) { return earlier.project->contains(id); }))
                continue;
            addEntity(fromLibraries, object.get(), id, false);
        }
    }
    // In id order across the libraries, which settles equal names.
    std::stable_sort(fromLibraries.begin(), fromLibraries.end(),
        [](const MentionName &a, const MentionName &b) { return a.id < b.id; });
    names.insert(
        names.end(), std::make_move_iterator(fromLibraries.begin()), std::make_move_iterator(fromLibraries.end()));
    return names;
}

MentionMatcher::MentionMatcher(const std::vector<MentionName> &names)
{
    QStringList words;
    QStringList foldedWords; // by entry of words
    words.reserve(qsizetype(names.size()));
    foldedWords.reserve(qsizetype(names.size()));
    for (const MentionName &name : names) {
        words.append(name.name);
        const QString folded = name.name.toCaseFolded();
        foldedWords.append(folded);
        addOwner(folded, { name.id, name.rank });
    }
    m_matcher = style::buildWordListMatcher(words);
    m_nextEntry = static_cast<std::int32_t>(words.size());
    // An ASCII text folds to its lower case under both the matcher's folding
    // and QString's, so an ASCII match of an ASCII entry has that entry's key:
    // its owner is looked up here once instead of per match.
    m_asciiOwners.assign(static_cast<size_t>(words.size()), std::nullopt);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!isAscii(words[i]))
            continue;
        const auto it = m_names.constFind(foldedWords[i]);
        if (it != m_names.constEnd())
            m_asciiOwners[static_cast<size_t>(i)] = it->id;
    }
}

void MentionMatcher::addOwner(const QString &folded, NameOwner owner)
{
    const auto it = m_names.find(folded);
    if (it == m_names.end()) {
        m_names.insert(folded, owner);
        return;
    }
    if (owner.before(*it))
        std::swap(owner, *it);
    m_sharers[folded].push_back(owner);
}

void MentionMatcher::removeOwner(const QString &folded, const NameOwner &owner)
{
    const auto it = m_names.find(folded);
    if (it == m_names.end())
        return;
    const auto sharers = m_sharers.find(folded);
    if (*it == owner) {
        if (sharers == m_sharers.end()) {
            m_names.erase(it);
            return;
        }
        const auto next = std::min_element(
            sharers->begin(), sharers->end(), [](const NameOwner &a, const NameOwner &b) { return a.before(b); });
        *it = *next;
        sharers->erase(next);
    } else if (sharers != m_sharers.end()) {
        const auto found = std::find(sharers->begin(), sharers->end(), owner);
        if (found != sharers->end())
            sharers->erase(found);
    }
    if (sharers != m_sharers.end() && sharers->empty())
        m_sharers.erase(sharers);
}

void MentionMatcher::followOwner(const QString &folded)
{
    if (!isAscii(folded))
        return;
    const std::int32_t entry = m_matcher.entryOf(folded);
    if (entry < 0)
        return;
    const auto it = m_names.constFind(folded);
    m_asciiOwners[static_cast<size_t>(entry)]
        = it != m_names.constEnd() ? std::optional<ContentId>(it->id) : std::nullopt;
}

void MentionMatcher::change(const std::vector<MentionName> &removed, const std::vector<MentionName> &added)
{
    // Taken out first, so that a name both removed and added is held again.
    for (const MentionName &name : removed) {
        const QString folded = name.name.toCaseFolded();
        m_matcher.remove(name.name);
        removeOwner(folded, { name.id, name.rank });
        followOwner(folded);
    }
    for (const MentionName &name : added) {
        const QString folded = name.name.toCaseFolded();
        m_matcher.insert(name.name, m_nextEntry++);
        m_asciiOwners.emplace_back();
        addOwner(folded, { name.id, name.rank });
        followOwner(folded);
    }
}

std::vector<Mention> MentionMatcher::findMentions(QStringView text) const
{
    std::vector<Mention> mentions;
    for (const style::WordListHit &hit : m_matcher.findHits(text)) {
        const QStringView written = text.sliced(hit.start, hit.length);
        const auto &owner = m_asciiOwners[static_cast<size_t>(hit.entry)];
        if (owner && isAscii(written)) {
            mentions.push_back({ hit.start, hit.length, *owner });
            continue;
        }
        const auto it = m_names.constFind(written.toString().toCaseFolded());
        if (it != m_names.constEnd())
            mentions.push_back({ hit.start, hit.length, it->id });
    }
    return mentions;
}

MentionIndex::MentionIndex(const core::project::Project &project) : MentionIndex(project, nullptr)
{ }

MentionIndex::MentionIndex(const core::project::Project &project, const library::MountedLibraries *libraries)
    : m_project(&project), m_libraries(libraries)
{
    rebuild();
}

void MentionIndex::rebuild()
{
    m_names = readMentionNames(*m_project, m_libraries);
    m_matcher = MentionMatcher(m_names);
}

void MentionIndex::renamed(const std::vector<ContentId> &ids)
{
    // The project's own names come first and the libraries' after them, each
    // part in id order, and a change of one entity moves no other entity's:
    // the entity's entries are replaced where they stand (or put where its id
    // falls in its part when it had none there). Reading every object's names
    // again cost a large codex more than the matcher built from them; so did
    // walking or moving the whole list for each change, which the lookups by
    // halves and the replacement in place of as many names as before avoid.
    std::vector<MentionName> now;
    std::vector<MentionName> before;
    const auto byId = [](const MentionName &name, const ContentId &at) { return name.id < at; };
    const auto idBefore = [](const ContentId &at, const MentionName &name) { return at < name.id; };
    for (const ContentId &id : ids) {
        // What stands for the id now, as readMentionNames finds it: the
        // project's object, else the first library's.
        const bool own = m_project->contains(id);
        now.clear();
        addEntity(now, mentionCandidateObject(*m_project, m_libraries, id), id, own);
        const auto split = std::partition_point(
            m_names.begin(), m_names.end(), [](const MentionName &name) { return name.rank < 2; });
        const auto ownFirst = std::lower_bound(m_names.begin(), split, id, byId);
        const auto ownLast = std::upper_bound(ownFirst, split, id, idBefore);
        const auto libraryFirst = std::lower_bound(split, m_names.end(), id, byId);
        const auto libraryLast = std::upper_bound(libraryFirst, m_names.end(), id, idBefore);
        before.assign(ownFirst, ownLast);
        before.insert(before.end(), libraryFirst, libraryLast);
        // A name the entity keeps stays in the matcher as it is.
        std::vector<MentionName> removed;
        for (const MentionName &name : before) {
            if (std::none_of(now.begin(), now.end(),
                    [&name](const MentionName &kept) { return kept.rank == name.rank && kept.name == name.name; }))
                removed.push_back(name);
        }
        std::vector<MentionName> added;
        for (const MentionName &name : now) {
            if (std::none_of(before.begin(), before.end(),
                    [&name](const MentionName &held) { return held.rank == name.rank && held.name == name.name; }))
                added.push_back(name);
        }
        if (!removed.empty() || !added.empty())
            m_matcher.change(removed, added);
        const auto first = own ? ownFirst : libraryFirst;
        const auto last = own ? ownLast : libraryLast;
        const bool otherEmpty = own ? libraryFirst == libraryLast : ownFirst == ownLast;
        if (otherEmpty && last - first == std::ptrdiff_t(now.size())) {
            std::move(now.begin(), now.end(), first);
            continue;
        }
        // The library part is behind the project's: taken out first, it
        // leaves the project's entries where they were found.
        const std::ptrdiff_t ownAt = ownFirst - m_names.begin();
        const std::ptrdiff_t ownCount = ownLast - ownFirst;
        const auto libraryAt = m_names.erase(libraryFirst, libraryLast) - m_names.begin();
        m_names.erase(m_names.begin() + ownAt, m_names.begin() + ownAt + ownCount);
        const auto at = own ? m_names.begin() + ownAt : m_names.begin() + (libraryAt - ownCount);
        m_names.insert(at, std::make_move_iterator(now.begin()), std::make_move_iterator(now.end()));
    }
    // The changes leave slots and paths behind in the matcher; once they
    // outweigh what it holds, it is built again from the names.
    if (m_matcher.isWorn())
        m_matcher = MentionMatcher(m_names);
}

std::vector<std::vector<Mention>> MentionIndex::findMentionsEach(const std::vector<QStringView> &texts) const
{
    std::vector<std::vector<Mention>> found(texts.size());
    persistence::parallelFor(texts.size(), [&](std::size_t i) { found[i] = m_matcher.findMentions(texts[i]); });
    return found;
}

} // namespace iw::app::document
