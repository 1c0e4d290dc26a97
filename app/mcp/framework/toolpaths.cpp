#include "app/mcp/framework/toolpaths.h"

#include "app/settings/settings.h"
#include "app/workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include <algorithm>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Links followed before a path counts as unresolvable (a loop).
constexpr int kMaxToolPathLinks = 40;

QString toolCleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The real location of an absolute path: the deepest part that exists is
// made canonical (every link in it followed), and a dangling link met on the
// way is followed to its target, so a file that does not exist yet resolves
// to where creating it would put it. Empty when links loop.
QString realToolPath(const QString &absolutePath)
{
    QString path = QDir::cleanPath(absolutePath);
    QStringList rest;
    for (int links = 0; links <= kMaxToolPathLinks;) {
        const QFileInfo info(path);
        if (info.exists()) {
            QString real = info.canonicalFilePath();
            if (real.isEmpty())
                return {};
            for (const QString &part : std::as_const(rest))
                real = QDir(real).filePath(part);
            return QDir::cleanPath(real);
        }
        if (info.isSymLink()) {
            QString target = info.symLinkTarget();
            for (const QString &part : std::as_const(rest))
                target = QDir(target).filePath(part);
            path = QDir::cleanPath(target);
            rest.clear();
            ++links;
            continue;
        }
        const QString parent = info.path();
        if (parent == path)
            break;
        rest.prepend(info.fileName());
        path = parent;
    }
    return {};
}

// A folder's real location, with the folder's own path when it cannot be
// resolved (so a test against it still fails safe: nothing resolves inside).
QString realToolFolder(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QString real = realToolPath(folder);
    return real.isEmpty() ? toolCleanAbsolute(folder) : real;
}

bool toolPathInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

// The real location of the path a tool was given: an absolute one as it
// stands, a relative one taken against base. Empty when a relative path has
// no base or the path does not resolve.
QString realToolPathFrom(const QString &base, const QString &path)
{
    const QString given = path.trimmed();
    if (QDir::isAbsolutePath(given))
        return realToolPath(given);
    return base.isEmpty() ? QString() : realToolPath(QDir(base).filePath(given));
}

// A real path inside the tool's own folder or one of the allowed folders.
bool toolPathAllowed(const QString &real, const QString &ownFolder, const QStringList &allowedFolders)
{
    if (toolPathInside(real, realToolFolder(ownFolder)))
        return true;
    return std::any_of(allowedFolders.cbegin(), allowedFolders.cend(),
        [&real](const QString &folder) { return toolPathInside(real, realToolFolder(folder)); });
}

QString toolAllowedFoldersText(const QStringList &allowed)
{
    return allowed.isEmpty() ? QCoreApplication::translate("ToolPaths", "none allowed yet")
                             : allowed.join(QStringLiteral(", "));
}

} // namespace

QStringList allowedToolFolders(const settings::Settings &settings)
{
    QStringList folders;
    const std::optional<QString> text = settings.value(QString::fromLatin1(kAllowedToolFoldersKey));
    if (!text)
        return folders;
    const QStringList lines = text->split(u'\n');
    for (const QString &line : lines) {
        const QString folder = line.trimmed();
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            continue;
        folders.append(QDir::cleanPath(folder));
    }
    return folders;
}

QStringList sharedAllowedToolFolders()
{
    // Named explicitly: the server's application name is its own, and the
    // list belongs to the writer's desktop settings.
    const QSettings store(QStringLiteral("Brackenfold Games"), QStringLiteral("Inkwarden"));
    class StoreView final : public settings::Settings
    {
    public:
        explicit StoreView(const QSettings &settings) : m_settings(settings) { }
        std::optional<QString> value(QStringView key) const override
        {
            const QVariant stored = m_settings.value(key.toString());
            if (!stored.isValid())
                return std::nullopt;
            return stored.toString();
        }
        void setValue(QStringView, const QString &) override { }
        bool contains(QStringView key) const override { return m_settings.contains(key.toString()); }
        void remove(QStringView) override { }

    private:
        const QSettings &m_settings;
    };
    return allowedToolFolders(StoreView(store));
}

QString toolExportsFolder(const workspace::Workspace &workspace)
{
    if (!workspace.hasSaveLocation())
        return {};
    const QFileInfo owner(workspace.isBundled() ? toolCleanAbsolute(workspace.bundleFilePath())
                                                : toolCleanAbsolute(workspace.folderPath()));
    const QString name = workspace.isBundled() ? owner.completeBaseName() : owner.fileName();
    //: The folder beside a project that receives its exports; %1 is the project's name.
    const QString folderName = QCoreApplication::translate("ToolPaths", "%1 exports").arg(name);
    return QDir::cleanPath(QDir(owner.path()).filePath(folderName));
}

ToolPlaces toolPlaces(const workspace::Workspace &workspace, const QStringList &allowedFolders)
{
    ToolPlaces places;
    if (workspace.hasSaveLocation())
        places.projectFolder = toolCleanAbsolute(workspace.folderPath());
    places.exportsFolder = toolExportsFolder(workspace);
    if (workspace.isBundled())
        places.bundleFile = toolCleanAbsolute(workspace.bundleFilePath());
    places.allowedFolders = allowedFolders;
    return places;
}

ToolPlaces toolPlaces(const workspace::Workspace &workspace)
{
    return toolPlaces(workspace, sharedAllowedToolFolders());
}

Result<QString> resolveToolReadPath(const ToolPlaces &places, const QString &path)
{
    const QString real = realToolPathFrom(places.projectFolder, path);
    if (!real.isEmpty() && toolPathAllowed(real, places.projectFolder, places.allowedFolders))
        return real;
    return Error(ErrorCode::refused,
        QCoreApplication::translate("ToolPaths",
            "'%1' is outside the folders a tool may read from: the project folder (%2) and the folders allowed "
            "for tools in Inkwarden's settings (%3). Copy the file into the project folder, or add its folder "
            "to the allowed folders.")
            .arg(path, places.projectFolder.isEmpty() ? QStringLiteral("-") : places.projectFolder,
                toolAllowedFoldersText(places.allowedFolders)));
}

Result<QString> resolveToolWritePath(const ToolPlaces &places, const QString &path)
{
    const QString real = realToolPathFrom(places.exportsFolder, path);
    if (!real.isEmpty()) {
        const QString project = realToolFolder(places.projectFolder);
        const QString bundle = realToolFolder(places.bundleFile);
        const bool ownFiles = toolPathInside(real, project) || (!bundle.isEmpty() && real == bundle);
        if (ownFiles) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate("ToolPaths",
                    "'%1' would write over the project's own files, which tools never do. Write into the exports "
                    "folder (%2) instead.")
                    .arg(path, places.exportsFolder.isEmpty() ? QStringLiteral("-") : places.exportsFolder));
        }
        if (toolPathAllowed(real, places.exportsFolder, places.allowedFolders))
            return real;
    }
    return Error(ErrorCode::refused,
        QCoreApplication::translate("ToolPaths",
            "'%1' is outside the folders a tool may write to: the exports folder (%2) and the folders allowed "
            "for tools in Inkwarden's settings (%3). Use a path inside one of them; a relative path lands in "
            "the exports folder.")
            .arg(path, places.exportsFolder.isEmpty() ? QStringLiteral("-") : places.exportsFolder,
                toolAllowedFoldersText(places.allowedFolders)));
}

} // namespace iw::app::mcp
