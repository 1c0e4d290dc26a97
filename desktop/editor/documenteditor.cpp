#include "desktop/editor/documenteditor.h"

#include "app/document/documentediting.h"
#include "app/document/embeds.h"
#include "app/document/plaintext.h"
#include "app/events/projectevents.h"
#include "app/markup/markdownhtml.h"
#include "app/markup/pastedhtml.h"
#include "app/markup/richtextmarkdown.h"
#include "app/persistence/threewaymerge.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/editor/markdownhighlighter.h"
#include "desktop/editor/proofreadinghighlighter.h"
#include "desktop/editor/textobjects.h"
#include "desktop/frame/lenttext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPromise>
#include <QtCore/QStringListModel>
#include <QtCore/QUrl>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <memory>
#include <utility>

namespace iw::desktop::editor {

using core::document::BodyFormat;
using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;

namespace {

// The list every editor takes. It is fed from the English list once
// prepareWordList starts decoding that, so that building editors (the window
// builds one before its first paint) starts nothing: a decode on the pool
// meanwhile would take one of the cores the window is built on. Made on
// the GUI thread; finished by the decoding thread.
struct EditorWordList
{
    EditorWordList()
    {
        promise->start();
        future = promise->future();
    }
    std::shared_ptr<QPromise<app::style::SharedWordList>> promise
        = std::make_shared<QPromise<app::style::SharedWordList>>();
    app::style::SharedWordListFuture future;
    bool started = false;
};

EditorWordList &editorWordList()
{
    static EditorWordList list;
    return list;
}

} // namespace

void DocumentEditor::prepareWordList()
{
    EditorWordList &list = editorWordList();
    if (std::exchange(list.started, true))
        return;
    app::style::englishWordList().then(
        QtFuture::Launch::Sync, [promise = list.promise](const app::style::SharedWordList &decoded) {
            promise->addResult(decoded);
            promise->finish();
        });
}

app::style::SharedWordListFuture DocumentEditor::wordList()
{
    return editorWordList().future;
}

void DocumentEditor::waitForWordList()
{
    prepareWordList();
    app::style::SharedWordListFuture list = m_spellChecker.list();
    list.waitForFinished();
    takeWordList();
}

void DocumentEditor::takeWordList()
{
    if (m_spellChecker.takeListIfReady())
        recheckSpelling();
}

DocumentEditor::DocumentEditor(QWidget *parent) : QTextEdit(parent), m_spellChecker(wordList())
{
    setObjectName(QStringLiteral("documentEditor"));
    setAccessibleName(tr("Document editor"));
    m_proofreadingHighlighter = new ProofreadingHighlighter(document(), &m_spellChecker);
    m_proofreadingHighlighter->setParent(this);
    m_embedObject = new EmbedTextObject(this);
    m_footnoteObject = new FootnoteRefTextObject(this);
    m_completerModel = new QStringListModel(this);
    m_completer = new QCompleter(m_completerModel, this);

    document()->documentLayout()->registerHandler(EmbedObjectType, m_embedObject);
    document()->documentLayout()->registerHandler(FootnoteRefObjectType, m_footnoteObject);
    m_footnoteObject->setNumbers(&m_footnoteNumbers);

    // The window is not held up for the word list, which decodes on the
    // pool meanwhile: until it arrives every word counts as correct, and the
    // text is checked again when it does.
    loadUserDictionary();
    if (!m_spellChecker.takeListIfReady()) {
        auto *watcher = new QFutureWatcher<app::style::SharedWordList>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            takeWordList();
            watcher->deleteLater();
        });
        watcher->setFuture(m_spellChecker.list());
    }

    setEnabled(false);
    setPlaceholderText(tr("Select or create a document to start writing."));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(250);
    connect(&m_refreshTimer, &QTimer::timeout, this, &DocumentEditor::refreshMentions);
    connect(this, &QTextEdit::textChanged, this, [this] { m_refreshTimer.start(); });
    m_proofreadTimer.setSingleShot(true);
    m_proofreadTimer.setInterval(0);
    connect(&m_proofreadTimer, &QTimer::timeout, this, [this] {
        // A few paragraphs per turn of the event loop, so that the window
        // keeps drawing and the writer can type meanwhile. Colouring is no
        // edit: the project must not turn modified.
        // Nor is it a change of the text for the links to follow.
        const bool loading = std::exchange(m_loading, true);
        const bool colouring = std::exchange(m_colouring, true);
        const bool refreshDue = m_refreshTimer.isActive();
        const bool more = m_proofreadingHighlighter->checkDue(kProofreadingSliceMs);
        if (!refreshDue)
            m_refreshTimer.stop();
        m_colouring = colouring;
        m_loading = loading;
        if (more)
            m_proofreadTimer.start();
    });
    connect(document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { noteContentsChange(position, removed, added); });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_pageView && !m_loading)
            updatePageSize();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_centeredCaretMode)
            centerCursorLine();
        if (m_focusMode)
            updateExtraSelections();
    });
    connect(this, &QTextEdit::textChanged, this, &DocumentEditor::trackChange);

    m_completer->setWidget(this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setWrapAround(false);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &DocumentEditor::insertCompletion);
}

