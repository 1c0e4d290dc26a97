#pragma once

#include "app/import/importedmanuscript.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace iw::app::import {

// One item of a Scrivener binder.
struct ScrivenerBinderItem
{
    QString uuid; // the "UUID" attribute, or Scrivener 2's numeric "ID"
    QString title; // the first Title element
    QString type; // "Text", "Folder", "TrashFolder", ...
    std::vector<ScrivenerBinderItem> children;
};

// The RTF content of an item, by its UUID (or ID); empty when there is none.
using ScrivenerTextReader = std::function<QString(const QString &uuid)>;

// One pending step of the binder walk.
struct BinderWorkItem
{
    const ScrivenerBinderItem *item = nullptr; // not owned
    core::foundation::ContentId parentId;
    int sortOrder = 0;
};

// A Scrivener project folder (2 or 3) as prose documents: the root titled
// after the binder file, the binder tree outside the trash in pre-order,
// "Text" items with the plain text of their RTF content escaped as Markdown,
// one paragraph per line. A folder without a binder file, or whose binder is
// not well-formed XML to its end (cut off, or with entities that grow past
// the XML reader's limit), gives no documents at all. Files whose real
// location lies outside the folder are not read.
ImportedManuscript importScrivener(const QString &projectPath);

// The top-level items inside the binder element; a malformed binder gives
// what was completed before the error, and `complete`, when given, false.
std::vector<ScrivenerBinderItem> parseScrivenerBinder(const QString &xml, bool *complete = nullptr);

ImportedManuscript buildScrivenerManuscript(
    const QString &title, const std::vector<ScrivenerBinderItem> &items, const ScrivenerTextReader &reader);

// Pushes the kept siblings (not "TrashFolder") in reverse, numbered from 0.
void pushBinderChildren(std::vector<BinderWorkItem> &stack, const std::vector<ScrivenerBinderItem> &siblings,
    core::foundation::ContentId parentId);

// The content file of an item in the project folder: "Files/Data/<uuid>/
// content.rtf", else "Files/Docs/<uuid>.rtf". A uuid that could leave the
// folder (slash, backslash, colon, "..") is never used in a path.
QString readScrivenerItemText(const QString &projectPath, const QString &uuid);

} // namespace iw::app::import
