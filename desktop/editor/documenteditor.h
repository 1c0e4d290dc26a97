#pragma once

#include "app/document/mentionindex.h"
#include "app/markup/markdownchunks.h"
#include "app/style/sharedlistspellchecker.h"
#include "core/foundation/id.h"
#include "desktop/frame/poolrun.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCompleter;
class QImage;
class QMenu;
class QStringListModel;
class QTextDocument;

namespace iw::core::document {
class Document;
}
namespace iw::app::style {
struct StyleSuppressions;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::frame {
class LentText;
}

namespace iw::desktop::editor {

using frame::LentText;

class EmbedTextObject;
class FootnoteRefTextObject;
class MarkdownHighlighter;
class ProofreadingHighlighter;

using MentionRange = app::document::Mention;

// The widget of the "Editor" dock: shows one manuscript document of the open
// project at a time. Prose and notes are edited as rich text and written back
// as the project's Markdown dialect; screenplays, and every document in
// source mode, as their stored text. Embeds and footnote references are
// single object characters drawn by handlers of their own.
//
// What the writer types is held by the text document, with its own
// history, until commit() takes it into the project as one undo step
// ("Typing in “Title”"); the owner commits before anything else reads,
// changes, saves or replaces the project, so the typing is always the newest
// change and the text document's history never reaches below the last
// commit (it is cleared there). Typing marks the workspace modified; an
// unedited document is never written back. The editor follows the project's
// change events: a change of the shown document by anything else (an undo,
// a tool, another program's save taken in) shows the new text with the
// cursor and scroll position kept, and a replaced project shows the same
// document again. The one other edit that reaches the project's stack is an
// image taken into the project, which adds its media object. The workspace
// is not owned; the owner calls setWorkspace(nullptr) before destroying it.
// GUI thread only.
// The member functions are defined by concern: documenteditor.cpp (showing
// and writing back), _objects (embeds and footnotes), _entities (links,
// mentions, completion), _proofreading (context menu, dictionary, typing
// aids), _formatting (formatting, keys, paste, images), _view (fonts, zoom,
// page view, focus and centred caret).
class DocumentEditor : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int EmbedObjectType = QTextFormat::UserObject + 1; // 0x1001
    static constexpr int FootnoteRefObjectType = QTextFormat::UserObject + 2; // 0x1002
    static constexpr int EmbedTargetProperty = QTextFormat::UserProperty + 1;
    static constexpr int EmbedSectionProperty = QTextFormat::UserProperty + 2;
    static constexpr int FootnoteIdProperty = QTextFormat::UserProperty + 3;
    // On the block formats of a paragraph shown in parts: the part goes on
    // in the next block, or goes on from the block before.
    static constexpr int ParagraphGoesOnProperty = QTextFormat::UserProperty + 4;
    static constexpr int ParagraphGoesOnFromProperty = QTextFormat::UserProperty + 5;

    explicit DocumentEditor(QWidget *parent = nullptr);
    ~DocumentEditor() override;

