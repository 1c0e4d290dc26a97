#include "app/persistence/jsonfile.h"

#include "app/filestore/retryfilewrite.h"
#include "app/filestore/savefile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

namespace iw::app::persistence {

using core::foundation::Error;
using core::foundation::Result;

Result<QJsonObject> readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error(
            QCoreApplication::translate("JsonFile", "Cannot read file: %1").arg(QDir::toNativeSeparators(path)));
    return parseJsonFile(file.readAll(), path);
}

Result<QJsonObject> parseJsonFile(const QByteArray &bytes, const QString &path)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return Error(
            QCoreApplication::translate("JsonFile", "Invalid JSON in file: %1").arg(QDir::toNativeSeparators(path)));
    return document.object();
}

Result<void> writeJsonFile(const QString &path, const QJsonObject &object)
{
    return writeJsonBytes(path, QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString jsonWriteFailureMessage(const QString &path)
{
    return QCoreApplication::translate("JsonFile",
        "Could not write '%1' (it may be locked by another program -- the desktop app, a sync "
        "client, or antivirus).")
        .arg(QDir::toNativeSeparators(path));
}

Result<void> writeJsonBytes(const QString &path, const QByteArray &bytes, bool syncNow)
{
    {
        QFile present(path);
        if (present.open(QIODevice::ReadOnly) && present.size() == bytes.size() && present.readAll() == bytes)
            return Result<void>::success();
    }
    const QString message = jsonWriteFailureMessage(path);
    return filestore::retryFileWrite([&]() -> Result<void> {
        return syncNow ? filestore::writeFileAtomically(path, bytes, message)
                       : filestore::writeFileWithoutSync(path, bytes, message);
    });
}

} // namespace iw::app::persistence
