// Embeds and footnote references: built from their Markdown markers after a
// body is shown, numbered, inserted, found and activated.

#include "app/document/embeds.h"
#include "app/markup/markerscan.h"
#include "app/workspace/workspace.h"
#include "desktop/editor/documenteditor.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <functional>

namespace iw::desktop::editor {

using core::foundation::ContentId;

namespace {

// Calls back every object character of the type, in document order.
template <typename Visit> void forEachObject(const QTextDocument *document, int objectType, Visit visit)
{
    // Positions handed to the visitor count from the start of the document, not of the block. The
    // visitor must not edit the text, because the walk still holds the blocks and fragments it is
    // stepping through; a caller that wants to delete gathers the positions first.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().objectType() != objectType)
                continue;
            const QString text = fragment.text();
            // Neighbouring characters of one format share a fragment, so two references to the
            // same footnote side by side come as one fragment with two object characters, and each
            // gets its own call.
            for (int i = 0; i < text.size(); ++i) {
                if (text.at(i) == QChar::ObjectReplacementCharacter)
                    visit(fragment.position() + i, fragment.charFormat());
            }
        }
    }
}

} // namespace

void DocumentEditor::rebuildEmbeds()
{
    rebuildEmbedsIn(document());
}

// Puts one object character in place of each marker and moves the target and section into its
// format, so "![[Map]]" shrinks from eight characters to one. Something must stand between the
// brackets: "![[]]" stays as text.
void DocumentEditor::rebuildEmbedsIn(QTextDocument *document)
{
    static const QRegularExpression pattern(QStringLiteral(R"(!\[\[([^\]]+)\]\])"));
    // A text without the marker is not searched block by block.
    if (!app::markup::holdsMarker(document->toRawText(), u"![["))
        return;
    // Each round searches from the start again, since a replacement has just shifted the text
    // behind it. It ends because every replacement takes one marker away.
    for (;;) {
        QTextCursor found = document->find(pattern, 0);
        if (found.isNull())
            return;
        const auto embeds = app::document::findEmbeds(found.selectedText());
        // The same match would be found again in the next round, so a marker the parser does not
        // accept has to end the loop.
        if (embeds.empty())
            return;
        QTextCharFormat format;
        format.setObjectType(EmbedObjectType);
        format.setProperty(EmbedTargetProperty, embeds.front().target);
        format.setProperty(EmbedSectionProperty, embeds.front().section);
        found.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
}

void DocumentEditor::rebuildFootnoteRefs()
{
    rebuildFootnoteRefsIn(document());
}

// Works like rebuildEmbedsIn, but the object keeps the character format of the text it stands in,
// and the id comes from the pattern itself: "[^1]" gives "1".
void DocumentEditor::rebuildFootnoteRefsIn(QTextDocument *document)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\[\^([^\]]+)\])"));
    if (!document->toRawText().contains(QStringLiteral("[^")))
        return;
    for (;;) {
        QTextCursor found = document->find(pattern, 0);
        if (found.isNull())
            return;
        // The cursor from the search holds just the selected marker, not its groups, so the
        // pattern runs once more over that text to get the id.
        const QRegularExpressionMatch match = pattern.match(found.selectedText());
        if (!match.hasMatch())
            return;
        QTextCursor at(document);
        // A cursor reports the format of the character before it, so one past the start of the
        // selection reads the format of the opening bracket.
        at.setPosition(found.selectionStart() + 1);
        QTextCharFormat format = at.charFormat();
        format.setObjectType(FootnoteRefObjectType);
        format.setProperty(FootnoteIdProperty, match.captured(1));
        found.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
}

// Numbers the ids by their first appearance, and repeated references share a number: a, b, a gives
// a = 1 and b = 2.
void DocumentEditor::renumberFootnotes()
{
    QHash<QString, int> numbers;
    forEachObject(document(), FootnoteRefObjectType, [&numbers](int, const QTextCharFormat &format) {
        const QString id = format.stringProperty(FootnoteIdProperty);
        if (!id.isEmpty() && !numbers.contains(id))
            numbers.insert(id, int(numbers.size()) + 1);
    });
    if (numbers == m_footnoteNumbers)
        return;
    m_footnoteNumbers = numbers;
    // The numbers are not part of the text, so a new numbering changes nothing the document would
    // notice; marking it all dirty has it laid out and drawn again.
    document()->markContentsDirty(0, document()->characterCount());
}

void DocumentEditor::refreshEmbeds()
{
    rebuildEmbeds();
    // Done even when no marker was left to convert, so that embeds already in place are laid out
    // again too.
    document()->markContentsDirty(0, document()->characterCount());
}

