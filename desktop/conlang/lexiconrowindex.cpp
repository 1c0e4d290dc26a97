#include "desktop/conlang/lexiconrowindex.h"

#include <QtCore/QVarLengthArray>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <string_view>

namespace iw::desktop::conlang {

namespace {

// Between the cells of a row, so that a needle never matches across two
// cells. A needle holding it is checked cell by cell instead.
constexpr QChar lexiconCellSeparator = u'\n';

// QStringView::contains() goes through Qt's general search (a rolling hash,
// or a call per character for a one-character needle); on the short texts
// of a row a plain scan for the first character followed by a compare does
// less work.
bool lexiconTextContains(QStringView text, QStringView needle)
{
    const std::u16string_view haystack(text.utf16(), static_cast<std::size_t>(text.size()));
    return haystack.find(std::u16string_view(needle.utf16(), static_cast<std::size_t>(needle.size())))
        != std::u16string_view::npos;
}

} // namespace

LexiconRowIndex::LexiconRowIndex(QTableWidget *table) : QObject(table), m_table(table)
{
    QAbstractItemModel *model = table->model();
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            refreshRows(topLeft.row(), bottomRight.row());
        });
    connect(model, &QAbstractItemModel::rowsInserted, this, &LexiconRowIndex::invalidate);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LexiconRowIndex::invalidate);
    connect(model, &QAbstractItemModel::columnsInserted, this, &LexiconRowIndex::invalidate);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &LexiconRowIndex::invalidate);
    connect(model, &QAbstractItemModel::rowsMoved, this, &LexiconRowIndex::invalidate);
    connect(model, &QAbstractItemModel::columnsMoved, this, &LexiconRowIndex::invalidate);
    connect(model, &QAbstractItemModel::layoutChanged, this, &LexiconRowIndex::invalidate);
    connect(model, &QAbstractItemModel::modelReset, this, &LexiconRowIndex::invalidate);
}

QString LexiconRowIndex::folded(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    result.truncate(static_cast<qsizetype>(appendFolded(text, result.data()) - result.constData()));
    return result;
}

QChar *LexiconRowIndex::appendFolded(QStringView text, QChar *out)
{
    const QChar *unit = text.data();
    const QChar *const end = unit + text.size();
    for (; unit != end; ++unit) {
        const char16_t code = unit->unicode();
        // Words and glosses are mostly ASCII, whose folding is plain lower
        // case: the Unicode tables are consulted only for the rest.
        if (code < 0x80) {
            *out++ = QChar(code >= u'A' && code <= u'Z' ? char16_t(code + (u'a' - u'A')) : code);
        } else if (unit->isHighSurrogate() && unit + 1 != end && unit[1].isLowSurrogate()) {
            // A code point outside the basic plane never folds to a longer
            // text, so the output never outgrows the input.
            const char32_t codePoint = QChar::toCaseFolded(QChar::surrogateToUcs4(*unit, unit[1]));
            if (QChar::requiresSurrogates(codePoint)) {
                *out++ = QChar(QChar::highSurrogate(codePoint));
                *out++ = QChar(QChar::lowSurrogate(codePoint));
            } else {
                *out++ = QChar(static_cast<char16_t>(codePoint));
            }
            ++unit;
        } else {
            *out++ = unit->toCaseFolded();
        }
    }
    return out;
}

void LexiconRowIndex::appendRows(int first, int last, QString &text, std::vector<qsizetype> &ends) const
{
    // Each row is one growth of the buffer, its cells read once and folded
    // straight into it: thousands of rows are read with a handful of
    // allocations, which is what the first search after loading pays for.
    const int columns = m_table->columnCount();
    QVarLengthArray<QString, 8> cells(columns);
    for (int row = first; row <= last; ++row) {
        qsizetype length = columns > 0 ? columns - 1 : 0;
        for (int column = 0; column < columns; ++column) {
            const QTableWidgetItem *item = m_table->item(row, column);
            cells[column] = item != nullptr ? item->text() : QString();
            length += cells[column].size();
        }
        const qsizetype start = text.size();
        if (text.capacity() < start + length)
            text.reserve(std::max(start + length, 2 * text.capacity()));
        text.resize(start + length);
        QChar *out = text.data() + start;
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                *out++ = lexiconCellSeparator;
            out = appendFolded(cells[column], out);
        }
        text.truncate(static_cast<qsizetype>(out - text.constData()));
        ends.push_back(text.size());
    }
}

