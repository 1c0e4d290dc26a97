#include "app/document/documenttreemodel.h"

#include "app/document/plaintext.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QMimeData>

#include <algorithm>

namespace iw::app::document {

using core::document::Document;
using core::foundation::ContentId;

namespace {

constexpr int treeColumnCount = 4;

// Tree order among siblings: sort index, then title (UTF-16 code units,
// case-sensitive), then the id's text form; the same total order as
// childDocuments, which lists one parent by scanning the whole project.
bool treeSiblingBefore(const Document *a, const Document *b)
{
    if (a->sortOrder() != b->sortOrder())
        return a->sortOrder() < b->sortOrder();
    if (a->title() != b->title())
        return a->title() < b->title();
    return a->id().toString() < b->id().toString();
}

} // namespace

QString DocumentTreeModel::mimeType()
{
    return u"application/x-inkwarden-document-id"_qs;
}

DocumentTreeModel::DocumentTreeModel(QObject *parent) : FollowingModel(parent)
{ }

DocumentTreeModel::~DocumentTreeModel() = default;

void DocumentTreeModel::setProject(core::project::Project *project)
{
    follow(nullptr);
    showProject(project);
}

void DocumentTreeModel::setEvents(events::ProjectEvents *events)
{
    follow(events);
    showProject(events ? &events->project() : nullptr);
}

void DocumentTreeModel::showProject(core::project::Project *project)
{
    beginResetModel();
    m_project = project;
    rebuild();
    endResetModel();
}

void DocumentTreeModel::dropProject()
{
    m_project = nullptr;
    m_tree = {};
}

void DocumentTreeModel::takeProject()
{
    m_project = &followed()->project();
    rebuild();
}

bool DocumentTreeModel::reshapes(ContentId id) const
{
    const auto *document = m_project->objectAs<Document>(id);
    const int number = m_tree.nodeOf.value(id, -1);
    // A document the audience does not see is hidden with all below it
    // wherever it stands; one it sees may come to light.
    if (number < 0)
        return document && (m_audience.isEmpty() || document->isVisibleTo(m_audience));
    const Node &node = m_tree.nodes[size_t(number)];
    return !document || document->parentId() != node.parentId || document->sortOrder() != node.sortOrder
        || document->title() != node.title || (!m_audience.isEmpty() && !document->isVisibleTo(m_audience));
}

void DocumentTreeModel::takeChanges(const events::ObjectChanges &changes)
{
    followObjects(changes);
}

void DocumentTreeModel::followObjects(const events::ObjectChanges &changes)
{
    if (!m_project)
        return;
    // Removing a hidden document can bring the ones below it to light, so
    // with an audience any removal is looked at.
    const bool reshaped = std::any_of(changes.added.begin(), changes.added.end(), [this](ContentId id) {
        return m_project->objectAs<Document>(id) != nullptr;
    }) || std::any_of(changes.removed.begin(), changes.removed.end(), [this](ContentId id) {
        return !m_audience.isEmpty() || m_tree.nodeOf.contains(id);
    }) || std::any_of(changes.changed.begin(), changes.changed.end(), [this](ContentId id) { return reshapes(id); });
    if (reshaped)
        install(build());
    else
        swapDocuments(changes.changed);
    for (const ContentId &id : changes.changed)
        refreshDocument(id);
}

void DocumentTreeModel::swapDocuments(const std::vector<ContentId> &ids)
{
    // A document read afresh from its file is a new object under the same
    // id. Where it keeps its place and title the rows stay as they are: only
    // the indexes carrying the old object move to the new one, without
    // building the whole tree again.
    QHash<int, const Document *> swaps;
    for (const ContentId &id : ids) {
        const int number = m_tree.nodeOf.value(id, -1);
        const auto *document = m_project->objectAs<Document>(id);
        if (number >= 0 && document && document != m_tree.nodes[size_t(number)].document)
            swaps.insert(number, document);
    }
    if (swaps.empty())
        return;
    Q_EMIT layoutAboutToBeChanged();
    QModelIndexList from;
    QModelIndexList to;
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex &index : persistent) {
        const auto swap = swaps.constFind(m_tree.nodeOfPointer.value(index.internalPointer(), -1));
        if (swap == swaps.constEnd())
            continue;
        from.append(index);
        to.append(createIndex(index.row(), index.column(), const_cast<Document *>(swap.value())));
    }
    // Every old object out before any new one in: a new object may sit at
    // the address another swapped one has just left.
    for (auto swap = swaps.cbegin(); swap != swaps.cend(); ++swap)
        m_tree.nodeOfPointer.remove(m_tree.nodes[size_t(swap.key())].document);
    for (auto swap = swaps.cbegin(); swap != swaps.cend(); ++swap) {
        m_tree.nodes[size_t(swap.key())].document = swap.value();
        m_tree.nodeOfPointer.insert(swap.value(), swap.key());
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
}

void DocumentTreeModel::install(Tree tree)
{
    // Each row's indexes carry its document: a document replaced by
    // another object with its id (a reload of its file) leaves views holding
    // indexes to the old one, which are moved to the new one below.
    bool samePointers = true;
    for (auto it = tree.nodeOf.cbegin(); it != tree.nodeOf.cend(); ++it) {
        const int old = m_tree.nodeOf.value(it.key(), -1);
        if (old >= 0) {
            const Node &kept = m_tree.nodes[size_t(old)];
            Node &node = tree.nodes[size_t(it.value())];
            if (kept.document != node.document)
                samePointers = false;
            else
                node.words = kept.words;
        }
    }
    const auto rowsOf = [](const Tree &shape) {
        events::RowTree rows;
        const auto uuidsOf = [&](const std::vector<int> &numbers) {
            std::vector<QUuid> uuids;
            uuids.reserve(numbers.size());
            for (int number : numbers)
                uuids.push_back(shape.nodes[size_t(number)].id.uuid());
            return uuids;
        };
        rows.insert(QUuid(), uuidsOf(shape.topLevel));
        for (const Node &node : shape.nodes) {
            if (!node.children.empty())
                rows.insert(node.id.uuid(), uuidsOf(node.children));
        }
        return rows;
    };
    events::RowEdit edit = events::findRowEdit(rowsOf(m_tree), rowsOf(tree));
    if (!samePointers) {
        if (edit.kind == events::RowEdit::Kind::none) {
            // The same rows with some documents replaced: a layout change
            // that keeps the views' selections and expanded rows.
            Q_EMIT layoutAboutToBeChanged();
            QModelIndexList from = persistentIndexList();
            QModelIndexList to;
            to.reserve(from.size());
            for (const QModelIndex &index : std::as_const(from)) {
                const Node *before = nodeAt(index);
                const int number = before ? tree.nodeOf.value(before->id, -1) : -1;
                to.append(number < 0 ? QModelIndex()
                                     : createIndex(index.row(), index.column(),
                                         const_cast<Document *>(tree.nodes[size_t(number)].document)));
            }
            m_tree = std::move(tree);
            changePersistentIndexList(from, to);
            Q_EMIT layoutChanged();
            return;
        }
        edit.kind = events::RowEdit::Kind::other;
    }
    applyRowEdit(
        edit, [this](const QUuid &uuid) { return indexOf(ContentId(uuid)); }, [&] { m_tree = std::move(tree); });
}

void DocumentTreeModel::setAudience(const QString &audience)
{
    catchUp();
    beginResetModel();
    m_audience = audience;
    rebuild();
    endResetModel();
}

void DocumentTreeModel::reload()
{
    catchUp();
    beginResetModel();
    rebuild();
    endResetModel();
}

void DocumentTreeModel::rebuild()
{
    m_tree = build();
}

DocumentTreeModel::Tree DocumentTreeModel::build() const
{
    Tree tree;
    if (!m_project)
        return tree;

    // Every document once, numbered in id order; plain arrays over the
    // numbers rather than sets and maps of ids, which cost most of a large
    // manuscript's build.
    std::vector<const Document *> documents;
    for (const auto &[id, object] : m_project->objects()) {
        // The object's kind names its class: cheaper than asking the class
        // itself of every object of a large project.
        if (object->kind() == core::content::ObjectKind::document)
            documents.push_back(static_cast<const Document *>(object.get()));
    }
    const int count = int(documents.size());
    QHash<ContentId, int> numberOf;
    numberOf.reserve(count);
    for (int i = 0; i < count; ++i)
        numberOf.insert(documents[size_t(i)]->id(), i);
    constexpr int top = -1; // no parent id
    constexpr int missing = -2; // a parent id that names no document
    std::vector<int> parentOf(size_t(count), top);
    for (int i = 0; i < count; ++i) {
        const ContentId parentId = documents[size_t(i)]->parentId();
        if (!parentId.isNull())
            parentOf[size_t(i)] = numberOf.value(parentId, missing);
    }

    // What the walk from the top would not reach hangs below a parent id
    // that names no document, or below a cycle. Each such branch gets one
    // root: the topmost document of a broken chain, or the lowest id of a
    // cycle. Following the parents once from every document decides its
    // branch's root (-1: it reaches the top).
    constexpr int reachesTop = -1;
    constexpr int unknown = -2;
    std::vector<int> rootOf(size_t(count), unknown);
    std::vector<int> pathPosition(size_t(count), -1);
    std::vector<int> path;
    for (int start = 0; start < count; ++start) {
        if (rootOf[size_t(start)] != unknown)
            continue;
        path.clear();
        int root = reachesTop;
        for (int at = start;;) {
            if (rootOf[size_t(at)] != unknown) {
                root = rootOf[size_t(at)];
                break;
            }
            if (pathPosition[size_t(at)] >= 0) {
                // The cycle is the part of the path from `at` onwards; ids
                // rise with the numbers.
                root = *std::min_element(path.begin() + pathPosition[size_t(at)], path.end());
                break;
            }
            pathPosition[size_t(at)] = int(path.size());
            path.push_back(at);
            const int parent = parentOf[size_t(at)];
            if (parent == top) {
                root = reachesTop;
                break;
            }
            if (parent == missing) {
                root = at;
                break;
            }
            at = parent;
        }
        for (int member : path)
            rootOf[size_t(member)] = root;
    }

    // The children of each document in tree order, as runs of one array.
    std::vector<int> firstChild(size_t(count) + 1, 0);
    std::vector<int> topLevel;
    std::vector<int> extraRoots;
    for (int i = 0; i < count; ++i) {
        if (rootOf[size_t(i)] == i)
            extraRoots.push_back(i);
        else if (parentOf[size_t(i)] == top)
            topLevel.push_back(i);
        else
            ++firstChild[size_t(parentOf[size_t(i)]) + 1];
    }
    for (int i = 0; i < count; ++i)
        firstChild[size_t(i) + 1] += firstChild[size_t(i)];
    std::vector<int> children(static_cast<size_t>(firstChild[size_t(count)]));
    {
        std::vector<int> next(firstChild.begin(), firstChild.end() - 1);
        for (int i = 0; i < count; ++i) {
            if (rootOf[size_t(i)] != i && parentOf[size_t(i)] != top)
                children[size_t(next[size_t(parentOf[size_t(i)])]++)] = i;
        }
    }
    const auto before = [&](int a, int b) { return treeSiblingBefore(documents[size_t(a)], documents[size_t(b)]); };
    std::sort(topLevel.begin(), topLevel.end(), before);
    for (int i = 0; i < count; ++i)
        std::sort(children.begin() + firstChild[size_t(i)], children.begin() + firstChild[size_t(i) + 1], before);

    tree.nodes.reserve(size_t(count));
    tree.nodeOf.reserve(count);
    tree.nodeOfPointer.reserve(count);
    // Places a document and everything below it that is not placed yet. A
    // hidden document is placed without a row, and so is all below it: it
    // must not resurface at the top level as if it were unreachable.
    std::vector<char> placed(size_t(count), 0);
    struct Pending
    {
        int number;
        int parentNode;
        bool hidden;
    };
    std::vector<Pending> stack;
    const auto placeSubtree = [&](int root) {
        stack.push_back({ root, -1, false });
        while (!stack.empty()) {
            const Pending next = stack.back();
            stack.pop_back();
            if (placed[size_t(next.number)])
                continue; // the way back into a cycle
            placed[size_t(next.number)] = 1;
            const Document *document = documents[size_t(next.number)];
            const bool hidden = next.hidden || (!m_audience.isEmpty() && !document->isVisibleTo(m_audience));
            int nodeNumber = -1;
            if (!hidden) {
                nodeNumber = int(tree.nodes.size());
                std::vector<int> &siblings
                    = next.parentNode < 0 ? tree.topLevel : tree.nodes[size_t(next.parentNode)].children;
                Node node;
                node.id = document->id();
                node.document = document;
                node.parent = next.parentNode;
                node.row = int(siblings.size());
                node.parentId = document->parentId();
                node.sortOrder = document->sortOrder();
                node.title = document->title();
                siblings.push_back(nodeNumber);
                tree.nodes.push_back(std::move(node));
                tree.nodeOf.insert(document->id(), nodeNumber);
                tree.nodeOfPointer.insert(document, nodeNumber);
            }
            // Reversed onto the stack so the first child comes off first.
            for (int k = firstChild[size_t(next.number) + 1] - 1; k >= firstChild[size_t(next.number)]; --k)
                stack.push_back({ children[size_t(k)], nodeNumber, hidden });
        }
    };
    for (int root : topLevel)
        placeSubtree(root);
    for (int root : extraRoots)
        placeSubtree(root);
    return tree;
}

const DocumentTreeModel::Node *DocumentTreeModel::nodeAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const int number = m_tree.nodeOfPointer.value(index.internalPointer(), -1);
    return number < 0 ? nullptr : &m_tree.nodes[size_t(number)];
}

