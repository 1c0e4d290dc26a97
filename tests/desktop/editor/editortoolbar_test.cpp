/*
 * Checks the formatting tool bar and the View menu's editor modes from the outside: a test finds a
 * control in a MainWindow by its visible text or accessible name, works it, and looks at what
 * arrived at the editor. Most tests put a RecordingEditor in the real editor's place through
 * setFormattingTarget, so an operation shows up as a line of text and a mode as a field. In the
 * other direction, a test sets the recorder's format or alignment and has the module read them
 * again with updateFormatActions. The last test drives the window's own DocumentEditor instead.
 */
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/editormodule.h"
#include "desktop/editor/formattingtarget.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/toolbarregistry.h"

#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSettings>
#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

namespace {

using iw::desktop::shell::MainWindow;

// Records what the tool bar asked of the editor, and shows a chosen format
// at its cursor.
class RecordingEditor : public iw::desktop::editor::FormattingTarget
{
public:
    // Each operation appends one line, and the tests compare the whole list, so a missing call, a
    // doubled call or a wrong order shows up as well as a wrong operation.
    void toggleBold() override { calls << QStringLiteral("bold"); }
    void toggleItalic() override { calls << QStringLiteral("italic"); }
    void toggleUnderline() override { calls << QStringLiteral("underline"); }
    void toggleStrikethrough() override { calls << QStringLiteral("strikethrough"); }
    void toggleSuperscript() override { calls << QStringLiteral("superscript"); }
    void toggleSubscript() override { calls << QStringLiteral("subscript"); }
    void setFontFamily(const QString &family) override { calls << QStringLiteral("family ") + family; }
    // The double is written in its shortest form, so 10.5 is recorded as "size 10.5" and 14.0 as
    // "size 14".
    void setFontPointSize(double points) override { calls << QStringLiteral("size %1").arg(points); }
    void applyParagraphStyle(int index) override { calls << QStringLiteral("style %1").arg(index); }
    void setLineHeight(int percent) override { calls << QStringLiteral("line height %1").arg(percent); }
    void setTextColour(const QColor &colour) override
    {
        // An invalid QColor still has a name, that of black, so it is recorded as "none" to tell a
        // cancelled choice from a chosen black.
        calls << QStringLiteral("text colour ") + (colour.isValid() ? colour.name() : QStringLiteral("none"));
    }
    void setHighlightColour(const QColor &colour) override
    {
        calls << QStringLiteral("highlight ") + (colour.isValid() ? colour.name() : QStringLiteral("none"));
    }
    void insertBulletedList() override { calls << QStringLiteral("bullets"); }
    void insertNumberedList() override { calls << QStringLiteral("numbers"); }
    void toggleBlockQuote() override { calls << QStringLiteral("quote"); }
    // The alignment is recorded as the number of its Qt flag: 1 for left, 2 for right, 4 for
    // centre and 8 for justify.
    void setBlockAlignment(Qt::Alignment chosen) override { calls << QStringLiteral("align %1").arg(int(chosen)); }
    void changeIndent(int delta) override { calls << QStringLiteral("indent %1").arg(delta); }
    void insertHorizontalRule() override { calls << QStringLiteral("rule"); }
    void clearFormatting() override { calls << QStringLiteral("clear"); }
    // The modes and the editor font are kept as values and stay out of calls: the module hands
    // them over when the target is set, and a test that compares calls right after that must see
    // the tool bar's operations alone.
    void setPageView(bool on) override { pageView = on; }
    void setSourceMode(bool on) override { sourceMode = on; }
    void setEditorFont(const QString &family, int size) override
    {
        fontFamily = family;
        fontSize = size;
    }
    void setSpellCheckEnabled(bool on) override { spellCheck = on; }
    void setAutoCorrectEnabled(bool on) override { autoCorrect = on; }
    // Hands back whatever the test last put in format; this and currentAlignment are where the
    // checked buttons and the font box get the state at the cursor.
    QTextCharFormat currentCharFormat() const override { return format; }
    Qt::Alignment currentAlignment() const override { return alignment; }

