#pragma once

#include "app/conversion/conversionproposal.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace iw::app::ai {
class AiProvider;
}

// The folder conversion: a folder of source notes becomes a proposal of
// project content through a language model. The run reads the folder and an
// ExistingNames snapshot only, never a project, and returns the proposal by
// value; the writer reviews it and the apply turns it into undo commands.
namespace iw::app::conversion {

// One source file's text cut into chunks, in text order.
struct ChunkedFile
{
    QString file;
    QStringList chunks;
};

// The most chunks of one file that reach the model.
inline constexpr int maxChunksPerFile = 64;
// The most bytes read of one source file: a huge file costs no more than
// this, and a file that holds more is not imported as a document whole.
inline constexpr qint64 maxSourceTextBytes = qint64(16) << 20;
// The most characters of source text the media stage sends.
inline constexpr int mediaContextChars = 4000;

// Scans and classifies the folder, files each file by its kind (questions
// for PDFs and map-like images are put while files are ingested, before the
// first model call), then asks the model stage by stage: "Entities"; per
// story chunk "Details", "Timeline", "Spreadsheets" and "Long tail"; "Long
// tail" for to-do lists and bibliographies; "TTRPG" for tabletop and language
// notes; "Media" once for the images. One model call at a time through
// `provider`, which blocks: run it on a worker thread. A failed call is
// reported under its stage and the run goes on; nothing throws; the
// proposal always comes back (partial, and marked, when cancelled). Files are
// read only inside the folder: a link inside it to a file elsewhere is left
// out and reported.
ConversionProposal convertFolder(
    const QString &folder, const ExistingNames &existing, ai::AiProvider &provider, const ConversionOptions &options);

// The text of a source file as the run and the apply read it: a Word document
// through the DOCX importer (each document's title and body), RTF through the
// RTF reader, any other file as the importers decode text (by its byte-order
// mark or content; line ends made "\n"). At most maxSourceTextBytes of the
// file are read; `truncated`, when given, tells whether it held more. Empty
// when the file cannot be opened or holds no text (binary bytes).
QString readTextFile(const QString &path, bool *truncated = nullptr);

// The text trimmed and cut at blank lines ("\n\n") into chunks of at most
// `maxChars` characters (below 1 counts as 1): paragraphs are packed while
// they fit, joined by one blank line; a paragraph longer than that is cut
// into pieces of `maxChars`. Blank paragraphs give nothing. With `maxChunks`
// at 0 or above, stops once that many chunks are made.
QStringList splitIntoChunks(const QString &text, qint64 maxChars, qsizetype maxChunks = -1);

} // namespace iw::app::conversion
