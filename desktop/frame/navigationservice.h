#pragma once

#include "app/publishing/citations.h"
#include "core/foundation/id.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QRegularExpression;

namespace iw::core::research {
class Source;
}

// How one feature shows another's object without knowing its panel: a module
// asks the service to show an object, and the window raises the panel of the
// module that claims the object's kind (or its own tree for documents and
// entities) and selects the object there. It also carries the selections one
// feature shows in another: a feature publishes what the writer chose, and
// any feature that shows it subscribes to the signal, neither knowing the
// other.
namespace iw::desktop::frame {

class LentText;

// Owned by the window, which answers showObject. GUI thread only.
class NavigationService : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool(core::foundation::ContentId)>;

    explicit NavigationService(QObject *parent = nullptr);

    // The window's answer to showObject.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Raises the panel that shows the object and selects it there; false
    // when the object is gone or no panel shows it (the window says why in
    // its status bar).
    bool showObject(core::foundation::ContentId id) const;

    // The writer chose a region on a map; the location is what the region
    // stands for, null when the choice was cleared.
    void publishRegion(core::foundation::ContentId locationId) { Q_EMIT regionChosen(locationId); }
    // The writer chose a span of story time, in the calendar's minutes
    // (either order).
    void publishSpan(qint64 startInstant, qint64 endInstant) { Q_EMIT spanChosen(startInstant, endInstant); }
    // A stretch of the editor's text held for an answer that comes later:
    // the text as the editor holds it (paragraphs apart by U+2029) and what
    // replaces it.
    struct HeldStretch
    {
        QString text;
        std::function<bool(const QString &replacement)> replace;
    };
    // The document the window's editor shows, and its text and selection
    // as the editor holds them, typing included: read when asked from
    // what the window gives here. The window tells through documentShown
    // and shownTextEdited when they change.
    struct EditorView
    {
        std::function<core::foundation::ContentId()> document;
        std::function<QString()> text;
        std::function<QString()> selection;
        // Holds the stretch of the shown text from `start`, `length`
        // characters long, or the selection when `start` is negative. What
        // it gives replaces that stretch in one undo step of the editor, and
        // only while the editor still shows the document it was held in and
        // the stretch is still there; otherwise it changes nothing and
        // answers false.
        std::function<HeldStretch(int start, int length)> hold;
        // Puts the text at the end of the document, or the image file at the
        // cursor, only while the editor shows that document; false when it
        // does not (or the image could not be read).
        std::function<bool(core::foundation::ContentId document, const QString &text)> append;
        std::function<bool(core::foundation::ContentId document, const QString &imagePath)> insertImage;
        // The text lent to one job on the pool (LentText).
        std::function<std::shared_ptr<LentText>()> lend;
    };
    void setEditorView(EditorView view) { m_editor = std::move(view); }
    core::foundation::ContentId shownDocument() const;
    QString shownText() const { return m_editor.text ? m_editor.text() : QString(); }
    // The shown text for a job on the pool, which copies it there; the
    // editor takes it back before it changes the text.
    std::shared_ptr<LentText> lendShownText() const;
    QString shownSelection() const { return m_editor.selection ? m_editor.selection() : QString(); }
    void publishShownDocument(core::foundation::ContentId documentId) { Q_EMIT documentShown(documentId); }
    void publishShownTextEdited() { Q_EMIT shownTextEdited(); }
    // The writer asked to read a source's attached file.
    void requestSourceFile(core::foundation::ContentId sourceId) { Q_EMIT sourceFileRequested(sourceId); }

    // The codex tree's current row as the window holds it: an entity (with
    // its category), else a category, else nothing. `select` makes the row
    // of the entity, else of the category, current in the tree, which shows
    // it in the inspector; `setCurrent` sets what is current without a row
    // (a row that is gone, or an entity the tree does not list) and shows the
    // entity, or nothing, in the inspector.
    struct CodexView
    {
        std::function<core::foundation::ContentId()> entity;
        std::function<core::foundation::CategoryId()> category;
        std::function<void(core::foundation::ContentId, core::foundation::CategoryId)> select;
        std::function<void(core::foundation::ContentId, core::foundation::CategoryId)> setCurrent;
    };
    void setCodexView(CodexView view) { m_codex = std::move(view); }
    core::foundation::ContentId codexEntity() const;
    core::foundation::CategoryId codexCategory() const;
    void selectInCodex(core::foundation::ContentId entity, core::foundation::CategoryId category) const;
    void setCodexCurrent(core::foundation::ContentId entity, core::foundation::CategoryId category) const;
    // The codex tree was laid out anew (another project bound, another
    // audience chosen).
    void publishCodexReset() { Q_EMIT codexReset(); }
    // An operation changed the entity or category the inspector shows: it
    // is drawn again now rather than on the next turn of the event loop.
    void requestCodexRedraw() { Q_EMIT codexRedrawRequested(); }
    // The window made the entity, else the category, else nothing current
    // in the codex: the codex module's inspector shows it.
    void publishCodexShown(core::foundation::ContentId entity, core::foundation::CategoryId category)
    {
        Q_EMIT codexShown(entity, category);
    }
    // The writer asked for a new entity named after the text (the editor's
    // selected words).
    void requestEntity(const QString &name) { Q_EMIT entityRequested(name); }