    QStringList calls;
    QTextCharFormat format;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool pageView = false;
    bool sourceMode = false;
    // Starts off, so finding it on later proves that the module called setSpellCheckEnabled(true).
    bool spellCheck = false;
    bool autoCorrect = false;
    QString fontFamily;
    // -1 is no usable size, so it marks that setEditorFont has not been called yet.
    int fontSize = -1;
};

// The helpers find controls by exact text and give null when nothing matches. A renamed button or
// entry therefore fails at the test's ASSERT_NE where there is one, but is dereferenced as null
// where the result is used directly.
class EditorToolBarTest : public iw::test::WindowTest
{
protected:
    // Dereferences the result at once, so the window must have an EditorModule.
    static iw::desktop::editor::EditorModule &editing(const MainWindow &window)
    {
        return *window.module<iw::desktop::editor::EditorModule>();
    }
    static QAction *button(const MainWindow &window, const QString &text)
    {
        // Looks at the bar's own actions alone; an entry inside a button's menu is reached through
        // buttonMenu and menuEntry.
        for (QAction *action : window.editorToolBar()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    static QAction *viewEntry(const MainWindow &window, const QString &text)
    {
        for (QAction *menu : window.menuBar()->actions()) {
            // Menu and entry texts are compared with their "&" mnemonic marks, so callers have to
            // pass "&Page Layout View", not the text as it appears on the screen.
            if (menu->text() != QStringLiteral("&View"))
                continue;
            for (QAction *action : menu->menu()->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }
    static QComboBox *combo(const MainWindow &window, const QString &name)
    {
        // Combos have no action text to go by, so they are told apart by their accessible name;
        // findChildren also looks inside nested widgets.
        for (QComboBox *found : window.editorToolBar()->findChildren<QComboBox *>()) {
            if (found->accessibleName() == name)
                return found;
        }
        return nullptr;
    }
    // The menu of a tool bar's menu button.
    static QMenu *buttonMenu(const MainWindow &window, const QString &text)
    {
        QAction *holder = button(window, text);
        // The menu belongs to the QToolButton that the bar made for the action. The cast gives
        // null for any other kind of widget, and the result is then null as for an unknown text.
        auto *tool = holder ? qobject_cast<QToolButton *>(window.editorToolBar()->widgetForAction(holder)) : nullptr;
        return tool ? tool->menu() : nullptr;
    }
    // Searches depth first: an entry is compared before its submenu is entered, so a submenu's own
    // title wins over an entry of the same text inside it.
    static QAction *menuEntry(const QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu()) {
                if (QAction *inner = menuEntry(action->menu(), text))
                    return inner;
            }
        }
        return nullptr;
    }
    // Types into the editable combo and presses Return.
    static void typeInto(QComboBox *box, const QString &text)
    {
        // Emptied first, because the typed keys would otherwise be added to the size already
        // shown.
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    static void click(const MainWindow &window, QAction *action)
    {
        // A real click on the button's widget, unlike trigger(), also needs the button to be
        // enabled and to take mouse events.
        QTest::mouseClick(window.editorToolBar()->widgetForAction(action), Qt::LeftButton);
    }
};

// Clicks each plain button in turn and expects exactly one matching call, then takes the target
// away and expects silence.
TEST_F(EditorToolBarTest, EveryButtonRunsItsEditorOperation)
{
    struct Case
    {
        const char *button;
        const char *call;
    };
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
    editing(window).setFormattingTarget(&editor);
    window.show();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.button);
        QAction *action = button(window, QString::fromLatin1(row.button));
        ASSERT_NE(action, nullptr);
        // Cleared for each row, so that a row's expected list holds its own call and nothing from
        // the row before.
        editor.calls.clear();
        click(window, action);
        EXPECT_EQ(editor.calls, QStringList(QString::fromLatin1(row.call)));
    }

    // Without an editor the buttons do nothing.
    editing(window).setFormattingTarget(nullptr);
    // The recorder is still alive, so its empty list after the click shows that the module no
    // longer uses it.
    editor.calls.clear();
    click(window, button(window, QStringLiteral("Bold")));
    EXPECT_TRUE(editor.calls.isEmpty());
}

TEST_F(EditorToolBarTest, CancelledColourDialogsHandTheEditorTheInvalidColour)
{
    MainWindow window;
    RecordingEditor editor;
    editing(window).setFormattingTarget(&editor);
    window.show();
    // Has to be arranged before the trigger: the result is checked as soon as trigger() returns,
    // so the dialog must open and be dismissed within that call.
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
    // The format is set before the editor becomes the target, so the first check below also proves
    // that setting the target refreshes the buttons without a call to updateFormatActions.
    editor.format.setFontWeight(QFont::Bold);
    editor.format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    editor.alignment = Qt::AlignHCenter;
    editing(window).setFormattingTarget(&editor);
    QStringList checked;
    for (QAction *action : window.editorToolBar()->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    // The names come out in tool bar order, not in the order in which the format was set.
    EXPECT_EQ(
        checked, QStringList({ QStringLiteral("Bold"), QStringLiteral("Superscript"), QStringLiteral("Centre") }));

    // A fresh format drops bold and superscript, so their buttons must be unchecked again as well
    // as Italic checked.
    editor.format = QTextCharFormat();
    editor.format.setFontItalic(true);
    // AlignLeading has the same value as AlignLeft in Qt, which is why Left is expected to be
    // checked.
    editor.alignment = Qt::AlignLeading;
    // Changing the recorder's fields tells nobody, so the module has to be asked to read them
    // again.
    editing(window).updateFormatActions();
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
    // A button without a shortcut shows its bare name; those with one add it in brackets, in the
    // platform's native spelling.
    EXPECT_EQ(button(window, QStringLiteral("Strikethrough"))->toolTip(), QStringLiteral("Strikethrough"));
    EXPECT_EQ(button(window, QStringLiteral("Left"))->toolTip(),
        QStringLiteral("Align left (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_L).toString(QKeySequence::NativeText)));
    EXPECT_EQ(button(window, QStringLiteral("Bold"))->shortcut(), QKeySequence(QKeySequence::Bold));

    std::vector<iw::desktop::shell::ToolbarButtonInfo> buttons;
    for (const auto &info : window.toolbarRegistry()->buttons()) {
        if (info.toolbarId == QStringLiteral("format"))
            buttons.push_back(info);
    }
    // An ASSERT, since the lines below index the vector as far as 23, the last of the 24 entries
    // a0 to a23.
    ASSERT_EQ(buttons.size(), 24u);
    EXPECT_EQ(buttons.front().text, QStringLiteral("Bold"));
    EXPECT_EQ(buttons.front().buttonId, QStringLiteral("a0"));
    EXPECT_EQ(buttons.back().buttonId, QStringLiteral("a23"));
    // The ids follow the order of the tool bar's titled items.
    const std::pair<std::size_t, const char *> ids[]
        = { { 7, "Highlight" }, { 8, "Bullets" }, { 11, "Left" }, { 16, "Indent" }, { 17, "Spacing ▾" }, { 18, "Link" },
              { 19, "Rule" }, { 20, "Clear" }, { 21, "Insert ▾" }, { 22, "Read ▾" }, { 23, "AI ▾" } };
    // One number serves as both position and id: for { 11, "Left" }, buttons[11] must have the
    // text "Left" and the id "a11". Adding or moving a titled item shifts the ids after it, and
    // this table with them.
    for (const auto &[index, text] : ids) {
        EXPECT_EQ(buttons[index].text, QString::fromUtf8(text));
        EXPECT_EQ(buttons[index].buttonId, QStringLiteral("a%1").arg(index));
    }
    // The pane bar's look: no style sheet, the alternate-base ground with a
    // "mid" line along its bottom, 4 pixels round the items and 2 between.
    QToolBar *bar = window.editorToolBar();
    EXPECT_FALSE(bar->testAttribute(Qt::WA_StyleSheet));
    EXPECT_EQ(bar->layout()->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(bar->layout()->spacing(), 2);
    // grab() paints the bar into an image even though this window is never shown.
    const QImage ground = bar->grab().toImage();
    // The pixel at (1, 1) lies within the 4 pixel margin, where no item can cover the ground.
    EXPECT_EQ(ground.pixel(1, 1), bar->palette().color(QPalette::AlternateBase).rgb());
    EXPECT_EQ(ground.pixel(1, ground.height() - 1), bar->palette().color(QPalette::Mid).rgb());
    EXPECT_EQ(button(window, QStringLiteral("Link"))->toolTip(),
        QStringLiteral("Insert hyperlink (%1)")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText)));
    window.toolbarRegistry()->setVisible(QStringLiteral("format"), QStringLiteral("a0"), false);
    // This is the action's own visible flag, so it means something although the window itself was
    // never shown.
    EXPECT_FALSE(button(window, QStringLiteral("Bold"))->isVisible());
}

TEST_F(EditorToolBarTest, AlignmentKeysWorkFromAnywhereInTheWindow)
{
    MainWindow window;
    RecordingEditor editor;
    editing(window).setFormattingTarget(&editor);
    window.show();
    // Window shortcuts are delivered in the active window, so the keys are not sent until it has
    // become active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus is put in the documents tree, away from the text, to show that the shortcuts
    // belong to the window and not to the editor.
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
        // Stored at the moment of the trigger, as the text "true", with no need for the window to
        // close.
        EXPECT_EQ(QSettings().value(QStringLiteral("editor/sourceMode")).toString(), QStringLiteral("true"));
    }
    // The first window is gone by now, so these values are met by the second one alone, as at a
    // new start of the program.
    QSettings().setValue(QStringLiteral("editor/spellCheck"), QStringLiteral("False"));
    QSettings().setValue(QStringLiteral("editor/autoCorrect"), QStringLiteral("false"));
    QSettings().setValue(QStringLiteral("editor/fontFamily"), QStringLiteral("Serif"));
    QSettings().setValue(QStringLiteral("editor/fontSize"), QStringLiteral("14"));
    QSettings().setValue(QStringLiteral("editor/showWordCount"), QStringLiteral("false"));
    MainWindow window;
    RecordingEditor editor;
    editing(window).setFormattingTarget(&editor);
    EXPECT_TRUE(viewEntry(window, QStringLiteral("&Markdown Source Mode"))->isChecked());
    EXPECT_TRUE(editor.sourceMode);
    // Nothing in this test has stored a page view yet, so it is off unless chosen.
    EXPECT_FALSE(editor.pageView);
    // Only the exact text "false" turns a default-on setting off.
    EXPECT_TRUE(editor.spellCheck);
    EXPECT_FALSE(editor.autoCorrect);
    EXPECT_EQ(editor.fontFamily, QStringLiteral("Serif"));
    EXPECT_EQ(editor.fontSize, 14);

    viewEntry(window, QStringLiteral("&Page Layout View"))->trigger();
    // With an editor present, the choice reaches it at once as well as being stored.
    EXPECT_TRUE(editor.pageView);
    EXPECT_EQ(QSettings().value(QStringLiteral("editor/pageView")).toString(), QStringLiteral("true"));
}

TEST_F(EditorToolBarTest, CombosAndMenusReachTheEditor)
{
    MainWindow window;
    RecordingEditor editor;
    editing(window).setFormattingTarget(&editor);
    window.show();

    QComboBox *size = combo(window, QStringLiteral("Font size (points)"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->toolTip(), QStringLiteral("Font size (points)"));
    EXPECT_EQ(size->count(), 15);
    EXPECT_EQ(size->itemText(0), QStringLiteral("8"));
    EXPECT_EQ(size->itemText(14), QStringLiteral("72"));
    struct SizeRow
    {
        const char *typed;
        QStringList calls;
    };
    // Text that is no number, or a number not above zero, must never reach the editor, hence the
    // empty lists.
    const SizeRow sizes[] = {
        { "10.5", { QStringLiteral("size 10.5") } },
        { "14", { QStringLiteral("size 14") } },
        { "big", {} },
        { "0", {} },
        { "-3", {} },
    };
    for (const SizeRow &row : sizes) {
        SCOPED_TRACE(row.typed);
        editor.calls.clear();
        // On the way to "10.5" the box holds "1", "10" and "10."; the single expected call shows
        // that the size is taken at Return and not at each key.
        typeInto(size, QString::fromLatin1(row.typed));
        EXPECT_EQ(editor.calls, row.calls);
    }

    QComboBox *styles = combo(window, QStringLiteral("Paragraph style"));
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->count(), 7);
    EXPECT_EQ(styles->itemText(0), QStringLiteral("Body Text"));
    EXPECT_EQ(styles->itemText(6), QStringLiteral("Caption"));
    editor.calls.clear();
    styles->setFocus();
    // Down moves from entry 0, Body Text, to entry 1, and the editor is given that index, not the
    // style's name.
    QTest::keyClick(styles, Qt::Key_Down);
    EXPECT_EQ(editor.calls, QStringList(QStringLiteral("style 1")));

    QMenu *spacing = buttonMenu(window, QStringLiteral("Spacing ▾"));
    ASSERT_NE(spacing, nullptr);
    // The height is a percentage of single spacing, so 1.15 becomes 115 and 1.5 becomes 150.
    const std::pair<const char *, const char *> heights[] = { { "Single", "line height 100" },
        { "1.15", "line height 115" }, { "1.5 Lines", "line height 150" }, { "Double", "line height 200" } };
    for (const auto &[text, call] : heights) {
        editor.calls.clear();
        menuEntry(spacing, QString::fromLatin1(text))->trigger();
        EXPECT_EQ(editor.calls, QStringList(QString::fromLatin1(call))) << text;
    }

    // Entries that run a window command wait for it, then run it.
    struct CommandEntry
    {
        const char *menu;
        const char *entry;
        const char *id;
    };
    const CommandEntry commands[] = {
        { "Read ▾", "Read Aloud", "editor.readAloud" },
        { "AI ▾", "Check Voice Consistency", "ai.checkVoice" },
    };
    for (const CommandEntry &row : commands) {
        SCOPED_TRACE(row.entry);
        QMenu *menu = buttonMenu(window, QString::fromUtf8(row.menu));
        ASSERT_NE(menu, nullptr);
        QAction *action = menuEntry(menu, QString::fromUtf8(row.entry));
        ASSERT_NE(action, nullptr);
        // A command the window already defines (Read Aloud) is taken away
        // first, so the entry is seen waiting for it.
        window.commands().define(QString::fromLatin1(row.id), {});
        EXPECT_FALSE(action->isEnabled());
        int runs = 0;
        // Defining the command must enable the entry in the menu that already exists; the menu is
        // not built again here.
        window.commands().define(QString::fromLatin1(row.id), [&runs] { ++runs; });
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(runs, 1);
        // Taken away before runs goes out of scope, since the command holds a reference to it.
        window.commands().define(QString::fromLatin1(row.id), {});
    }
    // The insert entries whose commands the window defines run them.
    const CommandEntry defined[] = {
        { "Insert ▾", "Image…", "editor.insertImage" },
        { "Insert ▾", "Footnote", "editor.insertFootnote" },
        { "Insert ▾", "Insert Table…", "editor.insertTable" },
    };
    for (const CommandEntry &row : defined) {
        SCOPED_TRACE(row.entry);
        QAction *action = menuEntry(buttonMenu(window, QString::fromUtf8(row.menu)), QString::fromUtf8(row.entry));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(window.hasCommand(QString::fromLatin1(row.id)));
        int runs = 0;
        // Replaces the window's own command, so the trigger counts a run and the real insert
        // operation is not started.
        window.commands().define(QString::fromLatin1(row.id), [&runs] { ++runs; });
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(runs, 1);
        window.commands().define(QString::fromLatin1(row.id), {});
        // Removing a command disables its entry again, the reverse of the step tested with the
        // rows above.
        EXPECT_FALSE(action->isEnabled());
    }
    QAction *link = button(window, QStringLiteral("Link"));
    EXPECT_TRUE(window.hasCommand(QStringLiteral("editor.insertHyperlink")));
    int links = 0;
    window.commands().define(QStringLiteral("editor.insertHyperlink"), [&links] { ++links; });
    click(window, link);
    EXPECT_EQ(links, 1);
    window.commands().define(QStringLiteral("editor.insertHyperlink"), {});

    // At most one alignment is checked, and none is allowed.
    editor.alignment = Qt::AlignJustify;
    editing(window).updateFormatActions();
    EXPECT_TRUE(button(window, QStringLiteral("Justify"))->isChecked());
    EXPECT_FALSE(button(window, QStringLiteral("Left"))->isChecked());
    // An empty alignment matches none of the four buttons, so Justify must be unchecked without
    // another button taking over.
    editor.alignment = Qt::Alignment();
    editing(window).updateFormatActions();
    for (const char *text : { "Left", "Centre", "Right", "Justify" })
        EXPECT_FALSE(button(window, QString::fromLatin1(text))->isChecked()) << text;
}

// Made, a font box lists every family of the system: the tool bar holds its
// place with a stand-in until it has painted, or until the box is asked
// for. The box then takes the stand-in's place at its width, shows the
// family at the cursor and hands the editor the family chosen.
TEST_F(EditorToolBarTest, TheFontBoxComesAfterTheFirstPaintOrWhenAskedForAndSetsTheFamily)
{
    // A family the system knows by its own name (the list gives some a
    // foundry too), after another one.
    const QFontComboBox families;
    int chosen = families.count() - 1;
    // QFontInfo names the family the system really picked for the font. Entries for which that
    // differs from the listed name are passed over, going back from the end of the list.
    while (chosen > 0 && QFontInfo(QFont(families.itemText(chosen))).family() != families.itemText(chosen))
        --chosen;
    // At least 1, because the Up key at the end moves to the entry at chosen - 1.
    ASSERT_GE(chosen, 1);
    const QString family = families.itemText(chosen);
    const auto namedFontFamily = [](const QToolBar *toolBar) {
        QList<QComboBox *> found;
        for (QComboBox *box : toolBar->findChildren<QComboBox *>()) {
            if (box->accessibleName() == QStringLiteral("Font family"))
                found << box;
        }
        return found;
    };
    // Runs once for each way the box can come into being: by itself after painting, or through
    // fontBox() in a window that was never shown.
    for (const bool shown : { true, false }) {
        SCOPED_TRACE(shown ? "after the first paint" : "asked for before the window is shown");
        MainWindow window;
        RecordingEditor editor;
        editor.format.setFontFamilies({ family });
        editing(window).setFormattingTarget(&editor);
        QToolBar *toolBar = window.editorToolBar();
        EXPECT_EQ(toolBar->findChild<QFontComboBox *>(), nullptr);
        const QList<QComboBox *> standIns = namedFontFamily(toolBar);
        ASSERT_EQ(standIns.size(), 1);
        EXPECT_EQ(standIns.front()->currentText(), family);
        const int width = standIns.front()->sizeHint().width();

        QFontComboBox *box = nullptr;
        if (shown) {
            window.show();
            QElapsedTimer waited;
            waited.start();
            // Turns the event loop until the box appears, for ten seconds at most; if it never
            // comes, box stays null and the ASSERT below reports it.
            while (!(box = toolBar->findChild<QFontComboBox *>()) && waited.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } else {
            box = editing(window).fontBox();
        }
        ASSERT_NE(box, nullptr);
        // Asking again must return the same box, not make a second one.
        EXPECT_EQ(editing(window).fontBox(), box);
        EXPECT_EQ(namedFontFamily(toolBar), QList<QComboBox *>({ box }));
        EXPECT_EQ(toolBar->widgetForAction(toolBar->actions().front()), box);
        EXPECT_EQ(box->sizeHint().width(), width);
        EXPECT_EQ(box->currentText(), family);

        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
        // calls is not cleared beforehand, so this also proves that showing the family at the
        // cursor did not send it back to the editor as a choice.
        EXPECT_EQ(editor.calls, QStringList(QStringLiteral("family ") + families.itemText(chosen - 1)));
    }
}

TEST_F(EditorToolBarTest, TheRealEditorTakesSizesAndShowsItsFormat)
{
    MainWindow window;
    window.show();
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isEnabled());
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.movePosition(QTextCursor::NextBlock);
    // Selects a word in the third block, so that the size is applied to text that is there and can
    // be read back from the selection's format.
    cursor.select(QTextCursor::WordUnderCursor);
    editor->setTextCursor(cursor);

    QComboBox *size = combo(window, QStringLiteral("Font size (points)"));
    typeInto(size, QStringLiteral("10.5"));
    EXPECT_DOUBLE_EQ(editor->textCursor().charFormat().fontPointSize(), 10.5);
    // The combo shows the whole points of the format at the cursor.
    EXPECT_EQ(size->currentText(), QStringLiteral("10"));
    typeInto(size, QStringLiteral("nonsense"));
    // Text that is no number leaves the 10.5 from before in place.
    EXPECT_DOUBLE_EQ(editor->textCursor().charFormat().fontPointSize(), 10.5);

    // A centred paragraph checks only Centre; a justified one only Justify.
    editor->setBlockAlignment(Qt::AlignHCenter);
    // Taken afresh from the editor, as textCursor() returns a copy; moving it on one block leaves
    // the centred paragraph behind for the check further down.
    cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::NextBlock);
    editor->setTextCursor(cursor);
    editor->setBlockAlignment(Qt::AlignJustify);
    editing(window).updateFormatActions();
    QStringList checked;
    for (const char *text : { "Left", "Centre", "Right", "Justify" }) {
        if (button(window, QString::fromLatin1(text))->isChecked())
            checked << QString::fromLatin1(text);
    }
    EXPECT_EQ(checked, QStringList(QStringLiteral("Justify")));
    cursor.movePosition(QTextCursor::PreviousBlock);
    // No updateFormatActions here: moving the real editor's cursor must by itself bring the
    // buttons up to date.
    editor->setTextCursor(cursor);
    checked.clear();
    for (const char *text : { "Left", "Centre", "Right", "Justify" }) {
        if (button(window, QString::fromLatin1(text))->isChecked())
            checked << QString::fromLatin1(text);
    }
    EXPECT_EQ(checked, QStringList(QStringLiteral("Centre")));
}

} // namespace
