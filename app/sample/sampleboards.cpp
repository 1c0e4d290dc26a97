/*
 * Adds the canvas, a comment thread, the invented language and the tabletop material to the sample
 * project, and then the settings that apply to the project as a whole. Both public functions read
 * ids that other builders have stored in SampleIds and store none themselves, so those builders
 * have to run first. Neither function uses what the other adds. Objects are filled while a
 * unique_ptr still holds them and are then moved into the project; the secret note is the
 * exception, changed through the pointer addSampleDocument returns.
 */
#include "app/sample/sampleproject.h"

#include "core/canvas/canvas.h"
#include "core/conlang/language.h"
#include "core/conlang/phonology.h"
#include "core/entity/entitytemplate.h"
#include "core/project/project.h"
#include "core/project/projectrecords.h"
#include "core/research/comment.h"
#include "core/timeline/timelinerecords.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

namespace iw::app::sample {

namespace {

using core::foundation::ContentId;

// Fixed moments: the sample's comments never depend on the day it is built.
QDateTime boardsLocalTime(int hour, int minute)
{
    // Local time keeps the clock reading the same in every time zone: boardsLocalTime(11, 5) reads
    // 11:05 wherever the sample is built, though the instant behind it differs.
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute), Qt::LocalTime);
}

void addSampleLanguage(core::project::Project &project)
{
    auto language = std::make_unique<core::conlang::Language>(ContentId::create(), QStringLiteral("Chart-cant"));
    language->setConsonants(QStringLiteral("p t k m n s l r v th"));
    language->setVowels(QStringLiteral("a e i o u ae"));
    language->setPatterns(QStringLiteral("CVC CV CVCV"));
    // The structured phonology a load derives from the texts above, so the
    // sample in memory is the one its saved file reopens as.
    language->setInventory(
        core::conlang::PhonemeInventory::fromLegacyLists(language->consonants(), language->vowels()));
    // Reads the phonemes back from the language, so it has to follow setInventory, which in turn
    // needs the consonants and vowels set above. Run earlier, it would work from whatever
    // inventory a new Language starts with.
    language->setPhonotactics(
        core::conlang::Phonotactics::fromLegacy(language->patterns(), language->inventory().phonemes));
    language->setMinSyllables(1);
    language->setMaxSyllables(3);
    language->setGrammarNotes(
        QStringLiteral("Head-final. The verb closes the clause. Place names take the -mere suffix "
                       "('water-town'); a drowned place takes -mereth."));
    const auto entry = [](const char *word, const char *gloss, const char *partOfSpeech, const char *notes) {
        core::conlang::LexiconEntry lexiconEntry;
        lexiconEntry.word = QString::fromUtf8(word);
        lexiconEntry.gloss = QString::fromUtf8(gloss);
        lexiconEntry.partOfSpeech = QString::fromUtf8(partOfSpeech);
        lexiconEntry.notes = QString::fromUtf8(notes);
        return lexiconEntry;
    };
    language->setLexicon({
        entry("mere", "still water", "noun", "Root of Evermere."),
        entry("mereth", "drowned place", "noun", "What the Guild calls the Quarter."),
        entry("kartha", "to chart, to tell the truth", "verb", "The Guild's oath uses this sense."),
        entry("silvan", "stair", "noun", ""),
    });
    // The move empties the local pointer, so everything the language needs has to be set above
    // this line.
    project.addObject(std::move(language));
}

void addSampleTabletop(core::project::Project &project)
{
    auto table
        = std::make_unique<core::ttrpg::RandomTable>(ContentId::create(), QStringLiteral("What the river gives up"));
    table->setEntries({
        { 4, QStringLiteral("A boot, and then its pair.") },
        { 3, QStringLiteral("A door with the number still on it.") },
        { 2, QStringLiteral("A Guild seal, cut from its page.") },
        { 1, QStringLiteral("A map of a street that never was.") },
    });
    project.addObject(std::move(table));

    // All figures are text, so nothing here works out an average from its dice. Those stated agree
    // with them: 7d8+21 averages 31.5 + 21 = 52.5, rounded down to 52, and 2d6+2 averages 7 + 2 =
    // 9. Change the dice and the average together.
    auto warden = std::make_unique<core::ttrpg::StatBlock>(ContentId::create(), QStringLiteral("River Warden"));
    warden->setSystem(QStringLiteral("D&D 5e"));
    warden->setStats({
        { QStringLiteral("Armor Class"), QStringLiteral("14") },
        { QStringLiteral("Hit Points"), QStringLiteral("52 (7d8+21)") },
        { QStringLiteral("Speed"), QStringLiteral("30 ft., swim 30 ft.") },
        { QStringLiteral("Challenge"), QStringLiteral("3 (700 XP)") },
    });
    warden->setActions({
        { QStringLiteral("Grasping Current"),
            QStringLiteral("Melee Weapon Attack: +5 to hit, reach 10 ft. Hit: 9 (2d6+2) bludgeoning damage, and the "
                           "target is grappled (escape DC 13).") },
        { QStringLiteral("Drag Under"),
            QStringLiteral("A grappled creature is pulled into the water and must make a DC 13 Constitution save or "
                           "begin drowning.") },
    });
    warden->setNotes(QStringLiteral("The Quarter keeps its own watch. Wardens do not leave the water."));
    project.addObject(std::move(warden));
}

} // namespace

