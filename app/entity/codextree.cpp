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

// Whether `a` comes before its sibling `b` in display order: the ordered
// ones first by sort index, on an equal index categories before entities,
// each by name (entities as orderChildren compares them), equal names by id.
bool codexTreeComesBefore(const CodexNode &a, const CodexNode &b, const QCollator &collator)
{
    if ((a.sortIndex == 0) != (b.sortIndex == 0))
        return a.sortIndex != 0;
    if (a.sortIndex != b.sortIndex)
        return a.sortIndex < b.sortIndex;
    if (a.kind != b.kind)
        return a.kind == CodexTreeModel::NodeKind::Category;
    if (a.kind == CodexTreeModel::NodeKind::Category) {
        const int order = QString::localeAwareCompare(a.label, b.label);
        return order != 0 ? order < 0 : a.categoryId < b.categoryId;
    }
    const int order = a.label.isEmpty() || b.label.isEmpty() ? QString::localeAwareCompare(a.label, b.label)
                                                             : collator.compare(a.label, b.label);
    return order != 0 ? order < 0 : a.entityId < b.entityId;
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
    // The count of category changes the events go by is the process's, so
    // the telling also comes for categories read elsewhere (a reload read on
    // a worker, another workspace) and for field definitions: building a
    // large codex again to find nothing moved is the longer way round.
    if (!categoriesAsShown())
        install(build());
}

bool CodexTreeModel::categoriesAsShown() const
{
    if (!m_project)
        return m_categoryNodes.empty();
    const auto &taxonomy = m_project->taxonomy();
    const std::vector<CategoryId> ids = taxonomy.categoryIds();
    if (ids.size() != m_categoryNodes.size())
        return false;
    return std::all_of(ids.begin(), ids.end(), [&](const CategoryId &id) {
        const auto shown = m_categoryNodes.find(id);
        const auto *category = taxonomy.category(id);
        if (shown == m_categoryNodes.end() || !category)
            return false;
        const Node &node = *shown->second;
        if (node.label != category->name() || node.sortIndex != category->sortIndex())
            return false;
        // One shown at the top level with a parent is on a loop or under an
        // unknown parent: only a build decides where it goes now.
        const Node &parent = *node.parent;
        if (&parent == m_root.get())
            return category->parentId().isNull() && category->parentEntityId().isNull();
        if (!category->parentId().isNull())
            return parent.kind == NodeKind::Category && parent.categoryId == category->parentId();
        return parent.kind == NodeKind::Entity && parent.entityId == category->parentEntityId();
    });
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

CodexTreeModel::EntityChange CodexTreeModel::changeOf(ContentId id) const
{
    const auto *entity = m_project->objectAs<core::entity::Entity>(id);
    const auto shown = m_entityNodes.find(id);
    const Node *parent = nullptr;
    const QString *label = nullptr;
    int sortIndex = 0;
    if (shown != m_entityNodes.end()) {
        parent = shown->second->parent;
        label = &shown->second->label;
        sortIndex = shown->second->sortIndex;
    } else if (const Node *under = filedUnder(id)) {
        parent = under;
        const auto filed = std::find_if(
            under->filed.begin(), under->filed.end(), [&](const Filed &entry) { return entry.entityId == id; });
        label = &filed->label;
        sortIndex = filed->sortIndex;
    }
    const bool visible = entity && (m_audience.isEmpty() || entity->isVisibleTo(m_audience));
    // An entity the audience does not see stays hidden with all hung under
    // it; one it sees may come to light.
    if (!parent)
        return visible ? EntityChange::reshaped : EntityChange::none;
    if (!visible)
        return EntityChange::reshaped;
    // Filed where it shows: under its category, or at the top level for one
    // whose category is unknown or loops (which a rebuild decides).
    const bool filedAsShown = parent != m_root.get()
        ? parent->kind == NodeKind::Category && parent->categoryId == entity->categoryId()
        : entity->categoryId().isNull();
    if (!filedAsShown || entity->sortIndex() != sortIndex)
        return EntityChange::reshaped;
    return entity->name() != *label ? EntityChange::renamed : EntityChange::none;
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
    bool reshaped = std::any_of(changes.added.begin(), changes.added.end(),
                        [this](ContentId id) { return m_project->objectAs<core::entity::Entity>(id); })
        || std::any_of(changes.removed.begin(), changes.removed.end(),
            [this](ContentId id) { return !m_audience.isEmpty() || m_entityNodes.count(id) > 0 || filedUnder(id); });
    std::vector<ContentId> renamed;
    for (std::size_t k = 0; !reshaped && k < changes.changed.size(); ++k) {
        switch (changeOf(changes.changed[k])) {
        case EntityChange::none:
            break;
        case EntityChange::renamed:
            renamed.push_back(changes.changed[k]);
            break;
        case EntityChange::reshaped:
            reshaped = true;
            break;
        }
    }
    if (reshaped) {
        install(build());
        return;
    }
    // A rename moves one row among its siblings: far cheaper than building
    // the tree again and comparing it with the shown one on a large codex.
    for (const ContentId &id : renamed)
        takeRename(id);
}

void CodexTreeModel::takeRename(ContentId id)
{
    const auto *entity = m_project->objectAs<core::entity::Entity>(id);
    const auto shown = m_entityNodes.find(id);
    if (shown == m_entityNodes.end()) {
        // Filed rows are listed by id until their parent is put in order:
        // nothing the views see moves.
        if (const Node *under = filedUnder(id)) {
            auto &filed = const_cast<Node *>(under)->filed;
            const auto entry
                = std::find_if(filed.begin(), filed.end(), [&](const Filed &item) { return item.entityId == id; });
            if (entry != filed.end())
                entry->label = entity->name();
        }
        return;
    }
    // The nodes are the model's own; the lookups hold them const only
    // because const queries fill them.
    Node &node = const_cast<Node &>(*shown->second);
    Node &parent = *node.parent;
    if (!parent.ordered) {
        // No index below an unordered parent has been given out.
        node.label = entity->name();
        return;
    }
    Node renamed;
    renamed.kind = NodeKind::Entity;
    renamed.entityId = id;
    renamed.label = entity->name();
    renamed.sortIndex = node.sortIndex;
    // The siblings other than the node are in display order: the new row
    // is the number of them that come before it there.
    const QCollator collator;
    auto &children = parent.children;
    const int from = node.row;
    int to = 0;
    for (int last = static_cast<int>(children.size()) - 1; to < last;) {
        const int middle = to + (last - to) / 2;
        if (codexTreeComesBefore(*children[middle < from ? middle : middle + 1], renamed, collator))
            to = middle + 1;
        else
            last = middle;
    }
    if (to != from) {
        const QModelIndex parentIndex = indexOfNode(&parent);
        // Same parent and a row other than its own: the views take it.
        beginMoveRows(parentIndex, from, from, parentIndex, to > from ? to + 1 : to);
        if (to > from)
            std::rotate(children.begin() + from, children.begin() + from + 1, children.begin() + to + 1);
        else
            std::rotate(children.begin() + to, children.begin() + from, children.begin() + from + 1);
        for (int row = std::min(from, to); row <= std::max(from, to); ++row)
            children[row]->row = row;
        node.label = std::move(renamed.label);
        endMoveRows();
    } else {
        node.label = std::move(renamed.label);
    }
    const QModelIndex changed = indexOfNode(&node);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole });
}

