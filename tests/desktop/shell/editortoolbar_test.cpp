/*
 * Drives a real MainWindow and checks its format tool bar, View menu entries and stored editor
 * settings. RecordingEditor takes the place of the editor: calls from the window land in its list
 * or fields, and the format and alignment it hands back decide which buttons show as checked.
 * Tests connect it with setFormattingTarget, act through the buttons, menu entries or keys, and
 * compare what was recorded. The fixture finds actions by their visible text, so a renamed button
 * has to be renamed here too. Settings go through QSettings, which links one window's choices to
 * the next window's start.
 */
#include "desktop/shell/formattingtarget.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/toolbarregistry.h"

#include "support/windowfixture.h"

#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

namespace {

using iw::desktop::shell::MainWindow;

// Records what the tool bar asked of the editor, and shows a chosen format
// at its cursor.
class RecordingEditor : public iw::desktop::shell::FormattingTarget
{
public:
    void toggleBold() override { calls << QStringLiteral("bold"); }
    void toggleItalic() override { calls << QStringLiteral("italic"); }
    void toggleUnderline() override { calls << QStringLiteral("underline"); }
    void toggleStrikethrough() override { calls << QStringLiteral("strikethrough"); }
    void toggleSuperscript() override { calls << QStringLiteral("superscript"); }
    void toggleSubscript() override { calls << QStringLiteral("subscript"); }
    void setTextColour(const QColor &colour) override
    {
        // The name of an invalid QColor is "#000000", the same as black, so "none" is recorded to
        // keep the two apart.
        calls << QStringLiteral("text colour ") + (colour.isValid() ? colour.name() : QStringLiteral("none"));
    }
    void setHighlightColour(const QColor &colour) override
    {
        calls << QStringLiteral("highlight ") + (colour.isValid() ? colour.name() : QStringLiteral("none"));
    }
    void insertBulletedList() override { calls << QStringLiteral("bullets"); }
    void insertNumberedList() override { calls << QStringLiteral("numbers"); }
    void toggleBlockQuote() override { calls << QStringLiteral("quote"); }
    // Records the flag's number: Qt::AlignHCenter becomes "align 4", Qt::AlignJustify "align 8".
    void setBlockAlignment(Qt::Alignment chosen) override { calls << QStringLiteral("align %1").arg(int(chosen)); }
    void changeIndent(int delta) override { calls << QStringLiteral("indent %1").arg(delta); }
    void insertHorizontalRule() override { calls << QStringLiteral("rule"); }
    void clearFormatting() override { calls << QStringLiteral("clear"); }
    void setPageView(bool on) override { pageView = on; }
    void setSourceMode(bool on) override { sourceMode = on; }
    void setEditorFont(const QString &family, int size) override
    {
        fontFamily = family;
        fontSize = size;
    }
    void setSpellCheckEnabled(bool on) override { spellCheck = on; }
    void setAutoCorrectEnabled(bool on) override { autoCorrect = on; }
    QTextCharFormat currentCharFormat() const override { return format; }
    Qt::Alignment currentAlignment() const override { return alignment; }

