// Formatting commands, the editor's keys, paste and drop, and images taken
// into the project. Everything here is a step of the editor's own undo
// history, except an image: its media object and its place in the text are
// one step of the project's.

#include "app/document/documentoperations.h"
#include "app/document/screenplay.h"
#include "app/markup/pastedhtml.h"
#include "app/workspace/assets.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "desktop/editor/documenteditor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace iw::desktop::editor {

using core::foundation::ContentId;

namespace {

// One entry of the fixed style list. applyParagraphStyle() puts the paragraph fields on the whole
// paragraph and the weight, italics and size on its characters.
struct ParagraphStyle
{
    // The untranslated source text. It is only marked for translation here, and translatedName()
    // looks it up each time it is needed.
    const char *name;
    // 0 means ordinary text. Title and Heading 1 are both level 1, so it is alignment and size
    // that tell them apart, not the level.
    int headingLevel;
    qreal margin;
    int weight;
    bool italic;
    Qt::Alignment alignment;
    // A relative step on top of the font's own size, not a number of points: 4 makes the title
    // largest and -1 sets a caption below body text.
    int sizeAdjustment;
};

// The order is a contract. paragraphStyleNames() hands out the names in this order and
// applyParagraphStyle() takes an index into it, so a row added in the middle shifts the meaning of
// every index after it.
const ParagraphStyle kParagraphStyles[] = {
    { QT_TRANSLATE_NOOP("DocumentEditorFormatting", "Body Text"), 0, 0.0, 400, false, Qt::AlignLeft, 0 },
    { QT_TRANSLATE_NOOP("DocumentEditorFormatting", "Title"), 1, 0.0, 700, false, Qt::AlignHCenter, 4 },
    { QT_TRANSLATE_NOOP("DocumentEditorFormatting", "Heading 1"), 1, 0.0, 700, false, Qt::AlignLeft, 3 },
    { QT_TRANSLATE_NOOP("DocumentEditorFormatting", "Heading 2"), 2, 0.0, 700, false, Qt::AlignLeft, 2 },
    { QT_TRANSLATE_NOOP("DocumentEditorFormatting", "Heading 3"), 3, 0.0, 700, false, Qt::AlignLeft, 1 },
    { QT_TRANSLATE_NOOP("DocumentEditorFormatting", "Block Quote"), 0, 32.0, 400, true, Qt::AlignLeft, 0 },
    { QT_TRANSLATE_NOOP("DocumentEditorFormatting", "Caption"), 0, 0.0, 400, true, Qt::AlignHCenter, -1 },
};

// The same width as the Block Quote row above. Keep the two equal, so that a quote looks alike
// whether it came from the style or from toggleBlockQuote().
constexpr qreal kQuoteMargin = 32.0;

// The context string has to match the one in the QT_TRANSLATE_NOOP entries, or the lookup finds
// nothing and the English name is shown.
QString translatedName(const ParagraphStyle &style)
{
    return QCoreApplication::translate("DocumentEditorFormatting", style.name);
}

// Applies a block-format change to every paragraph the cursor covers, from
// the format of the caret's paragraph, in one edit block.
template <typename Change> void changeSelectedBlocks(QTextEdit *edit, Change change)
{
    // This is a copy of the editor's cursor that still covers the same selection, so
    // setBlockFormat() below reaches each selected paragraph while the widget's own caret and
    // selection stay put.
    QTextCursor cursor = edit->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    change(format);
    cursor.beginEditBlock();
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
}

} // namespace

// The common end of the character commands. A merge changes only the properties set in the given
// format, so making text bold leaves its colour and italics alone. The second merge makes the next
// typed characters follow, which is all that happens when nothing is selected.
void DocumentEditor::mergeFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
}

// In source mode the text is Markdown, so the markers are written as characters. That branch only
// adds markers: a second call wraps again and does not take the first pair away.
void DocumentEditor::toggleBold()
{
    if (m_sourceMode) {
        wrapSelection(QStringLiteral("**"), QStringLiteral("**"));
        return;
    }
    QTextCharFormat format;
    // The format at the caret decides for the whole selection, so a mixed selection becomes
    // uniform instead of having each part flipped. Any weight under 700 counts as not bold: 600
    // goes to 700, and 700 goes to 400.
    format.setFontWeight(currentCharFormat().fontWeight() < 700 ? 700 : 400);
    mergeFormat(format);
}

