// The last steps of a conversion's apply: events and eras on the timeline
// (a calendar the notes use is only reported), tasks, plot threads, and the
// tabletop and language notes.

#include "app/conversion/applycontext.h"
#include "app/conversion/conversionnames.h"
#include "core/conlang/language.h"
#include "core/conlang/languagecommands.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/project/timelinerecordcommands.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QUuid>

#include <algorithm>

namespace iw::app::conversion {

using core::foundation::ContentId;

namespace {

// Builds one event and queues it. An event without a readable start is left out whole, with a
// message, while an unknown participant or place costs the event only that link and is not
// reported. Both are looked up through findEntity, so entities queued earlier in the same apply
// can be linked too.
void applyEvent(ConversionApplyContext &context, ContentId timelineId, const ProposedEvent &proposed)
{
    // The start is read before anything is created, so a skipped event leaves no object behind and
    // does not raise the count in the report.
    const std::optional<qint64> start = parseInstant(context, proposed.when);
    if (!start) {
        addApplyMessage(context,
            QCoreApplication::translate(
                "ApplyWorld", "Event '%1': date '%2' was not understood, so the event was skipped.")
                .arg(proposed.title, proposed.when));
        return;
    }
    auto event = std::make_unique<core::timeline::TimelineEvent>(ContentId::create(), timelineId, proposed.title);
    event->setStartMinute(*start);
    // The end only matters as a length: a start of 600 and an end of 690 give a duration of 90. An
    // end that is blank, unreadable, or not later than the start leaves the new event's duration
    // as it was constructed, without a message.
    const std::optional<qint64> until = parseInstant(context, proposed.until);
    if (until && *until > *start)
        event->setDurationMinutes(*until - *start);
    if (!proposed.description.isEmpty())
        event->setDescription(proposed.description);
    std::vector<ContentId> participants;
    for (const QString &name : proposed.participants) {
        if (const core::entity::Entity *entity = findEntity(context, name))
            participants.push_back(entity->id());
    }
    if (!participants.empty())
        event->setParticipants(std::move(participants));
    if (!proposed.location.isEmpty()) {
        if (const core::entity::Entity *location = findEntity(context, proposed.location))
            event->setLocationId(location->id());
    }
    addObject(context, std::move(event));
    ++context.report.events;
}

// Works on a copy of the project's eras and hands the complete list, old eras first, to a single
// command. Names are compared through nameKey, and an era whose name is already present is passed
// over silently, keeping the dates it has.
void applyEras(ConversionApplyContext &context)
{
    std::vector<core::timeline::TimelineEra> eras = context.project.timelineEras();
    NameSet names;
    for (const core::timeline::TimelineEra &era : eras)
        names.insert(nameKey(era.name));
    bool appended = false;
    for (const ProposedEra &proposed : context.proposal.eras) {
        if (names.contains(nameKey(proposed.name)))
            continue;
        const std::optional<qint64> from = parseInstant(context, proposed.from);
        const std::optional<qint64> to = parseInstant(context, proposed.to);
        // Both ends are needed. The name is claimed only after this check, so an era with
        // unreadable dates does not block a later proposal of the same name whose dates can be
        // read.
        if (!from || !to) {
            addApplyMessage(context,
                QCoreApplication::translate("ApplyWorld", "Era '%1': its dates were not understood, so it was skipped.")
                    .arg(proposed.name));
            continue;
        }
        names.insert(nameKey(proposed.name));
        eras.push_back({ proposed.name, *from, *to, QString() });
        ++context.report.eras;
        appended = true;
    }
    // With nothing new there is no command, so the undo step does not carry a change that alters
    // nothing.
    if (appended)
        context.commands.push_back(
            std::make_unique<core::timeline::SetTimelineErasCommand>(&context.project, std::move(eras)));
}

// Puts the words of one note into a language, either one found by name in the context or a new
// one. Notes without words create no language, even when they give a language name.
void applyLanguageNotes(ConversionApplyContext &context, const TabletopNotes &notes)
{
    if (notes.lexicon.empty())
        return;
    // A blank language name falls back to a title made from the note's file name, so the words
    // still have a language to belong to.
    QString name = notes.languageName.trimmed();
    if (name.isEmpty())
        name = imageTitle(notes.file);
    const auto found = context.languagesByName.find(nameKey(name));
    core::conlang::Language *known = found == context.languagesByName.end() ? nullptr : found->second;
    std::vector<core::conlang::LexiconEntry> lexicon
        = known ? known->lexicon() : std::vector<core::conlang::LexiconEntry>();
    // The set starts with the words the language already has. A proposed word that is already
    // there is therefore dropped and the existing gloss stays; a word repeated within the note is
    // taken once, with its first meaning.
    NameSet words;
    for (const core::conlang::LexiconEntry &entry : lexicon)
        words.insert(nameKey(entry.word));
    const std::size_t before = lexicon.size();
    for (const ProposedWord &word : notes.lexicon) {
        if (!claimName(words, word.word))
            continue;
        core::conlang::LexiconEntry entry;
        entry.word = word.word;
        entry.gloss = word.meaning;
        lexicon.push_back(std::move(entry));
    }
    if (known) {
        if (lexicon.size() == before)
            return;
        // The edit starts from a copy of the language's data, so everything except the lexicon is
        // passed on unchanged.
        core::conlang::LanguageData data = known->data();
        data.lexicon = std::move(lexicon);
        context.commands.push_back(std::make_unique<core::conlang::SetLanguageCommand>(known, std::move(data)));
        return;
    }
    // A new language is not part of the project yet, so its data is set directly and only its
    // addition needs a command.
    auto language = std::make_unique<core::conlang::Language>(ContentId::create(), name);
    core::conlang::LanguageData data = language->data();
    data.name = name;
    data.lexicon = std::move(lexicon);
    language->setData(std::move(data));
    // The raw pointer has to be taken before addObject moves the ownership away. Registering it
    // lets a later note with the same language name find this language instead of creating a
    // second one.
    context.languagesByName[nameKey(name)] = language.get();
    addObject(context, std::move(language));
    ++context.report.languages;
}

} // namespace

// Makes sure there is a timeline for the events, then applies the events and the eras. All events
// of one apply go to the same timeline.
void applyTimeline(ConversionApplyContext &context)
{
    const ConversionProposal &proposal = context.proposal;
    if (proposal.events.empty() && proposal.eras.empty())
        return;
    ContentId timelineId;
    // The first timeline met in the project's object order is used, whatever its name.
    for (const auto &[id, object] : context.project.objects()) {
        if (dynamic_cast<const core::timeline::Timeline *>(object.get())) {
            timelineId = id;
            break;
        }
    }
    // Only events need a timeline object. Eras are set on the project itself, so a proposal with
    // eras alone creates none.
    if (timelineId.isNull() && !proposal.events.empty()) {
        auto timeline
            = std::make_unique<core::timeline::Timeline>(ContentId::create(), QStringLiteral("Imported Timeline"));
        // The id is read before the move, because the pointer is empty afterwards. Queuing the
        // timeline here also places it ahead of the events that refer to it.
        timelineId = timeline->id();
        addObject(context, std::move(timeline));
        ++context.report.timelines;
    }
    for (const ProposedEvent &event : proposal.events)
        applyEvent(context, timelineId, event);
    applyEras(context);
    if (!proposal.calendarHint.trimmed().isEmpty())
        addApplyMessage(context,
            QCoreApplication::translate("ApplyWorld",
                "The notes mention a calendar ('%1'); it was NOT applied automatically -- review Edit Calendar if the "
                "world uses one.")
                .arg(proposal.calendarHint));
}

// Adds every proposed task, whether or not its due date can be read. Due dates are ordinary
// calendar dates read by QDate, not story dates in the project's calendar, so parseInstant plays
// no part here.
void applyTasks(ConversionApplyContext &context)
{
    for (const ProposedTask &proposed : context.proposal.tasks) {
        auto task = std::make_unique<core::task::Task>(ContentId::create(), proposed.title);
        task->setDone(proposed.done);
        const QString due = proposed.due.trimmed();
        if (!due.isEmpty()) {
            // Only the one numeric form is accepted, and the day must exist: "2024-02-29" is set,
            // while "2024-02-30" or "next Friday" leads to the message. A blank date is simply no
            // date and is not reported.
            const QDate date = QDate::fromString(due, QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                task->setDueDate(date);
            else
                addApplyMessage(context,
                    QCoreApplication::translate(
                        "ApplyWorld", "Task '%1': due date '%2' was not understood and was left unset.")
                        .arg(proposed.title, proposed.due));
        }
        addObject(context, std::move(task));
        ++context.report.tasks;
    }
}

// Appends the proposed threads to a copy of the project's list and sets the whole list with one
// command, so existing threads keep their place and colour.
void applyPlotThreads(ConversionApplyContext &context)
{
    if (context.proposal.plotThreads.empty())
        return;
    const QStringList palette = plotThreadPalette();
    std::vector<core::plot::PlotThread> threads = context.project.plotThreads();
    for (const ProposedPlotThread &proposed : context.proposal.plotThreads) {
        core::plot::PlotThread thread;
        thread.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        thread.name = proposed.name;
        thread.description = proposed.description;
        // The index is the length of the list so far, existing threads included, so colours carry
        // on where the project stopped. With six colours and five threads, the first new thread
        // takes index 5 and the next takes 6 % 6 = 0, the first colour again.
        thread.color = palette.at(qsizetype(threads.size() % std::size_t(palette.size())));
        threads.push_back(std::move(thread));
        ++context.report.plotThreads;
    }
    context.commands.push_back(
        std::make_unique<core::plot::SetPlotThreadsCommand>(&context.project, std::move(threads)));
}

// Handles each note's words, stat blocks and roll tables in turn. Each block or table becomes an
// object of its own; no search for an existing one of the same name takes place.
void applyTabletop(ConversionApplyContext &context)
{
    for (const TabletopNotes &notes : context.proposal.tabletopNotes) {
        applyLanguageNotes(context, notes);
        for (const ProposedStatBlock &proposed : notes.statBlocks) {
            auto block = std::make_unique<core::ttrpg::StatBlock>(ContentId::create(), proposed.name);
            if (!proposed.system.isEmpty())
                block->setSystem(proposed.system);
            std::vector<core::ttrpg::StatBlockStat> stats;
            // Stats are copied as label and value pairs in the note's order, and a repeated label
            // stays repeated.
            for (const auto &[label, value] : proposed.stats)
                stats.push_back({ label, value });
            block->setStats(std::move(stats));
            if (!proposed.notes.isEmpty())
                block->setNotes(proposed.notes);
            addObject(context, std::move(block));
            ++context.report.statBlocks;
        }
        for (const ProposedRollTable &proposed : notes.rollTables) {
            auto table = std::make_unique<core::ttrpg::RandomTable>(ContentId::create(), proposed.title);
            std::vector<core::ttrpg::RandomTableEntry> entries;
            // Each outcome gets the same number, 1, so entries differ only in their text. An
            // outcome listed twice becomes two entries.
            for (const QString &outcome : proposed.outcomes)
                entries.push_back({ 1, outcome });
            table->setEntries(std::move(entries));
            addObject(context, std::move(table));
            ++context.report.rollTables;
        }
    }
}

} // namespace iw::app::conversion
