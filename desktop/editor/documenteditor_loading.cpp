// A long body made into a text document on the pool while the editor waits
// read-only, then shown in one step.

#include "desktop/editor/documenteditor.h"

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/editor/markdownhighlighter.h"
#include "desktop/editor/proofreadinghighlighter.h"
#include "desktop/editor/textobjects.h"

#include <QtCore/QThread>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPalette>
#include <QtGui/QTextDocument>

#include <utility>

namespace iw::desktop::editor {

using core::document::BodyFormat;
using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;

// One load: what it was started for, and what the pool made of it. The
// text document belongs to no thread until the editor takes it.
struct DocumentEditor::LoadedBody
{
    ContentId id;
    QString body;
    bool plain = false;
    // Stored as HTML (a Markdown body may still turn out to hold it).
    bool html = false;
    // Whether the text is to be proofread (not source mode): a long one
    // then comes with its highlighter, a child of the document.
    bool proofread = false;
    // Whether the text is Markdown source (source mode): it then comes with
    // its Markdown highlighter, a child of the document, in these colours.
    bool markdown = false;
    QColor accent;
    QColor muted;
    qsizetype bound = 0;
    std::unique_ptr<QTextDocument> document;
    ProofreadingHighlighter *highlighter = nullptr;
    MarkdownHighlighter *markdownHighlighter = nullptr;
    std::vector<QTextCursor> parts;
    // What the editor would read from the text at once: made here, so that
    // the first readers after it is shown share them.
    QString plainText;
    int words = 0;
};

// The text document the editor shows for the body, laid out nowhere (a
// page of no size) and with its long paragraphs in parts.
void DocumentEditor::makeLoadedDocument(LoadedBody &loaded)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setPageSize(QSizeF(0, 0));
    // Whether a Markdown body holds markup is a scan of all of it: made
    // here, not while the window waits.
    if (loaded.plain)
        document->setPlainText(loaded.body);
    else if (loaded.html || Qt::mightBeRichText(loaded.body))
        document->setHtml(loaded.body);
    else
        document->setHtml(markdownToEditorHtml(loaded.body));
    if (!loaded.plain) {
        rebuildEmbedsIn(document.get());
        rebuildFootnoteRefsIn(document.get());
    }
    loaded.parts = splitLongParagraphsIn(document.get(), loaded.bound);
    loaded.plainText = document->toPlainText();
    loaded.words = countWordsIn(loaded.plainText, partStartsOf(loaded.parts));
    if (loaded.proofread && document->characterCount() > kProofreadLaterFrom) {
        // Attached here, and its pass over every block made here: attaching
        // it to a long text on the GUI thread held the window up for that
        // pass (some 200 ms for 50 MB), although a text just built has
        // nothing coloured yet. Deferring, it leaves every block due, to be
        // checked with the editor's settings once shown; the pass Qt
        // schedules on attaching then finds nothing left to do.
        // The layout is made first: making it reports the whole text as
        // changed, which the highlighter would take for an edit to colour.
        document->documentLayout();
        auto *highlighter = new ProofreadingHighlighter(document.get(), nullptr);
        highlighter->setDeferring(true);
        highlighter->rehighlight();
        loaded.highlighter = highlighter;
    }
    if (loaded.markdown) {
        // The source is coloured here in one pass, which on the GUI thread
        // held the window up for seconds for a text of megabytes; the pass
        // Qt schedules on attaching finds nothing left to do.
        document->documentLayout();
        loaded.markdownHighlighter = new MarkdownHighlighter(document.get(), loaded.accent, loaded.muted);
    }
    document->setUndoRedoEnabled(true);
    // Released from this thread, so that the editor's thread can take it.
    document->moveToThread(nullptr);
    loaded.document = std::move(document);
}

void DocumentEditor::startLoading(const Document &shown)
{
    auto loaded = std::make_shared<LoadedBody>();
    loaded->id = m_currentId;
    loaded->body = shown.body();
    loaded->plain = shown.kind() == DocumentKind::screenplay || m_sourceMode;
    loaded->html = shown.bodyFormat() == BodyFormat::html;
    loaded->proofread = !m_sourceMode || shown.kind() == DocumentKind::screenplay;
    loaded->markdown = !loaded->proofread;
    loaded->accent = palette().color(QPalette::Link);
    loaded->muted = palette().color(QPalette::PlaceholderText);
    loaded->bound = m_longParagraphBound;
    m_loadUnderWay = loaded;
    // Until the text is in, the editor shows an empty text of its own: the
    // stored body stands as it is, and nothing is typed into the old one.
    m_loading = true;
    m_shownBody = shown.body();
    m_shownFormat = int(shown.bodyFormat());
    m_shownKind = int(shown.kind());
    m_shownLocked = shown.isLocked();
    auto *empty = new QTextDocument(this);
    adoptDocument(empty);
    releaseLayout();
    m_paragraphParts.clear();
    setReadOnly(true);
    setPlaceholderText(tr("Loading…"));
    updateHighlighter();
    m_loading = false;
    m_loadRun
        = frame::startOnPool([loaded] { makeLoadedDocument(*loaded); }, this, [this, loaded] { takeLoaded(loaded); });
}

void DocumentEditor::dropLoading()
{
    m_viewAfterLoading.reset();
    if (!m_loadUnderWay)
        return;
    m_loadUnderWay.reset();
    // Not waited for: the writer has moved on, and its text is let go of
    // when it arrives.
    m_oldLoadRuns.push_back(std::exchange(m_loadRun, {}));
    std::erase_if(m_oldLoadRuns, [](const frame::PoolRun &run) { return !run.running(); });
    setPlaceholderText(tr("Select or create a document to start writing."));
}

