/*
 * Turns the format tool bar's requests and the module's editor settings into calls on the document
 * editor. Nothing is cached here: the character format and alignment are read from the editor
 * whenever they are asked for. Just two setters test their argument first, for the font family and
 * the point size.
 */
#include "desktop/editor/editorformatting.h"

#include "desktop/editor/documenteditor.h"

namespace iw::desktop::editor {

void EditorFormatting::toggleBold()
{
    m_editor->toggleBold();
}

void EditorFormatting::toggleItalic()
{
    m_editor->toggleItalic();
}

void EditorFormatting::toggleUnderline()
{
    m_editor->toggleUnderline();
}

void EditorFormatting::toggleStrikethrough()
{
    m_editor->toggleStrikethrough();
}

void EditorFormatting::toggleSuperscript()
{
    m_editor->toggleSuperscript();
}

void EditorFormatting::toggleSubscript()
{
    m_editor->toggleSubscript();
}

void EditorFormatting::setFontFamily(const QString &family)
{
    // An empty name is dropped, so the editor keeps its family.
    if (!family.isEmpty())
        m_editor->setFontFamily(family);
}

void EditorFormatting::setFontPointSize(double points)
{
    // Zero, negative sizes and NaN all fail this test.
    if (points > 0)
        m_editor->setFontPointSize(points);
}

void EditorFormatting::applyParagraphStyle(int index)
{
    // The tool bar sends the row of a box filled from DocumentEditor::paragraphStyleNames(), so
    // index and names must keep one order.
    m_editor->applyParagraphStyle(index);
}

void EditorFormatting::setLineHeight(int percent)
{
    m_editor->setLineHeight(percent);
}

void EditorFormatting::setTextColour(const QColor &colour)
{
    m_editor->setTextColor(colour);
}

void EditorFormatting::setHighlightColour(const QColor &colour)
{
    // An invalid colour must pass: a cancelled dialog clears the highlight this way.
    m_editor->setHighlightColor(colour);
}

void EditorFormatting::insertBulletedList()
{
    m_editor->insertBulletList();
}

void EditorFormatting::insertNumberedList()
{
    m_editor->insertNumberedList();
}

void EditorFormatting::toggleBlockQuote()
{
    m_editor->toggleBlockQuote();
}

void EditorFormatting::setBlockAlignment(Qt::Alignment alignment)
{
    m_editor->setBlockAlignment(alignment);
}

void EditorFormatting::changeIndent(int delta)
{
    m_editor->changeIndent(delta);
}

void EditorFormatting::insertHorizontalRule()
{
    m_editor->insertHorizontalRule();
}

void EditorFormatting::clearFormatting()
{
    m_editor->clearFormatting();
}

void EditorFormatting::setPageView(bool on)
{
    m_editor->setPageView(on);
}

void EditorFormatting::setSourceMode(bool on)
{
    m_editor->setSourceMode(on);
}

void EditorFormatting::setEditorFont(const QString &family, int pointSize)
{
    // Unlike setFontFamily, this hands on an empty family and size 0, which the module sends when
    // no font is set.
    m_editor->setEditorFont(family, pointSize);
}

void EditorFormatting::setSpellCheckEnabled(bool on)
{
    m_editor->setSpellCheckEnabled(on);
}

void EditorFormatting::setAutoCorrectEnabled(bool on)
{
    m_editor->setAutoCorrect(on);
}

QTextCharFormat EditorFormatting::currentCharFormat() const
{
    return m_editor->currentCharFormat();
}

Qt::Alignment EditorFormatting::currentAlignment() const
{
    return m_editor->alignment();
}

} // namespace iw::desktop::editor
