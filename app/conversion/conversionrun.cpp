/*
 * Converts a folder into a proposal in one pass: the scan's files are sorted into file lists and
 * groups of text chunks, then the stages send the chunks to the model one call at a time. Each
 * reply is parsed, its names are checked and claimed, and what remains is merged into the one
 * proposal the run owns. Ingesting has to finish before the model calls are counted, and the
 * entities stage has to come first because later requests carry the names it found. Model calls go
 * through askModel, which also handles progress, usage and cancelling; once the cancelled flag is
 * set, no further call is made.
 */
#include "app/conversion/conversionrun.h"

#include "app/ai/aiprovider.h"
#include "app/conversion/codexstages.h"
#include "app/conversion/conversionnames.h"
#include "app/conversion/finishingstages.h"
#include "app/conversion/sourcescan.h"
#include "app/conversion/tablestage.h"
#include "app/conversion/tabletopstage.h"
#include "app/conversion/timelinestage.h"
#include "app/import/docximport.h"
#include "app/import/importedfile.h"
#include "app/import/pdftext.h"
#include "app/import/rtftext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include <algorithm>
#include <map>
#include <optional>

namespace iw::app::conversion {

namespace {

// These texts head the report's sections and also serve as stage names in progress and failure
// lines. Report lines are grouped by exact comparison, so a section has to be spelled the same
// wherever it is used.
const QString ingestSection = QStringLiteral("Ingest");
const QString pdfSection = QStringLiteral("PDFs");
const QString questionSection = QStringLiteral("Questions");
const QString entitiesSection = QStringLiteral("Entities");
const QString detailsSection = QStringLiteral("Details");
const QString timelineSection = QStringLiteral("Timeline");
const QString spreadsheetsSection = QStringLiteral("Spreadsheets");
const QString longTailSection = QStringLiteral("Long tail");
const QString tabletopSection = QStringLiteral("TTRPG");
const QString mediaSection = QStringLiteral("Media");
const QString runSection = QStringLiteral("Run");

bool hasSuffix(const QString &path, QStringView suffix)
{
    return path.endsWith(suffix, Qt::CaseInsensitive);
}

// Two texts as one hash key that no other pair of texts gives.
QString pairKey(const QString &first, const QString &second)
{
    // The length in front marks where the first text ends: ("ab", "c") gives "2:abc" but ("a",
    // "bc") gives "1:abc". Case is ignored in both texts.
    return QString::number(first.size()) + u':' + first.toLower() + second.toLower();
}

qsizetype chunkCount(const std::vector<ChunkedFile> &group)
{
    qsizetype count = 0;
    for (const ChunkedFile &file : group)
        count += file.chunks.size();
    return count;
}

} // namespace

QString readTextFile(const QString &path, bool *truncated)
{
    // Reset first because the Word branch returns without touching the flag.
    if (truncated)
        *truncated = false;
    if (hasSuffix(path, u".docx")) {
        // A Word file is a ZIP package whose reader keeps its own bounds.
        QStringList parts;
        const import::ImportedManuscript manuscript = import::importDocx(path);
        for (const auto &document : manuscript.documents) {
            parts.append(document->title());
            parts.append(document->body());
        }
        return parts.join(QStringLiteral("\n\n"));
    }
    // A file that cannot be read becomes an empty text here, which addChunkedFile then reports as
    // having no readable text.
    QString text = import::readImportText(path, maxSourceTextBytes, truncated).value_or(QString());
    // The size limit was applied to the raw file, so for RTF it counts the markup as well as the
    // words.
    if (hasSuffix(path, u".rtf"))
        text = import::rtfToPlainText(text);
    return text;
}

// Packs whole paragraphs into chunks as long as they fit and cuts only a paragraph that is longer
// than the limit by itself. With a limit of 10, paragraphs of 4, 4 and 3 characters give two
// chunks: the first two joined (4 + 2 + 4 = 10), then the third. A negative maxChunks means no
// bound on the number; otherwise splitting stops once that many chunks exist and the rest of the
// text is dropped.
QStringList splitIntoChunks(const QString &text, qint64 maxChars, qsizetype maxChunks)
{
    // The lower bound keeps the cutting loop moving forward; the upper one keeps the sums of
    // lengths below from overflowing.
    const qsizetype limit = qsizetype(std::clamp<qint64>(maxChars, 1, std::numeric_limits<qsizetype>::max() / 4));
    QStringList chunks;
    const auto full = [&chunks, maxChunks] { return maxChunks >= 0 && chunks.size() >= maxChunks; };
    QString current;
    const auto emitCurrent = [&chunks, &current] {
        const QString chunk = current.trimmed();
        if (!chunk.isEmpty())
            chunks.append(chunk);
        current.clear();
    };
    // The parts below are views into this string, so it has to stay alive and unchanged until the
    // loop ends.
    const QString whole = text.trimmed();
    if (whole.isEmpty())
        return chunks;
    for (const QStringView rawPart : QStringView(whole).split(QStringLiteral("\n\n"))) {
        if (full())
            return chunks;
        const QStringView part = rawPart.trimmed();
        // A run of several blank lines yields empty parts, which must not add separators to a
        // chunk.
        if (part.isEmpty())
            continue;
        if (part.size() <= limit) {
            // The 2 stands for the blank line that would join the paragraph to the current chunk.
            if (!current.isEmpty() && current.size() + 2 + part.size() > limit)
                emitCurrent();
            if (!current.isEmpty())
                current += QStringLiteral("\n\n");
            current += part;
            continue;
        }
        // The pending paragraphs go out before the long one is cut, which keeps the chunks in text
        // order. This may already reach maxChunks, so the loop tests it before each piece. With a
        // limit of 10, a paragraph of 25 characters gives pieces of 10, 10 and 5, and the last
        // piece is not joined with the paragraph that follows.
        emitCurrent();
        for (qsizetype start = 0; start < part.size() && !full(); start += limit)
            chunks.append(part.mid(start, limit).toString());
    }
    // Text still pending when the bound is reached is left out.
    if (!full())
        emitCurrent();
    return chunks;
}

namespace {

// The working state of one convertFolder call. Everything it reads of the
// outside is the folder, the snapshot and the three callbacks; it owns the
// rest and is discarded when the call returns.
class ConversionRun
{
public:
    ConversionRun(const QString &folder, const ExistingNames &existing, ai::AiProvider &provider,
        const ConversionOptions &options);

