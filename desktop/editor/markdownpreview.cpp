#include "desktop/editor/markdownpreview.h"

#include "app/markup/markdownhtml.h"
#include "core/document/document.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/frame/lenttext.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include <optional>
#include <utility>

namespace iw::desktop::editor {

namespace {

// Whether the editor shows a document's Markdown source: a screenplay keeps
// its own form in either mode.
bool showsMarkdown(const DocumentEditor &editor)
{
    const core::document::Document *shown = editor.currentDocument();
    return editor.isSourceMode() && shown && shown->kind() != core::document::DocumentKind::screenplay;
}

// The preview's browser reads images as the editor does: only from inside
// the project. A plain browser reads any file a document names, and Qt's
// image handler loads a name itself when the browser finds nothing.
class PreviewBrowser final : public QTextBrowser
{
public:
    explicit PreviewBrowser(const QPointer<DocumentEditor> &editor) : m_editor(editor) { }

    QVariant loadResource(int type, const QUrl &name) override
    {
        return DocumentEditor::projectResource(m_editor ? m_editor->document()->baseUrl() : QUrl(), type, name);
    }

private:
    const QPointer<DocumentEditor> &m_editor;
};

} // namespace

MarkdownPreview::MarkdownPreview(QWidget *parent) : LazyPanel(parent)
{
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(250);
    QObject::connect(&m_renderTimer, &QTimer::timeout, this, [this] { refresh(); });
}

MarkdownPreview::~MarkdownPreview()
{
    m_renderRun.dropOrJoin();
}

void MarkdownPreview::setEditor(DocumentEditor *editor)
{
    if (m_editor)
        QObject::disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (editor) {
        QObject::connect(editor, &DocumentEditor::documentShown, this, [this] { refresh(); });
        QObject::connect(editor, &DocumentEditor::sourceModeChanged, this, [this] { refresh(); });
        QObject::connect(editor, &QTextEdit::textChanged, this, [this] { editorTextChanged(); });
    }
    refresh();
}

QTextBrowser *MarkdownPreview::browser() const
{
    ensureBuilt();
    return m_browser;
}

void MarkdownPreview::build()
{
    m_browser = new PreviewBrowser(m_editor);
    m_browser->setReadOnly(true);
    m_browser->setOpenLinks(false);
    m_browser->setPlaceholderText(tr("Turn on View ▸ Markdown Source Mode to preview the rendered Markdown here."));
    // The dock names its pane; the browser is what a screen reader reaches.
    m_browser->setAccessibleName(accessibleName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_browser);
}

void MarkdownPreview::showEvent(QShowEvent *event)
{
    LazyPanel::showEvent(event);
    if (m_stale)
        refresh();
}

void MarkdownPreview::editorTextChanged()
{
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    // Typing in rich-text mode leaves the preview empty as it is.
    if (m_editor && showsMarkdown(*m_editor))
        m_renderTimer.start();
}

void MarkdownPreview::refresh()
{
    m_renderTimer.stop();
    const quint64 request = ++m_request;
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    DocumentEditor *editor = m_editor;
    if (!editor || !showsMarkdown(*editor)) {
        browser()->clear();
        return;
    }
    // A text on its way into the editor comes with documentShown.
    if (editor->isLoading())
        return;
    if (editor->document()->characterCount() <= m_poolFrom) {
        browser()->setHtml(app::markup::markdownToHtml(editor->plainTextSnapshot()));
        return;
    }
    // The editor's text is lent to the worker, which renders from a copy of
    // its own: while that text is shared, each keystroke's read of it would
    // copy it whole rather than change it in place. A text changed before
    // the worker copied it is taken back, and nothing is shown for it.
    m_renderRun = frame::runOnPool<std::optional<QString>>(
        this,
        [lent = editor->lendPlainText()]() mutable -> std::optional<QString> {
            const std::optional<QString> own = std::exchange(lent, {})->copy();
            if (!own)
                return std::nullopt;
            return app::markup::markdownToHtml(*own);
        },
        [this, request](std::optional<QString> html) {
            if (html && request == m_request)
                browser()->setHtml(*html);
        });
}

} // namespace iw::desktop::editor
