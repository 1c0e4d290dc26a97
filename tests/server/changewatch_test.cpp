/*
 * Makes real changes to a temporary folder and checks what FolderChangeWatch reports after each
 * one. An answer either names the changed files or sets anything, which means a walk of the folder
 * is needed. Taking an answer empties the watch, so a second take straight after must report none.
 * The cases share one folder and one watch and build on each other, so their order matters.
 */
#include "server/changewatch.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using iw::server::FolderChanges;
using iw::server::FolderChangeWatch;

namespace {

// Writes into an existing file without replacing it, as an in-place editor does.
void appendInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The write is buffered. The QFile destructor flushes and closes it on return, so the bytes
    // are on disk before the caller asks the watch.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(FolderChangeWatch, EveryKindOfChangeIsNoticedOnceAndFilesAreNamed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Saga"_qs);
    iw::test::writeFile(folder + u"/project.json"_qs, "{}");
    iw::test::writeFile(folder + u"/objects/a.json"_qs, "{}");
    FolderChangeWatch watch(folder);
    EXPECT_TRUE(watch.takeChanges().anything) << "the first answer must cover what happened before the watch";
    EXPECT_TRUE(watch.takeChanges().none());

    struct ChangeCase
    {
        const char *name;
        std::function<void()> change;
        // The files named; empty when only a walk can tell.
        QStringList files;
    };
    // Later cases need what earlier ones left: b.json is added and then removed, and taxonomy is
    // created, filled, renamed to kinds and at last removed. Moving or dropping a case breaks
    // those after it.
    const ChangeCase cases[] = {
        { "a file written in place", [&] { appendInPlace(folder + u"/objects/a.json"_qs, " "); },
            { u"objects/a.json"_qs } },
        { "a file replaced by a rename",
            [&] {
                iw::test::writeFile(folder + u"/objects/a.json.tmp"_qs, "{ }");
                // QFile::rename does not overwrite an existing target, so the old file has to go
                // first.
                QFile::remove(folder + u"/objects/a.json"_qs);
                ASSERT_TRUE(QFile::rename(folder + u"/objects/a.json.tmp"_qs, folder + u"/objects/a.json"_qs));
            },
            { u"objects/a.json"_qs, u"objects/a.json.tmp"_qs } },
        { "a file added", [&] { iw::test::writeFile(folder + u"/objects/b.json"_qs, "{}"); },
            { u"objects/b.json"_qs } },
        { "a file removed", [&] { ASSERT_TRUE(QFile::remove(folder + u"/objects/b.json"_qs)); },
            { u"objects/b.json"_qs } },
        { "a folder added", [&] { ASSERT_TRUE(QDir().mkpath(folder + u"/taxonomy"_qs)); }, {} },
        { "a file added in the new folder", [&] { iw::test::writeFile(folder + u"/taxonomy/c.json"_qs, "{}"); },
            { u"taxonomy/c.json"_qs } },
        { "a file in the new folder written in place", [&] { appendInPlace(folder + u"/taxonomy/c.json"_qs, " "); },
            { u"taxonomy/c.json"_qs } },
        { "the top file written in place", [&] { appendInPlace(folder + u"/project.json"_qs, " "); },
            { u"project.json"_qs } },
        { "a folder renamed", [&] { ASSERT_TRUE(QDir(folder).rename(u"taxonomy"_qs, u"kinds"_qs)); }, {} },
        { "a file in the renamed folder written in place", [&] { appendInPlace(folder + u"/kinds/c.json"_qs, " "); },
            { u"kinds/c.json"_qs } },
        { "a folder removed", [&] { ASSERT_TRUE(QDir(folder + u"/kinds"_qs).removeRecursively()); }, {} },
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        FolderChanges changes = watch.takeChanges();
        // Exactly one kind of answer is expected: "a folder added" lists no files, so anything
        // must be true, while "a file added" names objects/b.json and anything must be false.
        EXPECT_EQ(changes.anything, c.files.isEmpty());
        // The order of the names is not under test. Sorting matches the expected lists, where
        // a.json stands before a.json.tmp.
        changes.files.sort();
        EXPECT_EQ(changes.files, c.files);
        EXPECT_TRUE(watch.takeChanges().none());
    }
    // Nothing changed on disk here, so the mark alone must make the next answer ask for a walk.
    watch.markPending();
    EXPECT_TRUE(watch.takeChanges().anything);
}