    // Showing and writing back.
    void setWorkspace(app::workspace::Workspace *workspace);
    app::workspace::Workspace *workspace() const { return m_workspace; }
    void showDocument(core::foundation::ContentId id);
    // Takes the text typed since the last commit into the project as one
    // undo step; does nothing when nothing was typed.
    void commit();
    bool hasPendingEdits() const { return m_pending; }
    void reloadDocument();
    QString serializeBody() const;
    core::document::Document *currentDocument() const;
    core::foundation::ContentId currentId() const { return m_currentId; }
    void setSourceMode(bool on);
    bool isSourceMode() const { return m_sourceMode; }
    void rehighlight();
    // The rich-text form of a Markdown body (strike-through as <s>).
    static QString markdownToEditorHtml(const QString &markdown);
    // What a view of a document of the project whose folder is `base` (a
    // file URL) shows for the resource `name`: the bytes of an image inside
    // that folder, or a placeholder image for any other name, never no
    // value, or Qt's image handler would load the name itself. A data URL
    // answers with no value, for the text document to decode.
    static QVariant projectResource(const QUrl &base, int type, const QUrl &name);
    // The Markdown the editor writes for a Markdown text shown in rich text
    // and left unedited. Any thread: builds a text document of its own.
    static QString editorMarkdownOf(const QString &markdown);
    // editorMarkdownOf for each chunk, as chunks of its own (none for a
    // chunk the editor drops). Any thread.
    static std::vector<QStringList> editorFormsOf(const QStringList &chunks);
    // The words of the shown text, counted as the status bar shows them.
    int wordCount() const;
    // A paragraph longer than this many characters is shown as several
    // blocks: Qt lays a block out whole, at every change of it, which takes
    // seconds for a line of megabytes. The parts end after a space (at the
    // bound itself where there is none, never inside a surrogate pair) and
    // are one paragraph again wherever the text is read: what is written
    // back, the word count, the plain text. Takes effect at the next
    // showing.
    void setLongParagraphBound(int characters) { m_longParagraphBound = std::max(characters, 2); }
    int longParagraphBound() const { return m_longParagraphBound; }
    // A stored body longer than this many characters is made into a text
    // document on the pool: meanwhile the editor is empty, read-only and
    // says it is loading, and documentShown follows once the text is in.
    // Nothing is typed or committed into it meanwhile; a document chosen
    // meanwhile overtakes it. Takes effect at the next showing.
    void setLoadOnPoolFrom(qsizetype characters) { m_loadOnPoolFrom = std::max<qsizetype>(characters, 0); }
    // Whether the shown document's text is still being made on the pool.
    bool isLoading() const { return m_loadUnderWay != nullptr; }
    // The shown text as plain text, each paragraph shown in parts as one
    // line.
    QString joinedPlainText() const;
    // The positions where a paragraph shown in parts goes on in a block of
    // its own, ascending: the parts the writer's edits left as they were.
    // The block before each is the same paragraph.
    std::vector<int> paragraphPartStarts() const;
    // The shown text as toPlainText gives it, made once per change of its
    // characters and shared by everyone who reads it meanwhile (colouring
    // changes no character); a text loaded on the pool arrives with it.
    QString plainTextSnapshot() const;
    // The same text lent to one job on the pool (LentText): the job copies
    // it there, a piece at a time, and the editor takes it back before it
    // next changes the text, so a job still queued or copying never makes
    // the pause after a keystroke copy all of it on the GUI thread, nor wait
    // for its copy.
    std::shared_ptr<LentText> lendPlainText() const;

    // The highlighter of the shown text; a text loaded on the pool brings
    // its own, which replaces the one before.
    ProofreadingHighlighter *proofreadingHighlighter() const { return m_proofreadingHighlighter; }
    MarkdownHighlighter *markdownHighlighter() const { return m_markdownHighlighter; }
    app::style::SharedListSpellChecker &spellChecker() { return m_spellChecker; }

    // Embeds and footnote references.
    void rebuildEmbeds();
    void rebuildFootnoteRefs();
    // The same for a document of one's own (any thread).
    static void rebuildEmbedsIn(QTextDocument *document);
    static void rebuildFootnoteRefsIn(QTextDocument *document);
    void renumberFootnotes();
    void refreshEmbeds();
    void insertEmbed(const QString &target);
    void insertFootnoteRef(const QString &id);
    QStringList footnoteIds() const;
    void selectFootnoteRef(const QString &id);
    void removeFootnoteRefs(const QString &id);
    core::foundation::ContentId embedTargetAt(QPoint viewportPos) const;
    const QHash<QString, int> &footnoteNumbers() const { return m_footnoteNumbers; }