void DocumentEditor::insertEmbed(const QString &target)
{
    if (target.isEmpty())
        return;
    QTextCharFormat format;
    format.setObjectType(EmbedObjectType);
    format.setProperty(EmbedTargetProperty, target);
    format.setProperty(EmbedSectionProperty, QString());
    QTextCursor cursor = textCursor();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    // The cursor now stands after the object and has its format. Without this reset, the next
    // typed letters would carry the object type and target as well.
    QTextCharFormat next = cursor.charFormat();
    next.setObjectType(0);
    next.clearProperty(EmbedTargetProperty);
    next.clearProperty(EmbedSectionProperty);
    setTextCursor(cursor);
    // Has to follow setTextCursor, which would otherwise replace the cursor this format is set on.
    setCurrentCharFormat(next);
}

void DocumentEditor::insertFootnoteRef(const QString &id)
{
    if (id.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    // Starts from the format at the cursor, so the reference keeps the font of the text around it.
    QTextCharFormat format = cursor.charFormat();
    format.setObjectType(FootnoteRefObjectType);
    format.setProperty(FootnoteIdProperty, id);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    QTextCharFormat next = cursor.charFormat();
    next.setObjectType(0);
    next.clearProperty(FootnoteIdProperty);
    setTextCursor(cursor);
    setCurrentCharFormat(next);
    // A reference placed ahead of the others takes a lower number and moves later ones up.
    renumberFootnotes();
}

// Lists each id once, by first appearance. That is the rule of renumberFootnotes, so index 0 is
// footnote 1.
QStringList DocumentEditor::footnoteIds() const
{
    QStringList ids;
    forEachObject(document(), FootnoteRefObjectType, [&ids](int, const QTextCharFormat &format) {
        const QString id = format.stringProperty(FootnoteIdProperty);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    });
    return ids;
}

void DocumentEditor::selectFootnoteRef(const QString &id)
{
    if (id.isEmpty())
        return;
    int found = -1;
    forEachObject(document(), FootnoteRefObjectType, [&](int position, const QTextCharFormat &format) {
        // The walk cannot be stopped early, so the test on found keeps the first match from being
        // overwritten by later ones.
        if (found < 0 && format.stringProperty(FootnoteIdProperty) == id)
            found = position;
    });
    if (found < 0)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(found);
    cursor.setPosition(found + 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    setFocus();
}

void DocumentEditor::removeFootnoteRefs(const QString &id)
{
    if (id.isEmpty())
        return;
    std::vector<int> positions;
    forEachObject(document(), FootnoteRefObjectType, [&](int position, const QTextCharFormat &format) {
        if (format.stringProperty(FootnoteIdProperty) == id)
            positions.push_back(position);
    });
    if (positions.empty())
        return;
    // Deleting from the back leaves the positions still to come valid: with references at 4 and 9,
    // removing 4 first would move the other to 8.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    QTextCursor cursor(document());
    // One edit block makes all the removals a single undo step.
    cursor.beginEditBlock();
    for (const int position : positions) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    renumberFootnotes();
}

QTextCharFormat DocumentEditor::objectFormatNear(QPoint viewportPos, int objectType) const
{
    const int p = cursorForPosition(viewportPos).position();
    const int last = document()->characterCount() - 1;
    // The click gives the nearest gap between two characters, and the object may lie on either
    // side. As a cursor reads the format before it, p looks left and p + 1 looks right: for an
    // object at 5, a click on its left half gives 5 and is caught by 6. Nothing stands before
    // position 0, so that is skipped.
    for (const int after : { p, std::min(p + 1, last) }) {
        if (after <= 0)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(after);
        const QTextCharFormat format = cursor.charFormat();
        if (format.objectType() == objectType)
            return format;
    }
    return {};
}

// Null without a workspace, without an embed near the point, or when the target does not resolve.
// The name is resolved at each call, against the project and libraries of that moment.
ContentId DocumentEditor::embedTargetAt(QPoint viewportPos) const
{
    if (!m_workspace)
        return {};
    const QTextCharFormat format = objectFormatNear(viewportPos, EmbedObjectType);
    if (format.objectType() != EmbedObjectType)
        return {};
    return app::document::resolveEmbedTarget(
        m_workspace->project(), &m_workspace->libraries(), format.stringProperty(EmbedTargetProperty));
}

QString DocumentEditor::footnoteAt(QPoint viewportPos) const
{
    const QTextCharFormat format = objectFormatNear(viewportPos, FootnoteRefObjectType);
    return format.objectType() == FootnoteRefObjectType ? format.stringProperty(FootnoteIdProperty) : QString();
}

void DocumentEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    const ContentId target = embedTargetAt(event->position().toPoint());
    // A null target, be it plain text or an embed that leads nowhere, falls through to the
    // ordinary double click.
    if (!target.isNull()) {
        Q_EMIT embedActivated(target);
        event->accept();
        return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

} // namespace iw::desktop::editor
