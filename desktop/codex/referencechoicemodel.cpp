/*
 * Presents a shared, unmodified candidate list as combo box rows without copying it. Row 0 is the
 * "none" row, the candidates follow, and the optional extra row comes last. The excluded candidate
 * stays in the list and is skipped by index arithmetic, so candidateAt and rowOf must shift around
 * m_excluded in matching ways.
 */
#include "desktop/codex/referencechoicemodel.h"

#include <algorithm>

namespace iw::desktop::codex {

ReferenceChoiceModel::ReferenceChoiceModel(
    const QString &noneText, ReferenceChoices candidates, const QString &excludedId, QObject *parent)
    : QAbstractListModel(parent), m_noneText(noneText), m_candidates(std::move(candidates))
{
    // Only the id is known here, so the sorted lookup will usually miss and candidateIndex falls
    // back on its scan.
    leaveOut({ QString(), excludedId });
}

ReferenceChoiceModel::~ReferenceChoiceModel() = default;

int ReferenceChoiceModel::candidateIndex(const ReferenceChoice &choice) const
{
    if (choice.id.isEmpty())
        return -1;
    // The binary search needs both name and id to match the sort order. A stale or missing name
    // makes it miss, and the scan below then decides by id alone.
    const auto found = std::lower_bound(m_candidates->begin(), m_candidates->end(), choice);
    if (found != m_candidates->end() && found->id == choice.id)
        return static_cast<int>(found - m_candidates->begin());
    for (std::size_t i = 0; i < m_candidates->size(); ++i) {
        if ((*m_candidates)[i].id == choice.id)
            return static_cast<int>(i);
    }
    return -1;
}

void ReferenceChoiceModel::leaveOut(const ReferenceChoice &excluded)
{
    // An empty list replaces a null pointer, because the other methods dereference m_candidates
    // unchecked.
    if (!m_candidates)
        m_candidates = std::make_shared<const std::vector<ReferenceChoice>>();
    m_excluded = candidateIndex(excluded);
}

void ReferenceChoiceModel::setCandidates(ReferenceChoices candidates, const ReferenceChoice &excluded)
{
    beginResetModel();
    m_candidates = std::move(candidates);
    leaveOut(excluded);
    m_hasExtra = false;
    m_extra = {};
    endResetModel();
}

void ReferenceChoiceModel::setExtraRow(const QString &text, const QString &id)
{
    // An existing extra row is changed in place, so the row count stays the same and views need
    // only dataChanged.
    if (m_hasExtra) {
        m_extra = { text, id };
        const QModelIndex extra = index(rowCount() - 1);
        Q_EMIT dataChanged(extra, extra);
        return;
    }
    // Taken before m_hasExtra is set, when the row count is still the index of the row to be
    // added.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_hasExtra = true;
    m_extra = { text, id };
    endInsertRows();
}

int ReferenceChoiceModel::candidateRows() const
{
    return static_cast<int>(m_candidates->size()) - (m_excluded >= 0 ? 1 : 0);
}

const ReferenceChoice &ReferenceChoiceModel::candidateAt(int row) const
{
    // With index 1 left out of four candidates, rows 0, 1 and 2 give indexes 0, 2 and 3.
    const int at = m_excluded >= 0 && row >= m_excluded ? row + 1 : row;
    return (*m_candidates)[static_cast<std::size_t>(at)];
}

int ReferenceChoiceModel::rowOf(const ReferenceChoice &choice) const
{
    if (choice.id.isEmpty())
        return 0;
    const int index = candidateIndex(choice);
    // The "none" row adds one and a left-out candidate further up takes one away: with index 1
    // left out, index 0 is row 1 and index 2 is row 2.
    if (index >= 0 && index != m_excluded)
        return m_excluded >= 0 && index > m_excluded ? index : index + 1;
    // Reached for the left-out candidate or an unknown id, which the extra row may still hold.
    return rowOfId(choice.id);
}

int ReferenceChoiceModel::rowOfId(const QString &id) const
{
    if (id.isEmpty())
        return 0;
    const int candidates = candidateRows();
    for (int row = 0; row < candidates; ++row) {
        if (candidateAt(row).id == id)
            return row + 1;
    }
    if (m_hasExtra && m_extra.id == id)
        return candidates + 1;
    return -1;
}

int ReferenceChoiceModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : 1 + candidateRows() + (m_hasExtra ? 1 : 0);
}

QVariant ReferenceChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int candidates = candidateRows();
    QString text;
    QString id;
    if (row == 0) {
        text = m_noneText;
    } else if (row <= candidates) {
        const ReferenceChoice &choice = candidateAt(row - 1);
        text = choice.name;
        id = choice.id;
    } else {
        text = m_extra.name;
        id = m_extra.id;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::UserRole:
        return id;
    default:
        return {};
    }
}

} // namespace iw::desktop::codex
