/*
 * Merges three sets of project texts (the common base, the local side and the remote side) and
 * writes the outcome into the project folder. planMerge gives each path a kind and hands those
 * present in all three sets to mergeFile, which merges by lines and, for a JSON file whose lines
 * conflict, by values. collectMergedFiles and applyMergePlan turn the plan into files to write and
 * paths to delete; the first leaves out a text that does not parse, the second gives up on it.
 * writeMergeChanges stages the result in a save journal and commits it.
 */
#include "app/workspace/reconcile.h"

#include "app/filestore/savefile.h"
#include "app/persistence/projectfolder.h"
#include "app/persistence/savejournal.h"
#include "app/persistence/threewaymerge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <optional>
#include <set>

namespace iw::app::workspace {

namespace {

// These two mark the sides in conflictText and are not translated; the labels that can end up
// inside a document's body come from localVersionLabel and remoteVersionLabel.
const QString kLocalLabel = QStringLiteral("local");
const QString kRemoteLabel = QStringLiteral("remote");

// The kinds whose mergedText is to be written. changedOnDisk and addedOnDisk are among them, so a
// plan also writes files whose disk text is already the wanted one. Identical files, conflicts and
// deletions fall to the default.
bool isMergeable(FileMergeKind kind)
{
    switch (kind) {
    case FileMergeKind::changedLocally:
    case FileMergeKind::changedOnDisk:
    case FileMergeKind::mergedCleanly:
    case FileMergeKind::addedLocally:
    case FileMergeKind::addedOnDisk:
    case FileMergeKind::keptBoth:
    case FileMergeKind::keptDeletedOnDisk:
        return true;
    default:
        return false;
    }
}

// The labels of the two versions of a passage both sides changed.
QString localVersionLabel()
{
    // Looked up at each call, because a constant such as kLocalLabel is built before main and
    // would miss a translator installed later.
    return QCoreApplication::translate("Reconcile", "your version");
}

QString remoteVersionLabel()
{
    return QCoreApplication::translate("Reconcile", "the version saved by another program");
}

// A line merge of a JSON file fails whenever both sides changed one line,
// and a document's whole body is one line of its file. This merges the
// values instead: a member one side changed takes that side's value,
// objects are merged member by member, and a text both sides changed is
// merged line by line. Where both changed the same lines of a body, both
// versions of those lines are kept, marked (bothKept tells); anywhere else
// (a title, a number, a list both sides changed differently) that is a
// conflict: nullopt.
std::optional<QJsonValue> mergeJsonValues(
    const QString &key, const QJsonValue &base, const QJsonValue &local, const QJsonValue &remote, bool &bothKept)
{
    // A missing member arrives as an undefined value, so these three comparisons also settle
    // additions and removals. A member both sides removed is undefined on both and stays away.
    if (local == remote)
        return local;
    if (local == base)
        return remote;
    if (remote == base)
        return local;
    if (base.isObject() && local.isObject() && remote.isObject()) {
        const QJsonObject b = base.toObject();
        const QJsonObject l = local.toObject();
        const QJsonObject r = remote.toObject();
        QJsonObject merged;
        // The names of all three sides are visited, so a member that just one side added is not
        // lost.
        QStringList keys = l.keys() + r.keys() + b.keys();
        keys.removeDuplicates();
        for (const QString &member : keys) {
            const std::optional<QJsonValue> value
                = mergeJsonValues(member, b.value(member), l.value(member), r.value(member), bothKept);
            if (!value)
                return std::nullopt;
            // Undefined means the member is gone. With b at 2 in base and remote but missing
            // locally, remote equals base, the local undefined is returned, and b is left out.
            if (!value->isUndefined())
                merged.insert(member, *value);
        }
        return merged;
    }
    if (base.isString() && local.isString() && remote.isString()) {
        const auto hunks = persistence::mergeThreeWay(base.toString(), local.toString(), remote.toString());
        if (persistence::hasMergeConflicts(hunks)) {
            // The key is the member's own name and not its path, so a body at any depth may keep
            // both versions. A conflict under another name returns nullopt through each enclosing
            // object and ends the merge of the whole file.
            if (key != QStringLiteral("body"))
                return std::nullopt;
            bothKept = true;
        }
        return persistence::renderMerge(hunks, localVersionLabel(), remoteVersionLabel());
    }
    // A member removed on one side and changed on the other ends here, since the types no longer
    // agree. So does a text both sides added differently, even one named body, because it has no
    // base string.
    return std::nullopt;
}

// mergeJsonValues over three texts of one JSON file; nullopt when any of
// them is no JSON object or the values conflict.
std::optional<QString> mergeJsonFile(const QString &base, const QString &local, const QString &remote, bool &bothKept)
{
    const QJsonDocument b = QJsonDocument::fromJson(base.toUtf8());
    const QJsonDocument l = QJsonDocument::fromJson(local.toUtf8());
    const QJsonDocument r = QJsonDocument::fromJson(remote.toUtf8());
    // Text that does not parse gives a null document, which is no object either, so broken JSON
    // and a top-level array are both turned away here.
    if (!b.isObject() || !l.isObject() || !r.isObject())
        return std::nullopt;
    const std::optional<QJsonValue> merged = mergeJsonValues(QString(), b.object(), l.object(), r.object(), bothKept);
    if (!merged || !merged->isObject())
        return std::nullopt;
    // The text is built anew from the values, indented and with its members sorted by name, so it
    // can differ from both sides in layout alone.
    return QString::fromUtf8(QJsonDocument(merged->toObject()).toJson(QJsonDocument::Indented));
}

// A file removed on one side and untouched on the other is gone for good:
// the writer deleted it here, or another program deleted it on disk. Both
// must reach the disk, or the reload that follows a reconcile would bring a
// locally deleted object back.
bool isDeletion(FileMergeKind kind)
{
    return kind == FileMergeKind::deletedOnDisk || kind == FileMergeKind::deletedLocally;
}

} // namespace

// Decodes the snapshot's UTF-8 bytes, so a snapshot and a set of texts filtered by the same path
// test can be compared as strings in planMerge.
filestore::TextFiles keepProjectDataPaths(const filestore::TextSnapshot &snapshot)
{
    filestore::TextFiles kept;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        if (persistence::isProjectDataPath(it.key()))
            kept.insert(it.key(), QString::fromUtf8(it->bytes()));
    }
    return kept;
}

