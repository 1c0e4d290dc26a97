#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::desktop::codex {

// An entity a reference property may point at: its name and its id as text
// without braces.
struct ReferenceChoice
{
    QString name;
    QString id;

    friend bool operator<(const ReferenceChoice &a, const ReferenceChoice &b)
    {
        return a.name != b.name ? a.name < b.name : a.id < b.id;
    }
};

// The candidates of one reference category, in choice order. Built once and
// shared by every editor that offers them, so a project of many thousand
// entities is not copied into each combo box.
using ReferenceChoices = std::shared_ptr<const std::vector<ReferenceChoice>>;

// The rows of a reference editor's combo box: the "none" row with an empty
// id, the shared candidates in their order with the shown entity left out,
// and at most one extra row appended after them. Display and edit roles give
// the text, Qt::UserRole the id text. Read-only. GUI thread only.
class ReferenceChoiceModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // excludedId: the candidate to leave out (the shown entity's id), or
    // empty for none.
    ReferenceChoiceModel(
        const QString &noneText, ReferenceChoices candidates, const QString &excludedId, QObject *parent = nullptr);
    ~ReferenceChoiceModel() override;

    // Shows other candidates with another one left out (an empty id: none),
    // dropping the extra row: a reset of the model.
    void setCandidates(ReferenceChoices candidates, const ReferenceChoice &excluded);
    // Adds the extra row (replacing one added before).
    void setExtraRow(const QString &text, const QString &id);
    // The first row whose id is exactly `id`; -1 when none.
    int rowOfId(const QString &id) const;
    // The same, found at once in candidates sorted by name and id when the
    // name is the one they hold; any other name costs a scan.
    int rowOf(const ReferenceChoice &choice) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void leaveOut(const ReferenceChoice &excluded);
    // The index into the candidates of the one with the choice's id; -1
    // when none.
    int candidateIndex(const ReferenceChoice &choice) const;
    int candidateRows() const;
    // The candidate behind a row of the candidate block.
    const ReferenceChoice &candidateAt(int row) const;

    QString m_noneText;
    ReferenceChoices m_candidates;
    int m_excluded = -1; // index into m_candidates, -1: none left out
    bool m_hasExtra = false;
    ReferenceChoice m_extra;
};

} // namespace iw::desktop::codex
