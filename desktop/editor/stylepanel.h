#pragma once

#include "app/style/stylerule.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QTextEdit;

namespace iw::app::style {
struct StyleSuppressions;
}

namespace iw::desktop::editor {

// The "Style" dock: the style issues the default rules find in the editor's
// text, re-checked 300 ms after the last edit. A click selects the issue's
// passage; the context menu applies a fix (through the editor's text, so it
// reaches the project when the editor commits), copies the description or
// adds to the shared ignore list, after which suppressionsChanged asks the
// list's owner to save it. The editor and the list are not owned. GUI thread
// only.
class StylePanel : public QWidget
{
    Q_OBJECT

public:
    explicit StylePanel(QWidget *parent = nullptr);
    ~StylePanel() override;

    void setEditor(QTextEdit *editor);
    void setSuppressions(app::style::StyleSuppressions *suppressions);
    void goToIssue(QListWidgetItem *item);

    QListWidget *issueList() const { return m_issueList; }
    const std::vector<app::style::StyleIssue> &issues() const { return m_issues; }
    QTimer *refreshTimer() { return &m_refreshTimer; }
    // The context menu of a row of the list, built for its issue; null for a
    // point without an issue. The caller owns it.
    QMenu *buildContextMenu(const QPoint &position);

public Q_SLOTS:
    void refresh();

Q_SIGNALS:
    void suppressionsChanged();

private:
    void showContextMenu(const QPoint &position);
    void selectRange(qsizetype start, qsizetype length);

    QTextEdit *m_editor = nullptr;
    QListWidget *m_issueList = nullptr;
    QTimer m_refreshTimer;
    app::style::StyleRuleSet m_rules;
    std::vector<app::style::StyleIssue> m_issues;
    app::style::StyleSuppressions *m_suppressions = nullptr;
    QMetaObject::Connection m_editorConnection;
};

} // namespace iw::desktop::editor
