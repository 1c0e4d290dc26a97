#include "app/workspace/workingcopy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The sums a working folder's marker is made of follow the folder's stamps
// file by file: moved by the files that changed, they give what hashing
// every stamp afresh gives.

using namespace iw::app;
using filestore::FileStamp;
using filestore::StampSnapshot;

namespace {

FileStamp stamp(qint64 size, quint64 inode)
{
    FileStamp result;
    result.size = size;
    result.modifiedNs = 1000 + size;
    result.changedNs = 2000 + size;
    result.inode = inode;
    return result;
}

} // namespace

TEST(FolderStampsSums, MoveWithTheStamps)
{
    // One file's stamp set (nullopt: the file removed) in the text or the
    // media table.
    struct Move
    {
        bool text;
        QString path;
        std::optional<FileStamp> stamp;
    };
    struct Case
    {
        const char *name;
        std::vector<Move> moves;
    };
    const QString a = QStringLiteral("objects/a.json");
    const QString b = QStringLiteral("objects/b.json");
    const QString c = QStringLiteral("objects/c.json");
    const QString map = QStringLiteral("assets/map.png");
    FileStamp aTimeMoved = stamp(10, 2);
    aTimeMoved.modifiedNs += 1;
    const Case cases[] = {
        { "nothing changed", {} },
        { "one file rewritten", { { true, b, stamp(7, 90) } } },
        { "only the time moved", { { true, a, aTimeMoved } } },
        { "a file added and one removed",
            { { true, QStringLiteral("objects/new.json"), stamp(4, 91) }, { true, c, std::nullopt } } },
        { "one file rewritten twice", { { true, b, stamp(8, 95) }, { true, b, stamp(9, 96) } } },
        { "every text file removed",
            { { true, QStringLiteral("project.json"), std::nullopt }, { true, a, std::nullopt },
                { true, b, std::nullopt }, { true, QStringLiteral("objects/new.json"), std::nullopt } } },
        { "a media file replaced", { { false, map, stamp(900, 92) } } },
        { "the same path among the text files too", { { true, map, stamp(800, 93) } } },
        { "a name outside ASCII", { { true, QStringLiteral("objects/Æsir ñ.json"), stamp(5, 94) } } },
        { "a file that is not there removed", { { true, QStringLiteral("objects/none.json"), std::nullopt } } },
    };
    StampSnapshot text;
    StampSnapshot hash;
    text.stamps.insert(QStringLiteral("project.json"), stamp(100, 1));
    text.stamps.insert(a, stamp(10, 2));
    text.stamps.insert(b, stamp(20, 3));
    text.stamps.insert(c, stamp(30, 4));
    hash.stamps.insert(map, stamp(500, 5));

    // One set of sums through every case in turn, as saves one after
    // another move them: the stamp a file had comes out, its new one goes in.
    workspace::FolderStampsSums sums = workspace::FolderStampsSums::of(text, hash);
    EXPECT_EQ(sums.digest(), workspace::folderStampsDigest(text, hash));
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        for (const Move &move : each.moves) {
            StampSnapshot &table = move.text ? text : hash;
            if (const auto old = table.stamps.constFind(move.path); old != table.stamps.cend())
                sums.remove(move.path, old.value());
            if (move.stamp) {
                sums.add(move.path, *move.stamp);
                table.stamps.insert(move.path, *move.stamp);
            } else {
                table.stamps.remove(move.path);
            }
        }
        const QString fresh = workspace::folderStampsDigest(text, hash);
        EXPECT_EQ(sums.digest(), fresh);
        EXPECT_EQ(workspace::FolderStampsSums::of(text, hash).digest(), fresh);
    }

    // Taking a file out and putting it back in gives the sums back.
    const QString before = sums.digest();
    sums.remove(QStringLiteral("objects/Æsir ñ.json"), stamp(5, 94));
    EXPECT_NE(sums.digest(), before);
    sums.add(QStringLiteral("objects/Æsir ñ.json"), stamp(5, 94));
    EXPECT_EQ(sums.digest(), before);
}

// Markers written by earlier versions hold the digest of their folder's
// stamps: the same stamps must give the same digest, for a few files and for
// a folder large enough to be summed on several threads.
TEST(FolderStampsSums, GiveTheDigestEarlierMarkersHold)
{
    StampSnapshot few;
    few.stamps.insert(QStringLiteral("project.json"), stamp(100, 1));
    few.stamps.insert(QStringLiteral("objects/a.json"), stamp(10, 2));
    few.stamps.insert(QStringLiteral("objects/Æsir ñ.json"), stamp(5, 94));
    StampSnapshot many;
    for (int i = 0; i < 10000; ++i)
        many.stamps.insert(QStringLiteral("objects/%1.json").arg(i, 5, 10, QLatin1Char('0')), stamp(i, quint64(i) + 7));
    StampSnapshot media;
    media.stamps.insert(QStringLiteral("assets/map.png"), stamp(500, 5));
    struct Case
    {
        const char *name;
        const StampSnapshot &text;
        const char *digest;
    };
    const Case cases[] = {
        { "a few files", few, "4-a6214cc25a810ee3c2b6dbd4358b3e22" },
        { "ten thousand files", many, "10001-5a092f0f1c8a21344e939adb5e970882" },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(workspace::folderStampsDigest(each.text, media), QLatin1StringView(each.digest));
    }
}
