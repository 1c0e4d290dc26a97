/*
 * Turns a Manuskript project folder into a tree of note documents. importManuskript checks for the
 * marker file, builds the root and the outline tree, then passes the same manuscript and the
 * root's id to the character and world steps, which append to it. The text files go through
 * parseMetadataHeader, whose key-value map supplies titles and synopses while its body becomes the
 * note text; the world outline is read as XML instead. The outline step has to run first, because
 * the later steps hang their notes on the root it creates.
 */
#include "app/import/manuskriptimport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <map>

namespace iw::app::import {

namespace {

using core::document::DocumentKind;
using core::foundation::ContentId;

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
QString manuskriptLastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The names are tried in order of preference, and an attribute that is present but empty counts as
// absent, so a later name can still supply the value.
QString firstNonEmptyAttribute(const QXmlStreamAttributes &attributes, std::initializer_list<QLatin1StringView> names)
{
    for (const QLatin1StringView name : names) {
        const QStringView value = attributes.value(name);
        if (!value.isEmpty())
            return value.toString();
    }
    return {};
}

} // namespace

// Consumes lines until the header ends and keeps the rest as the body. The lines "title: One", "
// two", "" and "Text" store "One", a line break and "two" under "title" and leave "Text" as the
// body.
MetadataHeader parseMetadataHeader(const QString &text)
{
    MetadataHeader header;
    const QStringList lines = text.split(u'\n');
    QString currentKey;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString &line = lines.at(i);
        // The blank separator is skipped, so it belongs to neither part. A text that starts with a
        // blank line therefore has no header values.
        if (line.trimmed().isEmpty()) {
            ++i;
            break;
        }
        // Tested before the colon, so an indented "  noon: rain" extends the current value instead
        // of starting a key. With no key to extend, the line is judged like an unindented one.
        if ((line.startsWith(u' ') || line.startsWith(u'\t')) && !currentKey.isEmpty()) {
            header.values[currentKey] += u'\n' + line.trimmed();
            ++i;
            continue;
        }
        // Only the first colon splits: "title: Part 1: Dawn" gives "Part 1: Dawn". A line without
        // a colon stops the loop with i still on it, so that line opens the body and a text
        // without a header is kept as body.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            break;
        currentKey = line.left(colon).trimmed();
        header.values[currentKey] = line.mid(colon + 1).trimmed();
        ++i;
    }
    header.body = lines.mid(i).join(u'\n').trimmed();
    return header;
}

// An empty "Title" does not hide a filled "title"; when both are filled, "Title" wins.
QString titleFromHeader(const MetadataHeader &header, const QString &fallback)
{
    // Manuskript writes its keys in lower case ("title:"); older or
    // hand-written files capitalise them.
    for (const QString &key : { QStringLiteral("Title"), QStringLiteral("title") }) {
        const QString value = header.values.value(key);
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

QString synopsisFromHeader(const MetadataHeader &header)
{
    // QMap iterates in case-sensitive key order, not file order: with "summarySentence" and
    // "summaryFull" both filled, "summaryFull" is returned.
    for (auto it = header.values.constBegin(); it != header.values.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        const QString key = it.key().toLower();
        if (key.contains(u"summary") || key.contains(u"synopsis"))
            return it.value();
    }
    return {};
}

QString titleFromFileName(const QString &name)
{
    QString rest = name;
    if (rest.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive))
        rest.chop(3);
    const qsizetype hyphen = rest.indexOf(u'-');
    // The prefix goes only when everything before the first hyphen is an ASCII digit:
    // "03-Storm.md" gives "Storm", while "2nd-draft.md" gives "2nd-draft". A name starting with a
    // hyphen has no prefix to remove.
    if (hyphen > 0) {
        bool digits = true;
        for (qsizetype i = 0; i < hyphen && digits; ++i)
            digits = rest.at(i) >= u'0' && rest.at(i) <= u'9';
        if (digits)
            rest = rest.mid(hyphen + 1);
    }
    rest = rest.trimmed();
    // "1-.md" is reduced to nothing, so the full "1-.md" is returned and the title does not end up
    // empty.
    return rest.isEmpty() ? name : rest;
}

QString manuskriptProjectTitle(const QString &projectPath, const QString &fallback)
{
    const QString path = QDir(projectPath).filePath(QStringLiteral("infos.txt"));
    // The location is checked before the file is read, so a path leading out of the project, an
    // unreadable file and a missing title all end in the fallback.
    const std::optional<QString> text = liesInsideFolder(path, projectPath) ? readImportText(path) : std::nullopt;
    if (!text)
        return fallback;
    return titleFromHeader(parseMetadataHeader(*text), fallback);
}

ImportedManuscript importManuskriptOutline(const std::vector<ImportedFile> &outline, const QString &rootTitle)
{
    ImportedManuscript result;
    const ContentId rootId = appendImportedDocument(result, DocumentKind::note, rootTitle).id();
    // The texts of the "folder.txt" files are collected by folder path first, because the folder
    // notes are created before the file loop runs and need their title, synopsis and body by then.
    std::map<QString, QString> folderTexts;
    for (const ImportedFile &file : outline) {
        if (manuskriptLastComponent(file.relativePath) == u"folder.txt")
            folderTexts[parentFolderOf(file.relativePath)] = file.text;
    }
    std::map<QString, ContentId> folders;
    for (const QString &folder : collectFolderPaths(outline)) {
        const QString parentPath = parentFolderOf(folder);
        // Relies on collectFolderPaths listing a parent before its children: operator[] would
        // insert a default ContentId for a folder not yet seen. An empty parent path means the top
        // level, which hangs on the root.
        const ContentId parent = parentPath.isEmpty() ? rootId : folders[parentPath];
        const auto text = folderTexts.find(folder);
        // A folder without "folder.txt" is parsed as an empty text, so its title comes from the
        // folder name and its synopsis and body stay empty.
        const MetadataHeader header = parseMetadataHeader(text == folderTexts.end() ? QString() : text->second);
        core::document::Document &document = appendImportedDocument(result, DocumentKind::note,
            titleFromHeader(header, titleFromFileName(manuskriptLastComponent(folder))), parent);
        document.setSynopsis(synopsisFromHeader(header));
        document.setBody(header.body);
        folders[folder] = document.id();
    }
    // One counter runs across all folders, which still keeps siblings in outline order: two files
    // in one folder and one in the next get 0, 1 and 2. A "folder.txt" takes no number.
    int counter = 0;
    for (const ImportedFile &file : outline) {
        const QString name = manuskriptLastComponent(file.relativePath);
        if (name == u"folder.txt")
            continue;
        const QString parentPath = parentFolderOf(file.relativePath);
        const ContentId parent = parentPath.isEmpty() ? rootId : folders[parentPath];
        const MetadataHeader header = parseMetadataHeader(file.text);
        core::document::Document &document = appendImportedDocument(
            result, DocumentKind::note, titleFromHeader(header, titleFromFileName(name)), parent, counter++);
        document.setSynopsis(synopsisFromHeader(header));
        document.setBody(header.body);
    }
    return result;
}

void importManuskriptCharacters(ImportedManuscript &manuscript, ContentId rootId, const QString &projectPath)
{
    const QString folder = QDir(projectPath).filePath(QStringLiteral("characters"));
    if (!QFileInfo(folder).isDir())
        return;
    QStringList files = listFolderFiles(folder, { QStringLiteral("*.txt") }, false, projectPath);
    if (files.isEmpty())
        return;
    // Orders by character code, so the result does not depend on the locale: "B.txt" comes before
    // "a.txt", and "10.txt" before "2.txt". The counter below turns this order into the notes'
    // positions.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
    });
    // Created only after both early returns, so a project without character files gets no empty
    // "Characters" note.
    const ContentId charactersId = appendImportedDocument(
        manuscript, DocumentKind::note, QCoreApplication::translate("ManuskriptImport", "Characters"), rootId)
                                       .id();
    int counter = 0;
    for (const QString &path : std::as_const(files)) {
        // An unreadable file is left out without using up a number, and the remaining characters
        // are still imported.
        const std::optional<QString> text = readImportText(path);
        if (!text)
            continue;
        const MetadataHeader header = parseMetadataHeader(*text);
        const auto name = header.values.constFind(QStringLiteral("Name"));
        // The title is looked for in "Title", then "title", then "Name", and only without a "Name"
        // key in the file name.
        const QString fallback
            = name != header.values.constEnd() ? name.value() : titleFromFileName(QFileInfo(path).fileName());
        core::document::Document &document = appendImportedDocument(
            manuscript, DocumentKind::note, titleFromHeader(header, fallback), charactersId, counter++);
        // A character file may consist of header lines alone; its "Notes" value then serves as the
        // body.
        document.setBody(header.body.isEmpty() ? header.values.value(QStringLiteral("Notes")) : header.body);
    }
}

