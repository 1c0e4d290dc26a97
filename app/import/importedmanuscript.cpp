#include "app/import/importedmanuscript.h"

namespace iw::app::import {

core::document::Document &appendImportedDocument(ImportedManuscript &manuscript, core::document::DocumentKind kind,
    const QString &title, core::foundation::ContentId parent, int sortOrder)
{
    auto document = std::make_unique<core::document::Document>(core::foundation::ContentId::create(), kind, title);
    document->setParentId(parent);
    document->setSortOrder(sortOrder);
    manuscript.documents.push_back(std::move(document));
    return *manuscript.documents.back();
}

} // namespace iw::app::import