DocumentEditor::~DocumentEditor()
{
    // The layout may still ask the handlers while the document goes; they
    // must not reach a workspace that is already gone.
    m_embedObject->setWorkspace(nullptr);
    m_footnoteObject->setNumbers(nullptr);
    // A text shown after a load is the editor's child, deleted after this
    // destructor: it must not call back into what is gone by then.
    disconnect(document(), nullptr, this, nullptr);
    m_chunkFormsRun.dropOrJoin();
    m_codexNamesRun.dropOrJoin();
    m_mentionsRun.dropOrJoin();
    m_loadRun.dropOrJoin();
    for (frame::PoolRun &run : m_oldChunkFormsRuns)
        run.dropOrJoin();
    // A text freed on the pool is freed, whatever else goes.
    for (frame::PoolRun &run : m_oldLoadRuns)
        run.join();
}

void DocumentEditor::setWorkspace(app::workspace::Workspace *workspace)
{
    // The same workspace bound again (after another program's save was taken
    // in) keeps what is shown: the project's events already brought it up
    // to date.
    if (workspace && workspace == m_workspace)
        return;
    disconnect(m_objectsConnection);
    disconnect(m_replacingConnection);
    disconnect(m_replacedConnection);
    m_workspace = workspace;
    m_embedObject->setWorkspace(workspace);
    // Reading every entity's name waits until a document is shown: a large
    // codex opens without it.
    m_codexNamesPending = true;
    m_codexNames.reset();
    m_completerModel->setStringList({});
    m_completerNames.clear();
    m_renamedEntities.clear();
    // Built when a shown document first needs it (refreshMentions).
    dropMentionMatcher();
    // What was typed for the project that goes is the owner's to commit
    // before; nothing of it is written into the new one.
    m_currentId = ContentId();
    setPending(false);
    if (workspace) {
        app::events::ProjectEvents *events = &workspace->events();
        m_objectsConnection = connect(events, &app::events::ProjectEvents::objectsChanged, this,
            [this](const app::events::ObjectChanges &changes) {
                // An object the events had not seen yet (put in behind the
                // stack's back) is told as added.
                followObjects(changes.changed, changes.removed);
                followObjects(changes.added, {});
                noteRenamedEntities(changes.renamed);
            });
        m_replacingConnection = connect(events, &app::events::ProjectEvents::projectAboutToBeReplaced, this, [this] {
            m_replacedId = m_currentId;
            m_replacedView = viewState();
            m_replacedTyping.reset();
            if (m_pending)
                m_replacedTyping.emplace(m_shownBody, typedBody().text);
        });
        m_replacedConnection = connect(
            events, &app::events::ProjectEvents::projectReplaced, this, &DocumentEditor::followReplacedProject);
    }
    showDocument(ContentId());
}

Document *DocumentEditor::currentDocument() const
{
    if (!m_workspace || m_currentId.isNull())
        return nullptr;
    return dynamic_cast<Document *>(m_workspace->project().object(m_currentId));
}

const Document *DocumentEditor::shownDocument() const
{
    if (!m_workspace || m_currentId.isNull())
        return nullptr;
    return dynamic_cast<const Document *>(m_workspace->libraries().findObject(m_workspace->project(), m_currentId));
}

bool DocumentEditor::isScreenplay() const
{
    const Document *shown = shownDocument();
    return shown && shown->kind() == DocumentKind::screenplay;
}

bool DocumentEditor::isEditableProjectDocument() const
{
    const Document *shown = currentDocument();
    return shown && !shown->isLocked();
}

void DocumentEditor::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    Q_EMIT pendingEditsChanged(pending);
}

void DocumentEditor::commit()
{
    if (!m_pending)
        return;
    Document *shown = currentDocument();
    if (!shown || shown->isLocked()) {
        setPending(false);
        return;
    }
    app::markup::ChunkMerge written = typedBody();
    const QString body = written.text;
    // Noted before the push, whose change event then finds the text the
    // editor shows already stored.
    if (!written.canonical.empty() && mergesTypingChunkwise())
        m_chunkForms = std::make_shared<ChunkForms>(ChunkForms { body, std::move(written.canonical) });
    m_shownBody = body;
    m_shownFormat = int(BodyFormat::markdown);
    // The text's own history ends here: what came before is the project's to
    // undo, in order with the steps around it.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    setPending(false);
    app::document::commitTyping(m_workspace->undoStack(), *shown, body);
    Q_EMIT documentCommitted(m_currentId);
}

void DocumentEditor::showDocument(ContentId id)
{
    presentDocument(id, true);
}

