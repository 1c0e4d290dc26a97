// The steps of a conversion's apply that bring the folder's files into the
// project: documents, screenplays and notes; media, maps and entity galleries
// from the copied assets; research sources; spreadsheets.

#include "app/conversion/applycontext.h"
#include "app/conversion/conversionnames.h"
#include "app/conversion/conversionrun.h"
#include "app/document/finaldraft.h"
#include "app/document/screenplay.h"
#include "app/import/docximport.h"
#include "app/import/textimport.h"
#include "app/spreadsheet/delimitedtext.h"
#include "app/workspace/assets.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <map>

namespace iw::app::conversion {

using core::foundation::ContentId;

namespace {

// Ignores case, so "Scan.PDF" matches u".pdf". The suffix is passed with its dot, so a file called
// "mypdf" does not match.
bool endsWithSuffix(const QString &path, QStringView suffix)
{
    return path.endsWith(suffix, Qt::CaseInsensitive);
}

// The file's text for an import, or none with a message: a file outside the
// folder, or one larger than the run reads, is not imported; `unreadable`
// is the message for a file that holds no text.
std::optional<QString> importText(ConversionApplyContext &context, const QString &path, const QString &unreadable)
{
    const std::optional<QString> full = sourceFilePath(context, path);
    if (!full)
        return std::nullopt;
    bool truncated = false;
    QString text = readTextFile(*full, &truncated);
    // Tested before the text is looked at, because a cut-off read still holds plausible text and
    // would otherwise be imported as if it were the whole file. The shift by 20 turns bytes into
    // whole MiB for the message: 8388608 would show as 8.
    if (truncated) {
        addApplyMessage(context,
            QCoreApplication::translate("ApplyFiles", "'%1' is larger than %2 MiB; it was not imported.")
                .arg(path, QString::number(maxSourceTextBytes >> 20)));
        return std::nullopt;
    }
    // Trimming serves the test only; the text returned keeps its white space. A missing file gets
    // past sourceFilePath, so one that yields no text is reported here.
    if (text.trimmed().isEmpty()) {
        addApplyMessage(context, unreadable);
        return std::nullopt;
    }
    return text;
}

// The lookup uses the normal form of the path, so the set has to hold paths in that form too, or a
// restricted file would be imported as an open one.
bool isGmOnly(const ConversionApplyContext &context, const QString &path)
{
    return context.gmOnlyFiles.contains(nameKey(path));
}

// Takes the manuscript by value because each document is moved out of it. One file can give
// several documents, and each is restricted and counted by itself: a restricted file that splits
// into three raises both counts by 3. The audience has to be set before addObject, which leaves
// the pointer null.
void addImportedDocuments(ConversionApplyContext &context, const QString &path, import::ImportedManuscript manuscript)
{
    const bool gmOnly = isGmOnly(context, path);
    for (std::unique_ptr<core::document::Document> &document : manuscript.documents) {
        if (gmOnly) {
            document->setAudiences({ context.options.gmAudience });
            ++context.report.gmRestricted;
        }
        addObject(context, std::move(document));
        ++context.report.documents;
    }
}

// Shared by files read from disk and by texts already converted. The path decides whether the text
// is parsed as Markdown, and it also supplies the fallback for the title and the restriction
// check.
void importDocumentText(ConversionApplyContext &context, const QString &path, const QString &text)
{
    const bool markdown = endsWithSuffix(path, u".md") || endsWithSuffix(path, u".markdown");
    addImportedDocuments(context, path, import::importTextDocuments(text, imageTitle(path), markdown));
}

void importDocumentFile(ConversionApplyContext &context, const QString &path)
{
    const QString unreadable
        = QCoreApplication::translate("ApplyFiles", "'%1' could not be read; the document import was skipped.")
              .arg(path);
    // A .docx is a packed format, not plain text, so it bypasses importText and must make the
    // source folder check itself. The return at the end of the branch keeps it from being read as
    // text afterwards.
    if (endsWithSuffix(path, u".docx")) {
        // A Word file keeps its headings as a tree of documents.
        const std::optional<QString> full = sourceFilePath(context, path);
        if (!full)
            return;
        import::ImportedManuscript manuscript = import::importDocx(*full);
        // No documents at all counts as a failed read, so the user gets a message in place of a
        // silent gap.
        if (manuscript.documents.empty())
            addApplyMessage(context, unreadable);
        else
            addImportedDocuments(context, path, std::move(manuscript));
        return;
    }
    if (const std::optional<QString> text = importText(context, path, unreadable))
        importDocumentText(context, path, *text);
}

void importScreenplayFile(ConversionApplyContext &context, const QString &path)
{
    std::optional<QString> text = importText(context, path,
        QCoreApplication::translate("ApplyFiles", "'%1' could not be read; the screenplay was skipped.").arg(path));
    if (!text)
        return;
    // Only Final Draft files are converted, so their body is stored as Fountain; the text of any
    // other screenplay file is stored just as it was read.
    if (endsWithSuffix(path, u".fdx"))
        text = document::writeFountain(document::parseFdx(*text));
    auto screenplay = std::make_unique<core::document::Document>(
        ContentId::create(), core::document::DocumentKind::screenplay, imageTitle(path));
    screenplay->setBody(*text);
    addObject(context, std::move(screenplay));
    ++context.report.documents;
}

// Makes exactly one note per file and stores the text whole, whereas importDocumentText passes it
// through an importer that may return several documents.
void importNoteFile(ConversionApplyContext &context, const QString &path)
{
    const std::optional<QString> text = importText(context, path,
        QCoreApplication::translate("ApplyFiles", "'%1' has no readable text; it was not imported as a note.")
            .arg(path));
    if (!text)
        return;
    auto note = std::make_unique<core::document::Document>(
        ContentId::create(), core::document::DocumentKind::note, imageTitle(path));
    note->setBody(*text);
    if (isGmOnly(context, path)) {
        note->setAudiences({ context.options.gmAudience });
        ++context.report.gmRestricted;
    }
    addObject(context, std::move(note));
    ++context.report.documents;
}

// What placing one copied asset needs besides the context: the first
// placement of each image, and the project's media by asset path (first in
// id order), each built once rather than searched per file.
struct AssetPlacing
{
    // Keyed by the normal form of the image path. The pointers lead into the proposal's own list,
    // which must stay unchanged while they are used.
    std::map<QString, const ImagePlacement *> placements;
    // Keyed by the asset path exactly as the media stores it, not by its normal form, so the
    // lookup must use the path importAsset returned.
    std::map<QString, ContentId> mediaByFile;
};

// Turns a copied asset into a map, or into a media object that may also be queued for an entity's
// gallery. The queue is only filled here; applyGalleries makes the commands from it.
void placeAsset(
    ConversionApplyContext &context, const AssetPlacing &placing, const QString &sourcePath, const QString &assetPath)
{
    const auto foundPlacement = placing.placements.find(nameKey(sourcePath));
    const ImagePlacement *placement = foundPlacement == placing.placements.end() ? nullptr : foundPlacement->second;
    // A map title takes precedence: the image becomes a map only, and the placement's caption,
    // entity and cover flag are not used.
    if (placement && !placement->mapTitle.isEmpty()) {
        auto map = std::make_unique<core::map::Map>(ContentId::create(), placement->mapTitle);
        map->setImageAssetPath(assetPath);
        addObject(context, std::move(map));
        ++context.report.maps;
        return;
    }
    ContentId mediaId;
    const auto existing = placing.mediaByFile.find(assetPath);
    // Media that already shows this asset is reused, so importing again makes no second object for
    // it. Its present caption stays, even if the placement proposes another.
    if (existing != placing.mediaByFile.end()) {
        mediaId = existing->second;
    } else {
        const QString caption
            = placement && !placement->caption.isEmpty() ? placement->caption : imageTitle(sourcePath);
        auto media = std::make_unique<core::media::Media>(
            ContentId::create(), core::media::mediaKindForPath(sourcePath), caption);
        media->setAssetPath(assetPath);
        // The id is read before addObject takes the object, as the pointer is null after the move.
        mediaId = media->id();
        addObject(context, std::move(media));
        ++context.report.media;
    }
    // The entity is looked up before the queue is touched, because indexing the map would create
    // an entry even for a name that leads nowhere.
    if (placement && !placement->entity.isEmpty() && findEntity(context, placement->entity)) {
        GalleryQueue &queue = context.galleryQueue[nameKey(placement->entity)];
        (placement->cover ? queue.covers : queue.others).push_back(mediaId);
    }
}

// Covers go first, then the present gallery, then the rest: a gallery of A, B with cover C and
// another image D becomes C, A, B, D. Each entity gets one command holding its whole list. The
// commands are only stored here, so one per image would each start from the same old gallery and
// the last would win.
void applyGalleries(ConversionApplyContext &context)
{
    for (const auto &[name, queue] : context.galleryQueue) {
        core::entity::Entity *entity = findEntity(context, name);
        if (!entity)
            continue;
        std::vector<ContentId> gallery = queue.covers;
        gallery.insert(gallery.end(), entity->gallery().begin(), entity->gallery().end());
        gallery.insert(gallery.end(), queue.others.begin(), queue.others.end());
        context.commands.push_back(std::make_unique<core::entity::SetEntityGalleryCommand>(entity, std::move(gallery)));
    }
}

// Skips empty texts but keeps the column numbers of the others: "a", "", "c" in row 2 gives cells
// at (2, 0) and (2, 2). A text of spaces only is kept.
void addTableCells(std::vector<core::spreadsheet::CellEntry> &cells, int row, const QStringList &texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        if (!texts.at(column).isEmpty())
            cells.push_back({ row, column, texts.at(column) });
    }
}

} // namespace

