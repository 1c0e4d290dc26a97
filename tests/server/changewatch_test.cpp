#include "server/changewatch.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using iw::server::FolderChangeWatch;

namespace {

// Writes into an existing file without replacing it, as an in-place editor does.
void appendInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(FolderChangeWatch, EveryKindOfChangeIsNoticedOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Saga"_qs);
    iw::test::writeFile(folder + u"/project.json"_qs, "{}");
    iw::test::writeFile(folder + u"/objects/a.json"_qs, "{}");
    FolderChangeWatch watch(folder);
    EXPECT_TRUE(watch.mayHaveChanged()) << "the first answer must cover what happened before the watch";
    EXPECT_FALSE(watch.mayHaveChanged());

    struct ChangeCase
    {
        const char *name;
        std::function<void()> change;
    };
    const ChangeCase cases[] = {
        { "a file written in place", [&] { appendInPlace(folder + u"/objects/a.json"_qs, " "); } },
        { "a file replaced by a rename",
            [&] {
                iw::test::writeFile(folder + u"/objects/a.json.tmp"_qs, "{ }");
                QFile::remove(folder + u"/objects/a.json"_qs);
                ASSERT_TRUE(QFile::rename(folder + u"/objects/a.json.tmp"_qs, folder + u"/objects/a.json"_qs));
            } },
        { "a file added", [&] { iw::test::writeFile(folder + u"/objects/b.json"_qs, "{}"); } },
        { "a file removed", [&] { ASSERT_TRUE(QFile::remove(folder + u"/objects/b.json"_qs)); } },
        { "a folder added", [&] { ASSERT_TRUE(QDir().mkpath(folder + u"/taxonomy"_qs)); } },
        { "a file added in the new folder", [&] { iw::test::writeFile(folder + u"/taxonomy/c.json"_qs, "{}"); } },
        { "a file in the new folder written in place", [&] { appendInPlace(folder + u"/taxonomy/c.json"_qs, " "); } },
        { "the top file written in place", [&] { appendInPlace(folder + u"/project.json"_qs, " "); } },
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(watch.mayHaveChanged());
        EXPECT_FALSE(watch.mayHaveChanged());
    }
    watch.markPending();
    EXPECT_TRUE(watch.mayHaveChanged());
}
