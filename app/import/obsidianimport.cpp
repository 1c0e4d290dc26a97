/*
 * Turns a folder of Obsidian notes into a tree of note documents and converts their wiki links.
 * buildObsidianManuscript adds the root, the folders and then the notes, recording each note's id
 * and title under its lower-cased key. Only when all notes are recorded does a second pass run
 * rewriteWikiLinks over the bodies, so that links to later notes are found too. Links and notes
 * meet through obsidianNoteKey, which both sides must use for a lookup to succeed.
 */
#include "app/import/obsidianimport.h"

#include "app/document/embeds.h"
#include "core/content/objectlink.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <map>

namespace iw::app::import {

namespace {

using core::document::DocumentKind;
using core::foundation::ContentId;

QString withoutMdSuffix(const QString &name)
{
    return name.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive) ? name.left(name.size() - 3) : name;
}

QString lastPathComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

// The folder part is dropped, so the link target "Work/Plan" and the file "Archive/plan.md" both
// give "plan".
QString obsidianNoteKey(const QString &pathOrTarget)
{
    return withoutMdSuffix(lastPathComponent(pathOrTarget)).trimmed().toLower();
}

QString stripFrontMatter(const QString &content)
{
    const QStringList lines = content.split(u'\n');
    // Only a block on the very first line counts. Trimming lets the marker match despite trailing
    // spaces or a carriage return.
    if (lines.isEmpty() || lines.first().trimmed() != u"---")
        return content;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (trimmed == u"---" || trimmed == u"...")
            return lines.mid(i + 1).join(u'\n').trimmed();
    }
    // The block was never closed, so the opening "---" is ordinary text and nothing is removed.
    return content;
}

WikiLink parseWikiLink(const QString &inner, bool embed)
{
    WikiLink link;
    link.embed = embed;
    QString target = inner;
    // The alias is cut off first, so a "#" in the display text is not taken for a heading.
    // "Plan#Goals|see # 2" gives the target "Plan", the anchor "Goals" and the alias "see # 2".
    const qsizetype bar = inner.indexOf(u'|');
    if (bar >= 0) {
        link.alias = inner.mid(bar + 1).trimmed();
        target = inner.left(bar);
    }
    const qsizetype hash = target.indexOf(u'#');
    if (hash >= 0) {
        link.anchor = target.mid(hash + 1).trimmed();
        target = target.left(hash);
    }
    // Applies to a block mark directly after the name: "Plan^ab" gives "Plan". In "Plan#^ab" the
    // mark was already moved into the anchor as "^ab".
    const qsizetype caret = target.indexOf(u'^');
    if (caret >= 0)
        target = target.left(caret);
    link.target = target.trimmed();
    return link;
}

QString rewriteWikiLinks(
    const QString &body, const QHash<QString, ContentId> &ids, const QHash<QString, QString> &titles)
{
    // The first group holds the "!" of an embed or nothing; the second is the inner text, which
    // cannot contain "]".
    static const QRegularExpression pattern(QStringLiteral(R"((!?)\[\[([^\]]+)\]\])"));
    if (!body.contains(QStringLiteral("[[")))
        return body;
    QString out;
    out.reserve(body.size());
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(body);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(body).mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        const WikiLink link = parseWikiLink(match.captured(2), !match.capturedView(1).isEmpty());
        const QString key = obsidianNoteKey(link.target);
        const auto id = ids.constFind(key);
        const QString text = link.alias.isEmpty() ? link.target : link.alias;
        // A link carries only the note's id, so its heading part is dropped when it is rewritten.
        if (!link.embed) {
            if (id == ids.constEnd())
                out += match.capturedView(0);
            else
                out += QStringLiteral("[%1](%2)").arg(text, core::content::objectLink(*id));
        } else if (id != ids.constEnd()) {
            // The title comes from the map because the key is lower-cased and would lose the
            // note's spelling. The heading goes along, while an alias is not used.
            out += document::embedReference(titles.value(key), link.anchor);
        } else {
            // "![[map.png|300]]" becomes "![300](map.png)"; without an alias the target serves as
            // the text too.
            out += QStringLiteral("![%1](%2)").arg(text, link.target);
        }
    }
    out += QStringView(body).mid(copied);
    return out;
}

ImportedManuscript buildObsidianManuscript(const std::vector<ImportedFile> &notes, const QString &vaultName)
{
    ImportedManuscript result;
    const ContentId rootId = appendImportedDocument(result, DocumentKind::note, vaultName).id();
    std::map<QString, ContentId> folders;
    for (const QString &folder : collectFolderPaths(notes)) {
        const QString parentPath = parentFolderOf(folder);
        // Depends on parents being listed before their subfolders; a missing key would insert a
        // default id.
        const ContentId parent = parentPath.isEmpty() ? rootId : folders[parentPath];
        folders[folder]
            = appendImportedDocument(result, DocumentKind::note, withoutMdSuffix(lastPathComponent(folder)), parent)
                  .id();
    }
    QHash<QString, ContentId> ids;
    QHash<QString, QString> titles;
    // Taken after the folders and before the first note: with a root and two folders it is 3. The
    // last loop starts here and so touches note bodies only.
    const std::size_t firstNote = result.documents.size();
    int counter = 0;
    for (const ImportedFile &note : notes) {
        const QString parentPath = parentFolderOf(note.relativePath);
        const ContentId parent = parentPath.isEmpty() ? rootId : folders[parentPath];
        const QString title = withoutMdSuffix(lastPathComponent(note.relativePath));
        core::document::Document &document
            = appendImportedDocument(result, DocumentKind::note, title, parent, counter++);
        document.setBody(stripFrontMatter(note.text));
        const QString key = obsidianNoteKey(note.relativePath);
        // Both maps are filled under the same key, so when two notes share a file name the later
        // one replaces the earlier in both, and id and title still belong together.
        ids.insert(key, document.id());
        titles.insert(key, title);
    }
    for (std::size_t i = firstNote; i < result.documents.size(); ++i) {
        core::document::Document &document = *result.documents[i];
        document.setBody(rewriteWikiLinks(document.body(), ids, titles));
    }
    return result;
}

ImportedManuscript importObsidian(const QString &vaultPath)
{
    const QString folder = QFileInfo(vaultPath).absoluteFilePath();
    return buildObsidianManuscript(readFolderFiles(folder, { QStringLiteral("*.md") }), QDir(folder).dirName());
}

} // namespace iw::app::import
