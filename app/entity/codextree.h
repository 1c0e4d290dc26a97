#pragma once

#include "app/events/followingmodel.h"
#include "core/foundation/id.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Taxonomy;
}

namespace iw::app::entity {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// One sibling's new sort index (0 = never ordered). Exactly one id is set.
struct CodexOrderEntry
{
    ContentId entityId;
    CategoryId categoryId;
    int sortIndex = 0;

    friend bool operator==(const CodexOrderEntry &, const CodexOrderEntry &) = default;
};

// A decoded drag payload: at most one id is set; none for text that names no
// codex node.
struct CodexNodeId
{
    ContentId entityId;
    CategoryId categoryId;
};

// Where a category hangs: under a category, under an entity, or (both null)
// at the top level.
struct CategoryParent
{
    CategoryId parentCategory;
    ContentId parentEntity;
};

enum class CategoryMoveCheck : int {
    Ok = 0,
    UnknownCategory = 1,
    UnknownEntity = 2,
    Cycle = 3,
};

// "application/x-inkwarden-codex-node": "entity:" or "category:" and the id
// without braces, as UTF-8 (43 or 45 bytes).
QString codexNodeMimeType();
// Reads "entity:<uuid>" or "category:<uuid>" (braces allowed); an unparsable
// id or any other text gives null ids.
CodexNodeId decodeNodeId(const QString &text);

// Whether the category may hang under the target. A target entity takes
// precedence over a target category; it must exist and must not inherit from
// the category. A target category must exist and must not be the category or
// lie below it, by parent categories or through the entities that categories
// hang under.
CategoryMoveCheck checkCategoryMove(
    const core::project::Project &project, CategoryId category, const CategoryParent &target);

// True when `outer` is `inner` or one of its parent categories; parent
// entities are not followed. False for an unknown inner.
bool isCategoryWithin(const core::taxonomy::Taxonomy &taxonomy, CategoryId inner, CategoryId outer);

// Like isCategoryWithin, but a category hung under an entity continues with
// that entity's category: true when `outer` lies anywhere above `inner`.
bool categoryLiesBelowThroughEntities(const core::project::Project &project, CategoryId inner, CategoryId outer);

// The codex (categories and entities) as one tree for a view with drag and
// drop. The model never changes the project: a drop emits moveRequested or
// orderRequested, whose handler pushes a command. Following a ProjectEvents
// (setEvents), the tree follows every step with row inserts, removes, moves
// and data changes (a reset when the change is more than one such edit, and
// when the project is replaced). Given a bare project (setProject), the tree
// is a snapshot rebuilt by setProject, setAudience and reload (each a model
// reset) that goes stale when the project changes, so the handler calls
// reload. The project (or the events object) is not owned and must outlive
// the model or be replaced first. GUI thread only.
//
// Order of one node's children: the ordered ones (sort index not 0) by
// ascending index, then the never-ordered ones; on an equal index categories
// before entities, each by name (localeAwareCompare), equal names by id.
// Categories hung under an entity are children of that entity's row; an entity
// hidden by the audience hides them and all below. A category whose parent is
// unknown or lies on a loop of parents, and an entity whose category is
// unknown or on such a loop, are shown at the top level rather than lost.
class CodexTreeModel : public events::FollowingModel<QAbstractItemModel>
{
    Q_OBJECT

public:
    enum class NodeKind : std::uint8_t {
        Category = 0,
        Entity = 1,
    };

    // An entity filed under a node whose children are not in order yet:
    // what its node will show, as it was when the tree was built.
    struct Filed
    {
        ContentId entityId;
        QString label;
        int sortIndex = 0;
    };

    // Only the categories, and the entities that categories hang under, are
    // nodes from the start; the other entities wait in their parent's filed
    // list, which counts in its rows, until something asks for one of its
    // children by row or id. Then they become nodes and the children are put
    // in display order. No index below a parent is given out before that, so
    // the views never see the rows change.
    struct Node
    {
        NodeKind kind = NodeKind::Category;
        CategoryId categoryId;
        ContentId entityId;
        QString label;
        int sortIndex = 0;
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        int row = 0; // position among the parent's children, once in order
        std::vector<Filed> filed;
        bool ordered = false; // children in display order, filed empty
        // What the node's indexes carry: the same for one category or entity
        // across rebuilds, so the indexes views keep stay valid.
        quintptr handle = 0;
    };

    explicit CodexTreeModel(QObject *parent = nullptr);
    ~CodexTreeModel() override;

    // Null shows an empty tree. Stops following any events object.
    void setProject(core::project::Project *project);
    // Shows the events object's project and follows its changes and its
    // replacement; null stops and shows an empty tree.
    void setEvents(events::ProjectEvents *events);
    // Empty shows every entity; otherwise only those visible to the audience.
    void setAudience(const QString &audience);
    const QString &audience() const { return m_audience; }
    void reload();
    // For a bare project: takes in what one step added, took out and
    // changed, with the same row edits as followed events give, instead of
    // a reload.
    void takeChanges(const events::ObjectChanges &changes);

