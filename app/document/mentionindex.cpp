#include "app/document/mentionindex.h"

#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <algorithm>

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

MentionIndex::MentionIndex(const core::project::Project &project) : MentionIndex(project, nullptr)
{ }

MentionIndex::MentionIndex(const core::project::Project &project, const library::MountedLibraries *libraries)
    : m_project(&project), m_libraries(libraries)
{
    rebuild();
}

void MentionIndex::rebuild()
{
    m_names.clear();
    m_asciiOwners.clear();
    QStringList words;
    QStringList foldedWords; // by entry of words
    // Ranks: own name 0, own alias 1, library name 2, library alias 3. A
    // lower rank takes a name over; an equal one leaves it with the entity
    // added first, which is the lower id.
    const auto addName = [&](const QString &name, int rank, ContentId id) {
        words.append(name);
        const QString folded = name.toCaseFolded();
        foldedWords.append(folded);
        const auto it = m_names.find(folded);
        if (it == m_names.end())
            m_names.insert(folded, { id, rank });
        else if (rank < it->rank)
            *it = { id, rank };
    };
    const auto addEntity = [&](const core::content::ContentObject *object, ContentId id, bool own) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
        if (!entity || entity->name().isEmpty())
            return;
        const int base = own ? 0 : 2;
        addName(entity->name(), base, id);
        for (const QString &alias : entity->aliases()) {
            if (!alias.isEmpty())
                addName(alias, base + 1, id);
        }
    };
    if (m_libraries) {
        for (const ContentId &id : mentionCandidateIds(*m_project, m_libraries))
            addEntity(mentionCandidateObject(*m_project, m_libraries, id), id, m_project->contains(id));
    } else {
        // The project's own objects are held in id order already.
        for (const auto &[id, object] : m_project->objects())
            addEntity(object.get(), id, true);
    }
    m_matcher = style::buildWordListMatcher(words);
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

std::vector<Mention> MentionIndex::findMentions(QStringView text) const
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

} // namespace iw::app::document
