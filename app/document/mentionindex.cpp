#include "app/document/mentionindex.h"

#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

namespace iw::app::document {

using core::foundation::ContentId;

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
    QStringList words;
    QHash<QString, int> ranks;
    // Ranks: own name 0, own alias 1, library name 2, library alias 3. A
    // lower rank takes a name over; an equal one leaves it with the entity
    // added first, which is the lower id.
    const auto addName = [&](const QString &name, int rank, ContentId id) {
        words.append(name);
        const QString folded = name.toCaseFolded();
        const auto it = ranks.constFind(folded);
        if (it != ranks.constEnd() && *it <= rank)
            return;
        ranks.insert(folded, rank);
        m_names.insert(folded, id);
    };
    for (const ContentId &id : mentionCandidateIds(*m_project, m_libraries)) {
        const auto *entity
            = dynamic_cast<const core::entity::Entity *>(mentionCandidateObject(*m_project, m_libraries, id));
        if (!entity || entity->name().isEmpty())
            continue;
        const int base = m_project->contains(id) ? 0 : 2;
        addName(entity->name(), base, id);
        for (const QString &alias : entity->aliases()) {
            if (!alias.isEmpty())
                addName(alias, base + 1, id);
        }
    }
    m_matcher = style::buildWordListMatcher(words);
}

std::vector<Mention> MentionIndex::findMentions(QStringView text) const
{
    std::vector<Mention> mentions;
    for (const style::WordListMatch &match : style::findWordListMatches(m_matcher, text)) {
        const auto it = m_names.constFind(match.text.toCaseFolded());
        if (it != m_names.constEnd())
            mentions.push_back({ match.start, match.length, *it });
    }
    return mentions;
}

} // namespace iw::app::document
