#pragma once

#include <QtCore/QString>

namespace iw::app::import {

// The bounds within which a PDF is read, and the program that reads it.
struct PdfTextLimits
{
    // The helper program; empty for the one installed beside the program
    // (or, run from the build tree, the one the build made).
    QString helperProgram;
    int timeoutMs = 30'000; // wall-clock time, also the helper's CPU time
    qint64 memoryBytes = qint64(2) << 30; // the helper's writable memory
    qint64 maxTextBytes = qint64(256) << 20; // the text it may send back
};

// The text layer of a PDF file: each page's text, trimmed, non-empty pages
// joined by a blank line. A PDF without a text layer (scanned images) gives
// an empty text and no message.
//
// The file is parsed by a helper program in a child process with a time and
// memory limit, because a damaged or hostile PDF can end the process that
// parses it: a file that cannot be loaded, or that makes the helper crash,
// run out of memory or time, or send back too much, gives an empty text and,
// when `errorMessage` is given, a sentence naming the file there; the calling
// program goes on. Blocks the caller's thread until the helper is done;
// never throws.
QString extractPdfText(const QString &path, QString *errorMessage = nullptr);
QString extractPdfText(const QString &path, const PdfTextLimits &limits, QString *errorMessage = nullptr);

// The number of pages of a PDF file, read by the same helper within the same
// limits; -1 when the file cannot be loaded as a PDF or the helper fails.
// Blocks like extractPdfText.
int pdfPageCount(const QString &path, const PdfTextLimits &limits = {});

} // namespace iw::app::import
