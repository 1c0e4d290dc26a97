/*
 * Checks how names and aliases of entities are found in text, and which objects mention or
 * reference an entity. Expected mentions are written by hand, taken from an index built afresh, or
 * worked out by a slow scan that looks for one name at a time. An index answers from the names it
 * read when built, so the tests edit a project first and then call renamed() or rebuild() before
 * they expect new results. The rename tests share one helper that carries a single index through a
 * list of edits, so a fault left by one edit can still show after a later one.
 */
#include "app/document/backlinkindex.h"
#include "app/document/mentionindex.h"
#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/field.h"
#include "support/onelibrary.h"
#include "support/orderedid.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <thread>
#include <tuple>

using namespace iw::app::document;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

using iw::test::oneLibrary;
using iw::test::orderedId;

namespace {

// The project owns the entity. The returned pointer is good for later edits as long as the entity
// stays in the project.
Entity *addMentionEntity(Project &project, ContentId id, const QString &name, std::set<QString> aliases = {})
{
    auto entity = std::make_unique<Entity>(id, CategoryId(), name);
    entity->setAliases(std::move(aliases));
    return static_cast<Entity *>(project.addObject(std::move(entity)));
}

// The title is fixed to "Scene", which lets a test show that document titles are not taken as
// names. The body is stored as given, so offsets into it count any markup.
Document *addMentionDocument(Project &project, ContentId id, const QString &body)
{
    auto document = std::make_unique<Document>(id, DocumentKind::prose, QStringLiteral("Scene"));
    document->setBody(body);
    return static_cast<Document *>(project.addObject(std::move(document)));
}

// Each mention as "text@start=entity number", for readable comparisons.
QStringList describeMentions(const std::vector<Mention> &mentions, QStringView text)
{
    QStringList out;
    for (const Mention &m : mentions) {
        // The last twelve characters of the UUID are read as a decimal number, which gives back
        // the number passed to orderedId(). The text is cut from the searched string, so it shows
        // the letter case found there and not that of the entity's name.
        out << QStringLiteral("%1@%2=%3")
                   .arg(text.mid(m.start, m.length).toString())
                   .arg(m.start)
                   .arg(m.entityId.uuid().toString(QUuid::WithoutBraces).right(12).toInt());
    }
    return out;
}

// One edit of the entities, and the numbers of the ids whose names it
// changed.
struct RenameStep
{
    const char *name;
    // Runs when its step is reached, not when the list is built. The lambdas capture by reference,
    // so the project and libraries they edit must outlive the list.
    std::function<void()> edit;
    // Must name each entity the edit touches, since renamed() is told of nothing else. It may also
    // hold ids of documents, or ids nobody has.
    std::vector<int> changed;
    QStringList expected = {}; // the mentions in the text after the step; not checked when empty
};

// Makes each edit and has an index of the project and the libraries take it
// in by renamed(): after each, it finds in the text what one built afresh
// finds, and what the step expects.
void expectRenamedStepsMatchFresh(const Project &project, const iw::app::library::MountedLibraries &libraries,
    const std::vector<RenameStep> &steps, const QString &text)
{
    // Built once, before the first edit, and kept through the steps, so each step starts from what
    // the earlier calls to renamed() left behind.
    MentionIndex index(project, &libraries);
    for (const RenameStep &step : steps) {
        SCOPED_TRACE(step.name);
        // The edit has to come before renamed(), which is handed ids and no names and so depends
        // on the project already being in its new state.
        step.edit();
        std::vector<ContentId> ids;
        for (const int number : step.changed)
            ids.push_back(orderedId(number));
        index.renamed(ids);
        const MentionIndex fresh(project, &libraries);
        const QStringList found = describeMentions(index.findMentions(text), text);
        EXPECT_EQ(found, describeMentions(fresh.findMentions(text), text));
        // An empty list skips just this check; the comparison with the fresh index has been made
        // by then. The fixed list catches a mistake that both indexes would share.
        if (!step.expected.isEmpty()) {
            EXPECT_EQ(found, step.expected);
        }
    }
}

TEST(MentionIndex, NamesAliasesCaseAndWholeWords)
{
    Project project;
    addMentionEntity(project, orderedId(1), QStringLiteral("Anna"));
    addMentionEntity(project, orderedId(2), QStringLiteral("Anna Maria"));
    // The empty alias must be passed over, as an empty name would match at any position. "Red" is
    // shared with entity 4, which has it as its name and must win in spite of its higher id.
    addMentionEntity(project, orderedId(3), QStringLiteral("Scarlet"), { QStringLiteral("Red"), QString() });
    addMentionEntity(project, orderedId(4), QStringLiteral("Red"));
    addMentionEntity(project, orderedId(5), QStringLiteral("Twin"));
    addMentionEntity(project, orderedId(6), QStringLiteral("twin"));
    addMentionEntity(project, orderedId(7), QStringLiteral("Anaïs"));
    addMentionEntity(project, orderedId(8), QStringLiteral("Ærin"));
    addMentionEntity(project, orderedId(9), QString(), { QStringLiteral("Ghost") });
    addMentionDocument(project, orderedId(10), QStringLiteral("Anna Maria"));
    const MentionIndex index(project);

    struct Case
    {
        const char *name;
        QString text;
        QStringList expected;
    };
    // At one start the longest name that ends on a word boundary wins. In "Anna Marian" the longer
    // "Anna Maria" would end inside a word, so the search falls back to "Anna". An underscore
    // counts as part of a word, which rules out "Anna_b", and so do letters beyond ASCII, which
    // rules out "éAnna". Positions count UTF-16 units: "ærin" starts at 10 after the nine units of
    // "Anaïs met" and a space.
    const Case cases[] = {
        { "longer name wins", QStringLiteral("Anna Maria waved."), { QStringLiteral("Anna Maria@0=2") } },
        { "shorter name alone", QStringLiteral("Anna Marian"), { QStringLiteral("Anna@0=1") } },
        { "whole words only", QStringLiteral("Annabel and xAnna and Anna_b"), {} },
        { "any case", QStringLiteral("ANNA, anna maria."),
            { QStringLiteral("ANNA@0=1"), QStringLiteral("anna maria@6=2") } },
        { "name before alias", QStringLiteral("Red"), { QStringLiteral("Red@0=4") } },
        { "alias of its own", QStringLiteral("Scarlet"), { QStringLiteral("Scarlet@0=3") } },
        { "equal names go to the lower id", QStringLiteral("TWIN"), { QStringLiteral("TWIN@0=5") } },
        { "non-ASCII whole words", QStringLiteral("Anaïs met ærin; ANAÏS."),
            { QStringLiteral("Anaïs@0=7"), QStringLiteral("ærin@10=8"), QStringLiteral("ANAÏS@16=7") } },
        { "non-ASCII letters join words", QStringLiteral("Anaïsé Ærinø éAnna"), {} },
        { "nameless entity is not indexed", QStringLiteral("Ghost"), {} },
        { "documents are not names", QStringLiteral("Scene"), {} },
        { "empty text", QString(), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeMentions(index.findMentions(c.text), c.text), c.expected);
    }
}

TEST(MentionIndex, ProjectBeatsLibraryAndRebuildFollowsChanges)
{
    Project project;
    auto library = std::make_unique<Project>();
    // The library's entities have lower ids, so only the rank can let the
    // project win.
    addMentionEntity(*library, orderedId(1), QStringLiteral("Mara"));
    // The project's Tower has "Castle" as an alias and still beats this entity's own name, so
    // belonging to the project outweighs being a name. "Keep" has no rival and stays with this
    // entity.
    addMentionEntity(*library, orderedId(2), QStringLiteral("Castle"), { QStringLiteral("Keep") });
    addMentionEntity(*library, orderedId(3), QStringLiteral("Elsewhere"));
    addMentionEntity(project, orderedId(5), QStringLiteral("mara"));
    addMentionEntity(project, orderedId(6), QStringLiteral("Tower"), { QStringLiteral("Castle") });
    iw::app::library::MountedLibraries libraries = oneLibrary(std::move(library));

    const QString text = QStringLiteral("Mara saw the Castle and the Keep, then Elsewhere.");
    const MentionIndex withLibraries(project, &libraries);
    EXPECT_EQ(describeMentions(withLibraries.findMentions(text), text),
        (QStringList { QStringLiteral("Mara@0=5"), QStringLiteral("Castle@13=6"), QStringLiteral("Keep@28=2"),
            QStringLiteral("Elsewhere@39=3") }));

    // Without libraries the same text loses "Keep" and "Elsewhere", which no project entity
    // carries.
    MentionIndex projectOnly(project);
    EXPECT_EQ(describeMentions(projectOnly.findMentions(text), text),
        (QStringList { QStringLiteral("Mara@0=5"), QStringLiteral("Castle@13=6") }));

    // A snapshot until rebuilt.
    static_cast<Entity *>(project.object(orderedId(5)))->setName(QStringLiteral("Tamsin"));
    // Still two mentions, "Mara" and "Castle": the index goes on finding the old name although no
    // entity in the project has it now.
    EXPECT_EQ(projectOnly.findMentions(text).size(), 2u);
    projectOnly.rebuild();
    EXPECT_EQ(describeMentions(projectOnly.findMentions(text), text), QStringList { QStringLiteral("Castle@13=6") });
}

// Renames taken in one after another by renamed() must leave the index
// finding what one built afresh finds: names that move between entities by
// rank and by id, a name emptied and given back (its entries put back where
// its id falls), several entities at once, a project entity over a library
// one, and an id that is no entity, which changes nothing.
TEST(MentionIndex, RenamedFindsWhatAFreshIndexFinds)
{
    Project project;
    auto library = std::make_unique<Project>();
    addMentionEntity(*library, orderedId(1), QStringLiteral("Castle"));
    addMentionEntity(*library, orderedId(2), QStringLiteral("Keep"));
    // The project has an object with id 30 too, which hides this entity throughout the test.
    // "Shadowed" therefore stands in the text and must not be found after any step.
    addMentionEntity(*library, orderedId(30), QStringLiteral("Shadowed"));
    addMentionEntity(project, orderedId(10), QStringLiteral("Anna"));
    addMentionEntity(project, orderedId(20), QStringLiteral("Bruno"), { QStringLiteral("Harbor") });
    addMentionEntity(project, orderedId(30), QStringLiteral("Mill"));
    addMentionEntity(project, orderedId(40), QStringLiteral("Town"), { QStringLiteral("Old Town") });
    addMentionEntity(project, orderedId(50), QStringLiteral("River"));
    addMentionDocument(project, orderedId(60), QStringLiteral("Anna."));
    iw::app::library::MountedLibraries libraries = oneLibrary(std::move(library));
    // The cast is unchecked, so this may be called just with numbers of entities in the project,
    // not with that of document 60.
    const auto entity = [&project](int number) { return static_cast<Entity *>(project.object(orderedId(number))); };

    const std::vector<RenameStep> steps = {
        { "name taken from a library entity", [&] { entity(30)->setName(QStringLiteral("Castle")); }, { 30 } },
        { "name emptied", [&] { entity(20)->setName(QString()); }, { 20 } },
        { "alias the higher id already holds", [&] { entity(50)->setAliases({ QStringLiteral("Old Town") }); },
            { 50 } },
        { "name given back below an id holding its alias",
            [&] {
                // Entity 20 returns after its name was emptied, which had also taken its alias
                // "Harbor" out of the index. "Riverside" goes to 20 and 50 in the same step, and
                // 20 must hold it as the lower id.
                entity(20)->setName(QStringLiteral("Bruno"));
                entity(20)->setAliases({ QStringLiteral("Riverside"), QStringLiteral("Harbor") });
                entity(50)->setAliases({ QStringLiteral("Riverside") });
            },
            { 20, 50 } },
        { "first and last renamed at once",
            [&] {
                // "Town" passes from 40 to the lower id 10, and "Anna" moves from 10 to 50. Both
                // changes arrive in one call, so the result must not depend on which id is handled
                // first.
                entity(10)->setName(QStringLiteral("Town"));
                entity(50)->setName(QStringLiteral("Anna"));
            },
            { 10, 50 } },
        { "own alias under another's own name", [&] { entity(40)->setAliases({ QStringLiteral("Town") }); }, { 40 } },
        // By the last step the states named were reached: the lower id holds
        // a shared name of equal rank, a name left behind finds nothing, the library's
        // name the project took over stands for the project's entity, and the
        // one it gave back for the library's.
        { "a document among the ids", [&] { entity(30)->setName(QStringLiteral("Keep")); }, { 30, 60 },
            { QStringLiteral("Anna@0=50"), QStringLiteral("Bruno@9=20"), QStringLiteral("Town@39=10"),
                QStringLiteral("Town@45=10"), QStringLiteral("Harbor@57=20"), QStringLiteral("Riverside@65=20"),
                QStringLiteral("Castle@80=1"), QStringLiteral("Keep@92=30") } },
    };
    // Keeps names that entities have given up, such as "River" and "Mill", so that a stale entry
    // would show. After the sixth step nobody holds "Old Town", so the shorter "Town" is found
    // inside it, at 39 instead of 35.
    const QString text = QStringLiteral("Anna met Bruno by the River at the Old Town, Town, Mill, Harbor, Riverside, "
                                        "the Castle, the Keep and Shadowed.");
    expectRenamedStepsMatchFresh(project, libraries, steps, text);
}

// Entities made and taken out, in the project and in a library, taken in by
// renamed() one step after another: the index finds what one built afresh
// finds, also where the project's object of an id hides a library's entity
// of that id or uncovers it again, where a name passes to the entity next
// in line once its holder is gone, and where an entity made is changed again
// (its names found where they were put).
TEST(MentionIndex, RenamedTakesInEntitiesMadeAndTakenOut)
{
    Project project;
    auto ownLibrary = std::make_unique<Project>();
    // "Castle" and "Keep" part ways later: "Keep" goes to project entity 30 when that is made,
    // while "Castle" stays here until a document with id 1 hides the entity.
    addMentionEntity(*ownLibrary, orderedId(1), QStringLiteral("Castle"), { QStringLiteral("Keep") });
    addMentionEntity(*ownLibrary, orderedId(25), QStringLiteral("Harbor"));
    addMentionEntity(*ownLibrary, orderedId(70), QStringLiteral("Mill"));
    addMentionEntity(project, orderedId(10), QStringLiteral("Anna"), { QStringLiteral("Old Town") });
    // The alias "Anna" lies under entity 10's own name at first, and comes to the front when the
    // first step takes 10 out.
    addMentionEntity(project, orderedId(20), QStringLiteral("Bruno"), { QStringLiteral("Anna") });
    addMentionEntity(project, orderedId(40), QStringLiteral("Town"));
    addMentionDocument(project, orderedId(60), QStringLiteral("Anna."));
    iw::app::library::MountedLibraries libraries = oneLibrary(std::move(ownLibrary));
    // The library was moved into the mounted set, so the steps edit it through this reference. It
    // must stay valid while they run, which means the set may not be changed in the meantime.
    Project &library = *libraries.libraries().front().project;

    const std::vector<RenameStep> steps = {
        { "project entity taken out, its name passes to another's alias",
            [&] { (void)project.takeObject(orderedId(10)); }, { 10 } },
        { "project entity made between two others",
            [&] { addMentionEntity(project, orderedId(30), QStringLiteral("Old"), { QStringLiteral("Keep") }); },
            { 30 } },
        { "project entity made over a library entity's id",
            [&] { addMentionEntity(project, orderedId(25), QStringLiteral("Port")); }, { 25 } },
        { "library entity made and another taken out",
            [&] {
                // Id 5 falls between the library's ids 1 and 25, so its names have to be put in
                // between existing ones. The last step renames this same entity, which works only
                // if its entries can be found again.
                addMentionEntity(library, orderedId(5), QStringLiteral("Old Town"));
                (void)library.takeObject(orderedId(70));
            },
            { 5, 70 } },
        { "project entity over a library's id taken out, uncovering it",
            [&] { (void)project.takeObject(orderedId(25)); }, { 25 } },
        { "document over a library entity's id", [&] { addMentionDocument(project, orderedId(1), QString()); }, { 1 } },
        { "an id nobody holds", [] {}, { 99 } },
        // By the last step the states named were reached: the alias outlived
        // its name's holder, the library's own names stand where nothing hides
        // them, and a document hides the library's castle.
        { "library entity made before renamed",
            [&] { static_cast<Entity *>(library.object(orderedId(5)))->setName(QStringLiteral("Castle Keep")); }, { 5 },
            { QStringLiteral("Anna@0=20"), QStringLiteral("Bruno@9=20"), QStringLiteral("Old@22=30"),
                QStringLiteral("Town@26=40"), QStringLiteral("Castle Keep@38=5"), QStringLiteral("Town@56=40"),
                QStringLiteral("Harbor@62=25"), QStringLiteral("Keep@89=30") } },
    };
    // The last step takes "Old Town" away from entity 5, so the phrase at 22 splits into "Old"
    // (30) and "Town" (40). "Castle Keep" at 38 is one mention, and the "Keep" inside it is not
    // reported separately. "Port" and "Mill" are gone and must find nothing.
    const QString text = QStringLiteral(
        "Anna met Bruno in the Old Town by the Castle Keep, then Town, Harbor, Port, Mill and the Keep.");
    expectRenamedStepsMatchFresh(project, libraries, steps, text);
}

// The names read on the project's thread, the project and its libraries then
// gone, and the matcher built on a thread of its own: it finds what the index
// built on the project's thread finds.
TEST(MentionIndex, MatcherBuiltElsewhereFromReadNamesFindsWhatTheIndexFinds)
{
    auto project = std::make_unique<Project>();
    auto library = std::make_unique<Project>();
    addMentionEntity(*library, orderedId(1), QStringLiteral("Mara"));
    addMentionEntity(*library, orderedId(2), QStringLiteral("Old Keep"), { QStringLiteral("Keep") });
    addMentionEntity(*project, orderedId(3), QStringLiteral("Anna"));
    addMentionEntity(*project, orderedId(4), QStringLiteral("Anna Maria"), { QStringLiteral("Nan") });
    addMentionEntity(*project, orderedId(5), QStringLiteral("mara"));
    // Its alias "Anna" competes with the name of entity 3 and must lose, while its alias "Red" has
    // no rival.
    addMentionEntity(
        *project, orderedId(6), QStringLiteral("Scarlet"), { QStringLiteral("Red"), QStringLiteral("Anna") });
    addMentionEntity(*project, orderedId(7), QStringLiteral("Ærin"), { QStringLiteral("Ærin of the Keep") });
    addMentionEntity(*project, orderedId(8), QString(), { QStringLiteral("Ghost") });
    addMentionEntity(*library, orderedId(11), QStringLiteral("Tallow"));
    // A second library: its lower id keeps an equal name, and an id an
    // earlier library holds stands for that library's object.
    auto second = std::make_unique<Project>();
    addMentionEntity(*second, orderedId(9), QStringLiteral("tallow"));
    addMentionEntity(*second, orderedId(1), QStringLiteral("Shade"));
    auto libraries = std::make_unique<iw::app::library::MountedLibraries>(oneLibrary(std::move(library)));
    // Moves the one library out of a temporary set and mounts it after the first. A lower id wins
    // an equal name even from this later place: "tallow" (9) beats "Tallow" (11).
    libraries->libraries().push_back(std::move(oneLibrary(std::move(second)).libraries().front()));

    struct Case
    {
        const char *name;
        QString text;
        QStringList expected;
    };
    // The phrase "ærin OF THE keep" takes in the word "keep", an alias of entity 2, and hides it
    // because a mention inside a longer one is not reported. "Shade" belongs to id 1 of the second
    // library, which the first library's "Mara" covers.
    const Case cases[] = {
        { "overlapping names, the longest wins", QStringLiteral("Anna Maria met Anna."),
            { QStringLiteral("Anna Maria@0=4"), QStringLiteral("Anna@15=3") } },
        { "other letter case", QStringLiteral("ANNA MARIA, mArA and ærin OF THE keep"),
            { QStringLiteral("ANNA MARIA@0=4"), QStringLiteral("mArA@12=5"),
                QStringLiteral("ærin OF THE keep@21=7") } },
        { "aliases, a name beats an alias", QStringLiteral("Nan saw Red and Anna."),
            { QStringLiteral("Nan@0=4"), QStringLiteral("Red@8=6"), QStringLiteral("Anna@16=3") } },
        { "library names and aliases", QStringLiteral("The Old Keep, the keep."),
            { QStringLiteral("Old Keep@4=2"), QStringLiteral("keep@18=2") } },
        { "whole words, nameless entities left out", QStringLiteral("Annabel Ghost Redder"), {} },
        { "libraries in id order, shadowed ids left out", QStringLiteral("TALLOW and Shade"),
            { QStringLiteral("TALLOW@0=9") } },
    };
    // Filled before the project is released, and compared with the matcher's answers at the end.
    // The block below ends the life of the index before the objects it was built from go away.
    QList<QStringList> onProjectThread;
    {
        const MentionIndex index(*project, libraries.get());
        for (const Case &c : cases)
            onProjectThread.append(describeMentions(index.findMentions(c.text), c.text));
    }
    // The names must hold their own data, because the project and the libraries are destroyed
    // before the matcher is built from them.
    const std::vector<MentionName> names = readMentionNames(*project, libraries.get());
    project.reset();
    libraries.reset();

    std::unique_ptr<MentionMatcher> matcher;
    // The thread is joined at once, so the captured locals outlive it, and the matcher is complete
    // before it is used here.
    std::thread([&] { matcher = std::make_unique<MentionMatcher>(names); }).join();
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeMentions(matcher->findMentions(c.text), c.text), c.expected);
        EXPECT_EQ(onProjectThread[i], c.expected);
    }
}

