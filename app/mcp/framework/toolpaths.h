#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::app::settings {
class Settings;
}

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// Where a tool may touch the disk on a client's behalf. A client is a
// language model acting on text it was given, so a path it sends is treated
// as untrusted: it could name a key file, mail or a shell start-up file.
//
// Reading: inside the project folder (for a single-file project, its working
// folder) or a folder the writer allowed.
// Writing: inside the project's exports folder or a folder the writer
// allowed, and never inside the project's own files (the project folder and,
// for a single-file project, the file itself), even where an allowed folder
// holds them.
//
// The test is made on the real location: symbolic links, also dangling ones
// and ones in folders that do not exist yet, are followed before the path is
// compared, and callers use the resolved path the rule returns, never the
// path as sent.

// The settings key of the allowed folders: one absolute folder per line.
// It lives in the desktop program's settings (organisation
// "Brackenfold Games", application "Inkwarden"), which the server opens by
// those names since its own application name differs, so the writer keeps
// one list for both programs. Absent or empty: no folder besides the
// project's own is allowed.
inline constexpr char kAllowedToolFoldersKey[] = "mcp/allowedFolders";

// The allowed folders stored in the settings: absolute paths, cleaned, in
// their stored order; blank lines and relative paths are left out.
QStringList allowedToolFolders(const settings::Settings &settings);
// The same list, read from the desktop program's settings store now.
QStringList sharedAllowedToolFolders();

// The folder exports are written to: beside the project folder, or beside
// the single file of a single-file project, named after it with " exports"
// ("Novel exports" next to "Novel" or "Novel.inkwarden"). Lying outside the
// project folder (and the working folder), it is never seen by change
// detection, never packed into the single file and never backed up. Empty
// for a workspace without a save location. The folder is not created here.
QString toolExportsFolder(const workspace::Workspace &workspace);

// The places one call may use, taken from the workspace and the allowed list.
struct ToolPlaces
{
    // Absolute and cleaned; empty when the workspace has no save location.
    QString projectFolder;
    QString exportsFolder;
    // The single file of a single-file project, else empty.
    QString bundleFile;
    QStringList allowedFolders;
};

ToolPlaces toolPlaces(const workspace::Workspace &workspace, const QStringList &allowedFolders);
// With the allowed folders of the shared settings.
ToolPlaces toolPlaces(const workspace::Workspace &workspace);

// The resolved absolute path of a file a tool reads. A relative path is taken
// relative to the project folder. Fails (ErrorCode::refused) with a sentence
// naming the allowed places when the path, once its links are followed, lies
// elsewhere. Whether the file exists is the caller's test.
core::foundation::Result<QString> resolveToolReadPath(const ToolPlaces &places, const QString &path);
// The resolved absolute path of a file or folder a tool writes. A relative
// path is taken relative to the exports folder. Fails (ErrorCode::refused)
// when it lies outside the exports and allowed folders or inside the
// project's own files.
core::foundation::Result<QString> resolveToolWritePath(const ToolPlaces &places, const QString &path);

} // namespace iw::app::mcp