    // Invalid for a null id or an item not shown.
    QModelIndex indexForCategory(CategoryId id) const;
    QModelIndex indexForEntity(ContentId id) const;
    // Null unless the index is a category (entity) item.
    CategoryId categoryIdAt(const QModelIndex &index) const;
    ContentId entityIdAt(const QModelIndex &index) const;

    // The siblings under `parent` (the top level for an invalid index) with the
    // dragged item put before `row` (counted before the move; past the end
    // puts it last), numbered from 1. Empty when the item is not among them.
    std::vector<CodexOrderEntry> buildOrderEntries(
        const QModelIndex &parent, ContentId entityId, CategoryId categoryId, int row) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Only Qt::DisplayRole, the name; nothing else.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    // The payload of the first index only; null when it names no item. The
    // caller owns the result.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // A drop on an item or on the empty area (row -1) is a move: an entity
    // never under an entity, a category only where checkCategoryMove allows.
    // A drop between items (row 0 or more) is a reorder, only among the
    // dragged item's own siblings.
    bool canDropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    // Emits moveRequested or orderRequested for an accepted drop and returns
    // false: rows change only on reload.
    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // Put the entity (entity set) or category (category set) under the target:
    // a category (parentCategory), an entity (parentEntity) or, both null,
    // the top level (for an entity: no category).
    void moveRequested(iw::core::foundation::ContentId entity, iw::core::foundation::CategoryId category,
        iw::core::foundation::CategoryId parentCategory, iw::core::foundation::ContentId parentEntity);
    // Give the siblings under one parent these sort indexes.
    void orderRequested(const std::vector<iw::app::entity::CodexOrderEntry> &order);

private:
    void rebuild();
    std::unique_ptr<Node> build() const;
    // Shows the tree, with handles given out afresh: only inside a reset.
    void resetTo(std::unique_ptr<Node> root);
    // Puts the tree in place of the shown one, telling the views the edit
    // between them and the labels that changed.
    void install(std::unique_ptr<Node> root);
    // Fills the id lookups and gives every node its handle.
    void indexNodes();
    // Gives the node its handle and enters it in the id lookups.
    void enterNode(Node *node) const;
    // Makes the filed entities nodes and puts the children in display
    // order; the new nodes have no handle yet.
    static void orderChildren(Node &node);
    // The node of the shown tree with its children in order, the new ones
    // entered in the lookups.
    const Node &ordered(const Node &node) const;
    static int childCount(const Node &node);
    // The shown node of the same category or entity; null for none or the
    // root.
    const Node *shownNodeLike(const Node &node) const;
    // The shown node an entity is filed under without a node yet; null for
    // an entity that has a node or is not shown.
    const Node *filedUnder(ContentId id) const;
    // One reset to the project (null: none).
    void showProject(core::project::Project *project);
    void followObjects(const events::ObjectChanges &changes) override;
    void followCategories() override;
    // Whether every category of the project has a shown node with its name,
    // sort index and parent, and no other category node is shown.
    bool categoriesAsShown() const;
    void dropProject() override;
    void takeProject() override;
    // What the change of an entity does to the tree: nothing shown, only
    // its name (its node is relabelled and moved among its siblings), or
    // more (the tree is built afresh and the difference told).
    enum class EntityChange : std::uint8_t {
        none = 0,
        renamed = 1,
        reshaped = 2,
    };
    EntityChange changeOf(ContentId id) const;
    // Takes a renamed entity in: its node relabelled and moved to where a
    // fresh tree puts it among its siblings, with one row move and one data
    // change; a filed entity only gets its new label.
    void takeRename(ContentId id);
    const Node *nodeAt(const QModelIndex &index) const;
    QModelIndex indexOfNode(const Node *node) const;
    // The target of a move onto `parent`: its category or entity id.
    CategoryParent dropTarget(const QModelIndex &parent) const;

    core::project::Project *m_project = nullptr;
    QString m_audience;
    std::unique_ptr<Node> m_root;
    // Nodes are made from the filed entities inside const queries, which
    // the lookups below follow.
    mutable std::unordered_map<CategoryId, const Node *> m_categoryNodes;
    mutable std::unordered_map<ContentId, const Node *> m_entityNodes;
    // The node each filed entity waits under, made on first need.
    mutable std::unordered_map<ContentId, const Node *> m_filedUnder;
    mutable bool m_filedKnown = false;
    // The handles given out since the last reset, and the node each stands
    // for now (null for one not shown); handle 0 is never given out.
    mutable std::unordered_map<CategoryId, quintptr> m_categoryHandles;
    mutable std::unordered_map<ContentId, quintptr> m_entityHandles;
    mutable std::vector<const Node *> m_nodeOfHandle;
};

} // namespace iw::app::entity
