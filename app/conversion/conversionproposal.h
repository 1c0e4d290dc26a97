#pragma once

#include "app/ai/airecords.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <functional>
#include <utility>
#include <vector>

namespace iw::core::project {
class Project;
}

// The records that cross the borders of a folder conversion: what drives a
// run, the questions it puts, the names the project already holds, and the
// proposal it returns. Plain values: copied and moved freely, no pointers
// into a project, texts as a file or the model gave them (trimmed), dates
// still free text. Every path is relative to the converted folder, with "/".
namespace iw::app::conversion {

enum class ConversionMode {
    // Questions go to the writer; the proposal is reviewed and applied stage
    // by stage.
    Supervised = 0,
    // Every question takes its recommended choice; the proposal is applied
    // whole.
    Autonomous = 1,
};

// A decision the run needs about one file.
struct ConversionQuestion
{
    QString file;
    QString text;
    // In button order.
    QStringList choices;
    // Used in autonomous mode, without a callback, and for an answer out of range.
    int defaultChoice = 0;
    // -1 until the run has asked; then the index actually used.
    int answer = -1;

    friend bool operator==(const ConversionQuestion &, const ConversionQuestion &) = default;
};

// How the caller drives one run. Every callback is called on the run's own
// thread.
struct ConversionOptions
{
    ConversionMode mode = ConversionMode::Supervised;
    // The index of the chosen choice; an index out of range counts as no
    // answer. Left empty in autonomous mode.
    std::function<int(const ConversionQuestion &)> ask;
    // (done, total, text): once at the start and before each model call.
    std::function<void(int, int, const QString &)> progress;
    // Polled before each model call; empty never cancels.
    std::function<bool()> isCancelled;
    // The most characters of source text one model call gets; below 1 counts as 1.
    qint64 chunkChars = 8000;
};

// What the open project already holds, so that the run neither proposes it
// again nor loses track of names the model may use.
struct ExistingNames
{
    // Each entity's name, then its aliases in sorted order (objects in id order).
    QStringList entityNames;
    QStringList eventTitles;
    QStringList spreadsheetTitles;
    QStringList sourceTitles;
    QStringList taskTitles;
    // In the project's order.
    QStringList plotThreadNames;
    QStringList statBlockNames;
    QStringList randomTableNames;
};

// The snapshot of a project, objects in id order, AI exclusion ignored.
// Reads the project: call it on the project's thread before the run starts.
ExistingNames collectExistingNames(const core::project::Project &project);

struct ProposedField
{
    QString name;
    QString value;

    friend bool operator==(const ProposedField &, const ProposedField &) = default;
};

struct ProposedEntity
{
    QString name;
    // "Other" when the model gave none; any text is kept as given.
    QString category;
    QString summary;
    // Never the name itself, no two equal ignoring case.
    QStringList aliases;
    std::vector<ProposedField> fields;

    friend bool operator==(const ProposedEntity &, const ProposedEntity &) = default;
};

struct ProposedReference
{
    QString label;
    // A known entity name as the model wrote it.
    QString target;

    friend bool operator==(const ProposedReference &, const ProposedReference &) = default;
};

struct ProposedTimedValue
{
    QString field;
    QString when;
    QString value;

    friend bool operator==(const ProposedTimedValue &, const ProposedTimedValue &) = default;
};

// Facts about an entity the project or the proposal already has.
struct EntityDetails
{
    QString name;
    std::vector<ProposedReference> references;
    QString born;
    QString died;
    std::vector<ProposedTimedValue> timedValues;

    friend bool operator==(const EntityDetails &, const EntityDetails &) = default;
};

struct ProposedEvent
{
    QString title;
    QString when;
    QString until;
    QString description;
    QStringList participants;
    QString location;

    friend bool operator==(const ProposedEvent &, const ProposedEvent &) = default;
};

struct ProposedEra
{
    QString name;
    QString from;
    QString to;

    friend bool operator==(const ProposedEra &, const ProposedEra &) = default;
};

struct ProposedTable
{
    QString title;
    QStringList headers;
    std::vector<QStringList> rows;

