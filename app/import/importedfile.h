#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <set>
#include <vector>

namespace iw::app::import {

// One file a folder importer read: its path relative to the walked folder
// ("/" between components, no leading slash) and its whole text as
// readImportText gives it (decoded by its byte-order mark or content, line
// ends made "\n").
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

// The whole file as text (see decodeImportText), line ends made "\n"; no
// value when it cannot be opened or holds no text.
std::optional<QString> readImportText(const QString &path);

// The whole file as readImportText reads it; empty when it cannot be opened
// or holds no text.
QString readTextFile(const QString &path);

// Like readImportText, but of at most the first `maxBytes` bytes of the file,
// so that a huge file costs no more than that; a cut falls between whole
// characters of the file's encoding. `truncated`, when given, tells whether
// the file held more.
std::optional<QString> readImportText(const QString &path, qint64 maxBytes, bool *truncated = nullptr);

// The text of a file's bytes: a byte-order mark decides UTF-8, UTF-16 or
// UTF-32 (either byte order); without one, bytes that are valid UTF-8 are
// read as UTF-8 and any others as Windows-1252 (the 8-bit text of Windows
// and, for its letters, Latin-1); half a UTF-16 surrogate pair becomes
// U+FFFD. No value for bytes that are no text: a NUL outside UTF-16 and
// UTF-32, an invalid UTF-32 sequence, or more
// than one control character (other than tab, line feed, carriage return,
// vertical tab and form feed) in a hundred characters. Line ends stay as
// they are.
std::optional<QString> decodeImportText(const QByteArray &bytes);

// The character of one Windows-1252 byte. The five bytes that code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their number.
QChar windows1252Character(unsigned char byte);

// The files `listFolderFiles` finds, read into records relative to `folder`
// and sorted. A file that cannot be opened is skipped, or, with
// `keepUnreadable`, kept with an empty text.
std::vector<ImportedFile> readFolderFiles(const QString &folder, const QStringList &nameFilters,
    bool keepUnreadable = false, const QString &boundary = QString());

} // namespace iw::app::import
