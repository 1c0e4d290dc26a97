#pragma once

#include "app/settings/theme.h"
#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Theme files, for sharing a colour theme: one indented JSON object with the
// theme's eleven keys (themeToJson). Reading refuses anything that is not a
// complete theme, so a shared file can never leave a half-made theme behind.
// Runs on the caller's thread; the files are a few hundred bytes.
namespace iw::app::settings {

// The largest theme file read: a real one is well under a kilobyte, so a
// larger file is not a theme and is not read into memory.
inline constexpr qint64 maxThemeFileBytes = 64 * 1024;

// The theme in the file. Fails with ErrorCode::io and "Could not read %1."
// when the file cannot be opened or read, and with ErrorCode::invalidFile and
// "%1 is not a complete theme file." when it is larger than
// maxThemeFileBytes, is not a JSON object or holds no valid theme (%1 the
// path in native separators).
core::foundation::Result<Theme> readThemeFile(const QString &path);
// Replaces the file with the theme through a save-file: every write is
// checked and the old file stays whole on failure ("Could not write %1.",
// ErrorCode::io).
core::foundation::Result<void> writeThemeFile(const QString &path, const Theme &theme);

// A copy of the theme whose name no entry of `taken` has: unchanged when its
// name is free, else name + suffix, then name + suffix + " 2", " 3", ... (the
// first free one). Names compare exactly.
Theme withUniqueName(Theme theme, const QStringList &taken, const QString &suffix);

} // namespace iw::app::settings
