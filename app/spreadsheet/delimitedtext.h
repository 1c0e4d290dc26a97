#pragma once

#include "core/foundation/result.h"
#include "core/spreadsheet/gridoperations.h"

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class QIODevice;

// Comma- and tab-separated text of spreadsheets. Fields follow RFC 4180 with
// either separator: double quotes around a field, a doubled double quote
// inside it. Pure functions, usable on any thread; the callers read and write
// the files (as UTF-8) and report what cannot be read or written.

namespace iw::app::spreadsheet {

// The largest text toDelimited builds in memory: 128 Mi UTF-16 units, that is
// 256 MiB. Larger exports go through writeDelimited.
inline constexpr qint64 maxDelimitedTextLength = qint64(128) * 1024 * 1024;

// A tab for names ending in ".tsv" (any case), a comma for every other name.
QChar delimitedSeparatorForFile(const QString &fileName);

// Reads the text into rows of fields. Never fails: an unterminated quoted
// field runs to the end of the text. Only non-empty fields become cells
// (row by row, left to right, untrimmed); rows past the grid's last row and
// fields past its last column are dropped and `truncated` is set. A final
// line break adds no row; an empty line inside the text is a row of one
// empty field. Formats, widths and heights stay empty.
core::spreadsheet::SpreadsheetGridEdit parseDelimited(const QString &text, QChar separator);

// The text in double quotes, inner quotes doubled, when it holds the
// separator, a double quote, a line feed or a carriage return; otherwise the
// text unchanged.
QString quoteDelimitedField(const QString &text, QChar separator);

// The sheet's values (formulas as their computed display texts, no
// formatting) as rows joined by line feeds, without a final line break,
// covering row 0 to the last used row and column 0 to the last used column
// (each clipped to the sheet's size). Empty for a sheet without cells.
// Refused with a message, before anything large is built, when the text would
// be longer than maxDelimitedTextLength.
core::foundation::Result<QString> toDelimited(const core::spreadsheet::Spreadsheet &sheet, QChar separator);

// The same text, encoded as UTF-8 and written to the device piece by piece,
// so its size is bounded only by the device. The device must be open for
// writing; the first write that fails ends the export with a message, and
// what was already written stays in the device.
core::foundation::Result<void> writeDelimited(
    const core::spreadsheet::Spreadsheet &sheet, QChar separator, QIODevice &device);

} // namespace iw::app::spreadsheet
