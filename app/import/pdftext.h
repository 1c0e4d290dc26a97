#pragma once

#include <QtCore/QString>

namespace iw::app::import {

// The text layer of a PDF file: each page's text, trimmed, non-empty pages
// joined by a blank line. A PDF without a text layer (scanned images) gives
// an empty text and no message. A file that cannot be loaded gives an empty
// text and, when `errorMessage` is given, a sentence naming the file there.
// Runs on the caller's thread; never throws.
QString extractPdfText(const QString &path, QString *errorMessage = nullptr);

} // namespace iw::app::import