    // Moves the proposal out of the object, so it is to be called once per run.
    ConversionProposal run();

private:
    void ingestFile(const SourceFile &file);
    void ingestMapImage(const QString &path);
    void ingestPdf(const QString &path);
    void keepPdfAsReference(const QString &path);
    void addChunkedFile(std::vector<ChunkedFile> &group, const QString &path, const QString &givenText);
    std::optional<QString> askModel(const QString &stage, const QString &item, const ai::AiRequest &request);
    int askQuestion(ConversionQuestion question);

    void runEntitiesStage();
    void runChunkStages();
    void runLongTailStage();
    void runTabletopStage();
    void runMediaStage();

    void mergeDetails(EntityDetails details);
    void mergeTimeline(TimelineReply reply);
    void mergeTabletopNotes(TabletopNotes &notes, NameSet &wordKeys, TabletopLanguageNotes reply);
    void mergeFinishing(const QString &file, FinishingResult reply);
    void applyImageChoices(std::vector<ImagePlacement> &placements) const;

    QStringList knownEntityNames() const;
    QString fullPath(const QString &relativePath) const;
    void report(const QString &section, const QString &line);
    // Whether the model's name can name something in the project; counts the
    // ones it cannot under the section, for the report's closing lines.
    bool acceptName(const QString &section, const QString &name);
    void reportUnusableNames();
    bool cancelled() const { return m_proposal.cancelled; }

    QString m_folder;
    // The snapshot, the provider and the options are held by reference and have to outlive the
    // run.
    const ExistingNames &m_existing;
    ai::AiProvider &m_provider;
    const ConversionOptions &m_options;
    ConversionProposal m_proposal;

    // The three groups are filled while files are ingested and only read by the stages, so the
    // step total worked out in between stays right.
    std::vector<ChunkedFile> m_storyGroup;
    std::vector<ChunkedFile> m_longTailGroup;
    std::vector<ChunkedFile> m_tabletopGroup;
    // Holds both plain and map-like images; the next two lists are the map-like ones, divided by
    // the answer to their question.
    QStringList m_images;
    QStringList m_mapImages;
    QStringList m_galleryImages;

    // The key sets from here to the random tables hold the names that are taken. Most start with
    // the project's names and grow with each claim; those for events and eras start empty.
    NameSet m_entityKeys;
    NameSet m_eventKeys;
    NameSet m_eraKeys;
    NameSet m_spreadsheetKeys;
    NameSet m_sourceKeys;
    NameSet m_taskKeys;
    NameSet m_plotThreadKeys;
    NameSet m_statBlockKeys;
    NameSet m_randomTableKeys;
    // Kept apart from m_eventKeys because the project's events are compared by title alone, while
    // the run's own are compared by title and start.
    NameSet m_existingEventKeys;
    // Several chunks of one file can each be judged game-master-only; this set lets the file be
    // listed and reported once.
    QSet<QString> m_gmOnlyFiles;
    // Where each entity's details record stands, and the reference and timed
    // value keys it holds, so that merging stays linear in what the model
    // sends.
    QHash<QString, std::size_t> m_detailIndex;
    // Both vectors run parallel to the proposal's details: position i in each belongs to
    // details[i], so the three have to grow together.
    std::vector<QSet<QString>> m_referenceKeys;
    std::vector<QSet<QString>> m_timedValueKeys;
    // Counts refused names by report section; the map's order is the order of the closing lines.
    std::map<QString, int> m_unusableNames;

