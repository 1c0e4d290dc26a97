#pragma once

#include "core/conlang/articulation.h"
#include "core/conlang/writingsystem.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::writingsystem {

// The exchange file of one drawn script: a writing system together with the
// language's articulations, as one JSON object ("version", "writingSystem"
// and, when there are any, "articulations"). Reading and writing the file
// itself is the caller's; the text is stored as UTF-8.
struct WritingSystemDocument
{
    core::conlang::WritingSystem writingSystem; // a new one when reading failed
    std::vector<core::conlang::Articulation> articulations; // empty when reading failed
    bool ok = false;
    QString error; // empty when ok, else the message to show
};

// The file's text, an indented JSON document. Cannot fail.
QString writeWritingSystemDocument(
    const core::conlang::WritingSystem &writingSystem, const std::vector<core::conlang::Articulation> &articulations);

// Takes a script document apart. Fails, with its message, on text that is
// not JSON, JSON that is not an object, an object without "writingSystem" and
// a "writingSystem" that is not an object. Everything inside is read
// tolerantly and cannot make the document fail.
WritingSystemDocument readWritingSystemDocument(const QString &text);

} // namespace iw::app::writingsystem