void LexiconRowIndex::rebuild()
{
    const int rows = m_table->rowCount();
    m_text.resize(0); // keeps the buffer for the next reload's rows
    m_bounds.clear();
    m_bounds.reserve(static_cast<std::size_t>(rows) + 1);
    m_bounds.push_back(0);
    appendRows(0, rows - 1, m_text, m_bounds);
    m_valid = true;
}

void LexiconRowIndex::refreshRows(int first, int last)
{
    if (!m_valid)
        return;
    if (first < 0 || first > last || static_cast<std::size_t>(last) + 1 >= m_bounds.size()) {
        m_valid = false;
        return;
    }
    QString text;
    std::vector<qsizetype> ends;
    appendRows(first, last, text, ends);
    const auto firstRow = static_cast<std::size_t>(first);
    const auto lastRow = static_cast<std::size_t>(last);
    const qsizetype start = m_bounds[firstRow];
    const qsizetype oldLength = m_bounds[lastRow + 1] - start;
    m_text.replace(start, oldLength, text);
    for (std::size_t i = 0; i < ends.size(); ++i)
        m_bounds[firstRow + 1 + i] = start + ends[i];
    const qsizetype shift = text.size() - oldLength;
    for (std::size_t i = lastRow + 2; shift != 0 && i < m_bounds.size(); ++i)
        m_bounds[i] += shift;
}

LexiconRowIndex::Needle LexiconRowIndex::needle(QStringView text)
{
    Needle result;
    result.folded = folded(text);
    result.holdsSeparator = result.folded.contains(lexiconCellSeparator);
    return result;
}

bool LexiconRowIndex::rowContains(int row, const Needle &needle)
{
    if (needle.holdsSeparator) {
        for (int column = 0; column < m_table->columnCount(); ++column) {
            const QTableWidgetItem *item = m_table->item(row, column);
            if (item != nullptr && folded(item->text()).contains(needle.folded))
                return true;
        }
        return false;
    }
    ensureCurrent();
    const qsizetype start = m_bounds[static_cast<std::size_t>(row)];
    return lexiconTextContains(
        QStringView(m_text).sliced(start, m_bounds[static_cast<std::size_t>(row) + 1] - start), needle.folded);
}

void LexiconRowIndex::ensureCurrent()
{
    if (!m_valid || m_bounds.size() != static_cast<std::size_t>(m_table->rowCount()) + 1)
        rebuild();
}

std::vector<bool> LexiconRowIndex::rowsContaining(const Needle &needle)
{
    const int rows = m_table->rowCount();
    std::vector<bool> found(static_cast<std::size_t>(rows), false);
    if (needle.holdsSeparator) {
        for (int row = 0; row < rows; ++row)
            found[static_cast<std::size_t>(row)] = rowContains(row, needle);
        return found;
    }
    ensureCurrent();
    // The buffer is searched for the needle's first character (a vectorised
    // scan in Qt), each candidate compared in place; a match that runs past
    // the end of its row's text is not one, and after a match the rest of
    // its row is skipped.
    const QStringView text(m_text);
    const QChar first = needle.folded.front();
    const QStringView rest = QStringView(needle.folded).sliced(1);
    std::size_t row = 0;
    for (qsizetype at = text.indexOf(first); at >= 0; at = text.indexOf(first, at)) {
        while (m_bounds[row + 1] <= at)
            ++row;
        const qsizetype rowEnd = m_bounds[row + 1];
        if (rowEnd - at >= needle.folded.size() && text.sliced(at + 1, rest.size()) == rest) {
            found[row] = true;
            at = rowEnd;
        } else {
            ++at;
        }
        if (at >= text.size())
            break;
    }
    return found;
}

} // namespace iw::desktop::conlang
