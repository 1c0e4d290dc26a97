#pragma once

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <utility>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace iw::desktop::codex {

// Picks one item of a possibly long list, narrowed by typing. Labels and
// values are opaque strings to it (callers pass display names and ids as
// text). GUI thread only.
class CodexPickerDialog : public QDialog
{
    Q_OBJECT

public:
    // Choices are (label, value) pairs in display order.
    CodexPickerDialog(const QString &title, const QString &prompt,
        const std::vector<std::pair<QString, QString>> &choices, QWidget *parent = nullptr);

    // Makes the first item with exactly that value current; nothing when
    // there is none.
    void setCurrentValue(const QString &value);
    // The current item's value while it is shown; empty otherwise.
    QString selectedValue() const;

    QLineEdit *filterEdit() const { return m_filterEdit; }
    QListWidget *choiceList() const { return m_choiceList; }

private:
    void applyFilter();

    QLineEdit *m_filterEdit = nullptr;
    QListWidget *m_choiceList = nullptr;
    QPushButton *m_okButton = nullptr;
    // The needle the rows are filtered by now: a needle that holds it can
    // only hide rows, and one it holds can only show rows, so a keystroke
    // looks at the rows that may change and not at all of them.
    QString m_needle;
    // The rows shown by it, ascending.
    std::vector<int> m_shownRows;
    // The label of each row, read once (asking an item for its text copies a
    // variant each time) and case-folded.
    std::vector<QString> m_labels;
};

} // namespace iw::desktop::codex