// Every name and alias searched on its own through the whole text, the way a
// reader with a list would do it; then the leftmost, longest occurrence wins
// and the owner is the entity with the best rank, then the lowest id.
std::vector<Mention> referenceMentions(const Project &project, const QString &text)
{
    struct Candidate
    {
        qsizetype start;
        qsizetype length;
        int rank;
        ContentId id;
    };
    // Works on the original text, one UTF-16 unit at a time, and treats the underscore as part of
    // a word.
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    // Positions found in the folded text are used on the original one, so folding must not change
    // the length. That holds for the letters these tests use: é, æ, ï and the Kelvin sign each
    // fold to a single unit.
    const QString foldedText = text.toCaseFolded();
    std::vector<Candidate> candidates;
    const auto scanName = [&](const QString &name, int rank, ContentId id) {
        const QString folded = name.toCaseFolded();
        // Goes on one unit after the last hit, not after its end, so overlapping occurrences are
        // candidates as well. The name must not be empty, which the callers below check.
        for (qsizetype at = foldedText.indexOf(folded); at >= 0; at = foldedText.indexOf(folded, at + 1)) {
            const qsizetype end = at + folded.size();
            // An occurrence at the start or the end of the text has no neighbour on that side, so
            // the position is tested before the character is read.
            if ((at > 0 && isWordChar(text[at - 1])) || (end < text.size() && isWordChar(text[end])))
                continue;
            candidates.push_back({ at, folded.size(), rank, id });
        }
    };
    for (const ContentId &id : project.objectIds()) {
        // Null for an object that is not an entity, such as a document. An entity without a name
        // is skipped together with its aliases.
        const auto *entity = project.objectAs<Entity>(id);
        if (!entity || entity->name().isEmpty())
            continue;
        // Two ranks are enough, 0 for a name and 1 for an alias, because this scan covers a
        // project without libraries.
        scanName(entity->name(), 0, id);
        for (const QString &alias : entity->aliases()) {
            if (!alias.isEmpty())
                scanName(alias, 1, id);
        }
    }
    // Puts the winner of each start first: the longest, then a name before an alias, then the
    // lowest id. For "Anna Maria" the candidate (0, length 10) comes before (0, length 4).
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return std::tuple(a.start, -a.length, a.rank, a.id.uuid())
            < std::tuple(b.start, -b.length, b.rank, b.id.uuid());
    });
    std::vector<Mention> mentions;
    qsizetype end = 0;
    for (const Candidate &c : candidates) {
        // Here end is the first position not yet covered. After "Anna Maria" it is 10, so the
        // shorter "Anna" at 0 and other owners of the same name are dropped, as is a name starting
        // at 5.
        if (c.start < end)
            continue;
        mentions.push_back({ c.start, c.length, c.id });
        end = c.start + c.length;
    }
    return mentions;
}

