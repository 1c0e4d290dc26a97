#include "app/workspace/recoverystate.h"

#include "app/events/projectevents.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLockFile>
#include <QtCore/QMap>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace iw::app::workspace {

using core::foundation::Error;
using core::foundation::Result;

namespace {

constexpr int kFormat = 1;
const QString kStateSuffix = QStringLiteral(".json");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kKeptSuffix = QStringLiteral(".kept");

// One file of a state: what the next save would make of it (its bytes, or
// its removal) and the digest of the file on disk it replaces (empty: none).
struct RecoveredFile
{
    QString path;
    QByteArray bytes;
    bool remove = false;
    QByteArray base;
};

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The project's path as every session names it.
QString projectIdentity(const Workspace &workspace)
{
    return QDir::cleanPath(QFileInfo(workspace.projectPath()).absoluteFilePath());
}

// A file of the project as it is on disk: nullopt when there is none.
Result<std::optional<QByteArray>> readDiskFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::optional<QByteArray>();
    if (!file.open(QIODevice::ReadOnly))
        return Error(QCoreApplication::translate("RecoveryState", "Could not read a project file: %1")
                         .arg(QDir::toNativeSeparators(path)));
    return std::optional<QByteArray>(file.readAll());
}

// The data files of the folder: project.json and the ".json" files directly
// in "objects/" and "taxonomy/".
std::set<QString> dataFilesOnDisk(const QString &folder)
{
    std::set<QString> paths;
    const persistence::FolderSource source(folder);
    for (const QString &subfolder : { QStringLiteral("objects"), QStringLiteral("taxonomy") }) {
        for (const QString &name : source.jsonFileNames(subfolder))
            paths.insert(subfolder + u'/' + name);
    }
    if (source.hasFile(QStringLiteral("project.json")))
        paths.insert(QStringLiteral("project.json"));
    return paths;
}

// What the next save would write, each file with the digest of the one it
// replaces. Without a plan (a record that cannot vouch for one), the whole
// project is compared with the folder, as a full save would.
Result<std::vector<RecoveredFile>> unsavedFiles(Workspace &workspace)
{
    const QDir root(QFileInfo(workspace.folderPath()).absoluteFilePath());
    std::vector<RecoveredFile> files;
    if (std::optional<persistence::SavePlan> plan = workspace.planUnsavedChanges()) {
        for (const persistence::SaveStep &step : plan->steps)
            files.push_back({ step.relativePath, step.bytes, step.remove, {} });
        for (RecoveredFile &file : files) {
            Result<std::optional<QByteArray>> disk = readDiskFile(root.filePath(file.path));
            if (!disk.ok())
                return disk.error();
            if (*disk)
                file.base = digestOf(**disk);
        }
    } else {
        const QMap<QString, QByteArray> whole = persistence::projectFiles(workspace.project());
        const std::set<QString> onDisk = dataFilesOnDisk(root.path());
        for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
            Result<std::optional<QByteArray>> disk = readDiskFile(root.filePath(it.key()));
            if (!disk.ok())
                return disk.error();
            if (*disk && **disk == it.value())
                continue;
            files.push_back({ it.key(), it.value(), false, *disk ? digestOf(**disk) : QByteArray() });
        }
        for (const QString &path : onDisk) {
            if (whole.contains(path) || workspace.skippedFiles().count(path) > 0)
                continue;
            Result<std::optional<QByteArray>> disk = readDiskFile(root.filePath(path));
            if (!disk.ok())
                return disk.error();
            if (*disk)
                files.push_back({ path, {}, true, digestOf(**disk) });
        }
    }
    // A file the next save would remove that is gone already needs nothing.
    std::erase_if(files, [](const RecoveredFile &file) { return file.remove && file.base.isEmpty(); });
    return files;
}

