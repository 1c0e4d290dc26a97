// The document editor in the window: its dock with the format tool bar and
// the find bar, its side panels and the View menu's editor modes. Each entry
// acts on the formatting target the module has when it runs; without one it
// does nothing.

#include "desktop/editor/editormodule.h"

#include "app/events/projectevents.h"
#include "app/library/mountedlibraries.h"
#include "app/settings/settings.h"
#include "app/style/suppressions.h"
#include "app/workspace/workspace.h"
#include "core/content/objectkind.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/editor/documentdetails.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/editorformatting.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/formattingtarget.h"
#include "desktop/editor/markdownpreview.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/theme/firstpaint.h"
#include "desktop/theme/themedicons.h"
#include "desktop/theme/toolbarentries.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::editor {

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
        { QT_TRANSLATE_NOOP("EditorModule", "Bold"), QT_TRANSLATE_NOOP("EditorModule", "Bold"), 0, QKeySequence::Bold,
            bold, [](FormattingTarget &e) { e.toggleBold(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Italic"), QT_TRANSLATE_NOOP("EditorModule", "Italic"), 1,
            QKeySequence::Italic, italic, [](FormattingTarget &e) { e.toggleItalic(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Underline"), QT_TRANSLATE_NOOP("EditorModule", "Underline"), 2,
            QKeySequence::Underline, underline, [](FormattingTarget &e) { e.toggleUnderline(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Strikethrough"), QT_TRANSLATE_NOOP("EditorModule", "Strikethrough"), 3, {},
            strikethrough, [](FormattingTarget &e) { e.toggleStrikethrough(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Superscript"), QT_TRANSLATE_NOOP("EditorModule", "Superscript"), 4, {},
            superscript, [](FormattingTarget &e) { e.toggleSuperscript(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Subscript"), QT_TRANSLATE_NOOP("EditorModule", "Subscript"), 5, {},
            subscript, [](FormattingTarget &e) { e.toggleSubscript(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Text Colour"), QT_TRANSLATE_NOOP("EditorModule", "Set text colour"),
            kTextColourIcon, {}, none, nullptr },
        { QT_TRANSLATE_NOOP("EditorModule", "Highlight"), QT_TRANSLATE_NOOP("EditorModule", "Set highlight colour"), 7,
            {}, none, nullptr },
        { QT_TRANSLATE_NOOP("EditorModule", "Bullets"), QT_TRANSLATE_NOOP("EditorModule", "Bulleted list"), 8, {}, none,
            [](FormattingTarget &e) { e.insertBulletedList(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Numbered"), QT_TRANSLATE_NOOP("EditorModule", "Numbered list"), 9, {},
            none, [](FormattingTarget &e) { e.insertNumberedList(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Quote"), QT_TRANSLATE_NOOP("EditorModule", "Block quote"), 10, {}, none,
            [](FormattingTarget &e) { e.toggleBlockQuote(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Left"), QT_TRANSLATE_NOOP("EditorModule", "Align left"), 13,
            keys("Ctrl+L"), alignLeft, [](FormattingTarget &e) { e.setBlockAlignment(Qt::AlignLeft); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Centre"), QT_TRANSLATE_NOOP("EditorModule", "Align centre"), 14,
            keys("Ctrl+E"), alignCentre, [](FormattingTarget &e) { e.setBlockAlignment(Qt::AlignHCenter); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Right"), QT_TRANSLATE_NOOP("EditorModule", "Align right"), 15,
            keys("Ctrl+R"), alignRight, [](FormattingTarget &e) { e.setBlockAlignment(Qt::AlignRight); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Justify"), QT_TRANSLATE_NOOP("EditorModule", "Justify"), 16,
            keys("Ctrl+J"), justify, [](FormattingTarget &e) { e.setBlockAlignment(Qt::AlignJustify); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Outdent"), QT_TRANSLATE_NOOP("EditorModule", "Decrease indent"), 12, {},
            none, [](FormattingTarget &e) { e.changeIndent(-1); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Indent"), QT_TRANSLATE_NOOP("EditorModule", "Increase indent"), 11, {},
            none, [](FormattingTarget &e) { e.changeIndent(1); } },
        // "Link" joins here with the hyperlink command.
        { QT_TRANSLATE_NOOP("EditorModule", "Rule"), QT_TRANSLATE_NOOP("EditorModule", "Insert horizontal rule"), 18,
            {}, none, [](FormattingTarget &e) { e.insertHorizontalRule(); } },
        { QT_TRANSLATE_NOOP("EditorModule", "Clear"), QT_TRANSLATE_NOOP("EditorModule", "Clear formatting"), 19, {},
            none, [](FormattingTarget &e) { e.clearFormatting(); } },
    };
    return buttons;
}

// A text of the table in the interface language.
QString translated(const char *sourceText)
{
    return QCoreApplication::translate("EditorModule", sourceText);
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

// The dock titles and Windows-menu groups, translated here.
const char *const kEditorTitle = QT_TRANSLATE_NOOP("EditorModule", "Editor");
const char *const kDocumentInfoTitle = QT_TRANSLATE_NOOP("EditorModule", "Document Info");
const char *const kFootnotesTitle = QT_TRANSLATE_NOOP("EditorModule", "Footnotes");
const char *const kStyleTitle = QT_TRANSLATE_NOOP("EditorModule", "Style");
const char *const kMarkdownPreviewTitle = QT_TRANSLATE_NOOP("EditorModule", "Markdown Preview");
const char *const kWriting = QT_TRANSLATE_NOOP("EditorModule", "&Writing");
const char *const kProgress = QT_TRANSLATE_NOOP("EditorModule", "Pro&gress");

QString text(const char *source)
{
    return QCoreApplication::translate("EditorModule", source);
}

// The stretch from start (the selection when start is negative) held for an
// answer that comes later. The held cursor follows the writer's edits, and
// loading a text into the editor (another document, or this one again)
// collapses it: an answer replaces the stretch only while the editor shows
// the document it was held in and the stretch is still there.
frame::NavigationService::HeldStretch holdStretch(DocumentEditor *editor, int start, int length)
{
    QTextCursor cursor = editor->textCursor();
    if (start >= 0) {
        const int last = editor->document()->characterCount() - 1;
        if (length <= 0 || start >= last)
            return {};
        cursor.setPosition(start);
        cursor.setPosition(std::min(start + length, last), QTextCursor::KeepAnchor);
    }
    const core::foundation::ContentId document = editor->currentId();
    if (!cursor.hasSelection() || document.isNull())
        return {};
    QPointer<DocumentEditor> shown(editor);
    return { cursor.selectedText(), [shown, document, cursor](const QString &replacement) mutable {
                if (!shown || shown->currentId() != document || cursor.document() != shown->document()
                    || !cursor.hasSelection())
                    return false;
                cursor.beginEditBlock();
                cursor.insertText(replacement);
                cursor.endEditBlock();
                return true;
            } };
}

// Holds the font box's place until the tool bar has painted. A font box
// lists every family of the system as it is made, a large share of building
// the window before it can paint; this one shows the family at the cursor
// only, at the width a font box asks for (Qt's: fourteen "m"), so that the
// box that replaces it moves nothing.
constexpr char kFontBoxStandIn[] = "fontBoxStandIn";

class FontBoxStandIn final : public QComboBox
{
public:
    explicit FontBoxStandIn(QWidget *parent) : QComboBox(parent) { addItem(QString()); }

    QSize sizeHint() const override
    {
        QSize size = QComboBox::sizeHint();
        size.setWidth(QFontMetrics(font()).horizontalAdvance(QLatin1Char('m')) * 14);
        return size;
    }
};

} // namespace

// The editor of the module as the window reaches it; an editor not made yet
// (or let go of) shows nothing.
class EditorModule::Session final : public frame::EditorSession
{
public:
    explicit Session(EditorModule &module) : m_module(module) { }

    QWidget *widget() const override { return m_module.m_editor; }
    QToolBar *toolBar() const override { return m_module.m_toolBar; }
    void setWorkspace(app::workspace::Workspace *workspace) override
    {
        if (DocumentEditor *editor = m_module.m_editor)
            editor->setWorkspace(workspace);
    }
    core::foundation::ContentId shownDocument() const override
    {
        return m_module.m_editor ? m_module.m_editor->currentId() : core::foundation::ContentId();
    }
    void showDocument(core::foundation::ContentId id) override
    {
        if (DocumentEditor *editor = m_module.m_editor)
            editor->showDocument(id);
    }
    bool hasPendingEdits() const override { return m_module.m_editor && m_module.m_editor->hasPendingEdits(); }
    QString shownTitle() const override
    {
        const core::document::Document *shown = m_module.m_editor ? m_module.m_editor->currentDocument() : nullptr;
        return shown ? shown->title() : QString();
    }
    void reloadCodexNames() override
    {
        if (DocumentEditor *editor = m_module.m_editor)
            editor->reloadCodexNames();
    }
    void applySettings() override
    {
        if (!m_released)
            m_module.applyEditorSettings();
    }
    void bindPanels(app::workspace::Workspace *workspace) override
    {
        if (!m_released)
            m_module.bindPanels(workspace);
    }
    void showInPanels(core::foundation::ContentId id) override
    {
        if (!m_released)
            m_module.showDocument(id);
    }
    void observe(Observers observers) override { m_observers = std::move(observers); }
    void release() override
    {
        m_released = true;
        m_observers = {};
        DocumentEditor *editor = m_module.m_editor;
        m_module.detach();
        if (editor)
            editor->setWorkspace(nullptr);
    }

    // The editor's signals, passed on to the window.
    void undoStateChanged() const
    {
        if (m_observers.undoStateChanged)
            m_observers.undoStateChanged();
    }
    void pendingEditsChanged() const
    {
        if (m_observers.pendingEditsChanged)
            m_observers.pendingEditsChanged();
        undoStateChanged();
    }
    void wordsCounted(int words) const
    {
        if (m_observers.wordsCounted)
            m_observers.wordsCounted(words);
    }
    void documentCommitted(core::foundation::ContentId document) const
    {
        if (m_observers.documentCommitted)
            m_observers.documentCommitted(document);
    }

private:
    EditorModule &m_module;
    Observers m_observers;
    bool m_released = false;
};

EditorModule::EditorModule(frame::ModuleContext &context)
    : WindowModule(context), m_session(std::make_unique<Session>(*this))
{ }

EditorModule::~EditorModule() = default;

void EditorModule::contribute(frame::ModuleContributions &into)
{
    // Built with the window, the editor first: the side panels follow it,
    // and the window's commands and preferences reach it from the start.
    using frame::DockPlace;
    frame::DockContribution editorDock { editorDockName, kWriting, text(kEditorTitle), text(kWriting),
        DockPlace::centre, true, true, true, [this] { return createEditorPane(); } };
    const auto sidePanel = [this](const char *name, const char *title, const char *group, DockPlace place,
                               bool startsOpen, bool startsCurrent) {
        return frame::DockContribution { name, group, text(title), text(group), place, startsOpen, startsCurrent, false,
            [this, name] { return createPanel(name); } };
    };
    frame::DockContribution preview
        = sidePanel(markdownPreviewDockName, kMarkdownPreviewTitle, kWriting, DockPlace::rightUpper, false, false);
    // A browser, which scrolls by itself.
    preview.scrollsItself = true;
    for (frame::DockContribution dock :
        { editorDock, sidePanel(documentInfoDockName, kDocumentInfoTitle, kWriting, DockPlace::rightUpper, true, true),
            sidePanel(footnotesDockName, kFootnotesTitle, kWriting, DockPlace::rightUpper, false, false), preview,
            sidePanel(styleDockName, kStyleTitle, kProgress, DockPlace::bottom, true, false) }) {
        dock.buildsAtStart = true;
        into.docks.push_back(std::move(dock));
    }
    // The editor is in every perspective.
    frame::showInPerspective(into.docks,
        frame::writingPerspective | frame::planningPerspective | frame::editingPerspective, { editorDockName });
    frame::showInPerspective(into.docks, frame::writingPerspective, { documentInfoDockName });
    frame::showInPerspective(into.docks, frame::editingPerspective, { styleDockName });
    // The Writing group opens with the editor; its side panels are among
    // the manuscript's docks.
    frame::placeInGroup(into.docks,
        { { editorDockName, 0 }, { documentInfoDockName, 2 }, { footnotesDockName, 6 }, { markdownPreviewDockName, 7 },
            { styleDockName, 2 } });
    into.toolBars.push_back({ formatToolBarId, tr("F&ormat"), 2 });

    // The View menu's toggles are checked before their command runs: the
    // command takes the state the writer chose.
    const auto mode = [this](const char *id, void (EditorModule::*set)(bool)) {
        return frame::CommandContribution { QString::fromLatin1(id),
            [this, id, set] {
                if (QAction *action = modeAction(id))
                    (this->*set)(action->isChecked());
            },
            nullptr };
    };
    into.commands.push_back(frame::CommandContribution { QStringLiteral("edit.find"),
        [this] {
            if (m_findBar)
                m_findBar->showBar(false);
        },
        nullptr });
    into.commands.push_back(frame::CommandContribution { QStringLiteral("edit.replace"),
        [this] {
            if (m_findBar)
                m_findBar->showBar(true);
        },
        nullptr });
    into.commands.push_back(mode("view.pageLayout", &EditorModule::setPageLayoutView));
    into.commands.push_back(mode("view.sourceMode", &EditorModule::setMarkdownSourceMode));
    // The typewriter and focus modes and the zoom are the editor's own, kept
    // by no setting.
    const auto onEditor = [this](const char *id, std::function<void(DocumentEditor &, bool checked)> run) {
        return frame::CommandContribution { QString::fromLatin1(id),
            [this, id, run] {
                const QAction *action = modeAction(id);
                if (m_editor)
                    run(*m_editor, action && action->isChecked());
            },
            nullptr };
    };
    into.commands.push_back(
        onEditor("view.typewriter", [](DocumentEditor &editor, bool on) { editor.setCenteredCaretMode(on); }));
    into.commands.push_back(onEditor("view.focus", [](DocumentEditor &editor, bool on) { editor.setFocusMode(on); }));
    into.commands.push_back(onEditor("view.zoomIn", [](DocumentEditor &editor, bool) { editor.zoomIn(); }));
    into.commands.push_back(onEditor("view.zoomOut", [](DocumentEditor &editor, bool) { editor.zoomOut(); }));
    into.commands.push_back(onEditor("view.resetZoom", [](DocumentEditor &editor, bool) { editor.resetZoom(); }));
    into.editorSession = m_session.get();

    using core::content::ObjectKind;
    // Document Info follows documents, entities and the project's records;
    // the footnotes are the document's own. Of the names renamed, Document
    // Info shows only the shown document's title: a rename of anything else
    // leaves it as it is.
    into.following.push_back(
        { documentInfoDockName, frame::kindBits({ ObjectKind::document, ObjectKind::entity }), false, true,
            [this] {
                if (m_details)
                    m_details->refresh();
            },
            true,
            [this](const std::vector<core::foundation::ContentId> &renamed) {
                if (m_details && std::binary_search(renamed.begin(), renamed.end(), m_details->documentId()))
                    m_details->refresh();
            } });
    into.following.push_back({ footnotesDockName, frame::kindBit(ObjectKind::document), false, false, [this] {
                                  if (m_footnotes)
                                      m_footnotes->refresh();
                              } });
    // The editor links the codex's names: an entity added or taken away, or
    // a category changed, has it read them again. A rename it follows by
    // itself, one entity's names at a time.
    into.following.push_back({ editorDockName, frame::kindBit(ObjectKind::entity), true, false,
        [this] { m_session->reloadCodexNames(); }, false });
}

void EditorModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    QObject::disconnect(m_removals);
    if (!workspace)
        return;
    // The editor follows a change of its own document by itself; its
    // removal is the window's current document too.
    m_removals = QObject::connect(&workspace->events(), &app::events::ProjectEvents::objectsChanged, &m_receiver,
        [this, workspace](const app::events::ObjectChanges &changes) {
            const core::foundation::ContentId current = context().currentDocument();
            if (!m_editor || current.isNull()
                || !std::binary_search(changes.removed.begin(), changes.removed.end(), current)
                || workspace->libraries().findObject(workspace->project(), current))
                return;
            context().setCurrentDocument({});
            m_editor->showDocument({});
        });
}

// The side panels follow the editor; each refresh waits until control is
// back in the event loop where the sender's own widget signal may still be
// running (the refresh rebuilds that widget):
//
// | sender              | signal                       | reaction                                  |
// |---------------------|------------------------------|-------------------------------------------|
// | StylePanel          | suppressionsChanged          | re-highlight the editor                   |
// | DocumentEditor      | textChanged                  | inspector word count (300 ms)             |
// | DocumentEditor      | documentShown                | FootnotesPanel::refresh                   |
// | DocumentEditor      | styleIgnoresChanged          | StylePanel::refresh                       |
// | DocumentEditor      | documentShown,               | MarkdownPreview::refresh                  |
// |                     | sourceModeChanged            |                                           |
// | DocumentEditor      | textChanged                  | MarkdownPreview's render timer (250 ms)   |
QWidget *EditorModule::createPanel(const char *name)
{
    if (!m_editor)
        return nullptr;
    DocumentEditor *editor = m_editor;
    if (qstrcmp(name, documentInfoDockName) == 0) {
        auto *details = new DocumentInspector;
        m_details = details;
        // Counting reads the whole text: it waits until typing pauses.
        auto *countLater = new QTimer(details);
        countLater->setSingleShot(true);
        countLater->setInterval(300);
        QObject::connect(
            countLater, &QTimer::timeout, details, [details, editor] { details->setWordCount(editor->wordCount()); });
        QObject::connect(editor, &QTextEdit::textChanged, countLater, qOverload<>(&QTimer::start));
        details->setWorkspace(context().workspace());
        return details;
    }
    if (qstrcmp(name, footnotesDockName) == 0) {
        auto *footnotes = new FootnotesPanel;
        m_footnotes = footnotes;
        footnotes->setEditor(editor);
        QObject::connect(editor, &DocumentEditor::documentShown, footnotes, &FootnotesPanel::refresh);
        footnotes->setWorkspace(context().workspace());
        return footnotes;
    }
    if (qstrcmp(name, styleDockName) == 0) {
        m_styleSuppressions = std::make_unique<app::style::StyleSuppressions>();
        auto *style = new StylePanel;
        m_stylePanel = style;
        style->setEditor(editor);
        style->setSuppressions(m_styleSuppressions.get());
        editor->setStyleSuppressions(m_styleSuppressions.get());
        QObject::connect(style, &StylePanel::suppressionsChanged, editor, [editor] { editor->rehighlight(); });
        QObject::connect(editor, &DocumentEditor::styleIgnoresChanged, style, &StylePanel::refresh);
        return style;
    }
    if (qstrcmp(name, markdownPreviewDockName) == 0) {
        // Its dock starts closed: the preview's browser is made, and the
        // text rendered, when it is first shown.
        auto *preview = new MarkdownPreview;
        m_preview = preview;
        preview->setEditor(editor);
        return preview;
    }
    return nullptr;
}

DocumentInspector *EditorModule::details() const
{
    return m_details;
}

FootnotesPanel *EditorModule::footnotes() const
{
    return m_footnotes;
}

StylePanel *EditorModule::stylePanel() const
{
    return m_stylePanel;
}

void EditorModule::bindPanels(app::workspace::Workspace *workspace)
{
    if (m_details)
        m_details->setWorkspace(workspace);
    if (m_footnotes)
        m_footnotes->setWorkspace(workspace);
}

void EditorModule::showDocument(core::foundation::ContentId id)
{
    if (m_details)
        m_details->setDocument(id);
    if (m_footnotes)
        m_footnotes->setDocument(id);
}

QAction *EditorModule::modeAction(const char *commandId) const
{
    return context().commandAction(QString::fromLatin1(commandId));
}

QWidget *EditorModule::createEditorPane()
{
    auto *editor = new DocumentEditor;
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor, 1);
    editor->setWorkspace(context().workspace());
    attach(editor, layout);
    offerToNavigation(editor);
    // The editor's word list decodes on a pool thread once the window is
    // on screen, not on the second core while the window is built.
    if (QWidget *window = context().dialogParent())
        theme::runAfterFirstPaint(*window, [] { DocumentEditor::prepareWordList(); });
    return pane;
}

// What the editor shows and what the writer asks of it reach the other
// features through the navigation service; they read its text and ask it to
// commit, reload or show a match through the hooks given here.
void EditorModule::offerToNavigation(DocumentEditor *editor)
{
    using core::foundation::ContentId;
    frame::NavigationService *navigation = &context().navigation();
    QObject::connect(
        editor, &DocumentEditor::createEntityRequested, navigation, &frame::NavigationService::requestEntity);
    QObject::connect(
        editor, &DocumentEditor::documentShown, navigation, &frame::NavigationService::publishShownDocument);
    QObject::connect(editor, &QTextEdit::textChanged, navigation, &frame::NavigationService::publishShownTextEdited);
    QObject::connect(
        editor, &DocumentEditor::rewriteRangeRequested, navigation, &frame::NavigationService::requestRewrite);
    const frame::ModuleContext *window = &context();
    navigation->setEditorView({ [window] { return window->currentDocument(); },
        [editor] { return editor->plainTextSnapshot(); }, [editor] { return editor->textCursor().selectedText(); },
        [editor](int start, int length) { return holdStretch(editor, start, length); },
        [editor](ContentId document, const QString &text) {
            if (document.isNull() || editor->currentId() != document)
                return false;
            QTextCursor end(editor->document());
            end.movePosition(QTextCursor::End);
            end.insertText(text);
            return true;
        },
        [editor](ContentId document, const QString &imagePath) {
            return !document.isNull() && editor->currentId() == document && editor->insertImageFile(imagePath);
        },
        [editor] { return editor->lendPlainText(); } });
    navigation->setEditorHooks({ [editor] { editor->commit(); }, [editor] { editor->reloadDocument(); },
        [navigation, editor](ContentId document, const QRegularExpression &pattern, int occurrence) {
            navigation->showObject(document);
            editor->selectOccurrence(pattern, occurrence);
        } });
}

void EditorModule::attach(DocumentEditor *editor, QVBoxLayout *pane)
{
    m_editor = editor;
    m_editorFormatting = std::make_unique<EditorFormatting>(editor);
    QObject::connect(editor, &QTextEdit::currentCharFormatChanged, &m_receiver, [this] { updateFormatActions(); });
    QObject::connect(editor, &QTextEdit::cursorPositionChanged, &m_receiver, [this] { updateFormatActions(); });
    // The View menu's mark follows the editor without toggling it back.
    QObject::connect(editor, &DocumentEditor::sourceModeChanged, &m_receiver, [this](bool on) {
        QAction *action = modeAction("view.sourceMode");
        if (!action)
            return;
        const QSignalBlocker blocker(action);
        action->setChecked(on);
    });
    setFormattingTarget(m_editorFormatting.get());
    // The window's Edit menu and modified mark follow the editor's own undo
    // and the typing it holds.
    const Session *session = m_session.get();
    QObject::connect(editor, &QTextEdit::undoAvailable, &m_receiver, [session] { session->undoStateChanged(); });
    QObject::connect(editor, &QTextEdit::redoAvailable, &m_receiver, [session] { session->undoStateChanged(); });
    QObject::connect(
        editor, &DocumentEditor::pendingEditsChanged, &m_receiver, [session] { session->pendingEditsChanged(); });
    // Counting reads the whole text: it waits until typing pauses, so a
    // keystroke in a long chapter stays cheap.
    auto *countLater = new QTimer(editor);
    countLater->setSingleShot(true);
    countLater->setInterval(300);
    QObject::connect(
        countLater, &QTimer::timeout, &m_receiver, [session, editor] { session->wordsCounted(editor->wordCount()); });
    QObject::connect(editor, &QTextEdit::textChanged, countLater, qOverload<>(&QTimer::start));
    // The trees show a committed document's new title and figures.
    QObject::connect(editor, &DocumentEditor::documentCommitted, &m_receiver,
        [session](core::foundation::ContentId document) { session->documentCommitted(document); });

    m_toolBar = createToolBar();
    pane->insertWidget(0, m_toolBar);
    context().registerToolBar(m_toolBar, QString::fromLatin1(formatToolBarId), tr("Format"));
    m_findBar = new FindReplaceBar(editor);
    // The window finds it by name, not by type.
    m_findBar->setObjectName(QStringLiteral("findReplaceBar"));
    pane->addWidget(m_findBar);
}

void EditorModule::detach()
{
    QObject::disconnect(m_editor, nullptr, &m_receiver, nullptr);
    if (m_preview)
        m_preview->setEditor(nullptr);
    m_editor = nullptr;
    m_target = nullptr;
}

QAction *EditorModule::addButton(QToolBar *toolBar, int iconId, const QString &text, const QString &toolTip,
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
    QObject::connect(action, &QAction::triggered, &m_receiver, [onTrigger = std::move(onTrigger)] { onTrigger(); });
    return action;
}

void EditorModule::addFontBoxes(QToolBar *toolBar)
{
    auto *standIn = new FontBoxStandIn(toolBar);
    standIn->setObjectName(QLatin1String(kFontBoxStandIn));
    standIn->setToolTip(tr("Font family"));
    standIn->setAccessibleName(tr("Font family"));
    toolBar->addWidget(standIn);
    theme::runAfterFirstPaint(*toolBar, [this, receiver = QPointer<QObject>(&m_receiver)] {
        if (receiver)
            fontBox();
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
        if (m_target && ok && points > 0)
            m_target->setFontPointSize(points);
        showFontSize(m_sizeCombo->currentText());
    };
    // The combo hands the line edit's ignored Return back to it, so one key
    // press reports Return twice: only text typed since the last apply
    // counts.
    QObject::connect(m_sizeCombo->lineEdit(), &QLineEdit::returnPressed, &m_receiver, [this, applySize] {
        QLineEdit *field = m_sizeCombo->lineEdit();
        if (!field->isModified())
            return;
        field->setModified(false);
        applySize(field->text());
    });
    QObject::connect(m_sizeCombo, &QComboBox::activated, &m_receiver,
        [this, applySize](int index) { applySize(m_sizeCombo->itemText(index)); });
    toolBar->addWidget(m_sizeCombo);
}

QFontComboBox *EditorModule::fontBox()
{
    QComboBox *standIn = fontBoxStandIn();
    if (m_fontCombo || !standIn)
        return m_fontCombo;
    m_fontCombo = new QFontComboBox(m_toolBar);
    m_fontCombo->setEditable(false);
    m_fontCombo->setToolTip(tr("Font family"));
    m_fontCombo->setAccessibleName(tr("Font family"));
    if (m_target)
        m_fontCombo->setCurrentFont(m_target->currentCharFormat().font());
    QObject::connect(m_fontCombo, &QFontComboBox::currentFontChanged, &m_receiver, [this](const QFont &font) {
        if (m_target && !font.family().isEmpty())
            m_target->setFontFamily(font.family());
    });
    for (QAction *entry : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(entry) == standIn) {
            m_toolBar->insertWidget(entry, m_fontCombo);
            // The entry owns the stand-in and takes it out of the tool bar.
            delete entry;
            break;
        }
    }
    return m_fontCombo;
}

QComboBox *EditorModule::fontBoxStandIn() const
{
    return m_toolBar ? m_toolBar->findChild<QComboBox *>(QLatin1String(kFontBoxStandIn), Qt::FindDirectChildrenOnly)
                     : nullptr;
}

QToolBar *EditorModule::createToolBar()
{
    auto *toolBar = new QToolBar(tr("Format"));
    toolBar->setObjectName(QStringLiteral("formatToolBar"));
    m_formatActions.clear();
    addFontBoxes(toolBar);
    toolBar->addSeparator();

    QWidget *dialogParent = context().dialogParent();
    auto *alignment = new QActionGroup(toolBar);
    alignment->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const FormatButton &row : formatButtons()) {
        if (row.icon == kBulletsIcon) {
            toolBar->addSeparator();
            auto *styles = new QComboBox(toolBar);
            styles->setToolTip(tr("Paragraph style"));
            styles->setAccessibleName(tr("Paragraph style"));
            styles->addItems(DocumentEditor::paragraphStyleNames());
            QObject::connect(styles, &QComboBox::activated, &m_receiver, [this](int index) {
                if (m_target)
                    m_target->applyParagraphStyle(index);
            });
            toolBar->addWidget(styles);
            toolBar->addSeparator();
        } else if (row.icon == kAlignLeftIcon) {
            toolBar->addSeparator();
        }
        std::function<void()> run;
        if (row.apply) {
            run = [this, apply = row.apply] {
                if (m_target)
                    apply(*m_target);
            };
        } else if (row.icon == kTextColourIcon) {
            run = [this, dialogParent] {
                // A cancelled dialog gives the invalid colour, which the
                // editor ignores.
                const QColor colour = QColorDialog::getColor(Qt::black, dialogParent, tr("Text Colour"));
                if (m_target)
                    m_target->setTextColour(colour);
            };
        } else {
            run = [this, dialogParent] {
                // Here the invalid colour of a cancelled dialog clears the
                // highlight.
                const QColor colour = QColorDialog::getColor(Qt::yellow, dialogParent, tr("Highlight Colour"));
                if (m_target)
                    m_target->setHighlightColour(colour);
            };
        }
        QAction *action
            = addButton(toolBar, row.icon, translated(row.text), translated(row.toolTip), row.key, std::move(run));
        if (row.state != FormatState::none) {
            action->setCheckable(true);
            m_formatActions.push_back({ action, static_cast<int>(row.state) });
        }
        if (row.state >= FormatState::alignLeft)
            alignment->addAction(action);
        if (row.icon == kIndentIcon) {
            QMenu *spacing = theme::ToolBarEntries::addMenuButton(toolBar, tr("Spacing ▾"));
            if (auto *spacingButton = qobject_cast<QToolButton *>(spacing->parent()))
                spacingButton->setToolTip(tr("Line spacing of the current paragraph(s)"));
            const std::pair<QString, int> heights[] = {
                { tr("Single"), 100 },
                { tr("1.15"), 115 },
                { tr("1.5 Lines"), 150 },
                { tr("Double"), 200 },
            };
            for (const auto &[text, percent] : heights) {
                QObject::connect(spacing->addAction(text), &QAction::triggered, &m_receiver, [this, percent = percent] {
                    if (m_target)
                        m_target->setLineHeight(percent);
                });
            }
            toolBar->addSeparator();
            // The hyperlink command asks for the address; until it is
            // defined the button stays disabled.
            QAction *link = addButton(toolBar, 17, tr("Link"), tr("Insert hyperlink"), keys("Ctrl+K"), [] {});
            context().commands().bind(link, QStringLiteral("editor.insertHyperlink"));
        }
    }
    toolBar->addSeparator();
    addInsertMenus(toolBar);
    return toolBar;
}

void EditorModule::addInsertMenus(QToolBar *toolBar)
{
    // Entries that name a window command stay disabled until it is defined.
    const auto commandEntry = [this](QMenu *menu, const QString &text, const char *id) {
        context().commands().bind(menu->addAction(text), QString::fromLatin1(id));
    };
    const auto editorEntry = [this](QMenu *menu, const QString &text, std::function<void(DocumentEditor &)> run) {
        QObject::connect(menu->addAction(text), &QAction::triggered, &m_receiver, [this, run = std::move(run)] {
            if (m_editor)
                run(*m_editor);
        });
    };

    QMenu *insert = theme::ToolBarEntries::addMenuButton(toolBar, tr("Insert ▾"));
    commandEntry(insert, tr("Image…"), "editor.insertImage");
    commandEntry(insert, tr("Embed…"), "editor.insertEmbed");
    commandEntry(insert, tr("GM-only Callout…"), "editor.insertGmCallout");
    commandEntry(insert, tr("Citation…"), "editor.insertCitation");
    commandEntry(insert, tr("Footnote"), "editor.insertFootnote");
    if (m_editor) {
        editorEntry(insert, tr("Page Break"), [](DocumentEditor &e) { e.insertPageBreak(); });
        editorEntry(insert, tr("Remove Page Break"), [](DocumentEditor &e) { e.clearPageBreak(); });
    }
    QMenu *table = insert->addMenu(tr("Table"));
    commandEntry(table, tr("Insert Table…"), "editor.insertTable");
    table->addSeparator();
    editorEntry(table, tr("Insert Row Above"), [](DocumentEditor &e) { e.insertTableRow(true); });
    editorEntry(table, tr("Insert Row Below"), [](DocumentEditor &e) { e.insertTableRow(false); });
    editorEntry(table, tr("Insert Column Left"), [](DocumentEditor &e) { e.insertTableColumn(true); });
    editorEntry(table, tr("Insert Column Right"), [](DocumentEditor &e) { e.insertTableColumn(false); });
    table->addSeparator();
    editorEntry(table, tr("Delete Row"), [](DocumentEditor &e) { e.deleteTableRow(); });
    editorEntry(table, tr("Delete Column"), [](DocumentEditor &e) { e.deleteTableColumn(); });
    insert->addSeparator();
    editorEntry(insert, tr("Refresh Embeds"), [](DocumentEditor &e) { e.refreshEmbeds(); });

    QMenu *read = theme::ToolBarEntries::addMenuButton(toolBar, tr("Read ▾"));
    commandEntry(read, tr("Read Aloud"), "editor.readAloud");
    commandEntry(read, tr("Stop Reading"), "editor.stopReading");

    QMenu *ai = theme::ToolBarEntries::addMenuButton(toolBar, tr("AI ▾"));
    commandEntry(ai, tr("Summarize"), "ai.summarize");
    commandEntry(ai, tr("Continue Writing"), "ai.continue");
    commandEntry(ai, tr("Brainstorm…"), "ai.brainstorm");
    commandEntry(ai, tr("Rewrite Selection…"), "ai.rewrite");
    ai->addSeparator();
    commandEntry(ai, tr("Check Consistency"), "ai.checkConsistency");
    commandEntry(ai, tr("Check Voice Consistency"), "ai.checkVoice");
}

void EditorModule::updateFormatActions()
{
    const QTextCharFormat format = m_target ? m_target->currentCharFormat() : QTextCharFormat();
    const Qt::Alignment alignment = m_target ? m_target->currentAlignment() : Qt::Alignment();
    for (const auto &[action, state] : m_formatActions)
        action->setChecked(shows(static_cast<FormatState>(state), format, alignment));
    if (!m_target)
        return;
    // Showing the format is no request to change it.
    if (m_fontCombo) {
        const QSignalBlocker blocker(m_fontCombo);
        m_fontCombo->setCurrentFont(format.font());
    } else if (QComboBox *standIn = fontBoxStandIn()) {
        standIn->setItemText(0, QFontInfo(format.font()).family());
    }
    if (format.fontPointSize() > 0)
        showFontSize(QString::number(int(format.fontPointSize())));
}

void EditorModule::showFontSize(const QString &text)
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

void EditorModule::setFormattingTarget(FormattingTarget *target)
{
    m_target = target;
    applyEditorSettings();
    updateFormatActions();
}

void EditorModule::setPageLayoutView(bool on)
{
    if (app::settings::Settings *settings = context().settings())
        settings->setValue(u"editor/pageView", on ? QStringLiteral("true") : QStringLiteral("false"));
    if (m_target)
        m_target->setPageView(on);
}

void EditorModule::setMarkdownSourceMode(bool on)
{
    if (app::settings::Settings *settings = context().settings())
        settings->setValue(u"editor/sourceMode", on ? QStringLiteral("true") : QStringLiteral("false"));
    if (m_target)
        m_target->setSourceMode(on);
}

void EditorModule::applyEditorSettings()
{
    app::settings::Settings *settings = context().settings();
    if (!settings)
        return;
    const auto text
        = [settings](QStringView key, const QString &absent) { return settings->value(key).value_or(absent); };
    const bool pageView = text(u"editor/pageView", QStringLiteral("false")) == QStringLiteral("true");
    const bool sourceMode = text(u"editor/sourceMode", QStringLiteral("false")) == QStringLiteral("true");
    if (m_target) {
        m_target->setEditorFont(
            text(u"editor/fontFamily", QString()), text(u"editor/fontSize", QStringLiteral("0")).toInt());
        m_target->setSpellCheckEnabled(text(u"editor/spellCheck", QStringLiteral("true")) != QStringLiteral("false"));
        m_target->setAutoCorrectEnabled(text(u"editor/autoCorrect", QStringLiteral("true")) != QStringLiteral("false"));
        m_target->setPageView(pageView);
        m_target->setSourceMode(sourceMode);
    }
    const std::pair<const char *, bool> modes[]
        = { { "view.pageLayout", pageView }, { "view.sourceMode", sourceMode } };
    for (const auto &[id, on] : modes) {
        if (QAction *action = modeAction(id)) {
            const QSignalBlocker blocker(action);
            action->setChecked(on);
        }
    }
}

} // namespace iw::desktop::editor