void DocumentEditor::takeLoaded(const std::shared_ptr<LoadedBody> &loaded)
{
    if (loaded != m_loadUnderWay || !loaded->document) {
        // Overtaken by another showing. A long text takes a while to free:
        // the pool does it, once nothing here points into it.
        loaded->parts.clear();
        if (QTextDocument *made = loaded->document.release())
            m_oldLoadRuns.push_back(frame::startOnPool([made] { delete made; }));
        return;
    }
    m_loadUnderWay.reset();
    const std::optional<ViewState> view = std::exchange(m_viewAfterLoading, std::nullopt);
    const Document *shown = shownDocument();
    const bool plain = shown && (shown->kind() == DocumentKind::screenplay || m_sourceMode);
    const bool proofread = shown && (!m_sourceMode || shown->kind() == DocumentKind::screenplay);
    if (!shown || shown->body() != loaded->body || plain != loaded->plain || proofread != loaded->proofread) {
        // Changed while it was loading (an undo, a tool, the mode): the text
        // is made again from what is stored now.
        loaded->parts.clear();
        if (QTextDocument *made = loaded->document.release())
            m_oldLoadRuns.push_back(frame::startOnPool([made] { delete made; }));
        const ContentId id = std::exchange(m_currentId, ContentId());
        presentDocument(id, true);
        if (view)
            restoreViewStateWhenShown(*view);
        return;
    }
    setPlaceholderText(tr("Select or create a document to start writing."));
    m_loading = true;
    QTextDocument *made = loaded->document.release();
    made->moveToThread(thread());
    made->setParent(this);
    const bool proofreadLater = made->characterCount() > kProofreadLaterFrom;
    MarkdownHighlighter *marking = std::exchange(loaded->markdownHighlighter, nullptr);
    if (marking) {
        // The text's own stands in for the editor's, which lets go of the
        // empty text shown meanwhile and so never reaches this one.
        delete std::exchange(m_markdownHighlighter, nullptr);
    }
    adoptDocument(made);
    if (marking) {
        marking->setParent(this);
        m_markdownHighlighter = marking;
    }
    // The text's own highlighter, already over it, stands in for the
    // editor's, which let go of the old text above.
    ProofreadingHighlighter *colouring = std::exchange(loaded->highlighter, nullptr);
    if (colouring) {
        colouring->takeSettingsFrom(*m_proofreadingHighlighter);
        colouring->setParent(this);
        delete std::exchange(m_proofreadingHighlighter, colouring);
    }
    m_paragraphParts = std::move(loaded->parts);
    m_plainText.emplace(KeptPlainText { m_charsRevision, std::move(loaded->plainText) });
    m_plainText->words = loaded->words;
    m_plainText->wordParts = paragraphPartStarts();
    // A long text is left due, to be checked in slices; a short one is
    // checked now.
    updateHighlighter();
    m_proofreadingHighlighter->setDeferring(proofreadLater);
    if (!proofreadLater || !colouring)
        rehighlight();
    const bool own = m_workspace->project().object(m_currentId) == shown;
    setReadOnly(!own || shown->isLocked());
    if (!loaded->plain)
        renumberFootnotes();
    finishShowing(shown, proofreadLater);
    if (view)
        restoreViewState(*view);
    Q_EMIT documentShown(m_currentId);
}

void DocumentEditor::adoptDocument(QTextDocument *made)
{
    QTextDocument *old = document();
    const QSizeF pageSize = std::exchange(m_heldPageSize, std::nullopt).value_or(old->pageSize());
    made->setBaseUrl(old->baseUrl());
    made->setDefaultFont(old->defaultFont());
    made->setDocumentMargin(old->documentMargin());
    // The old text is not laid out again on its way out: the highlighters
    // letting go of it below report all of it changed.
    old->setPageSize(QSizeF(0, 0));
    // The highlighters and the selections let go of the old text first, so
    // that nothing of it is coloured or kept.
    setExtraSelections({});
    m_proofreadingHighlighter->setDocument(nullptr);
    if (m_markdownHighlighter)
        m_markdownHighlighter->setDocument(nullptr);
    disconnect(old, nullptr, this, nullptr);
    // Freed here, not by whoever owned it.
    old->setParent(nullptr);
    setDocument(made);
    delete old;
    ++m_charsRevision;
    m_plainText.reset();
    // Showing a document lays out what is in view; the rest waits for the
    // font and the page, as when a text is set (holdLayout).
    m_heldPageSize = pageSize;
    made->setPageSize(QSizeF(0, 0));
    made->documentLayout()->registerHandler(EmbedObjectType, m_embedObject);
    made->documentLayout()->registerHandler(FootnoteRefObjectType, m_footnoteObject);
    connect(made, &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { noteContentsChange(position, removed, added); });
    connect(made, &QTextDocument::contentsChanged, this, [this] {
        if (m_pageView && !m_loading)
            updatePageSize();
    });
    ++m_textRevision;
    if (m_markdownHighlighter)
        m_markdownHighlighter->setDocument(made);
}

void DocumentEditor::finishShowing(const Document *shown, bool proofreadLater)
{
    finishLoading(shown);
    m_proofreadingHighlighter->setDeferring(false);
    refreshMentions();
    if (proofreadLater)
        m_proofreadTimer.start();
}

void DocumentEditor::restoreViewStateWhenShown(const ViewState &state)
{
    if (m_loadUnderWay)
        m_viewAfterLoading = state;
    else
        restoreViewState(state);
}

} // namespace iw::desktop::editor
