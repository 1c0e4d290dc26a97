#include "desktop/editor/stylepanel.h"

#include "app/style/defaultrules.h"
#include "app/style/suppressions.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/stylelabels.h"
#include "desktop/frame/lenttext.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <optional>
#include <utility>

namespace iw::desktop::editor {

using app::style::StyleIssue;

StylePanel::StylePanel(QWidget *parent)
    : QWidget(parent), m_rules(std::make_shared<const app::style::StyleRuleSet>(app::style::defaultStyleRules()))
{
    m_issueList = new QListWidget;
    m_issueList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_issueList->setAccessibleName(tr("Style issues"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_issueList);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(300);
    connect(&m_refreshTimer, &QTimer::timeout, this, &StylePanel::refresh);
    connect(m_issueList, &QListWidget::itemClicked, this, &StylePanel::goToIssue);
    connect(m_issueList, &QListWidget::itemActivated, this, &StylePanel::goToIssue);
    connect(m_issueList, &QListWidget::customContextMenuRequested, this, &StylePanel::showContextMenu);
}

StylePanel::~StylePanel()
{
    m_checkRun.dropOrJoin();
}

void StylePanel::setEditor(QTextEdit *editor)
{
    disconnect(m_editorConnection);
    m_editor = editor;
    if (editor) {
        m_editorConnection = connect(editor, &QTextEdit::textChanged, this, &StylePanel::textChanged);
    }
    refresh();
}

void StylePanel::setSuppressions(app::style::StyleSuppressions *suppressions)
{
    m_suppressions = suppressions;
    refresh();
}

void StylePanel::textChanged()
{
    // Whatever check is out is for a text that is gone now.
    ++m_checkNumber;
    m_refreshTimer.start();
}

void StylePanel::refresh()
{
    const quint64 number = ++m_checkNumber;
    if (!m_editor) {
        showIssues({}, QString());
        return;
    }
    const auto sorted = [](std::vector<StyleIssue> found) {
        std::stable_sort(found.begin(), found.end(), [](const StyleIssue &a, const StyleIssue &b) {
            return a.start != b.start ? a.start < b.start : a.length < b.length;
        });
        return found;
    };
    const auto *shown = qobject_cast<const DocumentEditor *>(m_editor);
    // The document editor keeps its text between changes: a long one is
    // then shared, not copied again.
    QString text = shown ? shown->plainTextSnapshot() : m_editor->toPlainText();
    if (text.size() < m_poolFrom) {
        showIssues(sorted(app::style::runStyleRules(*m_rules, text)), text);
        return;
    }
    // The editor keeps its text up to date in place while it is its alone:
    // shared with a check for the whole of it, or while the check waits for
    // the pool, the next keystroke's read would copy all of it on the GUI
    // thread. The text is lent: the check copies it there as it starts, and
    // the editor takes it back when it changes first, the check's result
    // being of no use then. The previous check, if still out, is of no use
    // any more either; it is let go of rather than waited for.
    std::shared_ptr<LentText> lent
        = shown ? shown->lendPlainText() : std::make_shared<LentText>(std::exchange(text, QString()));
    text = QString();
    struct Checked
    {
        std::vector<StyleIssue> issues;
        QString text;
    };
    m_checkRun = frame::runOnPool<std::optional<Checked>>(
        this,
        [rules = m_rules, lent = std::move(lent), sorted, started = m_checkStarted]() mutable {
            std::optional<QString> own = std::exchange(lent, {})->copy();
            if (!own)
                return std::optional<Checked>();
            if (started)
                started();
            std::vector<StyleIssue> found = sorted(app::style::runStyleRules(*rules, *own));
            return std::optional<Checked>(Checked { std::move(found), std::move(*own) });
        },
        [this, number](std::optional<Checked> checked) {
            if (!checked)
                return;
            if (number == m_checkNumber)
                showIssues(std::move(checked->issues), checked->text);
            // The check's copy of a long text is freed on the pool too.
            frame::startOnPool([text = std::move(checked->text)] {});
        });
}

QString StylePanel::editorText() const
{
    // The document editor keeps its text between changes: a long one is
    // then shared, not copied again.
    if (const auto *shown = qobject_cast<const DocumentEditor *>(m_editor))
        return shown->plainTextSnapshot();
    return m_editor->toPlainText();
}

void StylePanel::showIssues(std::vector<StyleIssue> found, const QString &text)
{
    m_issueList->clear();
    m_issues.clear();
    if (!m_editor)
        return;
    for (StyleIssue &issue : found) {
        if (m_suppressions && m_suppressions->isSuppressed(issue, text))
            continue;
        m_issueList->addItem(StyleLabels::kindLabel(issue.kind) + QStringLiteral("  —  ") + issue.message);
        m_issues.push_back(std::move(issue));
    }
    if (!m_issues.empty())
        return;
    auto *placeholder = new QListWidgetItem(m_suppressions && !m_suppressions->isEmpty()
            ? tr("No visible style issues (some are ignored).")
            : tr("No style issues found."));
    placeholder->setFlags(Qt::NoItemFlags);
    m_issueList->addItem(placeholder);
}

void StylePanel::selectRange(qsizetype start, qsizetype length)
{
    if (!m_editor)
        return;
    QTextCursor cursor(m_editor->document());
    const int end = m_editor->document()->characterCount() - 1;
    cursor.setPosition(static_cast<int>(std::clamp<qsizetype>(start, 0, end)));
    cursor.setPosition(static_cast<int>(std::clamp<qsizetype>(start + length, 0, end)), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void StylePanel::goToIssue(QListWidgetItem *item)
{
    const int row = item ? m_issueList->row(item) : -1;
    if (row < 0 || row >= static_cast<int>(m_issues.size()) || !m_editor)
        return;
    selectRange(m_issues[static_cast<std::size_t>(row)].start, m_issues[static_cast<std::size_t>(row)].length);
}

QMenu *StylePanel::buildContextMenu(const QPoint &position)
{
    QListWidgetItem *item = m_issueList->itemAt(position);
    const int row = item ? m_issueList->row(item) : -1;
    if (row < 0 || row >= static_cast<int>(m_issues.size()))
        return nullptr;
    const StyleIssue issue = m_issues[static_cast<std::size_t>(row)];
    auto *menu = new QMenu(this);
    connect(menu->addAction(tr("Go to Issue")), &QAction::triggered, this, [this, item] { goToIssue(item); });
    for (const app::style::StyleFix &fix : issue.fixes) {
        connect(menu->addAction(StyleLabels::fixLabel(fix)), &QAction::triggered, this, [this, fix] {
            if (!m_editor)
                return;
            selectRange(fix.start, fix.length);
            m_editor->textCursor().insertText(fix.replacement);
        });
    }
    connect(menu->addAction(tr("Copy Description")), &QAction::triggered, this,
        [message = issue.message] { QGuiApplication::clipboard()->setText(message); });
    if (m_suppressions) {
        menu->addSeparator();
        const QString phrase = m_editor ? editorText().mid(issue.start, issue.length).simplified() : QString();
        const auto ignored = [this] {
            Q_EMIT suppressionsChanged();
            refresh();
        };
        if (!phrase.isEmpty() && phrase.size() <= 40) {
            connect(menu->addAction(tr("Ignore “%1”").arg(phrase)), &QAction::triggered, this,
                [this, kind = issue.kind, phrase, ignored] {
                    m_suppressions->suppressWord(kind, phrase);
                    ignored();
                });
        }
        connect(menu->addAction(tr("Ignore all %1 issues").arg(StyleLabels::kindLabel(issue.kind))),
            &QAction::triggered, this, [this, kind = issue.kind, ignored] {
                m_suppressions->suppressKind(kind);
                ignored();
            });
        if (!m_suppressions->isEmpty()) {
            connect(menu->addAction(tr("Stop ignoring style issues")), &QAction::triggered, this, [this, ignored] {
                m_suppressions->clear();
                ignored();
            });
        }
    }
    return menu;
}

void StylePanel::showContextMenu(const QPoint &position)
{
    QMenu *menu = buildContextMenu(position);
    if (!menu)
        return;
    menu->exec(m_issueList->viewport()->mapToGlobal(position));
    menu->deleteLater();
}

} // namespace iw::desktop::editor
