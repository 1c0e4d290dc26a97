#include "core/spreadsheet/spreadsheet.h"

#include "core/foundation/enumnames.h"

#include <atomic>

namespace iw::core::spreadsheet {

namespace {

std::atomic<std::uint64_t> g_revisionCounter { 1 };

// Each table starts with the name a value outside it is written as.
constexpr foundation::EnumName<CellAlignment> kAlignmentNames[] = {
    { CellAlignment::default_, u"default" },
    { CellAlignment::left, u"left" },
    { CellAlignment::center, u"center" },
    { CellAlignment::right, u"right" },
};

constexpr foundation::EnumName<CellNumberFormat> kNumberFormatNames[] = {
    { CellNumberFormat::general, u"general" },
    { CellNumberFormat::number, u"number" },
    { CellNumberFormat::currency, u"currency" },
    { CellNumberFormat::percent, u"percent" },
    { CellNumberFormat::scientific, u"scientific" },
};

} // namespace

std::uint64_t takeSpreadsheetRevision()
{
    return g_revisionCounter.fetch_add(1);
}

QString cellAlignmentName(CellAlignment alignment)
{
    return foundation::enumNameOrFirst(kAlignmentNames, alignment);
}

QString cellNumberFormatName(CellNumberFormat format)
{
    return foundation::enumNameOrFirst(kNumberFormatNames, format);
}

CellAlignment cellAlignmentFromName(const QString &name, CellAlignment fallback)
{
    return foundation::enumFromName(kAlignmentNames, name).value_or(fallback);
}

CellNumberFormat cellNumberFormatFromName(const QString &name, CellNumberFormat fallback)
{
    return foundation::enumFromName(kNumberFormatNames, name).value_or(fallback);
}

bool CellFormat::isDefault() const
{
    return !bold && !italic && !underline && !strikeOut && fontFamily.isEmpty() && fontPointSize == 0
        && textColor.isEmpty() && backgroundColor.isEmpty() && alignment == CellAlignment::default_
        && numberFormat == CellNumberFormat::general;
}

Spreadsheet::Spreadsheet(ContentId id, QString title)
    : ContentObject(id, content::ObjectKind::spreadsheet),
      m_title(std::move(title)),
      m_revision(takeSpreadsheetRevision())
{ }

QString Spreadsheet::cellText(int row, int column) const
{
    const int *index = m_cellIndex.find(CellRef { row, column });
    return index ? m_cells[size_t(*index)].text : QString();
}

bool Spreadsheet::hasCell(int row, int column) const
{
    return m_cellIndex.count(CellRef { row, column }) > 0;
}

int Spreadsheet::cellIndex(int row, int column) const
{
    const int *index = m_cellIndex.find(CellRef { row, column });
    return index ? *index : -1;
}

CellFormat Spreadsheet::cellFormat(int row, int column) const
{
    const int *index = m_formatIndex.find(CellRef { row, column });
    return index ? m_formats[size_t(*index)].format : CellFormat();
}

int Spreadsheet::formatIndex(int row, int column) const
{
    const int *index = m_formatIndex.find(CellRef { row, column });
    return index ? *index : -1;
}

void Spreadsheet::setCellText(int row, int column, const QString &text)
{
    touch();
    const CellRef ref { row, column };
    const int *index = m_cellIndex.find(ref);
    if (!text.isEmpty()) {
        m_revision = takeSpreadsheetRevision();
        if (index) {
            m_cells[size_t(*index)].text = text;
        } else {
            m_cells.push_back(CellEntry { row, column, text });
            m_cellIndex.emplace(ref, int(m_cells.size()) - 1);
        }
        return;
    }
    if (!index)
        return;
    m_cells.erase(m_cells.begin() + *index);
    rebuildCellIndex();
    m_revision = takeSpreadsheetRevision();
}

void Spreadsheet::setCellFormat(int row, int column, const CellFormat &format)
{
    touch();
    const CellRef ref { row, column };
    const int *index = m_formatIndex.find(ref);
    if (format.isDefault()) {
        if (!index)
            return;
        m_formats.erase(m_formats.begin() + *index);
        rebuildFormatIndex();
        return;
    }
    if (index) {
        m_formats[size_t(*index)].format = format;
    } else {
        m_formats.push_back(FormatEntry { row, column, format });
        m_formatIndex.emplace(ref, int(m_formats.size()) - 1);
    }
}

void Spreadsheet::insertCell(int index, const CellEntry &cell)
{
    touch();
    if (cell.text.isEmpty() || hasCell(cell.row, cell.column) || index < 0) {
        setCellText(cell.row, cell.column, cell.text);
        return;
    }
    m_revision = takeSpreadsheetRevision();
    m_cells.insert(m_cells.begin() + std::min<size_t>(size_t(index), m_cells.size()), cell);
    rebuildCellIndex();
}

void Spreadsheet::insertCellFormat(int index, const FormatEntry &entry)
{
    touch();
    if (entry.format.isDefault() || formatIndex(entry.row, entry.column) >= 0 || index < 0) {
        setCellFormat(entry.row, entry.column, entry.format);
        return;
    }
    m_formats.insert(m_formats.begin() + std::min<size_t>(size_t(index), m_formats.size()), entry);
    rebuildFormatIndex();
}

void Spreadsheet::setCells(const std::vector<CellEntry> &cells)
{
    touch();
    m_revision = takeSpreadsheetRevision();
    m_cells.clear();
    for (const CellEntry &entry : cells) {
        if (!entry.text.isEmpty())
            m_cells.push_back(entry);
    }
    rebuildCellIndex();
}

void Spreadsheet::setFormats(const std::vector<FormatEntry> &formats)
{
    touch();
    m_formats.clear();
    for (const FormatEntry &entry : formats) {
        if (!entry.format.isDefault())
            m_formats.push_back(entry);
    }
    rebuildFormatIndex();
}

namespace {

std::map<int, int> positiveSizes(const std::map<int, int> &sizes)
{
    std::map<int, int> kept;
    for (const auto &[index, size] : sizes) {
        if (size >= 1)
            kept.emplace_hint(kept.end(), index, size);
    }
    return kept;
}

} // namespace

void Spreadsheet::setColumnWidths(const std::map<int, int> &widths)
{
    touch();
    m_columnWidths = positiveSizes(widths);
}

void Spreadsheet::setRowHeights(const std::map<int, int> &heights)
{
    touch();
    m_rowHeights = positiveSizes(heights);
}

void Spreadsheet::rebuildCellIndex()
{
    touch();
    m_cellIndex.clear();
    m_cellIndex.reserve(m_cells.size());
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_cellIndex[CellRef { m_cells[i].row, m_cells[i].column }] = int(i);
}

void Spreadsheet::rebuildFormatIndex()
{
    touch();
    m_formatIndex.clear();
    m_formatIndex.reserve(m_formats.size());
    for (size_t i = 0; i < m_formats.size(); ++i)
        m_formatIndex[CellRef { m_formats[i].row, m_formats[i].column }] = int(i);
}

QString columnLetters(int column)
{
    if (column < 0)
        return QString();
    QString letters;
    // Bijective base 26: work on the 1-based value so Z is 26, not "A0".
    qint64 value = qint64(column) + 1;
    while (value > 0) {
        const qint64 digit = (value - 1) % 26;
        letters.prepend(QChar(u'A' + char16_t(digit)));
        value = (value - 1) / 26;
    }
    return letters;
}

} // namespace iw::core::spreadsheet