    // Entity links, mentions and completion.
    void linkSelectionToObject(core::foundation::ContentId id);
    core::foundation::ContentId entityAt(QPoint viewportPos) const;
    void nextMention();
    void previousMention();
    std::vector<MentionRange> sortedMentions() const;
    void selectMention(const MentionRange &mention);
    // Reads every codex name again: the completer's, the dictionary's and
    // the mentions'. A rename of entities alone is followed by the editor
    // itself, which changes only their names (see followRenamedEntities).
    void reloadCodexNames();
    void updateCompleterNames();
    void addCodexNamesToDictionary();
    // The codex's names reach the dictionary and the completer when a
    // document is first shown or completed in, not when a project is bound.
    void ensureCodexNames();
    // The same, sorted on the pool and taken in when ready (or when
    // ensureCodexNames is called meanwhile): for a long text shown at once.
    void startCodexNames();
    void insertCompletion(const QString &completion);
    // Finds the codex's names in the shown text. A long text, or a first
    // search over a large codex (whose matcher takes a while to build), is
    // searched on the pool: the mentions are empty until mentionsFound.
    void refreshMentions();
    const std::vector<MentionRange> &mentions() const { return m_mentions; }
    // Whether the shown text's mentions are still being searched on the
    // pool: mentionsFound follows, whichever search ends up finding them.
    bool mentionsPending() const { return m_mentionsAwaited; }
    // Counts the mention matchers let go of: one is let go of when the
    // names are read again in full, not when entities are renamed.
    quint64 mentionMatcherGeneration() const { return m_mentionMatcherGeneration; }
    QCompleter *completer() const { return m_completer; }

    // Context menu, dictionary and typing aids.
    bool addSpellingActions(
        QMenu *menu, QAction *before, const QString &blockText, int blockPosition, int positionInBlock);
    bool addStyleIssueActions(
        QMenu *menu, QAction *before, const QString &blockText, int blockPosition, int positionInBlock);
    void addToDictionary(const QString &word);
    void loadUserDictionary();
    static QString userDictionaryPath();
    // Starts decoding the English word list every editor shares on a pool
    // thread, once per program; nothing else starts it. An editor built
    // before or meanwhile shows its text at once, takes the list when it
    // arrives and checks its text again then. GUI thread.
    static void prepareWordList();
    // The shared list's future, finished once the decode prepareWordList
    // started has ended.
    static app::style::SharedWordListFuture wordList();
    // Starts the shared list if nothing has, waits for it and takes it now:
    // for the self-test, which needs it, never on the way to showing the
    // window.
    void waitForWordList();
    void setSpellCheckEnabled(bool on);
    void setStyleSuppressions(app::style::StyleSuppressions *suppressions);
    void setAutoCorrect(bool on);
    bool autoCorrect() const { return m_autoCorrect; }
    bool insertSmartQuote(QKeyEvent *event);
    void autoCorrectAfterTyping(const QString &typed);
    bool selfTestProofreadingMenu();
    // The menu the context-menu event shows, built for a viewport point; the
    // caller owns it.
    QMenu *buildContextMenu(QPoint viewportPos);

    // Formatting.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikethrough();
    void toggleSuperscript();
    void toggleSubscript();
    void setTextColor(const QColor &colour);
    void setHighlightColor(const QColor &colour);
    void setFontFamily(const QString &family);
    void setFontPointSize(double size);
    void clearFormatting();
    void applyParagraphStyle(int index);
    static QStringList paragraphStyleNames();
    void setBlockAlignment(Qt::Alignment alignment);
    void setLineHeight(int percent);
    void changeIndent(int delta);
    void toggleBlockQuote();
    void insertBulletList();
    void insertNumberedList();
    void insertTable(int rows, int columns);
    void insertTableRow(bool before);
    void insertTableColumn(bool before);
    void deleteTableRow();
    void deleteTableColumn();
    void insertHorizontalRule();
    void insertPageBreak();
    void clearPageBreak();
    void insertLink(const QString &url, const QString &text);
    void insertTextAtCursor(const QString &text);
    void wrapSelection(const QString &prefix, const QString &suffix);
    void selectRange(int start, int length);
    void selectOccurrence(const QRegularExpression &pattern, int n);
    bool insertImageFile(const QString &path);
    void showResizeImageDialog(QTextCursor imageCursor);
    // The width the resize dialog stores, worked out apart from the dialog:
    // the format of the image at the cursor gets the width and, when asked
    // and the old size is known, the height that keeps the aspect ratio.
    void resizeImage(QTextCursor imageCursor, int width, bool keepAspectRatio);