const CodexTreeModel::Node *CodexTreeModel::shownNodeLike(const Node &node) const
{
    if (node.kind == NodeKind::Category) {
        const auto found = m_categoryNodes.find(node.categoryId);
        return found == m_categoryNodes.end() ? nullptr : found->second;
    }
    const auto found = m_entityNodes.find(node.entityId);
    return found == m_entityNodes.end() ? nullptr : found->second;
}

void CodexTreeModel::install(std::unique_ptr<Node> root)
{
    // Both trees must list a parent's children alike. Where the views may
    // hold an index below a parent (its shown children are in order), or
    // one of its children arrives with an index (it had a node under a
    // parent in order), the parent is put in order in both trees; the other
    // parents' children have never been shown and are listed by id in both.
    std::vector<Node *> toVisit { root.get() };
    while (!toVisit.empty()) {
        Node *node = toVisit.back();
        toVisit.pop_back();
        const Node *shown = node == root.get() ? m_root.get() : shownNodeLike(*node);
        bool inOrder = shown && shown->ordered;
        for (std::size_t k = 0; !inOrder && k < node->children.size(); ++k) {
            const Node *before = shownNodeLike(*node->children[k]);
            inOrder = before && before->parent->ordered;
        }
        for (std::size_t k = 0; !inOrder && k < node->filed.size(); ++k)
            inOrder = m_entityNodes.count(node->filed[k].entityId) > 0;
        if (inOrder) {
            if (shown)
                ordered(*shown);
            orderChildren(*node);
        }
        for (const auto &child : node->children)
            toVisit.push_back(child.get());
    }
    const auto rowsOf = [](const Node &top) {
        events::RowTree rows;
        std::vector<const Node *> pending { &top };
        while (!pending.empty()) {
            const Node *node = pending.back();
            pending.pop_back();
            if (node->children.empty() && node->filed.empty())
                continue;
            std::vector<QUuid> &children = rows[node == &top ? QUuid()
                    : node->kind == NodeKind::Category       ? node->categoryId.uuid()
                                                             : node->entityId.uuid()];
            for (const auto &child : node->children) {
                children.push_back(
                    child->kind == NodeKind::Category ? child->categoryId.uuid() : child->entityId.uuid());
                pending.push_back(child.get());
            }
            for (const Filed &filed : node->filed)
                children.push_back(filed.entityId.uuid());
            if (!node->ordered)
                std::sort(children.begin(), children.end());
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
    const int categoryCount = static_cast<int>(categoryIds.size());
    // The item of each shown entity a category hangs under (-1 until seen):
    // few entities have categories hung under them.
    std::unordered_map<ContentId, int> entityItem;
    for (const CategoryId &id : categoryIds) {
        const ContentId parentEntity = taxonomy.category(id)->parentEntityId();
        if (!parentEntity.isNull())
            entityItem.emplace(parentEntity, -1);
    }
    std::vector<const core::entity::Entity *> entities;
    for (const auto &[id, object] : m_project->objects()) {
        // The object's kind names its class: cheaper than asking the class
        // itself of every object of a large project.
        if (object->kind() != core::content::ObjectKind::entity)
            continue;
        const auto *entity = static_cast<const core::entity::Entity *>(object.get());
        if (!m_audience.isEmpty() && !entity->isVisibleTo(m_audience))
            continue;
        if (!entityItem.empty()) {
            if (const auto found = entityItem.find(id); found != entityItem.end())
                found->second = categoryCount + static_cast<int>(entities.size());
        }
        entities.push_back(entity);
    }
    const int itemCount = categoryCount + static_cast<int>(entities.size());
    std::unordered_map<CategoryId, int> categoryItem;
    categoryItem.reserve(categoryIds.size());
    for (int i = 0; i < categoryCount; ++i)
        categoryItem.emplace(categoryIds[i], i);

    std::vector<int> up(itemCount, top);
    for (int i = 0; i < categoryCount; ++i) {
        const auto *category = taxonomy.category(categoryIds[i]);
        if (!category->parentId().isNull()) {
            const auto found = categoryItem.find(category->parentId());
            up[i] = found == categoryItem.end() ? top : found->second;
        } else if (!category->parentEntityId().isNull()) {
            const auto found = entityItem.find(category->parentEntityId());
            if (found != entityItem.end() && found->second >= 0)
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

    // Nodes for the shown categories and the entities they hang under; the
    // other shown entities are filed under their parent's node. Children are
    // put in order when first asked for.
    std::vector<std::unique_ptr<Node>> nodes(itemCount);
    for (int i = 0; i < categoryCount; ++i) {
        if (state[i] != shown)
            continue;
        const auto *category = taxonomy.category(categoryIds[i]);
        auto node = std::make_unique<Node>();
        node->kind = NodeKind::Category;
        node->categoryId = category->id();
        node->label = category->name();
        node->sortIndex = category->sortIndex();
        nodes[i] = std::move(node);
        if (attach[i] >= categoryCount && !nodes[attach[i]]) {
            const auto *entity = entities[attach[i] - categoryCount];
            auto hung = std::make_unique<Node>();
            hung->kind = NodeKind::Entity;
            hung->entityId = entity->id();
            hung->label = entity->name();
            hung->sortIndex = entity->sortIndex();
            nodes[attach[i]] = std::move(hung);
        }
    }
    // Parents get their children before they are moved into their own
    // parent, so hold raw pointers first.
    std::vector<Node *> raw(itemCount, nullptr);
    for (int i = 0; i < itemCount; ++i)
        raw[i] = nodes[i].get();
    const auto parentOf = [&](int item) { return attach[item] == top ? root.get() : raw[attach[item]]; };
    for (int i = 0; i < itemCount; ++i) {
        if (state[i] != shown)
            continue;
        Node *parentNode = parentOf(i);
        if (nodes[i]) {
            nodes[i]->parent = parentNode;
            parentNode->children.push_back(std::move(nodes[i]));
        } else {
            const auto *entity = entities[i - categoryCount];
            parentNode->filed.push_back({ entity->id(), entity->name(), entity->sortIndex() });
        }
    }
    return root;
}

void CodexTreeModel::orderChildren(Node &node)
{
    if (node.ordered)
        return;
    auto &children = node.children;
    children.reserve(children.size() + node.filed.size());
    for (Filed &filed : node.filed) {
        auto child = std::make_unique<Node>();
        child->kind = NodeKind::Entity;
        child->entityId = filed.entityId;
        child->label = std::move(filed.label);
        child->sortIndex = filed.sortIndex;
        child->parent = &node;
        child->ordered = true;
        children.push_back(std::move(child));
    }
    node.filed = {};
    // The entities by name, equal names by id. Each name's collation key
    // once, rather than a collation in every comparison: the same order, a
    // fraction of the work on a large category. Empty names compare as
    // localeAwareCompare compares them.
    const auto firstEntity = std::stable_partition(children.begin(), children.end(),
        [](const std::unique_ptr<Node> &child) { return child->kind == NodeKind::Category; });
    std::vector<std::unique_ptr<Node>> entities(
        std::make_move_iterator(firstEntity), std::make_move_iterator(children.end()));
    children.erase(firstEntity, children.end());
    const QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entities.size());
    for (const auto &entity : entities)
        keys.push_back(collator.sortKey(entity->label));
    std::vector<int> byName(entities.size());
    for (int k = 0; k < static_cast<int>(byName.size()); ++k)
        byName[k] = k;
    std::sort(byName.begin(), byName.end(), [&](int a, int b) {
        const QString &first = entities[a]->label;
        const QString &second = entities[b]->label;
        const int order = first.isEmpty() || second.isEmpty() ? QString::localeAwareCompare(first, second)
                                                              : keys[a].compare(keys[b]);
        return order != 0 ? order < 0 : entities[a]->entityId < entities[b]->entityId;
    });
    for (int k : byName)
        children.push_back(std::move(entities[k]));
    codexTreeOrderChildren(node);
    node.ordered = true;
}

const CodexTreeModel::Node &CodexTreeModel::ordered(const Node &node) const
{
    if (node.ordered)
        return node;
    // The nodes are the model's own; only the shown tree's queries come
    // here, and they change nothing the views have seen.
    auto &mutableNode = const_cast<Node &>(node);
    orderChildren(mutableNode);
    for (const auto &child : mutableNode.children) {
        if (child->handle == 0) {
            enterNode(child.get());
            if (m_filedKnown)
                m_filedUnder.erase(child->entityId);
        }
    }
    return node;
}

int CodexTreeModel::childCount(const Node &node)
{
    return static_cast<int>(node.children.size() + node.filed.size());
}

const CodexTreeModel::Node *CodexTreeModel::filedUnder(ContentId id) const
{
    if (!m_filedKnown) {
        m_filedUnder.clear();
        const auto enterFiled = [this](const Node *node) {
            for (const Filed &filed : node->filed)
                m_filedUnder.emplace(filed.entityId, node);
        };
        enterFiled(m_root.get());
        for (const auto &entry : m_categoryNodes)
            enterFiled(entry.second);
        m_filedKnown = true;
    }
    const auto found = m_filedUnder.find(id);
    return found == m_filedUnder.end() ? nullptr : found->second;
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
    ordered(*node->parent);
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
    m_filedUnder.clear();
    m_filedKnown = false;
    while (!pending.empty()) {
        Node *node = pending.back();
        pending.pop_back();
        enterNode(node);
        for (const auto &child : node->children)
            pending.push_back(child.get());
    }
}

void CodexTreeModel::enterNode(Node *node) const
{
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
    auto found = m_entityNodes.find(id);
    if (found == m_entityNodes.end() && m_project) {
        // Mostly the entity is filed under its category as it is now: that
        // one is put in order before every filed entity is looked through.
        if (const auto *entity = m_project->objectAs<core::entity::Entity>(id)) {
            const auto category = m_categoryNodes.find(entity->categoryId());
            ordered(category == m_categoryNodes.end() ? *m_root : *category->second);
            found = m_entityNodes.find(id);
        }
    }
    if (found == m_entityNodes.end()) {
        const Node *under = filedUnder(id);
        if (!under)
            return {};
        ordered(*under);
        found = m_entityNodes.find(id);
        if (found == m_entityNodes.end())
            return {};
    }
    return indexOfNode(found->second);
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
    if (!parentNode || row >= childCount(*parentNode))
        return {};
    return createIndex(row, 0, ordered(*parentNode).children[row]->handle);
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
        return childCount(*m_root);
    const Node *node = nodeAt(parent);
    return node ? childCount(*node) : 0;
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
    ordered(*parentNode);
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