filestore::TextFiles keepProjectDataPaths(const filestore::TextFiles &texts)
{
    filestore::TextFiles kept;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (persistence::isProjectDataPath(it.key()))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

// All three texts must belong to existing files: an empty string here means an empty file, not a
// missing one. planMerge sorts out the missing ones before it calls this.
FileMergeResult mergeFile(const QString &path, const QString &base, const QString &local, const QString &remote)
{
    FileMergeResult result;
    result.path = path;
    // Tested first so that the same edit made on both sides counts as identical and never reaches
    // the line merge.
    if (local == remote) {
        result.kind = FileMergeKind::identical;
        result.mergedText = local;
    } else if (local == base) {
        result.kind = FileMergeKind::changedOnDisk;
        result.mergedText = remote;
    } else if (remote == base) {
        result.kind = FileMergeKind::changedLocally;
        result.mergedText = local;
    } else {
        const auto hunks = persistence::mergeThreeWay(base, local, remote);
        bool bothKept = false;
        std::optional<QString> merged;
        // The value merge is tried only after a line conflict, so a JSON file whose lines merge
        // cleanly keeps its layout. Such a clean merge may still be broken JSON, which
        // isValidMergedText finds out later.
        if (persistence::hasMergeConflicts(hunks) && path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
            merged = mergeJsonFile(base, local, remote, bothKept);
        // A value merge can set bothKept and then fail on a later member, so the flag is read only
        // when there is a merged text.
        if (merged) {
            result.kind = bothKept ? FileMergeKind::keptBoth : FileMergeKind::mergedCleanly;
            result.mergedText = *merged;
            if (bothKept) {
                result.localText = local;
                result.remoteText = remote;
            }
        } else if (persistence::hasMergeConflicts(hunks)) {
            result.kind = FileMergeKind::conflict;
            // conflictText shows both versions under their labels. mergedText is filled as well,
            // but a conflict is not mergeable, so neither collectMergedFiles nor applyMergePlan
            // passes it on for writing.
            result.conflictText = persistence::renderMerge(hunks, kLocalLabel, kRemoteLabel);
            result.mergedText = persistence::resolveMerge(hunks, true);
            result.localText = local;
            result.remoteText = remote;
        } else {
            result.kind = FileMergeKind::mergedCleanly;
            result.mergedText = persistence::renderMerge(hunks, kLocalLabel, kRemoteLabel);
        }
    }
    return result;
}

std::vector<FileMergeResult> planMerge(
    const filestore::TextFiles &base, const filestore::TextFiles &local, const filestore::TextFiles &remote)
{
    // The set drops duplicates and keeps the paths sorted, so the plan comes out in path order.
    std::set<QString> paths;
    for (const filestore::TextFiles *side : { &base, &local, &remote }) {
        for (auto it = side->cbegin(); it != side->cend(); ++it)
            paths.insert(it.key());
    }

    std::vector<FileMergeResult> results;
    for (const QString &path : paths) {
        // Presence is asked for separately because value() gives an empty string for a missing
        // path, just as for an empty file.
        const bool inBase = base.contains(path);
        const bool inLocal = local.contains(path);
        const bool inRemote = remote.contains(path);
        const QString baseText = base.value(path);
        const QString localText = local.value(path);
        const QString remoteText = remote.value(path);
        // A path only the base knows was deleted on both sides; it gets no entry, as nothing is
        // left to write or remove.
        if (!inLocal && !inRemote)
            continue;
        if (inBase && inLocal && inRemote) {
            results.push_back(mergeFile(path, baseText, localText, remoteText));
            continue;
        }
        FileMergeResult result;
        result.path = path;
        if (!inBase) {
            if (!inRemote) {
                result.kind = FileMergeKind::addedLocally;
                result.mergedText = localText;
            } else if (!inLocal) {
                result.kind = FileMergeKind::addedOnDisk;
                result.mergedText = remoteText;
            } else if (localText == remoteText) {
                // The same file added on both sides is mergedCleanly and not identical, so it is
                // written again and changedOnDisk counts it.
                result.kind = FileMergeKind::mergedCleanly;
                result.mergedText = localText;
            } else {
                // There is no common text, so the merge starts from an empty one. Differing
                // additions are a conflict whatever the hunks say, and JSON values are not tried.
                const auto hunks = persistence::mergeThreeWay(QString(), localText, remoteText);
                result.kind = FileMergeKind::addConflict;
                result.conflictText = persistence::renderMerge(hunks, kLocalLabel, kRemoteLabel);
                result.mergedText = persistence::resolveMerge(hunks, true);
                result.localText = localText;
                result.remoteText = remoteText;
            }
        } else {
            // Exactly one side has the file here, as both and neither were dealt with above.
            const QString &surviving = inLocal ? localText : remoteText;
            if (surviving == baseText) {
                // With base and local at "x" and no remote, this is deletedOnDisk. Its mergedText
                // stays empty and the path goes to the deletions, where writeMergeChanges skips it
                // if the file is already gone.
                result.kind = inLocal ? FileMergeKind::deletedOnDisk : FileMergeKind::deletedLocally;
            } else if (inLocal) {
                // What the writer changed here is kept; the deletion is
                // theirs to repeat.
                result.kind = FileMergeKind::keptDeletedOnDisk;
                result.mergedText = localText;
                result.localText = localText;
            } else {
                // The opposite case is not settled automatically: a file deleted here but changed
                // by the other program counts as a conflict, and its remote text is kept for the
                // choice.
                result.kind = FileMergeKind::deleteConflict;
                result.mergedText = surviving;
                if (inLocal)
                    result.localText = localText;
                else
                    result.remoteText = remoteText;
            }
        }
        results.push_back(std::move(result));
    }
    return results;
}

bool isConflict(const FileMergeResult &result)
{
    // These kinds are neither mergeable nor deletions, so collectMergedFiles passes over them
    // without a word; applyMergePlan refuses a plan that holds one.
    return result.kind == FileMergeKind::conflict || result.kind == FileMergeKind::addConflict
        || result.kind == FileMergeKind::deleteConflict;
}

bool keptBothSides(FileMergeKind kind)
{
    // Neither kind is a conflict, so such files go through an automatic merge and the caller has
    // to report them.
    return kind == FileMergeKind::keptBoth || kind == FileMergeKind::keptDeletedOnDisk;
}

int conflictCount(const std::vector<FileMergeResult> &results)
{
    return static_cast<int>(std::count_if(results.begin(), results.end(), isConflict));
}

bool isValidMergedText(const QString &path, const QString &text)
{
    if (!path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        return true;
    QJsonParseError error;
    // Checks the syntax alone: an array at the top level passes here, although mergeJsonFile wants
    // an object.
    QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

// Keeps going past an invalid text, so files may hold a partial result; allValid tells the caller
// that at least one was left out.
MergedFiles collectMergedFiles(const std::vector<FileMergeResult> &results)
{
    MergedFiles merged;
    for (const FileMergeResult &result : results) {
        if (isMergeable(result.kind)) {
            if (isValidMergedText(result.path, result.mergedText))
                merged.files.insert(result.path, result.mergedText);
            else
                merged.allValid = false;
        } else if (isDeletion(result.kind)) {
            merged.deletions.append(result.path);
        }
    }
    return merged;
}

MergePlanApplication applyMergePlan(const std::vector<FileMergeResult> &results)
{
    MergePlanApplication application;
    if (conflictCount(results) > 0) {
        application.error = QStringLiteral("the reconcile has conflicts to resolve first");
        return application;
    }
    for (const FileMergeResult &result : results) {
        if (isMergeable(result.kind)) {
            if (!isValidMergedText(result.path, result.mergedText)) {
                // Emptied so that a failed application does not carry the entries gathered before
                // the bad one.
                application.files.clear();
                application.deletions.clear();
                application.error = QStringLiteral("the merged file '%1' would not be valid").arg(result.path);
                return application;
            }
            application.files.insert(result.path, result.mergedText);
        } else if (isDeletion(result.kind)) {
            application.deletions.append(result.path);
        }
    }
    application.ok = true;
    return application;
}

core::foundation::Result<void> writeMergeChanges(const QString &folder, const QMap<QString, QString> &files,
    const QStringList &deletions, bool removalsMayStay, QStringList *notRemoved, const filestore::TextFiles *seen)
{
    using core::foundation::Error;
    using core::foundation::Result;
    // Holds the first refused path only; later ones are skipped in the same way but not named.
    std::optional<Error> refused;
    const auto refuse = [&refused](const QString &path) {
        if (!refused)
            refused = Error(QCoreApplication::translate(
                "Reconcile", "Refused to write a merged file outside the project folder: %1")
                                .arg(QDir::toNativeSeparators(path)));
    };
    // Cleared before the early return below, so a list from a former call does not survive a call
    // with nothing to do.
    if (notRemoved)
        notRemoved->clear();
    if (files.isEmpty() && deletions.isEmpty())
        return Result<void>::success();
    if (!QDir().mkpath(folder))
        return Error(QCoreApplication::translate("Reconcile", "Could not create the folder for: %1")
                         .arg(QDir::toNativeSeparators(folder)));
    Result<persistence::SaveJournal> begun = persistence::SaveJournal::begin(folder);
    if (!begun.ok())
        return begun.error();
    persistence::SaveJournal &journal = begun.value();
    const QDir root(folder);
    // What the file must hold for the merge to go over it.
    const auto expectation = [seen](const QString &relative) {
        std::pair<persistence::SaveJournal::Expect, filestore::DisplacedFileCheck> expected {
            persistence::SaveJournal::Expect::anything, {}
        };
        if (!seen)
            return expected;
        const auto text = seen->constFind(relative);
        if (text == seen->cend()) {
            // A path the seen side lacks must still be missing on disk. If seen holds just a.json,
            // a merge writing a.json and b.json expects the known text for the first and no file
            // for the second.
            expected.first = persistence::SaveJournal::Expect::absent;
        } else {
            expected.first = persistence::SaveJournal::Expect::known;
            expected.second = filestore::holdsText(filestore::SnapshotText::compressed(text->toUtf8()));
        }
        return expected;
    };
    QStringList removals;
    for (const QString &deletion : deletions) {
        // An unsafe deletion is passed over without an error, while an unsafe write below is
        // reported.
        if (!filestore::isSafeRelativePath(deletion))
            continue;
        const QString relative = QString(deletion).replace(u'\\', u'/');
        // Only files: a folder in the way is no file of the merge.
        if (!QFileInfo(root.filePath(relative)).isFile())
            continue;
        const auto [expect, check] = expectation(relative);
        // Removals are staged before the writes because outcome.done is later read with the index
        // into removals; staging a write earlier would shift the two apart.
        journal.stageRemoval(relative, expect, check, removalsMayStay);
        removals << relative;
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!filestore::isSafeRelativePath(it.key())) {
            refuse(it.key());
            continue;
        }
        const QString relative = QString(it.key()).replace(u'\\', u'/');
        const auto [expect, check] = expectation(relative);
        if (Result<void> staged = journal.stageWrite(relative, it.value().toUtf8(), expect, check); !staged.ok())
            return staged;
    }
    persistence::SaveJournal::Outcome outcome;
    if (Result<void> committed = journal.commit(&outcome); !committed.ok())
        return committed;
    if (notRemoved) {
        for (qsizetype i = 0; i < removals.size(); ++i) {
            // An index beyond the end of done is not reported as left behind.
            if (size_t(i) < outcome.done.size() && !outcome.done[size_t(i)])
                notRemoved->append(removals.at(i));
        }
    }
    // Told only after the commit, so the other files are already written when this error is
    // returned.
    if (refused)
        return *refused;
    return Result<void>::success();
}

core::foundation::Result<void> writeMergedFiles(const QString &folder, const QMap<QString, QString> &files)
{
    // There are no deletions, so the flag that lets removals stay has nothing to act on.
    return writeMergeChanges(folder, files, {}, true, nullptr);
}

} // namespace iw::app::workspace
