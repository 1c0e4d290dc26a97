#pragma once

#include "app/import/importedmanuscript.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::app::import {

// One block of text as prose documents. Line breaks are normalised to "\n";
// lines made only of three or more scene-break characters ("*-_=~#.·•—",
// blanks anywhere between) split the text into scenes and are dropped. One
// scene (or none) gives the root alone with that scene as body; several give
// an empty root with one child per scene, sort orders from 1, each titled
// after its first non-blank line. Plain text (`markdown` false) is escaped
// into the Markdown dialect; Markdown is stored as it is. The title is used
// unchanged, even when empty. Never fails.
ImportedManuscript importTextDocuments(const QString &text, const QString &title, bool markdown);

// The trimmed, non-empty scenes of a text whose line breaks are "\n".
QStringList splitScenes(const QString &text);

// The first non-blank line of a scene, trimmed, cut to 60 characters with a
// closing "…" when longer.
QString sceneTitle(const QString &scene);

} // namespace iw::app::import
