#pragma once

#include "app/index/journalmarks.h"
#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <cstddef>
#include <map>
#include <vector>

namespace iw::core::document {
class Document;
// int, as a scoped enum's is by default: lupdate loses its place after
// an opaque declaration that names the type, and files that include it
// would then get translation contexts without their namespace.
enum class BodyFormat;
} // namespace iw::core::document
namespace iw::core::project {
class Project;
}

namespace iw::app::index {

// What the document tools ask of one project on every call: which documents
// carry a title, how many words each body holds, and each document's children
// in tree order. Answers equal those of a scan over every object: update()
// brings the index up to date before each answer, whatever changed the
// project (a command, its undo or redo, a setter, a reload that replaced the
// project).
//
// Up to date means: every document's title, body and format are the very
// strings last seen (the index holds a reference to each, so an unchanged
// string cannot be freed and reused under it), and the documents are the same
// objects with the same ids. The project's journal of changed objects names
// what to look at again, so one change costs one entry; when the journal no
// longer reaches back, or the project is another one, every document is
// looked at, and a string that moved is compared by content, so a reload
// costs one comparison per document, not a recount.
//
// Owned by the workspace's ProjectIndex, which brings it up to date before
// handing it out (documents()); used only on the thread that owns the
// project.
class DocumentIndex
{
public:
    // What the index holds of one document; its address stays the same while
    // the document stays in the index. Read through documentAt and
    // wordCountAt.
    struct Entry
    {
        core::foundation::ContentId id;
        // Never read once the document is gone from the project: it may dangle
        // until the journal says so.
        core::document::Document *document = nullptr;
        QString title;
        QString normalisedTitle;
        QString body;
        core::document::BodyFormat format {};
        int words = -1; // -1: not counted since the body last changed
        core::foundation::ContentId parent;
        int sortOrder = 0;
    };

    DocumentIndex();
    ~DocumentIndex();
    DocumentIndex(const DocumentIndex &) = delete;
    DocumentIndex &operator=(const DocumentIndex &) = delete;

    // Follows the project; the other answers are those of the project last
    // given here.
    void update(const core::project::Project &project);

    // Every document whose title normalises to the same text, AI-excluded ones
    // included, in object order.
    std::vector<core::document::Document *> documentsTitled(const QString &title) const;

    // countWords of the document's rendered text, counted once per body; a
    // document the index does not hold as it is now is counted afresh.
    int wordCount(const core::document::Document &document);

    // The documents of the tree under the parent (null: the top level), in
    // tree order: sortIndex, then title, then id text.
    const std::vector<Entry *> &childrenOf(core::foundation::ContentId parent);
    static core::document::Document *documentAt(const Entry *entry) { return entry->document; }
    static int wordCountAt(Entry *entry);

private:
    // Whether the index answers for this very project as it is now.
    bool upToDate(const core::project::Project &project) const;
    // Looks again at each object the journal named.
    void followJournal(const core::project::Project &project, const std::vector<core::foundation::ContentId> &ids);
    void followObject(const core::project::Project &project, core::foundation::ContentId id);
    void rebuild(const core::project::Project &project);
    void insertEntry(core::foundation::ContentId id, core::document::Document &document);
    void eraseEntry(std::map<core::foundation::ContentId, Entry>::iterator entry);
    // Takes the document's present state into the entry.
    void follow(Entry &entry, core::document::Document &document);
    void indexTitle(Entry &entry);
    void unindexTitle(Entry &entry);
    void linkChild(Entry &entry);
    void unlinkChild(Entry &entry);
    void rebuildChildren();

    JournalMarks m_marks;
    std::map<core::foundation::ContentId, Entry> m_entries; // in object (id) order
    QHash<QString, std::vector<Entry *>> m_titles; // in object order
    QHash<core::foundation::ContentId, std::vector<Entry *>> m_children; // in tree order
    bool m_childrenValid = false;
    std::vector<core::foundation::ContentId> m_changedIds; // kept for its buffer
};

} // namespace iw::app::index
