/*
 * Shows the project's figures as label rows under a heatmap, creating the widgets only when
 * something first needs them. build lays out the rows and ends with a refresh; a setWorkspace
 * before that only stores the pointer and drops the mention index. refresh compares a stamp of the
 * project, its revision numbers and the date with the last one, and recomputes the figures only if
 * they differ. The mention figures come from an index kept between refreshes, and refreshMentions
 * can update them alone. Copied text is read back from the labels, so it matches what they show.
 */
#include "desktop/analytics/statisticspanel.h"

#include "app/document/backlinkindex.h"
#include "app/document/textstatistics.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/writing/writinglog.h"
#include "desktop/analytics/writingheatmap.h"
#include "desktop/theme/widgetimage.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace iw::desktop::analytics {

namespace {

// Used for both the estimate and the tooltip that explains it, so the two stay in step.
constexpr int kWordsPerMinute = 200;
const QString kDash = QStringLiteral("—");

} // namespace

StatisticsPanel::StatisticsPanel(QWidget *parent) : LazyPanel(parent)
{ }

// Creates the widgets that the other methods write to without null checks, which is why those
// methods call ensureBuilt or test isBuilt first.
void StatisticsPanel::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Writing activity"), this));
    m_heatmap = new WritingHeatmap(this);
    m_heatmap->setToolTip(tr("Words written per day over the past year; darker cells are busier days."));
    layout->addWidget(m_heatmap);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    // Takes up the spare height, so the rows stay together below the heatmap.
    layout->addStretch();

    // QT_TRANSLATE_NOOP only marks the label for translation; addStatRow looks it up under the
    // same "StatisticsPanel" context, so the two context names must match. The order of these
    // calls is the order of the form and of statisticsText.
    m_wordsToday = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Words today"), tr("Words logged today across all documents."));
    m_streak = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Writing streak"),
        tr("Consecutive days up to today with at least one word written."));
    m_documents = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Documents"), tr("Number of documents in the manuscript."));
    m_words = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Total words"), tr("Total word count across every document."));
    m_characters = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Total characters"),
        tr("Total character count across every document."));
    m_averageWords = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Average words / document"), tr("Mean word count per document."));
    m_longest = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Longest document"), tr("Word count of the longest document."));
    m_shortest = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Shortest document"), tr("Word count of the shortest document."));
    m_readingTime = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Reading time"),
        tr("Estimated reading time at %1 words per minute.").arg(kWordsPerMinute));
    m_dialogue = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Dialogue"),
        tr("Share of classified prose that is dialogue (inside quotation marks) rather than narration."));
    m_readingEase = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Reading ease"),
        tr("Flesch Reading Ease (0–100): higher is easier to read."));
    m_gradeLevel = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Grade level"),
        tr("Flesch–Kincaid grade level: the US school grade needed to read the text comfortably."));
    m_sentenceLength = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Avg sentence"), tr("Average number of words per sentence."));
    m_entities = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Entities"), tr("Total worldbuilding entities in the codex."));
    m_entitiesNeedingWork = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Entities needing work"),
        tr("Entities with few filled-in fields — candidates for more detail."));
    m_timelines = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Timelines"), tr("Number of timelines in the project."));
    m_timelineEvents = addStatRow(
        form, QT_TRANSLATE_NOOP("StatisticsPanel", "Timeline events"), tr("Total events across all timelines."));
    m_mentions = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Entity mentions"),
        tr("Total auto-detected mentions of entities in the prose."));
    m_isolatedEntities = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Isolated entities"),
        tr("Entities never mentioned in any document."));
    m_mentionsPerEntity = addStatRow(form, QT_TRANSLATE_NOOP("StatisticsPanel", "Avg mentions / entity"),
        tr("Mean number of prose mentions per entity."));

    // With this policy Qt emits customContextMenuRequested instead of calling contextMenuEvent.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &StatisticsPanel::showContextMenu);
    // Must come last, since it writes to every label made above. refresh calls ensureBuilt again
    // while build is still running, so this relies on the base class not starting a second build.
    refresh();
}