const std::vector<int> &DocumentTreeModel::childrenOf(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_tree.topLevel;
    if (parent.column() != 0)
        return m_noChildren;
    const Node *node = nodeAt(parent);
    return node ? node->children : m_noChildren;
}

const Document *DocumentTreeModel::liveDocument(const Node &node) const
{
    // The document is read through the project, so a document deleted before
    // the owner's reload shows nothing instead of freed memory.
    const auto *document = m_project ? m_project->objectAs<Document>(node.id) : nullptr;
    return document == node.document ? document : nullptr;
}

ContentId DocumentTreeModel::documentId(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    return node ? node->id : ContentId();
}

QModelIndex DocumentTreeModel::indexOf(ContentId id) const
{
    if (id.isNull())
        return {};
    const int number = m_tree.nodeOf.value(id, -1);
    if (number < 0)
        return {};
    const Node &node = m_tree.nodes[size_t(number)];
    return createIndex(node.row, 0, const_cast<Document *>(node.document));
}

void DocumentTreeModel::refreshDocument(ContentId id)
{
    const QModelIndex first = indexOf(id);
    if (!first.isValid())
        return;
    m_tree.nodes[size_t(m_tree.nodeOf.value(id))].words = -1;
    Q_EMIT dataChanged(first, first.siblingAtColumn(treeColumnCount - 1), {});
}

