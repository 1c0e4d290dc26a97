#include "app/persistence/jsonfile.h"

#include "app/persistence/retryfilewrite.h"
#include "app/persistence/savefile.h"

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
        return Error(QStringLiteral("Cannot read file: %1").arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = file.readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return Error(QStringLiteral("Invalid JSON in file: %1").arg(QDir::toNativeSeparators(path)));
    return document.object();
}

Result<void> writeJsonFile(const QString &path, const QJsonObject &object)
{
    return writeJsonBytes(path, QJsonDocument(object).toJson(QJsonDocument::Indented));
}

Result<void> writeJsonBytes(const QString &path, const QByteArray &bytes)
{
    {
        QFile present(path);
        if (present.open(QIODevice::ReadOnly) && present.size() == bytes.size() && present.readAll() == bytes)
            return Result<void>::success();
    }
    const QString message
        = QStringLiteral("Could not write '%1' (it may be locked by another program -- the desktop app, a sync "
                         "client, or antivirus).")
              .arg(QDir::toNativeSeparators(path));
    return retryFileWrite([&]() -> Result<void> { return writeFileAtomically(path, bytes, message); });
}

QJsonArray stringSetToJson(const std::set<QString> &strings)
{
    QJsonArray array;
    for (const QString &text : strings)
        array.append(text);
    return array;
}

QJsonArray stringListToJson(const std::vector<QString> &strings)
{
    QJsonArray array;
    for (const QString &text : strings)
        array.append(text);
    return array;
}

} // namespace iw::app::persistence