TEST(MentionIndex, LargeCodexMatchesNameByNameScan)
{
    // The seed is fixed, and std::mt19937 gives the same numbers on every platform. Taking
    // remainders instead of using a standard distribution keeps the data the same too.
    std::mt19937 rng(20000);
    const QStringList syllables = { QStringLiteral("al"), QStringLiteral("bri"), QStringLiteral("cor"),
        QStringLiteral("dun"), QStringLiteral("é"), QStringLiteral("fen"), QStringLiteral("gar"), QStringLiteral("æl"),
        QStringLiteral("is"), QStringLiteral("jor"), QStringLiteral("ka"), QStringLiteral("ïn") };
    const auto makeName = [&] {
        QString n;
        // One to three of 12 syllables give at most 12 + 144 + 1728 = 1884 different words. Among
        // 20,000 names many must be equal, which puts the choice of owner to the test.
        const int parts = 1 + static_cast<int>(rng() % 3);
        for (int p = 0; p < parts; ++p)
            n += syllables[rng() % syllables.size()];
        // There is at least one syllable, so the first character exists.
        n[0] = n[0].toUpper();
        return n;
    };

    Project project;
    QStringList all;
    int names = 0;
    int n = 1;
    while (names < 20'000) {
        QString name = makeName();
        // Some names run on into a second word, often one that is a name itself.
        if (rng() % 5 == 0)
            name += u' ' + (all.isEmpty() || rng() % 2 ? makeName() : all[rng() % all.size()]);
        std::set<QString> aliases;
        // On the first pass there are no earlier names, and the check for an empty list keeps the
        // remainder from dividing by zero. Reused names are put in upper case, so that an alias
        // often equals another entity's name apart from its case.
        if (rng() % 4 == 0)
            aliases.insert(rng() % 2 && !all.isEmpty() ? all[rng() % all.size()].toUpper() : makeName());
        all << name;
        all.append(QStringList(aliases.begin(), aliases.end()));
        // Aliases count towards the 20,000, so there are fewer entities than names.
        names += 1 + static_cast<int>(aliases.size());
        addMentionEntity(project, orderedId(n++), name, aliases);
    }
    // Lower-cased copies under later ids, so that equal names compete.
    for (int i = 0; i < 200; ++i)
        addMentionEntity(project, ContentId::create(), all[rng() % all.size()].toLower());

    QString text;
    // A space can join two words into a two-word name. The underscore and "é" count as parts of a
    // word, so a name followed by one of them must not be found, while the other pieces end a
    // word.
    const QStringList glue = { QStringLiteral(" "), QStringLiteral(", "), QStringLiteral("-"), QStringLiteral("_"),
        QStringLiteral("\n"), QStringLiteral("é"), QStringLiteral(". ") };
    for (int w = 0; w < 4'000; ++w) {
        QString word = rng() % 3 == 0 ? all[rng() % all.size()] : makeName().toLower();
        if (rng() % 7 == 0)
            word = word.toUpper();
        text += word + glue[rng() % glue.size()];
    }

    const MentionIndex index(project);
    const std::vector<Mention> found = index.findMentions(text);
    const std::vector<Mention> expected = referenceMentions(project, text);
    // Without this the comparison could pass on a text that has hardly any mentions.
    EXPECT_GT(expected.size(), 500u);
    // Stops the test on a difference, since the loop below uses one index for both lists.
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        ASSERT_EQ(found[i], expected[i]) << "mention " << i << ": "
                                         << text.mid(found[i].start, found[i].length).toStdString() << " / "
                                         << text.mid(expected[i].start, expected[i].length).toStdString();
    }
}

