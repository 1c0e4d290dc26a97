/*
 * Keeps a snapshot of each document's title, place and body, so that title lookups, word counts
 * and ordered child lists need no walk over the project. ProjectIndex::documents runs update
 * before handing the index out; update does nothing, follows the changed ids or rebuilds, as the
 * journal marks tell it. Entries live in a map by id, and the title and child lists hold pointers
 * into it. An entry must therefore leave its lists before it is erased or its key there changes.
 * Word counts and child lists are worked out on first request.
 */
#include "app/index/documentindex.h"

#include "app/document/plaintext.h"
#include "app/index/namekeys.h"
#include "app/index/projectindex.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <algorithm>

namespace iw::app::index {

using core::document::Document;
using core::foundation::ContentId;

namespace {

// The very same string: same buffer, same length. A buffer the index holds a
// reference to is never freed or written in place, so this means same text.
bool indexSameBuffer(const QString &seen, const QString &now)
{
    // A cheap first test that reads no text. Different buffers may still hold equal text, so a
    // mismatch alone does not prove a change.
    return seen.constData() == now.constData() && seen.size() == now.size();
}

// The kind check is what makes the downcast valid. Constness is removed because lookups hand out
// writable documents although the project arrives as const.
Document *indexedDocument(const core::content::ContentObject &object)
{
    if (object.kind() != core::content::ObjectKind::document)
        return nullptr;
    return static_cast<Document *>(const_cast<core::content::ContentObject *>(&object));
}

} // namespace

DocumentIndex::DocumentIndex() = default;
DocumentIndex::~DocumentIndex() = default;

void DocumentIndex::update(const core::project::Project &project)
{
    switch (m_marks.catchUp(project, m_changedIds)) {
    case JournalMarks::CatchUp::upToDate:
        break;
    case JournalMarks::CatchUp::follow:
        followJournal(project, m_changedIds);
        break;
    case JournalMarks::CatchUp::walk:
        rebuild(project);
        break;
    }
}

// With 400 entries the limit is 400 / 4 + 64 = 164, so 165 ids give up the child lists. The calls
// below then leave those lists alone, and childrenOf sorts them all when next asked.
void DocumentIndex::followJournal(const core::project::Project &project, const std::vector<ContentId> &ids)
{
    // Many moves at once are cheaper sorted together than placed one by one.
    if (ids.size() > m_entries.size() / 4 + 64)
        m_childrenValid = false;
    for (const ContentId &id : ids)
        followObject(project, id);
}

// Brings one id in line with the project: the entry is removed, created or updated, and an id that
// is neither a document nor indexed is ignored. A different document object under the same id
// counts as a removal followed by an insertion.
void DocumentIndex::followObject(const core::project::Project &project, ContentId id)
{
    const core::content::ContentObject *object = project.object(id);
    Document *document = object ? indexedDocument(*object) : nullptr;
    auto found = m_entries.find(id);
    // Gone, replaced or no document any more: the entry goes without its
    // document being read, which may be freed.
    if (found != m_entries.end() && found->second.document != document) {
        eraseEntry(found);
        found = m_entries.end();
    }
    if (!document)
        return;
    if (found == m_entries.end())
        insertEntry(id, *document);
    else
        follow(found->second, *document);
}

void DocumentIndex::insertEntry(ContentId id, Document &document)
{
    // A map node keeps its address while others come and go, which lets the title and child lists
    // store pointers to it.
    Entry &entry = m_entries[id];
    entry.id = id;
    entry.document = &document;
    entry.title = document.title();
    entry.normalisedTitle = normalisedName(entry.title);
    entry.body = document.body();
    entry.format = document.bodyFormat();
    // Marks the words as not counted yet; wordCountAt counts them on demand.
    entry.words = -1;
    entry.parent = document.parentId();
    entry.sortOrder = document.sortOrder();
    // Both lists are keyed and sorted by the fields set above, so linking has to come last.
    indexTitle(entry);
    if (m_childrenValid)
        linkChild(entry);
}

void DocumentIndex::eraseEntry(std::map<ContentId, Entry>::iterator found)
{
    // The lists are found through the entry's own title and parent, so it must still be alive
    // here; erasing it first would leave dangling pointers in them.
    unindexTitle(found->second);
    if (m_childrenValid)
        unlinkChild(found->second);
    m_entries.erase(found);
}

void DocumentIndex::rebuild(const core::project::Project &project)
{
    // Entries of documents still present are carried over, so a reload or an
    // added document does not recount every body.
    std::map<ContentId, Entry> previous = std::move(m_entries);
    // A moved-from map has no guaranteed content, hence the explicit clear. The two lists go with
    // it because they point to the old entries.
    m_entries.clear();
    m_titles.clear();
    m_children.clear();
    m_childrenValid = false;
    // Old entries and project objects are walked side by side, which relies on both running in
    // ascending id order. Each old entry is passed once, so no lookup by id is needed.
    auto old = previous.begin();
    for (const auto &[id, object] : project.objects()) {
        Document *document = indexedDocument(*object);
        if (!document)
            continue;
        while (old != previous.end() && old->first < id)
            ++old;
        Entry entry;
        const bool carried = old != previous.end() && old->first == id;
        if (carried)
            entry = std::move(old->second);
        // The previous entry's document may be freed: only its strings, which
        // the entry holds, are compared.
        if (!carried || (!indexSameBuffer(entry.title, document->title()) && entry.title != document->title()))
            entry.normalisedTitle = normalisedName(document->title());
        // Assigned after the comparison above, which needs the old title.
        entry.title = document->title();
        if (!carried || entry.format != document->bodyFormat()
            || (!indexSameBuffer(entry.body, document->body()) && entry.body != document->body()))
            entry.words = -1;
        // A carried word count has survived up to here if body and format are unchanged; the
        // remaining fields are simply taken anew.
        entry.id = id;
        entry.document = document;
        entry.body = document->body();
        entry.format = document->bodyFormat();
        entry.parent = document->parentId();
        entry.sortOrder = document->sortOrder();
        // Ids arrive in ascending order, so the end is the right hint and the insertion needs no
        // search.
        m_entries.emplace_hint(m_entries.end(), id, std::move(entry));
    }
    for (auto &[id, entry] : m_entries) {
        std::vector<Entry *> &entries = m_titles[entry.normalisedTitle];
        // Object order: the map is walked in it.
        entries.push_back(&entry);
    }
}

// Updates an entry in place and touches just the lists whose key or order changed. The document
// must be the one the entry already points to; followObject sees to that.
void DocumentIndex::follow(Entry &entry, Document &document)
{
    const bool retitled = !indexSameBuffer(entry.title, document.title()) && entry.title != document.title();
    // A new title counts as a move because siblings with equal sort orders are sorted by title.
    const bool moved = retitled || entry.parent != document.parentId() || entry.sortOrder != document.sortOrder();
    // Has to run while the entry still holds its old parent, which is the key of the list to
    // leave. Changing the sort fields of a listed entry would also break the order that
    // linkChild's binary search depends on.
    if (moved && m_childrenValid)
        unlinkChild(entry);
    if (retitled) {
        const QString normalised = normalisedName(document.title());
        // Titles that normalise to the same name share a list, so the entry can stay where it is.
        if (normalised != entry.normalisedTitle) {
            unindexTitle(entry);
            entry.normalisedTitle = normalised;
            indexTitle(entry);
        }
    }
    entry.title = document.title();
    entry.parent = document.parentId();
    entry.sortOrder = document.sortOrder();
    if (moved && m_childrenValid)
        linkChild(entry);
    // Equal text in a new buffer keeps the word count, but the new buffer is stored all the same:
    // wordCount compares buffers alone and would otherwise recount on each call.
    if (!indexSameBuffer(entry.body, document.body()) || entry.format != document.bodyFormat()) {
        if (entry.format != document.bodyFormat() || entry.body != document.body())
            entry.words = -1;
        entry.body = document.body();
        entry.format = document.bodyFormat();
    }
}

namespace {

// Compares an entry with a bare id, the form std::lower_bound needs in indexTitle.
bool indexObjectOrder(const DocumentIndex::Entry *entry, const ContentId &id)
{
    return entry->id < id;
}

// Tree order among siblings: sortIndex, then title, then id text.
bool indexTreeBefore(const DocumentIndex::Entry *left, const DocumentIndex::Entry *right)
{
    if (left->sortOrder != right->sortOrder)
        return left->sortOrder < right->sortOrder;
    if (left->title != right->title)
        return left->title < right->title;
    return left->id.toString() < right->id.toString();
}

// Removes the entry from a list that holds it, and the list from the hash
// once it is empty.
template <typename Key>
void indexUnlist(QHash<Key, std::vector<DocumentIndex::Entry *>> &lists, const Key &key, DocumentIndex::Entry *entry)
{
    const auto found = lists.find(key);
    if (found == lists.end())
        return;
    // The other entries keep their relative order, so a sorted list stays sorted.
    std::erase(found.value(), entry);
    if (found.value().empty())
        lists.erase(found);
}

} // namespace

void DocumentIndex::indexTitle(Entry &entry)
{
    std::vector<Entry *> &entries = m_titles[entry.normalisedTitle];
    // Inserts by id, the order in which rebuild fills the lists, so documents of equal title come
    // out the same whichever way the index was updated.
    entries.insert(std::lower_bound(entries.begin(), entries.end(), entry.id, indexObjectOrder), &entry);
}

void DocumentIndex::unindexTitle(Entry &entry)
{
    indexUnlist(m_titles, entry.normalisedTitle, &entry);
}

// Expects valid child lists and an entry with its new parent, title and sort order already set.
// The binary search finds the place without sorting the siblings again.
void DocumentIndex::linkChild(Entry &entry)
{
    std::vector<Entry *> &siblings = m_children[entry.parent];
    siblings.insert(std::upper_bound(siblings.begin(), siblings.end(), &entry, indexTreeBefore), &entry);
}

void DocumentIndex::unlinkChild(Entry &entry)
{
    indexUnlist(m_children, entry.parent, &entry);
}

// The query is normalised like the stored titles, and several documents can match; they come in id
// order. The result is empty when none does.
std::vector<Document *> DocumentIndex::documentsTitled(const QString &title) const
{
    std::vector<Document *> found;
    const auto entries = m_titles.constFind(normalisedName(title));
    if (entries == m_titles.constEnd())
        return found;
    found.reserve(entries->size());
    for (const Entry *entry : *entries)
        found.push_back(entry->document);
    return found;
}

// Counts at most once until the text or format changes, when follow or rebuild sets the count back
// to -1.
int DocumentIndex::wordCountAt(Entry *entry)
{
    if (entry->words < 0)
        entry->words = core::document::countWords(document::documentRenderedText(*entry->document));
    return entry->words;
}

int DocumentIndex::wordCount(const Document &document)
{
    const auto found = m_entries.find(document.id());
    // A document the index does not hold as it is now is counted afresh.
    if (found == m_entries.end() || found->second.document != &document
        || !indexSameBuffer(found->second.body, document.body()) || found->second.format != document.bodyFormat()) {
        // This count is not stored, because the entry describes another state of the document and
        // its own count must keep matching that.
        return core::document::countWords(document::documentRenderedText(document));
    }
    return wordCountAt(&found->second);
}

// Gives the children in tree order. The reference points into the index, so it must not be kept
// across an update, which can change or discard the list.
const std::vector<DocumentIndex::Entry *> &DocumentIndex::childrenOf(ContentId parent)
{
    if (!m_childrenValid)
        rebuildChildren();
    // Lets a parent without children return a reference too, without adding an empty list to the
    // hash.
    static const std::vector<Entry *> none;
    const auto found = m_children.constFind(parent);
    return found == m_children.constEnd() ? none : *found;
}

// Groups all entries by parent first and then sorts each list once, which is cheaper than many
// single insertions.
void DocumentIndex::rebuildChildren()
{
    m_children.clear();
    for (auto &[id, entry] : m_entries)
        m_children[entry.parent].push_back(&entry);
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        std::stable_sort(it->begin(), it->end(), indexTreeBefore);
    // From here on, insertions, moves and removals maintain the lists one entry at a time.
    m_childrenValid = true;
}

DocumentIndex &ProjectIndex::documents()
{
    DocumentIndex &index = part<DocumentIndex>();
    // Runs on each call, so callers get an index that matches the project at that moment. Entry
    // pointers from an earlier call may no longer be valid after it.
    index.update(project());
    return index;
}

} // namespace iw::app::index
