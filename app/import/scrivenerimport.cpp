/*
 * Reads a Scrivener project folder into a tree of prose documents. importScrivener picks the
 * binder file, parseScrivenerBinder turns its XML into nested items, and buildScrivenerManuscript
 * walks these with an explicit stack, fetching the RTF of text items through a reader callback.
 * The callback keeps the walk apart from the file system: importScrivener supplies
 * readScrivenerItemText, which tries the two folder layouts. File contents pass through
 * readScrivenerBytes, which checks that the path lies inside the project.
 */
#include "app/import/scrivenerimport.h"

#include "app/import/importedfile.h"
#include "app/import/rtftext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QXmlStreamReader>

#include <algorithm>

namespace iw::app::import {

namespace {

using core::document::DocumentKind;
using core::foundation::ContentId;

// A path outside the project, a file that does not open and an empty file all give an empty
// string, so callers cannot tell them apart. The bytes are taken as UTF-8.
QString readScrivenerBytes(const QString &path, const QString &projectPath)
{
    if (!liesInsideFolder(path, projectPath))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Builds the tree without recursion: `open` holds the chain of items whose end tag is still to
// come, innermost last. At its end tag an item moves into its parent's children, or into the
// result when no parent is open, so children are complete before their parent is stored.
std::vector<ScrivenerBinderItem> parseScrivenerBinder(const QString &xml, bool *complete)
{
    std::vector<ScrivenerBinderItem> result;
    std::vector<ScrivenerBinderItem> open;
    bool inBinder = false;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            if (name == u"Binder") {
                inBinder = true;
            } else if (!inBinder) {
                // Elements outside the binder are passed over, so a Title elsewhere in the project
                // file names no item.
                continue;
            } else if (name == u"BinderItem") {
                const QXmlStreamAttributes attributes = reader.attributes();
                ScrivenerBinderItem item;
                // Scrivener 3 keys items by UUID, Scrivener 2 by a numeric ID.
                item.uuid = attributes.hasAttribute(QLatin1StringView("UUID"))
                    ? attributes.value(QLatin1StringView("UUID")).toString()
                    : attributes.value(QLatin1StringView("ID")).toString();
                item.type = attributes.value(QLatin1StringView("Type")).toString();
                open.push_back(std::move(item));
            } else if (name == u"Title" && !open.empty() && open.back().title.isEmpty()) {
                // Reads through the end tag of the title, so the loop goes on behind it. Later
                // titles are ignored once one with text has been taken.
                open.back().title = reader.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = reader.name();
            if (name == u"Binder") {
                inBinder = false;
            } else if (name == u"BinderItem" && !open.empty()) {
                // Moved out before the pop, which destroys the slot; after the pop, back() is the
                // parent.
                ScrivenerBinderItem item = std::move(open.back());
                open.pop_back();
                (open.empty() ? result : open.back().children).push_back(std::move(item));
            }
        }
    }
    // Items still open when an error strikes are not in the result, and neither are their finished
    // children.
    if (complete)
        *complete = !reader.hasError();
    return result;
}

// The stack is last in, first out, so reversed siblings come off in binder order. For A, trash, B
// it numbers A 0 and B 1 and pushes B, then A; the children of A later land above B, which gives
// pre-order. The work items point into `siblings`, so that tree must stay unchanged until the
// stack is empty.
void pushBinderChildren(
    std::vector<BinderWorkItem> &stack, const std::vector<ScrivenerBinderItem> &siblings, ContentId parentId)
{
    std::vector<BinderWorkItem> kept;
    for (const ScrivenerBinderItem &item : siblings) {
        // Skipping the folder here drops its whole subtree, since its children are never pushed.
        if (item.type == u"TrashFolder")
            continue;
        kept.push_back({ &item, parentId, int(kept.size()) });
    }
    stack.insert(stack.end(), kept.rbegin(), kept.rend());
}

ImportedManuscript buildScrivenerManuscript(
    const QString &title, const std::vector<ScrivenerBinderItem> &items, const ScrivenerTextReader &reader)
{
    ImportedManuscript result;
    const QString rootTitle
        = title.isEmpty() ? QCoreApplication::translate("ScrivenerImport", "Imported Project") : title;
    std::vector<BinderWorkItem> stack;
    pushBinderChildren(stack, items, appendImportedDocument(result, DocumentKind::prose, rootTitle).id());
    while (!stack.empty()) {
        // Copied, because the pop and the later push both change the stack.
        const BinderWorkItem work = stack.back();
        stack.pop_back();
        const ScrivenerBinderItem &item = *work.item;
        const QString itemTitle
            = item.title.isEmpty() ? QCoreApplication::translate("ScrivenerImport", "Untitled") : item.title;
        core::document::Document &document
            = appendImportedDocument(result, DocumentKind::prose, itemTitle, work.parentId, work.sortOrder);
        // Other types, such as folders, become documents with a title and no body; the reader is
        // not asked for them.
        if (item.type == u"Text")
            document.setBody(plainParagraphsToMarkdown(rtfToPlainText(reader(item.uuid))));
        // Runs for text items as well, because they can have children too.
        pushBinderChildren(stack, item.children, document.id());
    }
    return result;
}

QString readScrivenerItemText(const QString &projectPath, const QString &uuid)
{
    // The uuid comes from the binder file and goes straight into a path, so it is checked before
    // either path is built.
    if (uuid.isEmpty() || uuid.contains(u'/') || uuid.contains(u'\\') || uuid.contains(u':')
        || uuid.contains(QStringLiteral("..")))
        return {};
    const QDir dir(projectPath);
    const QString text
        = readScrivenerBytes(dir.filePath(QStringLiteral("Files/Data/%1/content.rtf").arg(uuid)), projectPath);
    // An empty or unreadable Scrivener 3 file counts as missing, and the Scrivener 2 location is
    // tried next.
    if (!text.isEmpty())
        return text;
    return readScrivenerBytes(dir.filePath(QStringLiteral("Files/Docs/%1.rtf").arg(uuid)), projectPath);
}

ImportedManuscript importScrivener(const QString &projectPath)
{
    // Without a binder that reads whole there is no project to import: a
    // root alone, or the items before a break, would pass a damaged or
    // hostile file off as an empty or shorter project.
    const QString folder = QFileInfo(projectPath).absoluteFilePath();
    QStringList binders = listFolderFiles(folder, { QStringLiteral("*.scrivx") }, false);
    if (binders.isEmpty())
        return {};
    // With several binder files, sorting makes the choice independent of the order in which the
    // folder lists them.
    std::sort(binders.begin(), binders.end(), [](const QString &a, const QString &b) {
        return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
    });
    const QString binderPath = binders.first();
    bool complete = false;
    const std::vector<ScrivenerBinderItem> items
        = parseScrivenerBinder(readScrivenerBytes(binderPath, folder), &complete);
    if (!complete)
        return {};
    // The base name keeps inner dots: "My.Novel.scrivx" gives the title "My.Novel". The callback
    // holds `folder` by reference, which works because it is called during the build alone.
    return buildScrivenerManuscript(QFileInfo(binderPath).completeBaseName(), items,
        [&folder](const QString &uuid) { return readScrivenerItemText(folder, uuid); });
}

} // namespace iw::app::import
