#pragma once

#include "desktop/theme/deferredwidgets.h"

#include <QtCore/QString>

class QTextBrowser;

namespace iw::desktop::shell {

// The Markdown Preview dock's pane: a read-only browser, without margins,
// that opens no link itself and shows the placeholder text while empty. The
// dock starts closed, so the browser is made when the pane is first shown or
// the browser first asked for, not with the window. GUI thread only.
class MarkdownPreview final : public theme::LazyPanel
{
public:
    explicit MarkdownPreview(const QString &placeholder, QWidget *parent = nullptr);

    // Made now when it was not yet; owned by the pane.
    QTextBrowser *browser() const;

protected:
    void build() override;

private:
    QString m_placeholder;
    QTextBrowser *m_browser = nullptr;
};

} // namespace iw::desktop::shell
