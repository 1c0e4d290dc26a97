#pragma once

#include <QtWidgets/QDialog>

#include <utility>
#include <vector>

class QListWidget;
class QPushButton;

namespace iw::desktop::ai {

// The list editor the personas and prompt commands dialogs share: a list of
// (name, text) records with Add…, Edit… and Remove, edited in place and
// handed back by the caller after OK. The visible texts come from the
// derived dialog, translated in its own context. GUI thread only.
class NamedTextListDialog : public QDialog
{
    Q_OBJECT

public:
    struct Texts
    {
        QString windowTitle;
        QString inputTitle;
        QString nameLabel;
        QString textLabel;
    };
    using Records = std::vector<std::pair<QString, QString>>;

    NamedTextListDialog(Records records, Texts texts, QWidget *parent);

    const Records &records() const { return m_records; }
    QListWidget *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *removeButton() const { return m_remove; }

private:
    void addRecord();
    void editRecord();
    void removeRecord();
    // Asks the name, then the text; false (record unchanged) on a cancel or
    // a blank name.
    bool inputRecord(std::pair<QString, QString> &record);
    void refreshList();

    Records m_records;
    Texts m_texts;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_remove = nullptr;
};

} // namespace iw::desktop::ai