QJsonObject stateJson(const QString &project, const std::vector<RecoveredFile> &files)
{
    QJsonArray entries;
    for (const RecoveredFile &file : files) {
        QJsonObject entry;
        entry.insert(QStringLiteral("path"), file.path);
        if (!file.base.isEmpty())
            entry.insert(QStringLiteral("base"), QString::fromLatin1(file.base));
        if (file.remove)
            entry.insert(QStringLiteral("remove"), true);
        else
            entry.insert(QStringLiteral("bytes"), QString::fromLatin1(file.bytes.toBase64()));
        entries.append(entry);
    }
    QJsonObject state;
    state.insert(QStringLiteral("format"), kFormat);
    state.insert(QStringLiteral("project"), project);
    state.insert(QStringLiteral("written"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    state.insert(QStringLiteral("files"), entries);
    return state;
}

// A state as written by stateJson; nullopt when it is not one (another
// format, a file outside the project's data files).
struct ReadState
{
    QString project;
    std::vector<RecoveredFile> files;
};
std::optional<ReadState> parseState(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject state = document.object();
    if (!document.isObject() || state.value(QStringLiteral("format")).toInt() != kFormat)
        return std::nullopt;
    ReadState read;
    read.project = state.value(QStringLiteral("project")).toString();
    const QJsonArray entries = state.value(QStringLiteral("files")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        RecoveredFile file;
        file.path = entry.value(QStringLiteral("path")).toString();
        file.base = entry.value(QStringLiteral("base")).toString().toLatin1();
        file.remove = entry.value(QStringLiteral("remove")).toBool();
        const QJsonValue encoded = entry.value(QStringLiteral("bytes"));
        if (!persistence::isProjectDataPath(file.path) || file.path.contains(QStringLiteral(".."))
            || (!file.remove && !encoded.isString()))
            return std::nullopt;
        if (!file.remove) {
            auto decoded = QByteArray::fromBase64Encoding(encoded.toString().toLatin1());
            if (!decoded)
                return std::nullopt;
            file.bytes = *decoded;
        }
        read.files.push_back(std::move(file));
    }
    if (read.project.isEmpty() || read.files.empty())
        return std::nullopt;
    return read;
}

// The folder with a state's files laid over it: its bytes instead of the
// disk's, its removals gone from the listing.
class OverlaidFolder : public persistence::ProjectSource
{
public:
    OverlaidFolder(const QString &folder, const std::vector<RecoveredFile> &files) : m_disk(folder)
    {
        for (const RecoveredFile &file : files)
            m_files.insert(file.path, &file);
    }

    QStringList jsonFileNames(const QString &subfolder) const override
    {
        QStringList names = m_disk.jsonFileNames(subfolder);
        const QString prefix = subfolder + u'/';
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
            if (!it.key().startsWith(prefix))
                continue;
            const QString name = it.key().mid(prefix.size());
            if (it.value()->remove)
                names.removeAll(name);
            else if (!names.contains(name))
                names.append(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool hasFile(const QString &relativePath) const override
    {
        const auto found = m_files.constFind(relativePath);
        return found == m_files.cend() ? m_disk.hasFile(relativePath) : !found.value()->remove;
    }
    filestore::FileRead read(const QString &relativePath) const override
    {
        const auto found = m_files.constFind(relativePath);
        if (found == m_files.cend())
            return m_disk.read(relativePath);
        filestore::FileRead read;
        read.ok = !found.value()->remove;
        read.bytes = found.value()->bytes;
        return read;
    }
    QString pathOf(const QString &relativePath) const override { return m_disk.pathOf(relativePath); }
    QString outsideTarget(const QString &relativePath) const override
    {
        return m_files.contains(relativePath) ? QString() : m_disk.outsideTarget(relativePath);
    }

private:
    persistence::FolderSource m_disk;
    QMap<QString, const RecoveredFile *> m_files;
};

// Moves a state that is not taken in out of the way of later opens, keeping
// it; returns where it is now.
QString keepAside(const QString &statePath)
{
    QString kept = statePath + kKeptSuffix;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = statePath + kKeptSuffix + QString::number(n);
    return QFile::rename(statePath, kept) ? kept : statePath;
}

QString notRestoredMessage(const QString &reason, const QString &keptPath)
{
    return QCoreApplication::translate("RecoveryState",
        "Unsaved changes from a session that ended unexpectedly could not be restored (%1); they are kept in %2.")
        .arg(reason, QDir::toNativeSeparators(keptPath));
}

} // namespace

RecoveryState::RecoveryState(Workspace &workspace, const QString &root, QObject *parent)
    : QObject(parent),
      m_workspace(workspace),
      m_root(QFileInfo(root.isEmpty() ? defaultRoot() : root).absoluteFilePath()),
      m_session(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // Saved, or undone back to what is saved: nothing is left to recover.
    connect(&workspace.events(), &events::ProjectEvents::cleanChanged, this, [this](bool clean) {
        if (clean)
            clear();
    });
}

RecoveryState::~RecoveryState()
{
    clear();
}

QString RecoveryState::defaultRoot()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("recovery"));
}

QString RecoveryState::folder() const
{
    const QString project = projectIdentity(m_workspace);
    const QString key = QString::fromLatin1(digestOf(project.toUtf8()).left(16));
    return QDir(m_root).filePath(sanitizeFileName(QFileInfo(project).fileName()) + u'-' + key);
}

QString RecoveryState::statePath() const
{
    return QDir(m_writtenFolder.isEmpty() ? folder() : m_writtenFolder).filePath(m_session + kStateSuffix);
}

Result<void> RecoveryState::write()
{
    if (!m_workspace.hasSaveLocation() || !m_workspace.isModified()) {
        clear();
        return {};
    }
    Result<std::vector<RecoveredFile>> files = unsavedFiles(m_workspace);
    if (!files.ok())
        return files.error();
    if (files->empty()) {
        clear();
        return {};
    }
    const QString project = projectIdentity(m_workspace);
    const QString target = folder();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(target.toUtf8());
    for (const RecoveredFile &file : *files) {
        digest.addData(file.path.toUtf8());
        digest.addData(file.remove ? QByteArrayView("-") : QByteArrayView(file.bytes));
        digest.addData(file.base);
    }
    const QByteArray written = digest.result();
    if (written == m_written && QFileInfo::exists(statePath()))
        return {};
    // A Save As moved the project: its state moves with it.
    if (!m_writtenFolder.isEmpty() && m_writtenFolder != target)
        clear();
    if (!m_lock) {
        if (!QDir().mkpath(target))
            return Error(
                tr("Could not create the folder for the recovery state: %1").arg(QDir::toNativeSeparators(target)));
        const QString lockPath = QDir(target).filePath(m_session + kLockSuffix);
        auto lock = std::make_unique<QLockFile>(lockPath);
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            return Error(tr("Could not lock the recovery state: %1").arg(QDir::toNativeSeparators(lockPath)));
        m_lock = std::move(lock);
        m_writtenFolder = target;
    }
    const QString path = statePath();
    const QByteArray bytes = QJsonDocument(stateJson(project, *files)).toJson(QJsonDocument::Compact);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return Error(
            tr("Could not write the recovery state %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    m_written = written;
    return {};
}

void RecoveryState::clear()
{
    if (m_writtenFolder.isEmpty())
        return;
    QFile::remove(QDir(m_writtenFolder).filePath(m_session + kStateSuffix));
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    // Only once no other session keeps a state there.
    QDir().rmdir(m_writtenFolder);
    m_writtenFolder.clear();
    m_written.clear();
}

RecoveryRestore RecoveryState::restore()
{
    if (!m_workspace.hasSaveLocation())
        return {};
    const QDir states(folder());
    // The newest state whose session has ended: its lock is free (a lock
    // whose process is gone counts as free).
    QString orphan;
    std::unique_ptr<QLockFile> orphanLock;
    const QFileInfoList found = states.entryInfoList({ u'*' + kStateSuffix }, QDir::Files, QDir::Time);
    for (const QFileInfo &info : found) {
        if (info.completeBaseName() == m_session)
            continue;
        auto lock = std::make_unique<QLockFile>(states.filePath(info.completeBaseName() + kLockSuffix));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        orphan = info.absoluteFilePath();
        orphanLock = std::move(lock);
        break;
    }
    if (orphan.isEmpty())
        return {};

    const auto setAside = [&orphan](RecoveryRestore::Outcome outcome) {
        RecoveryRestore restore;
        restore.outcome = outcome;
        restore.keptPath = keepAside(orphan);
        return restore;
    };
    QFile stateFile(orphan);
    const std::optional<ReadState> state
        = stateFile.open(QIODevice::ReadOnly) ? parseState(stateFile.readAll()) : std::nullopt;
    stateFile.close();
    if (!state) {
        RecoveryRestore restore = setAside(RecoveryRestore::Outcome::failed);
        restore.message
            = tr("Unsaved changes from a session that ended unexpectedly could not be read; they are kept in %1.")
                  .arg(QDir::toNativeSeparators(restore.keptPath));
        return restore;
    }
    // Another project whose folder name came out the same: not this one's.
    if (state->project != projectIdentity(m_workspace))
        return {};

    // What the disk holds now decides, file by file: the file the changes
    // were made on takes them, a file that holds them already needs nothing,
    // and any other file means the project moved on without them.
    const QDir root(QFileInfo(m_workspace.folderPath()).absoluteFilePath());
    std::vector<RecoveredFile> pending;
    for (const RecoveredFile &file : state->files) {
        const Result<std::optional<QByteArray>> disk = readDiskFile(root.filePath(file.path));
        if (!disk.ok()) {
            RecoveryRestore restore = setAside(RecoveryRestore::Outcome::failed);
            restore.message = notRestoredMessage(disk.message(), restore.keptPath);
            return restore;
        }
        const QByteArray now = *disk ? digestOf(**disk) : QByteArray();
        if (now == file.base) {
            pending.push_back(file);
        } else if (!(file.remove ? !*disk : (*disk && **disk == file.bytes))) {
            RecoveryRestore restore = setAside(RecoveryRestore::Outcome::keptAside);
            restore.message = tr("Unsaved changes from a session that ended unexpectedly were not restored: the "
                                 "project changed on disk after they were made. They are kept in %1.")
                                  .arg(QDir::toNativeSeparators(restore.keptPath));
            return restore;
        }
    }
    if (pending.empty()) {
        QFile::remove(orphan);
        return {};
    }

    persistence::LoadReport report;
    report.keepTexts = true;
    Result<std::unique_ptr<core::project::Project>> loaded
        = persistence::loadProject(OverlaidFolder(root.path(), pending), &report);
    // A recovered file the load would leave out is no change that can be
    // taken in: the changes are kept aside whole, as when the load fails.
    for (const RecoveredFile &file : pending) {
        if (loaded.ok() && report.skipped.count(file.path) > 0)
            loaded = Error(report.skipped.at(file.path));
    }
    if (!loaded.ok()) {
        RecoveryRestore restore = setAside(RecoveryRestore::Outcome::failed);
        restore.message = notRestoredMessage(loaded.message(), restore.keptPath);
        return restore;
    }
    // The load takes every object file it read for the object's own; the
    // files the changes replace or remove are not, on disk.
    for (const RecoveredFile &file : pending) {
        if (!persistence::isObjectFilePath(file.path))
            continue;
        const auto id = core::foundation::ContentId::fromString(QFileInfo(file.path).completeBaseName());
        if (id.isNull()) {
            report.objects.complete = false;
        } else if (QFileInfo::exists(root.filePath(file.path))) {
            report.objects.revisions.insert_or_assign(id, 0);
        } else {
            report.objects.revisions.erase(id);
        }
    }
    m_workspace.adoptUnsavedProject(std::move(loaded).value(), std::move(report));

    // Kept as this session's state before the ended session's goes.
    if (write().ok())
        QFile::remove(orphan);
    RecoveryRestore restore;
    restore.outcome = RecoveryRestore::Outcome::restored;
    restore.message = tr("Restored unsaved changes from a session that ended unexpectedly.");
    return restore;
}

} // namespace iw::app::workspace
