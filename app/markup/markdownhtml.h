#pragma once

#include "app/markup/markdownattributes.h"
#include "app/markup/markdowninline.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::markup {

// One list item waiting for its run of items to be written.
struct PendingListItem
{
    int indent = 0;
    bool ordered = false;
    QString html;
};

// The state of one markdownToHtml call.
struct HtmlRenderState
{
    FootnoteNumbers numbers;
    FootnoteReferenceCounts referenceCounts;
    QString html;
    QStringList paragraphLines;
    std::vector<PendingListItem> listItems;
    QStringList quoteLines;
    BlockAttributes pendingAttributes;
    BlockAttributes paragraphAttributes;
};

// The one renderer of the Markdown dialect: an HTML fragment whose blocks each
// end with a line feed, followed by the footnotes section when a defined
// footnote is referenced. No document wrapper. Never fails, keeps no state
// between calls and may run on several threads at once.
QString markdownToHtml(const QString &markdown);

// The attribute text that follows a tag name: empty or starting with a space.
// Only well-formed values are written (an alignment of the fixed set, a
// positive spacing and indent) and every value is HTML-escaped.
QString blockAttributesHtml(const BlockAttributes &attributes);

} // namespace iw::app::markup
