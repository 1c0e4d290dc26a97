/*
 * Answers questions about the manuscript tree by scanning the project's objects and comparing
 * parent ids; nothing here changes the project. Both listing functions sort through one helper, so
 * they agree on the order, and the level, drop and title lookups build on childDocuments. Each
 * childDocuments call is a full pass over the project, which matters inside loops.
 * MoveDocumentCommand relies on checkDocumentMove before it changes anything.
 */
#include "core/document/manuscripttree.h"

#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <set>

namespace iw::core::document {

namespace {

const Document *documentAt(const project::Project &project, ContentId id)
{
    // An object of another kind gives null, so callers test the result unless they know the id
    // names a document.
    return dynamic_cast<const Document *>(project.object(id));
}

} // namespace

namespace {

// Sort keys of one document. The title is a pointer into the Document, so an entry must not
// outlive it or a change of its title; the id's text is built once here instead of in every
// comparison.
struct ChildEntry
{
    int sortIndex;
    const QString *title;
    QString idText;
    ContentId id;
};

std::vector<ContentId> inTreeOrder(std::vector<ChildEntry> &entries)
{
    std::sort(entries.begin(), entries.end(), [](const ChildEntry &a, const ChildEntry &b) {
        if (a.sortIndex != b.sortIndex)
            return a.sortIndex < b.sortIndex;
        // QString's operator< compares UTF-16 code units, case-sensitively.
        if (*a.title != *b.title)
            return *a.title < *b.title;
        // std::sort is not stable, so documents with equal index and title need this last key to
        // come out in the same order each time.
        return a.idText < b.idText;
    });
    std::vector<ContentId> ids;
    ids.reserve(entries.size());
    for (const ChildEntry &entry : entries)
        ids.push_back(entry.id);
    return ids;
}

} // namespace

std::vector<ContentId> childDocuments(const project::Project &project, ContentId parentId)
{
    std::vector<ChildEntry> entries;
    for (const auto &[id, object] : project.objects()) {
        const auto *doc = dynamic_cast<const Document *>(object.get());
        if (doc && doc->parentId() == parentId)
            entries.push_back({ doc->sortOrder(), &doc->title(), id.toString(), id });
    }
    return inTreeOrder(entries);
}

QHash<ContentId, std::vector<ContentId>> childDocumentsByParent(const project::Project &project)
{
    // A document without children gets no key, so callers must expect a missing entry.
    QHash<ContentId, std::vector<ChildEntry>> entries;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *doc = dynamic_cast<const Document *>(object.get()))
            entries[doc->parentId()].push_back({ doc->sortOrder(), &doc->title(), id.toString(), id });
    }
    QHash<ContentId, std::vector<ContentId>> children;
    children.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it)
        children.insert(it.key(), inTreeOrder(it.value()));
    return children;
}

ContentId levelParent(const project::Project &project, ContentId id)
{
    if (id.isNull())
        return {};
    if (!childDocuments(project, id).empty())
        return id;
    // A childless top-level document gives the null id, which stands for the top level itself.
    const Document *doc = documentAt(project, id);
    return doc ? doc->parentId() : ContentId();
}

int countDescendants(const project::Project &project, ContentId id)
{
    std::set<ContentId> found { id };
    bool added = true;
    // Objects are not visited in tree order, so passes repeat until one adds nothing. With A over
    // B over C, visited as C, B, A, the first pass from A finds B, the second C and the third
    // nothing. Ids already found are skipped, so a parent loop cannot keep this running.
    while (added) {
        added = false;
        for (const auto &[objectId, object] : project.objects()) {
            const auto *doc = dynamic_cast<const Document *>(object.get());
            if (doc && !found.count(objectId) && found.count(doc->parentId())) {
                found.insert(objectId);
                added = true;
            }
        }
    }
    // The starting id was put in the set as a seed and is not its own descendant.
    return static_cast<int>(found.size()) - 1;
}

int moveIndexForDrop(const project::Project &project, ContentId document, ContentId newParent, int row)
{
    const std::vector<ContentId> siblings = childDocuments(project, newParent);
    if (row < 0)
        row = static_cast<int>(siblings.size());
    const Document *doc = documentAt(project, document);
    const ContentId currentParent = doc ? doc->parentId() : ContentId();
    // Only a move within one level shifts the index. In [A, B, C], dropping A between B and C is
    // row 2, but index 1 once A is taken out; a negative row becomes 3 and then 2, the end of [B,
    // C].
    if (currentParent == newParent) {
        auto it = std::find(siblings.begin(), siblings.end(), document);
        if (it != siblings.end() && row > static_cast<int>(it - siblings.begin()))
            --row;
    }
    return row;
}

foundation::Result<void> checkDocumentMove(const project::Project &project, ContentId document, ContentId newParent)
{
    if (!documentAt(project, document))
        return foundation::Error(
            QCoreApplication::translate("ManuscriptTree", "The document to move no longer exists."));
    // Walks from the destination up to the top level. The set ends the walk when the ancestors
    // loop without passing through the moved document, where it would otherwise never finish.
    std::set<ContentId> visited;
    for (ContentId current = newParent; !current.isNull();) {
        if (current == document)
            return foundation::Error(QCoreApplication::translate(
                "ManuscriptTree", "A document cannot be moved into itself or into one of its own sub-documents."));
        if (!visited.insert(current).second)
            return foundation::Error(QCoreApplication::translate(
                "ManuscriptTree", "The destination's parent documents form a loop; the document was not moved."));
        const Document *doc = documentAt(project, current);
        current = doc ? doc->parentId() : ContentId();
    }
    // Only the destination itself must be a document; an ancestor further up that is not one
    // merely ends the walk.
    if (!newParent.isNull() && !documentAt(project, newParent))
        return foundation::Error(
            QCoreApplication::translate("ManuscriptTree", "The destination is not a document in this project."));
    return {};
}

ContentId findChildByTitle(const project::Project &project, ContentId parentId, const QString &title)
{
    for (const ContentId &id : childDocuments(project, parentId)) {
        // Used without a null test, because childDocuments lists only documents.
        if (documentAt(project, id)->title() == title)
            return id;
    }
    return {};
}

} // namespace iw::core::document