void applyDocuments(ConversionApplyContext &context)
{
    for (const QString &path : context.proposal.documentFiles)
        importDocumentFile(context, path);
    // These texts are already in the proposal, so no file is read for them; the file name serves
    // for the title, the format and the restriction.
    for (const ConvertedText &converted : context.proposal.convertedTexts)
        importDocumentText(context, converted.file, converted.text);
    for (const QString &path : context.proposal.screenplayFiles)
        importScreenplayFile(context, path);
    for (const QString &path : context.proposal.noteFiles)
        importNoteFile(context, path);
}

void applyAssets(ConversionApplyContext &context)
{
    // Comes before the folder check, so an unsaved project with no assets to import gets no
    // needless message.
    if (context.proposal.assetFiles.isEmpty())
        return;
    if (context.projectFolder.isEmpty()) {
        addApplyMessage(context,
            QCoreApplication::translate(
                "ApplyFiles", "The project has no folder yet, so media/asset imports were skipped."));
        return;
    }
    AssetPlacing placing;
    // emplace leaves a key that is already there alone, which is what makes the first placement
    // win; plain assignment would keep the last.
    for (const ImagePlacement &placement : context.proposal.imagePlacements)
        placing.placements.emplace(nameKey(placement.image), &placement);
    for (const auto &[id, object] : context.project.objects()) {
        if (const auto *media = dynamic_cast<const core::media::Media *>(object.get())) {
            if (!media->assetPath().isEmpty())
                placing.mediaByFile.emplace(media->assetPath(), id);
        }
    }
    for (const QString &path : context.proposal.assetFiles) {
        const std::optional<QString> full = sourceFilePath(context, path);
        if (!full)
            continue;
        const core::foundation::Result<QString> copied = workspace::importAsset(context.projectFolder, *full);
        // A failed copy costs only that file; the loop goes on with the others.
        if (!copied) {
            addApplyMessage(context,
                QCoreApplication::translate("ApplyFiles", "'%1' could not be imported: %2")
                    .arg(path, copied.message()));
            continue;
        }
        // Recorded for every copied file, PDFs included, although those get no media object below:
        // applySources finds them through this map, so it has to run after this step.
        context.assetBySource[nameKey(path)] = *copied;
        if (!endsWithSuffix(path, u".pdf"))
            placeAsset(context, placing, path, *copied);
    }
    // Waits until all assets are placed, so that each entity's queue is complete when its one
    // command is made.
    applyGalleries(context);
}