void DocumentEditor::presentDocument(ContentId id, bool onPool)
{
    commit();
    dropLoading();
    m_proofreadTimer.stop();
    m_loading = true;
    m_currentId = id;
    forgetMentions();
    setPending(false);

    const Document *shown = shownDocument();
    if (!shown) {
        m_currentId = ContentId();
        m_shownBody.clear();
        m_paragraphParts.clear();
        clear();
        document()->clearUndoRedoStacks();
        setEnabled(false);
        m_mentionsAwaited = false;
        updateHighlighter();
        updateExtraSelections();
        m_loading = false;
        Q_EMIT documentShown(id);
        return;
    }

    if (shown->body().size() > kProofreadLaterFrom)
        startCodexNames();
    else
        ensureCodexNames();
    setEnabled(true);
    const bool own = m_workspace->project().object(id) == shown;
    setReadOnly(!own || shown->isLocked());
    applyDocumentFont(shown);
    const QString folder = m_workspace->folderPath();
    document()->setBaseUrl(
        folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(QFileInfo(folder).absoluteFilePath()).path() + u'/'));
    // A long text is shown at once and proofread afterwards in slices:
    // checking every paragraph before the first paint kept the writer
    // waiting for a text they could already read. The page layout set after
    // the text has it all coloured again, so the deferring lasts until then.
    if (onPool && shown->body().size() > m_loadOnPoolFrom) {
        startLoading(*shown);
        return;
    }
    const bool proofreadLater = shown->body().size() > kProofreadLaterFrom;
    m_proofreadingHighlighter->setDeferring(proofreadLater);
    setBodyText(*shown);
    finishShowing(shown, proofreadLater);
    Q_EMIT documentShown(id);
}

DocumentEditor::ViewState DocumentEditor::viewState() const
{
    const QTextCursor cursor = textCursor();
    return { cursor.position(), cursor.anchor(), verticalScrollBar()->value(), horizontalScrollBar()->value() };
}

