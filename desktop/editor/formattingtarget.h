#pragma once

#include <QtCore/Qt>
#include <QtGui/QColor>
#include <QtGui/QTextCharFormat>

namespace iw::desktop::editor {

// What the editor tool bar and the View menu's editor modes drive: the
// formatting operations of the document editor, and the format at its
// cursor that the checkable buttons show. The editor module adapts the
// document editor to this, so the tool bar's rules hold whatever widget
// does the editing.
// Every operation acts on the selection, or at the cursor without one.
// GUI thread only.
class FormattingTarget
{
public:
    virtual ~FormattingTarget() = default;

    virtual void toggleBold() = 0;
    virtual void toggleItalic() = 0;
    virtual void toggleUnderline() = 0;
    virtual void toggleStrikethrough() = 0;
    virtual void toggleSuperscript() = 0;
    virtual void toggleSubscript() = 0;
    // An empty family changes nothing.
    virtual void setFontFamily(const QString &family) = 0;
    // Points; a size that is not positive changes nothing.
    virtual void setFontPointSize(double points) = 0;
    // By index into the editor's paragraph style names.
    virtual void applyParagraphStyle(int index) = 0;
    // Percent of the single line height.
    virtual void setLineHeight(int percent) = 0;
    // An invalid colour changes nothing.
    virtual void setTextColour(const QColor &colour) = 0;
    // An invalid colour sets an empty background: the highlight goes.
    virtual void setHighlightColour(const QColor &colour) = 0;
    virtual void insertBulletedList() = 0;
    virtual void insertNumberedList() = 0;
    virtual void toggleBlockQuote() = 0;
    virtual void setBlockAlignment(Qt::Alignment alignment) = 0;
    // Never below an indent of 0.
    virtual void changeIndent(int delta) = 0;
    virtual void insertHorizontalRule() = 0;
    virtual void clearFormatting() = 0;

    virtual void setPageView(bool on) = 0;
    virtual void setSourceMode(bool on) = 0;
    virtual void setEditorFont(const QString &family, int pointSize) = 0;
    virtual void setSpellCheckEnabled(bool on) = 0;
    virtual void setAutoCorrectEnabled(bool on) = 0;

    virtual QTextCharFormat currentCharFormat() const = 0;
    virtual Qt::Alignment currentAlignment() const = 0;
};

} // namespace iw::desktop::editor
