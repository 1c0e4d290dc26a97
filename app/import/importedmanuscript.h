#pragma once

#include "core/document/document.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::app::import {

// What every importer returns: a finished tree of new documents that belongs
// to no project yet. The list is empty when nothing could be imported;
// otherwise its first document is the root (no parent, sort order 0), and
// every later document's parent stands earlier in the list, so adding the
// documents in list order never refers forward. Every id is fresh and random.
// Sibling order is carried by each document's sort order, not by the list.
// Move-only: the record owns its documents until a caller moves them out.
struct ImportedManuscript
{
    std::vector<std::unique_ptr<core::document::Document>> documents;

    ImportedManuscript() = default;
    ImportedManuscript(ImportedManuscript &&) = default;
    ImportedManuscript &operator=(ImportedManuscript &&) = default;
    ImportedManuscript(const ImportedManuscript &) = delete;
    ImportedManuscript &operator=(const ImportedManuscript &) = delete;
};

// Appends a new document with a fresh random id, the given kind and title,
// under `parent` (null for the root) at `sortOrder`, and returns it; the list
// keeps ownership.
core::document::Document &appendImportedDocument(ImportedManuscript &manuscript, core::document::DocumentKind kind,
    const QString &title, core::foundation::ContentId parent = {}, int sortOrder = 0);

// Plain text that keeps one paragraph per line (as Scrivener's and yWriter's
// scene texts do) as Markdown paragraphs: each non-blank line escaped and
// set off by a blank line, so that every paragraph stays one when rendered.
QString plainParagraphsToMarkdown(const QString &text);

} // namespace iw::app::import
