#include "app/spreadsheet/delimitedtext.h"

#include "core/spreadsheet/formula.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>
#include <QtCore/QStringEncoder>

#include <algorithm>
#include <map>
#include <utility>

namespace iw::app::spreadsheet {

using core::foundation::Error;
using core::foundation::Result;
using core::spreadsheet::CellEntry;
using core::spreadsheet::CellRef;
using core::spreadsheet::maxColumnCount;
using core::spreadsheet::maxRowCount;
using core::spreadsheet::Spreadsheet;
using core::spreadsheet::SpreadsheetGridEdit;

namespace {

constexpr char16_t quote = u'"';
constexpr char16_t lineFeed = u'\n';
constexpr char16_t carriageReturn = u'\r';

// The field being read, kept as a slice of the input for as long as it is one
// (most fields are), and copied into a buffer only once quotes make it differ.
class FieldReader
{
public:
    bool isEmpty() const { return m_length == 0; }

    void start()
    {
        m_length = 0;
        m_buffered = false;
        m_buffer.clear();
    }

    void append(const char16_t *from, const char16_t *to)
    {
        if (from == to)
            return;
        if (!m_buffered) {
            if (m_length == 0) {
                m_start = from;
                m_length = to - from;
                return;
            }
            if (m_start + m_length == from) {
                m_length += to - from;
                return;
            }
            m_buffer = QString(reinterpret_cast<const QChar *>(m_start), m_length);
            m_buffered = true;
        }
        m_buffer.append(reinterpret_cast<const QChar *>(from), to - from);
        m_length += to - from;
    }

    QString take()
    {
        if (m_buffered)
            return std::exchange(m_buffer, QString());
        return QString(reinterpret_cast<const QChar *>(m_start), m_length);
    }

private:
    const char16_t *m_start = nullptr;
    qsizetype m_length = 0;
    bool m_buffered = false;
    QString m_buffer;
};

// The rectangle an export covers: rows 0..lastRow, columns 0..lastColumn.
struct ExportBounds
{
    int lastRow = -1;
    int lastColumn = -1;

    bool isEmpty() const { return lastRow < 0 || lastColumn < 0; }
    // Separators and line breaks alone: what every export of the rectangle
    // writes whatever the cells hold.
    qint64 frameLength() const { return (qint64(lastRow) + 1) * lastColumn + lastRow; }
};

ExportBounds exportBounds(const Spreadsheet &sheet)
{
    if (sheet.cells().empty())
        return {};
    int maxRow = -1;
    int maxColumn = -1;
    for (const CellEntry &cell : sheet.cells()) {
        maxRow = std::max(maxRow, cell.row);
        maxColumn = std::max(maxColumn, cell.column);
    }
    return { std::min(maxRow, sheet.rowCount() - 1), std::min(maxColumn, sheet.columnCount() - 1) };
}

bool needsQuotes(QStringView text, QChar separator)
{
    for (const QChar c : text) {
        if (c == separator || c == QChar(quote) || c == QChar(lineFeed) || c == QChar(carriageReturn))
            return true;
    }
    return false;
}

qint64 quotedLength(QStringView text, QChar separator)
{
    if (!needsQuotes(text, separator))
        return text.size();
    return text.size() + 2 + text.count(QChar(quote));
}

// Writes the quoted form of text through sink.append.
template <typename Sink> void appendQuoted(Sink &sink, QStringView text, QChar separator)
{
    if (!needsQuotes(text, separator)) {
        sink.append(text);
        return;
    }
    sink.append(QStringView(u"\""));
    qsizetype from = 0;
    for (qsizetype i = text.indexOf(QChar(quote)); i >= 0; i = text.indexOf(QChar(quote), i + 1)) {
        sink.append(text.mid(from, i + 1 - from));
        sink.append(QStringView(u"\""));
        from = i + 1;
    }
    sink.append(text.mid(from));
    sink.append(QStringView(u"\""));
}

// Walks the evaluated cells in row order and writes the rectangle through
// the sink, filling the gaps between stored cells with empty fields. Stops
// early when the sink reports a failure.
template <typename Sink>
void writeRectangle(Sink &sink, const std::map<CellRef, QString> &display, ExportBounds bounds, QChar separator)
{
    int row = 0;
    int nextColumn = 0; // fields already written in the current row
    // Empty fields of the current row from nextColumn up to (not including)
    // column: one separator before each field but the row's first.
    auto fillTo = [&](int column) {
        const int first = std::max(nextColumn, 1);
        if (column > first)
            sink.appendRepeated(separator, qint64(column) - first);
        nextColumn = std::max(nextColumn, column);
    };
    auto moveToRow = [&](int target) {
        while (row < target && !sink.failed()) {
            fillTo(bounds.lastColumn + 1);
            sink.appendRepeated(QChar(lineFeed), 1);
            ++row;
            nextColumn = 0;
        }
    };
    for (const auto &[cell, text] : display) {
        if (sink.failed())
            return;
        if (cell.row > bounds.lastRow)
            break;
        if (cell.column > bounds.lastColumn || cell.row < 0 || cell.column < 0)
            continue;
        moveToRow(cell.row);
        fillTo(cell.column);
        if (cell.column > 0)
            sink.appendRepeated(separator, 1);
        appendQuoted(sink, text, separator);
        nextColumn = cell.column + 1;
    }
    moveToRow(bounds.lastRow);
    fillTo(bounds.lastColumn + 1);
}

class StringSink
{
public:
    explicit StringSink(qint64 length) { m_text.reserve(qsizetype(length)); }

