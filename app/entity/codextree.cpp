#include "app/entity/codextree.h"

#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCollator>
#include <QtCore/QMimeData>

#include <algorithm>
#include <set>
#include <utility>

namespace iw::app::entity {

namespace {

const QString codexTreeEntityPrefix = QStringLiteral("entity:");
const QString codexTreeCategoryPrefix = QStringLiteral("category:");

using CodexNode = CodexTreeModel::Node;

bool codexTreeNameBefore(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a, b) < 0;
}

// Puts one node's children in display order: categories by name, then the
// entities in the name order they arrived in; the ordered ones first, by sort
// index.
void codexTreeOrderChildren(CodexNode &node)
{
    auto &children = node.children;
    const auto firstEntity = std::stable_partition(children.begin(), children.end(),
        [](const std::unique_ptr<CodexNode> &child) { return child->kind == CodexTreeModel::NodeKind::Category; });
    std::stable_sort(children.begin(), firstEntity, [](const auto &a, const auto &b) {
        const int order = QString::localeAwareCompare(a->label, b->label);
        return order != 0 ? order < 0 : a->categoryId < b->categoryId;
    });
    const auto firstUnordered = std::stable_partition(children.begin(), children.end(),
        [](const std::unique_ptr<CodexNode> &child) { return child->sortIndex != 0; });
    std::stable_sort(
        children.begin(), firstUnordered, [](const auto &a, const auto &b) { return a->sortIndex < b->sortIndex; });
    for (int row = 0; row < static_cast<int>(children.size()); ++row)
        children[row]->row = row;
}

} // namespace

bool categoryLiesBelowThroughEntities(const core::project::Project &project, CategoryId inner, CategoryId outer)
{
    const auto &taxonomy = project.taxonomy();
    std::set<CategoryId> visited;
    CategoryId current = inner;
    while (!current.isNull() && visited.insert(current).second) {
        if (current == outer)
            return true;
        const auto *category = taxonomy.category(current);
        if (!category)
            return false;
        if (!category->parentId().isNull()) {
            current = category->parentId();
        } else if (const auto *entity = project.objectAs<core::entity::Entity>(category->parentEntityId())) {
            current = entity->categoryId();
        } else {
            return false;
        }
    }
    return false;
}

QString codexNodeMimeType()
{
    return QStringLiteral("application/x-inkwarden-codex-node");
}

CodexNodeId decodeNodeId(const QString &text)
{
    CodexNodeId id;
    if (text.startsWith(codexTreeEntityPrefix))
        id.entityId = ContentId::fromString(QStringView(text).mid(codexTreeEntityPrefix.size()));
    else if (text.startsWith(codexTreeCategoryPrefix))
        id.categoryId = CategoryId::fromString(QStringView(text).mid(codexTreeCategoryPrefix.size()));
    return id;
}

bool isCategoryWithin(const core::taxonomy::Taxonomy &taxonomy, CategoryId inner, CategoryId outer)
{
    const auto chain = taxonomy.ancestorChain(inner);
    return std::any_of(
        chain.begin(), chain.end(), [&](const core::taxonomy::Category *category) { return category->id() == outer; });
}

CategoryMoveCheck checkCategoryMove(
    const core::project::Project &project, CategoryId category, const CategoryParent &target)
{
    const auto &taxonomy = project.taxonomy();
    if (!taxonomy.contains(category))
        return CategoryMoveCheck::UnknownCategory;
    if (!target.parentEntity.isNull()) {
        const auto *entity = project.objectAs<core::entity::Entity>(target.parentEntity);
        if (!entity)
            return CategoryMoveCheck::UnknownEntity;
        return project.entityInheritsFromCategory(entity, category) ? CategoryMoveCheck::Cycle : CategoryMoveCheck::Ok;
    }
    if (target.parentCategory.isNull())
        return CategoryMoveCheck::Ok;
    if (target.parentCategory == category || isCategoryWithin(taxonomy, target.parentCategory, category))
        return CategoryMoveCheck::Cycle;
    if (!taxonomy.contains(target.parentCategory))
        return CategoryMoveCheck::UnknownCategory;
    // The taxonomy refuses a move whose loop runs through an entity (the
    // target hangs under an entity filed below the category); saying so here
    // keeps the drop from ending in a step that does nothing.
    return categoryLiesBelowThroughEntities(project, target.parentCategory, category) ? CategoryMoveCheck::Cycle
                                                                                      : CategoryMoveCheck::Ok;
}

CodexTreeModel::CodexTreeModel(QObject *parent) : FollowingModel(parent), m_root(std::make_unique<Node>())
{ }

CodexTreeModel::~CodexTreeModel() = default;

