#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <vector>

class QTableWidget;

namespace iw::desktop::conlang {

// The case-folded text of every row of a table, cells joined, so that a
// search keystroke runs over plain strings instead of reading every cell's
// item again; the rows' texts lie one after another in a single buffer. It
// follows the table's model, whatever blocks the table's own signals: an
// edited cell refreshes its row, and rows inserted, removed or moved make it
// read the whole table again at the next search. Owned by the table (its
// QObject parent); GUI thread only.
class LexiconRowIndex : public QObject
{
    Q_OBJECT

public:
    explicit LexiconRowIndex(QTableWidget *table);

    // A search text made ready for rowContains.
    struct Needle
    {
        QString folded;
        bool holdsSeparator = false; // then only a cell-by-cell check is right
    };

    // Folds each character the way a case-insensitive QString comparison
    // does, so that contains() on folded texts equals it.
    static QString folded(QStringView text);
    static Needle needle(QStringView text);

    // Whether any cell of the row contains the needle, ignoring case. The
    // needle must not be empty.
    bool rowContains(int row, const Needle &needle);

    // For every row of the table, whether it contains the needle, ignoring
    // case: one pass over all rows, cheaper than asking row by row when
    // most rows are asked about. The needle must not be empty.
    std::vector<bool> rowsContaining(const Needle &needle);

private:
    // Writes the folded text at out, which has room for text.size()
    // characters; returns the end of what it wrote.
    static QChar *appendFolded(QStringView text, QChar *out);
    // Appends the folded texts of rows first to last to text, and where
    // each of them ends to ends.
    void appendRows(int first, int last, QString &text, std::vector<qsizetype> &ends) const;
    void rebuild();
    void ensureCurrent();
    void refreshRows(int first, int last);
    void invalidate() { m_valid = false; }

    QTableWidget *m_table = nullptr;
    QString m_text;
    // Row r's text is m_text from m_bounds[r] up to m_bounds[r + 1].
    std::vector<qsizetype> m_bounds;
    bool m_valid = false;
};

} // namespace iw::desktop::conlang