void importManuskriptWorld(ImportedManuscript &manuscript, ContentId rootId, const QString &opmlText)
{
    if (opmlText.trimmed().isEmpty())
        return;
    const ContentId worldId = appendImportedDocument(
        manuscript, DocumentKind::note, QCoreApplication::translate("ManuskriptImport", "World"), rootId)
                                  .id();
    // The stack of open notes, innermost last; its back is the parent of the next item. With B
    // nested in A, A is added under "World" and pushed, B is added under A, and each end tag pops
    // its own note.
    std::vector<ContentId> parents { worldId };
    int counter = 0;
    QXmlStreamReader reader(opmlText);
    // atEnd also turns true on an XML error, so a damaged file ends the loop and the items read up
    // to there remain.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == u"outline") {
            // Manuskript names its world items "name" and "description";
            // other OPML writers use "text" and "_note".
            const QXmlStreamAttributes attributes = reader.attributes();
            QString title
                = firstNonEmptyAttribute(attributes, { QLatin1StringView("name"), QLatin1StringView("text") });
            if (title.isEmpty())
                title = QCoreApplication::translate("ManuskriptImport", "Item");
            core::document::Document &document
                = appendImportedDocument(manuscript, DocumentKind::note, title, parents.back(), counter++);
            document.setBody(
                firstNonEmptyAttribute(attributes, { QLatin1StringView("description"), QLatin1StringView("_note") }));
            parents.push_back(document.id());
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"outline") {
            // The "World" note at the bottom is never popped, so parents.back() always has an
            // element.
            if (parents.size() > 1)
                parents.pop_back();
        }
    }
}

ImportedManuscript importManuskript(const QString &projectPath)
{
    const QString folder = QFileInfo(projectPath).absoluteFilePath();
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("MANUSKRIPT"))))
        return {};
    const QString outlineFolder = dir.filePath(QStringLiteral("outline"));
    std::vector<ImportedFile> outline
        = readFolderFiles(outlineFolder, { QStringLiteral("*.md"), QStringLiteral("*.txt") }, true, folder);
    ImportedManuscript result = importManuskriptOutline(outline, manuskriptProjectTitle(folder, dir.dirName()));
    // The outline step appends the root before anything else, so the first document is the root
    // even when the outline is empty.
    const ContentId rootId = result.documents.front()->id();
    importManuskriptCharacters(result, rootId, folder);
    const QString worldPath = dir.filePath(QStringLiteral("world.opml"));
    importManuskriptWorld(result, rootId, liesInsideFolder(worldPath, folder) ? readTextFile(worldPath) : QString());
    return result;
}

} // namespace iw::app::import
