/*
 * Makes the pane's text browser on first demand; browser() calls ensureBuilt() first, so callers
 * do not get the null that m_browser starts with.
 */
#include "desktop/shell/markdownpreview.h"

#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::shell {

MarkdownPreview::MarkdownPreview(const QString &placeholder, QWidget *parent)
    : LazyPanel(parent), m_placeholder(placeholder)
{ }

QTextBrowser *MarkdownPreview::browser() const
{
    ensureBuilt();
    return m_browser;
}

void MarkdownPreview::build()
{
    // Created without a parent; adding it to the pane's layout below makes the pane its owner.
    m_browser = new QTextBrowser;
    m_browser->setReadOnly(true);
    m_browser->setOpenLinks(false);
    m_browser->setPlaceholderText(m_placeholder);
    // The dock names its pane; the browser is what a screen reader reaches.
    m_browser->setAccessibleName(accessibleName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_browser);
}

} // namespace iw::desktop::shell