void DocumentEditor::toggleItalic()
{
    if (m_sourceMode) {
        wrapSelection(QStringLiteral("*"), QStringLiteral("*"));
        return;
    }
    QTextCharFormat format;
    format.setFontItalic(!currentCharFormat().fontItalic());
    mergeFormat(format);
}

void DocumentEditor::toggleStrikethrough()
{
    if (m_sourceMode) {
        wrapSelection(QStringLiteral("~~"), QStringLiteral("~~"));
        return;
    }
    QTextCharFormat format;
    format.setFontStrikeOut(!currentCharFormat().fontStrikeOut());
    mergeFormat(format);
}

void DocumentEditor::toggleUnderline()
{
    QTextCharFormat format;
    format.setUnderlineStyle(currentCharFormat().underlineStyle() == QTextCharFormat::NoUnderline
            ? QTextCharFormat::SingleUnderline
            : QTextCharFormat::NoUnderline);
    mergeFormat(format);
}

// Superscript and subscript are values of one property, so switching one on replaces the other,
// and switching it off returns to the normal baseline.
void DocumentEditor::toggleSuperscript()
{
    QTextCharFormat format;
    format.setVerticalAlignment(currentCharFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript
            ? QTextCharFormat::AlignNormal
            : QTextCharFormat::AlignSuperScript);
    mergeFormat(format);
}

void DocumentEditor::toggleSubscript()
{
    QTextCharFormat format;
    format.setVerticalAlignment(currentCharFormat().verticalAlignment() == QTextCharFormat::AlignSubScript
            ? QTextCharFormat::AlignNormal
            : QTextCharFormat::AlignSubScript);
    mergeFormat(format);
}