    bool failed() const { return false; }
    void append(QStringView text) { m_text.append(text); }
    void appendRepeated(QChar c, qint64 count)
    {
        if (count == 1)
            m_text.append(c);
        else
            m_text.resize(m_text.size() + qsizetype(count), c);
    }
    QString take() { return std::move(m_text); }

private:
    QString m_text;
};

// Collects text in a buffer and hands it to the device as UTF-8 whenever the
// buffer fills. The encoder keeps state between pieces, so a surrogate pair
// split by a flush is still encoded as one character.
class DeviceSink
{
public:
    explicit DeviceSink(QIODevice &device) : m_device(device), m_encoder(QStringEncoder::Utf8)
    {
        m_buffer.reserve(bufferSize);
    }

    bool failed() const { return m_failed; }

    void append(QStringView text)
    {
        if (m_buffer.size() + text.size() > bufferSize)
            flush();
        if (text.size() > bufferSize)
            writeEncoded(text);
        else
            m_buffer.append(text);
    }

    void appendRepeated(QChar c, qint64 count)
    {
        while (count > 0 && !m_failed) {
            if (m_buffer.size() >= bufferSize)
                flush();
            const qsizetype piece = qsizetype(std::min<qint64>(count, bufferSize - m_buffer.size()));
            m_buffer.resize(m_buffer.size() + piece, c);
            count -= piece;
        }
    }

    void flush()
    {
        if (!m_buffer.isEmpty())
            writeEncoded(m_buffer);
        m_buffer.clear();
    }

    QString errorString() const { return m_device.errorString(); }

private:
    static constexpr qsizetype bufferSize = 64 * 1024;

    void writeEncoded(QStringView text)
    {
        if (m_failed)
            return;
        const QByteArray bytes = m_encoder(text);
        if (m_device.write(bytes) != bytes.size())
            m_failed = true;
    }

    QIODevice &m_device;
    QStringEncoder m_encoder;
    QString m_buffer;
    bool m_failed = false;
};

QString tooLargeMessage()
{
    return QCoreApplication::translate("DelimitedText",
        "The spreadsheet's text would be larger than %1 MiB, too large to build in memory. Export it to a file instead.")
        .arg(maxDelimitedTextLength * 2 / (1024 * 1024));
}

} // namespace

QChar delimitedSeparatorForFile(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".tsv"), Qt::CaseInsensitive) ? QChar(u'\t') : QChar(u',');
}

