/*
 * Brings outside files into the project and reads text out of them for the client. An import runs
 * from path to bounded folder walk, format, converter and finally undo stack; the checks that can
 * refuse a manuscript import come before the first push, so a refused call adds no document.
 * BibTeX leaves this path early and goes to importBibtexSources, as it yields sources and not
 * documents. Text extraction is separate: it changes nothing in the project and returns long texts
 * in parts, with an offset supplied by the client as the only link between calls.
 */
#include "app/import/docximport.h"
#include "app/import/headingsplit.h"
#include "app/import/htmltomarkdown.h"
#include "app/import/importedfile.h"
#include "app/import/importedmanuscript.h"
#include "app/import/manuskriptimport.h"
#include "app/import/notionimport.h"
#include "app/import/obsidianimport.h"
#include "app/import/pdftext.h"
#include "app/import/scrivenerimport.h"
#include "app/import/textimport.h"
#include "app/import/ywriterimport.h"
#include "app/mcp/exchange/exportimport.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/research/sourcetools.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <optional>

namespace iw::app::mcp {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

enum class ImportFormat { text, html, pdf, obsidian, ywriter, scrivener, word, notion, manuskript, bibtex };

// What importByFormat hands back: the documents, not yet part of the project, and the words that
// name their origin in the reply.
struct ImportBatch
{
    import::ImportedManuscript manuscript; // the root first
    // Written to fit after "from" in the reply, hence the article in labels such as "the PDF".
    QString sourceLabel;
};

// Several words may lead to one format, as "word" and "docx" do. The match is exact, so the caller
// lower-cases the keyword first.
std::optional<ImportFormat> parseImportFormat(const QString &keyword)
{
    static const std::pair<const char16_t *, ImportFormat> table[] = {
        { u"text", ImportFormat::text },
        { u"plain-text", ImportFormat::text },
        { u"txt", ImportFormat::text },
        { u"html", ImportFormat::html },
        { u"htm", ImportFormat::html },
        { u"pdf", ImportFormat::pdf },
        { u"obsidian", ImportFormat::obsidian },
        { u"ywriter", ImportFormat::ywriter },
        { u"scrivener", ImportFormat::scrivener },
        { u"word", ImportFormat::word },
        { u"docx", ImportFormat::word },
        { u"notion", ImportFormat::notion },
        { u"manuskript", ImportFormat::manuskript },
        { u"bibtex", ImportFormat::bibtex },
        { u"bib", ImportFormat::bibtex },
    };
    for (const auto &[word, format] : table) {
        if (keyword == QStringView(word))
            return format;
    }
    return std::nullopt;
}

// What a bounded walk of a folder found: whether it holds a Markdown file
// anywhere.
struct FolderSurvey
{
    bool hasMarkdown = false;
};

// Walks the folder without following links to folders, and stops with a
// refusal at the first bound it passes, so a call naming a huge tree (a home
// folder, the root) ends quickly instead of reading all of it.
Result<FolderSurvey> surveyImportFolder(const QString &folder)
{
    FolderSurvey survey;
    int files = 0;
    qint64 bytes = 0;
    // Folders still to be read, each with its depth; the starting folder has depth 0. An explicit
    // list replaces recursion, so a deep tree cannot exhaust the call stack.
    std::vector<std::pair<QString, int>> pending { { folder, 0 } };
    const auto tooLarge = [&]() {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("ImportTools",
                "'%1' is too large to import: a folder import reads at most %2 files, %3 MB and %4 levels of folders. "
                "Import a smaller folder.")
                .arg(folder, QString::number(folderImportMaxFiles),
                    QString::number(folderImportMaxBytes / (1024 * 1024)), QString::number(folderImportMaxDepth)));
    };
    while (!pending.empty()) {
        // The pair is copied, not referenced, because pop_back() destroys the element and later
        // additions may move the rest.
        const auto [path, depth] = pending.back();
        pending.pop_back();
        // Hidden and system entries are listed too, so they count towards the bounds.
        const QFileInfoList entries
            = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            // Skipping linked folders also prevents endless loops, such as a link that points back
            // to its own parent. A linked file is not skipped and counts like any other.
            if (entry.isSymLink() && entry.isDir())
                continue;
            if (entry.isDir()) {
                // The bound is inclusive: folders at exactly the greatest depth are still read,
                // and the first one below them ends the walk. The file and byte bounds below work
                // the same way, so a total equal to the limit passes.
                if (depth + 1 > folderImportMaxDepth)
                    return tooLarge();
                pending.emplace_back(entry.filePath(), depth + 1);
                continue;
            }
            // Only the sizes in the directory entries are added up; no file is opened during the
            // walk.
            bytes += entry.size();
            if (++files > folderImportMaxFiles || bytes > folderImportMaxBytes)
                return tooLarge();
            if (entry.suffix().compare(u"md"_qs, Qt::CaseInsensitive) == 0)
                survey.hasMarkdown = true;
        }
    }
    return survey;
}