void applySources(ConversionApplyContext &context)
{
    std::map<QString, QString> pdfByTitle;
    for (const auto &[source, asset] : context.assetBySource) {
        // The keys are already lower-cased, so a case-sensitive test is enough. When two PDFs
        // share a title, the later one in key order replaces the earlier.
        if (source.endsWith(QStringLiteral(".pdf")))
            pdfByTitle[nameKey(imageTitle(source))] = asset;
    }
    for (const ProposedSource &proposed : context.proposal.sources) {
        auto source = std::make_unique<core::research::Source>(
            ContentId::create(), core::research::SourceType::book, proposed.title);
        std::map<QString, QString> fields;
        if (!proposed.author.isEmpty())
            fields[QStringLiteral("author")] = proposed.author;
        if (!proposed.year.isEmpty())
            fields[QStringLiteral("issued")] = proposed.year;
        if (!proposed.publisher.isEmpty())
            fields[QStringLiteral("publisher")] = proposed.publisher;
        // Titles are compared in normal form, so differences of case or outer spaces do not
        // matter. When no assets were copied the map is empty and the source simply gets no file.
        const auto pdf = pdfByTitle.find(nameKey(proposed.title));
        if (pdf != pdfByTitle.end())
            fields[QStringLiteral("file")] = pdf->second;
        if (!fields.empty())
            source->setFields(std::move(fields));
        addObject(context, std::move(source));
        ++context.report.sources;
    }
}