// Hands the comment back before it joins a project, so the caller can still give it an anchor or a
// parent, as is done for the note and its reply below.
std::unique_ptr<core::research::Comment> makeSampleComment(
    ContentId id, ContentId target, const QString &author, const QString &body, const QDateTime &created)
{
    return std::make_unique<core::research::Comment>(id, target, author, body, created);
}

void addSampleCanvasLanguageTabletop(core::project::Project &project, const SampleIds &ids)
{
    auto canvas = std::make_unique<core::canvas::Canvas>(ContentId::create(), QStringLiteral("What the maps remember"));
    canvas->setCard(ids.drownedQuarter, 60, 80);
    canvas->setCard(ids.evermereAtlas, 320, 70);
    canvas->setCard(ids.chapterTwo, 190, 250);
    canvas->addConnection(ids.drownedQuarter, ids.evermereAtlas);
    canvas->addConnection(ids.evermereAtlas, ids.chapterTwo);
    project.addObject(std::move(canvas));

    auto note = makeSampleComment(ContentId::create(), ids.chapterOne, QStringLiteral("Editor"),
        QStringLiteral("The stair moving is lovely — but don't explain it here."), boardsLocalTime(11, 5));
    note->setAnchor(QStringLiteral("The stair moved"));
    // Copied out before the move, which leaves note null; the reply needs this id to name its
    // parent.
    const ContentId noteId = note->id();
    project.addObject(std::move(note));
    auto reply = makeSampleComment(ContentId::create(), ids.chapterOne, QStringLiteral("A. Sunwell"),
        QStringLiteral("Agreed. Cutting the second sentence."), boardsLocalTime(14, 40));
    reply->setParentId(noteId);
    project.addObject(std::move(reply));

    addSampleLanguage(project);
    addSampleTabletop(project);
}

void addSampleProjectSettings(core::project::Project &project, const SampleIds &ids)
{
    // Audiences are named by plain text, and the secret note below repeats "Editor" letter for
    // letter; rename one and the other has to follow.
    project.setAudiences({ QStringLiteral("Beta Readers"), QStringLiteral("Editor") });

    core::document::Document *secret
        = addSampleDocument(project, core::document::DocumentKind::note, QStringLiteral("What the Guild hid"),
            QStringLiteral("Wren stopped drawing because the maps started disagreeing with the city. The Guild has "
                           "been redrawing them since."),
            ContentId(), 0);
    secret->setAudiences({ QStringLiteral("Editor") });
    secret->setTags({ QStringLiteral("spoiler") });

    project.setSavedSearches({ { QStringLiteral("Guild members"), QStringLiteral("rank") },
        { QStringLiteral("Unresolved mysteries"), QStringLiteral("mystery") } });

    // The template's values are keyed by field: rank and yearsOfService belong to Guild Members
    // itself, affiliation and home to its parent category, Characters. The two references are
    // stored as the text of an id, so the guild and Evermere must already have theirs.
    project.setEntityTemplates({ { QStringLiteral("New Guild Member"), ids.guildMembersCategory,
        { { QStringLiteral("rank"), QStringLiteral("Apprentice") },
            { QStringLiteral("affiliation"), ids.guild.toString() },
            { QStringLiteral("home"), ids.evermere.toString() },
            { QStringLiteral("yearsOfService"), QStringLiteral("0") } } } });

    // Wren's stored rank in the codex is "Master", so the sample meets this rule as built. The
    // rule's own id is a fixed string, unlike the ids ContentId::create makes for the objects.
    core::timeline::ContinuityRule rule;
    rule.id = QStringLiteral("rule-wren-master");
    rule.name = QStringLiteral("Wren is remembered as a Master");
    rule.entityId = ids.wren;
    rule.fieldKey = QStringLiteral("rank");
    rule.comparison = core::timeline::ContinuityComparison::equals;
    rule.value = QStringLiteral("Master");
    project.setContinuityRules({ rule });

    // Pinning goes by id, so these three have to be filled in before this runs.
    for (const ContentId &pinned : { ids.chapterOne, ids.aria, ids.storyOutline })
        project.setPinned(pinned, true);
}

} // namespace iw::app::sample