    friend bool operator==(const ProposedTable &, const ProposedTable &) = default;
};

// Where one image goes: a known entity's gallery (maybe as its portrait), or
// a map of its own (then no entity and no cover).
struct ImagePlacement
{
    QString image;
    QString entity;
    bool cover = false;
    QString caption;
    QString mapTitle;

    friend bool operator==(const ImagePlacement &, const ImagePlacement &) = default;
};

struct ProposedSource
{
    QString title;
    QString author;
    QString year;
    QString publisher;

    friend bool operator==(const ProposedSource &, const ProposedSource &) = default;
};

struct ProposedTask
{
    QString title;
    bool done = false;
    // Empty when not stated.
    QString due;

    friend bool operator==(const ProposedTask &, const ProposedTask &) = default;
};

struct ProposedPlotThread
{
    QString name;
    QString description;

    friend bool operator==(const ProposedPlotThread &, const ProposedPlotThread &) = default;
};

struct ProposedWord
{
    QString word;
    QString meaning;

    friend bool operator==(const ProposedWord &, const ProposedWord &) = default;
};

struct ProposedStatBlock
{
    QString name;
    QString system;
    // (label, value) pairs in order.
    std::vector<std::pair<QString, QString>> stats;
    QString notes;

    friend bool operator==(const ProposedStatBlock &, const ProposedStatBlock &) = default;
};

struct ProposedRollTable
{
    QString title;
    QStringList outcomes;

    friend bool operator==(const ProposedRollTable &, const ProposedRollTable &) = default;
};

// The words, stat blocks and roll tables one source file yielded.
struct TabletopNotes
{
    QString file;
    QString languageName;
    std::vector<ProposedWord> lexicon;
    std::vector<ProposedStatBlock> statBlocks;
    std::vector<ProposedRollTable> rollTables;

    friend bool operator==(const TabletopNotes &, const TabletopNotes &) = default;
};

struct GmOnlyFile
{
    QString file;
    // The model's evidence; may be empty.
    QString reason;

    friend bool operator==(const GmOnlyFile &, const GmOnlyFile &) = default;
};

// A PDF whose text is converted: the whole extracted text, trimmed.
struct ConvertedText
{
    QString file;
    QString text;

    friend bool operator==(const ConvertedText &, const ConvertedText &) = default;
};

// (section, line) pairs in the order they arose.
using ConversionReport = std::vector<std::pair<QString, QString>>;

// The result of one run. Names compare in their key (trimmed, lower-cased):
// no two entities share a key and none has the key of an existing name or
// alias; likewise sources, tasks, plot threads and tables against their
// existing titles, stat blocks and roll tables over all tabletop notes; eras
// by name, events by title and start; a file stands in at most one of the
// document, screenplay, spreadsheet and note lists, and a PDF either among
// the converted texts or among the assets.
struct ConversionProposal
{
    std::vector<ProposedEntity> entities;
    std::vector<EntityDetails> details;
    std::vector<ProposedEvent> events;
    std::vector<ProposedEra> eras;
    QString calendarHint;
    std::vector<ProposedTable> tables;
    std::vector<ImagePlacement> imagePlacements;
    std::vector<ProposedSource> sources;
    std::vector<ProposedTask> tasks;
    std::vector<ProposedPlotThread> plotThreads;
    std::vector<TabletopNotes> tabletopNotes;
    std::vector<GmOnlyFile> gmOnlyFiles;
    std::vector<ConvertedText> convertedTexts;
    QStringList documentFiles;
    QStringList screenplayFiles;
    QStringList spreadsheetFiles;
    QStringList assetFiles;
    QStringList noteFiles;
    // In asking order, each with its answer.
    std::vector<ConversionQuestion> questions;
    ConversionReport report;
    // Every model call's usage, failed ones included.
    ai::AiUsage usage;
    // The writer cancelled; every list holds what was gathered until then.
    bool cancelled = false;
};

void appendReportLine(ConversionReport &report, const QString &section, const QString &line);

// "# Conversion report\n", then for each section in the order of its first
// line (compared exactly) "\n## <section>\n" and one "- <line>\n" per line.
QString conversionReportMarkdown(const ConversionReport &report);

} // namespace iw::app::conversion
