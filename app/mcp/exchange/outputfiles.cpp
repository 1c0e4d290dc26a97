#include "app/filestore/savefile.h"
#include "app/import/docximport.h"
#include "app/mcp/exchange/exportimport.h"
#include "app/mcp/framework/toolpaths.h"
#include "app/workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace iw::app::mcp {

namespace {

QString outputResolved(const core::foundation::Result<QString> &resolved, QString &error)
{
    if (!resolved) {
        error = resolved.message();
        return QString();
    }
    return resolved.value();
}

} // namespace

QString resolveOutputPath(const workspace::Workspace &workspace, const QString &path, QString &error)
{
    return outputResolved(resolveToolWritePath(toolPlaces(workspace), path), error);
}

QString resolveReadPath(const workspace::Workspace &workspace, const QString &path, QString &error)
{
    return outputResolved(resolveToolReadPath(toolPlaces(workspace), path), error);
}

bool writeOutputFile(const QString &path, const QByteArray &bytes, QString &error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("Could not create the folder for '%1'.").arg(path);
        return false;
    }
    const core::foundation::Result<void> written
        = filestore::writeFileAtomically(path, bytes, QStringLiteral("Could not write '%1'.").arg(path));
    if (!written) {
        error = written.message();
        return false;
    }
    return true;
}

QString docxMarkdownText(const QString &path)
{
    const import::ImportedManuscript manuscript = import::importDocx(path);
    QStringList parts;
    for (const auto &document : manuscript.documents) {
        QString part = document->body();
        if (!document->title().isEmpty())
            part = QStringLiteral("# %1\n\n").arg(document->title()) + part;
        part = part.trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace iw::app::mcp