    QStringList calls;
    QTextCharFormat format;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool pageView = false;
    bool sourceMode = false;
    bool spellCheck = false;
    bool autoCorrect = false;
    QString fontFamily;
    // Starts at a size no setting would give, so a test can tell that setEditorFont really
    // arrived.
    int fontSize = -1;
};

class EditorToolBarTest : public iw::test::WindowTest
{
protected:
    // Returns the first action with exactly this text, or nullptr if the bar has none. Callers
    // that use the result unchecked rely on the button being there.
    static QAction *button(const MainWindow &window, const QString &text)
    {
        for (QAction *action : window.editorToolBar()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    // Looks only inside the menu titled "&View". The text must include the ampersand that marks
    // the mnemonic key, as in "&Page Layout View", or nothing matches and nullptr comes back.
    static QAction *viewEntry(const MainWindow &window, const QString &text)
    {
        for (QAction *menu : window.menuBar()->actions()) {
            if (menu->text() != QStringLiteral("&View"))
                continue;
            for (QAction *action : menu->menu()->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }
    // Sends a mouse click to the widget the bar made for the action, so the test covers the
    // visible button as well, which QAction::trigger() would bypass. The action must be on the
    // bar, since widgetForAction has no widget for others.
    static void click(const MainWindow &window, QAction *action)
    {
        QTest::mouseClick(window.editorToolBar()->widgetForAction(action), Qt::LeftButton);
    }
};

TEST_F(EditorToolBarTest, EveryButtonRunsItsEditorOperation)
{
    struct Case
    {
        const char *button;
        const char *call;
    };
    // Pairs a button's text with the one line RecordingEditor must log. The align numbers are Qt's
    // flag values: 1 left, 2 right, 4 centre, 8 justify. Text Colour and Highlight are left to the
    // next test because they open a dialog.
    const Case cases[] = {
        { "Bold", "bold" },
        { "Italic", "italic" },
        { "Underline", "underline" },
        { "Strikethrough", "strikethrough" },
        { "Superscript", "superscript" },
        { "Subscript", "subscript" },
        { "Bullets", "bullets" },
        { "Numbered", "numbers" },
        { "Quote", "quote" },
        { "Left", "align 1" },
        { "Centre", "align 4" },
        { "Right", "align 2" },
        { "Justify", "align 8" },
        { "Outdent", "indent -1" },
        { "Indent", "indent 1" },
        { "Rule", "rule" },
        { "Clear", "clear" },
    };
    MainWindow window;
    RecordingEditor editor;
    window.setFormattingTarget(&editor);
    window.show();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.button);
        QAction *action = button(window, QString::fromLatin1(row.button));
        ASSERT_NE(action, nullptr);
        // Forgets earlier calls, so that the comparison below sees this click alone.
        editor.calls.clear();
        click(window, action);
        // Compares the whole list: a button that ran its operation twice, or a second one as well,
        // would fail too.
        EXPECT_EQ(editor.calls, QStringList(QString::fromLatin1(row.call)));
    }

    // Without an editor the buttons do nothing.
    window.setFormattingTarget(nullptr);
    editor.calls.clear();
    // The recorder is still alive here, so a call through a pointer the window should have dropped
    // would show up in the list.
    click(window, button(window, QStringLiteral("Bold")));
    EXPECT_TRUE(editor.calls.isEmpty());
}

TEST_F(EditorToolBarTest, CancelledColourDialogsHandTheEditorTheInvalidColour)
{
    MainWindow window;
    RecordingEditor editor;
    window.setFormattingTarget(&editor);
    window.show();
    // Has to be set up before trigger(), which does not return until the modal dialog is closed.
    // Each dialog needs its own call.
    dismissNextModal(nullptr);
    button(window, QStringLiteral("Text Colour"))->trigger();
    dismissNextModal(nullptr);
    button(window, QStringLiteral("Highlight"))->trigger();
    // The editor ignores an invalid text colour and takes an invalid
    // highlight as "no highlight".
    EXPECT_EQ(editor.calls, QStringList({ QStringLiteral("text colour none"), QStringLiteral("highlight none") }));
}

TEST_F(EditorToolBarTest, CheckableButtonsShowTheFormatAtTheCursor)
{
    MainWindow window;
    RecordingEditor editor;
    editor.format.setFontWeight(QFont::Bold);
    editor.format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    editor.alignment = Qt::AlignHCenter;
    // Connecting the editor must be enough to refresh the buttons: updateFormatActions is not
    // called before the first check.
    window.setFormattingTarget(&editor);
    QStringList checked;
    for (QAction *action : window.editorToolBar()->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    EXPECT_EQ(
        checked, QStringList({ QStringLiteral("Bold"), QStringLiteral("Superscript"), QStringLiteral("Centre") }));

    // Starts from an empty format, so bold and superscript must become unchecked again and not
    // just be joined by italic.
    editor.format = QTextCharFormat();
    editor.format.setFontItalic(true);
    // Qt gives AlignLeading the same value as AlignLeft, hence the "Left" expected below.
    editor.alignment = Qt::AlignLeading;
    // Changing the recorder's fields sends no signal, so the window has to be told to read them
    // again.
    window.updateFormatActions();
    checked.clear();
    for (QAction *action : window.editorToolBar()->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    EXPECT_EQ(checked, QStringList({ QStringLiteral("Italic"), QStringLiteral("Left") }));
    // Colours, lists and the like are never checkable.
    EXPECT_FALSE(button(window, QStringLiteral("Text Colour"))->isCheckable());
    EXPECT_FALSE(button(window, QStringLiteral("Quote"))->isCheckable());
}

TEST_F(EditorToolBarTest, ToolTipsNameTheShortcutAndTheButtonsCanBeHidden)
{
    MainWindow window;
    // A button without a shortcut shows its name alone, with no empty brackets.
    EXPECT_EQ(button(window, QStringLiteral("Strikethrough"))->toolTip(), QStringLiteral("Strikethrough"));
    // The shortcut is formatted as native text because its spelling differs between platforms.
    EXPECT_EQ(button(window, QStringLiteral("Left"))->toolTip(),
        QStringLiteral("Align left (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_L).toString(QKeySequence::NativeText)));
    EXPECT_EQ(button(window, QStringLiteral("Bold"))->shortcut(), QKeySequence(QKeySequence::Bold));

    std::vector<iw::desktop::shell::ToolbarButtonInfo> buttons;
    for (const auto &info : window.toolbarRegistry()->buttons()) {
        if (info.toolbarId == QStringLiteral("format"))
            buttons.push_back(info);
    }
    // The 17 buttons of the click test plus Text Colour and Highlight. Ids count from zero, so the
    // last one is "a18".
    ASSERT_EQ(buttons.size(), 19u);
    EXPECT_EQ(buttons.front().text, QStringLiteral("Bold"));
    EXPECT_EQ(buttons.front().buttonId, QStringLiteral("a0"));
    EXPECT_EQ(buttons.back().buttonId, QStringLiteral("a18"));
    window.toolbarRegistry()->setVisible(QStringLiteral("format"), QStringLiteral("a0"), false);
    // QAction::isVisible is the action's own flag, so this holds although the window is never
    // shown.
    EXPECT_FALSE(button(window, QStringLiteral("Bold"))->isVisible());
}

TEST_F(EditorToolBarTest, AlignmentKeysWorkFromAnywhereInTheWindow)
{
    MainWindow window;
    RecordingEditor editor;
    window.setFormattingTarget(&editor);
    window.show();
    // Qt matches window shortcuts only in the active window, so the keys must wait until it is
    // active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Puts the focus outside any editor: the keys must reach the alignment actions even when the
    // tree receives them.
    window.documentsTree()->setFocus();
    QTest::keyClick(window.documentsTree(), Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(window.documentsTree(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(editor.calls, QStringList({ QStringLiteral("align 8"), QStringLiteral("align 4") }));
}

TEST_F(EditorToolBarTest, EditorModesAreStoredAndAppliedAtTheNextStart)
{
    {
        // No editor yet: the choice is still stored.
        MainWindow window;
        QAction *source = viewEntry(window, QStringLiteral("&Markdown Source Mode"));
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->isChecked());
        source->trigger();
        // Stored as the text "true", the same form the second window reads back.
        EXPECT_EQ(QSettings().value(QStringLiteral("editor/sourceMode")).toString(), QStringLiteral("true"));
    }
    // The capital F matters: this spelling must leave spell checking on, while the lower-case one
    // below turns auto-correct off.
    QSettings().setValue(QStringLiteral("editor/spellCheck"), QStringLiteral("False"));
    QSettings().setValue(QStringLiteral("editor/autoCorrect"), QStringLiteral("false"));
    QSettings().setValue(QStringLiteral("editor/fontFamily"), QStringLiteral("Serif"));
    QSettings().setValue(QStringLiteral("editor/fontSize"), QStringLiteral("14"));
    QSettings().setValue(QStringLiteral("editor/showWordCount"), QStringLiteral("false"));
    MainWindow window;
    RecordingEditor editor;
    // The stored modes and font reach an editor when it is connected, without any further call.
    window.setFormattingTarget(&editor);
    EXPECT_TRUE(viewEntry(window, QStringLiteral("&Markdown Source Mode"))->isChecked());
    EXPECT_TRUE(editor.sourceMode);
    EXPECT_FALSE(editor.pageView);
    // Only the exact text "false" turns a default-on setting off.
    EXPECT_TRUE(editor.spellCheck);
    EXPECT_FALSE(editor.autoCorrect);
    EXPECT_EQ(editor.fontFamily, QStringLiteral("Serif"));
    EXPECT_EQ(editor.fontSize, 14);

    // With an editor connected, one trigger must both switch the editor at once and store the
    // choice.
    viewEntry(window, QStringLiteral("&Page Layout View"))->trigger();
    EXPECT_TRUE(editor.pageView);
    EXPECT_EQ(QSettings().value(QStringLiteral("editor/pageView")).toString(), QStringLiteral("true"));
}

} // namespace