    // Counts the model calls that have returned, failed ones included.
    int m_step = 0;
    int m_totalSteps = 0;
};

// Seeding the key sets from the snapshot makes each name the project already holds count as
// claimed, so the stages need no separate check against the project, except for events.
ConversionRun::ConversionRun(
    const QString &folder, const ExistingNames &existing, ai::AiProvider &provider, const ConversionOptions &options)
    : m_folder(folder),
      m_existing(existing),
      m_provider(provider),
      m_options(options),
      m_entityKeys(nameSet(existing.entityNames)),
      m_spreadsheetKeys(nameSet(existing.spreadsheetTitles)),
      m_sourceKeys(nameSet(existing.sourceTitles)),
      m_taskKeys(nameSet(existing.taskTitles)),
      m_plotThreadKeys(nameSet(existing.plotThreadNames)),
      m_statBlockKeys(nameSet(existing.statBlockNames)),
      m_randomTableKeys(nameSet(existing.randomTableNames)),
      m_existingEventKeys(nameSet(existing.eventTitles))
{ }

// Runs the whole conversion in order: scan, ingest, count the model calls, then the five stages. A
// stage that cancels sets the flag in the proposal, and the stages after it are skipped.
ConversionProposal ConversionRun::run()
{
    const SourceFolderScan scan = scanSourceFolder(m_folder);
    // Files are read where the scan found them: below the folder's absolute path.
    m_folder = scan.rootPath;
    const QStringList &outsideLinks = scan.outsideLinks;
    // With nothing to convert, the run ends before any progress report, question or model call,
    // yet still names the skipped links.
    if (scan.files.empty()) {
        for (const QString &link : outsideLinks)
            report(ingestSection,
                QCoreApplication::translate("ConversionRun", "%1: a link to a file outside the folder; it was skipped.")
                    .arg(link));
        report(ingestSection, QCoreApplication::translate("ConversionRun", "The folder contains no files to convert."));
        return std::move(m_proposal);
    }
    report(ingestSection,
        QCoreApplication::translate("ConversionRun", "%1 files classified.").arg(qsizetype(scan.files.size())));
    for (const QString &link : outsideLinks)
        report(ingestSection,
            QCoreApplication::translate("ConversionRun", "%1: a link to a file outside the folder; it was skipped.")
                .arg(link));
    // Reads the texts and asks the questions about PDFs and map-like images, so the writer's
    // decisions are all made before the first model call.
    for (const SourceFile &file : scan.files)
        ingestFile(file);

    // Each story chunk costs five calls: one in the entities stage and four in the chunk stages.
    // The images share a single call, and the other chunks cost one each. With 3 story chunks, 2
    // images, 2 long-tail chunks and 4 tabletop chunks the total is 15 + 1 + 2 + 4 = 22.
    const qint64 steps = 5 * qint64(chunkCount(m_storyGroup)) + (m_images.isEmpty() ? 0 : 1)
        + chunkCount(m_longTailGroup) + chunkCount(m_tabletopGroup);
    // The progress callback takes an int, so a larger total is capped instead of wrapping around.
    m_totalSteps = int(std::min<qint64>(steps, std::numeric_limits<int>::max()));
    if (m_options.progress)
        m_options.progress(0, m_totalSteps,
            QCoreApplication::translate("ConversionRun", "Converting %1 files").arg(qsizetype(scan.files.size())));

    runEntitiesStage();
    if (!cancelled())
        runChunkStages();
    if (!cancelled())
        runLongTailStage();
    if (!cancelled())
        runTabletopStage();
    if (!cancelled())
        runMediaStage();
    // Done after a cancelled run too, so that names refused before the stop are still accounted
    // for.
    reportUnusableNames();
    if (!cancelled())
        report(runSection, QCoreApplication::translate("ConversionRun", "Conversion complete."));
    return std::move(m_proposal);
}

// Routes a file by its kind to a list of the proposal, to a chunk group, or to both. The switch
// has no default, so a new kind needs its own case here; without one its files would leave no
// trace in the proposal.
void ConversionRun::ingestFile(const SourceFile &file)
{
    const QString &path = file.relativePath;
    switch (file.kind) {
    case SourceFileKind::Prose:
    case SourceFileKind::Timeline:
        // The file goes two ways: it is listed as a document to import, and its chunks feed the
        // stages that look for entities, events and the like.
        m_proposal.documentFiles.append(path);
        addChunkedFile(m_storyGroup, path, QString());
        break;
    case SourceFileKind::Screenplay:
        m_proposal.screenplayFiles.append(path);
        report(ingestSection,
            QCoreApplication::translate("ConversionRun", "%1: screenplay, imported directly.").arg(path));
        break;
    case SourceFileKind::Image:
        m_images.append(path);
        m_proposal.assetFiles.append(path);
        break;
    case SourceFileKind::MapImage:
        ingestMapImage(path);
        break;
    case SourceFileKind::Spreadsheet:
        m_proposal.spreadsheetFiles.append(path);
        report(ingestSection,
            QCoreApplication::translate("ConversionRun", "%1: tabular data, ingested as a spreadsheet without AI.")
                .arg(path));
        break;
    case SourceFileKind::Pdf:
        ingestPdf(path);
        break;
    case SourceFileKind::Lexicon:
    case SourceFileKind::StatBlocks:
    case SourceFileKind::RollTables:
        // These files join no file list; what the model draws from their chunks is what reaches
        // the proposal. The same holds for the task and reference files below.
        addChunkedFile(m_tabletopGroup, path, QString());
        break;
    case SourceFileKind::Tasks:
    case SourceFileKind::References:
        addChunkedFile(m_longTailGroup, path, QString());
        break;
    case SourceFileKind::Other:
        m_proposal.noteFiles.append(path);
        report(ingestSection,
            QCoreApplication::translate("ConversionRun", "%1: unclassifiable, imported as a plain Note.").arg(path));
        break;
    }
}

// The writer's answer is only remembered here. The image still goes to the model with the others,
// and applyImageChoices enforces the answer on the model's placements afterwards.
void ConversionRun::ingestMapImage(const QString &path)
{
    ConversionQuestion question;
    question.file = path;
    question.text = QCoreApplication::translate("ConversionRun", "How should this map-like image be used?");
    // The order matters: index 0 is the backdrop, which is what the test of the answer below
    // relies on.
    question.choices = { QCoreApplication::translate("ConversionRun", "Use it as a map backdrop"),
        QCoreApplication::translate("ConversionRun", "Keep it as gallery art") };
    question.defaultChoice = 0;
    const int answer = askQuestion(std::move(question));
    m_images.append(path);
    m_proposal.assetFiles.append(path);
    (answer == 0 ? m_mapImages : m_galleryImages).append(path);
}

// Asks whether to convert or keep the PDF, and extracts its text only after the answer to convert.
// A PDF that yields no text falls back to being a reference, so it ends up either among the
// converted texts or among the assets, not in both.
void ConversionRun::ingestPdf(const QString &path)
{
    const QString full = fullPath(path);
    const int answer = askQuestion(pdfQuestion(path, pdfPageCount(full)));
    if (isKeepAsReference(answer)) {
        keepPdfAsReference(path);
        return;
    }
    // A PDF's text is held whole in the proposal, so it is bounded like any
    // other source file; a larger one fails and stays a reference.
    import::PdfTextLimits limits;
    limits.maxTextBytes = maxSourceTextBytes;
    QString error;
    // Trimming makes a PDF that holds nothing but white space count as one without text.
    const QString text = import::extractPdfText(full, limits, &error).trimmed();
    if (!text.isEmpty()) {
        m_proposal.convertedTexts.push_back({ path, text });
        report(
            pdfSection, QCoreApplication::translate("ConversionRun", "%1: text extracted for conversion.").arg(path));
        // Passing the extracted text keeps addChunkedFile from reading the PDF itself as a text
        // file.
        addChunkedFile(m_storyGroup, path, text);
        return;
    }
    // An empty text without an error means that the file was read but holds no text; with an
    // error, the extractor's own message is reported.
    if (error.isEmpty())
        report(pdfSection,
            QCoreApplication::translate("ConversionRun", "%1: no text layer, so it is kept as a reference instead.")
                .arg(path));
    else
        report(pdfSection, QCoreApplication::translate("ConversionRun", "%1; kept as a reference instead.").arg(error));
    keepPdfAsReference(path);
}

void ConversionRun::keepPdfAsReference(const QString &path)
{
    ProposedSource source = sourceForFile(path);
    // When a source of that title exists or was proposed already, no second one is added, but the
    // file is still kept as an asset.
    if (claimName(m_sourceKeys, source.title))
        m_proposal.sources.push_back(std::move(source));
    m_proposal.assetFiles.append(path);
    report(pdfSection,
        QCoreApplication::translate("ConversionRun", "%1: kept as a reference (imported asset + research Source).")
            .arg(path));
}

// Splits a text into chunks and adds them to the group as one entry. A text that is passed in is
// used as it is; an empty one means that the file is to be read.
void ConversionRun::addChunkedFile(std::vector<ChunkedFile> &group, const QString &path, const QString &givenText)
{
    bool truncated = false;
    QString text = givenText;
    if (text.isEmpty()) {
        const QString full = fullPath(path);
        // The scan checked the file; this guards against a link put in its
        // place since.
        if (import::liesInsideFolder(full, m_folder))
            text = readTextFile(full, &truncated);
    }
    // One chunk more than allowed is requested, which shows that the file is too long without
    // splitting all of it. Were the limit 3, splitting would stop at 4 chunks and the fourth would
    // be dropped below.
    QStringList chunks = splitIntoChunks(text, m_options.chunkChars, maxChunksPerFile + 1);
    // An unreadable file, one that now leads out of the folder and one with only blank text all
    // end here. The file joins no group and so costs no model call.
    if (chunks.isEmpty()) {
        report(ingestSection,
            QCoreApplication::translate("ConversionRun", "%1: no readable text, so the AI stages skipped it.")
                .arg(path));
        return;
    }
    if (chunks.size() > maxChunksPerFile) {
        chunks.resize(maxChunksPerFile);
        report(ingestSection,
            QCoreApplication::translate("ConversionRun", "%1: very large; only the first %2 chunks feed the AI stages.")
                .arg(path, QString::number(maxChunksPerFile)));
    } else if (truncated) {
        // Shifting right by 20 turns bytes into whole MiB: 2097152 >> 20 is 2. This line is left
        // out when the chunk limit was hit too, since that limit is then the tighter one.
        report(ingestSection,
            QCoreApplication::translate(
                "ConversionRun", "%1: larger than %2 MiB; only its first %2 MiB feed the AI stages.")
                .arg(path, QString::number(maxSourceTextBytes >> 20)));
    }
    group.push_back({ path, std::move(chunks) });
}

// The one way to the model. An empty result means either a failed call, after which the caller
// goes on with the next chunk, or a cancelled run, which the caller tells apart with cancelled().
std::optional<QString> ConversionRun::askModel(const QString &stage, const QString &item, const ai::AiRequest &request)
{
    // Once cancelled, later calls return here without polling again, so the stop is reported a
    // single time and a caller may make several calls before it checks.
    if (cancelled())
        return std::nullopt;
    if (m_options.isCancelled && m_options.isCancelled()) {
        m_proposal.cancelled = true;
        report(runSection,
            QCoreApplication::translate("ConversionRun", "Cancelled by the user; the results are partial."));
        return std::nullopt;
    }
    // Sent before the call with the number of calls already finished, so the first one reports 0.
    // Both texts go into one arg call, so a "%1" inside a file name is not taken for a
    // placeholder.
    if (m_options.progress)
        m_options.progress(m_step, m_totalSteps, QStringLiteral("%1: %2").arg(stage, item));
    const ai::AiResponse response = m_provider.complete(request);
    // Steps and usage also count for a failed call; otherwise progress would fall behind the
    // total.
    ++m_step;
    m_proposal.usage.add(response.usage);
    if (response.ok)
        return response.text;
    report(
        stage, QCoreApplication::translate("ConversionRun", "The AI call failed for %1: %2").arg(item, response.error));
    return std::nullopt;
}

// Returns the index to act on and records the question with it. The callback is consulted only in
// supervised mode; in autonomous mode, without a callback or for an index out of range, the
// default choice stands.
int ConversionRun::askQuestion(ConversionQuestion question)
{
    int answer = question.defaultChoice;
    bool byDefault = true;
    if (m_options.mode == ConversionMode::Supervised && m_options.ask) {
        const int chosen = m_options.ask(question);
        // With two choices only 0 and 1 are taken; -1 or 2 leaves the default and its mark in the
        // report.
        if (chosen >= 0 && chosen < question.choices.size()) {
            answer = chosen;
            byDefault = false;
        }
    }
    question.answer = answer;
    report(questionSection,
        QStringLiteral("%1 -> %2%3")
            .arg(question.file, question.choices.value(answer),
                byDefault ? QCoreApplication::translate("ConversionRun", " (recommended default)") : QString()));
    m_proposal.questions.push_back(std::move(question));
    return answer;
}

void ConversionRun::runEntitiesStage()
{
    for (const ChunkedFile &file : m_storyGroup) {
        for (const QString &chunk : file.chunks) {
            // The known names are gathered anew for each chunk, so the request also carries the
            // entities found in the chunks before it.
            const std::optional<QString> reply
                = askModel(entitiesSection, file.file, buildEntitiesRequest(chunk, knownEntityNames()));
            if (cancelled())
                return;
            if (!reply)
                continue;
            for (ProposedEntity &entity : parseEntitiesReply(*reply)) {
                // The claim comes last because it changes the set. Were it made before the
                // category is checked, a refused entity would keep its name taken, and a usable
                // proposal of the same name from a later chunk would be lost.
                if (!acceptName(entitiesSection, entity.name) || !acceptName(entitiesSection, entity.category)
                    || !claimName(m_entityKeys, entity.name))
                    continue;
                // An unusable alias or field name costs only that alias or field; the entity
                // itself stays.
                entity.aliases.removeIf([this](const QString &alias) { return !acceptName(entitiesSection, alias); });
                std::erase_if(entity.fields,
                    [this](const ProposedField &field) { return !acceptName(entitiesSection, field.name); });
                m_proposal.entities.push_back(std::move(entity));
            }
        }
    }
    report(entitiesSection,
        QCoreApplication::translate("ConversionRun", "%1 new entities proposed.")
            .arg(qsizetype(m_proposal.entities.size())));
}

void ConversionRun::runChunkStages()
{
    // Gathered once, since no stage after the entities stage adds an entity.
    const QStringList known = knownEntityNames();
    for (const ChunkedFile &file : m_storyGroup) {
        // Each chunk gets four independent requests: details, timeline, tables and finishing. A
        // failed one leaves the other three unaffected.
        for (const QString &chunk : file.chunks) {
            if (const std::optional<QString> reply
                = askModel(detailsSection, file.file, buildDetailsRequest(chunk, known))) {
                for (EntityDetails &details : parseDetailsReply(*reply, known))
                    mergeDetails(std::move(details));
            }
            if (const std::optional<QString> reply
                = askModel(timelineSection, file.file, buildTimelineRequest(chunk, known)))
                mergeTimeline(parseTimelineReply(*reply, known));
            if (const std::optional<QString> reply
                = askModel(spreadsheetsSection, file.file, buildTablesRequest(chunk))) {
                for (ProposedTable &table : parseTablesReply(*reply)) {
                    if (acceptName(spreadsheetsSection, table.title) && claimName(m_spreadsheetKeys, table.title))
                        m_proposal.tables.push_back(std::move(table));
                }
            }
            if (const std::optional<QString> reply = askModel(longTailSection, file.file, buildFinishingRequest(chunk)))
                mergeFinishing(file.file, parseFinishingReply(*reply));
            // One check after the four calls is enough, because askModel answers nothing once the
            // run is cancelled.
            if (cancelled())
                return;
        }
    }
}

// Sends task and reference files through the same finishing request as the story chunks, so both
// feed the same sources, tasks and plot threads.
void ConversionRun::runLongTailStage()
{
    for (const ChunkedFile &file : m_longTailGroup) {
        for (const QString &chunk : file.chunks) {
            const std::optional<QString> reply = askModel(longTailSection, file.file, buildFinishingRequest(chunk));
            if (cancelled())
                return;
            if (reply)
                mergeFinishing(file.file, parseFinishingReply(*reply));
        }
    }
}

void ConversionRun::runTabletopStage()
{
    for (const ChunkedFile &file : m_tabletopGroup) {
        // One record gathers the replies for all chunks of a file.
        TabletopNotes notes;
        notes.file = file.file;
        // Words are kept unique within one file only, so two files may each list the same word.
        // Stat blocks and roll tables are claimed across the whole run instead.
        NameSet wordKeys;
        for (const QString &chunk : file.chunks) {
            const std::optional<QString> reply
                = askModel(tabletopSection, file.file, buildTabletopLanguageRequest(chunk));
            if (cancelled())
                return;
            if (reply)
                mergeTabletopNotes(notes, wordKeys, parseTabletopLanguageReply(*reply));
        }
        // A file that yielded no words, stat blocks or roll tables is left out, even when the
        // model named a language.
        if (!notes.lexicon.empty() || !notes.statBlocks.empty() || !notes.rollTables.empty())
            m_proposal.tabletopNotes.push_back(std::move(notes));
    }
}

// Places all images with a single model call, whatever their number, and then lets the writer's
// answers override the reply.
void ConversionRun::runMediaStage()
{
    if (m_images.isEmpty())
        return;
    const QStringList known = knownEntityNames();
    const QString item = QCoreApplication::translate("ConversionRun", "%1 images").arg(m_images.size());
    // The opening chunks of the story tell the model what the images may show. Whole chunks are
    // added until the bound is reached, then the excess is cut off.
    QString context;
    for (const ChunkedFile &file : m_storyGroup) {
        for (const QString &chunk : file.chunks) {
            context += chunk + QStringLiteral("\n\n");
            if (context.size() >= mediaContextChars)
                break;
        }
        // The break above leaves only the loop over the chunks; this test ends the loop over the
        // files as well.
        if (context.size() >= mediaContextChars) {
            context.truncate(mediaContextChars);
            break;
        }
    }
    const std::optional<QString> reply = askModel(mediaSection, item, buildImagesRequest(m_images, known, context));
    if (cancelled())
        return;
    // Stays empty when the call failed, but the stage goes on, so images chosen as maps still get
    // their placement.
    std::vector<ImagePlacement> placements;
    if (reply) {
        QStringList unknownImages;
        placements = parseImagesReply(*reply, m_images, known, &unknownImages);
        if (!unknownImages.isEmpty())
            report(mediaSection,
                QCoreApplication::translate(
                    "ConversionRun", "The model named %1 images that are not in the folder; they were ignored.")
                    .arg(unknownImages.size()));
        // A gallery placement has an empty map title, which acceptName lets through, so only
        // placements with an unusable title are dropped.
        std::erase_if(placements,
            [this](const ImagePlacement &placement) { return !acceptName(mediaSection, placement.mapTitle); });
    }
    // Comes after the filter, so that a chosen map whose placement was just dropped for its title
    // gets a new one named after its file.
    applyImageChoices(placements);
    m_proposal.imagePlacements = std::move(placements);
    report(mediaSection,
        QCoreApplication::translate("ConversionRun", "%1 image placements proposed.")
            .arg(qsizetype(m_proposal.imagePlacements.size())));
}

// Adds the facts of one reply to the entity's record, making the record on first sight. Facts
// merged earlier win: a later reply fills gaps and adds new entries but replaces nothing.
void ConversionRun::mergeDetails(EntityDetails details)
{
    std::erase_if(details.references,
        [this](const ProposedReference &reference) { return !acceptName(detailsSection, reference.label); });
    std::erase_if(details.timedValues,
        [this](const ProposedTimedValue &value) { return !acceptName(detailsSection, value.field); });
    const QString key = nameKey(details.name);
    auto found = m_detailIndex.constFind(key);
    if (found == m_detailIndex.constEnd()) {
        // A new record takes its facts through the same checks as a later
        // one, so that one reply cannot bring the same fact twice either.
        found = m_detailIndex.insert(key, m_proposal.details.size());
        // The index stored above is the size before this push, which is the position the new
        // record takes. Both key vectors gain their entry in the same step.
        m_proposal.details.push_back({ details.name, {}, {}, {}, {} });
        m_referenceKeys.emplace_back();
        m_timedValueKeys.emplace_back();
    }
    // These references into the vectors hold because nothing below makes the vectors grow.
    EntityDetails &record = m_proposal.details[*found];
    QSet<QString> &references = m_referenceKeys[*found];
    for (ProposedReference &reference : details.references) {
        const QString referenceKey = pairKey(reference.label, reference.target);
        if (!references.contains(referenceKey)) {
            references.insert(referenceKey);
            record.references.push_back(std::move(reference));
        }
    }
    // The first stated date stays; a later one is taken only while the field is empty.
    if (record.born.isEmpty())
        record.born = details.born;
    if (record.died.isEmpty())
        record.died = details.died;
    QSet<QString> &timedValues = m_timedValueKeys[*found];
    for (ProposedTimedValue &value : details.timedValues) {
        // The value is not part of the key. If the field "Rank" at "1203" was given as "captain",
        // a later "major" for the same field and time is dropped.
        const QString valueKey = pairKey(value.field, value.when);
        if (!timedValues.contains(valueKey)) {
            timedValues.insert(valueKey);
            record.timedValues.push_back(std::move(value));
        }
    }
}

void ConversionRun::mergeTimeline(TimelineReply reply)
{
    for (ProposedEvent &event : reply.events) {
        // A title the project already has is refused whatever its start. Among the run's own
        // events the start counts too: "Siege" at "1203" and "Siege" at "1210" are both kept.
        // Title and start are trimmed one by one, because the key trims only the outer ends of the
        // joined text.
        if (m_existingEventKeys.contains(nameKey(event.title)) || !acceptName(timelineSection, event.title)
            || !claimName(m_eventKeys, event.title.trimmed() + u'|' + event.when.trimmed()))
            continue;
        m_proposal.events.push_back(std::move(event));
    }
    for (ProposedEra &era : reply.eras) {
        if (acceptName(timelineSection, era.name) && claimName(m_eraKeys, era.name))
            m_proposal.eras.push_back(std::move(era));
    }
    // The first chunk that gives a calendar hint decides it for the whole run.
    if (m_proposal.calendarHint.isEmpty())
        m_proposal.calendarHint = reply.calendarHint;
}

void ConversionRun::mergeTabletopNotes(TabletopNotes &notes, NameSet &wordKeys, TabletopLanguageNotes reply)
{
    // An empty language name is accepted but leaves the field empty, so a later chunk can still
    // supply one.
    if (notes.languageName.isEmpty() && acceptName(tabletopSection, reply.languageName))
        notes.languageName = reply.languageName;
    for (ProposedWord &word : reply.lexicon) {
        if (acceptName(tabletopSection, word.word) && claimName(wordKeys, word.word))
            notes.lexicon.push_back(std::move(word));
    }
    // Claimed against the project and the whole run, so a block of the same name in another file
    // is dropped and the first one stays.
    for (ProposedStatBlock &block : reply.statBlocks) {
        if (acceptName(tabletopSection, block.name) && claimName(m_statBlockKeys, block.name))
            notes.statBlocks.push_back(std::move(block));
    }
    for (ProposedRollTable &table : reply.rollTables) {
        if (acceptName(tabletopSection, table.title) && claimName(m_randomTableKeys, table.title))
            notes.rollTables.push_back(std::move(table));
    }
}

// Merges what a story chunk or a long-tail chunk yielded. Source titles share their key set with
// PDFs kept as references, so a title taken there is not proposed again here.
void ConversionRun::mergeFinishing(const QString &file, FinishingResult reply)
{
    for (ProposedSource &source : reply.sources) {
        if (acceptName(longTailSection, source.title) && claimName(m_sourceKeys, source.title))
            m_proposal.sources.push_back(std::move(source));
    }
    for (ProposedTask &task : reply.tasks) {
        if (acceptName(longTailSection, task.title) && claimName(m_taskKeys, task.title))
            m_proposal.tasks.push_back(std::move(task));
    }
    for (ProposedPlotThread &thread : reply.plotThreads) {
        if (acceptName(longTailSection, thread.name) && claimName(m_plotThreadKeys, thread.name))
            m_proposal.plotThreads.push_back(std::move(thread));
    }
    // Only the first judgement of a file is kept, together with its reason.
    if (!reply.gmOnly || m_gmOnlyFiles.contains(file))
        return;
    m_gmOnlyFiles.insert(file);
    m_proposal.gmOnlyFiles.push_back({ file, reply.gmOnlyReason });
    report(longTailSection,
        QCoreApplication::translate("ConversionRun", "%1: judged game-master-only (%2).")
            .arg(file,
                reply.gmOnlyReason.isEmpty() ? QCoreApplication::translate("ConversionRun", "no stated reason")
                                             : reply.gmOnlyReason));
}

// Makes the placements agree with the writer's answers about map-like images, whatever the model
// proposed. Images without such a question are left as they are.
void ConversionRun::applyImageChoices(std::vector<ImagePlacement> &placements) const
{
    QHash<QString, std::size_t> byImage;
    // Paths are matched without regard to case; if the model placed one image more than once, the
    // last placement is the one found.
    for (std::size_t i = 0; i < placements.size(); ++i)
        byImage.insert(placements[i].image.toLower(), i);
    for (const QString &path : m_mapImages) {
        const auto found = byImage.constFind(path.toLower());
        if (found == byImage.constEnd()) {
            // The size before the push is the index of the new placement. For "maps/Old Town.png"
            // its map title becomes "Old Town".
            byImage.insert(path.toLower(), placements.size());
            placements.push_back({ path, {}, false, {}, imageTitle(path) });
            continue;
        }
        ImagePlacement &placement = placements[*found];
        // A map title from the model is kept. A gallery placement is turned into a map, which has
        // neither an entity nor a cover.
        if (placement.mapTitle.isEmpty()) {
            placement.mapTitle = imageTitle(path);
            placement.entity.clear();
            placement.cover = false;
        }
    }
    // For gallery art it is enough to remove the map title; when the model placed the image
    // nowhere, no placement is made up.
    for (const QString &path : m_galleryImages) {
        const auto found = byImage.constFind(path.toLower());
        if (found != byImage.constEnd())
            placements[*found].mapTitle.clear();
    }
}

// The project's names and aliases come first, then the names proposed so far in the order they
// were found. Aliases of proposed entities are not included.
QStringList ConversionRun::knownEntityNames() const
{
    QStringList known = m_existing.entityNames;
    known.reserve(known.size() + qsizetype(m_proposal.entities.size()));
    for (const ProposedEntity &entity : m_proposal.entities)
        known.append(entity.name);
    return known;
}

QString ConversionRun::fullPath(const QString &relativePath) const
{
    // Valid once run() has replaced the folder with the scan's root path.
    return m_folder + u'/' + relativePath;
}

void ConversionRun::report(const QString &section, const QString &line)
{
    appendReportLine(m_proposal.report, section, line);
}

// Counts each refusal, so it is not a mere test: asking twice about one name would count it twice.
// In a chain of checks, the first refusal ends the chain and is the only one counted.
bool ConversionRun::acceptName(const QString &section, const QString &name)
{
    if (isUsableName(name))
        return true;
    ++m_unusableNames[section];
    return false;
}

// Has to follow the last stage, or later refusals would be missing from the counts. A section
// without refusals gets no line.
void ConversionRun::reportUnusableNames()
{
    for (const auto &[section, count] : m_unusableNames) {
        report(section,
            QCoreApplication::translate("ConversionRun",
                "%1 names proposed by the model were skipped: longer than %2 characters or holding control characters.")
                .arg(QString::number(count), QString::number(maxProposedNameLength)));
    }
}

} // namespace

// Does the work before it returns, with a fresh run object, so no names or counts carry over from
// one call to the next.
ConversionProposal convertFolder(
    const QString &folder, const ExistingNames &existing, ai::AiProvider &provider, const ConversionOptions &options)
{
    ConversionRun run(folder, existing, provider, options);
    return run.run();
}

} // namespace iw::app::conversion
