#include "app/persistence/threewaymerge.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace iw::app::persistence;
using K = MergeChunkKind;

namespace {

QString lines(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *line : list)
        out.append(QString::fromUtf8(line));
    return out.join(u'\n');
}

// Each side's lines, read through the chunks in order, give back its text.
void expectChunksCoverTheTexts(const std::vector<MergeChunk> &chunks, const QString &base, const QString &local,
    const QString &remote, const char *name)
{
    QStringList b, l, r;
    for (const MergeChunk &chunk : chunks) {
        b.append(QStringList(chunk.base.begin(), chunk.base.end()));
        l.append(QStringList(chunk.local.begin(), chunk.local.end()));
        r.append(QStringList(chunk.remote.begin(), chunk.remote.end()));
    }
    EXPECT_EQ(b.join(u'\n'), base) << name;
    EXPECT_EQ(l.join(u'\n'), local) << name;
    EXPECT_EQ(r.join(u'\n'), remote) << name;
}

} // namespace

TEST(ThreeWayMerge, Cases)
{
    struct Case
    {
        const char *name;
        QString base;
        QString local;
        QString remote;
        std::vector<K> kinds;
        QString withMarkers;
        QString preferLocal;
        QString preferRemote;
    };
    const QString abc = lines({ "a", "b", "c" });
    const QString conflictText = lines({ "a", "<<<<<<< local", "x", "=======", "y", ">>>>>>> remote", "c" });
    const Case cases[] = {
        { "all equal", abc, abc, abc, { K::Unchanged }, abc, abc, abc },
        { "separate edits", abc, lines({ "a", "x", "c" }), lines({ "a", "b", "y" }),
            { K::Unchanged, K::LocalChanged, K::RemoteChanged }, lines({ "a", "x", "y" }), lines({ "a", "x", "y" }),
            lines({ "a", "x", "y" }) },
        { "same edit on both sides", abc, lines({ "a", "x", "c" }), lines({ "a", "x", "c" }),
            { K::Unchanged, K::BothChanged, K::Unchanged }, lines({ "a", "x", "c" }), lines({ "a", "x", "c" }),
            lines({ "a", "x", "c" }) },
        { "colliding edits", abc, lines({ "a", "x", "c" }), lines({ "a", "y", "c" }),
            { K::Unchanged, K::Conflict, K::Unchanged }, conflictText, lines({ "a", "x", "c" }),
            lines({ "a", "y", "c" }) },
        { "different insertions at one place", lines({ "a", "b" }), lines({ "a", "L", "b" }), lines({ "a", "R", "b" }),
            { K::Unchanged, K::Conflict, K::Unchanged },
            lines({ "a", "<<<<<<< local", "L", "=======", "R", ">>>>>>> remote", "b" }), lines({ "a", "L", "b" }),
            lines({ "a", "R", "b" }) },
        { "overlap with one line in common", lines({ "a", "b", "c", "d" }), lines({ "a", "x", "y", "d" }),
            lines({ "a", "b", "y", "d" }), { K::Unchanged, K::Conflict, K::Unchanged },
            lines({ "a", "<<<<<<< local", "x", "y", "=======", "b", "y", ">>>>>>> remote", "d" }),
            lines({ "a", "x", "y", "d" }), lines({ "a", "b", "y", "d" }) },
        { "touching edits stay apart", lines({ "a", "b", "c", "d" }), lines({ "a", "c", "d" }),
            lines({ "a", "b", "y", "d" }), { K::Unchanged, K::LocalChanged, K::RemoteChanged, K::Unchanged },
            lines({ "a", "y", "d" }), lines({ "a", "y", "d" }), lines({ "a", "y", "d" }) },
        { "empty base", QString(), lines({ "x" }), lines({ "y" }), { K::Conflict },
            lines({ "<<<<<<< local", "x", "=======", "y", ">>>>>>> remote" }), lines({ "x" }), lines({ "y" }) },
        { "final line feed kept", lines({ "a", "b", "" }), lines({ "a", "B", "" }), lines({ "a", "b", "" }),
            { K::Unchanged, K::LocalChanged, K::Unchanged }, lines({ "a", "B", "" }), lines({ "a", "B", "" }),
            lines({ "a", "B", "" }) },
    };
    for (const Case &c : cases) {
        const std::vector<MergeChunk> chunks = threeWayMerge(c.base, c.local, c.remote);
        std::vector<K> kinds;
        for (const MergeChunk &chunk : chunks)
            kinds.push_back(chunk.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        expectChunksCoverTheTexts(chunks, c.base, c.local, c.remote, c.name);
        const bool conflicts = std::find(c.kinds.begin(), c.kinds.end(), K::Conflict) != c.kinds.end();
        EXPECT_EQ(hasMergeConflicts(chunks), conflicts) << c.name;
        EXPECT_EQ(mergedTextWithMarkers(chunks, QStringLiteral("local"), QStringLiteral("remote")), c.withMarkers)
            << c.name;
        EXPECT_EQ(mergedTextPreferring(chunks, true), c.preferLocal) << c.name;
        EXPECT_EQ(mergedTextPreferring(chunks, false), c.preferRemote) << c.name;
    }
}

TEST(ThreeWayMerge, ConflictChunkHoldsEachSide)
{
    const auto chunks = threeWayMerge(lines({ "a", "b" }), lines({ "a", "L", "b" }), lines({ "a", "R", "b" }));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_TRUE(chunks[1].base.empty());
    EXPECT_EQ(chunks[1].local, std::vector<QString> { QStringLiteral("L") });
    EXPECT_EQ(chunks[1].remote, std::vector<QString> { QStringLiteral("R") });
}

// Edits of the two sides in separate stretches of a longer text merge
// without conflict into the text that has both.
TEST(ThreeWayMerge, NonOverlappingEditsMergeCleanly)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        QStringList base;
        for (int i = 0; i < 120; ++i)
            base.append(QStringLiteral("line %1").arg(i));
        QStringList local = base;
        QStringList remote = base;
        QStringList both = base;
        // Every 12 lines one side edits the block (replace, delete or insert),
        // sides alternating in random order; blocks are far apart.
        for (int block = 110; block >= 0; block -= 12) {
            QStringList &side = rng() % 2 ? local : remote;
            const int at = block + static_cast<int>(rng() % 4);
            const QString text = QStringLiteral("edit %1.%2").arg(round).arg(block);
            switch (rng() % 3) {
            case 0:
                side[at] = text;
                both[at] = text;
                break;
            case 1:
                side.removeAt(at);
                both.removeAt(at);
                break;
            default:
                side.insert(at, text);
                both.insert(at, text);
                break;
            }
        }
        const auto chunks = threeWayMerge(base.join(u'\n'), local.join(u'\n'), remote.join(u'\n'));
        ASSERT_FALSE(hasMergeConflicts(chunks)) << round;
        EXPECT_EQ(mergedTextWithMarkers(chunks, QStringLiteral("local"), QStringLiteral("remote")), both.join(u'\n'))
            << round;
    }
}
