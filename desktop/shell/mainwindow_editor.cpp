#include "desktop/editor/documenteditor.h"
#include "desktop/shell/editorformatting.h"
#include "desktop/shell/formattingtarget.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/toolbarregistry.h"

#include "app/document/documenttreemodel.h"
#include "app/settings/settings.h"
#include "app/style/suppressions.h"
#include "core/document/document.h"
#include "desktop/editor/documentdetails.h"
#include "desktop/editor/documentsmodule.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/research/citationpickerdialog.h"
#include "desktop/theme/themedicons.h"
#include "desktop/theme/toolbarentries.h"

#include <DockManager.h>
#include <DockWidget.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QActionGroup>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <functional>

// The editor's formatting tool bar and the editor modes of the View menu.
// Each button acts on the editor the window has when it runs; without one it
// does nothing.
namespace iw::desktop::shell {

using core::foundation::ContentId;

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

// The icon id of the first of the two buttons that ask for a colour first.
constexpr int kTextColourIcon = 6;
// The buttons that other items of the tool bar go before or after.
constexpr int kBulletsIcon = 8;
constexpr int kIndentIcon = 11;
constexpr int kAlignLeftIcon = 13;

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
        return format.fontWeight() >= QFont::Bold;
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
    if (!toolBar)
        return;
    theme::ToolBarEntries::install(toolBar);
    m_paneToolBars[toolbarId] = toolBar;
    if (!m_toolbars)
        return;
    toolBar->setStyleSheet(QStringLiteral(
        "QToolBar { background: palette(alternate-base); border: none; border-bottom: 1px solid palette(mid); "
        "spacing: 2px; padding: 2px 4px; } QToolBar::separator { background: palette(mid); width: 1px; margin: 4px "
        "6px; }"));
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

    m_fontCombo = new QFontComboBox(toolBar);
    m_fontCombo->setEditable(false);
    m_fontCombo->setToolTip(tr("Font family"));
    m_fontCombo->setAccessibleName(tr("Font family"));
    connect(m_fontCombo, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        if (m_editor && !font.family().isEmpty())
            m_editor->setFontFamily(font.family());
    });
    m_sizeCombo = new QComboBox(toolBar);
    m_sizeCombo->setEditable(true);
    m_sizeCombo->setToolTip(tr("Font size (points)"));
    m_sizeCombo->setAccessibleName(tr("Font size (points)"));
    for (const int size : { 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72 })
        m_sizeCombo->addItem(QString::number(size));
    m_sizeCombo->setCurrentText(QStringLiteral("12"));
    // A typed size is applied once, when Return is pressed, and not kept as
    // an entry of the list; a size chosen from the list likewise. (The
    // combo's own completion and insertion would activate a typed size a
    // second time.)
    m_sizeCombo->setInsertPolicy(QComboBox::NoInsert);
    m_sizeCombo->setCompleter(nullptr);
    const auto applySize = [this](const QString &text) {
        bool ok = false;
        double points = QLocale().toDouble(text.trimmed(), &ok);
        if (!ok)
            points = text.trimmed().toDouble(&ok);
        if (m_editor && ok && points > 0)
            m_editor->setFontPointSize(points);
        showFontSize(m_sizeCombo->currentText());
    };
    // The combo hands the line edit's ignored Return back to it, so one key
    // press reports Return twice: only text typed since the last apply
    // counts.
    connect(m_sizeCombo->lineEdit(), &QLineEdit::returnPressed, this, [this, applySize] {
        QLineEdit *field = m_sizeCombo->lineEdit();
        if (!field->isModified())
            return;
        field->setModified(false);
        applySize(field->text());
    });
    connect(m_sizeCombo, &QComboBox::activated, this,
        [this, applySize](int index) { applySize(m_sizeCombo->itemText(index)); });
    toolBar->addWidget(m_fontCombo);
    toolBar->addWidget(m_sizeCombo);
    toolBar->addSeparator();

    auto *alignment = new QActionGroup(toolBar);
    alignment->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const FormatButton &row : formatButtons()) {
        if (row.icon == kBulletsIcon) {
            toolBar->addSeparator();
            auto *styles = new QComboBox(toolBar);
            styles->setToolTip(tr("Paragraph style"));
            styles->setAccessibleName(tr("Paragraph style"));
            styles->addItems(editor::DocumentEditor::paragraphStyleNames());
            connect(styles, &QComboBox::activated, this, [this](int index) {
                if (m_editor)
                    m_editor->applyParagraphStyle(index);
            });
            toolBar->addWidget(styles);
            toolBar->addSeparator();
        } else if (row.icon == kAlignLeftIcon) {
            toolBar->addSeparator();
        }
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
        if (row.state >= FormatState::alignLeft)
            alignment->addAction(action);
        if (row.icon == kIndentIcon) {
            QMenu *spacing = addToolBarMenuButton(toolBar, tr("Spacing ▾"));
            if (auto *spacingButton = qobject_cast<QToolButton *>(spacing->parent()))
                spacingButton->setToolTip(tr("Line spacing of the current paragraph(s)"));
            const std::pair<QString, int> heights[] = {
                { tr("Single"), 100 },
                { tr("1.15"), 115 },
                { tr("1.5 Lines"), 150 },
                { tr("Double"), 200 },
            };
            for (const auto &[text, percent] : heights) {
                connect(spacing->addAction(text), &QAction::triggered, this, [this, percent = percent] {
                    if (m_editor)
                        m_editor->setLineHeight(percent);
                });
            }
            toolBar->addSeparator();
            // The hyperlink command asks for the address; until it is
            // defined the button stays disabled.
            QAction *link = addToolBarButton(toolBar, 17, tr("Link"), tr("Insert hyperlink"), keys("Ctrl+K"), [] {});
            m_commands.bind(link, QStringLiteral("editor.insertHyperlink"));
        }
    }
    toolBar->addSeparator();
    addEditorInsertMenus(toolBar);
    return toolBar;
}