// Tests run from the most specific sign to the most general, and the first hit decides. Markdown
// has to come last, because a Notion export holds Markdown files too and would otherwise be taken
// for an Obsidian vault. The listing covers the top level only, whereas hasMarkdown comes from the
// whole walk.
Result<ImportFormat> detectFolderImportFormat(const QDir &folder, bool hasMarkdown)
{
    const QFileInfoList entries
        = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == u"MANUSKRIPT")
            return ImportFormat::manuskript;
    }
    // The name of the folder itself is enough here; the loop below catches a Scrivener project
    // whose folder was renamed, by its .scrivx file.
    if (folder.dirName().endsWith(u".scriv"_qs, Qt::CaseInsensitive))
        return ImportFormat::scrivener;
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && entry.fileName().endsWith(u".scrivx"_qs, Qt::CaseInsensitive))
            return ImportFormat::scrivener;
    }
    // Matches a name that ends in a whitespace character and 32 lower-case hex digits, such as
    // "Ideas 0123456789abcdef0123456789abcdef". The base name is tested without its last
    // extension, so pages and folders both match, and one such entry is enough.
    static const QRegularExpression notionPageId(QStringLiteral("\\s[0-9a-f]{32}$"));
    for (const QFileInfo &entry : entries) {
        if (notionPageId.match(entry.completeBaseName()).hasMatch())
            return ImportFormat::notion;
    }
    if (hasMarkdown)
        return ImportFormat::obsidian;
    return Error(QCoreApplication::translate("ImportTools",
        "Could not tell what to import from that folder; pass \"format\" (obsidian, notion, manuskript, or "
        "scrivener)."));
}

Result<ImportFormat> detectFileImportFormat(const QFileInfo &file)
{
    // Only the part after the last dot counts, in lower case: "draft.v2.TXT" gives "txt". A name
    // without a dot gives an empty suffix and ends in the error below.
    const QString suffix = file.fileName().contains(u'.') ? file.suffix().toLower() : QString();
    if (suffix == u"txt" || suffix == u"text" || suffix == u"md")
        return ImportFormat::text;
    if (suffix == u"html" || suffix == u"htm")
        return ImportFormat::html;
    if (suffix == u"pdf")
        return ImportFormat::pdf;
    if (suffix == u"yw7" || suffix == u"yw6")
        return ImportFormat::ywriter;
    if (suffix == u"docx")
        return ImportFormat::word;
    if (suffix == u"scrivx")
        return ImportFormat::scrivener;
    if (suffix == u"bib")
        return ImportFormat::bibtex;
    return Error(QCoreApplication::translate("ImportTools",
        "Unsupported file type '.%1'; supported: .txt/.md, .html/.htm, .pdf, .yw7/.yw6, .docx, .scrivx, .bib (or "
        "pass \"format\").")
                     .arg(suffix));
}

// The heading level a text import splits at (-1: none, 0: automatic), none
// when "split" is absent, or the refusal of an unknown value.
Result<std::optional<int>> parseSplitOption(const QJsonObject &arguments)
{
    // Absence is kept apart from "none" because the formats choose their own default: plain text
    // and PDF then stay unsplit, while HTML splits automatically.
    if (!arguments.contains(u"split"_qs))
        return std::optional<int>();
    const QString value = stringArg(arguments, QStringLiteral("split")).toLower();
    if (value == u"none")
        return std::optional<int>(-1);
    if (value == u"auto")
        return std::optional<int>(0);
    // The "h" is optional, so "h3" and "3" both give 3. The range check refuses "h7" and also "0",
    // which keeps the internal values 0 and -1 reachable only through their words.
    const QString digits = value.startsWith(u'h') ? value.mid(1) : value;
    bool isNumber = false;
    const int level = digits.toInt(&isNumber, 10);
    if (isNumber && level >= 1 && level <= 6)
        return std::optional<int>(level);
    return Error(
        QCoreApplication::translate("ImportTools", "Unknown \"split\" '%1'; use none, auto, or h1..h6.").arg(value));
}

