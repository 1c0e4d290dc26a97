#pragma once

#include "app/document/projectfind.h"
#include "app/markup/findreplace.h"
#include "core/foundation/id.h"

#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace iw::desktop::manuscript {

// The modeless "Find in Project" tool window. It only collects the search
// (text, replacement, options, scope) and shows results: the owner answers
// findRequested and replaceAllRequested with the document services and
// hands back results and a status line. Closing hides it, so the search and
// its results stay for the next time. GUI thread only.
class ProjectFindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProjectFindReplaceDialog(QWidget *parent = nullptr);
    ~ProjectFindReplaceDialog() override;

    // A non-empty text replaces the search text; the find field is focused
    // and its text selected either way.
    void setFindText(const QString &text);
    // The options as typed; whole word counts only while it is enabled.
    app::markup::FindOptions findOptions() const;
    QString replaceText() const;
    // The scope combo's index: 0 whole project, 1 current section and below,
    // 2 current document.
    int scope() const;
    void setResults(const std::vector<app::document::DocumentMatches> &results, const QString &status);
    void setStatus(const QString &text);

    QLineEdit *findField() const { return m_findEdit; }
    QLineEdit *replaceField() const { return m_replaceEdit; }
    QCheckBox *matchCaseBox() const { return m_matchCaseBox; }
    QCheckBox *wholeWordBox() const { return m_wholeWordBox; }
    QCheckBox *regexBox() const { return m_regexBox; }
    QComboBox *scopeBox() const { return m_scopeCombo; }
    QTreeWidget *resultsTree() const { return m_results; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *replaceAllButton() const { return m_replaceAllButton; }
    QString status() const;

Q_SIGNALS:
    void findRequested();
    void replaceAllRequested();
    void matchActivated(core::foundation::ContentId documentId, int occurrence);

private:
    void updateButtons();
    void activateItem(QTreeWidgetItem *item);

    QLineEdit *m_findEdit = nullptr;
    QLineEdit *m_replaceEdit = nullptr;
    QCheckBox *m_matchCaseBox = nullptr;
    QCheckBox *m_wholeWordBox = nullptr;
    QCheckBox *m_regexBox = nullptr;
    QComboBox *m_scopeCombo = nullptr;
    QTreeWidget *m_results = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;
};

} // namespace iw::desktop::manuscript