void MainWindow::addEditorInsertMenus(QToolBar *toolBar)
{
    // Entries that name a window command stay disabled until it is defined.
    const auto commandEntry = [this](QMenu *menu, const QString &text, const char *id) {
        m_commands.bind(menu->addAction(text), QString::fromLatin1(id));
    };
    const auto editorEntry
        = [this](QMenu *menu, const QString &text, std::function<void(editor::DocumentEditor &)> run) {
              connect(menu->addAction(text), &QAction::triggered, this, [this, run = std::move(run)] {
                  if (m_documentEditor)
                      run(*m_documentEditor);
              });
          };

    QMenu *insert = addToolBarMenuButton(toolBar, tr("Insert ▾"));
    commandEntry(insert, tr("Image…"), "editor.insertImage");
    commandEntry(insert, tr("Embed…"), "editor.insertEmbed");
    commandEntry(insert, tr("GM-only Callout…"), "editor.insertGmCallout");
    commandEntry(insert, tr("Citation…"), "editor.insertCitation");
    commandEntry(insert, tr("Footnote"), "editor.insertFootnote");
    if (m_documentEditor) {
        editorEntry(insert, tr("Page Break"), [](editor::DocumentEditor &e) { e.insertPageBreak(); });
        editorEntry(insert, tr("Remove Page Break"), [](editor::DocumentEditor &e) { e.clearPageBreak(); });
    }
    QMenu *table = insert->addMenu(tr("Table"));
    commandEntry(table, tr("Insert Table…"), "editor.insertTable");
    table->addSeparator();
    editorEntry(table, tr("Insert Row Above"), [](editor::DocumentEditor &e) { e.insertTableRow(true); });
    editorEntry(table, tr("Insert Row Below"), [](editor::DocumentEditor &e) { e.insertTableRow(false); });
    editorEntry(table, tr("Insert Column Left"), [](editor::DocumentEditor &e) { e.insertTableColumn(true); });
    editorEntry(table, tr("Insert Column Right"), [](editor::DocumentEditor &e) { e.insertTableColumn(false); });
    table->addSeparator();
    editorEntry(table, tr("Delete Row"), [](editor::DocumentEditor &e) { e.deleteTableRow(); });
    editorEntry(table, tr("Delete Column"), [](editor::DocumentEditor &e) { e.deleteTableColumn(); });
    insert->addSeparator();
    editorEntry(insert, tr("Refresh Embeds"), [](editor::DocumentEditor &e) { e.refreshEmbeds(); });

    QMenu *read = addToolBarMenuButton(toolBar, tr("Read ▾"));
    commandEntry(read, tr("Read Aloud"), "editor.readAloud");
    commandEntry(read, tr("Stop Reading"), "editor.stopReading");

    QMenu *ai = addToolBarMenuButton(toolBar, tr("AI ▾"));
    commandEntry(ai, tr("Summarize"), "ai.summarize");
    commandEntry(ai, tr("Continue Writing"), "ai.continue");
    commandEntry(ai, tr("Brainstorm…"), "ai.brainstorm");
    commandEntry(ai, tr("Rewrite Selection…"), "ai.rewrite");
    ai->addSeparator();
    commandEntry(ai, tr("Check Consistency"), "ai.checkConsistency");
    commandEntry(ai, tr("Check Voice Consistency"), "ai.checkVoice");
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
    connect(m_documentEditor, &editor::DocumentEditor::createEntityRequested, m_navigation,
        &frame::NavigationService::requestEntity);
    connect(m_documentEditor, &QTextEdit::cursorPositionChanged, this, [this] { updateFormatActions(); });
    // The trees show a committed document's new title and figures.
    connect(m_documentEditor, &editor::DocumentEditor::documentCommitted, m_documentModel,
        &app::document::DocumentTreeModel::refreshDocument);
    connect(m_documentEditor, &editor::DocumentEditor::pendingEditsChanged, this, [this] { updateModifiedMark(); });
    // The View menu's mark follows the editor without toggling it back.
    connect(m_documentEditor, &editor::DocumentEditor::sourceModeChanged, this, [this](bool on) {
        if (!m_sourceModeAction)
            return;
        const QSignalBlocker blocker(m_sourceModeAction);
        m_sourceModeAction->setChecked(on);
    });
    m_documentEditor->setWorkspace(m_workspace);
    setFormattingTarget(m_editorFormatting.get());
    return m_documentEditor;
}

