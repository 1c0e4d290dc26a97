#pragma once

#include "app/import/importedmanuscript.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>

class QXmlStreamReader;

namespace iw::app::import {

struct YWriterScene
{
    QString title;
    QString content;
    QString description;
};

struct YWriterChapter
{
    QString title;
    QStringList sceneIds; // in the order the chapter lists them
};

// Scene ID to scene, ordered by the IDs as text (so "10" before "2").
using YWriterSceneTable = std::map<QString, YWriterScene>;

// The XML text of a yWriter 6 or 7 project file as prose documents: the
// root titled after the project ("Imported Project" when untitled), one
// document per chapter in file order, below each the scenes it lists, then
// the scenes no chapter lists below the root in ID order. Scene text is
// escaped as Markdown, one paragraph per line; its description becomes the
// synopsis. Text that is not well-formed XML to its end (cut off, or with
// entities that grow past the XML reader's limit) or holds no project, scene
// or chapter block gives no documents at all.
ImportedManuscript importYWriter(const QString &xml);

// Reads a SCENE element (the reader just past its start); returns its ID.
QString parseYWriterScene(QXmlStreamReader &reader, YWriterScene &scene);

// Reads a CHAPTER element (the reader just past its start).
void parseYWriterChapter(QXmlStreamReader &reader, YWriterChapter &chapter);

ImportedManuscript buildYWriterManuscript(
    const QString &title, const YWriterSceneTable &scenes, const std::vector<YWriterChapter> &chapters);

void addYWriterSceneDocument(
    ImportedManuscript &manuscript, const YWriterScene &scene, core::foundation::ContentId parentId, int sortOrder);

} // namespace iw::app::import