void DocumentEditor::restoreViewState(const ViewState &state)
{
    const int last = std::max(0, document()->characterCount() - 1);
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(state.anchor, 0, last));
    cursor.setPosition(std::clamp(state.position, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(state.vertical);
    horizontalScrollBar()->setValue(state.horizontal);
}

void DocumentEditor::followObjects(const std::vector<ContentId> &changed, const std::vector<ContentId> &removed)
{
    if (m_currentId.isNull() || m_loading)
        return;
    const auto holds
        = [this](const std::vector<ContentId> &ids) { return std::binary_search(ids.begin(), ids.end(), m_currentId); };
    if (holds(removed)) {
        // Taken out (a deletion, an undone creation): the editor lets go of
        // it. Its text went into the history with the step that took it.
        if (!shownDocument()) {
            setPending(false);
            showDocument(ContentId());
        }
        return;
    }
    // A change while the text loads is found when it arrives: it is then
    // made again from what is stored.
    if (!holds(changed) || m_loadUnderWay)
        return;
    const Document *shown = shownDocument();
    if (!shown)
        return;
    if (int(shown->kind()) != m_shownKind || shown->isLocked() != m_shownLocked) {
        // A new kind or lock shows the document afresh, as the writer left it.
        const ViewState state = viewState();
        commit();
        const ContentId id = m_currentId;
        m_currentId = ContentId();
        showDocument(id);
        restoreViewStateWhenShown(state);
        return;
    }
    if (shown->body() != m_shownBody || int(shown->bodyFormat()) != m_shownFormat)
        followStoredBody(*shown);
}

void DocumentEditor::followStoredBody(const Document &shown)
{
    const ViewState state = viewState();
    const bool typed = m_pending;
    const QString base = m_shownBody;
    const QString typedText = typed ? typedBody().text : QString();
    m_loading = true;
    setBodyText(shown);
    finishLoading(&shown);
    if (typed)
        showMergedTyping(base, typedText, shown.body());
    restoreViewState(state);
    refreshMentions();
}

void DocumentEditor::showMergedTyping(const QString &base, const QString &typed, const QString &stored)
{
    // Typing the change did not know of is merged with it line by line;
    // where both touched the same lines, both versions stay.
    const std::vector<app::persistence::MergeChunk> chunks = app::persistence::threeWayMerge(base, typed, stored);
    const QString merged = app::persistence::mergedTextWithMarkers(chunks, tr("typed here"), tr("changed elsewhere"));
    m_loading = true;
    holdLayout();
    if (m_sourceMode || isScreenplay())
        setPlainText(merged);
    else {
        setHtml(markdownToEditorHtml(merged));
        rebuildEmbeds();
        rebuildFootnoteRefs();
        renumberFootnotes();
    }
    splitLongParagraphs();
    releaseLayout();
    m_loading = false;
    setPending(true);
}

void DocumentEditor::followReplacedProject()
{
    // The replaced project's objects are gone: the same document of the new
    // project is shown where the writer was, and its names read again.
    const ContentId id = std::exchange(m_replacedId, ContentId());
    const std::optional<std::pair<QString, QString>> typing = std::exchange(m_replacedTyping, std::nullopt);
    m_codexNamesPending = true;
    m_codexNames.reset();
    m_renamedEntities.clear();
    dropMentionMatcher();
    m_currentId = ContentId();
    setPending(false);
    const bool hadFocus = hasFocus();
    // Typing to merge in needs the text at once.
    presentDocument(id, !typing);
    if (!m_currentId.isNull()) {
        // Keys typed while the new project was read (another program's save
        // taken in on a worker) are no less the writer's: they stay, merged
        // with what the new project holds.
        const Document *shown = currentDocument();
        if (typing && shown && !shown->isLocked())
            showMergedTyping(typing->first, typing->second, shown->body());
        restoreViewStateWhenShown(m_replacedView);
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
}

void DocumentEditor::setBodyText(const Document &shown)
{
    // Released by finishLoading, once the font is set too.
    holdLayout();
    const QString &body = shown.body();
    if (shown.kind() == DocumentKind::screenplay || m_sourceMode) {
        setPlainText(body);
        splitLongParagraphs();
        return;
    }
    if (body.isEmpty())
        setHtml(QString());
    else if (shown.bodyFormat() == BodyFormat::html || Qt::mightBeRichText(body))
        setHtml(body);
    else
        setHtml(markdownToEditorHtml(body));
    rebuildEmbeds();
    rebuildFootnoteRefs();
    renumberFootnotes();
    splitLongParagraphs();
}

void DocumentEditor::finishLoading(const Document *shown)
{
    m_shownBody = shown->body();
    m_shownFormat = int(shown->bodyFormat());
    m_shownKind = int(shown->kind());
    m_shownLocked = shown->isLocked();
    // Loading the text may reset the document's font; it is set again.
    applyDocumentFont(shown);
    releaseLayout();
    applyPageLayout();
    updateHighlighter();
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    m_loading = false;
    prepareChunkForms();
}

void DocumentEditor::reloadDocument()
{
    if (m_currentId.isNull())
        return;
    // What was typed goes into the project first; the document is then read
    // again where the writer was.
    commit();
    const ViewState state = viewState();
    const ContentId id = std::exchange(m_currentId, ContentId());
    showDocument(id);
    if (!m_currentId.isNull())
        restoreViewStateWhenShown(state);
}

QString DocumentEditor::markdownToEditorHtml(const QString &markdown)
{
    QString html = app::markup::markdownToHtml(markdown);
    html.replace(QStringLiteral("<del>"), QStringLiteral("<s>"));
    html.replace(QStringLiteral("</del>"), QStringLiteral("</s>"));
    // Qt's importer turns white space after the last block into a space at
    // the end of the text, which would be written back.
    while (!html.isEmpty() && html.back().isSpace())
        html.chop(1);
    return html;
}

QString DocumentEditor::serializeBody() const
{
    // While the text loads, the stored body is what the editor holds.
    if (m_loadUnderWay)
        return m_shownBody;
    if (m_sourceMode || isScreenplay())
        return joinedPlainText();
    std::unique_ptr<QTextDocument> copy(document()->clone());
    joinParagraphParts(copy.get(), paragraphPartStarts());
    return writeRichDocument(copy.get());
}

QString DocumentEditor::writeRichDocument(QTextDocument *document)
{
    struct Replacement
    {
        int position;
        QString text;
    };
    std::vector<Replacement> replacements;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString replacement;
            if (format.objectType() == EmbedObjectType) {
                replacement = app::document::embedReference(
                    format.stringProperty(EmbedTargetProperty), format.stringProperty(EmbedSectionProperty));
            } else if (format.objectType() == FootnoteRefObjectType) {
                replacement = QStringLiteral("[^") + format.stringProperty(FootnoteIdProperty) + u']';
            } else {
                continue;
            }
            const QString text = fragment.text();
            for (int i = 0; i < text.size(); ++i) {
                if (text.at(i) == QChar::ObjectReplacementCharacter)
                    replacements.push_back({ fragment.position() + i, replacement });
            }
        }
    }
    std::sort(replacements.begin(), replacements.end(),
        [](const Replacement &a, const Replacement &b) { return a.position > b.position; });
    for (const Replacement &replacement : replacements) {
        QTextCursor cursor(document);
        cursor.setPosition(replacement.position);
        cursor.setPosition(replacement.position + 1, QTextCursor::KeepAnchor);
        cursor.insertText(replacement.text, QTextCharFormat());
    }
    return app::markup::documentToMarkdown(document);
}

QString DocumentEditor::editorMarkdownOf(const QString &markdown)
{
    QTextDocument document;
    document.setHtml(markdownToEditorHtml(markdown));
    rebuildEmbedsIn(&document);
    rebuildFootnoteRefsIn(&document);
    return writeRichDocument(&document);
}

