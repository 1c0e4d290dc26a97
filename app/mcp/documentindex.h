#pragma once

#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <cstddef>
#include <vector>

namespace iw::core::document {
class Document;
enum class BodyFormat : int;
} // namespace iw::core::document
namespace iw::core::project {
class Project;
}

namespace iw::app::mcp {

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
// objects with the same ids. A string that moved is compared by content, so a
// reload costs one comparison per document, not a recount.
//
// Owned by whoever serves one workspace (the document tool family keeps one
// per registration); used only on the thread that owns the project.
class DocumentIndex
{
public:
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
    const std::vector<std::size_t> &childrenOf(core::foundation::ContentId parent);
    core::document::Document *documentAt(std::size_t entry) const { return m_entries[entry].document; }
    int wordCountAt(std::size_t entry);

private:
    struct Entry
    {
        core::foundation::ContentId id;
        core::document::Document *document = nullptr;
        QString title;
        QString normalisedTitle;
        QString body;
        core::document::BodyFormat format {};
        int words = -1; // -1: not counted since the body last changed
        core::foundation::ContentId parent;
        int sortOrder = 0;
    };

    // Whether the project can have changed since the last refresh: another
    // project, or any object anywhere changed, made, added or taken (the
    // process-wide revision moved). The pass in refresh then takes in what
    // did change.
    bool mayHaveChanged(const core::project::Project &project) const;
    void refresh(const core::project::Project &project);
    void rebuild(const core::project::Project &project);
    // Takes the document's present state into the entry.
    void follow(std::size_t entry, core::document::Document &document);
    void indexTitle(std::size_t entry);
    void unindexTitle(std::size_t entry);
    void rebuildChildren();

    const core::project::Project *m_project = nullptr;
    quint64 m_stamp = 0;
    bool m_stamped = false;
    std::vector<Entry> m_entries; // in object (id) order
    QHash<QString, std::vector<std::size_t>> m_titles; // entry numbers in object order
    QHash<core::foundation::ContentId, std::vector<std::size_t>> m_children;
    bool m_childrenValid = false;
};

// Makes an index the one the document tools use on this thread while this
// object lives (the previous one comes back after); without one each call
// builds a fresh index of its own, which answers as a plain scan does.
class ActiveDocumentIndex
{
public:
    explicit ActiveDocumentIndex(DocumentIndex &index);
    ~ActiveDocumentIndex();
    ActiveDocumentIndex(const ActiveDocumentIndex &) = delete;
    ActiveDocumentIndex &operator=(const ActiveDocumentIndex &) = delete;

    // Null when none is active.
    static DocumentIndex *current();

private:
    DocumentIndex *m_previous;
};

} // namespace iw::app::mcp
