#pragma once

#include "core/foundation/result.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <set>
#include <vector>

namespace iw::app::persistence {

// Reads one project file: a JSON document whose top level is an object.
// Fails with "Cannot read file: %1" when the file cannot be opened and with
// "Invalid JSON in file: %1" when it does not parse or is not an object (an
// empty file is invalid JSON).
core::foundation::Result<QJsonObject> readJsonFile(const QString &path);
// The same for bytes already read from the file at path (named in the message).
core::foundation::Result<QJsonObject> parseJsonFile(const QByteArray &bytes, const QString &path);

// Writes the object as an indented JSON document. Nothing is written when the
// file already holds exactly these bytes, so saving an unchanged project
// touches no file. Otherwise the file is replaced atomically through a
// save-file, retried while it seems locked; the last failure is "Could not
// write '%1' (it may be locked by another program -- the desktop app, a sync
// client, or antivirus)." and leaves the file as it was; on a full disk the
// last failure is filestore::writeFileAtomically's full-disk message instead.
core::foundation::Result<void> writeJsonFile(const QString &path, const QJsonObject &object);
// The same for a document already serialized. Without syncNow the file is
// replaced through filestore::writeFileWithoutSync, for scratch copies.
core::foundation::Result<void> writeJsonBytes(const QString &path, const QByteArray &bytes, bool syncNow = true);
// The message of a project data file that could not be written: "Could not
// write '%1' (it may be locked by another program -- the desktop app, a sync
// client, or antivirus)."
QString jsonWriteFailureMessage(const QString &path);

} // namespace iw::app::persistence
