#pragma once

#include "app/style/stylerule.h"
#include "desktop/frame/poolrun.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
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
// list's owner to save it. A long text is checked on the pool, from a copy,
// and its issues shown only if the text has not changed meanwhile; until
// then the list stands as it was. The editor and the list are not owned. GUI
// thread only.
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
    // Texts of at least this many characters are checked on the pool.
    void setPoolFrom(qsizetype length) { m_poolFrom = length; }
    // Returns once the last check started on the pool has ended; its issues
    // arrive with the next turn of the event loop.
    void joinCheck() { m_checkRun.join(); }
    // Called on the pool as each check starts there, once it holds a copy of
    // the text of its own and nothing of the editor's: for tests that hold a
    // check while the editor is typed in.
    void setCheckStarted(std::function<void()> started) { m_checkStarted = std::move(started); }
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
    void textChanged();
    QString editorText() const;
    void showIssues(std::vector<app::style::StyleIssue> found, const QString &text);

    QTextEdit *m_editor = nullptr;
    QListWidget *m_issueList = nullptr;
    QTimer m_refreshTimer;
    // Shared with the checks on the pool, which may outlive the panel: the
    // rules are const once made and safe to run on several threads.
    std::shared_ptr<const app::style::StyleRuleSet> m_rules;
    qsizetype m_poolFrom = 200000;
    // Counts the texts checked: a check's issues are shown only while its
    // number is the latest, and an edit moves it on.
    quint64 m_checkNumber = 0;
    frame::PoolRun m_checkRun;
    std::function<void()> m_checkStarted;
    std::vector<app::style::StyleIssue> m_issues;
    app::style::StyleSuppressions *m_suppressions = nullptr;
    QMetaObject::Connection m_editorConnection;
};

} // namespace iw::desktop::editor
