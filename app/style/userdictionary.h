#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::app::style {

// The writer's own dictionary: a UTF-8 text file of one word per line.
//
// Reading is forgiving: the file may have been cut off, edited by hand or
// written by another tool, so invalid UTF-8 is decoded with replacement
// characters, CR LF and lone CR count as line ends, every line is trimmed and
// empty lines, lines holding control characters or replacement characters
// and lines longer than 100 characters are skipped. A missing or unreadable
// file is an empty list.
QStringList readUserDictionary(const QString &path);

// Adds the trimmed word to the file: the readable words plus the new one are
// written to a new file that replaces the old one whole (a crash leaves the
// old file or the new one, never a cut line), creating the folder when
// missing. A word already listed (letter case aside) or empty changes
// nothing and succeeds. The error says why the file could not be written.
core::foundation::Result<void> addUserDictionaryWord(const QString &path, const QString &word);

} // namespace iw::app::style