void CodexTreeModel::setProject(core::project::Project *project)
{
    follow(nullptr);
    showProject(project);
}

void CodexTreeModel::setEvents(events::ProjectEvents *events)
{
    follow(events);
    showProject(events ? &events->project() : nullptr);
}

void CodexTreeModel::showProject(core::project::Project *project)
{
    beginResetModel();
    m_project = project;
    rebuild();
    endResetModel();
}

void CodexTreeModel::followCategories()
{
    install(build());
}

void CodexTreeModel::dropProject()
{
    m_project = nullptr;
    rebuild();
}

void CodexTreeModel::takeProject()
{
    m_project = &followed()->project();
    rebuild();
}

bool CodexTreeModel::reshapes(ContentId id) const
{
    const auto *entity = m_project->objectAs<core::entity::Entity>(id);
    const auto shown = m_entityNodes.find(id);
    // An entity the audience does not see stays hidden with all hung under
    // it; one it sees may come to light.
    if (shown == m_entityNodes.end())
        return entity && (m_audience.isEmpty() || entity->isVisibleTo(m_audience));
    if (!entity)
        return true;
    const Node &node = *shown->second;
    // Filed where it shows: under its category, or at the top level for one
    // whose category is unknown or loops (which a rebuild decides).
    const bool filedAsShown = node.parent != m_root.get()
        ? node.parent->kind == NodeKind::Category && node.parent->categoryId == entity->categoryId()
        : entity->categoryId().isNull();
    return !filedAsShown || entity->name() != node.label || entity->sortIndex() != node.sortIndex
        || (!m_audience.isEmpty() && !entity->isVisibleTo(m_audience));
}

void CodexTreeModel::takeChanges(const events::ObjectChanges &changes)
{
    followObjects(changes);
}

void CodexTreeModel::followObjects(const events::ObjectChanges &changes)
{
    if (!m_project)
        return;
    // Removing an entity the audience hides brings the categories hung
    // under it to light, so with an audience any removal is looked at.
    const bool reshaped = std::any_of(changes.added.begin(), changes.added.end(), [this](ContentId id) {
        return m_project->objectAs<core::entity::Entity>(id);
    }) || std::any_of(changes.removed.begin(), changes.removed.end(), [this](ContentId id) {
        return !m_audience.isEmpty() || m_entityNodes.count(id) > 0;
    }) || std::any_of(changes.changed.begin(), changes.changed.end(), [this](ContentId id) { return reshapes(id); });
    if (reshaped)
        install(build());
}

void CodexTreeModel::install(std::unique_ptr<Node> root)
{
    const auto rowsOf = [](const Node &top) {
        events::RowTree rows;
        std::vector<const Node *> pending { &top };
        while (!pending.empty()) {
            const Node *node = pending.back();
            pending.pop_back();
            if (node->children.empty())
                continue;
            std::vector<QUuid> &children = rows[node == &top ? QUuid()
                    : node->kind == NodeKind::Category       ? node->categoryId.uuid()
                                                             : node->entityId.uuid()];
            for (const auto &child : node->children) {
                children.push_back(
                    child->kind == NodeKind::Category ? child->categoryId.uuid() : child->entityId.uuid());
                pending.push_back(child.get());
            }
        }
        return rows;
    };
    const events::RowEdit edit = events::findRowEdit(rowsOf(*m_root), rowsOf(*root));
    // The labels as shown, to tell the views which ones changed.
    std::unordered_map<quintptr, QString> labels;
    labels.reserve(m_nodeOfHandle.size());
    for (const Node *node : m_nodeOfHandle) {
        if (node)
            labels.emplace(node->handle, node->label);
    }
    // The old tree stays until the views have been told what went.
    std::unique_ptr<Node> old;
    applyRowEdit(
        edit,
        [this](const QUuid &uuid) {
            const QModelIndex category = indexForCategory(CategoryId(uuid));
            return category.isValid() ? category : indexForEntity(ContentId(uuid));
        },
        [&] {
            old = std::exchange(m_root, std::move(root));
            indexNodes();
        });
    for (const auto &[handle, label] : labels) {
        const Node *node = m_nodeOfHandle[handle];
        if (node && node->label != label) {
            const QModelIndex changed = indexOfNode(node);
            Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole });
        }
    }
}

void CodexTreeModel::setAudience(const QString &audience)
{
    catchUp();
    beginResetModel();
    m_audience = audience;
    rebuild();
    endResetModel();
}

void CodexTreeModel::reload()
{
    catchUp();
    beginResetModel();
    rebuild();
    endResetModel();
}

void CodexTreeModel::rebuild()
{
    resetTo(build());
}

