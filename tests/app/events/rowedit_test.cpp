// The edit between two trees of rows, as the item models tell it to their
// views: one insertion, removal or move when that is all that happened,
// anything else a reset.

#include "app/events/rowedit.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <map>

using iw::app::events::findRowEdit;
using iw::app::events::RowEdit;
using iw::app::events::RowTree;

namespace {

// The id is hashed from the name alone, so two trees parsed separately give the same row the same
// id. A name therefore stands for one row and must not appear twice in a tree.
QUuid rowUuid(QStringView name)
{
    return QUuid::createUuidV5(QUuid(), name.toString());
}

// Reads "a[b,c],d": names, each node's children in brackets after it.
RowTree rowTreeOf(const QString &text)
{
    RowTree tree;
    // A stack of the open parents. The null id at the bottom is the key of the top rows, so
    // "a[b,c],d" ends as null: a, d and a: b, c. A row without children gets no entry.
    std::vector<QUuid> parents { QUuid() };
    QString name;
    const auto flush = [&] {
        // After a closing bracket the name is already empty, so the comma in "a[b],c" adds no
        // blank row.
        if (!name.isEmpty())
            tree[parents.back()].push_back(rowUuid(name));
        name.clear();
    };
    for (const QChar c : text) {
        if (c == u'[') {
            // Copied because the flush clears the name. The flush must come before the push, or
            // the row would be listed among its own children.
            const QString parent = name;
            flush();
            parents.push_back(rowUuid(parent));
        } else if (c == u']') {
            // The last child has no comma after it and must be stored while its parent is still on
            // the stack.
            flush();
            parents.pop_back();
        } else if (c == u',') {
            flush();
        } else {
            name += c;
        }
    }
    flush();
    return tree;
}

QString describeEdit(const RowEdit &edit)
{
    // An id can't be turned back into a name, so the known names are hashed again. A parent
    // missing from this list would print as an empty string.
    std::map<QUuid, QString> names { { QUuid(), u"top"_qs } };
    for (const QString &name : { u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"x"_qs, u"y"_qs })
        names[rowUuid(name)] = name;
    switch (edit.kind) {
    case RowEdit::Kind::none:
        return u"none"_qs;
    case RowEdit::Kind::other:
        return u"other"_qs;
    case RowEdit::Kind::insert:
    case RowEdit::Kind::remove:
        return u"%1 %2 %3..%4"_qs.arg(edit.kind == RowEdit::Kind::insert ? u"insert"_qs : u"remove"_qs,
            names[edit.parent], QString::number(edit.first), QString::number(edit.last));
    case RowEdit::Kind::move:
        // The destination row is counted with the moved row still in place: "a,b,c" to "b,c,a"
        // moves row 0 before 3, not before 2.
        return u"move %1 %2 to %3 before %4"_qs.arg(names[edit.parent], QString::number(edit.first),
            names[edit.destination], QString::number(edit.destinationRow));
    }
    return {};
}

} // namespace

TEST(RowEdit, FindsTheOneEditOrAsksForAReset)
{
    // Rows below an inserted, removed or moved row travel with it and aren't reported: "a[b[c]],d"
    // to "d" is one removal. A move that also changes the rows below it is "other".
    const struct
    {
        const char *name;
        const char *before;
        const char *after;
        const char *edit;
    } rows[] = {
        { "the same rows", "a[b,c],d", "a[b,c],d", "none" },
        { "a row at the front", "a,b", "x,a,b", "insert top 0..0" },
        { "two rows at the end of a child list", "a[b],c", "a[b,x,y],c", "insert a 1..2" },
        { "a row with rows below it", "a,b", "a,x[y],b", "insert top 1..1" },
        { "a row from the middle", "a,b,c", "a,c", "remove top 1..1" },
        { "a row with everything below it", "a[b[c]],d", "d", "remove top 0..0" },
        { "the first row to the end", "a,b,c", "b,c,a", "move top 0 to top before 3" },
        { "the last row to the front", "a,b,c", "c,a,b", "move top 2 to top before 0" },
        { "two neighbours swapped", "a,b,c", "a,c,b", "move top 1 to top before 3" },
        { "a row under another parent", "a[b,c],d[e]", "a[c],d[b,e]", "move a 0 to d before 0" },
        { "a row under a parent without rows", "a[b],d", "a,d[b]", "move a 0 to d before 0" },
        { "a row moved and changed below", "a[b[c]],d", "a,d[b]", "other" },
        { "two rows moved", "a,b,c,d", "b,a,d,c", "other" },
        { "a row replaced", "a,b", "a,x", "other" },
        { "an insert and a remove", "a[b],c", "a,c[x]", "other" },
        { "an old row under a new one", "a,b", "x[a],b", "other" },
        { "rows reordered below and inserted above", "a[b,c]", "x,a[c,b]", "other" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describeEdit(findRowEdit(
                      rowTreeOf(QString::fromLatin1(row.before)), rowTreeOf(QString::fromLatin1(row.after)))),
            QString::fromLatin1(row.edit));
    }
}
