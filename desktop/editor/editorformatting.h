/*
 * Lets code that knows only FormattingTarget drive a DocumentEditor. EditorModule makes the
 * adapter when it attaches an editor, then passes it to setFormattingTarget, which applies the
 * settings through it before reading the format back for the buttons. Later tool bar clicks go
 * through the same object.
 */
#pragma once

#include "desktop/editor/formattingtarget.h"

namespace iw::desktop::editor {

class DocumentEditor;

// The document editor as the tool bar's formatting target: each operation is
// handed on unchanged. The editor is not owned and outlives the adapter.
class EditorFormatting final : public FormattingTarget
{
public:
    // The pointer is stored untested and the methods dereference it, so it must not be null.
    explicit EditorFormatting(DocumentEditor *editor) : m_editor(editor) { }

    void toggleBold() override;
    void toggleItalic() override;
    void toggleUnderline() override;
    void toggleStrikethrough() override;
    void toggleSuperscript() override;
    void toggleSubscript() override;
    void setFontFamily(const QString &family) override;
    void setFontPointSize(double points) override;
    void applyParagraphStyle(int index) override;
    void setLineHeight(int percent) override;
    void setTextColour(const QColor &colour) override;
    void setHighlightColour(const QColor &colour) override;
    void insertBulletedList() override;
    void insertNumberedList() override;
    void toggleBlockQuote() override;
    void setBlockAlignment(Qt::Alignment alignment) override;
    void changeIndent(int delta) override;
    void insertHorizontalRule() override;
    void clearFormatting() override;
    void setPageView(bool on) override;
    void setSourceMode(bool on) override;
    void setEditorFont(const QString &family, int pointSize) override;
    void setSpellCheckEnabled(bool on) override;
    void setAutoCorrectEnabled(bool on) override;
    QTextCharFormat currentCharFormat() const override;
    Qt::Alignment currentAlignment() const override;

private:
    // Set once in the constructor: another editor needs another adapter.
    DocumentEditor *m_editor;
};

} // namespace iw::desktop::editor