void CodexTreeModel::resetTo(std::unique_ptr<Node> root)
{
    m_root = std::move(root);
    // A reset leaves no index behind: the handles start afresh.
    m_categoryHandles.clear();
    m_entityHandles.clear();
    m_nodeOfHandle.clear();
    indexNodes();
}

std::unique_ptr<CodexTreeModel::Node> CodexTreeModel::build() const
{
    auto root = std::make_unique<Node>();
    if (!m_project)
        return root;
    const auto &taxonomy = m_project->taxonomy();

    // Every category and every shown entity is one item of a graph in which
    // each item points up at the one it hangs from. Following the pointers
    // decides each item's fate once, in linear time: it reaches the top level
    // (shown), an entity the audience hides (hidden), or a loop, whose members
    // go to the top level so that neither they nor what hangs below them is
    // lost. An unknown parent counts as the top level for the same reason.
    constexpr int top = -1;
    constexpr int hidden = -2;
    const std::vector<CategoryId> categoryIds = taxonomy.categoryIds();
    std::vector<const core::entity::Entity *> entities;
    for (const auto &[id, object] : m_project->objects()) {
        // The object's kind names its class: cheaper than asking the class
        // itself of every object of a large project.
        if (object->kind() != core::content::ObjectKind::entity)
            continue;
        const auto *entity = static_cast<const core::entity::Entity *>(object.get());
        if (m_audience.isEmpty() || entity->isVisibleTo(m_audience))
            entities.push_back(entity);
    }
    const int categoryCount = static_cast<int>(categoryIds.size());
    const int itemCount = categoryCount + static_cast<int>(entities.size());
    std::unordered_map<CategoryId, int> categoryItem;
    categoryItem.reserve(categoryIds.size());
    for (int i = 0; i < categoryCount; ++i)
        categoryItem.emplace(categoryIds[i], i);
    std::unordered_map<ContentId, int> entityItem;
    entityItem.reserve(entities.size());
    for (int i = 0; i < static_cast<int>(entities.size()); ++i)
        entityItem.emplace(entities[i]->id(), categoryCount + i);

    std::vector<int> up(itemCount, top);
    for (int i = 0; i < categoryCount; ++i) {
        const auto *category = taxonomy.category(categoryIds[i]);
        if (!category->parentId().isNull()) {
            const auto found = categoryItem.find(category->parentId());
            up[i] = found == categoryItem.end() ? top : found->second;
        } else if (!category->parentEntityId().isNull()) {
            const auto found = entityItem.find(category->parentEntityId());
            if (found != entityItem.end())
                up[i] = found->second;
            else if (m_project->objectAs<core::entity::Entity>(category->parentEntityId()))
                up[i] = hidden;
        }
    }
    for (int i = categoryCount; i < itemCount; ++i) {
        const CategoryId category = entities[i - categoryCount]->categoryId();
        if (!category.isNull()) {
            const auto found = categoryItem.find(category);
            if (found != categoryItem.end())
                up[i] = found->second;
        }
    }

    enum : std::uint8_t { unresolved, walking, shown, gone };
    std::vector<std::uint8_t> state(itemCount, unresolved);
    std::vector<int> attach(itemCount, top); // the shown item's parent item, or top
    std::vector<int> pathPosition(itemCount, -1);
    std::vector<int> path;
    for (int start = 0; start < itemCount; ++start) {
        path.clear();
        int item = start;
        bool isShown = true;
        while (true) {
            if (state[item] == shown || state[item] == gone) {
                isShown = state[item] == shown;
                break;
            }
            if (state[item] == walking) {
                // A loop: the items from the first visit of this one on.
                const int loopStart = pathPosition[item];
                for (std::size_t k = loopStart; k < path.size(); ++k) {
                    state[path[k]] = shown;
                    attach[path[k]] = top;
                }
                path.resize(loopStart);
                break;
            }
            state[item] = walking;
            pathPosition[item] = static_cast<int>(path.size());
            path.push_back(item);
            if (up[item] == top) {
                state[item] = shown;
                attach[item] = top;
                path.pop_back();
                break;
            }
            if (up[item] == hidden) {
                isShown = false;
                break;
            }
            item = up[item];
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            state[*it] = isShown ? shown : gone;
            attach[*it] = up[*it];
        }
    }

    // Nodes, then children in id order for categories and in name order for
    // entities, which the ordering below keeps among equals.
    std::vector<std::unique_ptr<Node>> nodes(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        if (state[i] != shown)
            continue;
        auto node = std::make_unique<Node>();
        if (i < categoryCount) {
            const auto *category = taxonomy.category(categoryIds[i]);
            node->kind = NodeKind::Category;
            node->categoryId = category->id();
            node->label = category->name();
            node->sortIndex = category->sortIndex();
        } else {
            const auto *entity = entities[i - categoryCount];
            node->kind = NodeKind::Entity;
            node->entityId = entity->id();
            node->label = entity->name();
            node->sortIndex = entity->sortIndex();
        }
        nodes[i] = std::move(node);
    }
    std::vector<std::vector<int>> entitiesUnder(categoryCount + 1); // the last one is the top level
    for (int i = categoryCount; i < itemCount; ++i) {
        if (state[i] == shown)
            entitiesUnder[attach[i] == top ? categoryCount : attach[i]].push_back(i);
    }
    // Each name's collation key once, rather than a collation in every
    // comparison: the same order, a fraction of the work on a large codex.
    // Empty names compare as localeAwareCompare compares them.
    const QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entities.size());
    for (const auto *entity : entities)
        keys.push_back(collator.sortKey(entity->name()));
    for (auto &group : entitiesUnder) {
        std::stable_sort(group.begin(), group.end(), [&](int a, int b) {
            const QString &first = entities[a - categoryCount]->name();
            const QString &second = entities[b - categoryCount]->name();
            if (first.isEmpty() || second.isEmpty())
                return codexTreeNameBefore(first, second);
            return keys[a - categoryCount].compare(keys[b - categoryCount]) < 0;
        });
    }
    // Parents get their children before they are moved into their own
    // parent, so hold raw pointers first.
    std::vector<Node *> raw(itemCount, nullptr);
    for (int i = 0; i < itemCount; ++i)
        raw[i] = nodes[i].get();
    auto adopt = [&](int parentItem, int child) {
        Node *parentNode = parentItem == top ? root.get() : raw[parentItem];
        nodes[child]->parent = parentNode;
        parentNode->children.push_back(std::move(nodes[child]));
    };
    for (int i = 0; i < categoryCount; ++i) {
        if (state[i] == shown)
            adopt(attach[i], i);
    }
    for (int parentItem = 0; parentItem <= categoryCount; ++parentItem) {
        for (int child : entitiesUnder[parentItem])
            adopt(parentItem == categoryCount ? top : parentItem, child);
    }

    std::vector<Node *> queue { root.get() };
    for (std::size_t k = 0; k < queue.size(); ++k) {
        codexTreeOrderChildren(*queue[k]);
        for (const auto &child : queue[k]->children)
            queue.push_back(child.get());
    }
    return root;
}