std::vector<QStringList> DocumentEditor::editorFormsOf(const QStringList &chunks)
{
    // One conversion for the whole text: the chunks stand apart, each
    // followed by a paragraph of a word none of them holds, which the
    // editor writes as it is. Where the forms do not come back one per
    // chunk (a fence left open swallows what follows), each chunk is
    // converted alone.
    QString marker = QStringLiteral("Inkwardenchunkend");
    while (
        std::any_of(chunks.begin(), chunks.end(), [&marker](const QString &chunk) { return chunk.contains(marker); }))
        marker += u'x';
    QString joined;
    for (const QString &chunk : chunks)
        joined += chunk + u"\n\n" + marker + u"\n\n";
    const app::markup::MarkdownChunks written = app::markup::splitMarkdownChunks(editorMarkdownOf(joined));
    std::vector<QStringList> forms;
    forms.reserve(std::size_t(chunks.size()));
    QStringList current;
    for (const QString &piece : written.chunks) {
        if (piece == marker) {
            forms.push_back(std::exchange(current, {}));
            continue;
        }
        current.append(piece);
    }
    if (forms.size() == std::size_t(chunks.size()) && current.isEmpty())
        return forms;
    forms.clear();
    for (const QString &chunk : chunks)
        forms.push_back(app::markup::splitMarkdownChunks(editorMarkdownOf(chunk)).chunks);
    return forms;
}

bool DocumentEditor::mergesTypingChunkwise() const
{
    if (m_sourceMode || isScreenplay() || m_shownFormat != int(BodyFormat::markdown))
        return false;
    // A body that reads as HTML is shown as such, not as Markdown.
    return m_shownBody.size() <= kChunkMergeUpTo && m_shownBody.contains(u'\n') && !Qt::mightBeRichText(m_shownBody);
}

void DocumentEditor::prepareChunkForms()
{
    if (!mergesTypingChunkwise() || (m_chunkForms && m_chunkForms->body == m_shownBody))
        return;
    if (m_chunkFormsRun.running())
        m_oldChunkFormsRuns.push_back(std::exchange(m_chunkFormsRun, {}));
    std::erase_if(m_oldChunkFormsRuns, [](const frame::PoolRun &run) { return !run.running(); });
    auto forms = std::make_shared<ChunkForms>();
    forms->body = m_shownBody;
    m_chunkForms = forms;
    m_chunkFormsRun = frame::startOnPool(
        [forms] { forms->forms = editorFormsOf(app::markup::splitMarkdownChunks(forms->body).chunks); });
}

app::markup::ChunkMerge DocumentEditor::typedBody()
{
    const QString edited = serializeBody();
    if (!mergesTypingChunkwise())
        return { edited, {} };
    prepareChunkForms();
    m_chunkFormsRun.join();
    return app::markup::mergeEditedChunks(m_shownBody, m_chunkForms->forms, edited);
}

void DocumentEditor::setSourceMode(bool on)
{
    if (on == m_sourceMode)
        return;
    // The text changes form: what was typed is taken in first, so the new
    // form starts from the stored text and its own history.
    commit();
    const Document *shown = shownDocument();
    if (!shown || shown->kind() == DocumentKind::screenplay) {
        m_sourceMode = on;
        updateHighlighter();
        Q_EMIT sourceModeChanged(on);
        return;
    }
    if (m_loadUnderWay) {
        // The text on its way is of the other form: it is made again in
        // this one when it arrives.
        m_sourceMode = on;
        Q_EMIT sourceModeChanged(on);
        return;
    }
    if (shown->body().size() > m_loadOnPoolFrom) {
        // A long text is made in the other form on the pool, from the body
        // the commit above left stored, as when it is shown.
        m_sourceMode = on;
        const ContentId id = std::exchange(m_currentId, ContentId());
        presentDocument(id, true);
        Q_EMIT sourceModeChanged(on);
        return;
    }
    const QString text = serializeBody();
    m_loading = true;
    m_sourceMode = on;
    holdLayout();
    if (on) {
        setPlainText(text);
    } else {
        setHtml(markdownToEditorHtml(text));
        rebuildEmbeds();
        rebuildFootnoteRefs();
        renumberFootnotes();
    }
    splitLongParagraphs();
    finishLoading(shown);
    rehighlight();
    Q_EMIT sourceModeChanged(m_sourceMode);
}

void DocumentEditor::updateHighlighter()
{
    const Document *shown = shownDocument();
    const bool markdownMode = m_sourceMode && shown && shown->kind() != DocumentKind::screenplay;
    if (markdownMode) {
        if (m_proofreadingHighlighter->document())
            m_proofreadingHighlighter->setDocument(nullptr);
        const QColor accent = palette().color(QPalette::Link);
        const QColor muted = palette().color(QPalette::PlaceholderText);
        // Each colouring is a pass over the whole text: one, with the right
        // colours, and none again for colours it has already.
        if (!m_markdownHighlighter)
            m_markdownHighlighter = new MarkdownHighlighter(document(), accent, muted);
        else if (m_markdownHighlighter->accentColor() != accent || m_markdownHighlighter->mutedColor() != muted)
            m_markdownHighlighter->setColors(accent, muted);
        m_markdownHighlighter->setParent(this);
        return;
    }
    delete m_markdownHighlighter;
    m_markdownHighlighter = nullptr;
    if (m_proofreadingHighlighter->document() != document())
        m_proofreadingHighlighter->setDocument(document());
}