QString importCouldNotOpen(const QString &path)
{
    return QStringLiteral("Could not open '%1'.").arg(path);
}

// Plain text or Markdown read as plain text unless a split is asked for.
import::ImportedManuscript importTextOrSplit(const QString &text, const QString &title, std::optional<int> split){
    // The test is for presence, not for the value: 0 and -1 are set too and go to splitAtHeadings,
    // which receives the level as it is.
    if (split) return import::splitAtHeadings(text, title, *split);
return import::importTextDocuments(text, title, false);
} // namespace

// Each case sets the label and fills the manuscript from its converter. Where a more helpful
// message is possible an empty outcome is refused here; the other formats leave that to the
// caller's check for no documents. The split level matters to text, HTML and PDF only.
Result<ImportBatch> importByFormat(ImportFormat format, const QFileInfo &file, std::optional<int> split)
{
    ImportBatch batch;
    const QString path = file.absoluteFilePath();
    switch (format) {
    case ImportFormat::text: {
        batch.sourceLabel = QStringLiteral("plain text");
        const std::optional<QString> text = import::readImportText(path);
        if (!text)
            return Error(ErrorCode::io, importCouldNotOpen(path));
        batch.manuscript = importTextOrSplit(*text, file.completeBaseName(), split);
        break;
    }
    case ImportFormat::html: {
        batch.sourceLabel = QStringLiteral("the HTML file");
        const std::optional<QString> text = import::readImportText(path);
        if (!text)
            return Error(ErrorCode::io, importCouldNotOpen(path));
        // The HTML is turned into Markdown first, so its headings become something that
        // splitAtHeadings can find.
        batch.manuscript
            = import::splitAtHeadings(import::htmlToMarkdown(*text), file.completeBaseName(), split.value_or(0));
        break;
    }
    case ImportFormat::pdf: {
        batch.sourceLabel = QStringLiteral("the PDF");
        const QString text = import::extractPdfText(path);
        // Text made up only of whitespace is treated as none, which is what a PDF of scanned pages
        // may give.
        if (text.trimmed().isEmpty()) {
            return Error(QCoreApplication::translate(
                "ImportTools", "No extractable text was found in '%1' (it may be a scan of images).")
                             .arg(path));
        }
        batch.manuscript = importTextOrSplit(text, file.completeBaseName(), split);
        break;
    }
    case ImportFormat::obsidian:
    case ImportFormat::notion: {
        const bool notion = format == ImportFormat::notion;
        batch.sourceLabel = notion ? QStringLiteral("the Notion export") : QStringLiteral("the Obsidian vault");
        batch.manuscript = notion ? import::importNotion(path) : import::importObsidian(path);
        // The root comes first in the list, so a single document means a root without any pages
        // below it.
        if (batch.manuscript.documents.size() <= 1) {
            return Error(
                QCoreApplication::translate("ImportTools", "No Markdown (.md) pages were found in '%1'.").arg(path));
        }
        break;
    }
    case ImportFormat::ywriter: {
        batch.sourceLabel = QStringLiteral("the yWriter project");
        const std::optional<QString> text = import::readImportText(path);
        if (!text)
            return Error(ErrorCode::io, importCouldNotOpen(path));
        batch.manuscript = import::importYWriter(*text);
        break;
    }
    case ImportFormat::scrivener:
        batch.sourceLabel = QStringLiteral("the Scrivener project");
        // The importer wants the project folder. Given "/books/Novel.scriv/Novel.scrivx" this
        // passes "/books/Novel.scriv"; a folder is passed as it is.
        batch.manuscript = import::importScrivener(file.isDir() ? path : file.absolutePath());
        break;
    case ImportFormat::word:
        batch.sourceLabel = QStringLiteral("the Word document");
        batch.manuscript = import::importDocx(path);
        break;
    case ImportFormat::manuskript:
        batch.sourceLabel = QStringLiteral("the Manuskript project");
        batch.manuscript = import::importManuskript(path);
        if (batch.manuscript.documents.empty()) {
            return Error(
                QCoreApplication::translate("ImportTools", "'%1' is not a Manuskript project (no MANUSKRIPT file).")
                    .arg(path));
        }
        break;
    // Gives an empty batch; importFileTool handles this format itself and returns before it would
    // call this function.
    case ImportFormat::bibtex:
        break;
    }
    return batch;
}

} // namespace iw::app::mcp