QModelIndex DocumentTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!m_project || row < 0 || column < 0 || column >= treeColumnCount)
        return {};
    const std::vector<int> &children = childrenOf(parent);
    if (size_t(row) >= children.size())
        return {};
    return createIndex(row, column, const_cast<Document *>(m_tree.nodes[size_t(children[size_t(row)])].document));
}

QModelIndex DocumentTreeModel::parent(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    if (!node || node->parent < 0)
        return {};
    const Node &parentNode = m_tree.nodes[size_t(node->parent)];
    return createIndex(parentNode.row, 0, const_cast<Document *>(parentNode.document));
}

int DocumentTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!m_project)
        return 0;
    return int(childrenOf(parent).size());
}

int DocumentTreeModel::columnCount(const QModelIndex &) const
{
    return treeColumnCount;
}

QVariant DocumentTreeModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const Node *node = nodeAt(index);
    const Document *document = node ? liveDocument(*node) : nullptr;
    if (!document)
        return {};
    if (role == Qt::ToolTipRole) {
        if (document->isLocked())
            return tr("Locked. It can be read and moved, but not changed or deleted, until you unlock it.");
        return {};
    }
    switch (index.column()) {
    case 0:
        return document->isLocked() ? tr("%1  [locked]").arg(document->title()) : document->title();
    case 1:
        return document->status();
    case 2:
        if (node->words < 0)
            node->words = core::document::countWords(documentRenderedText(*document));
        return node->words;
    case 3:
        return document->synopsis();
    default:
        return {};
    }
}

QVariant DocumentTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractItemModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return tr("Title");
    case 1:
        return tr("Status");
    case 2:
        return tr("Words");
    case 3:
        return tr("Synopsis");
    default:
        return {};
    }
}

QStringList DocumentTreeModel::mimeTypes() const
{
    return { mimeType() };
}

QMimeData *DocumentTreeModel::mimeData(const QModelIndexList &indexes) const
{
    for (const QModelIndex &index : indexes) {
        const ContentId id = documentId(index);
        if (id.isNull())
            continue;
        auto *data = new QMimeData;
        data->setData(mimeType(), id.toString().toUtf8());
        return data;
    }
    return nullptr;
}

bool DocumentTreeModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(mimeType()))
        return false;
    const ContentId dropped = ContentId::fromString(QString::fromUtf8(data->data(mimeType())));
    if (dropped.isNull())
        return false;
    Q_EMIT moveRequested(dropped, documentId(parent), row);
    return false;
}

Qt::DropActions DocumentTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::ItemFlags DocumentTreeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractItemModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid() && index.column() == 0)
        result |= Qt::ItemIsDragEnabled;
    return result;
}

} // namespace iw::app::document
