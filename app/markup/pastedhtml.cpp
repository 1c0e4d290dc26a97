/*
 * Imports foreign HTML into a private QTextDocument, deletes the images whose names fail a purely
 * textual check, and passes the rest to the shared Markdown writer.
 */
#include "app/markup/pastedhtml.h"

#include "app/markup/richtextmarkdown.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <utility>
#include <vector>

namespace iw::app::markup {

bool isContainedImageName(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (name.startsWith(QStringLiteral("data:image/"), Qt::CaseInsensitive))
        return true;
    const QUrl url(name);
    // A drive path such as "C:/a.png" parses with the scheme "c", so it is refused on every
    // platform.
    if (!url.scheme().isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || QDir::isAbsolutePath(name))
        return false;
    // Resolves inner dots first: "a/../b.png" becomes "b.png" and passes, "a/../../b.png" becomes
    // "../b.png" and fails.
    const QString path = QDir::cleanPath(QString(name).replace(u'\\', u'/'));
    return path != QStringLiteral("..") && !path.startsWith(QStringLiteral("../")) && !path.startsWith(u'/');
}

QString pastedHtmlToMarkdown(const QString &html)
{
    QTextDocument document;
    // Nothing an image or a style sheet names is fetched while the text is
    // read: the importer only records the names.
    document.setResourceProvider([](const QUrl &) { return QVariant(); });
    document.setHtml(cleanBodyFontStyle(html));

    // Collected first, because deleting text during the walk would upset the block and fragment
    // iterators.
    std::vector<std::pair<int, int>> dropped; // position, length
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            if (!isContainedImageName(fragment.charFormat().toImageFormat().name()))
                dropped.emplace_back(fragment.position(), fragment.length());
        }
    }
    // From the end, so earlier positions stay valid.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        QTextCursor cursor(&document);
        cursor.setPosition(it->first);
        // Identical adjacent images can share one fragment, so its whole length is selected.
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Styling is kept; a paragraph emptied by the removal yields no Markdown.
    return documentToMarkdown(&document);
}

} // namespace iw::app::markup
