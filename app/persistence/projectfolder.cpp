#include "app/persistence/projectfolder.h"

#include "app/filestore/savefile.h"
#include "app/persistence/categoryformat.h"
#include "app/persistence/jsonfile.h"
#include "app/persistence/objectformats.h"
#include "app/persistence/parallelfor.h"
#include "app/persistence/projectfile.h"
#include "app/persistence/projectrecordformats.h"
#include "app/persistence/savejournal.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace iw::app::persistence {

using core::content::ObjectKind;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::project::Project;

namespace {

const QString kObjectsFolder = QStringLiteral("objects");
const QString kTaxonomyFolder = QStringLiteral("taxonomy");
const QString kProjectFile = QStringLiteral("project.json");

QStringList listJsonFiles(const QString &folder, QStringList *links = nullptr);

// Deletes the "*.json" files directly in the folder whose names are not kept;
// a file that cannot be deleted is left for the next save.
// prunable: when given, only these paths ("objects/<name>") may be removed.
// skipped: files the load did not take in, which are never removed.
// True when no file is left but the kept, the skipped and the unprunable ones.
bool removeStaleFiles(const QString &folder, const QString &subfolder, const std::set<QString> &keep,
    const std::set<QString> *prunable, const LoadReport *skipped)
{
    bool onlyKeptLeft = true;
    for (const QString &name : listJsonFiles(folder)) {
        if (keep.count(name) > 0)
            continue;
        const QString relative = subfolder + u'/' + name;
        if (prunable && prunable->count(relative) == 0)
            continue;
        if (skipped && skipped->skipped.count(relative) > 0)
            continue;
        if (!QFile::remove(QDir(folder).filePath(name)))
            onlyKeptLeft = false;
    }
    return onlyKeptLeft;
}

// What a load keeps of a file for the caller's snapshot, with line ends
// folded as a snapshot's read folds them. The snapshot must stand for
// exactly what was loaded: reading the file again could give another
// program's newer bytes. An object file is kept as a digest (its bytes are
// read again from the disk when a merge needs them, while they still match
// it); the category files and project.json, which have no revisions to
// tell a save whether they changed, are kept whole, compressed.
filestore::SnapshotText keptText(const QByteArray &bytes, bool whole)
{
    QByteArray folded;
    if (bytes.contains('\r')) {
        folded = bytes;
        QBuffer buffer(&folded);
        buffer.open(QIODevice::ReadOnly | QIODevice::Text);
        folded = buffer.readAll();
    }
    const QByteArray &kept = folded.isNull() ? bytes : folded;
    return whole ? filestore::SnapshotText::compressed(kept) : filestore::SnapshotText::digestOnly(kept);
}

void keepLoadedText(LoadReport &report, const QString &relativePath, const filestore::FileStamp &stamp,
    const std::optional<filestore::SnapshotText> &text)
{
    if (!report.keepTexts || !text)
        return;
    report.texts.insert(relativePath, *text);
    report.stamps.stamps.insert(relativePath, stamp);
}

// One object file read, parsed and built on a worker thread.
struct LoadedObject
{
    filestore::FileStamp stamp;
    std::unique_ptr<core::content::ContentObject> object;
    std::optional<Error> error;
    // Set with error when a load that reports may leave the file out: what
    // it says to the writer (see LoadReport::skipped).
    QString skippedBecause;
    // What the snapshot keeps of the file, when asked to keep it.
    std::optional<filestore::SnapshotText> text;
};

// The title or name a damaged object file still shows, so the writer can
// tell which object it held; empty when none can be made out.
QString readableTitle(const QByteArray &bytes)
{
    static const QRegularExpression pattern(QStringLiteral(R"re("(?:title|name)"\s*:\s*"((?:[^"\\]|\\.)*)")re"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(bytes));
    if (!match.hasMatch())
        return {};
    // The JSON escapes, undone by the JSON reader itself.
    const QJsonDocument unescaped
        = QJsonDocument::fromJson(QByteArray("[\"") + match.captured(1).toUtf8() + QByteArray("\"]"));
    const QString title = unescaped.array().at(0).toString().simplified();
    return title.size() > 80 ? title.left(79) + QChar(0x2026) : title;
}

QString leftOutSentence(const QString &relativePath, const QString &title, const QString &reason)
{
    const QString path = QDir::toNativeSeparators(relativePath);
    if (title.isEmpty())
        return QCoreApplication::translate(
            "ProjectFolder", "Left out the object file %1: %2 The file is kept as it is.")
            .arg(path, reason);
    return QCoreApplication::translate(
        "ProjectFolder", "Left out the object file %1 (“%2”): %3 The file is kept as it is.")
        .arg(path, title, reason);
}

QString outsideLinkSentence(const QString &relativePath, const QString &target)
{
    return QCoreApplication::translate("ProjectFolder", "Refused %1: it is a symbolic link to %2, outside the project.")
        .arg(QDir::toNativeSeparators(relativePath), QDir::toNativeSeparators(target));
}

// Reads, parses and builds one object; when keepText is set, also takes the
// digest of its bytes here, on the worker, so the read buffer is freed at
// once and the load never holds every file's bytes whole.
LoadedObject loadObjectFile(const ProjectSource &source, const QString &relativePath, bool keepText)
{
    LoadedObject result;
    const QString path = source.pathOf(relativePath);
    // Following the link would read, show and save another file than the
    // project's own.
    if (const QString target = source.outsideTarget(relativePath); !target.isEmpty()) {
        result.skippedBecause = outsideLinkSentence(relativePath, target);
        result.error = Error(ErrorCode::refused, result.skippedBecause);
        result.stamp = filestore::fileStamp(path);
        if (keepText)
            result.text = filestore::SnapshotText::digestOnly(QByteArray());
        return result;
    }
    filestore::FileRead file = source.read(relativePath);
    if (!file.ok) {
        result.error = Error(
            QCoreApplication::translate("ProjectFolder", "Cannot read file: %1").arg(QDir::toNativeSeparators(path)));
        return result;
    }
    result.stamp = file.stamp;
    const auto leaveOut = [&](const QString &title, const QString &reason) {
        result.skippedBecause = leftOutSentence(relativePath, title, reason);
        if (keepText)
            result.text = keptText(file.bytes, false);
    };
    Result<QJsonObject> json = parseJsonFile(file.bytes, path);
    if (!json) {
        result.error = json.error();
        QJsonParseError parseError;
        static_cast<void>(QJsonDocument::fromJson(file.bytes, &parseError));
        leaveOut(readableTitle(file.bytes),
            parseError.error == QJsonParseError::IllegalUTF8String
                ? QCoreApplication::translate("ProjectFolder", "it is not UTF-8 text.")
                : QCoreApplication::translate("ProjectFolder", "it is not a complete JSON object."));
        return result;
    }
    const ContentId id = ContentId::fromString(json->value(QLatin1StringView("id")).toString());
    const std::optional<ObjectKind> kind
        = core::content::objectKindFromName(json->value(QLatin1StringView("type")).toString());
    if (!id.isNull() && kind)
        result.object = createObject(id, *kind, *json);
    if (!result.object) {
        result.error = Error(QCoreApplication::translate("ProjectFolder", "Malformed object file: %1")
                                 .arg(QDir::toNativeSeparators(path)));
        leaveOut(readableTitle(file.bytes),
            QCoreApplication::translate("ProjectFolder", "it has no valid id or object type."));
    } else if (keepText) {
        result.text = keptText(file.bytes, false);
    }
    return result;
}

// Reading and parsing are most of a load's work, so files are read, parsed
// and built on several threads; each object is a new value no other thread
// sees. The objects join the project one by one in name order on this
// thread while the others go on reading, so the first error in name order
// fails the load, as a file-by-file read would. With mayLeaveOut, a file
// that cannot be understood is noted in the report instead.
Result<void> readObjectFiles(Project &project, const ProjectSource &source, LoadReport &report, bool mayLeaveOut)
{
    const QStringList names = source.jsonFileNames(kObjectsFolder);
    // Each held only from its read until it joins the project.
    std::vector<std::unique_ptr<LoadedObject>> loaded(size_t(names.size()));
    // Only a load that keeps the texts records every object file.
    report.objects.complete = report.keepTexts;
    const bool keepTexts = report.keepTexts;
    std::optional<Error> failure;
    parallelForInOrder(
        size_t(names.size()),
        [&](size_t i) {
            loaded[i] = std::make_unique<LoadedObject>(
                loadObjectFile(source, kObjectsFolder + u'/' + names.at(qsizetype(i)), keepTexts));
        },
        [&](size_t i) {
            const std::unique_ptr<LoadedObject> item = std::move(loaded[i]);
            const QString relative = kObjectsFolder + u'/' + names.at(qsizetype(i));
            if (item->error && mayLeaveOut && !item->skippedBecause.isEmpty()) {
                // Still known to the snapshot, so the file is not taken for
                // another program's new one; never in the record, so no save
                // plans to replace or remove it.
                report.skipped[relative] = item->skippedBecause;
                keepLoadedText(report, relative, item->stamp, item->text);
                return true;
            }
            if (item->error) {
                failure = std::move(item->error);
                return false;
            }
            const ContentId id = item->object->id();
            if (!project.addObject(std::move(item->object))) {
                failure = Error(QCoreApplication::translate("ProjectFolder", "Duplicate object id %1 in %2")
                                    .arg(id.toString(), QDir::toNativeSeparators(source.pathOf(relative))));
                return false;
            }
            keepLoadedText(report, relative, item->stamp, item->text);
            // A file named by its object's id is taken to hold that object as
            // a save would write it: an unchanged object is never rewritten,
            // whatever layout its file has.
            if (names.at(qsizetype(i)) != id.toString() + QStringLiteral(".json"))
                report.objects.complete = false;
            else if (keepTexts)
                report.objects.revisions.insert_or_assign(id, project.object(id)->revision());
            return true;
        });
    if (failure)
        return *failure;
    return Result<void>::success();
}

Result<void> readCategoryFiles(Project &project, const ProjectSource &source, LoadReport &report, bool mayLeaveOut)
{
    for (const QString &name : source.jsonFileNames(kTaxonomyFolder)) {
        const QString relative = kTaxonomyFolder + u'/' + name;
        const QString path = source.pathOf(relative);
        if (const QString target = source.outsideTarget(relative); !target.isEmpty()) {
            if (!mayLeaveOut)
                return Error(ErrorCode::refused, outsideLinkSentence(relative, target));
            report.skipped[relative] = outsideLinkSentence(relative, target);
            keepLoadedText(report, relative, filestore::fileStamp(path), filestore::SnapshotText::compressed({}));
            continue;
        }
        const filestore::FileRead file = source.read(relative);
        if (!file.ok)
            return Error(QCoreApplication::translate("ProjectFolder", "Cannot read file: %1")
                             .arg(QDir::toNativeSeparators(path)));
        Result<QJsonObject> json = parseJsonFile(file.bytes, path);
        if (!json)
            return json.error();
        if (report.keepTexts)
            keepLoadedText(report, relative, file.stamp, keptText(file.bytes, true));
        Result<core::taxonomy::Category> category = readCategory(*json, path);
        if (!category)
            return category.error();
        const auto earlier = report.categorySources.find(category->id());
        if (earlier != report.categorySources.end()) {
            const QString first = QFileInfo(source.pathOf(earlier->second)).absoluteFilePath();
            report.skipped[relative] = QCoreApplication::translate(
                "ProjectFolder", "Skipped the category file %1: its id %2 is already used by %3.")
                                           .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                               category->id().toString(), QDir::toNativeSeparators(first));
            continue;
        }
        report.categorySources[category->id()] = relative;
        project.taxonomy().addCategory(std::move(category).value());
    }
    return Result<void>::success();
}

// Notes each key of project.json whose value is of another JSON type than
// the one a save writes there: the reader took it as empty.
void noteWrongTypes(const QJsonObject &json, std::vector<QString> &repairs)
{
    static const QJsonObject written = projectFileToJson(Project());
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const auto expected = written.constFind(it.key());
        if (expected == written.constEnd() || it->isNull() || it->type() == expected->type())
            continue;
        repairs.push_back(QCoreApplication::translate("ProjectFolder",
            "In project.json, “%1” held a value of the wrong type; it was read as empty, and the next save "
            "writes it in its proper form.")
                              .arg(it.key()));
    }
}

// The regular "*.json" files directly in the folder that are not hidden
// (a link to a file counts, and is also named in links when given), sorted
// by name; from the directory's entries, without looking at each file unless
// its entry does not say what it is.
QStringList listJsonFiles(const QString &folder, QStringList *links)
{
    QStringList names;
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return names;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (entry->d_name[0] == '.' || length < 5 || std::strcmp(entry->d_name + length - 5, ".json") != 0)
            continue;
        if (entry->d_type != DT_REG) {
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                continue;
            struct stat info
            { };
            if (::fstatat(fd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
                continue;
            struct stat own
            { };
            if (links && ::fstatat(fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode))
                links->append(QFile::decodeName(entry->d_name));
        }
        names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

FolderSource::FolderSource(const QString &folder)
    : m_folder(folder), m_canonicalFolder(QFileInfo(folder).canonicalFilePath())
{ }

QStringList FolderSource::jsonFileNames(const QString &subfolder) const
{
    QStringList links;
    const QString folder = QDir(m_folder).filePath(subfolder);
    QStringList names = listJsonFiles(folder, &links);
    // Below a linked subfolder every file may lead elsewhere.
    if (QFileInfo(folder).isSymLink())
        links = names;
    QMutexLocker locker(&m_linksMutex);
    for (const QString &name : std::as_const(links))
        m_links.insert(subfolder + u'/' + name);
    return names;
}

bool FolderSource::hasFile(const QString &relativePath) const
{
    return QFileInfo::exists(QDir(m_folder).filePath(relativePath));
}

filestore::FileRead FolderSource::read(const QString &relativePath) const
{
    return filestore::readFileAndStamp(QDir(m_folder).filePath(relativePath));
}

QString FolderSource::pathOf(const QString &relativePath) const
{
    return QDir(m_folder).filePath(relativePath);
}

QString FolderSource::outsideTarget(const QString &relativePath) const
{
    const QString path = QDir(m_folder).filePath(relativePath);
    {
        QMutexLocker locker(&m_linksMutex);
        if (m_links.count(relativePath) == 0 && !(relativePath == kProjectFile && QFileInfo(path).isSymLink()))
            return {};
    }
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || m_canonicalFolder.isEmpty() || target.startsWith(m_canonicalFolder + u'/'))
        return {};
    return target;
}

QString ProjectSource::outsideTarget(const QString &) const
{
    return {};
}

Result<std::unique_ptr<Project>> loadProject(const QString &folder)
{
    return loadProject(folder, nullptr);
}

Result<std::unique_ptr<Project>> loadProject(const QString &folder, LoadReport *report)
{
    // Opening a mistyped or vanished path as an empty project would let the
    // next save create a stray empty project there and hide the real one.
    if (!QFileInfo(folder).isDir())
        return Error(QCoreApplication::translate("ProjectFolder", "Project folder not found: %1")
                         .arg(QDir::toNativeSeparators(folder)));
    return loadProject(FolderSource(folder), report);
}

Result<std::unique_ptr<Project>> loadProject(const ProjectSource &source, LoadReport *report)
{
    LoadReport ignored;
    LoadReport &read = report ? *report : ignored;
    const bool keepTexts = read.keepTexts;
    read = LoadReport();
    read.keepTexts = keepTexts;
    if (keepTexts)
        read.stamps.takenAtNs = filestore::stampClockNs();
    auto project = std::make_unique<Project>();
    const bool mayLeaveOut = report != nullptr;
    if (Result<void> objects = readObjectFiles(*project, source, read, mayLeaveOut); !objects)
        return objects.error();
    if (Result<void> categories = readCategoryFiles(*project, source, read, mayLeaveOut); !categories)
        return categories.error();
    if (source.hasFile(kProjectFile)) {
        const QString projectFile = source.pathOf(kProjectFile);
        // Every save writes project.json: a link out of the project is
        // refused whole rather than left out.
        if (const QString target = source.outsideTarget(kProjectFile); !target.isEmpty())
            return Error(ErrorCode::refused, outsideLinkSentence(kProjectFile, target));
        const filestore::FileRead file = source.read(kProjectFile);
        if (!file.ok)
            return Error(QCoreApplication::translate("ProjectFolder", "Cannot read file: %1")
                             .arg(QDir::toNativeSeparators(projectFile)));
        Result<QJsonObject> json = parseJsonFile(file.bytes, projectFile);
        if (!json)
            return json.error();
        readProjectFileJson(*project, *json);
        noteWrongTypes(*json, read.repairs);
        if (read.keepTexts)
            keepLoadedText(read, kProjectFile, file.stamp, keptText(file.bytes, true));
    } else if (!project->objects().empty() || !project->taxonomy().categoryIds().empty() || !read.skipped.empty()) {
        read.repairs.push_back(QCoreApplication::translate("ProjectFolder",
            "The project's settings file project.json was missing: the project's lists, records and settings "
            "start empty, and the next save writes a new one."));
    }
    return project;
}

Result<void> saveProject(const Project &project, const QString &folder)
{
    return saveProject(project, folder, SaveOptions {});
}

namespace {

// One file's new bytes, and whether the file is known to hold them already.
// A save into a scratch copy also writes the file on the worker thread:
// written then holds the outcome and stamp the stamp right after the write.
struct PreparedFile
{
    QByteArray bytes;
    bool knownUnchanged = false;
    std::optional<Result<void>> written;
    filestore::FileStamp stamp;
};

// When the caller knows the file's text and its stamp still vouches for it,
// that text stands in for reading the file.
PreparedFile prepareDataFile(
    const QString &folder, const QString &relativePath, const QJsonObject &object, const SaveOptions &options)
{
    PreparedFile prepared;
    prepared.bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (options.knownTexts && options.knownStamps) {
        auto known = options.knownTexts->constFind(relativePath);
        if (known != options.knownTexts->cend()) {
            const filestore::FileStamp stamp = filestore::fileStamp(QDir(folder).filePath(relativePath));
            // Equal sizes rule out a file whose line ends the snapshot folded.
            prepared.knownUnchanged = stamp.size == prepared.bytes.size()
                && filestore::stampStillValid(*options.knownStamps, relativePath, stamp)
                && known->holds(prepared.bytes);
        }
    }
    return prepared;
}

// Notes bytes just written, and the file's stamp right after, in options.written.
void noteWrittenFile(
    const QString &relativePath, const QByteArray &bytes, const filestore::FileStamp &stamp, const SaveOptions &options)
{
    if (options.written) {
        options.written->texts.insert(relativePath, bytes);
        options.written->textStamps.stamps.insert(relativePath, stamp);
    }
}

// Where a save's files go: straight into the folder, or, for a folder the
// writer keeps, into its journal (see SaveJournal), which makes them all at
// once when it is committed.
class FolderWrites
{
public:
    FolderWrites(const QString &folder, const SaveOptions &options, SaveJournal *journal)
        : m_folder(folder), m_options(options), m_journal(journal)
    { }

    // Writes the bytes and notes them in options.written (once committed).
    Result<void> write(const QString &relativePath, const QByteArray &bytes)
    {
        const QString path = QDir(m_folder).filePath(relativePath);
        if (m_options.freshFolder && m_options.deferFreshWrites && m_options.written) {
            m_options.written->texts.insert(relativePath, bytes);
            return Result<void>::success();
        }
        if (m_options.freshFolder) {
            filestore::FileStamp stamp;
            if (Result<void> written = filestore::writeNewFile(path, bytes, &stamp); !written)
                return written;
            noteWrittenFile(relativePath, bytes, stamp, m_options);
            return Result<void>::success();
        }
        if (!m_journal) {
            if (Result<void> written = writeJsonBytes(path, bytes, m_options.syncEachFile); !written)
                return written;
            noteWrittenFile(relativePath, bytes, filestore::fileStamp(path), m_options);
            return Result<void>::success();
        }
        // As writeJsonBytes: a file that holds the bytes already is left alone.
        {
            QFile present(path);
            if (present.open(QIODevice::ReadOnly) && present.size() == bytes.size() && present.readAll() == bytes) {
                noteWrittenFile(relativePath, bytes, filestore::fileStamp(path), m_options);
                return Result<void>::success();
            }
        }
        if (Result<void> staged = m_journal->stageWrite(
                relativePath, bytes, SaveJournal::Expect::anything, {}, jsonWriteFailureMessage(path));
            !staged)
            return staged;
        // The bytes are held only when the caller asked for them.
        m_staged.push_back({ relativePath, m_options.written ? bytes : QByteArray(), false });
        return Result<void>::success();
    }

    // Deletes the "*.json" files directly in the subfolder whose names are
    // not kept (see removeStaleFiles); with a journal, once it is committed.
    // objectFiles: whether these are the object files, whose removal the
    // record of the folder's object files counts on.
    bool removeStale(const QString &subfolder, const std::set<QString> &keep, const std::set<QString> *prunable,
        const LoadReport *skipped, bool objectFiles)
    {
        const QString folder = QDir(m_folder).filePath(subfolder);
        if (!m_journal)
            return removeStaleFiles(folder, subfolder, keep, prunable, skipped);
        for (const QString &name : listJsonFiles(folder)) {
            const QString relative = subfolder + u'/' + name;
            if (keep.count(name) > 0 || (prunable && prunable->count(relative) == 0)
                || (skipped && skipped->skipped.count(relative) > 0))
                continue;
            m_journal->stageRemoval(relative, SaveJournal::Expect::anything);
            m_staged.push_back({ relative, QByteArray(), objectFiles });
        }
        return true;
    }

    // Commits the journal, if any, and notes what it wrote. onlyObjectFiles
    // is cleared when a stale object file stayed.
    Result<void> finish(bool &onlyObjectFilesLeft)
    {
        if (!m_journal)
            return Result<void>::success();
        SaveJournal::Outcome outcome;
        const Result<void> committed = m_journal->commit(&outcome);
        for (std::size_t i = 0; i < m_staged.size() && i < outcome.done.size(); ++i) {
            const Staged &staged = m_staged[i];
            if (!outcome.done[i]) {
                onlyObjectFilesLeft = onlyObjectFilesLeft && !staged.objectRemoval;
                continue;
            }
            const auto stamp = outcome.stamps.constFind(staged.relativePath);
            if (stamp != outcome.stamps.cend())
                noteWrittenFile(staged.relativePath, staged.bytes, *stamp, m_options);
        }
        return committed;
    }

private:
    struct Staged
    {
        QString relativePath;
        QByteArray bytes;
        bool objectRemoval = false;
    };

    const QString &m_folder;
    const SaveOptions &m_options;
    SaveJournal *m_journal;
    std::vector<Staged> m_staged;
};

// Writes the file unless it already holds these bytes.
Result<void> writeDataFile(FolderWrites &writes, const QString &folder, const QString &relativePath,
    const QJsonObject &object, const SaveOptions &options)
{
    const PreparedFile prepared = prepareDataFile(folder, relativePath, object, options);
    if (prepared.knownUnchanged)
        return Result<void>::success();
    return writes.write(relativePath, prepared.bytes);
}

} // namespace

namespace {

// saveProject's writes, through writes; onlyObjectFilesLeft: whether no
// object file is left that the project does not name.
Result<void> writeProject(const Project &project, const QString &folder, const SaveOptions &options,
    FolderWrites &writes, bool &onlyObjectFilesLeft)
{
    const std::set<QString> *prunable = options.prunable;
    const QString objects = QDir(folder).filePath(kObjectsFolder);
    if (!QDir().mkpath(objects))
        return Error(QCoreApplication::translate("ProjectFolder", "Cannot create project folder: %1")
                         .arg(QDir::toNativeSeparators(objects)));
    // Serialising the objects is most of a save's work; the objects are only
    // read here while the owning thread waits, so batches are prepared on
    // several threads. The files of a folder the writer keeps are still
    // written one by one in id order; those of a scratch copy, which nothing
    // trusts until it is synced and packed, are written on the same threads.
    const bool writeOnWorkers
        = !options.syncEachFile && !(options.freshFolder && options.deferFreshWrites && options.written);
    std::set<QString> objectFiles;
    const std::vector<ContentId> ids = project.objectIds();
    SavedObjects *record = options.savedObjects;
    if (record)
        *record = {};
    constexpr size_t kBatch = 512;
    std::vector<PreparedFile> batch;
    for (size_t start = 0; start < ids.size(); start += kBatch) {
        const size_t count = std::min(kBatch, ids.size() - start);
        batch.assign(count, PreparedFile {});
        parallelFor(count, [&](size_t i) {
            const ContentId &id = ids[start + i];
            const QString relativePath = kObjectsFolder + u'/' + id.toString() + QStringLiteral(".json");
            PreparedFile &prepared = batch[i];
            prepared = prepareDataFile(folder, relativePath, objectToJson(*project.object(id)), options);
            if (writeOnWorkers && !prepared.knownUnchanged) {
                const QString path = QDir(folder).filePath(relativePath);
                if (options.freshFolder) {
                    prepared.written = filestore::writeNewFile(path, prepared.bytes, &prepared.stamp);
                } else {
                    prepared.written = writeJsonBytes(path, prepared.bytes, false);
                    if (*prepared.written)
                        prepared.stamp = filestore::fileStamp(path);
                }
            }
        });
        // Outcomes are taken in id order, so the first failure in that order
        // is the one reported, as when writing one by one.
        for (size_t i = 0; i < count; ++i) {
            const QString name = ids[start + i].toString() + QStringLiteral(".json");
            const QString relativePath = kObjectsFolder + u'/' + name;
            objectFiles.insert(name);
            if (batch[i].written) {
                if (!*batch[i].written)
                    return *batch[i].written;
                noteWrittenFile(relativePath, batch[i].bytes, batch[i].stamp, options);
            } else if (!batch[i].knownUnchanged) {
                Result<void> written = writes.write(relativePath, batch[i].bytes);
                if (!written)
                    return written;
            }
            if (record)
                record->revisions.insert_or_assign(ids[start + i], project.object(ids[start + i])->revision());
        }
    }
    // A fresh folder holds nothing but what this save wrote.
    onlyObjectFilesLeft
        = options.freshFolder || writes.removeStale(kObjectsFolder, objectFiles, prunable, options.loadReport, true);

    const QString taxonomy = QDir(folder).filePath(kTaxonomyFolder);
    if (!QDir().mkpath(taxonomy))
        return Error(QCoreApplication::translate("ProjectFolder", "Cannot create taxonomy folder: %1")
                         .arg(QDir::toNativeSeparators(taxonomy)));
    std::set<QString> categoryFileNames;
    const LoadReport *report = options.loadReport;
    for (const auto &[id, json] : categoryFiles(project)) {
        QString name = id.toString() + QStringLiteral(".json");
        if (report && report->skipped.count(kTaxonomyFolder + u'/' + name) > 0) {
            // Its own file holds another copy the load skipped: the category
            // goes back where it came from, and the skipped copy stays.
            const auto source = report->categorySources.find(id);
            if (source == report->categorySources.end())
                return Error(QCoreApplication::translate("ProjectFolder",
                    "Could not save the category %1: its file %2 was skipped when the project "
                    "was opened. Rename or remove that file first.")
                                 .arg(id.toString(), QDir::toNativeSeparators(QDir(taxonomy).filePath(name))));
            name = QFileInfo(source->second).fileName();
        }
        categoryFileNames.insert(name);
        Result<void> written = writeDataFile(writes, folder, kTaxonomyFolder + u'/' + name, json, options);
        if (!written)
            return written;
    }
    // A category file that cannot be removed now is left for the next save.
    if (!options.freshFolder)
        static_cast<void>(writes.removeStale(kTaxonomyFolder, categoryFileNames, prunable, report, false));

    return writeDataFile(writes, folder, kProjectFile, projectFileToJson(project), options);
}

} // namespace

Result<void> saveProject(const Project &project, const QString &folder, const SaveOptions &options)
{
    // A folder the writer keeps gets the save whole or not at all; a scratch
    // copy is trusted only once synced and packed, and is written straight.
    std::optional<SaveJournal> journal;
    if (options.syncEachFile && !options.freshFolder) {
        if (!QDir().mkpath(folder))
            return Error(QCoreApplication::translate("ProjectFolder", "Cannot create project folder: %1")
                             .arg(QDir::toNativeSeparators(folder)));
        Result<SaveJournal> begun = SaveJournal::begin(folder);
        if (!begun.ok())
            return begun.error();
        journal.emplace(std::move(begun).value());
    }
    FolderWrites writes(folder, options, journal ? &*journal : nullptr);
    bool onlyObjectFilesLeft = true;
    Result<void> saved = writeProject(project, folder, options, writes, onlyObjectFilesLeft);
    if (saved.ok())
        saved = writes.finish(onlyObjectFilesLeft);
    if (SavedObjects *record = options.savedObjects) {
        // A journaled save that failed wrote nothing: the record would vouch
        // for files that do not hold what it says.
        if (!saved.ok() && journal)
            *record = {};
        else
            record->complete = saved.ok() && onlyObjectFilesLeft && !options.prunable;
    }
    return saved;
}

Result<void> writeFreshFiles(const QString &folder, filestore::Snapshots &written)
{
    std::vector<std::pair<QString, QByteArray>> files;
    files.reserve(size_t(written.texts.size()));
    for (auto it = written.texts.cbegin(); it != written.texts.cend(); ++it)
        files.emplace_back(it.key(), it->bytes());
    std::vector<std::optional<Result<void>>> outcomes(files.size());
    std::vector<filestore::FileStamp> stamps(files.size());
    const QString root = QFileInfo(folder).absoluteFilePath() + u'/';
    parallelFor(files.size(),
        [&](size_t i) { outcomes[i] = filestore::writeNewFile(root + files[i].first, files[i].second, &stamps[i]); });
    for (size_t i = 0; i < files.size(); ++i) {
        if (!*outcomes[i])
            return *outcomes[i];
        written.textStamps.stamps.insert(files[i].first, stamps[i]);
    }
    return Result<void>::success();
}

QString objectFilePath(const ContentId &id)
{
    return kObjectsFolder + u'/' + id.toString() + QStringLiteral(".json");
}

bool isObjectFilePath(QStringView relativePath)
{
    return relativePath.startsWith(u"objects/") && relativePath.endsWith(u".json")
        && !relativePath.mid(8).contains(u'/');
}

namespace {

// Whether the known text of the file is exactly these bytes.
// Equal sizes rule out a file whose line ends the snapshot folded.
bool knownToHold(const KnownFolder &known, const QString &relativePath, const QByteArray &bytes)
{
    const auto text = known.texts.constFind(relativePath);
    return text != known.texts.cend() && known.stamps.stamps.value(relativePath).size == bytes.size()
        && text->holds(bytes);
}

// Sorts one object into those whose file the record does not vouch for
// (changed: present but not recorded at its revision; gone: recorded but no
// longer present); an object that is neither is left out.
void classifyObject(const Project &project, const SavedObjects &saved, const ContentId &id,
    std::vector<const core::content::ContentObject *> &changed, std::vector<ContentId> &gone)
{
    const core::content::ContentObject *object = project.object(id);
    const auto recorded = saved.revisions.find(id);
    if (object && (recorded == saved.revisions.cend() || recorded->second != object->revision()))
        changed.push_back(object);
    else if (!object && recorded != saved.revisions.cend())
        gone.push_back(id);
}

// The same for every object and every record, walked side by side in id order.
void walkUnsavedObjects(const Project &project, const SavedObjects &saved,
    std::vector<const core::content::ContentObject *> &changed, std::vector<ContentId> &gone)
{
    auto recorded = saved.revisions.cbegin();
    for (const auto &[id, object] : project.objects()) {
        for (; recorded != saved.revisions.cend() && recorded->first < id; ++recorded)
            gone.push_back(recorded->first);
        const bool isRecorded = recorded != saved.revisions.cend() && recorded->first == id;
        if (!isRecorded || recorded->second != object->revision())
            changed.push_back(object.get());
        if (isRecorded)
            ++recorded;
    }
    for (; recorded != saved.revisions.cend(); ++recorded)
        gone.push_back(recorded->first);
}

void planDataFile(SavePlan &plan, const KnownFolder &known, const QString &relativePath, const QJsonObject &object)
{
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (knownToHold(known, relativePath, bytes))
        return;
    // The same content laid out by another program (its own key order or
    // indentation) is left as it is: rewriting it would change nothing, and
    // would race that program's next write for no gain.
    const auto text = known.texts.constFind(relativePath);
    if (text != known.texts.cend()) {
        QJsonParseError error;
        const QJsonDocument onDisk = QJsonDocument::fromJson(text->bytes(), &error);
        if (error.error == QJsonParseError::NoError && onDisk.isObject() && onDisk.object() == object)
            return;
    }
    plan.steps.push_back({ relativePath, std::move(bytes), false, ContentId(), 0 });
}

} // namespace

SavedRecords currentRecords(const Project &project)
{
    return { project.serial(), project.recordsRevision(), core::taxonomy::latestCategoryChange(),
        project.pinnedObjectIds() };
}

namespace {

// snapshotSave; copyObjects false for a plan made at once on this thread:
// the snapshot then points into the project instead of holding copies.
SaveSnapshot takeSaveSnapshot(const Project &project, const KnownFolder &known, const SavedObjects &saved,
    const LoadReport *report, const std::set<ContentId> *unsaved, const SavedRecords *records, bool copyObjects)
{
    SaveSnapshot snapshot;
    if (!saved.complete) {
        snapshot.needsFullSave = true;
        return snapshot;
    }
    // Taken before anything is serialised: a change after this moves them.
    snapshot.records = currentRecords(project);
    snapshot.recordsAsSaved = records && records->project != 0 && *records == snapshot.records;
    // Only objects whose revision moved since their file was written are
    // serialised.
    std::vector<const core::content::ContentObject *> changed;
    if (unsaved) {
        for (const ContentId &id : *unsaved)
            classifyObject(project, saved, id, changed, snapshot.gone);
    } else {
        walkUnsavedObjects(project, saved, changed, snapshot.gone);
    }
    snapshot.changed.resize(changed.size());
    if (copyObjects) {
        // Copies share their texts and Qt containers: a few allocations each.
        for (size_t i = 0; i < changed.size(); ++i)
            snapshot.changed[i] = snapshotObject(*changed[i]);
    } else {
        for (size_t i = 0; i < changed.size(); ++i)
            snapshot.changed[i] = std::shared_ptr<const core::content::ContentObject>(
                std::shared_ptr<const core::content::ContentObject>(), changed[i]);
    }

    // Where each category goes; its file is made only when the categories
    // may have changed since their files were last known to match.
    std::set<QString> categoryPaths;
    const core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    for (const core::foundation::CategoryId &id : taxonomy.categoryIds()) {
        QString path = kTaxonomyFolder + u'/' + id.toString() + QStringLiteral(".json");
        if (report && report->skipped.count(path) > 0) {
            // As in saveProject: back to the file it was read from; without
            // one, only a full save can say why it cannot be saved.
            const auto source = report->categorySources.find(id);
            if (source == report->categorySources.end()) {
                SaveSnapshot full;
                full.needsFullSave = true;
                return full;
            }
            path = source->second;
        }
        categoryPaths.insert(path);
        snapshot.categories.emplace_back(
            path, snapshot.recordsAsSaved ? QJsonObject() : writeCategory(*taxonomy.category(id)));
    }
    const QString taxonomyPrefix = kTaxonomyFolder + u'/';
    for (auto it = known.texts.lowerBound(taxonomyPrefix);
         it != known.texts.cend() && it.key().startsWith(taxonomyPrefix); ++it) {
        const QString &path = it.key();
        if (path.endsWith(QStringLiteral(".json")) && !path.mid(taxonomyPrefix.size()).contains(u'/')
            && categoryPaths.count(path) == 0 && !(report && report->skipped.count(path) > 0))
            snapshot.staleCategories.push_back(path);
    }
    if (!snapshot.recordsAsSaved)
        snapshot.projectFile = projectFileToJson(project);
    return snapshot;
}

} // namespace

SaveSnapshot snapshotSave(const Project &project, const KnownFolder &known, const SavedObjects &saved,
    const LoadReport *report, const std::set<ContentId> *unsaved, const SavedRecords *records)
{
    return takeSaveSnapshot(project, known, saved, report, unsaved, records, true);
}

SavePlan planSnapshot(const SaveSnapshot &snapshot, const KnownFolder &known)
{
    SavePlan plan;
    if (snapshot.needsFullSave) {
        plan.needsFullSave = true;
        return plan;
    }
    plan.records = snapshot.records;
    // When many objects changed, they are serialised on several threads as
    // in saveProject.
    const auto &changed = snapshot.changed;
    std::vector<QByteArray> bytes(changed.size());
    const auto serialise
        = [&](size_t i) { bytes[i] = QJsonDocument(objectToJson(*changed[i])).toJson(QJsonDocument::Indented); };
    if (changed.size() > 64)
        parallelFor(changed.size(), serialise);
    else
        for (size_t i = 0; i < changed.size(); ++i)
            serialise(i);
    for (size_t i = 0; i < changed.size(); ++i) {
        const QString path = objectFilePath(changed[i]->id());
        if (knownToHold(known, path, bytes[i]))
            plan.unchanged.emplace_back(changed[i]->id(), changed[i]->revision());
        else
            plan.steps.push_back({ path, std::move(bytes[i]), false, changed[i]->id(), changed[i]->revision() });
    }
    for (const ContentId &id : snapshot.gone)
        plan.steps.push_back({ objectFilePath(id), QByteArray(), true, id, 0 });
    // Removals in path order, as a listing of the folder would give them.
    const auto firstRemoval
        = std::find_if(plan.steps.begin(), plan.steps.end(), [](const SaveStep &step) { return step.remove; });
    std::sort(firstRemoval, plan.steps.end(),
        [](const SaveStep &a, const SaveStep &b) { return a.relativePath < b.relativePath; });

    if (!snapshot.recordsAsSaved) {
        for (const auto &[path, json] : snapshot.categories)
            planDataFile(plan, known, path, json);
    }
    for (const QString &path : snapshot.staleCategories)
        plan.steps.push_back({ path, QByteArray(), true, ContentId(), 0 });
    if (!snapshot.recordsAsSaved)
        planDataFile(plan, known, kProjectFile, snapshot.projectFile);
    return plan;
}

SavePlan planSave(const Project &project, const KnownFolder &known, const SavedObjects &saved, const LoadReport *report,
    const std::set<ContentId> *unsaved, const SavedRecords *records)
{
    return planSnapshot(takeSaveSnapshot(project, known, saved, report, unsaved, records, false), known);
}

namespace {

// commitSave for a scratch copy: each file replaced on its own.
Result<void> commitEachFile(const QString &folder, const SavePlan &plan, CommitOutcome *outcome)
{
    const QDir root(folder);
    for (const SaveStep &step : plan.steps) {
        const QString path = root.filePath(step.relativePath);
        if (step.remove) {
            // One that cannot be removed now is left for the next save.
            if (QFile::remove(path) || !QFileInfo::exists(path))
                outcome->done.push_back(&step);
            continue;
        }
        if (Result<void> written = writeJsonBytes(path, step.bytes, false); !written)
            return written;
        outcome->stamps.insert(step.relativePath, filestore::fileStamp(path));
        outcome->done.push_back(&step);
    }
    return Result<void>::success();
}

} // namespace

Result<void> commitSave(const QString &folder, const SavePlan &plan, bool syncEachFile, CommitOutcome *outcome,
    const filestore::TextSnapshot *known)
{
    const QDir root(folder);
    for (const QString &subfolder : { kObjectsFolder, kTaxonomyFolder }) {
        if (!QDir().mkpath(root.filePath(subfolder)))
            return Error(QCoreApplication::translate("ProjectFolder", "Cannot create project folder: %1")
                             .arg(QDir::toNativeSeparators(root.filePath(subfolder))));
    }
    if (!syncEachFile && !known)
        return commitEachFile(folder, plan, outcome);

    Result<SaveJournal> begun = SaveJournal::begin(folder);
    if (!begun.ok())
        return begun.error();
    SaveJournal &journal = begun.value();
    // The steps staged, in the journal's order.
    std::vector<const SaveStep *> staged;
    for (const SaveStep &step : plan.steps) {
        const QString path = root.filePath(step.relativePath);
        // With what the caller saw, each file is replaced or removed only
        // while it still holds that text (or is still absent).
        SaveJournal::Expect expect = SaveJournal::Expect::anything;
        filestore::DisplacedFileCheck check;
        if (known) {
            const auto text = known->constFind(step.relativePath);
            expect = text == known->cend() ? SaveJournal::Expect::absent : SaveJournal::Expect::known;
            if (text != known->cend())
                check = filestore::holdsText(text.value());
        }
        if (step.remove) {
            // Nothing known there: gone already, or another program's file,
            // which is left alone.
            if (expect == SaveJournal::Expect::absent) {
                if (!QFileInfo::exists(path))
                    outcome->done.push_back(&step);
                continue;
            }
            // One that cannot be removed now is left for the next save.
            journal.stageRemoval(step.relativePath, expect, check, true);
        } else if (Result<void> written
                   = journal.stageWrite(step.relativePath, step.bytes, expect, check, jsonWriteFailureMessage(path));
                   !written) {
            return written;
        }
        staged.push_back(&step);
    }
    SaveJournal::Outcome made;
    const Result<void> committed = journal.commit(&made);
    for (std::size_t i = 0; i < staged.size() && i < made.done.size(); ++i) {
        if (!made.done[i])
            continue;
        outcome->done.push_back(staged[i]);
        if (!staged[i]->remove)
            outcome->stamps.insert(staged[i]->relativePath, made.stamps.value(staged[i]->relativePath));
    }
    return committed;
}

void recordCommit(const SavePlan &plan, const CommitOutcome &outcome, SavedObjects &saved,
    filestore::TextSnapshot &texts, filestore::StampSnapshot &stamps)
{
    for (const auto &[id, revision] : plan.unchanged)
        saved.revisions.insert_or_assign(id, revision);
    // The snapshot is held for the session: what was written goes in as a
    // load keeps it, on a few threads for a large commit.
    std::vector<filestore::SnapshotText> kept(outcome.done.size());
    parallelFor(outcome.done.size(), [&](size_t i) {
        const SaveStep *step = outcome.done[i];
        if (step->remove)
            return;
        kept[i] = step->object.isNull() ? filestore::SnapshotText::compressed(step->bytes)
                                        : filestore::SnapshotText::digestOnly(step->bytes);
    });
    for (size_t i = 0; i < outcome.done.size(); ++i) {
        const SaveStep *step = outcome.done[i];
        if (step->remove) {
            if (!step->object.isNull())
                saved.revisions.erase(step->object);
            texts.remove(step->relativePath);
            stamps.stamps.remove(step->relativePath);
            continue;
        }
        if (!step->object.isNull())
            saved.revisions.insert_or_assign(step->object, step->revision);
        texts.insert(step->relativePath, std::move(kept[i]));
        stamps.stamps.insert(step->relativePath, outcome.stamps.value(step->relativePath));
    }
}

std::set<ContentId> unsavedObjects(const Project &project, const SavedObjects &saved)
{
    std::vector<const core::content::ContentObject *> changed;
    std::vector<ContentId> gone;
    walkUnsavedObjects(project, saved, changed, gone);
    std::set<ContentId> ids(gone.begin(), gone.end());
    for (const core::content::ContentObject *object : changed)
        ids.insert(object->id());
    return ids;
}

void keepUnsavedObjects(const Project &project, const SavedObjects &saved, std::set<ContentId> &ids)
{
    for (auto it = ids.begin(); it != ids.end();) {
        std::vector<const core::content::ContentObject *> changed;
        std::vector<ContentId> gone;
        classifyObject(project, saved, *it, changed, gone);
        if (changed.empty() && gone.empty())
            it = ids.erase(it);
        else
            ++it;
    }
}

bool isProjectDataPath(QStringView relativePath)
{
    if (relativePath == kProjectFile)
        return true;
    if (!relativePath.endsWith(u".json"))
        return false;
    for (QStringView prefix : { QStringView(u"objects/"), QStringView(u"taxonomy/") }) {
        if (relativePath.startsWith(prefix))
            return !relativePath.mid(prefix.size()).contains(u'/');
    }
    return false;
}

QMap<QString, QByteArray> projectFiles(const Project &project)
{
    QMap<QString, QByteArray> files;
    const auto bytes = [](const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Indented); };
    for (const ContentId &id : project.objectIds())
        files.insert(
            kObjectsFolder + u'/' + id.toString() + QStringLiteral(".json"), bytes(objectToJson(*project.object(id))));
    for (const auto &[id, json] : categoryFiles(project))
        files.insert(kTaxonomyFolder + u'/' + id.toString() + QStringLiteral(".json"), bytes(json));
    files.insert(kProjectFile, bytes(projectFileToJson(project)));
    return files;
}

} // namespace iw::app::persistence