// Adds one row and returns its value label for the caller to keep. The panel owns both labels as
// their parent; m_rows only points to them, so that statisticsText can walk through the rows
// without knowing the separate members.
QLabel *StatisticsPanel::addStatRow(QFormLayout *form, const char *label, const QString &toolTip)
{
    auto *name = new QLabel(QCoreApplication::translate("StatisticsPanel", label), this);
    auto *value = new QLabel(this);
    name->setToolTip(toolTip);
    value->setToolTip(toolTip);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(name, value);
    m_rows.emplace_back(name, value);
    return value;
}

// Defined here because deleting the BacklinkIndex held by m_mentionIndex needs the complete type,
// which the header only declares.
StatisticsPanel::~StatisticsPanel() = default;

void StatisticsPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    // The index was made from the previous project, so it is dropped at once, even when the panel
    // is not built yet.
    m_mentionIndex.reset();
    // Building fills the figures from the workspace given last.
    if (!isBuilt())
        return;
    refresh();
    // Needed when refresh finds an equal stamp and returns early, for instance when the same
    // workspace is set again: the index dropped above is then made anew here.
    refreshMentions();
}

// Collects what the figures depend on. Without a workspace only the date is set, so an empty panel
// recomputes at most when the day changes.
StatisticsPanel::Stamp StatisticsPanel::currentStamp() const
{
    Stamp stamp;
    stamp.today = QDate::currentDate();
    if (!m_workspace)
        return stamp;
    const core::project::Project &project = m_workspace->project();
    stamp.project = &project;
    // An address alone cannot identify a project, since a later one may be allocated at the same
    // place; the serial is compared with it.
    stamp.serial = project.serial();
    // Asked of the class and not of this project, so a change to an object elsewhere may also
    // cause a recompute. That costs time but leaves the figures right.
    stamp.objects = core::content::ContentObject::latestRevision();
    stamp.records = project.recordsRevision();
    return stamp;
}

void StatisticsPanel::refresh()
{
    ensureBuilt();
    const Stamp stamp = currentStamp();
    // m_stamp is empty until the first refresh, so the first call always computes. The early
    // return also skips refreshMentions.
    if (m_stamp && *m_stamp == stamp)
        return;
    m_stamp = stamp;
    ++m_recomputes;

    // With no project, empty inputs run through the same code below, so every label is still
    // rewritten and no old figure stays behind.
    const core::project::Project *project = m_workspace ? &m_workspace->project() : nullptr;
    // One rendering of the bodies serves both the counts and readability.
    const std::vector<app::document::RenderedDocument> rendered
        = project ? app::document::renderDocuments(*project) : std::vector<app::document::RenderedDocument>();
    const app::document::ProseStatistics prose = app::document::proseStatistics(rendered);
    m_documents->setText(QString::number(prose.documents));
    m_words->setText(QString::number(prose.words));
    m_characters->setText(QString::number(prose.characters));
    m_averageWords->setText(QString::number(prose.averageWords));
    m_longest->setText(tr("%1 words").arg(prose.longestDocument));
    m_shortest->setText(tr("%1 words").arg(prose.shortestDocument));

    // Whole-number division drops the remainder: 1150 words give 5 minutes, and 199 words give 0,
    // shown as "under a minute".
    const int minutes = prose.words / kWordsPerMinute;
    m_readingTime->setText(minutes >= 1 ? tr("~%1 min").arg(minutes) : tr("under a minute"));

    // Widened to 64 bits before the addition here and before the multiplication by 100 below,
    // either of which could overflow an int. With 300 words of dialogue and 600 of narration the
    // share is 30000 / 900 = 33%; with neither, the dash avoids dividing by zero.
    const qint64 runs = qint64(prose.dialogueWords) + prose.narrationWords;
    m_dialogue->setText(runs != 0 ? tr("%1% dialogue").arg(qint64(prose.dialogueWords) * 100 / runs) : kDash);

    const app::document::ReadabilityStatistics readability = app::document::readabilityStatistics(rendered);
    // Without words there is nothing to score, so the three readability rows show a dash rather
    // than a number that looks like a result.
    if (readability.words != 0) {
        const double ease = readability.fleschReadingEase;
        // The first limit reached from the top decides, so the order of the tests matters: 64.6
        // fails 90 and 70, passes 60 and is shown as "65 (plain)".
        const QString band = ease >= 90 ? tr("very easy")
            : ease >= 70                ? tr("easy")
            : ease >= 60                ? tr("plain")
            : ease >= 50                ? tr("fairly hard")
            : ease >= 30                ? tr("hard")
                                        : tr("very hard");
        m_readingEase->setText(QStringLiteral("%1 (%2)").arg(QString::number(std::lround(ease)), band));
        m_gradeLevel->setText(tr("Grade %1").arg(QString::number(readability.fleschKincaidGrade, 'f', 1)));
        m_sentenceLength->setText(tr("%1 words").arg(QString::number(readability.wordsPerSentence, 'f', 1)));
    } else {
        m_readingEase->setText(kDash);
        m_gradeLevel->setText(kDash);
        m_sentenceLength->setText(kDash);
    }

    const app::document::WorldCoverage world
        = project ? app::document::worldCoverage(*project) : app::document::WorldCoverage();
    m_entities->setText(QString::number(world.entities));
    m_entitiesNeedingWork->setText(QString::number(world.underDevelopedEntities));
    m_timelines->setText(QString::number(world.timelines));
    m_timelineEvents->setText(QString::number(world.timelineEvents));

    const std::map<QDate, int> *log = project ? &project->writingLog() : nullptr;
    // Uses the date in the stamp rather than asking the clock again, so today's words, the streak
    // and the stamp agree even when midnight passes during the refresh.
    const int today = log ? core::writing::wordsWrittenOn(*log, stamp.today) : 0;
    const int streak = log ? core::writing::currentStreak(*log, stamp.today) : 0;
    m_wordsToday->setText(QString::number(today));
    m_streak->setText(streak == 1 ? tr("1 day") : tr("%1 days").arg(streak));
    // Called with null as well, so that clearing the workspace also replaces the heatmap's pointer
    // to the old log.
    m_heatmap->setLog(log);
    refreshMentions();
}