void applySpreadsheets(ConversionApplyContext &context)
{
    for (const ProposedTable &table : context.proposal.tables) {
        qsizetype columns = table.headers.size();
        // Rows may be uneven, so the widest one sets the width: 2 headers with rows of 3 and 1
        // cells give 3 columns.
        for (const QStringList &row : table.rows)
            columns = std::max(columns, row.size());
        const bool headed = !table.headers.isEmpty();
        const qsizetype rows = qsizetype(table.rows.size()) + (headed ? 1 : 0);
        auto sheet = std::make_unique<core::spreadsheet::Spreadsheet>(ContentId::create(), table.title);
        // The lower bound of 1 gives an empty table a sheet of one cell. Clamping before the cast
        // to int keeps a very large count from being cut to a wrong number.
        sheet->setColumnCount(int(std::clamp<qsizetype>(columns, 1, core::spreadsheet::maxColumnCount)));
        sheet->setRowCount(int(std::clamp<qsizetype>(rows, 1, core::spreadsheet::maxRowCount)));
        std::vector<core::spreadsheet::CellEntry> cells;
        if (headed)
            addTableCells(cells, 0, table.headers);
        // With headers in row 0 the data moves down by one, so rows[0] lands in sheet row 1;
        // without them it stays in row 0.
        for (std::size_t r = 0; r < table.rows.size(); ++r)
            addTableCells(cells, int(r) + (headed ? 1 : 0), table.rows[r]);
        sheet->setCells(cells);
        addObject(context, std::move(sheet));
        ++context.report.spreadsheets;
    }
    for (const QString &path : context.proposal.spreadsheetFiles) {
        const std::optional<QString> text = importText(context, path,
            QCoreApplication::translate("ApplyFiles", "'%1' could not be read; the spreadsheet import was skipped.")
                .arg(path));
        if (!text)
            continue;
        const core::spreadsheet::SpreadsheetGridEdit grid
            = spreadsheet::parseDelimited(*text, spreadsheet::delimitedSeparatorForFile(path));
        // Unlike a file too large to read, which importText rejects, a grid that is too big is
        // still imported as far as it fits, with a message.
        if (grid.truncated)
            addApplyMessage(context,
                QCoreApplication::translate(
                    "ApplyFiles", "'%1' holds more rows or columns than a spreadsheet can; the rest was left out.")
                    .arg(path));
        auto sheet = std::make_unique<core::spreadsheet::Spreadsheet>(ContentId::create(), imageTitle(path));
        // A grid with no columns or rows is raised to 1, the same minimum the proposed tables get
        // above.
        sheet->setColumnCount(std::max(grid.columnCount, 1));
        sheet->setRowCount(std::max(grid.rowCount, 1));
        sheet->setCells(grid.cells);
        addObject(context, std::move(sheet));
        ++context.report.spreadsheets;
    }
}

} // namespace iw::app::conversion