// Resolves and checks everything first, converts next and changes the project last. The new
// documents enter through commands on the undo stack and not by direct insertion, so the import
// can be undone.
McpToolResult importFileTool(core::project::Project &project, core::undo::UndoStack &stack,
    const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString given = stringArg(arguments, QStringLiteral("path"));
    if (given.isEmpty())
        return toolError(QStringLiteral("import_file needs \"path\"."));
    const Result<QString> resolved = resolveReadPath(workspace, given);
    if (!resolved)
        return toolError(resolved.message());
    const QString &path = *resolved;
    const QFileInfo file(path);
    if (!file.exists())
        return toolError(QStringLiteral("'%1' does not exist.").arg(path));

    // A folder (or the folder of a Scrivener project file) is walked within
    // bounds before any importer reads it.
    FolderSurvey survey;
    // For a single file the survey keeps its defaults, which are not read: detection by extension
    // does not use it.
    if (file.isDir()) {
        Result<FolderSurvey> walked = surveyImportFolder(path);
        if (!walked)
            return toolError(walked.message());
        survey = *walked;
    }

    const QString keyword = stringArg(arguments, QStringLiteral("format")).toLower();
    std::optional<ImportFormat> format;
    // A given format replaces detection entirely, so it can force a reading that the extension
    // would not suggest, such as "text" for a file with an unknown suffix.
    if (!keyword.isEmpty()) {
        format = parseImportFormat(keyword);
        if (!format)
            return toolError(QStringLiteral("Unknown import format '%1'; use text, html, pdf, obsidian, ywriter, "
                                            "scrivener, word, notion, manuskript, or bibtex.")
                                 .arg(keyword));
    } else {
        const Result<ImportFormat> detected
            = file.isDir() ? detectFolderImportFormat(QDir(path), survey.hasMarkdown) : detectFileImportFormat(file);
        if (!detected)
            return toolError(detected.message());
        format = *detected;
    }

    if (*format == ImportFormat::bibtex) {
        // A folder cannot be read as BibTeX, so it takes the same refusal as a file that fails to
        // open.
        const std::optional<QString> text = file.isFile() ? import::readImportText(path) : std::nullopt;
        if (!text)
            return toolError(importCouldNotOpen(path));
        return importBibtexSources(project, stack, *text);
    }
    // Only the file itself was named, but the importer reads the folder around it, so that folder
    // has to pass the same bounds. This must wait until the format is known.
    if (*format == ImportFormat::scrivener && !file.isDir()) {
        if (const Result<FolderSurvey> around = surveyImportFolder(file.absolutePath()); !around)
            return toolError(around.message());
    }

    // Checked for all formats that get this far, so an invalid value is refused even where the
    // format makes no use of a split.
    const Result<std::optional<int>> splitRead = parseSplitOption(arguments);
    if (!splitRead)
        return toolError(splitRead.message());
    const std::optional<int> split = *splitRead;

    const QString parentName = stringArg(arguments, QStringLiteral("parent"));
    const core::document::Document *parent = nullptr;
    if (!parentName.isEmpty()) {
        // Looked up before the conversion, so a misspelt parent is reported without first reading
        // a large import.
        const auto parentFound
            = resolveByName<core::document::Document>(workspace, parentName, QStringLiteral("document"), false);
        if (!parentFound)
            return toolError(parentFound.message());
        parent = *parentFound;
    }

    Result<ImportBatch> imported = importByFormat(*format, file, split);
    if (!imported)
        return toolError(imported.message());
    ImportBatch &batch = *imported;
    std::vector<std::unique_ptr<core::document::Document>> &documents = batch.manuscript.documents;
    if (documents.empty())
        return toolError(QStringLiteral("Nothing could be imported from '%1'.").arg(path));

    core::document::Document &root = *documents.front();
    // Only the root is attached to the parent; the other documents keep the places the importer
    // gave them. The children are counted before the root is added: with 3 existing children it
    // gets sort order 3.
    if (parent) {
        root.setParentId(parent->id());
        root.setSortOrder(static_cast<int>(core::document::childDocuments(project, parent->id()).size()));
    }
    // Title and count are taken now, because the loop below gives the documents away and leaves
    // null pointers in the vector.
    const QString rootTitle = root.title();
    const int count = static_cast<int>(documents.size());
    // Pushed in list order with the root first, one command for each document; ownership passes to
    // the command.
    for (std::unique_ptr<core::document::Document> &document : documents)
        stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(document)));

    QString text = QStringLiteral("Imported %1 document(s) from %2 into the manuscript under '%3'")
                       .arg(count)
                       .arg(batch.sourceLabel, rootTitle);
    if (parent)
        text += QStringLiteral(", nested under '%1'").arg(parent->title());
    return toolOk(text + u'.');
}

