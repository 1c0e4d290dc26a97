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
// escaped as Markdown; its description becomes the synopsis. Never fails:
// text that is no yWriter file gives the root alone.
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
