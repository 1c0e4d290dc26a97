#include "desktop/editor/findreplacebar.h"

#include "app/markup/findreplace.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

namespace iw::desktop::editor {

FindReplaceBar::FindReplaceBar(QTextEdit *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    m_findEdit = new QLineEdit;
    m_findEdit->setPlaceholderText(tr("Find"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setAccessibleName(tr("Find"));
    auto *previousButton = new QPushButton(tr("Previous"));
    previousButton->setToolTip(tr("Find previous match (Shift+Enter)"));
    auto *nextButton = new QPushButton(tr("Next"));
    nextButton->setToolTip(tr("Find next match (Enter)"));
    m_replaceEdit = new QLineEdit;
    m_replaceEdit->setPlaceholderText(tr("Replace with"));
    m_replaceEdit->setClearButtonEnabled(true);
    m_replaceEdit->setAccessibleName(tr("Replace with"));
    auto *replaceButton = new QPushButton(tr("Replace"));
    replaceButton->setToolTip(tr("Replace the current match and find the next"));
    auto *replaceAllButton = new QPushButton(tr("Replace All"));
    replaceAllButton->setToolTip(tr("Replace every match in the document"));
    m_matchCaseBox = new QCheckBox(tr("Match case"));
    m_matchCaseBox->setToolTip(tr("Match upper/lower case exactly"));
    m_wholeWordBox = new QCheckBox(tr("Whole word"));
    m_wholeWordBox->setToolTip(tr("Match whole words only"));
    m_regexBox = new QCheckBox(tr("Regex"));
    m_regexBox->setToolTip(tr("Interpret the search as a regular expression; the replacement may use \\1, \\2, … "
                              "backreferences"));
    m_statusLabel = new QLabel;
    auto *closeButton = new QToolButton;
    closeButton->setText(tr("✕"));
    closeButton->setToolTip(tr("Close (Esc)"));
    closeButton->setAccessibleName(tr("Close"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_findEdit, 2);
    layout->addWidget(previousButton);
    layout->addWidget(nextButton);
    layout->addWidget(m_replaceEdit, 2);
    layout->addWidget(replaceButton);
    layout->addWidget(replaceAllButton);
    layout->addWidget(m_matchCaseBox);
    layout->addWidget(m_wholeWordBox);
    layout->addWidget(m_regexBox);
    layout->addWidget(m_statusLabel, 1);
    layout->addWidget(closeButton);

    connect(m_regexBox, &QCheckBox::toggled, m_wholeWordBox, &QCheckBox::setDisabled);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findMatch(false); });
    connect(nextButton, &QPushButton::clicked, this, [this] { findMatch(false); });
    connect(previousButton, &QPushButton::clicked, this, [this] { findMatch(true); });
    connect(replaceButton, &QPushButton::clicked, this, &FindReplaceBar::replaceCurrent);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindReplaceBar::replaceAll);
    connect(closeButton, &QToolButton::clicked, this, &FindReplaceBar::closeBar);
    hide();
}

FindReplaceBar::~FindReplaceBar() = default;

QString FindReplaceBar::status() const
{
    return m_statusLabel->text();
}

void FindReplaceBar::showBar(bool replaceMode)
{
    const QString selected = m_editor->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar(0x2029)))
        m_findEdit->setText(selected);
    show();
    QLineEdit *field = replaceMode ? m_replaceEdit : m_findEdit;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

