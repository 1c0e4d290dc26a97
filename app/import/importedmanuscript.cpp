/*
 * Gives importers two independent helpers: one appends a new document to a manuscript's owning
 * list, the other turns line-per-paragraph text into Markdown.
 */
#include "app/import/importedmanuscript.h"

#include "app/markup/markdownattributes.h"

#include <QtCore/QStringList>

namespace iw::app::import {

core::document::Document &appendImportedDocument(ImportedManuscript &manuscript, core::document::DocumentKind kind,
    const QString &title, core::foundation::ContentId parent, int sortOrder)
{
    auto document = std::make_unique<core::document::Document>(core::foundation::ContentId::create(), kind, title);
    document->setParentId(parent);
    document->setSortOrder(sortOrder);
    manuscript.documents.push_back(std::move(document));
    // The document lives on the heap, so this reference stays valid when later appends reallocate
    // the vector.
    return *manuscript.documents.back();
}

QString plainParagraphsToMarkdown(const QString &text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    QStringList paragraphs;
    for (const QString &line : normalized.split(u'\n')) {
        // Trimming only tests for blankness; the line is passed on with its outer spaces.
        // "a\r\n\r\nb" splits into "a", "" and "b" and gives "a\n\nb".
        if (!line.trimmed().isEmpty())
            paragraphs.append(markup::escapeMarkdownText(line));
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace iw::app::import
