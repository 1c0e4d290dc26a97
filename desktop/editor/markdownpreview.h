#pragma once

#include "desktop/frame/poolrun.h"
#include "desktop/theme/deferredwidgets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

class QTextBrowser;

namespace iw::desktop::editor {

class DocumentEditor;

// The Markdown Preview dock's pane: the editor's text rendered by the
// Markdown dialect's renderer while the editor shows the Markdown source;
// empty, with its placeholder showing, in rich-text mode or without a
// document. It follows the editor at once when a document is shown or the
// mode changes, and once typing has paused for 250 ms. Hidden, it does no
// work and renders when next shown. A long text is rendered on the pool, and
// the result shown only if no later request overtook it. The browser
// (read-only, opening no link itself) is made when the pane is first shown
// or first asked for, not with the window. The editor is not owned. GUI
// thread only.
class MarkdownPreview final : public theme::LazyPanel
{
    Q_DECLARE_TR_FUNCTIONS(MarkdownPreview)

public:
    explicit MarkdownPreview(QWidget *parent = nullptr);
    ~MarkdownPreview() override;

    // The editor followed; null empties the preview.
    void setEditor(DocumentEditor *editor);
    // Made now when it was not yet; owned by the pane.
    QTextBrowser *browser() const;
    // Renders the editor's text now when the pane is shown, else when it is
    // next shown. A render still out on the pool is of no use any more.
    void refresh();

    // Started by each edit; its timeout renders.
    QTimer *renderTimer() { return &m_renderTimer; }
    // Texts of at least this many characters are rendered on the pool.
    void setPoolFrom(qsizetype length) { m_poolFrom = length; }
    // Returns once the last render started on the pool has ended; its result
    // arrives with the next turn of the event loop.
    void joinRender() { m_renderRun.join(); }

protected:
    void build() override;
    void showEvent(QShowEvent *event) override;

private:
    void editorTextChanged();

    QPointer<DocumentEditor> m_editor;
    QTextBrowser *m_browser = nullptr;
    QTimer m_renderTimer;
    // Rendering a few hundred KB takes longer than a frame may.
    qsizetype m_poolFrom = 200000;
    // Counts the requests: a render's result is shown only while its number
    // is the latest.
    quint64 m_request = 0;
    // Something the preview shows changed while it was hidden.
    bool m_stale = true;
    frame::PoolRun m_renderRun;
};

} // namespace iw::desktop::editor
