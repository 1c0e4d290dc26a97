#pragma once

#include "app/import/importedfile.h"
#include "app/import/importedmanuscript.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <vector>

namespace iw::app::import {

// A text file of key-colon-value header lines (indented lines continue the
// value before them) ended by a blank line or a line without colon, then
// the body.
struct MetadataHeader
{
    QMap<QString, QString> values; // a repeated key keeps its last value
    QString body; // trimmed
};

// A Manuskript project folder as note documents: the root titled after the
// project, its outline as a tree, a "Characters" note with one note per
// character file and a "World" note with the world outline. An empty result
// means the folder has no "MANUSKRIPT" marker. Entries whose real location
// lies outside the folder are not read. Never fails.
ImportedManuscript importManuskript(const QString &projectPath);

MetadataHeader parseMetadataHeader(const QString &text);

// The "Title" value (Manuskript itself writes "title") when non-empty, else
// the fallback.
QString titleFromHeader(const MetadataHeader &header, const QString &fallback);

// The first non-empty value, in key order, whose key contains "summary" or
// "synopsis" in any letter case; empty when none does.
QString synopsisFromHeader(const MetadataHeader &header);

// A file or folder name without a final ".md" and without a leading
// "digits-" ordering prefix; the name itself when nothing would remain.
QString titleFromFileName(const QString &name);

// The title in the project's "infos.txt", else the fallback.
QString manuskriptProjectTitle(const QString &projectPath, const QString &fallback);

// The root and the outline tree made of the sorted outline files.
ImportedManuscript importManuskriptOutline(const std::vector<ImportedFile> &outline, const QString &rootTitle);

// Appends the "Characters" note and one note per "*.txt" file directly in
// the project's "characters" folder.
void importManuskriptCharacters(
    ImportedManuscript &manuscript, core::foundation::ContentId rootId, const QString &projectPath);

// Appends the "World" note and one note per OPML outline element, nested as
// in the file.
void importManuskriptWorld(ImportedManuscript &manuscript, core::foundation::ContentId rootId, const QString &opmlText);

} // namespace iw::app::import
