#pragma once

#include "app/events/followingmodel.h"
#include "core/foundation/id.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <vector>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}

namespace iw::app::document {

// The manuscript as a four-column tree (Title, Status, Words, Synopsis): the
// project's documents nested by their parent document, siblings in tree order
// (sort index, then title, then id text). Documents the tree walk cannot reach
// (a parent id that names no document, or parents that form a cycle) stand at
// the top level after the others, in id order, so the writer can still reach
// them; a cycle is entered at its member with the lowest id.
//
// The model never changes the project: a drop only emits moveRequested, and
// the owner answers it with a move command. Following a ProjectEvents
// (setEvents), the rows follow every step with row inserts, removes, moves and
// data changes (a reset when the change is more than one such edit, and when
// the project is replaced). Given a bare project (setProject), the tree's
// shape and the word counts are taken from the project at each reset
// (setProject, setAudience, reload) and kept until the next one, so the owner
// must call reload after every change that adds, removes, moves or reorders
// documents (a new title or sort index can reorder siblings), and
// refreshDocument after a change to one document's title, status, synopsis,
// lock or body. The project (or the events object) is not owned and must
// outlive the model or be replaced first. Every valid index carries, as its
// internal pointer, the Document it shows. GUI thread only.
class DocumentTreeModel : public events::FollowingModel<QAbstractItemModel>
{
    Q_OBJECT

public:
    // The MIME type of a dragged document: its id as 36 bytes of UUID text.
    static QString mimeType();

    explicit DocumentTreeModel(QObject *parent = nullptr);
    ~DocumentTreeModel() override;

    // Null: an empty tree. Stops following any events object.
    void setProject(core::project::Project *project);
    // Shows the events object's project and follows its changes and its
    // replacement; null stops and shows an empty tree.
    void setEvents(events::ProjectEvents *events);
    // Empty: every document. Otherwise only documents visible to the audience,
    // and nothing below a hidden document.
    void setAudience(const QString &audience);
    const QString &audience() const { return m_audience; }
    // Takes the tree's shape afresh from the project, in one model reset.
    void reload();

    // The null id for an invalid index.
    core::foundation::ContentId documentId(const QModelIndex &index) const;
    // The column-0 index of the document; invalid for the null id and for a
    // document that is not shown.
    QModelIndex indexOf(core::foundation::ContentId id) const;
    // For a bare project: takes in what one step added, took out and
    // changed (an object replaced by another with its id included), with
    // the same row edits as followed events give, instead of a reload.
    void takeChanges(const events::ObjectChanges &changes);
    // Renews the row of a shown document (its word count is counted again)
    // and tells the views; nothing for a document that is not shown.
    void refreshDocument(core::foundation::ContentId id);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    // The payload of the first index that names a document; null when none
    // does. The caller owns the result.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Emits moveRequested for a payload that is a UUID and returns false (true
    // only for Qt::IgnoreAction): rows change only on the owner's reload.
    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // A document was dropped under newParentId (null: the top level) at row,
    // or at -1 when dropped onto an item rather than between items.
    void moveRequested(
        iw::core::foundation::ContentId documentId, iw::core::foundation::ContentId newParentId, int row);

private:
    struct Node
    {
        core::foundation::ContentId id;
        const core::document::Document *document = nullptr;
        int parent = -1; // node number of the parent; -1 at the top level
        int row = 0;
        std::vector<int> children; // node numbers, in row order
        mutable int words = -1; // -1 until first shown
        // What placed the row, as it was when the tree was built.
        core::foundation::ContentId parentId;
        int sortOrder = 0;
        QString title;
    };

    struct Tree
    {
        std::vector<Node> nodes;
        std::vector<int> topLevel;
        QHash<core::foundation::ContentId, int> nodeOf;
        QHash<const void *, int> nodeOfPointer;
    };

    // One reset to the project (null: none).
    void showProject(core::project::Project *project);
    void rebuild();
    Tree build() const;
    // Puts the tree in place of the shown one, telling the views the edit
    // between them.
    void install(Tree tree);
    void followObjects(const events::ObjectChanges &changes) override;
    void dropProject() override;
    void takeProject() override;
    // Whether the change of a document may move rows.
    bool reshapes(core::foundation::ContentId id) const;
    void swapDocuments(const std::vector<core::foundation::ContentId> &ids);
    const Node *nodeAt(const QModelIndex &index) const;
    const std::vector<int> &childrenOf(const QModelIndex &parent) const;
    const core::document::Document *liveDocument(const Node &node) const;

    core::project::Project *m_project = nullptr;
    QString m_audience;
    Tree m_tree;
    const std::vector<int> m_noChildren;
};

} // namespace iw::app::document