// Renames that move names between entities that share them, take a name
// out and put it back in one go, or spell an ASCII name with a letter beyond
// ASCII: after each, the index answers like one built afresh, and the names
// stand for the entities the row names.
TEST(MentionIndex, RenamedSharedNamesMatchAFreshIndex)
{
    Project project;
    auto library = std::make_unique<Project>();
    addMentionEntity(*library, orderedId(1), QStringLiteral("Bruno"));
    addMentionEntity(project, orderedId(10), QStringLiteral("Anna"), { QStringLiteral("Nan") });
    addMentionEntity(project, orderedId(20), QStringLiteral("Bruno"));
    addMentionEntity(project, orderedId(30), QStringLiteral("anna"));
    addMentionEntity(project, orderedId(40), QStringLiteral("Keep"), { QStringLiteral("Old Keep") });
    iw::app::library::MountedLibraries libraries = oneLibrary(std::move(library));
    const auto entity = [&project](int number) { return static_cast<Entity *>(project.object(orderedId(number))); };

    const std::vector<RenameStep> steps = {
        { "the holder of a shared name lets it go to the other",
            [&] { entity(10)->setName(QStringLiteral("Annabel")); }, { 10 },
            { QStringLiteral("Anna@0=30"), QStringLiteral("Nan@6=10"), QStringLiteral("Annabel@11=10"),
                QStringLiteral("Bruno@20=20"), QStringLiteral("Keep@27=40"), QStringLiteral("Old Keep@33=40") } },
        { "given back, the lower id holds it again", [&] { entity(10)->setName(QStringLiteral("Anna")); }, { 10 },
            { QStringLiteral("Anna@0=10"), QStringLiteral("Nan@6=10"), QStringLiteral("Bruno@20=20"),
                QStringLiteral("Keep@27=40"), QStringLiteral("Old Keep@33=40") } },
        { "every name taken out and put back in another case",
            [&] {
                // Old and new names are equal once case is ignored, so taking out the old ones
                // must not carry off the new. The expected text still reads "Anna" because it is
                // cut from the searched string.
                entity(10)->setName(QStringLiteral("ANNA"));
                entity(10)->setAliases({ QStringLiteral("nan") });
            },
            { 10 },
            { QStringLiteral("Anna@0=10"), QStringLiteral("Nan@6=10"), QStringLiteral("Bruno@20=20"),
                QStringLiteral("Keep@27=40"), QStringLiteral("Old Keep@33=40") } },
        { "a library's name left by the project and a phrase's first word taken",
            [&] {
                // Entity 20 lets go of "Bruno", which falls back to library entity 1. With the
                // alias "Old Keep" gone, the phrase at 33 yields "Old" (20) and then "Keep" at 37
                // (40).
                entity(20)->setName(QStringLiteral("Old"));
                entity(40)->setAliases({});
            },
            { 20, 40 },
            { QStringLiteral("Anna@0=10"), QStringLiteral("Nan@6=10"), QStringLiteral("Bruno@20=1"),
                QStringLiteral("Keep@27=40"), QStringLiteral("Old@33=20"), QStringLiteral("Keep@37=40") } },
        { "two entities swap names",
            [&] {
                // Each name has a new holder within the same call, so an entry must be dropped for
                // the entity that left it and not for the one that just took it.
                entity(20)->setName(QStringLiteral("Keep"));
                entity(40)->setName(QStringLiteral("Old"));
            },
            { 20, 40 },
            { QStringLiteral("Anna@0=10"), QStringLiteral("Nan@6=10"), QStringLiteral("Bruno@20=1"),
                QStringLiteral("Keep@27=20"), QStringLiteral("Old@33=40"), QStringLiteral("Keep@37=20") } },
        { "an ASCII name written with the Kelvin sign beside its ASCII alias",
            [&] {
                // U+212A folds to an ASCII k, so this name equals "keep" when case is ignored. The
                // escape takes exactly four hex digits, so the "eep" after it is ordinary text.
                // Entity 20 keeps "Keep" for now as the lower id; when it is renamed in the next
                // step, 30 takes over.
                entity(30)->setName(QStringLiteral("\u212Aeep"));
                entity(30)->setAliases({ QStringLiteral("keep") });
            },
            { 30 },
            { QStringLiteral("Anna@0=10"), QStringLiteral("Nan@6=10"), QStringLiteral("Bruno@20=1"),
                QStringLiteral("Keep@27=20"), QStringLiteral("Old@33=40"), QStringLiteral("Keep@37=20") } },
        { "its holder renamed, the ASCII name goes to the Kelvin sign's",
            [&] { entity(20)->setName(QStringLiteral("Hold")); }, { 20 },
            { QStringLiteral("Anna@0=10"), QStringLiteral("Nan@6=10"), QStringLiteral("Bruno@20=1"),
                QStringLiteral("Keep@27=30"), QStringLiteral("Old@33=40"), QStringLiteral("Keep@37=30") } },
    };
    const QString text = QStringLiteral("Anna, Nan, Annabel, Bruno, Keep, Old Keep.");
    expectRenamedStepsMatchFresh(project, libraries, steps, text);
}

