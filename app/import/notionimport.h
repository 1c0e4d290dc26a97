#pragma once

#include "app/import/importedfile.h"
#include "app/import/importedmanuscript.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <vector>

namespace iw::app::import {

// A Notion export (a folder tree of "*.md" pages) as note documents: the
// root titled after the folder, one note per folder (carrying the text of
// the page of the same name) and per remaining page, page ids removed from
// titles, links between pages rewritten to object links. Entries whose real
// location lies outside the folder are not read. Never fails: an export
// without pages gives the root alone.
ImportedManuscript importNotion(const QString &exportPath);

// The documents of the sorted pages, root first.
ImportedManuscript buildNotionTree(const std::vector<ImportedFile> &pages, const QString &rootTitle);

// The key links find a page by: its file name without ".md", percent-decoded.
QString notionPageKey(const QString &path);

// A name without its trailing white space and 32-digit hexadecimal page id,
// trimmed; the trimmed name itself when nothing would remain.
QString cleanNotionName(const QString &name);

// Markdown links whose decoded target ends in the ".md" file of a known page
// become "[text](object link)"; every other link stays as written.
QString rewriteNotionLinks(const QString &markdown, const QHash<QString, core::foundation::ContentId> &targets);

} // namespace iw::app::import