// An invalid colour, which is what a cancelled Qt colour dialog returns, changes nothing.
// setHighlightColor() treats the same value differently.
void DocumentEditor::setTextColor(const QColor &colour)
{
    if (!colour.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(colour);
    mergeFormat(format);
}

void DocumentEditor::setHighlightColor(const QColor &colour)
{
    QTextCharFormat format;
    // An invalid colour means no highlight. The empty brush is still set as a property, because a
    // merge leaves alone whatever the new format does not mention and the old highlight would
    // stay.
    format.setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    mergeFormat(format);
}

void DocumentEditor::setFontFamily(const QString &family)
{
    if (family.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies({ family });
    mergeFormat(format);
}

void DocumentEditor::setFontPointSize(double size)
{
    if (size <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeFormat(format);
}

// Strips character formatting from the selection, or from the word at the caret when there is
// none. Paragraph formats are not touched. Embeds and footnote references are single characters
// that exist through their format, so a blank format would destroy them and they are left out.
void DocumentEditor::clearFormatting()
{
    QTextCursor range = textCursor();
    if (!range.hasSelection())
        range.select(QTextCursor::WordUnderCursor);
    const int start = range.selectionStart();
    const int end = range.selectionEnd();
    // The ranges are collected first: changing a format merges and splits
    // the fragments being walked.
    std::vector<std::pair<int, int>> ranges;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments are cut to the selection. With 10 to 20 selected, a fragment from 5 to 15
            // gives the range 10 to 15, and one that only touches the selection gives an empty
            // range that is dropped.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            const int type = fragment.charFormat().objectType();
            if (from < to && type != EmbedObjectType && type != FootnoteRefObjectType)
                ranges.emplace_back(from, to);
        }
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // The collected positions stay true throughout the loop, since setting a format neither adds
    // nor removes characters.
    for (const auto &[from, to] : ranges) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(QTextCharFormat());
    }
    cursor.endEditBlock();
    // With a selection Qt would apply the format to it, embeds included;
    // there the cleared text already gives the format typing continues in.
    if (!textCursor().hasSelection())
        setCurrentCharFormat(QTextCharFormat());
}

QStringList DocumentEditor::paragraphStyleNames()
{
    QStringList names;
    for (const ParagraphStyle &style : kParagraphStyles)
        names.append(translatedName(style));
    return names;
}

// Takes an index from paragraphStyleNames(); one out of range is ignored. Both formats are merged
// inside one edit block, so a single undo takes back the paragraph and the character part
// together.
void DocumentEditor::applyParagraphStyle(int index)
{
    if (index < 0 || index >= int(std::size(kParagraphStyles)))
        return;
    const ParagraphStyle &style = kParagraphStyles[index];
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat block;
    block.setHeadingLevel(style.headingLevel);
    block.setAlignment(style.alignment);
    block.setLeftMargin(style.margin);
    block.setRightMargin(style.margin);
    // Paragraph properties the style does not name, such as line height or a page break, survive
    // because this is a merge.
    cursor.mergeBlockFormat(block);
    QTextCharFormat character;
    character.setProperty(QTextFormat::FontSizeAdjustment, style.sizeAdjustment);
    character.setFontWeight(style.weight);
    character.setFontItalic(style.italic);
    // With a selection the character part covers just the selected text, even though the block
    // part above covers whole paragraphs.
    QTextCursor target = cursor;
    if (!target.hasSelection())
        target.select(QTextCursor::BlockUnderCursor);
    if (!cursor.hasSelection()) {
        target.setPosition(cursor.block().position());
        // A block's length counts its closing separator, which is left out here. A paragraph at
        // 100 with five characters has length 6, so the range runs from 100 to 105.
        target.setPosition(cursor.block().position() + cursor.block().length() - 1, QTextCursor::KeepAnchor);
    }
    target.mergeCharFormat(character);
    cursor.endEditBlock();
}

void DocumentEditor::setBlockAlignment(Qt::Alignment alignment)
{
    setAlignment(alignment);
}

void DocumentEditor::setLineHeight(int percent)
{
    changeSelectedBlocks(this, [percent](QTextBlockFormat &format) {
        // The value is a percentage of the natural line height, so 150 gives one and a half lines.
        // Zero and negative values are raised to 1.
        format.setLineHeight(std::max(percent, 1), QTextBlockFormat::ProportionalHeight);
    });
}

// The delta may be negative. Indent stops at 0, so outdenting a paragraph already at the edge
// leaves it there.
void DocumentEditor::changeIndent(int delta)
{
    changeSelectedBlocks(
        this, [delta](QTextBlockFormat &format) { format.setIndent(std::max(format.indent() + delta, 0)); });
}

void DocumentEditor::toggleBlockQuote()
{
    changeSelectedBlocks(this, [](QTextBlockFormat &format) {
        // Any left margin counts as a quote, whatever its width. Only margins are changed: the
        // italics that the Block Quote style puts on the characters stay when the quote is toggled
        // off.
        const qreal margin = format.leftMargin() > 0 ? 0.0 : kQuoteMargin;
        format.setLeftMargin(margin);
        format.setRightMargin(margin);
    });
}

void DocumentEditor::insertBulletList()
{
    textCursor().createList(QTextListFormat::ListDisc);
}

void DocumentEditor::insertNumberedList()
{
    textCursor().createList(QTextListFormat::ListDecimal);
}

// Sizes below one are raised to 1, so there is always a cell at 0, 0 for the caret to be put into.
void DocumentEditor::insertTable(int rows, int columns)
{
    QTextTableFormat format;
    format.setCellPadding(4.0);
    format.setCellSpacing(0.0);
    format.setBorder(1.0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    QTextCursor cursor = textCursor();
    QTextTable *table = cursor.insertTable(std::max(rows, 1), std::max(columns, 1), format);
    setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

// Does nothing when the caret is outside a table. Qt inserts in front of the given index, so a row
// below row 2 is asked for as index 3; one past the last row appends.
void DocumentEditor::insertTableRow(bool before)
{
    QTextTable *table = textCursor().currentTable();
    if (!table)
        return;
    const int row = table->cellAt(textCursor()).row();
    table->insertRows(before ? row : row + 1, 1);
}

void DocumentEditor::insertTableColumn(bool before)
{
    QTextTable *table = textCursor().currentTable();
    if (!table)
        return;
    const int column = table->cellAt(textCursor()).column();
    table->insertColumns(before ? column : column + 1, 1);
}

void DocumentEditor::deleteTableRow()
{
    if (QTextTable *table = textCursor().currentTable())
        table->removeRows(table->cellAt(textCursor()).row(), 1);
}

void DocumentEditor::deleteTableColumn()
{
    if (QTextTable *table = textCursor().currentTable())
        table->removeColumns(table->cellAt(textCursor()).column(), 1);
}

void DocumentEditor::insertHorizontalRule()
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat rule;
    // A rule is an empty paragraph carrying this property, not a character in the text.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, 1);
    cursor.insertBlock(rule);
    // The second paragraph starts from a blank format. Without it the caret would stay in the
    // rule's own paragraph and typing would go there.
    cursor.insertBlock(QTextBlockFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// A break is a property of the paragraph that opens the new page. At the start of a paragraph that
// paragraph takes it; elsewhere the paragraph is split first, so that the text after the caret
// moves to the new page.
void DocumentEditor::insertPageBreak()
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (!cursor.atBlockStart())
        cursor.insertBlock();
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// The break sits on the paragraph after it, so the caret has to be in that one for this to have an
// effect.
void DocumentEditor::clearPageBreak()
{
    QTextCursor cursor = textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    cursor.setBlockFormat(format);
}

// An empty address is ignored. With a selection the existing words become the link and the text
// argument is not used; without one the text is inserted, or the address itself when the text is
// empty.
void DocumentEditor::insertLink(const QString &url, const QString &text)
{
    if (url.isEmpty())
        return;
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(url);
    link.setForeground(palette().color(QPalette::Link));
    link.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(link);
        return;
    }
    cursor.insertText(text.isEmpty() ? url : text, link);
    setTextCursor(cursor);
    // Typing would otherwise go on inside the link. Each property the link set is set back
    // explicitly, and merged, so that other formatting at the caret, such as bold, carries on.
    QTextCharFormat plain;
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    plain.setForeground(palette().color(QPalette::Text));
    plain.setUnderlineStyle(QTextCharFormat::NoUnderline);
    mergeCurrentCharFormat(plain);
}

void DocumentEditor::insertTextAtCursor(const QString &text)
{
    if (!text.isEmpty())
        textCursor().insertText(text);
}

// Puts markers around the selection, or an empty pair at the caret with the caret between them.
// With "**" at position 10 the insertion ends at 14 and the caret is moved back to 12.
void DocumentEditor::wrapSelection(const QString &prefix, const QString &suffix)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (!cursor.hasSelection()) {
        cursor.insertText(prefix + suffix);
        cursor.setPosition(cursor.position() - int(suffix.size()));
    } else {
        // selectedText() marks paragraph ends with the Unicode paragraph separator, which
        // insertText() turns back into paragraphs, so a selection over several of them keeps its
        // breaks.
        cursor.insertText(prefix + cursor.selectedText() + suffix);
    }
    cursor.endEditBlock();
    // textCursor() gave a copy, so the moved caret reaches the editor only when it is set back.
    setTextCursor(cursor);
}

void DocumentEditor::selectRange(int start, int length)
{
    QTextCursor cursor(document());
    // characterCount() includes the final paragraph separator, so the last valid position is one
    // less. For "Hello" it is 5, and a request for start 3 and length 10 selects 3 to 5. In an
    // empty text both ends become 0.
    const int last = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(start + length, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    setFocus();
}

// Counts from zero: n of 2 takes the first match and searches on twice, each time from the end of
// the last match. When there are too few matches the selection and the scroll position stay as
// they were.
void DocumentEditor::selectOccurrence(const QRegularExpression &pattern, int n)
{
    if (!pattern.isValid() || pattern.pattern().isEmpty() || n < 0)
        return;
    QTextCursor match = document()->find(pattern, 0);
    for (int i = 0; i < n && !match.isNull(); ++i)
        match = document()->find(pattern, match);
    if (match.isNull())
        return;
    setTextCursor(match);
    ensureCursorVisible();
    setFocus();
}

void DocumentEditor::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // While the completion list is open these keys belong to it. Ignoring the event leaves it to
    // the completer; handled here, Enter would break the paragraph instead of accepting the entry.
    if (m_completer->popup()->isVisible()
        && (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
            || key == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    // The keypad flag is dropped so that Enter on the keypad counts as a plain Enter. With Shift
    // or another modifier the key goes on to the general path below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        QTextEdit::keyPressEvent(event);
        // Qt gives the new paragraph the format of the one it was split from, page break included.
        // The policy is cleared after the split, or each Enter in the first paragraph of a page
        // would start another page.
        QTextCursor cursor = textCursor();
        QTextBlockFormat format = cursor.blockFormat();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            cursor.setBlockFormat(format);
        }
        return;
    }
    // In a screenplay Tab changes what kind of line this is instead of inserting a tab, and
    // Shift+Tab cycles the other way. The whole line is replaced by its new form in one edit
    // block, so one undo restores it.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && isScreenplay() && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(app::document::cycleFountainLineKind(cursor.selectedText(), key == Qt::Key_Tab));
        cursor.endEditBlock();
        event->accept();
        return;
    }
    // The smart quote has to be tried before Qt sees the key, since it takes the place of the
    // typed character. Autocorrection comes after, because it looks at text already inserted.
    if (insertSmartQuote(event)) {
        event->accept();
    } else {
        QTextEdit::keyPressEvent(event);
        autoCorrectAfterTyping(event->text());
    }
    updateCompletion();
}

// Qt asks this before it offers a paste or accepts a drop. Rows from item views and URLs are
// claimed here, because insertFromMimeData() handles them itself.
bool DocumentEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")) || source->hasUrls()
        || QTextEdit::canInsertFromMimeData(source);
}

