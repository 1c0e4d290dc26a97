/*
 * Adds the sample's chronology, its research sources and its manuscript to a project. The small
 * addSampleEvent and addSampleDocument helpers create an object with a new id, fill it and give it
 * to the project, and the larger steps call them with the story's content. Ids travel through
 * SampleIds: the events read the codex entities, the sources step stores the atlas, and the
 * manuscript cites it and stores its own documents for later steps. In-world dates come from the
 * calendar through sampleYearInstant, in minutes.
 */
#include "app/sample/sampleproject.h"

#include "core/calendar/calendar.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

namespace iw::app::sample {

namespace {

using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;

// Joins the lines with a newline between them and none after the last. An empty entry makes a
// blank line: "a", "", "b" gives a, a blank line and b, while an empty entry at the end leaves the
// text ending in a newline.
QString sampleLines(std::initializer_list<const char *> lines)
{
    QStringList texts;
    for (const char *line : lines)
        texts.append(QString::fromUtf8(line));
    return texts.join(QLatin1Char('\n'));
}

} // namespace

void addSampleEvent(core::project::Project &project, ContentId timeline, const QString &title, qint64 start,
    qint64 durationMinutes, const std::vector<ContentId> &participants, ContentId location, const QString &description)
{
    // The event refers to its timeline by id, so the timeline's id must be known before the first
    // event is made.
    auto event = std::make_unique<core::timeline::TimelineEvent>(ContentId::create(), timeline, title);
    event->setStartMinute(start);
    event->setDurationMinutes(durationMinutes);
    event->setParticipants(participants);
    event->setLocationId(location);
    event->setDescription(description);
    project.addObject(std::move(event));
}

// Needs the entity slots that addSampleCodex fills. The timeline's own id goes into no slot, so
// later steps cannot reach it through SampleIds.
void addSampleTimeline(core::project::Project &project, const core::calendar::Calendar &calendar, const SampleIds &ids)
{
    // Turns a year into the minute its first day begins. It holds the calendar by reference, which
    // is fine because it does not leave this function.
    const auto year = [&calendar](qint64 y) { return sampleYearInstant(calendar, y); };
    auto timeline = std::make_unique<core::timeline::Timeline>(ContentId::create(), QStringLiteral("Main Chronology"));
    timeline->setDescription(QStringLiteral("The Age of Charts, from the first true map to Aria's apprenticeship."));
    // The id has to be taken now, because the move in the next statement leaves the pointer null.
    const ContentId chronology = timeline->id();
    project.addObject(std::move(timeline));

    // Durations are in minutes: 43200 is 30 days of 1440, and the 4320 of the last event is three
    // days.
    addSampleEvent(project, chronology, QStringLiteral("Wren charts the river"), year(1180), 43200, { ids.wren },
        ids.evermere, QStringLiteral("The first true map of Evermere is drawn."));
    addSampleEvent(project, chronology, QStringLiteral("The Cartographers' Guild is founded"), year(1185), 1440,
        { ids.wren }, ids.evermere, QStringLiteral("Wren's charter binds the Guild to map the world truthfully."));
    addSampleEvent(project, chronology, QStringLiteral("Coriander takes the Master's seat"), year(1240), 1440,
        { ids.coriander }, ids.evermere, QStringLiteral("The keeper of the oldest atlases is raised to Master."));
    addSampleEvent(project, chronology, QStringLiteral("Aria is apprenticed to the Guild"), year(1267), 1440,
        { ids.aria, ids.coriander }, ids.evermere,
        QStringLiteral("Coriander takes on a student who reads maps too well."));
    // The only event set in the Drowned Quarter. It starts at the same instant as Chapter One and
    // ends at the instant of Chapter Two, so the three should be moved together.
    addSampleEvent(project, chronology, QStringLiteral("Aria is sent to the Drowned Quarter"), year(1270), 4320,
        { ids.aria }, ids.drownedQuarter, QStringLiteral("The survey that opens the book."));
}

void addSampleSources(core::project::Project &project, SampleIds &ids)
{
    using core::research::Source;
    using core::research::SourceType;
    // The year 1180 appears in the citation key and in "issued", and matches the event in which
    // Wren charts the river.
    auto atlas
        = std::make_unique<Source>(ContentId::create(), SourceType::manuscript, QStringLiteral("The Evermere Atlas"));
    atlas->setCitationKey(QStringLiteral("wren1180"));
    atlas->setField(QStringLiteral("author"), QStringLiteral("Wren the Charter"));
    atlas->setField(QStringLiteral("issued"), QStringLiteral("1180"));
    atlas->setField(QStringLiteral("publisher"), QStringLiteral("The Cartographers' Guild"));
    atlas->setField(QStringLiteral("archive"), QStringLiteral("Guild Vault, Evermere"));
    // Stored before the move, which empties the pointer. Chapter One and a planning task use this
    // slot later.
    ids.evermereAtlas = atlas->id();
    project.addObject(std::move(atlas));

    // Nothing in the sample's slots points to this source, so its id is not kept.
    auto survey = std::make_unique<Source>(
        ContentId::create(), SourceType::report, QStringLiteral("Survey of the Lower River"));
    survey->setCitationKey(QStringLiteral("guild1268"));
    survey->setField(QStringLiteral("author"), QStringLiteral("The Cartographers' Guild"));
    survey->setField(QStringLiteral("issued"), QStringLiteral("1268"));
    project.addObject(std::move(survey));
}

Document *addSampleDocument(core::project::Project &project, DocumentKind kind, const QString &title,
    const QString &body, ContentId parent, int sortOrder)
{
    auto document = std::make_unique<Document>(ContentId::create(), kind, title);
    document->setBody(body);
    document->setParentId(parent);
    document->setSortOrder(sortOrder);
    // The returned pointer is owned by the project. Callers use it to set the remaining properties
    // after the document has been added.
    return static_cast<Document *>(project.addObject(std::move(document)));
}

// Must run after addSampleSources, or Chapter One would cite a null id. Part One is created first
// because both chapters name it as their parent; under it they are ordered by the sort orders 0
// and 1.
void addSampleManuscript(core::project::Project &project, const core::calendar::Calendar &calendar, SampleIds &ids)
{
    using core::document::BodyFormat;

    // A part has no text of its own here: the empty body and the null parent make it a heading at
    // the root for the chapters.
    Document *partOne = addSampleDocument(
        project, DocumentKind::prose, QStringLiteral("Part One: The Drowned Quarter"), QString(), ContentId(), 0);
    partOne->setSynopsis(QStringLiteral("Aria is sent to map streets that should not still exist."));
    ids.partOne = partOne->id();

    // The comment on Chapter One quotes "The stair moved"; the footnote
    // reference appears once.
    Document *chapterOne = addSampleDocument(project, DocumentKind::prose, QStringLiteral("Chapter One"),
        sampleLines({ "Aria Sunwell climbed the last stair into Evermere just as the river caught the light, and "
                      "Master Coriander was waiting for her with an old atlas open across his knees.[^atlas]",
            "", "\"You're late,\" Coriander said, and turned the page.", "",
            "\"The stair moved,\" Aria said. She did not say that it had moved politely." }),
        ids.partOne, 0);
    chapterOne->setSynopsis(QStringLiteral("Coriander gives Aria the survey — and the atlas that disagrees with it."));
    chapterOne->setStatus(QStringLiteral("Draft"));
    chapterOne->setPointOfView(QStringLiteral("Aria Sunwell"));
    chapterOne->setTensionLevel(3);
    chapterOne->setWordCountTarget(2500);
    // The first minute of the year 1270 on the sample calendar.
    chapterOne->setSceneInstant(sampleYearInstant(calendar, 1270));
    chapterOne->setSources({ ids.evermereAtlas });
    // The label "atlas" must match the [^atlas] reference in the body above, otherwise the note
    // and its mark no longer belong together.
    chapterOne->setFootnotes({ { QStringLiteral("atlas"),
        QStringLiteral("Wren's original, copied twice and never corrected. See the Guild vault catalogue."), false } });
    // A fixed moment, so the sample never depends on the day it is built.
    chapterOne->setVersions({ { QStringLiteral("First draft"),
        sampleLines({ "Aria climbed into Evermere. Coriander was waiting with the atlas.", "", "\"You are late.\"" }),
        BodyFormat::markdown, QDateTime(QDate(2026, 2, 3), QTime(9, 15), Qt::LocalTime) } });
    // Unlike a version, a variant carries no time, only a name, a text and its format.
    chapterOne->setVariants({ { QStringLiteral("Colder open"),
        sampleLines({ "The stair moved again, and Aria let it.", "",
            "Master Coriander did not look up from the atlas. \"You are late.\"" }),
        BodyFormat::markdown } });
    ids.chapterOne = chapterOne->id();

    // The embeds name the entity and the chart by their titles.
    Document *chapterTwo = addSampleDocument(project, DocumentKind::prose, QStringLiteral("Chapter Two"),
        sampleLines({ "The Drowned Quarter began where the paving stopped. Ari unrolled the survey and found a street "
                      "the water had taken sixty years ago, drawn as though it were still there.",
            "", "![[Aria Sunwell]]", "", "The Guild's ranks had thinned since Wren the Charter's day:", "",
            "![[Guild Ranks]]", "" }),
        ids.partOne, 1);
    chapterTwo->setSynopsis(QStringLiteral("The survey and the atlas disagree. The atlas is right."));
    chapterTwo->setStatus(QStringLiteral("Outline"));
    chapterTwo->setPointOfView(QStringLiteral("Aria Sunwell"));
    chapterTwo->setTensionLevel(6);
    chapterTwo->setWordCountTarget(3000);
    // 4320 minutes are three days, which puts this scene three days after Chapter One.
    chapterTwo->setSceneInstant(sampleYearInstant(calendar, 1270) + 4320);
    ids.chapterTwo = chapterTwo->id();

    // The outline and the screenplay have a null parent, so they stand beside Part One and not
    // inside it.
    Document *outline = addSampleDocument(project, DocumentKind::note, QStringLiteral("Story Outline"),
        sampleLines({ "# Outline", "", "1. Aria is sent to map the drowned quarter.",
            "2. The old atlas shows a street that no longer exists.",
            "3. The Guild has been hiding what the maps remember." }),
        ContentId(), 0);
    outline->setTags({ QStringLiteral("planning") });
    ids.storyOutline = outline->id();

    // Laid out in the manner of Fountain: "Key: value" lines form the title page, and the first
    // blank line ends it and starts the scene. The draft date is plain text that borrows the month
    // and era names of the sample calendar, so renaming those does not change it. The document's
    // id is not kept.
    addSampleDocument(project, DocumentKind::screenplay, QStringLiteral("The Vault (screenplay scene)"),
        sampleLines({ "Title: The Vault", "Credit: Written by", "Author: A. Sunwell", "Draft date: Highsun 1270 AC", "",
            "INT. GUILD VAULT - NIGHT", "", "Shelves of atlases. ARIA holds a lamp too close to a page.", "",
            "CORIANDER", "(not turning around)", "The lamp, Ari.", "", "ARIA",
            "It's showing a street that isn't there.", "", "CORIANDER", "It's showing a street that was.", "",
            "CUT TO:", "" }),
        ContentId(), 0);
}

} // namespace iw::app::sample