// Many renames, one after another, from a few names that entities share,
// nest in phrases and write in other cases: they wear the matcher changed in
// place until it is built again, more than once. After each, the index finds
// what a fresh index finds and what a name-by-name scan finds.
TEST(MentionIndex, ManyRenamesMatchAFreshIndexAfterEach)
{
    std::mt19937 rng(1107);
    const QStringList pool = { QStringLiteral("Anna"), QStringLiteral("ANNA"), QStringLiteral("Old"),
        QStringLiteral("Old Town"), QStringLiteral("Town"), QStringLiteral("Éclair"), QStringLiteral("éCLAIR"),
        QStringLiteral("\u212Aeep"), QStringLiteral("Keep"), QStringLiteral("Mara"), QStringLiteral("Mara Anna"),
        QStringLiteral("Bo"), QString() };
    Project project;
    // The last name in the pool is empty and is left out here, so that the entities all start with
    // a name. The renames below draw from the whole pool.
    for (int n = 1; n <= 12; ++n)
        addMentionEntity(project, orderedId(n), pool[rng() % (pool.size() - 1)]);
    QString text;
    // Puts each name in the text as spelled and in lower case. The sentence added afterwards sets
    // phrases that share words next to each other.
    for (const QString &name : pool)
        text += name + QStringLiteral(", ") + name.toLower() + QStringLiteral(" and ");
    text += QStringLiteral("Old Town Anna, Mara Anna Old, keep.");

    MentionIndex index(project);
    for (int step = 0; step < 600; ++step) {
        std::vector<ContentId> ids;
        for (int count = 1 + static_cast<int>(rng() % 3); count > 0; --count) {
            // The same id can be drawn twice in one step and then stands twice in the list, so
            // renamed() must cope with duplicates.
            const ContentId id = orderedId(1 + static_cast<int>(rng() % 12));
            Entity *entity = static_cast<Entity *>(project.object(id));
            entity->setName(pool[rng() % pool.size()]);
            std::set<QString> aliases;
            // Draws up to two aliases. One may be empty or equal the entity's own name, and two
            // equal draws merge in the set.
            for (int a = static_cast<int>(rng() % 3); a > 0; --a)
                aliases.insert(pool[rng() % pool.size()]);
            entity->setAliases(aliases);
            ids.push_back(id);
        }
        index.renamed(ids);
        const MentionIndex fresh(project);
        const QStringList found = describeMentions(index.findMentions(text), text);
        // Stops at the first step that differs, as later steps build on the same index. With the
        // fixed seed, the printed step number leads back to the same renames.
        ASSERT_EQ(found, describeMentions(fresh.findMentions(text), text)) << "step " << step;
        // The second comparison does not use the index at all, so it also catches a mistake made
        // alike by the fresh index and the renamed one.
        ASSERT_EQ(found, describeMentions(referenceMentions(project, text), text)) << "step " << step;
    }
}

