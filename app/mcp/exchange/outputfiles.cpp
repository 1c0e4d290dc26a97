/*
 * Resolves tool paths against the workspace's places, writes bytes to disk and turns a DOCX file
 * into text with Markdown headings. Reading and writing have separate resolvers. The write and
 * import functions take their path as given and do not call those resolvers themselves.
 */
#include "app/filestore/savefile.h"
#include "app/import/docximport.h"
#include "app/mcp/exchange/exportimport.h"
#include "app/mcp/framework/toolpaths.h"
#include "app/workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

Result<QString> resolveOutputPath(const workspace::Workspace &workspace, const QString &path)
{
    return resolveToolWritePath(toolPlaces(workspace), path);
}

Result<QString> resolveReadPath(const workspace::Workspace &workspace, const QString &path)
{
    return resolveToolReadPath(toolPlaces(workspace), path);
}

Result<void> writeOutputFile(const QString &path, const QByteArray &bytes)
{
    // The parent folder must exist before the write starts; mkpath also succeeds when it is
    // already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return Error(ErrorCode::io,
            QCoreApplication::translate("OutputFiles", "Could not create the folder for '%1'.").arg(path));
    }
    return filestore::writeFileAtomically(
        path, bytes, QCoreApplication::translate("OutputFiles", "Could not write '%1'.").arg(path));
}

QString docxMarkdownText(const QString &path)
{
    const import::ImportedManuscript manuscript = import::importDocx(path);
    QStringList parts;
    for (const auto &document : manuscript.documents) {
        QString part = document->body();
        if (!document->title().isEmpty())
            part = QStringLiteral("# %1\n\n").arg(document->title()) + part;
        // Trimming after the heading is added turns a titled document with a blank body into just
        // "# Title", while an untitled blank one becomes empty and is skipped, leaving no doubled
        // separator.
        part = part.trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace iw::app::mcp
