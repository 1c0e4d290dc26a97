#include "desktop/conlang/lexiconrowindex.h"

#include <QtWidgets/QTableWidget>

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
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t codePoint = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text[i + 1]));
            if (QChar::requiresSurrogates(codePoint)) {
                result.append(QChar(QChar::highSurrogate(codePoint)));
                result.append(QChar(QChar::lowSurrogate(codePoint)));
            } else {
                result.append(QChar(static_cast<char16_t>(codePoint)));
            }
            ++i;
        } else {
            result.append(unit.toCaseFolded());
        }
    }
    return result;
}

QString LexiconRowIndex::rowText(int row) const
{
    QString text;
    for (int column = 0; column < m_table->columnCount(); ++column) {
        if (column > 0)
            text.append(lexiconCellSeparator);
        if (const QTableWidgetItem *item = m_table->item(row, column))
            text.append(folded(item->text()));
    }
    return text;
}

void LexiconRowIndex::refreshRows(int first, int last)
{
    if (!m_valid)
        return;
    if (first < 0 || last >= static_cast<int>(m_rows.size())) {
        m_valid = false;
        return;
    }
    for (int row = first; row <= last; ++row)
        m_rows[static_cast<std::size_t>(row)] = rowText(row);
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
    if (!m_valid || m_rows.size() != static_cast<std::size_t>(m_table->rowCount())) {
        m_rows.clear();
        m_rows.reserve(static_cast<std::size_t>(m_table->rowCount()));
        for (int r = 0; r < m_table->rowCount(); ++r)
            m_rows.push_back(rowText(r));
        m_valid = true;
    }
    return lexiconTextContains(m_rows[static_cast<std::size_t>(row)], needle.folded);
}

} // namespace iw::desktop::conlang
