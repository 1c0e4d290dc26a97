/*
 * Caches, for one project, normalised titles, word counts and child lists in a vector of entries
 * in id order. Callers run update() first; it does nothing while the process-wide revision stamp
 * stands still, and otherwise refresh() walks the documents, patching entries in place while ids
 * and pointers line up and falling back to rebuild() when they do not. Titles are re-filed during
 * that work, while word counts and child lists are marked stale and worked out when next asked
 * for. Entry numbers are positions in the vector, so a rebuild can change their meaning. A
 * thread-local pointer names the index active on the thread.
 */
#include "app/mcp/documentindex.h"

#include "app/document/plaintext.h"
#include "app/mcp/documentlookup.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <algorithm>

namespace iw::app::mcp {

using core::document::Document;
using core::foundation::ContentId;

namespace {

// The very same string: same buffer, same length. A buffer the index holds a
// reference to is never freed or written in place, so this means same text.
bool indexSameBuffer(const QString &seen, const QString &now)
{
    return seen.constData() == now.constData() && seen.size() == now.size();
}

// The kind test must come before the static_cast, which is valid only for a real Document. Other
// kinds give null, which the walks take as "skip this object".
Document *indexedDocument(const core::content::ContentObject &object)
{
    if (object.kind() != core::content::ObjectKind::document)
        return nullptr;
    return static_cast<Document *>(const_cast<core::content::ContentObject *>(&object));
}

} // namespace

namespace {

thread_local DocumentIndex *activeDocumentIndex = nullptr;

} // namespace

// The initialiser saves the old pointer before the body overwrites it, so scopes may nest: with A
// active and B inside it, B's end brings back A. The index must outlive this object.
ActiveDocumentIndex::ActiveDocumentIndex(DocumentIndex &index) : m_previous(activeDocumentIndex)
{
    activeDocumentIndex = &index;
}

ActiveDocumentIndex::~ActiveDocumentIndex()
{
    activeDocumentIndex = m_previous;
}

DocumentIndex *ActiveDocumentIndex::current()
{
    return activeDocumentIndex;
}

DocumentIndex::DocumentIndex() = default;
DocumentIndex::~DocumentIndex() = default;

void DocumentIndex::update(const core::project::Project &project)
{
    if (!mayHaveChanged(project))
        return;
    // Read before the pass: a change made after it moves the stamp again.
    const quint64 stamp = core::content::ContentObject::latestRevision();
    refresh(project);
    m_stamp = stamp;
    m_stamped = true;
}

bool DocumentIndex::mayHaveChanged(const core::project::Project &project) const
{
    // The project pointer is tested too, because switching between two projects need not move the
    // revision.
    return !m_stamped || m_project != &project || core::content::ContentObject::latestRevision() != m_stamp;
}

void DocumentIndex::refresh(const core::project::Project &project)
{
    // The usual case: the same documents in the same order, at most a few of
    // their strings replaced.
    std::size_t entry = 0;
    bool aligned = m_project == &project;
    if (aligned) {
        for (const auto &[id, object] : project.objects()) {
            Document *document = indexedDocument(*object);
            if (!document)
                continue;
            // The size test guards the lookup beside it. With entries for ids 1 and 3 and a
            // project now holding 1, 2 and 3, position 0 matches, position 1 holds 3 but meets 2,
            // and the walk gives up for a rebuild.
            if (entry >= m_entries.size() || m_entries[entry].id != id || m_entries[entry].document != document) {
                aligned = false;
                break;
            }
            follow(entry++, *document);
        }
    }
    // Documents missing from the end leave no mismatch in the loop; only the count shows them.
    if (!aligned || entry != m_entries.size())
        rebuild(project);
}

void DocumentIndex::rebuild(const core::project::Project &project)
{
    // Entries of documents still present are carried over, so a reload or an
    // added document does not recount every body.
    std::vector<Entry> previous = std::move(m_entries);
    m_entries.clear();
    m_titles.clear();
    m_children.clear();
    m_childrenValid = false;
    m_project = &project;
    auto old = previous.begin();
    for (const auto &[id, object] : project.objects()) {
        Document *document = indexedDocument(*object);
        if (!document)
            continue;
        // Both sequences run in id order, so one forward pass pairs them. With old ids 1, 3, 4 and
        // new ids 1, 2, 4, id 2 stops at 3 and starts a blank entry, then id 4 steps over 3 and is
        // carried.
        while (old != previous.end() && old->id < id)
            ++old;
        Entry entry;
        const bool carried = old != previous.end() && old->id == id;
        if (carried)
            entry = std::move(*old);
        entry.id = id;
        entry.document = document;
        // Every title is filed below, after the pass.
        if (!carried || entry.title != document->title())
            entry.normalisedTitle = normalisedDocumentTitle(document->title());
        // Set before follow() runs, so that it sees no title change and does not file the number a
        // first time ahead of the loop below.
        entry.title = document->title();
        m_entries.push_back(std::move(entry));
        follow(m_entries.size() - 1, *document);
    }
    for (std::size_t number = 0; number < m_entries.size(); ++number)
        indexTitle(number);
}

void DocumentIndex::follow(std::size_t number, Document &document)
{
    Entry &entry = m_entries[number];
    if (!indexSameBuffer(entry.title, document.title())) {
        if (entry.title != document.title()) {
            const QString normalised = normalisedDocumentTitle(document.title());
            if (normalised != entry.normalisedTitle) {
                // The old normalised title is the key to remove, so this must run before the field
                // is overwritten.
                unindexTitle(number);
                entry.normalisedTitle = normalised;
                indexTitle(number);
            }
            // Title breaks ties between siblings of equal sortOrder, so the child order may change
            // even when the normalised title does not.
            m_childrenValid = false;
        }
        entry.title = document.title();
    }
    if (!indexSameBuffer(entry.body, document.body()) || entry.format != document.bodyFormat()) {
        // Equal text in a new buffer keeps its count; the new buffer is still taken below, so the
        // next pass matches by pointer.
        if (entry.format != document.bodyFormat() || entry.body != document.body())
            entry.words = -1;
        entry.body = document.body();
        entry.format = document.bodyFormat();
    }
    if (entry.parent != document.parentId() || entry.sortOrder != document.sortOrder()) {
        entry.parent = document.parentId();
        entry.sortOrder = document.sortOrder();
        m_childrenValid = false;
    }
}

void DocumentIndex::indexTitle(std::size_t number)
{
    std::vector<std::size_t> &numbers = m_titles[m_entries[number].normalisedTitle];
    // Keeps the list ascending, as documentsTitled() promises object order: 5 put into 2, 7 gives
    // 2, 5, 7.
    numbers.insert(std::lower_bound(numbers.begin(), numbers.end(), number), number);
}

void DocumentIndex::unindexTitle(std::size_t number)
{
    const auto found = m_titles.find(m_entries[number].normalisedTitle);
    if (found == m_titles.end())
        return;
    std::erase(found.value(), number);
    if (found.value().empty())
        m_titles.erase(found);
}

std::vector<Document *> DocumentIndex::documentsTitled(const QString &title) const
{
    std::vector<Document *> found;
    const auto numbers = m_titles.constFind(normalisedDocumentTitle(title));
    if (numbers == m_titles.constEnd())
        return found;
    found.reserve(numbers->size());
    for (const std::size_t number : *numbers)
        found.push_back(m_entries[number].document);
    return found;
}

int DocumentIndex::wordCountAt(std::size_t number)
{
    Entry &entry = m_entries[number];
    // A body without words stores 0, not -1, so it is not counted again.
    if (entry.words < 0)
        entry.words = core::document::countWords(document::documentRenderedText(*entry.document));
    return entry.words;
}

int DocumentIndex::wordCount(const Document &document)
{
    // The search may land on the next higher id, which the pointer test below rejects.
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), document.id(),
        [](const Entry &entry, const ContentId &id) { return entry.id < id; });
    // A document the index does not hold as it is now is counted afresh.
    if (found == m_entries.end() || found->document != &document || !indexSameBuffer(found->body, document.body())
        || found->format != document.bodyFormat()) {
        return core::document::countWords(document::documentRenderedText(document));
    }
    return wordCountAt(std::size_t(found - m_entries.begin()));
}

const std::vector<std::size_t> &DocumentIndex::childrenOf(ContentId parent)
{
    if (!m_childrenValid)
        rebuildChildren();
    // A static empty list gives childless parents a reference that stays valid after the return.
    static const std::vector<std::size_t> none;
    const auto found = m_children.constFind(parent);
    return found == m_children.constEnd() ? none : *found;
}

void DocumentIndex::rebuildChildren()
{
    m_children.clear();
    for (std::size_t number = 0; number < m_entries.size(); ++number)
        m_children[m_entries[number].parent].push_back(number);
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        std::sort(it->begin(), it->end(), [this](std::size_t a, std::size_t b) {
            const Entry &left = m_entries[a];
            const Entry &right = m_entries[b];
            if (left.sortOrder != right.sortOrder)
                return left.sortOrder < right.sortOrder;
            if (left.title != right.title)
                return left.title < right.title;
            // The sort is not stable, so the id settles siblings alike in both order and title.
            return left.id.toString() < right.id.toString();
        });
    }
    m_childrenValid = true;
}

} // namespace iw::app::mcp
