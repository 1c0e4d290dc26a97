#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <set>
#include <vector>

namespace iw::app::import {

// One file a folder importer read: its path relative to the walked folder
// ("/" between components, no leading slash) and its whole text, read in
// text mode and decoded as UTF-8.
struct ImportedFile
{
    QString relativePath;
    QString text;
};

// Sorts by relative path in plain UTF-16 code-unit order (case-sensitive,
// no locale, no natural numbers): the order every folder importer works in.
void sortImportedFiles(std::vector<ImportedFile> &files);

// The part of a path before its last "/", empty when it has none.
QString parentFolderOf(const QString &path);

// The folders that hold a listed file at any depth, in code-unit order, so a
// folder always precedes the folders inside it. The walked folder itself
// (the empty path) is never one.
std::set<QString> collectFolderPaths(const std::vector<ImportedFile> &files);

// The regular, non-hidden files below `folder` at any depth whose names
// match one of `nameFilters` (letter case ignored), as absolute paths.
// Links to folders are not followed, and an entry whose real location lies
// outside `boundary` (`folder` when empty; a link to a file elsewhere) is
// left out, so a received folder cannot pull in other files of the user.
// `recursive` false lists the folder's own files only.
QStringList listFolderFiles(
    const QString &folder, const QStringList &nameFilters, bool recursive = true, const QString &boundary = QString());

// Whether the real location of `path` (links resolved) lies inside `folder`.
// False for a path that does not exist.
bool liesInsideFolder(const QString &path, const QString &folder);

// The whole file in text mode, decoded as UTF-8; no value when it cannot be
// opened.
std::optional<QString> readImportText(const QString &path);

// The whole file in text mode, decoded as UTF-8; empty when it cannot be
// opened.
QString readTextFile(const QString &path);

// The files `listFolderFiles` finds, read into records relative to `folder`
// and sorted. A file that cannot be opened is skipped, or, with
// `keepUnreadable`, kept with an empty text.
std::vector<ImportedFile> readFolderFiles(const QString &folder, const QStringList &nameFilters,
    bool keepUnreadable = false, const QString &boundary = QString());

} // namespace iw::app::import
