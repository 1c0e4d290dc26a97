/*
 * Compares two builds of a row tree and reduces their difference to a single model edit, or to a
 * reset when one edit does not explain it. findRowEdit collects the parents known to both trees
 * whose rows differ, and their number picks the path: one goes through compareRows, two are tried
 * as a removal paired with an insertion. compareRows sees just one parent's rows, so what it
 * reports is then checked against the node sets of the whole trees.
 */
#include "app/events/rowedit.h"

#include <QtCore/QSet>

#include <algorithm>

namespace iw::app::events {

namespace {

const std::vector<QUuid> &rowsUnder(const RowTree &tree, const QUuid &parent)
{
    // Static because the function returns a reference, which must outlive the call. A parent left
    // out of the tree thus compares equal to one with an empty list.
    static const std::vector<QUuid> none;
    const auto found = tree.constFind(parent);
    return found == tree.constEnd() ? none : *found;
}

QSet<QUuid> nodesOf(const RowTree &tree)
{
    QSet<QUuid> nodes;
    for (const std::vector<QUuid> &rows : tree) {
        for (const QUuid &node : rows)
            nodes.insert(node);
    }
    return nodes;
}

// How one parent's rows changed, when it is one contiguous insertion or
// removal or one row moved.
RowEdit compareRows(const std::vector<QUuid> &before, const std::vector<QUuid> &after)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // Capped at shorter - prefix so that no row counts in both runs: [a,a] to [a,a,a] gives prefix
    // 2, suffix 0 and an insert of row 2, not a suffix overlapping the prefix.
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    RowEdit edit;
    edit.first = int(prefix);
    if (before.size() == after.size() && prefix == before.size())
        return edit;
    // When prefix and suffix together cover the shorter list, the extra rows form one gap. [a,d]
    // to [a,b,c,d] has prefix 1 and suffix 1, so first is 1 and last is 1 + 4 - 2 - 1 = 2.
    if (after.size() > before.size() && prefix + suffix == before.size()) {
        edit.kind = RowEdit::Kind::insert;
        edit.last = int(prefix + after.size() - before.size()) - 1;
        return edit;
    }
    if (before.size() > after.size() && prefix + suffix == after.size()) {
        edit.kind = RowEdit::Kind::remove;
        edit.last = int(prefix + before.size() - after.size()) - 1;
        return edit;
    }
    edit.kind = RowEdit::Kind::other;
    if (before.size() != after.size())
        return edit;
    // The differing stretch [i, j]: its first row went to its end, or its
    // last row to its front.
    const auto i = std::ptrdiff_t(prefix);
    const auto j = std::ptrdiff_t(before.size() - 1 - suffix);
    // A stretch of one row means that row was replaced, which no move explains.
    if (j <= i)
        return edit;
    if (after[size_t(j)] == before[size_t(i)]
        && std::equal(before.begin() + i + 1, before.begin() + j + 1, after.begin() + i)) {
        edit.kind = RowEdit::Kind::move;
        edit.first = edit.last = int(i);
        // One past j, since the destination counts rows with the moved one still in place:
        // [a,b,c,d] to [a,c,d,b] moves row 1 to 4. Two swapped neighbours fit both branches and
        // are reported here, as the upper row moving down.
        edit.destinationRow = int(j) + 1;
    } else if (after[size_t(i)] == before[size_t(j)]
        && std::equal(before.begin() + i, before.begin() + j, after.begin() + i + 1)) {
        edit.kind = RowEdit::Kind::move;
        edit.first = edit.last = int(j);
        edit.destinationRow = int(i);
    }
    return edit;
}

// Every node at or below the rows first..last of parent.
QSet<QUuid> subtreesOf(const RowTree &tree, const QUuid &parent, int first, int last)
{
    const std::vector<QUuid> &rows = rowsUnder(tree, parent);
    // first and last must be valid rows of this same tree, with last included: the tree after for
    // an insertion, the tree before for a removal.
    std::vector<QUuid> pending(rows.begin() + first, rows.begin() + last + 1);
    QSet<QUuid> found;
    while (!pending.empty()) {
        const QUuid node = pending.back();
        pending.pop_back();
        // Skipping nodes already found keeps the loop finite even if the tree repeats a node or
        // contains a cycle.
        if (found.contains(node))
            continue;
        found.insert(node);
        const std::vector<QUuid> &children = rowsUnder(tree, node);
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return found;
}

// Whether `grown` holds `base` and exactly the nodes `added` besides.
bool holdsExactly(const QSet<QUuid> &grown, const QSet<QUuid> &base, const QSet<QUuid> &added)
{
    // Sizes that add up, no overlap and base lying inside grown leave room for nothing else. That
    // added lies inside grown needs no test, as the callers collect it from the grown tree.
    if (grown.size() != base.size() + added.size() || base.intersects(added))
        return false;
    return std::all_of(base.begin(), base.end(), [&](const QUuid &node) { return grown.contains(node); });
}

} // namespace

RowEdit findRowEdit(const RowTree &before, const RowTree &after)
{
    const QSet<QUuid> nodesBefore = nodesOf(before);
    const QSet<QUuid> nodesAfter = nodesOf(after);

    // The parents on both sides whose rows differ. A parent on one side only
    // lies inside an inserted or removed subtree.
    QSet<QUuid> parents;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        parents.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        parents.insert(it.key());
    std::vector<QUuid> changed;
    for (const QUuid &parent : std::as_const(parents)) {
        // The null parent is the top level and no row of its own, so the node sets cannot vouch
        // for it.
        const bool onBothSides = parent.isNull() || (nodesBefore.contains(parent) && nodesAfter.contains(parent));
        if (onBothSides && rowsUnder(before, parent) != rowsUnder(after, parent))
            changed.push_back(parent);
    }

    RowEdit other;
    other.kind = RowEdit::Kind::other;
    // Rows under a parent that is itself no row are skipped above, so the node sets may still
    // differ here.
    if (changed.empty())
        return nodesBefore == nodesAfter ? RowEdit() : other;

    if (changed.size() == 1) {
        RowEdit edit = compareRows(rowsUnder(before, changed[0]), rowsUnder(after, changed[0]));
        edit.parent = changed[0];
        switch (edit.kind) {
        case RowEdit::Kind::insert:
            return holdsExactly(nodesAfter, nodesBefore, subtreesOf(after, edit.parent, edit.first, edit.last)) ? edit
                                                                                                                : other;
        case RowEdit::Kind::remove:
            return holdsExactly(nodesBefore, nodesAfter, subtreesOf(before, edit.parent, edit.first, edit.last))
                ? edit
                : other;
        case RowEdit::Kind::move:
            edit.destination = edit.parent;
            return nodesBefore == nodesAfter ? edit : other;
        case RowEdit::Kind::none:
        case RowEdit::Kind::other:
            break;
        }
        return other;
    }

    // One row taken from one parent and put under the other.
    if (changed.size() != 2 || nodesBefore != nodesAfter)
        return other;
    // The set yields the two parents in no fixed order, so each is tried as the source.
    for (int from = 0; from < 2; ++from) {
        const QUuid &source = changed[size_t(from)];
        const QUuid &target = changed[size_t(1 - from)];
        const RowEdit taken = compareRows(rowsUnder(before, source), rowsUnder(after, source));
        const RowEdit put = compareRows(rowsUnder(before, target), rowsUnder(after, target));
        if (taken.kind != RowEdit::Kind::remove || taken.first != taken.last || put.kind != RowEdit::Kind::insert
            || put.first != put.last
            || rowsUnder(before, source)[size_t(taken.first)] != rowsUnder(after, target)[size_t(put.first)])
            continue;
        RowEdit edit;
        edit.kind = RowEdit::Kind::move;
        edit.parent = source;
        edit.first = edit.last = taken.first;
        edit.destination = target;
        // The target loses no row, so the position counted in the tree after is also right for the
        // tree before.
        edit.destinationRow = put.first;
        return edit;
    }
    return other;
}

} // namespace iw::app::events