const CodexTreeModel::Node *CodexTreeModel::nodeAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() >= m_nodeOfHandle.size())
        return nullptr;
    return m_nodeOfHandle[index.internalId()];
}

QModelIndex CodexTreeModel::indexOfNode(const Node *node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row, 0, node->handle);
}

void CodexTreeModel::indexNodes()
{
    m_categoryNodes.clear();
    m_entityNodes.clear();
    std::fill(m_nodeOfHandle.begin(), m_nodeOfHandle.end(), nullptr);
    if (m_nodeOfHandle.empty())
        m_nodeOfHandle.push_back(nullptr); // handle 0 stands for no node
    std::vector<Node *> pending;
    for (const auto &child : m_root->children)
        pending.push_back(child.get());
    while (!pending.empty()) {
        Node *node = pending.back();
        pending.pop_back();
        const bool isCategory = node->kind == NodeKind::Category;
        if (isCategory)
            m_categoryNodes.emplace(node->categoryId, node);
        else
            m_entityNodes.emplace(node->entityId, node);
        const quintptr next = m_nodeOfHandle.size();
        node->handle = isCategory ? m_categoryHandles.try_emplace(node->categoryId, next).first->second
                                  : m_entityHandles.try_emplace(node->entityId, next).first->second;
        if (node->handle == next)
            m_nodeOfHandle.push_back(nullptr);
        m_nodeOfHandle[node->handle] = node;
        for (const auto &child : node->children)
            pending.push_back(child.get());
    }
}

QModelIndex CodexTreeModel::indexForCategory(CategoryId id) const
{
    if (id.isNull())
        return {};
    const auto found = m_categoryNodes.find(id);
    return found == m_categoryNodes.end() ? QModelIndex() : indexOfNode(found->second);
}

QModelIndex CodexTreeModel::indexForEntity(ContentId id) const
{
    if (id.isNull())
        return {};
    const auto found = m_entityNodes.find(id);
    return found == m_entityNodes.end() ? QModelIndex() : indexOfNode(found->second);
}

CategoryId CodexTreeModel::categoryIdAt(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    return node && node->kind == NodeKind::Category ? node->categoryId : CategoryId();
}