void DocumentEditor::insertFromMimeData(const QMimeData *source)
{
    // Every kind of pasted text goes through the same door: HTML is read into
    // the Markdown dialect and shown back from it, so nothing the dialect
    // cannot hold (scripts, event attributes, remote images, unsafe link
    // schemes) reaches the editor, in any mode.
    const auto insertSafely = [this, source] {
        if (source->hasHtml() && !m_sourceMode && !isScreenplay()) {
            const QString markdown = app::markup::pastedHtmlToMarkdown(source->html());
            QTextCursor cursor = textCursor();
            // The fragment arrives as plain HTML, so embeds and footnote references are rebuilt
            // once it is in the text, as happens for a loaded body. Renumbering comes last, since
            // a pasted reference may stand before existing ones.
            cursor.insertFragment(QTextDocumentFragment::fromHtml(markdownToEditorHtml(markdown), document()));
            setTextCursor(cursor);
            rebuildEmbeds();
            rebuildFootnoteRefs();
            renumberFootnotes();
            return;
        }
        if (source->hasText()) {
            textCursor().insertText(source->text());
            return;
        }
        if (source->hasImage() && !m_sourceMode && !isScreenplay()) {
            const QImage image = qvariant_cast<QImage>(source->imageData());
            if (!image.isNull())
                insertPastedImage(image);
        }
    };
    // The branches below place images through the project, so without a workspace or an editable
    // project document only the text path is taken.
    if (!isEditableProjectDocument() || !m_workspace) {
        insertSafely();
        return;
    }
    const QString itemList = QStringLiteral("application/x-qabstractitemmodeldatalist");
    if (source->hasFormat(itemList)) {
        QByteArray bytes = source->data(itemList);
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        // This is how Qt's item models encode dragged rows: row, column, then a map of roles. The
        // user role is read as an object id. Rows without one are skipped, and the first row that
        // has one decides: it is placed as an image or the loop ends.
        while (!stream.atEnd()) {
            int row = 0;
            int column = 0;
            QMap<int, QVariant> roles;
            stream >> row >> column >> roles;
            // Damaged or cut-off data puts the stream in an error state, and the half-read values
            // must not be used.
            if (stream.status() != QDataStream::Ok)
                break;
            const QString text = roles.value(Qt::UserRole).toString();
            if (text.isEmpty())
                continue;
            const ContentId id(QUuid::fromString(text));
            const auto *media = dynamic_cast<const core::media::Media *>(m_workspace->project().object(id));
            if (media && !media->assetPath().isEmpty() && app::markup::isContainedImageName(media->assetPath())) {
                // The asset is already in the project, so the text just refers to its path and
                // nothing is imported.
                textCursor().insertImage(media->assetPath());
                return;
            }
            break;
        }
    }
    if (source->hasUrls()) {
        // The first image file that is taken in ends the paste. Remote addresses, other kinds of
        // file and failed imports are passed over, and if none succeeds the data is treated as
        // text.
        for (const QUrl &url : source->urls()) {
            if (!url.isLocalFile())
                continue;
            const QString path = url.toLocalFile();
            if (core::media::mediaKindForPath(path) != core::media::MediaKind::image)
                continue;
            if (insertImageFile(path))
                return;
        }
    }
    // Some programs put a picture of the copied text beside the text itself. The picture is used
    // here only when it comes alone, so that such a paste stays text.
    if (source->hasImage() && !source->hasHtml() && !source->hasText()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull() && insertPastedImage(image))
            return;
    }
    insertSafely();
}

