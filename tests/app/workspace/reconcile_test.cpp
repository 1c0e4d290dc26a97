/*
 * Checks the three-way merge of project files, where base is the common starting point, local the
 * program's version and remote the one on disk. planMerge() goes through maps of files by path and
 * mergeFile() judges a single one. Their results pass to collectMergedFiles() or applyMergePlan(),
 * which sort them into texts to write and paths to delete, and the latter refuses a plan with
 * conflicts or broken JSON. The early tests work on strings in memory; the last two write into
 * temporary folders and look at what is left there.
 */
#include "app/workspace/reconcile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::filestore;
using namespace iw::app::workspace;

namespace {

// The ending matters: a text that is not JSON is refused under this name, while the same text
// passes as `notes.md`.
const QString kObject = QStringLiteral("objects/a.json");

// Puts body and title on separate lines with the unchanged id between them, so an edit of one does
// not touch the other in a merge by lines. The strings go in unescaped: a line break in a body
// must be given as `\\n` in C++ to become `\n` in the JSON.
QString json(const char *title, const char *body)
{
    return QStringLiteral("{\n    \"body\": \"%1\",\n    \"id\": \"x\",\n    \"title\": \"%2\"\n}\n")
        .arg(QString::fromUtf8(body), QString::fromUtf8(title));
}

} // namespace

// Which member changed decides as much as which side did. With base T/B, local L/B and remote T/R
// merge cleanly, as title and body each changed on one side. L/B against R/B is a conflict over
// the title, but T/L against T/R changes one body twice and keeps both. The same change on both
// sides is `identical`, whereas the same new file on both counts as `mergedCleanly`.
TEST(Reconcile, OutcomeForEachCombinationOfSides)
{
    const QString base = json("T", "B");
    struct Row
    {
        const char *name;
        // An empty optional means that the file does not exist on that side, which is different
        // from a file without text.
        std::optional<QString> base, local, remote;
        std::optional<FileMergeKind> kind; // none: no result at all
    } rows[] = {
        { "identical", base, json("X", "B"), json("X", "B"), FileMergeKind::identical },
        { "changed locally", base, json("X", "B"), base, FileMergeKind::changedLocally },
        { "changed on disk", base, base, json("X", "B"), FileMergeKind::changedOnDisk },
        { "merged cleanly", base, json("L", "B"), json("T", "R"), FileMergeKind::mergedCleanly },
        { "conflict", base, json("L", "B"), json("R", "B"), FileMergeKind::conflict },
        { "added locally", std::nullopt, base, std::nullopt, FileMergeKind::addedLocally },
        { "added on disk", std::nullopt, std::nullopt, base, FileMergeKind::addedOnDisk },
        { "added the same", std::nullopt, base, base, FileMergeKind::mergedCleanly },
        { "add conflict", std::nullopt, json("L", "B"), json("R", "B"), FileMergeKind::addConflict },
        { "deleted locally", base, std::nullopt, base, FileMergeKind::deletedLocally },
        { "deleted on disk", base, base, std::nullopt, FileMergeKind::deletedOnDisk },
        { "delete conflict", base, std::nullopt, json("R", "B"), FileMergeKind::deleteConflict },
        { "changed here, deleted on disk: kept", base, json("X", "B"), std::nullopt, FileMergeKind::keptDeletedOnDisk },
        { "one body changed on both sides: both kept", base, json("T", "L"), json("T", "R"), FileMergeKind::keptBoth },
        { "deleted on both", base, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TextFiles b, l, r;
        // A missing side must stay out of its map altogether, since absence from the map is how
        // planMerge() learns that a file was not there.
        if (row.base)
            b.insert(kObject, *row.base);
        if (row.local)
            l.insert(kObject, *row.local);
        if (row.remote)
            r.insert(kObject, *row.remote);
        const auto results = planMerge(b, l, r);
        if (!row.kind) {
            EXPECT_TRUE(results.empty());
            continue;
        }
        // Has to stop the test on failure, as the next line reads the first element.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].kind, *row.kind);
    }
}

TEST(Reconcile, CleanMergeHoldsBothEditsAndConflictHoldsMarkers)
{
    const QString base = json("T", "B");
    const FileMergeResult clean = mergeFile(kObject, base, json("L", "B"), json("T", "R"));
    // The title comes from local and the body from remote.
    EXPECT_EQ(clean.mergedText, json("L", "R"));

    const FileMergeResult conflict = mergeFile(kObject, base, json("L", "B"), json("R", "B"));
    EXPECT_TRUE(isConflict(conflict));
    EXPECT_TRUE(conflict.conflictText.contains(QStringLiteral("<<<<<<< local\n")));
    EXPECT_TRUE(conflict.conflictText.contains(QStringLiteral(">>>>>>> remote\n")));
    // The markers go into `conflictText` alone. `mergedText` falls back to the local version, so
    // it is still valid JSON but lacks the other side's edit.
    EXPECT_EQ(conflict.mergedText, json("L", "B"));
    EXPECT_EQ(conflict.localText, json("L", "B"));
    EXPECT_EQ(conflict.remoteText, json("R", "B"));
}

// A document's body is one line of its file: two edits of it would always
// collide line by line. They are merged as text instead, in the lines of
// the body, and where both changed the same lines both versions stay.
TEST(Reconcile, ABodyChangedOnBothSidesIsMergedByItsOwnLines)
{
    // Reads the body back through the JSON parser, which turns `\n` into real line breaks. If the
    // merged text were not valid JSON this would give an empty string, and the comparisons would
    // fail.
    const auto bodyOf = [](const QString &text) {
        return QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("body")).toString();
    };
    const QString base = json("T", "one\\ntwo\\nthree");
    // Local changes the first line of the body, remote the third and also the title. In the file
    // both edits hit the same line, so the clean result shows that the body was merged by its own
    // lines.
    const FileMergeResult apart
        = mergeFile(kObject, base, json("T", "ONE\\ntwo\\nthree"), json("Renamed", "one\\ntwo\\nTHREE"));
    EXPECT_EQ(apart.kind, FileMergeKind::mergedCleanly);
    EXPECT_EQ(bodyOf(apart.mergedText), QStringLiteral("ONE\ntwo\nTHREE"));
    EXPECT_EQ(QJsonDocument::fromJson(apart.mergedText.toUtf8()).object().value(QStringLiteral("title")).toString(),
        QStringLiteral("Renamed"));

    // Both sides change the second line. The markers enclose just that line, and `one` and
    // `three`, the same on both sides, appear once around them.
    const FileMergeResult both
        = mergeFile(kObject, base, json("T", "one\\nmine\\nthree"), json("T", "one\\ntheirs\\nthree"));
    EXPECT_EQ(both.kind, FileMergeKind::keptBoth);
    EXPECT_FALSE(isConflict(both));
    EXPECT_TRUE(keptBothSides(both.kind));
    EXPECT_EQ(bodyOf(both.mergedText),
        QStringLiteral("one\n<<<<<<< your version\nmine\n=======\ntheirs\n>>>>>>> the version saved by another "
                       "program\nthree"));
    // Keeping both versions does not hold up the plan: the markers sit inside the body string, so
    // the file is still valid JSON.
    EXPECT_TRUE(applyMergePlan({ both }).ok);

    // Anything else both sides changed differently stays a conflict.
    const FileMergeResult titles = mergeFile(kObject, base, json("Mine", "one\\nmine\\nthree"), json("Theirs", "one"));
    EXPECT_EQ(titles.kind, FileMergeKind::conflict);
}