// Neither reads nor changes m_stamp, so it runs in full on each call, and a later refresh still
// sees any change to the other figures.
void StatisticsPanel::refreshMentions()
{
    ensureBuilt();
    app::document::MentionCoverage mentions;
    if (m_workspace) {
        // A reload may put another project in the same workspace.
        const core::project::Project &project = m_workspace->project();
        // An index serves one project only: the same project gets an update of the existing index,
        // another one gets a new index. m_mentionProject is only compared, never dereferenced.
        if (!m_mentionIndex || m_mentionProject != &project) {
            m_mentionIndex = std::make_unique<app::document::BacklinkIndex>(project);
            m_mentionProject = &project;
        } else {
            m_mentionIndex->refresh();
        }
        mentions = app::document::mentionCoverage(m_workspace->project(), *m_mentionIndex);
    }
    m_mentions->setText(QString::number(mentions.mentions));
    m_isolatedEntities->setText(QString::number(mentions.unmentionedEntities));
    // A mean over no entities has no value, hence the dash; the two counts above can show zero.
    m_mentionsPerEntity->setText(mentions.entities != 0 ? QString::number(mentions.mentionsPerEntity, 'f', 1) : kDash);
}

// Gives the label texts as they stand. On a panel already built it does not refresh; on one not
// yet built, ensureBuilt creates and fills the rows first, without which m_rows would be empty.
QString StatisticsPanel::statisticsText() const
{
    ensureBuilt();
    QStringList lines;
    for (const auto &[name, value] : m_rows)
        lines << QStringLiteral("%1: %2").arg(name->text(), value->text());
    return lines.join(u'\n');
}

void StatisticsPanel::copyStatistics() const
{
    QGuiApplication::clipboard()->setText(statisticsText());
}

void StatisticsPanel::showContextMenu(QPoint position)
{
    QMenu menu(this);
    menu.addAction(tr("Copy Statistics"), this, &StatisticsPanel::copyStatistics);
    menu.addAction(
        tr("Save as Image…"), this, [this] { theme::saveWidgetAsImage(this, QStringLiteral("statistics.png")); });
    // The signal gives the position in the panel's own coordinates, while exec expects screen
    // coordinates.
    menu.exec(mapToGlobal(position));
}

} // namespace iw::desktop::analytics
