#include "desktop/editor/documenteditor.h"
#include "desktop/shell/editorformatting.h"
#include "desktop/shell/formattingtarget.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/toolbarregistry.h"

#include "app/settings/settings.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <functional>

// The editor's formatting tool bar and the editor modes of the View menu.
// Each button acts on the editor the window has when it runs; without one it
// does nothing.
namespace iw::desktop::shell {

namespace {

// Which state at the cursor a checkable button shows.
enum class FormatState {
    none,
    bold,
    italic,
    underline,
    strikethrough,
    superscript,
    subscript,
    alignLeft,
    alignCentre,
    alignRight,
    justify,
};

// The icon ids of the two buttons that ask for a colour first.
constexpr int kTextColourIcon = 6;

struct FormatButton
{
    const char *text;
    const char *toolTip;
    int icon;
    QKeySequence key;
    FormatState state;
    // The operation on the editor; null for the colour buttons, which ask
    // first.
    void (*apply)(FormattingTarget &);
};

QKeySequence keys(const char *text)
{
    return QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::NativeText);
}

const std::vector<FormatButton> &formatButtons()
{
    using enum FormatState;
    static const std::vector<FormatButton> buttons = {
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Bold"), QT_TRANSLATE_NOOP("MainWindowEditor", "Bold"), 0,
            QKeySequence::Bold, bold, [](FormattingTarget &e) { e.toggleBold(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Italic"), QT_TRANSLATE_NOOP("MainWindowEditor", "Italic"), 1,
            QKeySequence::Italic, italic, [](FormattingTarget &e) { e.toggleItalic(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Underline"), QT_TRANSLATE_NOOP("MainWindowEditor", "Underline"), 2,
            QKeySequence::Underline, underline, [](FormattingTarget &e) { e.toggleUnderline(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Strikethrough"),
            QT_TRANSLATE_NOOP("MainWindowEditor", "Strikethrough"), 3, {}, strikethrough,
            [](FormattingTarget &e) { e.toggleStrikethrough(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Superscript"), QT_TRANSLATE_NOOP("MainWindowEditor", "Superscript"), 4,
            {}, superscript, [](FormattingTarget &e) { e.toggleSuperscript(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Subscript"), QT_TRANSLATE_NOOP("MainWindowEditor", "Subscript"), 5, {},
            subscript, [](FormattingTarget &e) { e.toggleSubscript(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Text Colour"),
            QT_TRANSLATE_NOOP("MainWindowEditor", "Set text colour"), kTextColourIcon, {}, none, nullptr },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Highlight"),
            QT_TRANSLATE_NOOP("MainWindowEditor", "Set highlight colour"), 7, {}, none, nullptr },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Bullets"), QT_TRANSLATE_NOOP("MainWindowEditor", "Bulleted list"), 8,
            {}, none, [](FormattingTarget &e) { e.insertBulletedList(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Numbered"), QT_TRANSLATE_NOOP("MainWindowEditor", "Numbered list"), 9,
            {}, none, [](FormattingTarget &e) { e.insertNumberedList(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Quote"), QT_TRANSLATE_NOOP("MainWindowEditor", "Block quote"), 10, {},
            none, [](FormattingTarget &e) { e.toggleBlockQuote(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Left"), QT_TRANSLATE_NOOP("MainWindowEditor", "Align left"), 13,
            keys("Ctrl+L"), alignLeft, [](FormattingTarget &e) { e.setBlockAlignment(Qt::AlignLeft); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Centre"), QT_TRANSLATE_NOOP("MainWindowEditor", "Align centre"), 14,
            keys("Ctrl+E"), alignCentre, [](FormattingTarget &e) { e.setBlockAlignment(Qt::AlignHCenter); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Right"), QT_TRANSLATE_NOOP("MainWindowEditor", "Align right"), 15,
            keys("Ctrl+R"), alignRight, [](FormattingTarget &e) { e.setBlockAlignment(Qt::AlignRight); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Justify"), QT_TRANSLATE_NOOP("MainWindowEditor", "Justify"), 16,
            keys("Ctrl+J"), justify, [](FormattingTarget &e) { e.setBlockAlignment(Qt::AlignJustify); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Outdent"), QT_TRANSLATE_NOOP("MainWindowEditor", "Decrease indent"),
            12, {}, none, [](FormattingTarget &e) { e.changeIndent(-1); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Indent"), QT_TRANSLATE_NOOP("MainWindowEditor", "Increase indent"), 11,
            {}, none, [](FormattingTarget &e) { e.changeIndent(1); } },
        // "Link" joins here with the hyperlink command.
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Rule"),
            QT_TRANSLATE_NOOP("MainWindowEditor", "Insert horizontal rule"), 18, {}, none,
            [](FormattingTarget &e) { e.insertHorizontalRule(); } },
        { QT_TRANSLATE_NOOP("MainWindowEditor", "Clear"), QT_TRANSLATE_NOOP("MainWindowEditor", "Clear formatting"), 19,
            {}, none, [](FormattingTarget &e) { e.clearFormatting(); } },
    };
    return buttons;
}

// A text of the table in the interface language.
QString translated(const char *sourceText)
{
    return QCoreApplication::translate("MainWindowEditor", sourceText);
}

bool shows(FormatState state, const QTextCharFormat &format, Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    switch (state) {
    case FormatState::none:
        return false;
    case FormatState::bold:
        return format.fontWeight() > QFont::Normal;
    case FormatState::italic:
        return format.fontItalic();
    case FormatState::underline:
        return format.fontUnderline();
    case FormatState::strikethrough:
        return format.fontStrikeOut();
    case FormatState::superscript:
        return format.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    case FormatState::subscript:
        return format.verticalAlignment() == QTextCharFormat::AlignSubScript;
    case FormatState::alignLeft:
        return horizontal == Qt::AlignLeft || horizontal == Qt::AlignLeading;
    case FormatState::alignCentre:
        return horizontal == Qt::AlignHCenter;
    case FormatState::alignRight:
        return horizontal == Qt::AlignRight || horizontal == Qt::AlignTrailing;
    case FormatState::justify:
        return horizontal == Qt::AlignJustify;
    }
    return false;
}

} // namespace

QAction *MainWindow::addToolBarButton(QToolBar *toolBar, int iconId, const QString &text, const QString &toolTip,
    const QKeySequence &shortcut, std::function<void()> onTrigger)
{
    QAction *action = toolBar->addAction(theme::themedIcon(static_cast<std::uint32_t>(iconId)), text);
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action));
        button && !action->icon().isNull())
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    action->setToolTip(
        shortcut.isEmpty() ? toolTip : tr("%1 (%2)").arg(toolTip, shortcut.toString(QKeySequence::NativeText)));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [onTrigger = std::move(onTrigger)] { onTrigger(); });
    return action;
}

QMenu *MainWindow::addToolBarMenuButton(QToolBar *toolBar, const QString &text)
{
    auto *button = new QToolButton(toolBar);
    button->setText(text);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    toolBar->addWidget(button)->setText(text);
    return menu;
}

void MainWindow::registerPaneToolBar(QToolBar *toolBar, const QString &toolbarId, const QString &title)
{
    if (!m_toolbars || !toolBar)
        return;
    int counter = 0;
    for (QAction *action : toolBar->actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        m_toolbars->registerButton(toolbarId, title, QStringLiteral("a%1").arg(counter), action->text(), action, true);
        ++counter;
    }
}

QToolBar *MainWindow::createEditorToolBar()
{
    auto *toolBar = new QToolBar(tr("Format"));
    toolBar->setObjectName(QStringLiteral("formatToolBar"));
    m_formatActions.clear();
    for (const FormatButton &row : formatButtons()) {
        std::function<void()> run;
        if (row.apply) {
            run = [this, apply = row.apply] {
                if (m_editor)
                    apply(*m_editor);
            };
        } else if (row.icon == kTextColourIcon) {
            run = [this] {
                // A cancelled dialog gives the invalid colour, which the
                // editor ignores.
                const QColor colour = QColorDialog::getColor(Qt::black, this, tr("Text Colour"));
                if (m_editor)
                    m_editor->setTextColour(colour);
            };
        } else {
            run = [this] {
                // Here the invalid colour of a cancelled dialog clears the
                // highlight.
                const QColor colour = QColorDialog::getColor(Qt::yellow, this, tr("Highlight Colour"));
                if (m_editor)
                    m_editor->setHighlightColour(colour);
            };
        }
        QAction *action = addToolBarButton(
            toolBar, row.icon, translated(row.text), translated(row.toolTip), row.key, std::move(run));
        if (row.state != FormatState::none) {
            action->setCheckable(true);
            m_formatActions.push_back({ action, static_cast<int>(row.state) });
        }
    }
    return toolBar;
}

QWidget *MainWindow::createDocumentEditor()
{
    m_documentEditor = new editor::DocumentEditor;
    m_editorFormatting = std::make_unique<EditorFormatting>(m_documentEditor);
    // Counting reads the whole text: it waits until typing pauses, so a
    // keystroke in a long chapter stays cheap.
    auto *countLater = new QTimer(m_documentEditor);
    countLater->setSingleShot(true);
    countLater->setInterval(300);
    connect(countLater, &QTimer::timeout, this, [this] { updateWordCount(m_documentEditor->wordCount()); });
    connect(m_documentEditor, &QTextEdit::textChanged, countLater, qOverload<>(&QTimer::start));
    connect(m_documentEditor, &QTextEdit::currentCharFormatChanged, this, [this] { updateFormatActions(); });
    connect(m_documentEditor, &QTextEdit::cursorPositionChanged, this, [this] { updateFormatActions(); });
    m_documentEditor->setWorkspace(m_workspace);
    setFormattingTarget(m_editorFormatting.get());
    return m_documentEditor;
}

void MainWindow::updateFormatActions()
{
    const QTextCharFormat format = m_editor ? m_editor->currentCharFormat() : QTextCharFormat();
    const Qt::Alignment alignment = m_editor ? m_editor->currentAlignment() : Qt::Alignment();
    for (const auto &[action, state] : m_formatActions)
        action->setChecked(shows(static_cast<FormatState>(state), format, alignment));
}

void MainWindow::setFormattingTarget(FormattingTarget *editor)
{
    m_editor = editor;
    applyEditorSettings();
    updateFormatActions();
}

void MainWindow::setPageLayoutView(bool on)
{
    m_settings->setValue(u"editor/pageView", on ? QStringLiteral("true") : QStringLiteral("false"));
    if (m_editor)
        m_editor->setPageView(on);
}

void MainWindow::setMarkdownSourceMode(bool on)
{
    m_settings->setValue(u"editor/sourceMode", on ? QStringLiteral("true") : QStringLiteral("false"));
    if (m_editor)
        m_editor->setSourceMode(on);
}

void MainWindow::applyEditorSettings()
{
    const auto text
        = [this](QStringView key, const QString &absent) { return m_settings->value(key).value_or(absent); };
    const bool pageView = text(u"editor/pageView", QStringLiteral("false")) == QStringLiteral("true");
    const bool sourceMode = text(u"editor/sourceMode", QStringLiteral("false")) == QStringLiteral("true");
    if (m_editor) {
        m_editor->setEditorFont(
            text(u"editor/fontFamily", QString()), text(u"editor/fontSize", QStringLiteral("0")).toInt());
        m_editor->setSpellCheckEnabled(text(u"editor/spellCheck", QStringLiteral("true")) != QStringLiteral("false"));
        m_editor->setAutoCorrectEnabled(text(u"editor/autoCorrect", QStringLiteral("true")) != QStringLiteral("false"));
        m_editor->setPageView(pageView);
        m_editor->setSourceMode(sourceMode);
    }
    if (m_pageViewAction) {
        const QSignalBlocker blocker(m_pageViewAction);
        m_pageViewAction->setChecked(pageView);
    }
    if (m_sourceModeAction) {
        const QSignalBlocker blocker(m_sourceModeAction);
        m_sourceModeAction->setChecked(sourceMode);
    }
    m_wordCountLabel->setVisible(text(u"editor/showWordCount", QStringLiteral("true")) != QStringLiteral("false"));
}

} // namespace iw::desktop::shell