TEST(Reconcile, InvalidJsonIsNeverWritten)
{
    // Both sides append a member after the last one: the merged text lacks a
    // comma and is no longer JSON.
    const QString base = QStringLiteral("{\n    \"a\": 1\n}\n");
    const QString local = QStringLiteral("{\n    \"a\": 1,\n    \"b\": 2\n}\n");
    const QString remote = QStringLiteral("{\n    \"a\": 1\n}\n");
    // Put together by hand and labelled `mergedCleanly`, so the kind gives no warning and just the
    // check of the text can stop it. The comma after `1` is missing.
    FileMergeResult broken;
    broken.path = kObject;
    broken.kind = FileMergeKind::mergedCleanly;
    broken.mergedText = QStringLiteral("{\n    \"a\": 1\n    \"b\": 2\n}\n");
    EXPECT_FALSE(isValidMergedText(kObject, broken.mergedText));
    EXPECT_TRUE(isValidMergedText(QStringLiteral("notes.md"), broken.mergedText));

    const MergedFiles collected = collectMergedFiles({ broken });
    EXPECT_FALSE(collected.allValid);
    EXPECT_TRUE(collected.files.isEmpty());
    // The first result is sound, since remote equals base and local adds one member. It is still
    // not handed out: one broken file empties the whole plan.
    const MergePlanApplication applied = applyMergePlan({ mergeFile(kObject, base, local, remote), broken });
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.error, QStringLiteral("the merged file 'objects/a.json' would not be valid"));
    EXPECT_TRUE(applied.files.isEmpty());
}

TEST(Reconcile, ConflictsBlockTheAutomaticPath)
{
    const QString base = json("T", "B");
    // Both titles differ from T. As `mergedText` holds the local version on a conflict, applying
    // this plan would drop the title R without a word.
    const auto results = std::vector<FileMergeResult> { mergeFile(kObject, base, json("L", "B"), json("R", "B")) };
    EXPECT_EQ(conflictCount(results), 1);
    const MergePlanApplication applied = applyMergePlan(results);
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.error, QStringLiteral("the reconcile has conflicts to resolve first"));
}

// An object the writer deleted must stay deleted after the reconcile and the
// reload that follows it.
TEST(Reconcile, LocalDeletionReachesTheDisk)
{
    const QString base = json("T", "B");
    const QString other = QStringLiteral("objects/b.json");
    // a.json is missing from local alone and unchanged on disk, so the deletion stands. b.json is
    // changed on disk alone, so its new text is taken over.
    TextFiles b { { kObject, base }, { other, base } };
    TextFiles l { { other, base } };
    TextFiles r { { kObject, base }, { other, json("X", "B") } };
    const auto results = planMerge(b, l, r);
    const MergedFiles collected = collectMergedFiles(results);
    // Deletions travel in a list of their own. Being absent from `files` would not tell a file to
    // be removed from one that needs no write.
    EXPECT_EQ(collected.deletions, QStringList { kObject });
    EXPECT_EQ(collected.files.keys(), QStringList { other });
    const MergePlanApplication applied = applyMergePlan(results);
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(applied.deletions, QStringList { kObject });
}

