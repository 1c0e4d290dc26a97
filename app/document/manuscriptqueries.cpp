/*
 * Walks a project's objects to collect tags, scenes and plot-thread matches. Reading order comes
 * from one depth-first walk over a child index; the tension series filters that walk's result and
 * so keeps its order, while the plot-thread queries go straight over project.objects(). Two
 * helpers need no project: one finds the peak day of a word log, the other scales a day's words
 * against such a peak. Returned Document pointers still belong to the project and last no longer
 * than its objects do.
 */
#include "app/document/manuscriptqueries.h"

#include "app/document/plaintext.h"
#include "app/library/mountedlibraries.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"

#include <QtCore/QSet>

#include <algorithm>
#include <set>

namespace iw::app::document {

using core::document::Document;
using core::foundation::ContentId;

QStringList allTags(const core::project::Project &project, const library::MountedLibraries &libraries)
{
    std::set<QString> tags;
    for (const ContentId &id : libraries.allObjects(project)) {
        if (const core::content::ContentObject *object = libraries.findObject(project, id))
            tags.insert(object->tags().begin(), object->tags().end());
    }
    QStringList sorted(tags.begin(), tags.end());
    // Collation can call two different strings equal; the code-unit comparison then settles their
    // order, so the result doesn't depend on how std::sort treats ties.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const int order = QString::localeAwareCompare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return sorted;
}

std::vector<ManuscriptScene> scenesInManuscriptOrder(const core::project::Project &project)
{
    // Every parent's children are listed in one pass over the project: a
    // pass per parent made a refresh of a large manuscript take seconds.
    const QHash<ContentId, std::vector<ContentId>> children = core::document::childDocumentsByParent(project);

    std::vector<ManuscriptScene> scenes;
    QSet<ContentId> visited;
    std::vector<ContentId> stack;
    const auto walk = [&](const std::vector<ContentId> &roots) {
        // The stack pops from its end, so siblings go on reversed: for A, B it holds B, A and A
        // comes out first, followed by its whole subtree before B.
        stack.assign(roots.rbegin(), roots.rend());
        while (!stack.empty()) {
            const ContentId id = stack.back();
            stack.pop_back();
            // Ends the walk when parents form a cycle: the second arrival at an id neither lists
            // it nor pushes its children again.
            if (visited.contains(id))
                continue;
            visited.insert(id);
            if (const auto *document = project.objectAs<Document>(id)) {
                scenes.push_back(
                    { id, document->title(), core::document::countWords(documentRenderedText(*document)) });
            }
            const auto found = children.constFind(id);
            if (found != children.constEnd())
                stack.insert(stack.end(), found->rbegin(), found->rend());
        }
    };
    walk(children.value(ContentId()));
    // Each walk marks a whole subtree as visited, so with documents 1 and 2 as each other's
    // parent, starting at 1 lists both and 2 is skipped here.
    for (const auto &entry : project.objects()) {
        if (!visited.contains(entry.first) && dynamic_cast<const Document *>(entry.second.get()))
            walk({ entry.first });
    }
    return scenes;
}

std::vector<ManuscriptScene> tensionSeries(const core::project::Project &project)
{
    std::vector<ManuscriptScene> series;
    for (const ManuscriptScene &scene : scenesInManuscriptOrder(project)) {
        const auto *document = project.objectAs<Document>(scene.documentId);
        if (document && document->tensionLevel() > 0)
            series.push_back({ scene.documentId, scene.title, document->tensionLevel() });
    }
    return series;
}

std::vector<const Document *> documentsInPlotThread(const core::project::Project &project, const QString &threadId)
{
    std::vector<const Document *> documents;
    for (const auto &entry : project.objects()) {
        const auto *document = dynamic_cast<const Document *>(entry.second.get());
        if (!document)
            continue;
        const std::vector<QString> &threads = document->plotThreadIds();
        if (std::find(threads.begin(), threads.end(), threadId) != threads.end())
            documents.push_back(document);
    }
    return documents;
}

std::vector<const Document *> untaggedScenes(const core::project::Project &project)
{
    std::vector<const Document *> documents;
    for (const auto &entry : project.objects()) {
        const auto *document = dynamic_cast<const Document *>(entry.second.get());
        if (!document || document->kind() == core::document::DocumentKind::note)
            continue;
        // A Markdown body can come back with its white space intact, so it is trimmed before the
        // test for emptiness.
        if (document->plotThreadIds().empty() && !documentPlainText(*document).trimmed().isEmpty())
            documents.push_back(document);
    }
    return documents;
}

int maxDailyWords(const std::map<QDate, int> &log, QDate from, QDate to)
{
    int maximum = 0;
    if (to < from)
        return maximum;
    for (auto it = log.lower_bound(from); it != log.end() && it->first <= to; ++it)
        maximum = std::max(maximum, it->second);
    return maximum;
}

int writingHeatLevel(int words, int maximum)
{
    if (words < 1 || maximum < 1)
        return 0;
    // Adding maximum - 1 rounds the division up: with a maximum of 1000, 250 words give 1999 /
    // 1000 = 1 and 251 give 2003 / 1000 = 2. The 64-bit product can't overflow, and the clamp
    // holds words above the maximum at 4.
    const qint64 level = (4 * qint64(words) + maximum - 1) / maximum;
    return static_cast<int>(std::clamp<qint64>(level, 1, 4));
}

} // namespace iw::app::document