// Returns false, with no image placed in the text, if there is no editable project document, the
// project has no folder to import into, or the import fails. Callers use that to try another form
// of the data.
bool DocumentEditor::insertImageFile(const QString &path)
{
    if (!m_workspace || !isEditableProjectDocument() || m_workspace->folderPath().isEmpty())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    auto imported = app::workspace::importAsset(QFileInfo(m_workspace->folderPath()).absoluteFilePath(), absolute);
    if (!imported.ok())
        return false;
    const QString relative = imported.value();
    // The callback changes the text and commits it while insertImage() is making its undo step,
    // which is what joins the media object and its place in the text. It holds the path by
    // reference, so it must have run by the time this function returns.
    const core::foundation::Result<void> inserted
        = app::document::insertImage(m_workspace->undoStack(), m_workspace->project(), relative,
            core::media::mediaKindForPath(absolute), QFileInfo(absolute).completeBaseName(), [this, &relative] {
                textCursor().insertImage(relative);
                commit();
            });
    return bool(inserted);
}

bool DocumentEditor::insertPastedImage(const QImage &image)
{
    // A picture without a file (a screenshot on the clipboard) is written to
    // a private temporary folder first and then taken in like any other file.
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString path = folder.filePath(QStringLiteral("pasted-image.png"));
    if (!image.save(path, "PNG"))
        return false;
    return insertImageFile(path);
}