QTextDocument::FindFlags FindReplaceBar::findFlags(bool backward) const
{
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    if (m_regexBox->isChecked())
        return flags;
    if (m_matchCaseBox->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_wholeWordBox->isChecked())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

QRegularExpression FindReplaceBar::expression() const
{
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (!m_matchCaseBox->isChecked())
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(m_findEdit->text(), options);
}

QTextCursor FindReplaceBar::search(const QTextCursor &from, bool backward) const
{
    QTextDocument *document = m_editor->document();
    if (m_regexBox->isChecked())
        return document->find(expression(), from, findFlags(backward));
    return document->find(m_findEdit->text(), from, findFlags(backward));
}

bool FindReplaceBar::findMatch(bool backward)
{
    if (m_findEdit->text().isEmpty())
        return false;
    if (m_regexBox->isChecked() && !expression().isValid()) {
        m_statusLabel->setText(tr("Invalid pattern"));
        return false;
    }
    QTextCursor found = search(m_editor->textCursor(), backward);
    if (!found.isNull()) {
        m_editor->setTextCursor(found);
        m_editor->ensureCursorVisible();
        m_statusLabel->clear();
        return true;
    }
    QTextCursor restart(m_editor->document());
    restart.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_editor->setTextCursor(restart);
    found = search(restart, backward);
    if (found.isNull()) {
        m_statusLabel->setText(tr("Not found"));
        return false;
    }
    m_editor->setTextCursor(found);
    m_editor->ensureCursorVisible();
    m_statusLabel->setText(tr("Wrapped"));
    return true;
}

bool FindReplaceBar::replaceSelection(QTextCursor &cursor, bool allowEmpty) const
{
    if (!cursor.hasSelection() && !allowEmpty)
        return false;
    const QString selected = cursor.selectedText();
    if (!m_regexBox->isChecked()) {
        const Qt::CaseSensitivity sensitivity = m_matchCaseBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (selected.compare(m_findEdit->text(), sensitivity) != 0)
            return false;
        cursor.insertText(m_replaceEdit->text());
        return true;
    }
    const QRegularExpression pattern = expression();
    if (!pattern.isValid())
        return false;
    // The match is taken in its paragraph first, so that look-arounds and
    // anchors see the text around the selection as the search saw it.
    const int start = cursor.selectionStart();
    const QTextBlock block = m_editor->document()->findBlock(start);
    const int offset = start - block.position();
    const QRegularExpressionMatch inBlock = pattern.match(block.text(), offset);
    if (inBlock.hasMatch() && inBlock.capturedStart() == offset && inBlock.capturedLength() == selected.size()) {
        cursor.insertText(app::markup::expandReplacement(m_replaceEdit->text(), inBlock));
        return true;
    }
    const QRegularExpressionMatch alone = pattern.match(selected);
    if (alone.hasMatch() && alone.capturedStart() == 0 && alone.capturedLength() == selected.size()) {
        QString replaced = selected;
        replaced.replace(pattern, m_replaceEdit->text());
        cursor.insertText(replaced);
        return true;
    }
    return false;
}

void FindReplaceBar::replaceCurrent()
{
    QTextCursor cursor = m_editor->textCursor();
    if (replaceSelection(cursor, false))
        m_editor->setTextCursor(cursor);
    findMatch(false);
}

void FindReplaceBar::replaceAll()
{
    if (m_findEdit->text().isEmpty())
        return;
    if (m_regexBox->isChecked() && !expression().isValid()) {
        m_statusLabel->setText(tr("Invalid pattern"));
        return;
    }
    QTextDocument *document = m_editor->document();
    // A pattern that matches the empty string would never run out of
    // matches: the count stops at one more than the characters.
    const int limit = document->characterCount() + 1;
    QTextCursor block(document);
    block.beginEditBlock();
    int replaced = 0;
    QTextCursor found = search(QTextCursor(document), false);
    while (!found.isNull() && replaced < limit) {
        // An empty match (a pattern such as "x*") is replaced too: the
        // replacement goes in at its place.
        if (!replaceSelection(found, true))
            break;
        ++replaced;
        found = search(found, false);
    }
    block.endEditBlock();
    m_statusLabel->setText(replaced == 0 ? tr("Not found") : tr("Replaced %1").arg(QString::number(replaced)));
}

void FindReplaceBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindReplaceBar::closeBar()
{
    hide();
    m_editor->setFocus(Qt::OtherFocusReason);
}

} // namespace iw::desktop::editor