    // View modes, fonts and zoom.
    void applyDocumentFont(const core::document::Document *document);
    void setEditorFont(const QString &family, int pointSize);
    void zoomBy(int delta);
    void zoomIn();
    void zoomOut();
    void resetZoom();
    int zoomSteps() const { return m_zoomSteps; }
    void setPageView(bool on);
    bool pageView() const { return m_pageView; }
    void setCenteredCaretMode(bool on);
    void setFocusMode(bool on);
    bool focusMode() const { return m_focusMode; }
    int pageMargin() const;
    void applyPageLayout();
    void updatePageSize();
    void centerCursorLine();
    void updateExtraSelections();

Q_SIGNALS:
    void documentShown(core::foundation::ContentId id);
    void documentCommitted(core::foundation::ContentId id);
    void sourceModeChanged(bool on);
    void embedActivated(core::foundation::ContentId target);
    void footnoteActivated(const QString &id);
    void entityLinkActivated(core::foundation::ContentId target);
    void createEntityRequested(const QString &name);
    void linkToEntityRequested(const QString &name);
    void styleIgnoresChanged();
    void rewriteRangeRequested(int start, int length, const QString &why);
    // Typing started (true) or was committed or dropped with its document
    // (false).
    void pendingEditsChanged(bool pending);
    // The mentions of the shown text were taken in after a search on the
    // pool was started for it (by that search or by one that overtook it).
    void mentionsFound();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QVariant loadResource(int type, const QUrl &name) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Where the writer was: the cursor, its anchor and both scroll bars.
    struct ViewState
    {
        int position = 0;
        int anchor = 0;
        int vertical = 0;
        int horizontal = 0;
    };
    ViewState viewState() const;
    void restoreViewState(const ViewState &state);
    // The project's change events for the shown document.
    void followObjects(const std::vector<core::foundation::ContentId> &changed,
        const std::vector<core::foundation::ContentId> &removed);
    void followReplacedProject();
    // Shows the document's stored text again where the writer was, for a
    // change that reached it from elsewhere; text typed meanwhile is merged
    // line by line with that change, never dropped.
    void followStoredBody(const core::document::Document &shown);
    // Shows the three-way merge of typing not yet committed (typed, over the
    // stored base) with the stored body now shown; the typing stays pending.
    void showMergedTyping(const QString &base, const QString &typed, const QString &stored);
    void setPending(bool pending);
    // What commit writes: the typed text over the stored Markdown, each
    // chunk the writer left alone as stored (mergeEditedChunks), the rest in
    // the editor's form.
    app::markup::ChunkMerge typedBody();
    // Whether typedBody keeps the stored chunks: rich text over a Markdown
    // body of more than one chunk and of a size the pool converts quickly.
    bool mergesTypingChunkwise() const;
    // Starts working out the editor's form of the stored body's chunks on
    // the pool, unless known already, so that the first commit finds it.
    void prepareChunkForms();
    // Markdown with its object characters (embeds, footnote references)
    // written out as their markers; the document is changed on the way.
    static QString writeRichDocument(QTextDocument *document);
    void updateHighlighter();
    void trackChange();
    void setBodyText(const core::document::Document &document);
    // While the text is set and split, nothing is laid out (a page of no
    // size); releaseLayout() gives the page back, and Qt lays the text out
    // a few blocks at a time from there.
    void holdLayout();
    void releaseLayout();
    // Shows every paragraph longer than the bound in parts (see
    // setLongParagraphBound); the text was just set, with the layout held.
    void splitLongParagraphs();
    // The same for a text document of one's own, with nothing listening
    // (any thread): the cursors at the parts after each paragraph's first,
    // sorted.
    static std::vector<QTextCursor> splitLongParagraphsIn(QTextDocument *document, qsizetype bound);
    // Colours the parts of paragraphs just split: now for a short text, a
    // few at a time after it is shown for a long one.
    void proofreadSplitParts(const std::vector<QTextBlock> &split);
    // Loading a long body on the pool (setLoadOnPoolFrom).
    struct LoadedBody;
    void startLoading(const core::document::Document &shown);
    // Any thread: makes the load's text document.
    static void makeLoadedDocument(LoadedBody &loaded);
    void takeLoaded(const std::shared_ptr<LoadedBody> &loaded);
    // Lets go of the load under way, if any; its text is not shown.
    void dropLoading();
    // Shows a text document made elsewhere in place of the one shown, with
    // its layout held; the editor owns it from here.
    void adoptDocument(QTextDocument *made);
    // What a showing leaves to do when its text is in place.
    void finishShowing(const core::document::Document *shown, bool proofreadLater);
    static std::vector<int> partStartsOf(const std::vector<QTextCursor> &parts);
    // The plain text with the paragraph break before each part start taken
    // out.
    static QString joinParts(const QString &text, const std::vector<int> &starts);
    // The words of joinParts(text, starts), as the status bar counts them.
    static int countWordsIn(QStringView text, const std::vector<int> &starts);
    // The words of joinParts(text, starts) that begin in [from, to) or at
    // the first character after it: all of the count an edit of [from, to)
    // can change.
    static int countWordsAround(QStringView text, const std::vector<int> &starts, qsizetype from, qsizetype to);
    void noteContentsChange(int position, int charsRemoved, int charsAdded);
    // Equal texts; one shared copy is known equal without reading it.
    static bool sameText(const QString &a, const QString &b)
    {
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    }
    // Joins the parts at those positions (of the same text) into their
    // paragraphs again.
    static void joinParagraphParts(QTextDocument *document, const std::vector<int> &starts);
    // The end of every showing and mode switch: font, layout, highlighter, a
    // fresh undo history, change tracking back on.
    void finishLoading(const core::document::Document *shown);
    // The shown document, of the project or of a mounted library.
    const core::document::Document *shownDocument() const;
    bool isScreenplay() const;
    bool typingAidsOn() const;
    bool isEditableProjectDocument() const;
    void updateCompletion();
    QTextCursor wordBeforeCaret() const;
    // The footnote id of the reference at or just after the point; empty when none.
    QString footnoteAt(QPoint viewportPos) const;
    QTextCharFormat objectFormatNear(QPoint viewportPos, int objectType) const;
    void mergeFormat(const QTextCharFormat &format);
    bool insertPastedImage(const QImage &image);

