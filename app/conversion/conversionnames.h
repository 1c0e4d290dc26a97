#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The one way the folder conversion compares names: by their key, the text
// trimmed and then lower-cased. Pure functions; any thread.
namespace iw::app::conversion {

using NameSet = QSet<QString>;

QString nameKey(const QString &name);
// Equal after trimming both, ignoring case.
bool sameName(const QString &a, const QString &b);
NameSet nameSet(const QStringList &names);
// False when the name's key is in the set; otherwise adds the key and returns
// true.
bool claimName(NameSet &set, const QString &name);

// A file's complete base name (without its last extension), trimmed; the
// trimmed file name when that is empty. Only the text is read.
QString imageTitle(const QString &path);

// The longest name the run takes from a model for anything that becomes the
// name or title of something in the project.
inline constexpr qsizetype maxProposedNameLength = 200;
// Not longer than that and free of control characters (a NUL, a line break):
// a model that answers with such a "name" is not naming anything.
bool isUsableName(const QString &name);

} // namespace iw::app::conversion