TEST(BacklinkIndex, TextMentionsAndReferenceLinks)
{
    Project project;
    Entity *anna = addMentionEntity(project, orderedId(1), QStringLiteral("Anna"));
    Entity *bruno = addMentionEntity(project, orderedId(2), QStringLiteral("Bruno"), { QStringLiteral("Bru") });
    Entity *carla = addMentionEntity(project, orderedId(3), QStringLiteral("Carla"));
    addMentionEntity(project, orderedId(4), QStringLiteral("Nobody"));
    using iw::core::taxonomy::Field;
    using iw::core::taxonomy::FieldType;
    // Four reference fields cover the cases: an id of another entity, text that is no id, the
    // entity's own id, and an id nobody has. The text field shows that an id counts as a reference
    // by its field's type and not by its look.
    carla->setOwnFields({ Field(QStringLiteral("mentor"), QStringLiteral("Mentor"), FieldType::reference),
        Field(QStringLiteral("rival"), QStringLiteral("Rival"), FieldType::reference),
        Field(QStringLiteral("self"), QStringLiteral("Self"), FieldType::reference),
        Field(QStringLiteral("lost"), QStringLiteral("Lost"), FieldType::reference),
        Field(QStringLiteral("note"), QStringLiteral("Note"), FieldType::text) });
    carla->setValue(QStringLiteral("mentor"), orderedId(1).toString());
    carla->setValue(QStringLiteral("rival"), QStringLiteral("Bruno, not an id"));
    carla->setValue(QStringLiteral("self"), orderedId(3).toString());
    // Written with braces where the others have none; both forms must be read as the same id.
    carla->setValue(QStringLiteral("lost"), QStringLiteral("{%1}").arg(orderedId(99).toString()));
    // A reference value in a text field is only text.
    carla->setValue(QStringLiteral("note"), QStringLiteral("Carla trusts Anna. ") + orderedId(2).toString());
    // Anna's own name stands here twice and must not give her a backlink to herself. "Bru" starts
    // at 9 and counts for Bruno through his alias.
    anna->setValue(QStringLiteral("description"), QStringLiteral("Anna and Bru, Anna again"));
    // The two values are joined by a space in key order into "x Anna", which puts "Anna" at 2.
    bruno->setValue(QStringLiteral("a"), QStringLiteral("x"));
    bruno->setValue(QStringLiteral("b"), QStringLiteral("Anna"));
    // Positions count the markup: "<p>" puts "ANNA" at 3, and "<b>" moves "Bruno" from 12 to 15.
    addMentionDocument(project, orderedId(5), QStringLiteral("<p>ANNA met <b>Bruno</b></p>"));
    addMentionDocument(project, orderedId(6), QStringLiteral("Bruno."));

    const BacklinkIndex index(project);
    // Carla's values joined in key order: lost, mentor, note, rival, self.
    const QString carlaText = mentionSourceText(carla);
    const qsizetype annaInCarla = carlaText.indexOf(QStringLiteral("Anna"));
    // A failed search gives -1 and would make the expected list below meaningless, so the test
    // stops here in that case.
    ASSERT_GT(annaInCarla, 0);
    // Backlinks come in the order of the source's id. A reference has no place in the text and is
    // listed as start 0, length 0, after the text mention from the same source. Carla therefore
    // appears twice for Anna: once through her note and once through "mentor".
    EXPECT_EQ(index.mentionsOf(orderedId(1)),
        (std::vector<Backlink> { { orderedId(2), 2, 4 }, { orderedId(3), annaInCarla, 4 }, { orderedId(3), 0, 0 },
            { orderedId(5), 3, 4 } }));
    const qsizetype brunoInCarla = carlaText.indexOf(QStringLiteral("Bruno"));
    // Carla has a single entry here. Her "rival" value is no id and counts as text, and Bruno's id
    // in her note makes no reference, so no entry of length 0 follows.
    EXPECT_EQ(index.mentionsOf(orderedId(2)),
        (std::vector<Backlink> { { orderedId(1), 9, 3 }, { orderedId(3), brunoInCarla, 5 }, { orderedId(5), 15, 5 },
            { orderedId(6), 0, 5 } }));
    // Carla's own name in her note and her reference to herself do not count.
    EXPECT_TRUE(index.mentionsOf(orderedId(3)).empty());
    EXPECT_TRUE(index.mentionsOf(orderedId(4)).empty());
    // A reference to an id that names nothing is kept, braces or not.
    EXPECT_EQ(index.mentionsOf(orderedId(99)), (std::vector<Backlink> { { orderedId(3), 0, 0 } }));
    // Carla's own id is included here although the index leaves her reference to herself out. The
    // "rival" field adds nothing, since its value is not an id.
    EXPECT_EQ(
        referencedEntityIds(carla, project), (std::vector<ContentId> { orderedId(1), orderedId(3), orderedId(99) }));
    EXPECT_TRUE(referencedEntityIds(project.object(orderedId(5)), project).empty());
    EXPECT_EQ(mentionSourceText(bruno), QStringLiteral("x Anna"));
    EXPECT_EQ(mentionSourceText(nullptr), QString());
}