    app::workspace::Workspace *m_workspace = nullptr;
    QMetaObject::Connection m_objectsConnection;
    QMetaObject::Connection m_replacingConnection;
    QMetaObject::Connection m_replacedConnection;
    core::foundation::ContentId m_currentId;
    // The shown document's body, format, kind and lock as last shown or
    // committed: a change event that leaves them as they are needs no new
    // text.
    QString m_shownBody;
    int m_shownFormat = 0;
    int m_shownKind = 0;
    bool m_shownLocked = false;
    // Typed since the last show or commit.
    bool m_pending = false;
    // Across a replacement of the project: the document to show again and
    // where the writer was in it.
    core::foundation::ContentId m_replacedId;
    ViewState m_replacedView;
    // Typing not yet committed when the project was replaced, and the body
    // it was typed over: carried into the same document of the new project.
    std::optional<std::pair<QString, QString>> m_replacedTyping;
    bool m_loading = false;
    QString m_editorFontFamily;
    int m_editorFontSize = 0;
    app::style::SharedListSpellChecker m_spellChecker;
    bool m_spellCheckEnabled = true;
    app::style::StyleSuppressions *m_styleSuppressions = nullptr;
    ProofreadingHighlighter *m_proofreadingHighlighter = nullptr;
    MarkdownHighlighter *m_markdownHighlighter = nullptr;
    EmbedTextObject *m_embedObject = nullptr;
    FootnoteRefTextObject *m_footnoteObject = nullptr;
    QHash<QString, int> m_footnoteNumbers;
    // The codex's names made ready for searching, built when a shown text
    // first needs them (on the pool for a large codex) and shared with the
    // searches on the pool.
    std::shared_ptr<app::document::MentionMatcher> m_mentionMatcher;
    // The names m_mentionMatcher was built from, as readMentionNames gave
    // them and renames changed them since (empty while there is none). The
    // matcher is changed in place only while no search on the pool holds
    // it; otherwise a copy is changed.
    std::vector<app::document::MentionName> m_mentionNames;
    // Counts the matchers let go of (another project, names changed): one
    // built for an older count is not kept.
    quint64 m_mentionMatcherGeneration = 0;
    // The latest search started on the pool, and what it was started for:
    // a result of an older search, or one for a text edited since, is not
    // shown.
    frame::PoolRun m_mentionsRun;
    quint64 m_mentionsSerial = 0;
    quint64 m_textRevision = 0;
    // Moves at every change of the characters, not at colouring (a change
    // of no length's worth of characters while m_colouring is set); the
    // plain text and the word count are kept until it moves.
    quint64 m_charsRevision = 0;
    bool m_colouring = false;
    // The plain text as last made and the characters' revision it is kept
    // for. An edit is not copied in at once: the span it touched (from the
    // first to the last changed character of all edits since) is noted, and
    // the next read puts the document's characters there into the kept
    // text, so that a pause in typing in a long text reads the few
    // characters typed, not all of it.
    struct KeptPlainText
    {
        quint64 revision = 0;
        QString text;
        // The text now is `text` with [from, oldTo) replaced by the
        // document's [from, newTo).
        bool changed = false;
        qsizetype from = 0;
        qsizetype oldTo = 0;
        qsizetype newTo = 0;
        // The words of `text` and the part starts they were counted with,
        // once counted: a patch counts again only around what it changed,
        // while the parts away from it stay as they were.
        std::optional<int> words {};
        std::vector<int> wordParts {};
    };
    mutable std::optional<KeptPlainText> m_plainText;
    // The kept text as lent to jobs on the pool, taken back before it is
    // changed.
    mutable std::vector<std::weak_ptr<LentText>> m_lentTexts;
    std::shared_ptr<LentText> lend(QString text) const;
    // Before the kept text takes an edit in: takes it back from the jobs on
    // the pool that have not copied it yet, and lets go of the shares of it
    // kept for what was found in it.
    void letGoOfStaleTexts() const;
    // Notes an edit of the document's [position, position + removed),
    // which now holds `added` characters, in the kept text's span; false
    // when the edit does not fit the text kept (it is made afresh then).
    bool followPlainText(int position, int removed, int added);
    struct FoundMentions;
    void startMentions(QString text, std::vector<app::document::MentionName> names);
    void takeMentions(const std::shared_ptr<FoundMentions> &found);
    void dropMentionMatcher();
    void forgetMentions();
    // The text of the search on the pool whose mentions will be shown (null
    // when none is), and whether mentionsFound is owed: set when a search
    // starts on the pool, cleared when the shown text's mentions are told,
    // by whichever search found them, or when nothing is shown.
    mutable QString m_searchedText;
    bool m_mentionsAwaited = false;
    static constexpr size_t kMentionNamesOnPoolFrom = 2000;
    bool m_codexNamesPending = false;
    // The codex's names being sorted on the pool (startCodexNames).
    struct CodexNames
    {
        std::vector<QString> completer; // the project's entity names, sorted by the pool
        QStringList words; // the words of every name and category, for the dictionary
    };
    std::shared_ptr<CodexNames> m_codexNames;
    frame::PoolRun m_codexNamesRun;
    void takeCodexNames(const std::shared_ptr<CodexNames> &names);
    // The project's entity names the completer lists, with the entity each
    // is of, in id order (rank 0 each): what a rename took from the
    // completer is known from here. Empty until the completer is filled.
    std::vector<app::document::MentionName> m_completerNames;
    // The entities renamed since the last turn of the event loop, followed
    // once on the next (followRenamedEntities).
    std::vector<core::foundation::ContentId> m_renamedEntities;
    void noteRenamedEntities(const std::vector<core::foundation::ContentId> &renamed);
    // Changes only the names of the entities renamed: in the completer, the
    // dictionary and the mention matcher; the shown text is searched again
    // only when it holds one of their names before or after. Leaves all
    // three as reloadCodexNames would.
    void followRenamedEntities();
    void followRenamesInCompleter(const std::vector<core::foundation::ContentId> &ids);
    void followRenamesInMentions(const std::vector<core::foundation::ContentId> &ids);
    // Checks the shown text again after the checker learnt words: a long
    // text a slice at a time.
    void recheckSpelling();
    // Takes the word list when it has arrived, and checks the text again.
    void takeWordList();
    std::vector<MentionRange> m_mentions;
    // The text m_mentions were found in (null when they are not known).
    mutable QString m_mentionsText;
    bool m_centeredCaretMode = false;
    bool m_focusMode = false;
    bool m_pageView = false;
    int m_zoomSteps = 0;
    bool m_autoCorrect = true;
    bool m_sourceMode = false;
    QTimer m_refreshTimer;
    // Proofreads a long document after it is shown, a slice at a time.
    QTimer m_proofreadTimer;
    static constexpr qsizetype kProofreadLaterFrom = 100000;
    static constexpr int kProofreadingSliceMs = 8;
    QStringListModel *m_completerModel = nullptr;
    QCompleter *m_completer = nullptr;
    // The editor's form of each chunk of a stored body, as the pool worked it
    // out or a commit left it. Read only after the run that fills it is
    // joined.
    struct ChunkForms
    {
        QString body;
        std::vector<QStringList> forms;
    };
    std::shared_ptr<ChunkForms> m_chunkForms;
    frame::PoolRun m_chunkFormsRun;
    // Runs started for bodies shown before, still to be joined as the editor goes.
    std::vector<frame::PoolRun> m_oldChunkFormsRuns;
    static constexpr qsizetype kChunkMergeUpTo = 8 * 1024 * 1024;
    // The paragraph parts: a cursor at the start of each part after a
    // paragraph's first, which follows the writer's edits.
    std::vector<QTextCursor> m_paragraphParts;
    int m_longParagraphBound = 64 * 1024;
    qsizetype m_loadOnPoolFrom = 256 * 1024;
    // The load under way, and its run; where the writer was, to be restored
    // once its text is in.
    std::shared_ptr<LoadedBody> m_loadUnderWay;
    frame::PoolRun m_loadRun;
    // Loads overtaken while under way, and texts being freed on the pool.
    std::vector<frame::PoolRun> m_oldLoadRuns;
    std::optional<ViewState> m_viewAfterLoading;
    // Restores the view now, or once the text under way is in.
    void restoreViewStateWhenShown(const ViewState &state);
    // showDocument, with the text set here and now when `onPool` is false.
    void presentDocument(core::foundation::ContentId id, bool onPool);
    // The page size a held layout gives back.
    std::optional<QSizeF> m_heldPageSize;
};

} // namespace iw::desktop::editor
