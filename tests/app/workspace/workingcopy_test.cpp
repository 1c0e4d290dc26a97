#include "app/workspace/workingcopy.h"

#include <gtest/gtest.h>

#include <functional>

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

TEST(FolderStampsMemo, MovesWithTheStamps)
{
    struct Case
    {
        const char *name;
        std::function<void(StampSnapshot &text, StampSnapshot &hash)> change;
    };
    const Case cases[] = {
        { "nothing changed", [](StampSnapshot &, StampSnapshot &) {} },
        { "one file rewritten",
            [](StampSnapshot &text, StampSnapshot &) {
                text.stamps.insert(QStringLiteral("objects/b.json"), stamp(7, 90));
            } },
        { "only the time moved",
            [](StampSnapshot &text, StampSnapshot &) {
                text.stamps[QStringLiteral("objects/a.json")].modifiedNs += 1;
            } },
        { "a file added and one removed",
            [](StampSnapshot &text, StampSnapshot &) {
                text.stamps.insert(QStringLiteral("objects/new.json"), stamp(4, 91));
                text.stamps.remove(QStringLiteral("objects/c.json"));
            } },
        { "every text file removed", [](StampSnapshot &text, StampSnapshot &) { text.stamps.clear(); } },
        { "a media file replaced",
            [](StampSnapshot &, StampSnapshot &hash) {
                hash.stamps.insert(QStringLiteral("assets/map.png"), stamp(900, 92));
            } },
        { "the same path among the text files too",
            [](StampSnapshot &text, StampSnapshot &) {
                text.stamps.insert(QStringLiteral("assets/map.png"), stamp(800, 93));
            } },
        { "a name outside ASCII",
            [](StampSnapshot &text, StampSnapshot &) {
                text.stamps.insert(QStringLiteral("objects/Æsir ñ.json"), stamp(5, 94));
            } },
    };
    StampSnapshot text;
    StampSnapshot hash;
    text.stamps.insert(QStringLiteral("project.json"), stamp(100, 1));
    text.stamps.insert(QStringLiteral("objects/a.json"), stamp(10, 2));
    text.stamps.insert(QStringLiteral("objects/b.json"), stamp(20, 3));
    text.stamps.insert(QStringLiteral("objects/c.json"), stamp(30, 4));
    hash.stamps.insert(QStringLiteral("assets/map.png"), stamp(500, 5));

    // One memo through every case in turn, as saves one after another use it.
    workspace::FolderStampsMemo memo;
    EXPECT_EQ(memo.sums(text, hash).digest(), workspace::folderStampsDigest(text, hash));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change(text, hash);
        const QString fresh = workspace::folderStampsDigest(text, hash);
        EXPECT_EQ(memo.sums(text, hash).digest(), fresh);
        EXPECT_EQ(workspace::FolderStampsSums::of(text, hash).digest(), fresh);
    }

    // Taking a file out and putting it back in gives the sums back.
    workspace::FolderStampsSums sums = workspace::FolderStampsSums::of(text, hash);
    const QString before = sums.digest();
    sums.remove(QStringLiteral("project.json"), stamp(100, 1));
    EXPECT_NE(sums.digest(), before);
    sums.add(QStringLiteral("project.json"), stamp(100, 1));
    EXPECT_EQ(sums.digest(), before);
}