TEST(Reconcile, WriteMergedFilesStaysInsideFolder)
{
    QTemporaryDir outer;
    const QString folder = outer.filePath(QStringLiteral("p"));
    QMap<QString, QString> files { { QStringLiteral("objects/a.json"), QStringLiteral("{}") },
        { QStringLiteral("../escape.json"), QStringLiteral("{}") } };
    // One refused path makes the answer false but does not hold back the others: a.json is
    // written, in a folder that did not exist before. Seen from `p`, the refused path would land
    // in `outer`.
    EXPECT_FALSE(writeMergedFiles(folder, files));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("objects/a.json"))));
    EXPECT_FALSE(QFile::exists(outer.filePath(QStringLiteral("escape.json"))));
}

// An automatic merge goes in only over the very files it was made from: one
// that another program wrote, created or removed after the merge read the
// disk fails the whole merge as a conflict, and that program's file stays
// as it left it, with nothing of the merge written.
TEST(Reconcile, AMergeGoesOnlyOverTheFilesItWasMadeFrom)
{
    const QString projectFile = QStringLiteral("project.json");
    const QString created = QStringLiteral("objects/new.json");
    const QString deleted = QStringLiteral("objects/old.json");
    struct Row
    {
        const char *name;
        // The other program's write after the merge read the disk; empty
        // path for none.
        QString path;
        QByteArray bytes;
        // When set, the file at `path` is removed instead of written, and `bytes` is not used.
        bool removes = false;
    } rows[] = {
        { "nothing changed since", QString(), QByteArray() },
        { "a merged file rewritten", projectFile, "{\"theirs\": 1}\n" },
        { "a file the merge creates made first", created, "{\"theirs\": 2}\n" },
        { "a file the merge deletes rewritten", deleted, "{\"theirs\": 3}\n" },
        { "a merged file removed", projectFile, QByteArray(), true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        ASSERT_TRUE(folder.mkpath(QStringLiteral("objects")));
        // Opening with WriteOnly empties an existing file, so the same helper serves for the first
        // state and for the other program's rewrite. The file is closed on return, before the
        // merge looks at it.
        const auto put = [&folder](const QString &path, const QByteArray &bytes) {
            QFile file(folder.filePath(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        };
        const auto read = [&folder](const QString &path) {
            QFile file(folder.filePath(path));
            // The placeholder keeps a missing file apart from an empty one, which would read as no
            // bytes at all.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
        };
        put(projectFile, "{\"v\": 0}\n");
        put(deleted, "{\"old\": true}\n");
        // What the merge read from disk. objects/new.json has no entry, which records that it did
        // not exist, and that is how a file made there in the meantime can be recognised.
        const TextFiles seen { { projectFile, QStringLiteral("{\"v\": 0}\n") },
            { deleted, QStringLiteral("{\"old\": true}\n") } };
        if (row.removes)
            ASSERT_TRUE(QFile::remove(folder.filePath(row.path)));
        else if (!row.path.isEmpty())
            put(row.path, row.bytes);

        const QMap<QString, QString> files { { projectFile, QStringLiteral("{\"v\": 1}\n") },
            { created, QStringLiteral("{\"new\": true}\n") } };
        // Writes two files and deletes one, handing over `seen` to be compared with the disk. In
        // the row where project.json was rewritten, the disk holds `theirs` where `seen` has `v`
        // 0, so the call must fail.
        const iw::core::foundation::Result<void> written
            = writeMergeChanges(dir.path(), files, { deleted }, false, nullptr, &seen);
        if (row.path.isEmpty()) {
            ASSERT_TRUE(written.ok()) << written.message().toStdString();
            EXPECT_EQ(read(projectFile), QByteArray("{\"v\": 1}\n"));
            EXPECT_EQ(read(created), QByteArray("{\"new\": true}\n"));
            EXPECT_EQ(read(deleted), QByteArray("(none)"));
            continue;
        }
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.code(), iw::core::foundation::ErrorCode::conflict);
        // The other program's work stays as it was: its bytes are not overwritten, and a file it
        // removed is not brought back.
        EXPECT_EQ(read(row.path), row.removes ? QByteArray("(none)") : row.bytes);
        // The file named by the row was checked just above, so the remaining ones are looked at
        // here. If new.json was made first, for example, project.json must still hold `v` 0 and
        // old.json must still exist, although neither of them had changed.
        if (row.path != projectFile) {
            EXPECT_EQ(read(projectFile), QByteArray("{\"v\": 0}\n"));
        }
        if (row.path != created) {
            EXPECT_EQ(read(created), QByteArray("(none)"));
        }
        if (row.path != deleted) {
            EXPECT_EQ(read(deleted), QByteArray("{\"old\": true}\n"));
        }
    }
}
