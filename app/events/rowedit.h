#pragma once

#include <QtCore/QHash>
#include <QtCore/QUuid>

#include <vector>

namespace iw::app::events {

// The rows of an item model's tree, for telling its views how it changed
// between two builds: each parent's children in row order, the null QUuid
// standing for the top level (a flat list has only that). A parent without
// children may be left out.
using RowTree = QHash<QUuid, std::vector<QUuid>>;

// One edit of a tree, in the terms of QAbstractItemModel's begin and end
// calls.
struct RowEdit
{
    enum class Kind {
        none, // the same rows
        insert, // rows first..last under parent, counted in the tree after
        remove, // rows first..last under parent, counted in the tree before
        move, // row first under parent to destination before destinationRow
        other, // anything else: a reset
    };

    Kind kind = Kind::none;
    QUuid parent;
    int first = 0;
    int last = -1;
    QUuid destination;
    // Counted in the tree before, as QAbstractItemModel::beginMoveRows takes it.
    int destinationRow = 0;
};

// The one edit that turns `before` into `after`, when one does: rows
// inserted under one parent with everything below them, rows removed under
// one parent with everything below them, or one row moved within its parent
// or to another with everything below it. Linear in the size of the trees.
RowEdit findRowEdit(const RowTree &before, const RowTree &after);

} // namespace iw::app::events