void DocumentEditor::rehighlight()
{
    if (!m_proofreadingHighlighter || !m_proofreadingHighlighter->document())
        return;
    // Colouring the text anew reports a change of the text, but it is no
    // edit: the project must not turn modified.
    const bool loading = std::exchange(m_loading, true);
    const bool colouring = std::exchange(m_colouring, true);
    m_proofreadingHighlighter->rehighlight();
    m_colouring = colouring;
    m_loading = loading;
}

void DocumentEditor::trackChange()
{
    // Nothing is typed into the empty text shown while one loads.
    if (m_loading || m_loadUnderWay || !m_workspace || m_currentId.isNull())
        return;
    if (m_workspace->project().object(m_currentId)) {
        m_workspace->markModified();
        setPending(true);
    }
}

bool DocumentEditor::event(QEvent *event)
{
    // Undo and Redo with nothing of the text's own to take back are left to
    // the window, whose history holds the typing committed before.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        const bool redo = key->matches(QKeySequence::Redo);
        if ((undo && !document()->isUndoAvailable()) || (redo && !document()->isRedoAvailable())) {
            event->ignore();
            return false;
        }
    }
    return QTextEdit::event(event);
}

int DocumentEditor::wordCount() const
{
    // Several panels ask after the same edit, and the count of a long text
    // is kept with its plain text, which a pause in typing counts again
    // only around what was typed (plainTextSnapshot).
    const QString text = plainTextSnapshot();
    KeptPlainText &kept = *m_plainText;
    if (!kept.words) {
        kept.wordParts = paragraphPartStarts();
        kept.words = countWordsIn(text, kept.wordParts);
    }
    return *kept.words;
}

int DocumentEditor::countWordsIn(QStringView text, const std::vector<int> &starts)
{
    return countWordsAround(text, starts, 0, text.size());
}

int DocumentEditor::countWordsAround(QStringView text, const std::vector<int> &starts, qsizetype from, qsizetype to)
{
    // The words of joinParts(text, starts), counted without making it: the
    // paragraph break before each part is stepped over, and a word goes on
    // across it. A word is counted at its first character.
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'\'' || c == QChar(0x2019); };
    const auto partBreak = [&starts](qsizetype at) { return std::binary_search(starts.begin(), starts.end(), at + 1); };
    qsizetype before = from - 1;
    while (before >= 0 && partBreak(before))
        --before;
    bool inWord = before >= 0 && wordChar(text[before]);
    int count = 0;
    qsizetype at = from;
    const auto countUpTo = [&](qsizetype end) {
        for (; at < end; ++at) {
            const bool isWordChar = wordChar(text[at]);
            if (isWordChar && !inWord)
                ++count;
            inWord = isWordChar;
        }
    };
    // The first part start whose paragraph break lies at or after `from`.
    auto next = std::upper_bound(starts.begin(), starts.end(), from);
    for (; next != starts.end() && *next - 1 < to; ++next) {
        countUpTo(*next - 1);
        at = *next;
    }
    countUpTo(to);
    // The character after: whether a word starts there depends on the
    // characters before it.
    for (; next != starts.end() && *next - 1 == at; ++next)
        at = *next;
    if (at < text.size() && wordChar(text[at]) && !inWord)
        ++count;
    return count;
}

void DocumentEditor::noteContentsChange(int position, int charsRemoved, int charsAdded)
{
    ++m_textRevision;
    if (m_colouring && charsRemoved == charsAdded)
        return;
    const quint64 before = m_charsRevision++;
    if (m_plainText && m_plainText->revision == before && followPlainText(position, charsRemoved, charsAdded))
        m_plainText->revision = m_charsRevision;
    else
        m_plainText.reset();
}

bool DocumentEditor::followPlainText(int position, int removed, int added)
{
    KeptPlainText &kept = *m_plainText;
    const qsizetype lengthBefore = kept.text.size() + (kept.changed ? kept.newTo - kept.oldTo : 0);
    const qsizetype lengthNow = document()->characterCount() - 1;
    // Qt counts the closing paragraph break of the whole text into an edit
    // that reaches the end (setting the text, for one); it is never part of
    // the plain text.
    const qsizetype gone = std::min<qsizetype>(removed, lengthBefore - position);
    const qsizetype come = lengthNow - (lengthBefore - gone);
    if (position < 0 || gone < 0 || come < 0 || come > added || position + come > lengthNow)
        return false;
    if (!kept.changed) {
        kept.changed = true;
        kept.from = position;
        kept.oldTo = position + gone;
        kept.newTo = position + come;
        return true;
    }
    // The span now is the union of the one before and this edit's, in the
    // positions of the text before the edit; what lies after it is the kept
    // text's as before.
    const qsizetype end = std::max<qsizetype>(kept.newTo, position + gone);
    kept.oldTo += end - kept.newTo;
    kept.from = std::min<qsizetype>(kept.from, position);
    kept.newTo = end - gone + come;
    return true;
}