    // The editor's text through the hooks of setEditorView; an empty
    // stretch, or false, while the window gives none.
    HeldStretch holdSelection() const { return hold(-1, 0); }
    HeldStretch holdStretch(int start, int length) const { return hold(start, length); }
    bool appendToDocument(core::foundation::ContentId document, const QString &text) const
    {
        return m_editor.append && m_editor.append(document, text);
    }
    bool insertImageInto(core::foundation::ContentId document, const QString &imagePath) const
    {
        return m_editor.insertImage && m_editor.insertImage(document, imagePath);
    }
    // The writer asked for a stretch of the shown text to be rewritten to
    // fix the writing problem named.
    void requestRewrite(int start, int length, const QString &why) { Q_EMIT rewriteRequested(start, length, why); }
    // The writer asked the AI how to mend a timeline conflict.
    void requestTimelineFix(const QString &description, const std::vector<core::foundation::ContentId> &objectIds)
    {
        Q_EMIT timelineFixRequested(description, objectIds);
    }
    // AI work the window runs itself used these tokens: they count toward
    // the session's usage and budget.
    void reportAiUsage(int promptTokens, int completionTokens, int totalTokens)
    {
        Q_EMIT aiUsageReported(promptTokens, completionTokens, totalTokens);
    }
    // What a feature asks of the window's editor, filled in by the window:
    // `commit` takes the typing into the project (a search or a snapshot
    // then reads what the writer sees), `reload` reads the shown document
    // again after a change made behind the editor's back (the view stays
    // where the writer was), `showMatch` shows the document and selects the
    // pattern's nth match (from 0) in its text.
    struct EditorHooks
    {
        std::function<void()> commit;
        std::function<void()> reload;
        std::function<void(core::foundation::ContentId, const QRegularExpression &, int)> showMatch;
    };
    void setEditorHooks(EditorHooks hooks) { m_editorHooks = std::move(hooks); }
    void commitEditorText() const;
    void reloadShownDocument() const;
    void showMatch(core::foundation::ContentId documentId, const QRegularExpression &pattern, int occurrence) const;
    // What the writer picked in the citation chooser.
    struct CitationChoice
    {
        core::foundation::ContentId source;
        app::publishing::CitationStyle style;
        QString page;
    };
    using CitationChooser
        = std::function<std::optional<CitationChoice>(const std::vector<const core::research::Source *> &)>;
    // The research feature's chooser of a source to cite among these (a
    // modal dialog), which the feature that inserts the citation asks for;
    // nothing when the writer cancelled or no chooser was given.
    void setCitationChooser(CitationChooser chooser) { m_citationChooser = std::move(chooser); }
    std::optional<CitationChoice> chooseCitation(const std::vector<const core::research::Source *> &sources) const
    {
        return m_citationChooser ? m_citationChooser(sources) : std::nullopt;
    }
    // The document current in the window's trees, which the editor shows
    // (null: none), was chosen again.
    void publishCurrentDocument(core::foundation::ContentId documentId) { Q_EMIT currentDocumentChanged(documentId); }
    // The writer made a row of the manuscript's trees current: its
    // document, null for a row of none. The window makes it the current
    // document, which its editor shows.
    void chooseDocument(core::foundation::ContentId documentId) { Q_EMIT documentChosen(documentId); }
    // The writer asked for the document's menu of commands at that point
    // of the screen; the window, which holds the document commands, shows
    // it.
    void requestDocumentMenu(core::foundation::ContentId documentId, const QPoint &globalPos)
    {
        Q_EMIT documentMenuRequested(documentId, globalPos);
    }

Q_SIGNALS:
    void regionChosen(iw::core::foundation::ContentId locationId);
    void spanChosen(qint64 startInstant, qint64 endInstant);
    void documentShown(iw::core::foundation::ContentId documentId);
    void shownTextEdited();
    void sourceFileRequested(iw::core::foundation::ContentId sourceId);
    void codexReset();
    void codexRedrawRequested();
    void entityRequested(const QString &name);
    void codexShown(iw::core::foundation::ContentId entity, iw::core::foundation::CategoryId category);
    void rewriteRequested(int start, int length, const QString &why);
    void timelineFixRequested(
        const QString &description, const std::vector<iw::core::foundation::ContentId> &objectIds);
    void aiUsageReported(int promptTokens, int completionTokens, int totalTokens);
    void currentDocumentChanged(iw::core::foundation::ContentId documentId);
    void documentChosen(iw::core::foundation::ContentId documentId);
    void documentMenuRequested(iw::core::foundation::ContentId documentId, const QPoint &globalPos);

private:
    HeldStretch hold(int start, int length) const
    {
        return m_editor.hold ? m_editor.hold(start, length) : HeldStretch();
    }

    Handler m_handler;
    EditorView m_editor;
    CodexView m_codex;
    EditorHooks m_editorHooks;
    CitationChooser m_citationChooser;
};

} // namespace iw::desktop::frame