// The cursor has to select the image character: its format is read from there, and the merge at
// the end changes what is selected. A cursor on anything else is ignored.
void DocumentEditor::resizeImage(QTextCursor imageCursor, int width, bool keepAspectRatio)
{
    QTextImageFormat format = imageCursor.charFormat().toImageFormat();
    if (!format.isValid())
        return;
    qreal w = format.width();
    qreal h = format.height();
    QImage image = qvariant_cast<QImage>(document()->resource(QTextDocument::ImageResource, QUrl(format.name())));
    // The document may not hold the picture as a decoded image, so it is loaded and decoded here,
    // just to learn its natural size.
    if (image.isNull()) {
        const QVariant loaded = loadResource(QTextDocument::ImageResource, QUrl(format.name()));
        if (loaded.userType() == QMetaType::QByteArray)
            image.loadFromData(loaded.toByteArray());
    }
    if (!image.isNull()) {
        if (w <= 0)
            w = image.width();
        if (h <= 0)
            h = image.height();
    }
    format.setWidth(width);
    // An 800 by 600 picture with no size set, resized to 400, gets 600 / 800 * 400 = 300. If a
    // side is still unknown the height is left alone, which also avoids dividing by zero.
    if (keepAspectRatio && w > 0 && h > 0)
        format.setHeight(h / w * width);
    imageCursor.mergeCharFormat(format);
}

void DocumentEditor::showResizeImageDialog(QTextCursor imageCursor)
{
    const QTextImageFormat format = imageCursor.charFormat().toImageFormat();
    if (!format.isValid())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Resize Image"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    auto *width = new QSpinBox(&dialog);
    width->setRange(1, 10000);
    width->setSuffix(tr(" px"));
    // An image without a set width reports 0, which lies outside the range, so the box starts at
    // 300 instead.
    width->setValue(format.width() > 0 ? int(format.width()) : 300);
    width->setAccessibleName(tr("Width"));
    form->addRow(tr("Width"), width);
    auto *keep = new QCheckBox(tr("Keep aspect ratio"), &dialog);
    keep->setChecked(true);
    form->addRow(keep);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog is modal and lives on the stack, so its widgets are read before it goes.
    // Cancelling leaves the image as it was.
    if (dialog.exec() == QDialog::Accepted)
        resizeImage(imageCursor, width->value(), keep->isChecked());
}

} // namespace iw::desktop::editor
