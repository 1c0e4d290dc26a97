#pragma once

#include "app/import/importedfile.h"
#include "app/import/importedmanuscript.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <vector>

namespace iw::app::import {

// One parsed "[[...]]" link of a note.
struct WikiLink
{
    bool embed = false; // written "![[...]]"
    QString target; // note or file, trimmed, without heading or block part
    QString anchor; // heading part after "#", trimmed
    QString alias; // display text after the first "|", trimmed
};

// An Obsidian vault (a folder tree of "*.md" notes) as note documents: the
// root titled after the vault folder, one note per folder that holds notes,
// one per note (front matter dropped), with wiki links between notes turned
// into object links and embeds. Hidden entries (".obsidian") and entries
// whose real location lies outside the vault are not read. Never fails: a
// vault without notes gives the root alone.
ImportedManuscript importObsidian(const QString &vaultPath);

// The tree of the notes, sorted by path, under a root titled `vaultName`;
// note sort orders count all notes from 0, folders keep 0.
ImportedManuscript buildObsidianManuscript(const std::vector<ImportedFile> &notes, const QString &vaultName);

// The content without a leading "---" block closed by "---" or "...";
// unchanged (not trimmed) when there is none.
QString stripFrontMatter(const QString &content);

// The text between "[[" and "]]" split into target, heading and alias.
WikiLink parseWikiLink(const QString &inner, bool embed);

// The note key of a note's path or a link target: its file name without a
// final ".md", trimmed and lower-cased.
QString obsidianNoteKey(const QString &pathOrTarget);

// Links to known notes (by note key) become "[text](object link)", embeds of
// known notes the dialect's embed of their title, embeds of anything else
// Markdown images; links to unknown notes stay as written.
QString rewriteWikiLinks(
    const QString &body, const QHash<QString, core::foundation::ContentId> &ids, const QHash<QString, QString> &titles);

} // namespace iw::app::import
