/*
 * Turns a folder of exported Notion pages into a tree of note documents and redirects the links
 * between them. buildNotionTree works in three passes: folders, each merged with the page of the
 * same path; then the remaining pages; then the links. The first two fill a map from page key to
 * document id, and the last rewrites the stored bodies with it. Links have to wait until the map
 * is complete, since a page may link to one that is added after it.
 */
#include "app/import/notionimport.h"

#include "core/content/objectlink.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <map>

namespace iw::app::import {

namespace {

using core::document::DocumentKind;
using core::foundation::ContentId;

QString notionPercentDecoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString notionLastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString notionWithoutMd(const QString &name)
{
    return name.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive) ? name.left(name.size() - 3) : name;
}

} // namespace

// The page id stays in the key, so two pages with the same title but different ids do not collide.
// "Trips/Plan%20A.md" gives "Plan A".
QString notionPageKey(const QString &path)
{
    return notionPercentDecoded(notionWithoutMd(notionLastComponent(path)));
}

QString cleanNotionName(const QString &name)
{
    // The id must follow white space, so a name that is nothing but 32 hexadecimal digits is left
    // alone.
    static const QRegularExpression pageId(QStringLiteral(R"(\s+[0-9a-fA-F]{32}$)"));
    QString cleaned = name;
    cleaned.remove(pageId);
    cleaned = cleaned.trimmed();
    return cleaned.isEmpty() ? name.trimmed() : cleaned;
}

QString rewriteNotionLinks(const QString &markdown, const QHash<QString, ContentId> &targets)
{
    // The target may hold one level of parentheses, as in "Plan%20(old).md", but no white space
    // outside them. The possessive "++" stops the engine from retrying shorter targets; no match
    // is lost, because the closing parenthesis cannot be taken by either alternative.
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]*)\]\(((?:[^()\s]|\([^()]*\))++)\))"));
    if (!markdown.contains(QStringLiteral("](")))
        return markdown;
    QString out;
    out.reserve(markdown.size());
    // End of the last match handled. Each round first copies the text between it and the next
    // match, and the tail follows after the loop, so everything outside links is kept unchanged.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = link.globalMatch(markdown);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(markdown).mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        QString key = notionLastComponent(notionPercentDecoded(match.captured(2)));
        // A target with something after the suffix, such as "Plan.md#goals", fails this test and
        // is copied as written.
        if (!key.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive)) {
            out += match.capturedView(0);
            continue;
        }
        key.chop(3);
        const auto target = targets.constFind(key);
        if (target == targets.constEnd()) {
            out += match.capturedView(0);
            continue;
        }
        const QString text = match.captured(1).isEmpty() ? cleanNotionName(key) : match.captured(1);
        // The two-argument arg fills both places in one pass, so a "%2" inside the link text is
        // not taken for a placeholder.
        out += QStringLiteral("[%1](%2)").arg(text, core::content::objectLink(*target));
    }
    out += QStringView(markdown).mid(copied);
    return out;
}

ImportedManuscript buildNotionTree(const std::vector<ImportedFile> &pages, const QString &rootTitle)
{
    ImportedManuscript result;
    const ContentId rootId = appendImportedDocument(result, DocumentKind::note, rootTitle).id();
    // Pages by their path without ".md". A page "A/Plan.md" and the folder "A/Plan" with its
    // subpages share this key, which is how the folder loop finds the page to merge.
    QHash<QString, std::size_t> pageIndex;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const QString &path = pages[i].relativePath;
        if (path.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive))
            pageIndex.insert(path.left(path.size() - 3), i);
    }
    std::map<QString, ContentId> folders;
    QHash<QString, ContentId> targets;
    QSet<std::size_t> used;
    // Positions in result.documents of the notes that received page text; a folder without a page
    // has no text and is not listed.
    std::vector<std::size_t> rewrite;
    for (const QString &folder : collectFolderPaths(pages)) {
        const QString parentPath = parentFolderOf(folder);
        // Needs the parent folder to have been handled already, as operator[] would otherwise
        // insert a default id.
        const ContentId parent = parentPath.isEmpty() ? rootId : folders[parentPath];
        core::document::Document &document = appendImportedDocument(
            result, DocumentKind::note, cleanNotionName(notionPercentDecoded(notionLastComponent(folder))), parent);
        const auto page = pageIndex.constFind(folder);
        if (page != pageIndex.constEnd()) {
            document.setBody(pages[*page].text);
            targets.insert(notionPageKey(pages[*page].relativePath), document.id());
            used.insert(*page);
            rewrite.push_back(result.documents.size() - 1);
        }
        folders[folder] = document.id();
    }
    int counter = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // This page already gave its text to a folder note; adding it again would duplicate it.
        if (used.contains(i))
            continue;
        const QString parentPath = parentFolderOf(pages[i].relativePath);
        const ContentId parent = parentPath.isEmpty() ? rootId : folders[parentPath];
        const QString key = notionPageKey(pages[i].relativePath);
        core::document::Document &document
            = appendImportedDocument(result, DocumentKind::note, cleanNotionName(key), parent, counter++);
        document.setBody(pages[i].text);
        targets.insert(key, document.id());
        rewrite.push_back(result.documents.size() - 1);
    }
    for (const std::size_t position : rewrite) {
        core::document::Document &document = *result.documents[position];
        document.setBody(rewriteNotionLinks(document.body(), targets));
    }
    return result;
}

ImportedManuscript importNotion(const QString &exportPath)
{
    // The path is made absolute before dirName takes the root title from its last component.
    const QString folder = QFileInfo(exportPath).absoluteFilePath();
    return buildNotionTree(readFolderFiles(folder, { QStringLiteral("*.md") }), QDir(folder).dirName());
}

} // namespace iw::app::import