TEST(BacklinkIndex, LibrariesAreScannedAndRebuildRenews)
{
    Project project;
    auto libraryProject = std::make_unique<Project>();
    addMentionEntity(*libraryProject, orderedId(1), QStringLiteral("Oracle"));
    addMentionDocument(*libraryProject, orderedId(2), QStringLiteral("The Hero asks the Oracle."));
    addMentionEntity(project, orderedId(3), QStringLiteral("Hero"));
    Document *scene = addMentionDocument(project, orderedId(4), QStringLiteral("Nobody here."));
    iw::app::library::MountedLibraries libraries = oneLibrary(std::move(libraryProject));

    BacklinkIndex index(project, &libraries);
    // The mentioning document lies in the library, so library texts are searched as well as
    // library names. "Oracle" starts at 18 and is 6 long.
    EXPECT_EQ(index.mentionsOf(orderedId(1)), (std::vector<Backlink> { { orderedId(2), 18, 6 } }));
    // A library's document can mention an entity of the project.
    EXPECT_EQ(index.mentionsOf(orderedId(3)), (std::vector<Backlink> { { orderedId(2), 4, 4 } }));
    // A copy, kept to show further down that rebuild() does not change a result already handed
    // out.
    const std::vector<Backlink> before = index.mentionsOf(orderedId(3));

    scene->setBody(QStringLiteral("Hero"));
    // The new body has not been read yet, so the one entry is still the library's document.
    EXPECT_EQ(index.mentionsOf(orderedId(3)).size(), 1u);
    index.rebuild();
    EXPECT_EQ(
        index.mentionsOf(orderedId(3)), (std::vector<Backlink> { { orderedId(2), 4, 4 }, { orderedId(4), 0, 4 } }));
    EXPECT_EQ(before.size(), 1u);

    // Without the libraries neither their names nor their texts take part: Oracle has no
    // backlinks, and Hero keeps just the one from the project's own scene.
    const BacklinkIndex projectOnly(project);
    EXPECT_TRUE(projectOnly.mentionsOf(orderedId(1)).empty());
    EXPECT_EQ(projectOnly.mentionsOf(orderedId(3)), (std::vector<Backlink> { { orderedId(4), 0, 4 } }));
}

} // namespace