// The editor's side panels are made with the other docks and follow the
// editor; the window refreshes them once control is back in the event loop
// (the panel's own widget signal may still be running, and the refresh
// rebuilds that widget):
//
// | sender              | signal                       | reaction                                  |
// |---------------------|------------------------------|-------------------------------------------|
// | StylePanel          | suppressionsChanged          | re-highlight the editor                   |
// | DocumentEditor      | textChanged                  | inspector word count (300 ms)             |
// | DocumentEditor      | documentShown                | FootnotesPanel::refresh                   |
// | DocumentEditor      | styleIgnoresChanged          | StylePanel::refresh                       |
QWidget *MainWindow::createEditorPanel(const QString &name)
{
    if (name == QStringLiteral("Document Info")) {
        m_documentInfo = new editor::DocumentInspector;
        // Counting reads the whole text: it waits until typing pauses.
        auto *countLater = new QTimer(m_documentInfo);
        countLater->setSingleShot(true);
        countLater->setInterval(300);
        connect(countLater, &QTimer::timeout, m_documentInfo,
            [this] { m_documentInfo->setWordCount(m_documentEditor->wordCount()); });
        connect(m_documentEditor, &QTextEdit::textChanged, countLater, qOverload<>(&QTimer::start));
        m_documentInfo->setWorkspace(m_workspace);
        return m_documentInfo;
    }
    if (name == QStringLiteral("Footnotes")) {
        m_footnotes = new editor::FootnotesPanel;
        m_footnotes->setEditor(m_documentEditor);
        connect(
            m_documentEditor, &editor::DocumentEditor::documentShown, m_footnotes, &editor::FootnotesPanel::refresh);
        m_footnotes->setWorkspace(m_workspace);
        return m_footnotes;
    }
    if (name == QStringLiteral("Style")) {
        m_styleSuppressions = std::make_unique<app::style::StyleSuppressions>();
        m_stylePanel = new editor::StylePanel;
        m_stylePanel->setEditor(m_documentEditor);
        m_stylePanel->setSuppressions(m_styleSuppressions.get());
        m_documentEditor->setStyleSuppressions(m_styleSuppressions.get());
        connect(
            m_stylePanel, &editor::StylePanel::suppressionsChanged, this, [this] { m_documentEditor->rehighlight(); });
        connect(
            m_documentEditor, &editor::DocumentEditor::styleIgnoresChanged, m_stylePanel, &editor::StylePanel::refresh);
        return m_stylePanel;
    }
    return nullptr;
}