// Reads the file anew on each call and cuts out the part that starts at the offset. Offsets count
// characters of the extracted text, not bytes of the file, so the client can pass on the number
// from the previous note unchanged.
McpToolResult extractDocumentText(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString given = stringArg(arguments, QStringLiteral("path"));
    if (given.isEmpty())
        return toolError(QStringLiteral("extract_document_text needs \"path\"."));
    // Starts as 0 so that the optional always holds a value further down; an argument that is
    // present but not a whole number empties it and is refused at once.
    std::optional<int> offset = 0;
    if (arguments.contains(u"offset"_qs)) {
        offset = intArg(arguments, QStringLiteral("offset"));
        if (!offset || *offset < 0)
            return toolError(QStringLiteral("\"offset\" must be a whole number of characters, 0 or more."));
    }
    const Result<QString> resolved = resolveReadPath(workspace, given);
    if (!resolved)
        return toolError(resolved.message());
    const QString &path = *resolved;
    const QFileInfo file(path);
    if (!file.isFile())
        return toolError(QStringLiteral("No file exists at '%1'.").arg(given));

    const QString suffix = file.fileName().contains(u'.') ? file.suffix().toLower() : QString();
    QString text;
    if (suffix == u"pdf") {
        text = import::extractPdfText(path);
    } else if (suffix == u"docx") {
        text = docxMarkdownText(path);
    } else if (suffix == u"txt" || suffix == u"text" || suffix == u"md" || suffix == u"markdown") {
        // Text mode turns Windows line ends into single newlines, so the character counts refer to
        // the text after that change.
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
            return toolError(QStringLiteral("Could not read '%1'.").arg(given));
        text = QString::fromUtf8(source.readAll());
    } else {
        return toolError(QStringLiteral("extract_document_text reads .pdf, .docx, and .txt/.md files; '%1' is a .%2. "
                                        "Attach other formats to the conversation directly.")
                             .arg(file.fileName(), suffix));
    }
    // Trimming serves this test only; the text keeps its outer whitespace, which the offsets
    // include.
    if (text.trimmed().isEmpty())
        return toolError(QStringLiteral("No extractable text was found in '%1' (a scanned-image PDF has no text "
                                        "layer, and OCR is not available).")
                             .arg(file.fileName()));
    // The last valid offset is the length less one: a text of 250 characters accepts 249 and
    // refuses 250, where nothing would be left to show.
    if (*offset > 0 && *offset >= text.size())
        return toolError(QStringLiteral("\"offset\" %1 lies at or beyond the end of the text of %2 (%3 characters).")
                             .arg(QString::number(*offset), file.fileName(), QString::number(text.size())));

    // One result carries a bounded part; the note says where to read on.
    const qsizetype end = std::min<qsizetype>(text.size(), *offset + extractedTextChunk);
    // All three values go into one arg() call, because the extracted text may itself contain "%1"
    // and a further arg() would replace it.
    QString result = QStringLiteral("Text of %1 (%2 characters):\n\n%3")
                         .arg(file.fileName(), QString::number(text.size()), text.mid(*offset, end - *offset));
    // A text shown whole gets no note. The end doubles as the next offset, so successive parts
    // join without gap or overlap, and the last part drops the call to read on.
    if (*offset > 0 || end < text.size()) {
        result += QStringLiteral("\n\n[Characters %1 to %2 of %3 shown.").arg(*offset).arg(end).arg(text.size());
        if (end < text.size())
            result += QStringLiteral(" Call extract_document_text again with \"offset\": %1 to read on.").arg(end);
        result += u']';
    }
    return toolOk(result);
}

} // namespace iw::app::mcp