ContentId CodexTreeModel::entityIdAt(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    return node && node->kind == NodeKind::Entity ? node->entityId : ContentId();
}

QModelIndex CodexTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Node *parentNode = parent.isValid() ? nodeAt(parent) : m_root.get();
    if (!parentNode || row >= static_cast<int>(parentNode->children.size()))
        return {};
    return createIndex(row, 0, parentNode->children[row]->handle);
}

QModelIndex CodexTreeModel::parent(const QModelIndex &index) const
{
    const Node *node = nodeAt(index);
    if (!node || !node->parent || node->parent == m_root.get())
        return {};
    return indexOfNode(node->parent);
}

int CodexTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_root->children.size());
    const Node *node = nodeAt(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int CodexTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant CodexTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeAt(index);
    if (!node || role != Qt::DisplayRole)
        return {};
    return QVariant(node->label);
}

QStringList CodexTreeModel::mimeTypes() const
{
    return { codexNodeMimeType() };
}

QMimeData *CodexTreeModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const Node *node = nodeAt(indexes.first());
    if (!node)
        return nullptr;
    const QString text = node->kind == NodeKind::Category ? codexTreeCategoryPrefix + node->categoryId.toString()
                                                          : codexTreeEntityPrefix + node->entityId.toString();
    auto *data = new QMimeData;
    data->setData(codexNodeMimeType(), text.toUtf8());
    return data;
}

CategoryParent CodexTreeModel::dropTarget(const QModelIndex &parent) const
{
    CategoryParent target;
    if (const Node *node = nodeAt(parent)) {
        if (node->kind == NodeKind::Category)
            target.parentCategory = node->categoryId;
        else
            target.parentEntity = node->entityId;
    }
    return target;
}

bool CodexTreeModel::canDropMimeData(
    const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const
{
    if (!m_project || !data || !data->hasFormat(codexNodeMimeType()))
        return false;
    const CodexNodeId dragged = decodeNodeId(QString::fromUtf8(data->data(codexNodeMimeType())));
    if (row < 0) {
        const CategoryParent target = dropTarget(parent);
        if (!dragged.entityId.isNull())
            return target.parentEntity.isNull();
        if (!dragged.categoryId.isNull())
            return checkCategoryMove(*m_project, dragged.categoryId, target) == CategoryMoveCheck::Ok;
        return false;
    }
    const QModelIndex draggedIndex
        = dragged.entityId.isNull() ? indexForCategory(dragged.categoryId) : indexForEntity(dragged.entityId);
    return draggedIndex.isValid() && draggedIndex.parent() == parent;
}

bool CodexTreeModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const CodexNodeId dragged = decodeNodeId(QString::fromUtf8(data->data(codexNodeMimeType())));
    if (row < 0) {
        const CategoryParent target = dropTarget(parent);
        Q_EMIT moveRequested(dragged.entityId, dragged.categoryId, target.parentCategory, target.parentEntity);
    } else {
        Q_EMIT orderRequested(buildOrderEntries(parent, dragged.entityId, dragged.categoryId, row));
    }
    return false;
}

std::vector<CodexOrderEntry> CodexTreeModel::buildOrderEntries(
    const QModelIndex &parent, ContentId entityId, CategoryId categoryId, int row) const
{
    const Node *parentNode = nodeAt(parent);
    if (!parentNode)
        parentNode = m_root.get();
    std::vector<const Node *> siblings;
    siblings.reserve(parentNode->children.size());
    for (const auto &child : parentNode->children)
        siblings.push_back(child.get());
    const auto dragged = std::find_if(siblings.begin(), siblings.end(), [&](const Node *node) {
        return node->kind == NodeKind::Category ? !categoryId.isNull() && node->categoryId == categoryId
                                                : !entityId.isNull() && node->entityId == entityId;
    });
    if (dragged == siblings.end())
        return {};
    const Node *moved = *dragged;
    const auto from = dragged - siblings.begin();
    const auto to = std::min<qsizetype>(std::max(row, 0), static_cast<qsizetype>(siblings.size()));
    siblings.insert(siblings.begin() + to, moved);
    siblings.erase(siblings.begin() + (to <= from ? from + 1 : from));
    std::vector<CodexOrderEntry> order;
    order.reserve(siblings.size());
    for (std::size_t i = 0; i < siblings.size(); ++i)
        order.push_back({ siblings[i]->entityId, siblings[i]->categoryId, static_cast<int>(i) + 1 });
    return order;
}

Qt::DropActions CodexTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::ItemFlags CodexTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

} // namespace iw::app::entity