QWidget *MainWindow::createFindBar()
{
    m_findBar = new editor::FindReplaceBar(m_documentEditor);
    return m_findBar;
}

void MainWindow::registerFindCommands()
{
    setCommand(QStringLiteral("edit.find"), [this] { m_findBar->showBar(false); });
    setCommand(QStringLiteral("edit.replace"), [this] { m_findBar->showBar(true); });
}

void MainWindow::fillEditorHooks()
{
    m_navigation->setEditorHooks(
        { [this] { m_documentEditor->commit(); }, [this] { m_documentEditor->reloadDocument(); },
            [this](ContentId document, const QRegularExpression &pattern, int occurrence) {
                navigateToObject(document);
                m_documentEditor->selectOccurrence(pattern, occurrence);
            } });
}

void MainWindow::registerDocumentCommands()
{
    auto *documents = module<editor::DocumentsModule>();
    if (!documents)
        return;
    editor::DocumentsModule::WindowParts parts;
    parts.editor = m_documentEditor;
    parts.details = m_documentInfo;
    parts.stylePanel = m_stylePanel;
    parts.styleSuppressions = m_styleSuppressions.get();
    parts.documentModel = m_documentModel;
    parts.documentsTree = m_documentsTree;
    parts.outlineView = m_outlineView;
    parts.current = [this] { return m_currentDocument; };
    parts.setCurrent = [this](ContentId id) { m_currentDocument = id; };
    parts.addObjectEntries = [this](QMenu &menu, ContentId id) {
        menu.addAction(tr("Visibility…"), this, [this, id] { showObjectVisibility(id); });
        addAiExclusionAction(&menu, id);
        addLockAction(&menu, id);
    };
    parts.togglePin = [this](ContentId id) { toggleObjectPin(id); };
    parts.addFootnote = [this] {
        if (!m_footnotes)
            return;
        if (ads::CDockWidget *footnotes = m_dockManager->findDockWidget(QStringLiteral("Footnotes")))
            footnotes->setAsCurrentTab();
        m_footnotes->addFootnote();
    };
    parts.chooseCitation = [this](const std::vector<const core::research::Source *> &sources)
        -> std::optional<editor::DocumentsModule::CitationChoice> {
        research::CitationPickerDialog picker(sources, this);
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return editor::DocumentsModule::CitationChoice { picker.selectedSourceId(), picker.style(), picker.page() };
    };
    documents->attach(std::move(parts));
}

void MainWindow::bindEditorPanels()
{
    if (m_documentInfo)
        m_documentInfo->setWorkspace(m_workspace);
    if (m_footnotes)
        m_footnotes->setWorkspace(m_workspace);
    showDocumentInPanels(m_currentDocument);
}

void MainWindow::showDocumentInPanels(ContentId id)
{
    if (m_documentInfo)
        m_documentInfo->setDocument(id);
    if (m_footnotes)
        m_footnotes->setDocument(id);
    m_navigation->publishCurrentDocument(id);
}

void MainWindow::updateFormatActions()
{
    const QTextCharFormat format = m_editor ? m_editor->currentCharFormat() : QTextCharFormat();
    const Qt::Alignment alignment = m_editor ? m_editor->currentAlignment() : Qt::Alignment();
    for (const auto &[action, state] : m_formatActions)
        action->setChecked(shows(static_cast<FormatState>(state), format, alignment));
    if (!m_editor)
        return;
    // Showing the format is no request to change it.
    if (m_fontCombo) {
        const QSignalBlocker blocker(m_fontCombo);
        m_fontCombo->setCurrentFont(format.font());
    }
    if (format.fontPointSize() > 0)
        showFontSize(QString::number(int(format.fontPointSize())));
}

void MainWindow::showFontSize(const QString &text)
{
    if (!m_sizeCombo)
        return;
    // The list's own entry when there is one, so that leaving the field does
    // not take the shown text for a new choice.
    const QSignalBlocker blocker(m_sizeCombo);
    const int index = m_sizeCombo->findText(text);
    if (index >= 0)
        m_sizeCombo->setCurrentIndex(index);
    m_sizeCombo->setEditText(text);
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