SpreadsheetGridEdit parseDelimited(const QString &text, QChar separator)
{
    SpreadsheetGridEdit edit;
    const char16_t separatorUnit = separator.unicode();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = p + text.size();
    FieldReader field;
    int row = 0; // the row being read
    int fieldIndex = 0; // the field being read within it
    int columnCount = 0;

    auto finishRow = [&] {
        columnCount = std::max(columnCount, std::min(fieldIndex + 1, maxColumnCount));
        ++row;
        fieldIndex = 0;
    };

    while (true) {
        if (p == end && fieldIndex == 0)
            break; // nothing pending: a final line break adds no row
        if (row >= maxRowCount) {
            // Any text left over makes at least one more row.
            edit.truncated = true;
            break;
        }
        field.start();
        while (p != end) {
            if (*p == quote && field.isEmpty()) {
                // A quoted part: runs to the next lone double quote, or to
                // the end of the text when it is never closed.
                ++p;
                while (true) {
                    const char16_t *q = p;
                    while (q != end && *q != quote)
                        ++q;
                    if (q == end) {
                        field.append(p, end);
                        p = end;
                        break;
                    }
                    if (q + 1 != end && q[1] == quote) {
                        field.append(p, q + 1);
                        p = q + 2;
                        continue;
                    }
                    field.append(p, q);
                    p = q + 1;
                    break;
                }
                continue;
            }
            if (*p == separatorUnit || *p == lineFeed || *p == carriageReturn)
                break;
            // Plain text up to the next separator or line break; a double
            // quote inside it is an ordinary character.
            const char16_t *q = p + 1;
            while (q != end && *q != separatorUnit && *q != lineFeed && *q != carriageReturn)
                ++q;
            field.append(p, q);
            p = q;
        }

        if (!field.isEmpty()) {
            if (fieldIndex < maxColumnCount)
                edit.cells.push_back(CellEntry { row, fieldIndex, field.take() });
            else
                edit.truncated = true;
        } else if (fieldIndex >= maxColumnCount) {
            edit.truncated = true;
        }

        if (p == end) {
            // A quoted empty field alone at the end ("") makes no row.
            if (!field.isEmpty() || fieldIndex > 0)
                finishRow();
            break;
        }
        const char16_t terminator = *p++;
        if (terminator == separatorUnit) {
            ++fieldIndex;
            continue;
        }
        if (terminator == carriageReturn && p != end && *p == lineFeed)
            ++p;
        finishRow();
    }

    edit.rowCount = row;
    edit.columnCount = columnCount;
    return edit;
}

QString quoteDelimitedField(const QString &text, QChar separator)
{
    if (!needsQuotes(text, separator))
        return text;
    StringSink sink(quotedLength(text, separator));
    appendQuoted(sink, text, separator);
    return sink.take();
}

Result<QString> toDelimited(const Spreadsheet &sheet, QChar separator)
{
    const ExportBounds bounds = exportBounds(sheet);
    if (bounds.isEmpty())
        return QString();
    // The frame alone can exceed any string (a single cell far out in the
    // grid): refuse before evaluating anything.
    if (bounds.frameLength() > maxDelimitedTextLength)
        return Error(tooLargeMessage());

    const std::map<CellRef, QString> display = core::spreadsheet::evaluateSheet(sheet);
    qint64 length = bounds.frameLength();
    for (const auto &[cell, text] : display) {
        if (cell.row > bounds.lastRow)
            break;
        if (cell.column <= bounds.lastColumn && cell.row >= 0 && cell.column >= 0)
            length += quotedLength(text, separator);
    }
    if (length > maxDelimitedTextLength)
        return Error(tooLargeMessage());

    StringSink sink(length);
    writeRectangle(sink, display, bounds, separator);
    return sink.take();
}

Result<void> writeDelimited(const Spreadsheet &sheet, QChar separator, QIODevice &device)
{
    if (!device.isWritable()) {
        return Error(QCoreApplication::translate(
            "DelimitedText", "The spreadsheet could not be written because the file is not open for writing."));
    }
    const ExportBounds bounds = exportBounds(sheet);
    if (bounds.isEmpty())
        return Result<void>::success();

    DeviceSink sink(device);
    writeRectangle(sink, core::spreadsheet::evaluateSheet(sheet), bounds, separator);
    sink.flush();
    if (sink.failed()) {
        return Error(QCoreApplication::translate("DelimitedText", "The spreadsheet could not be written: %1")
                         .arg(sink.errorString()));
    }
    return Result<void>::success();
}

} // namespace iw::app::spreadsheet