namespace {

// The characters of the document's [from, to) as toPlainText gives them:
// read block by block, as they are stored, then its separators made line
// breaks and its no-break spaces spaces.
QString plainTextBetween(const QTextDocument *document, qsizetype from, qsizetype to)
{
    QString text;
    text.reserve(to - from);
    for (QTextBlock block = document->findBlock(int(from)); block.isValid() && block.position() < to;
         block = block.next()) {
        const qsizetype start = block.position();
        const QString inBlock = block.text();
        const qsizetype first = std::max(from, start);
        const qsizetype last = std::min(to, start + inBlock.size());
        if (last > first)
            text += QStringView(inBlock).sliced(first - start, last - first);
        const qsizetype separator = start + block.length() - 1;
        if (separator >= from && separator < to)
            text += document->characterAt(int(separator));
    }
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0xfdd0: // where a frame begins
        case 0xfdd1: // where a frame ends
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

// Whether the part starts before an edit of [from, oldTo), now [from,
// newTo), and after it are the same away from the edit: those up to `from`
// where they were, those after it moved by its change of length. Only then
// does the word count change only around the edit.
bool partsAgreeAround(
    const std::vector<int> &before, const std::vector<int> &after, qsizetype from, qsizetype oldTo, qsizetype newTo)
{
    const auto leadBefore = std::upper_bound(before.begin(), before.end(), from);
    const auto leadAfter = std::upper_bound(after.begin(), after.end(), from);
    if (!std::equal(before.begin(), leadBefore, after.begin(), leadAfter))
        return false;
    return std::equal(std::upper_bound(before.begin(), before.end(), oldTo), before.end(),
        std::upper_bound(after.begin(), after.end(), newTo), after.end(),
        [oldTo, newTo](int a, int b) { return a - oldTo == b - newTo; });
}

} // namespace

QString DocumentEditor::plainTextSnapshot() const
{
    if (m_plainText && m_plainText->revision == m_charsRevision && m_plainText->changed) {
        KeptPlainText &kept = *m_plainText;
        const QString between = plainTextBetween(document(), kept.from, kept.newTo);
        const QStringView before = QStringView(kept.text).first(kept.from);
        const QStringView after = QStringView(kept.text).sliced(kept.oldTo);
        const qsizetype length = before.size() + between.size() + after.size();
        kept.changed = false;
        // The words of the text before the patch, less those it can change;
        // what the patched text has there is counted back in below.
        std::optional<int> words = std::exchange(kept.words, std::nullopt);
        // A patch that replaces most of the text (another document shown
        // in its place) is counted afresh when asked: counting the words
        // it took away would read all of a long text gone.
        if (2 * (kept.oldTo - kept.from) > kept.text.size())
            words.reset();
        if (words)
            *words -= countWordsAround(kept.text, kept.wordParts, kept.from, kept.oldTo);
        if (length != document()->characterCount() - 1) {
            m_plainText.reset();
            words.reset();
        } else if (between.size() != kept.oldTo - kept.from
            || QStringView(kept.text).sliced(kept.from, between.size()) != between) {
            // (Edits that put back what was there, a format or a letter typed
            // and taken back, leave the text, and whoever holds it, as they
            // are.)
            letGoOfStaleTexts();
            if (kept.text.isDetached()) {
                // The editor's alone: the tail moves in the memory it has.
                kept.text.replace(kept.from, kept.oldTo - kept.from, between);
            } else {
                // Still shared (a reader on the GUI thread holds it): made
                // anew in one copy, where replacing would copy it whole and
                // then move its tail.
                QString made;
                made.reserve(length);
                made.append(before);
                made.append(between);
                made.append(after);
                kept.text = std::move(made);
            }
        }
        if (words) {
            std::vector<int> parts = paragraphPartStarts();
            if (partsAgreeAround(kept.wordParts, parts, kept.from, kept.oldTo, kept.newTo)) {
                kept.words = *words + countWordsAround(kept.text, parts, kept.from, kept.newTo);
                kept.wordParts = std::move(parts);
            }
        }
    }
    if (!m_plainText || m_plainText->revision != m_charsRevision)
        m_plainText.emplace(KeptPlainText { m_charsRevision, toPlainText() });
    return m_plainText->text;
}

std::shared_ptr<LentText> DocumentEditor::lendPlainText() const
{
    return lend(plainTextSnapshot());
}

std::shared_ptr<LentText> DocumentEditor::lend(QString text) const
{
    auto lent = std::make_shared<LentText>(std::move(text));
    std::erase_if(m_lentTexts, [](const std::weak_ptr<LentText> &held) { return held.expired(); });
    m_lentTexts.push_back(lent);
    return lent;
}

void DocumentEditor::letGoOfStaleTexts() const
{
    // Jobs on the pool that have not copied the text yet, queued or
    // copying it, are for a text gone now; a copy under way is left at its
    // next piece, so this waits for a piece at most.
    for (const std::weak_ptr<LentText> &held : std::exchange(m_lentTexts, {})) {
        if (const std::shared_ptr<LentText> lent = held.lock())
            lent->takeBack();
    }
    // The text searched for mentions, or they were found in, is an older
    // one: not the shown text's any more, it is let go of.
    const QChar *kept = m_plainText->text.constData();
    if (m_searchedText.constData() == kept)
        m_searchedText = QString();
    if (m_mentionsText.constData() == kept)
        m_mentionsText = QString();
}

void DocumentEditor::refreshMentions()
{
    const bool searchable = m_workspace && isEnabled();
    // Mentions found in a text of another length are for a text gone since:
    // they are let go of before the text is read, so that the kept text,
    // the editor's alone again, takes the typing in place rather than being
    // copied whole while they still share it.
    if (!m_mentionsText.isNull() && m_mentionsText.size() != document()->characterCount() - 1)
        forgetMentions();
    QString text = searchable ? plainTextSnapshot() : QString();
    // The same text searched with the same names finds what is shown: kept,
    // rather than searched again (a long text's mentions would go missing
    // meanwhile). Nor is a search of this very text, still on the pool,
    // started over: the refresh after a long text is shown would otherwise
    // throw away the search the showing started.
    const bool unchanged = m_mentionMatcher && !m_mentions.empty() && sameText(text, m_mentionsText);
    const bool underWay = searchable && !m_searchedText.isNull() && sameText(text, m_searchedText);
    bool found = false;
    if (!unchanged && !underWay) {
        forgetMentions();
        if (searchable) {
            std::vector<app::document::MentionName> names;
            if (!m_mentionMatcher)
                names = app::document::readMentionNames(m_workspace->project(), &m_workspace->libraries());
            if (text.size() > kProofreadLaterFrom || names.size() >= kMentionNamesOnPoolFrom) {
                startMentions(std::move(text), std::move(names));
            } else {
                if (!m_mentionMatcher) {
                    m_mentionMatcher = std::make_shared<app::document::MentionMatcher>(names);
                    m_mentionNames = std::move(names);
                }
                m_mentions = m_mentionMatcher->findMentions(text);
                m_mentionsText = std::move(text);
                found = true;
            }
        } else {
            // Nothing is shown, so no mentions are on their way.
            m_mentionsAwaited = false;
        }
    }
    updateExtraSelections();
    renumberFootnotes();
    // A search on the pool was overtaken by this one: whoever waits for its
    // mentions is told of these instead, or they would wait for ever.
    if (found && std::exchange(m_mentionsAwaited, false))
        Q_EMIT mentionsFound();
}

namespace {

// What the editor shows in place of an image it will not read: a framed
// grey square. It must not be a null image: Qt's image handler then loads
// the name itself, a relative one against the program's current folder.
QImage refusedImage()
{
    static const QImage image = [] {
        QImage drawn(24, 24, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor(0xd0, 0xd0, 0xd0));
        QPainter painter(&drawn);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(0, 0, 23, 23);
        painter.drawLine(4, 4, 19, 19);
        painter.drawLine(19, 4, 4, 19);
        return drawn;
    }();
    return image;
}

} // namespace

QVariant DocumentEditor::loadResource(int type, const QUrl &name)
{
    if (name.toString().startsWith(QStringLiteral("data:"), Qt::CaseInsensitive))
        return QTextEdit::loadResource(type, name);
    return projectResource(document()->baseUrl(), type, name);
}

QVariant DocumentEditor::projectResource(const QUrl &base, int type, const QUrl &name)
{
    // Only what the project holds is shown: a file inside the project folder,
    // or an inline data image. A refusal, or a file that is no readable
    // image, answers with a placeholder rather than no image, so the text
    // document does not go and read the file itself.
    const QString text = name.toString();
    if (text.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive))
        return {};
    const QVariant refused = QVariant::fromValue(refusedImage());
    if (base.isEmpty() || !base.isLocalFile())
        return refused;
    QString file;
    if (app::markup::isContainedImageName(text))
        file = base.resolved(name).toLocalFile();
    else if (name.isLocalFile())
        file = name.toLocalFile();
    const QString folder = QDir::cleanPath(base.toLocalFile());
    file = QDir::cleanPath(file);
    if (file.isEmpty() || !file.startsWith(folder + u'/'))
        return refused;
    // A link inside the project that leads out of it is refused as well.
    const QString real = QFileInfo(file).canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || realFolder.isEmpty() || !real.startsWith(realFolder + u'/'))
        return refused;
    QFile source(real);
    if (!source.open(QIODevice::ReadOnly))
        return refused;
    QByteArray bytes = source.readAll();
    if (type == QTextDocument::ImageResource && QImage::fromData(bytes).isNull())
        return refused;
    return bytes;
}

} // namespace iw::desktop::editor
