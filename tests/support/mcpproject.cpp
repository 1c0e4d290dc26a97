/*
 * Builds small fixture projects as real folders on disk and runs document, timeline, codex and
 * language tools on them through an in-process server. A project is filled in memory by one of the
 * add functions, saved, opened again from disk and only then handed to the tools, so a call meets
 * the state a reload gives. The call tables pair tool arguments with the add function whose names
 * those arguments use, so the two have to change together. Effects are judged by reading the
 * folder's bytes before and after a call and listing the paths that differ, along with the undo
 * stack and the log where a refusal is expected.
 */
#include "support/mcpproject.h"

#include "app/mcp/toolfamilies.h"
#include "app/persistence/contentpack.h"
#include "core/calendar/calendar.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/foundation/version.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "core/undo/undostack.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <gtest/gtest.h>

namespace iw::test {

using core::foundation::CategoryId;

using core::foundation::ContentId;

// Maps each file's path, relative to the folder, to its full contents. Directories get no entry of
// their own, so an empty directory appearing or vanishing does not show up in a comparison of two
// results.
FolderBytes readFolder(const QString &folder)
{
    FolderBytes files;
    // Keys are made relative to this root, giving forms such as "assets/project.json", so they can
    // be compared with paths written out in the call tables and do not depend on where the
    // temporary folder lies.
    const QDir root(folder);
    // Subdirectories are walked because a project keeps files below its root. The Hidden flag
    // brings dot files into the comparison too, which is also why the lock file has to be skipped
    // by name in the loop.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The lock Inkwarden programs take around a save holds no data.
        if (it.fileName() == u".inkwarden-lock")
            continue;
        // A file that cannot be opened still gets an entry, with "?" as its contents. Dropping it
        // instead would make it look deleted to changedPaths.
        QFile file(path);
        files[root.relativeFilePath(path)] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return files;
}

// Lists the paths that were added, removed or rewritten between two folder readings, sorted and
// without duplicates. With a and b before, and a unchanged, b rewritten and c new after, the
// result is b, c. An empty list means that the same files hold the same bytes; a file rewritten
// with identical contents does not count as changed.
QStringList changedPaths(const FolderBytes &before, const FolderBytes &after)
{
    QStringList paths;
    // This pass finds new and rewritten files: a path that was absent before, or whose bytes
    // differ.
    for (const auto &[path, bytes] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != bytes)
            paths << path;
    }
    // This pass adds only paths that are gone afterwards. Paths present on both sides were settled
    // above, so no path is listed twice.
    for (const auto &[path, bytes] : before) {
        if (!after.count(path))
            paths << path;
    }
    // Removed paths were appended after the others, so sorting is what gives callers one
    // predictable order to compare an expected list with.
    paths.sort();
    return paths;
}

// Prepares a project, saves it as the folder "Saga", adds loose files, then opens the folder and
// registers the tools on it. Both arguments may be empty, which gives a blank project with no
// extra files. The folder path is derived from the temporary directory member, so that member has
// to be constructed before the path.
McpProject::McpProject(
    const std::function<void(core::project::Project &)> &prepare, const std::map<QString, QByteArray> &files)
    : m_folder(m_dir.filePath(QStringLiteral("Saga")))
{
    {
        // This workspace lives only inside the inner block. It is gone before the folder is opened
        // below, so two workspaces never hold the same folder at once, and nothing that exists
        // only in memory can reach the tools.
        app::workspace::Workspace blank;
        // A std::function may be empty, and calling an empty one throws, hence the test.
        if (prepare)
            prepare(blank.project());
        // Saving comes after the fixture has run, because whatever the function adds must be on
        // disk for the open below to find it.
        const core::foundation::Result<void> saved = blank.saveAsFolder(m_folder);
        EXPECT_TRUE(saved.ok()) << saved.message().toStdString();
    }
    // Loose files are written between the save and the open: the folder must exist first, and the
    // files are in place by the time any tool call names them, as the import row does with
    // "incoming/notes.md".
    for (const auto &[path, bytes] : files) {
        const QString target = QDir(m_folder).filePath(path);
        // A key may name directories the saved project does not have. For "incoming/rites/x" this
        // creates both "incoming" and "incoming/rites"; mkpath also succeeds when they already
        // exist.
        QDir().mkpath(QFileInfo(target).absolutePath());
        writeFile(target, bytes);
    }
    auto opened = app::workspace::Workspace::open(m_folder);
    // A failed open is recorded as a test failure without stopping, since the fatal ASSERT macros
    // need a function returning void and cannot be used in a constructor.
    EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
    // After a failed open an empty workspace stands in, so the pointer is never null and the code
    // below can dereference it. The test has already been marked as failed by then.
    m_workspace = opened.ok() ? std::move(opened).value() : std::make_unique<app::workspace::Workspace>();
    m_server = std::make_unique<app::mcp::McpServer>(
        QStringLiteral("inkwarden"), core::foundation::applicationVersion(), QString());
    // This comes last because it dereferences both the server and the workspace created above. The
    // log passed here is the member that tests read back through log().
    app::mcp::registerMcpToolFamilies(*m_server, *m_workspace, m_log);
}

// Runs a tool by name directly on the server object, with no transport or message encoding in
// between. The result is returned unchanged, so a refusal reaches the test as a result whose ok is
// false, with its text intact.
app::mcp::McpToolResult McpProject::call(const QString &tool, const QJsonObject &arguments)
{
    return m_server->callTool(tool, arguments);
}

// Gives the property migration tool something for each of its three rows: a category with a
// declared field and an entity holding a value for it, and two categories whose names differ only
// in how the ampersand is written.
void addMigrationCodex(core::project::Project &project)
{
    using core::taxonomy::Category;
    using core::taxonomy::Field;
    using core::taxonomy::FieldType;
    const CategoryId places = CategoryId::create();
    Category placesCategory(places, QStringLiteral("Places"));
    placesCategory.setField(Field(QStringLiteral("climate"), QStringLiteral("Climate"), FieldType::text));
    project.taxonomy().addCategory(placesCategory);
    // The entity is filled while this function still owns it. Once it is moved into the project
    // the local pointer is null, so any further setting has to come before addObject.
    auto town = std::make_unique<core::entity::Entity>(ContentId::create(), places, QStringLiteral("Harbour Town"));
    town->setValue(QStringLiteral("climate"), QStringLiteral("Mild"));
    project.addObject(std::move(town));

    const CategoryId plain = CategoryId::create();
    const CategoryId escaped = CategoryId::create();
    // The pair "Lore & Concepts" and "Lore &amp; Concepts" becomes the same text once the HTML
    // entity is decoded, which is what makes them duplicates for the merge row. Correcting the
    // second name would leave that row nothing to merge.
    project.taxonomy().addCategory(Category(plain, QStringLiteral("Lore & Concepts")));
    project.taxonomy().addCategory(Category(escaped, QStringLiteral("Lore &amp; Concepts")));
    // The split is uneven, one entity under the plain name and two under the escaped one, so the
    // two categories can be told apart by their counts and a merge has entities to move in either
    // direction.
    project.addObject(std::make_unique<core::entity::Entity>(ContentId::create(), plain, QStringLiteral("Magic")));
    project.addObject(std::make_unique<core::entity::Entity>(ContentId::create(), escaped, QStringLiteral("Myth")));
    project.addObject(std::make_unique<core::entity::Entity>(ContentId::create(), escaped, QStringLiteral("Rite")));
}

// Adds a chapter with one scene beneath it. The titles "Chapter One" and "Arrival" are how the
// call rows address them, and addPlanningObjects and addToolComment build on this pair.
void addToolDocuments(core::project::Project &project)
{
    using core::document::Document;
    using core::document::DocumentKind;
    auto chapter = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Chapter One"));
    // The id is copied out before the chapter is moved into the project, because the local pointer
    // is null afterwards and the scene needs the id as its parent.
    const ContentId chapterId = chapter->id();
    // The word "harbour" stands in this body and in the scene's, so the find_replace row has a
    // match in more than one document.
    chapter->setBody(QStringLiteral("The harbour was quiet."));
    project.addObject(std::move(chapter));
    auto scene = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Arrival"));
    scene->setParentId(chapterId);
    // The marker [^fn1] in the text and the footnote with id "fn1" set on the next line belong
    // together. The footnote rows address the note by that id, so changing one means changing the
    // other and the rows.
    scene->setBody(QStringLiteral("She came by the harbour road.[^fn1]"));
    scene->setFootnotes({ { QStringLiteral("fn1"), QStringLiteral("The old road."), false } });
    project.addObject(std::move(scene));
}

// Adds one object of each planning kind on top of the two documents: a task, a timeline with an
// event, an entity, a plot thread, a beat sheet, a source, a stat block and a random table. Their
// names, such as "Draft", "Ambush", "Mara", "Orc" and "Loot", are the ones the planning rows look
// up.
void addPlanningObjects(core::project::Project &project)
{
    addToolDocuments(project);
    project.addObject(std::make_unique<core::task::Task>(ContentId::create(), QStringLiteral("Draft")));
    auto timeline = std::make_unique<core::timeline::Timeline>(ContentId::create(), QStringLiteral("Main"));
    // Read before the move for the same reason as the chapter id: the event below is constructed
    // with the id of its timeline.
    const ContentId timelineId = timeline->id();
    project.addObject(std::move(timeline));
    project.addObject(
        std::make_unique<core::timeline::TimelineEvent>(ContentId::create(), timelineId, QStringLiteral("Ambush")));
    // The category id is made on the spot and no category is added for it, so this entity carries
    // an id that the project's taxonomy does not list. The thread rows reach it by name and need
    // no category.
    project.addObject(
        std::make_unique<core::entity::Entity>(ContentId::create(), CategoryId::create(), QStringLiteral("Mara")));
    // A fixed id lets the thread and the objects tagged with it share one value without reading it
    // back from the project.
    const QString revenge = QStringLiteral("00000000-0000-4000-8000-00000000000a");
    project.setPlotThreads({ { revenge, QStringLiteral("Revenge"), {}, {}, {} } });
    // Tags the documents only, so this loop has to run after addToolDocuments. The event and the
    // entity stay untagged, which means that the rows tagging them make a real change, while the
    // row passing an empty thread list for "Chapter One" has a tag to take away.
    for (const auto &[id, object] : project.objects()) {
        if (object->kind() == core::content::ObjectKind::document)
            object->setPlotThreadIds({ revenge });
    }
    // The sheet starts on "three-act", so the row that applies "save-the-cat" switches to a
    // different template instead of choosing the one already set.
    project.setBeatSheet({ QStringLiteral("three-act"), {} });
    auto source = std::make_unique<core::research::Source>(
        ContentId::create(), core::research::SourceType::book, QStringLiteral("The Craft of Fiction"));
    // The update row finds this source by its citation key "smith2020", not by its title.
    source->setCitationKey(QStringLiteral("smith2020"));
    project.addObject(std::move(source));
    project.addObject(std::make_unique<core::ttrpg::StatBlock>(ContentId::create(), QStringLiteral("Orc")));
    auto table = std::make_unique<core::ttrpg::RandomTable>(ContentId::create(), QStringLiteral("Loot"));
    table->setEntries({ { 1, QStringLiteral("Gold") } });
    project.addObject(std::move(table));
}

// Adds one constructed language with sounds, three words, two digits and two glyphs. The whole
// record is filled in locally and handed to the language in one step at the end.
void addToolLanguage(core::project::Project &project)
{
    using namespace core::conlang;
    LanguageData data;
    data.name = QStringLiteral("Eldar");
    data.consonants = QStringLiteral("p t k l r n");
    data.vowels = QStringLiteral("a e i o");
    data.patterns = QStringLiteral("CV CVC");
    // In the form a reload gives, so that saving again rewrites the same bytes.
    data.inventory = PhonemeInventory::fromLegacyLists(data.consonants, data.vowels);
    // The phonotactics are derived from the syllable patterns together with the phonemes of the
    // inventory, so the inventory has to be filled first. Swapping the two lines would derive them
    // from an empty phoneme list.
    data.phonotactics = Phonotactics::fromLegacy(data.patterns, data.inventory.phonemes);
    // Builds a lexicon entry from three plain strings and leaves its other members at their
    // defaults. The strings are read as UTF-8, so words with letters beyond ASCII can be added
    // here.
    const auto entry = [](const char *word, const char *gloss, const char *partOfSpeech) {
        LexiconEntry made;
        made.word = QString::fromUtf8(word);
        made.gloss = QString::fromUtf8(gloss);
        made.partOfSpeech = QString::fromUtf8(partOfSpeech);
        return made;
    };
    // "miro" has an empty part of speech, so the lexicon holds both a complete entry and one with
    // a gap. The lexicon rows look words up by spelling: "tala" is updated and "miro" removed.
    data.lexicon = { entry("tala", "sun", "noun"), entry("miro", "water", ""), entry("kela", "go", "verb") };
    data.grammar.numberSystem.digits = { { 1, QStringLiteral("en") }, { 2, QStringLiteral("tu") } };
    data.writingSystem.name = QStringLiteral("Tengwa");
    Glyph drawn;
    drawn.name = QStringLiteral("ta");
    drawn.grapheme = QStringLiteral("ta");
    // One glyph gets a single stroke of two points, running from (0.2, 0.2) to (0.8, 0.8). The
    // vector is resized first because the next line writes to element 0, which does not exist in
    // an empty one.
    drawn.strokes.resize(1);
    drawn.strokes[0].points = { { 0.2, 0.2, 1.0, false }, { 0.8, 0.8, 1.0, false } };
    // The second glyph has a name and a grapheme but no strokes, so the script holds a drawn and
    // an undrawn glyph side by side. The upsert and remove rows both work on this one, "la".
    Glyph undrawn;
    undrawn.name = QStringLiteral("la");
    undrawn.grapheme = QStringLiteral("la");
    data.writingSystem.glyphs = { drawn, undrawn };
    // The constructor reads data.name, so it has to run before the record is moved away on the
    // next line.
    auto language = std::make_unique<Language>(ContentId::create(), data.name);
    language->setData(std::move(data));
    project.addObject(std::move(language));
}

// Adds a spreadsheet, a chart, a map and an image, each with little more than its name. Rows that
// set cells, chart categories or pins therefore start from objects that do not have them yet.
void addToolSheetsAndMaps(core::project::Project &project)
{
    project.addObject(std::make_unique<core::spreadsheet::Spreadsheet>(ContentId::create(), QStringLiteral("Ledger")));
    project.addObject(std::make_unique<core::chart::Chart>(ContentId::create(), QStringLiteral("Harvest")));
    auto map = std::make_unique<core::map::Map>(ContentId::create(), QStringLiteral("Vale"));
    core::map::MapRegion ford;
    ford.label = QStringLiteral("Ford");
    // The region starts hidden so that the reveal_region row has a state to change. Setting it
    // explicitly keeps the row meaningful whatever the default is.
    ford.revealed = false;
    map->setRegions({ ford });
    project.addObject(std::move(map));
    project.addObject(std::make_unique<core::media::Media>(
        ContentId::create(), core::media::MediaKind::image, QStringLiteral("Portrait")));
}

// Adds a codex for editing tools: People with three text fields, Nobles nested below it with one
// more, and an unrelated Places. The entities cover the cases those tools must tell apart, among
// them an alias, an own field, a locked entity, one excluded from AI and one filed in the child
// category.
void addEditCodex(core::project::Project &project)
{
    using core::entity::Entity;
    using core::taxonomy::Category;
    using core::taxonomy::Field;
    using core::taxonomy::FieldType;
    const CategoryId people = CategoryId::create();
    Category peopleCategory(people, QStringLiteral("People"));
    peopleCategory.setField(Field(QStringLiteral("summary"), QStringLiteral("Summary"), FieldType::text));
    peopleCategory.setField(Field(QStringLiteral("rank"), QStringLiteral("Rank"), FieldType::text));
    // The father field is plain text holding a name, not a link. That gives the convert_field row
    // values to turn into references, and "Birch" exists as an entity for them to resolve to.
    peopleCategory.setField(Field(QStringLiteral("father"), QStringLiteral("Father"), FieldType::text));
    project.taxonomy().addCategory(peopleCategory);
    const CategoryId nobles = CategoryId::create();
    Category noblesCategory(nobles, QStringLiteral("Nobles"));
    // The parent is set to the id of People, so Nobles sits below it. The update_category row
    // later moves Nobles under Places, which is why Places exists as a separate top-level
    // category.
    noblesCategory.setParentId(people);
    noblesCategory.setField(Field(QStringLiteral("house"), QStringLiteral("House"), FieldType::text));
    project.taxonomy().addCategory(noblesCategory);
    const CategoryId places = CategoryId::create();
    project.taxonomy().addCategory(Category(places, QStringLiteral("Places")));

    // Creates an entity, passes it to the project and returns a plain pointer for further changes.
    // The project owns the object, so callers must not delete it. The cast is valid because the
    // object just added is an Entity.
    const auto add = [&project](CategoryId category, const QString &name, const QString &father) {
        auto entity = std::make_unique<Entity>(ContentId::create(), category, name);
        // An empty father means that no value is set at all, so the entity has no stored entry for
        // the key instead of an empty one. "Birch" and "Harbour" take this path.
        if (!father.isEmpty())
            entity->setValue(QStringLiteral("father"), father);
        return static_cast<Entity *>(project.addObject(std::move(entity)));
    };
    Entity *ash = add(people, QStringLiteral("Ash"), QStringLiteral("Birch"));
    ash->setValue(QStringLiteral("rank"), QStringLiteral("Captain"));
    // The rename row addresses this entity as "the grey", so it relies on this alias being found
    // without regard to case.
    ash->setAliases({ QStringLiteral("The Grey") });
    // The field "oath" belongs to this entity alone and not to its category. It is declared before
    // its value is set, so the value has a definition to go with it.
    ash->setOwnFields({ Field(QStringLiteral("oath"), QStringLiteral("Oath"), FieldType::text) });
    ash->setValue(QStringLiteral("oath"), QStringLiteral("Silence"));
    add(people, QStringLiteral("Birch"), {});
    // This entity and the next hold the same father value as "Ash", so a change that runs over the
    // whole category also meets an entity excluded from AI and a locked one.
    add(people, QStringLiteral("Vault"), QStringLiteral("Birch"))->setAiExcluded(true);
    add(people, QStringLiteral("Sealed"), QStringLiteral("Birch"))->setLocked(true);
    // Filed under Nobles but holding a value for father, a field that is declared on People. A
    // change to that field on the parent category therefore reaches an entity in the child
    // category as well.
    add(nobles, QStringLiteral("Cedar"), QStringLiteral("Birch"));
    add(places, QStringLiteral("Harbour"), {});
}

// Makes a call that must be refused with exactly the given text, then checks that nothing was left
// behind in the folder, the undo stack, the taxonomy or the log. The undo count is compared with
// zero and not with an earlier reading, so the project must not have had an undoable change before
// this is called.
void expectRefusalLeavesNoTrace(McpProject &p, const QString &tool, const QJsonObject &arguments, const QString &text)
{
    // These three readings have to be taken before the call. They are held as separate values, so
    // whatever the call does to the project cannot alter what it is compared with.
    const FolderBytes before = readFolder(p.folder());
    const std::size_t categories = p.project().taxonomy().categoryIds().size();
    const QStringList logged = p.log().entries;
    const app::mcp::McpToolResult result = p.call(tool, arguments);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.text, text);
    // A tool may already have changed something before it finds a reason to refuse. A leftover
    // undo step would show that such partial work was kept.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    // The count catches a category created on the way to the refusal, even when it exists only in
    // memory and has not been written to the folder.
    EXPECT_EQ(p.project().taxonomy().categoryIds().size(), categories);
    // Comparing the list of paths with an empty list, instead of testing a flag, makes a failure
    // print which files changed.
    EXPECT_EQ(changedPaths(before, readFolder(p.folder())), QStringList());
    EXPECT_EQ(p.log().entries, logged);
}

// Returns the first entity in object order whose name matches exactly, including case, or null
// when there is none. Aliases are not considered, so "The Grey" does not find "Ash". The project
// keeps ownership of the result.
core::entity::Entity *entityNamed(const core::project::Project &project, const QString &name)
{
    for (const auto &[id, object] : project.objects()) {
        // The object map mixes all kinds of content. The cast gives null for anything that is not
        // an entity, so a document or timeline with the same name is passed over.
        auto *entity = dynamic_cast<core::entity::Entity *>(object.get());
        if (entity && entity->name() == name)
            return entity;
    }
    return nullptr;
}

// Adds a two-month calendar, a timeline with one dated event, two entities and a continuity rule.
// The event takes part in several rows: it has "Aria" as its participant, and "Castle" is there to
// be given to it as a location.
void addToolTimeline(core::project::Project &project)
{
    core::calendar::Calendar calendar;
    // Month names are part of the fixture's contract, because the row that updates the event
    // writes its date as "2 Harvestmoon 1250" and can only be understood while a month of that
    // name exists.
    calendar.setMonths({ { QStringLiteral("Frostfall"), 30 }, { QStringLiteral("Harvestmoon"), 30 } });
    project.setCalendar(calendar);
    // The id is created first and given to both the timeline and its event, so nothing has to be
    // read back after the move.
    const ContentId line = ContentId::create();
    project.addObject(std::make_unique<core::timeline::Timeline>(line, QStringLiteral("Main Line")));
    auto aria = std::make_unique<core::entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("Aria"));
    const ContentId ariaId = aria->id();
    project.addObject(std::move(aria));
    project.addObject(
        std::make_unique<core::entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("Castle")));
    auto coronation
        = std::make_unique<core::timeline::TimelineEvent>(ContentId::create(), line, QStringLiteral("Coronation"));
    // The start is computed with the same calendar that the project was given, so the stored
    // minute and the project's dates agree. The update row ends this event on 2 Harvestmoon 1250,
    // so a start moved past that day would put the end before the beginning.
    coronation->setStartMinute(calendar.toInstant({ 1250, 2, 1 }));
    coronation->setParticipants({ ariaId });
    project.addObject(std::move(coronation));
    core::timeline::ContinuityRule crowned;
    // The rule's id is a fixed string, while the entity it watches is linked by the id copied
    // above. The delete row finds the rule by its name, "Crowned".
    crowned.id = QStringLiteral("0b7d5e8e-5f43-4c55-9a35-0d3c1f2f4a11");
    crowned.name = QStringLiteral("Crowned");
    crowned.entityId = ariaId;
    crowned.fieldKey = QStringLiteral("title");
    crowned.value = QStringLiteral("Queen");
    project.setContinuityRules({ crowned });
}

namespace {

// Turns a braced list of name and value pairs into the JSON object a tool takes, which keeps the
// rows below short. If a name is given twice the later value wins, because insert replaces an
// existing member. Names are read as Latin-1; values are already JSON and may hold any text.
QJsonObject toolArguments(std::initializer_list<std::pair<const char *, QJsonValue>> members)
{
    QJsonObject arguments;
    for (const auto &[key, value] : members)
        arguments.insert(QString::fromLatin1(key), value);
    return arguments;
}

// The files of a content pack holding one entity filed in one category.
std::map<QString, QByteArray> onePackFiles()
{
    // This project serves only to write the pack and is dropped on return, so the pack's category
    // and entity have ids that no project under test contains beforehand.
    core::project::Project project;
    const CategoryId lore = CategoryId::create();
    project.taxonomy().addCategory(core::taxonomy::Category(lore, QStringLiteral("Lore")));
    const ContentId rite = ContentId::create();
    project.addObject(std::make_unique<core::entity::Entity>(rite, lore, QStringLiteral("Rite")));
    // The directory is deleted when the function returns, so the pack's files have to be read into
    // memory before then and are passed on as bytes.
    QTemporaryDir dir;
    const core::foundation::Result<void> written
        = app::persistence::writeContentPack(project, { rite }, { QStringLiteral("Rites"), {}, {}, {} }, dir.path());
    // This runs while the call table is being built, so a failure to write the pack is reported in
    // whichever test asks for the table first.
    EXPECT_TRUE(written.ok()) << written.message().toStdString();
    std::map<QString, QByteArray> files;
    // Each path gets the prefix "incoming/rites/", so a pack file named x is later written to
    // "incoming/rites/x" in the project folder. The content pack row passes "incoming/rites" as
    // its directory, and the two must stay the same.
    for (const auto &[path, bytes] : readFolder(dir.path()))
        files[QStringLiteral("incoming/rites/") + path] = bytes;
    return files;
}

// The open review comment every comment row answers or resolves.
const QString kToolCommentId = QStringLiteral("00000000-0000-4000-8000-000000000901");

// Adds the two documents and one comment attached to the scene "Arrival". The comment's id is a
// constant, since the rows have to name it in their arguments before any project exists.
void addToolComment(core::project::Project &project)
{
    addToolDocuments(project);
    // Document ids are new on each run, so the scene is looked up by title. If the title in
    // addToolDocuments changed, this would stay a default id and the comment would be attached to
    // no document.
    ContentId arrival;
    for (const auto &[id, object] : project.objects()) {
        const auto *document = dynamic_cast<const core::document::Document *>(object.get());
        if (document && document->title() == u"Arrival")
            arrival = id;
    }
    // The time is fixed and in UTC, so the comment does not depend on when or in which time zone
    // the tests run.
    project.addObject(std::make_unique<core::research::Comment>(ContentId::fromString(kToolCommentId), arrival,
        QStringLiteral("Ann"), QStringLiteral("Slow start."), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)));
}

} // namespace

// Returns the table of calls that are meant to change a project. A row holds a label, the tool's
// name, its arguments and the function that fills the project, and where needed a list of paths
// and the files to place in the folder first. Rows do not build on each other: "rename a sheet and
// set a cell" needs "Ledger", and addToolSheetsAndMaps supplies it. To add a row, pick the fixture
// that holds every name its arguments mention.
const std::vector<ChangingToolCall> &changingToolCalls()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. Building it also writes and reads a content pack on disk through onePackFiles,
    // which therefore happens once and not per test.
    static const std::vector<ChangingToolCall> calls = {
        { "decline the property migration", QStringLiteral("property_migration"),
            QJsonObject { { QStringLiteral("action"), QStringLiteral("decline") } }, addMigrationCodex },
        { "apply the property migration", QStringLiteral("property_migration"),
            QJsonObject { { QStringLiteral("action"), QStringLiteral("apply") } }, addMigrationCodex },
        { "merge duplicate categories", QStringLiteral("property_migration"),
            QJsonObject { { QStringLiteral("action"), QStringLiteral("merge_duplicates") } }, addMigrationCodex },
        { "create a document", QStringLiteral("create_document"),
            toolArguments({ { "title", QStringLiteral("Departure") }, { "parent", QStringLiteral("Chapter One") } }),
            addToolDocuments },
        { "update a document", QStringLiteral("update_document"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "status", QStringLiteral("Revised") },
                { "order", QStringLiteral("first") } }),
            addToolDocuments },
        { "append to a document", QStringLiteral("append_to_document"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "text", QStringLiteral("Gulls rose.") } }),
            addToolDocuments },
        { "replace across documents", QStringLiteral("find_replace"),
            toolArguments({ { "find", QStringLiteral("harbour") }, { "replace", QStringLiteral("port") } }),
            addToolDocuments },
        { "snapshot a version", QStringLiteral("snapshot_document_version"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "label", QStringLiteral("First pass") } }),
            addToolDocuments },
        { "add a footnote", QStringLiteral("add_footnote"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "text", QStringLiteral("A second note.") } }),
            addToolDocuments },
        { "update a footnote", QStringLiteral("update_footnote"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "footnote_id", QStringLiteral("fn1") },
                { "endnote", true } }),
            addToolDocuments },
        { "remove a footnote", QStringLiteral("remove_footnote"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "footnote_id", QStringLiteral("fn1") } }),
            addToolDocuments },
        { "branch a draft", QStringLiteral("manage_variants"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "action", QStringLiteral("create") },
                { "name", QStringLiteral("Darker") } }),
            addToolDocuments },
        { "rename a timeline", QStringLiteral("update_timeline"),
            toolArguments(
                { { "timeline", QStringLiteral("Main Line") }, { "new_title", QStringLiteral("Chronicle") } }),
            addToolTimeline },
        { "create an event with a stub on a new timeline", QStringLiteral("create_timeline_event"),
            toolArguments({ { "title", QStringLiteral("Landfall") }, { "when", 1251 },
                { "participants", QJsonValue(QJsonArray { QStringLiteral("Aria"), QStringLiteral("Nell") }) },
                { "create_missing_entities", true }, { "timeline", QStringLiteral("Sea Log") } }),
            addToolTimeline },
        { "update an event", QStringLiteral("update_timeline_event"),
            toolArguments({ { "event", QStringLiteral("Coronation") },
                { "until", QStringLiteral("2 Harvestmoon 1250") }, { "location", QStringLiteral("Castle") } }),
            addToolTimeline },
        { "add an era", QStringLiteral("manage_eras"),
            toolArguments({ { "action", QStringLiteral("add") }, { "name", QStringLiteral("Age of Sail") },
                { "start", QStringLiteral("1250") }, { "end", QStringLiteral("1300") } }),
            addToolTimeline },
        { "create a continuity rule", QStringLiteral("create_continuity_rule"),
            toolArguments({ { "name", QStringLiteral("Still alive") }, { "entity", QStringLiteral("Aria") },
                { "field", QStringLiteral("status") }, { "comparison", QStringLiteral("is_non_empty") } }),
            addToolTimeline },
        { "delete a continuity rule", QStringLiteral("delete_continuity_rule"),
            toolArguments({ { "rule", QStringLiteral("Crowned") } }), addToolTimeline },
        { "update the calendar", QStringLiteral("update_calendar"),
            toolArguments({ { "weekdays", QJsonValue(QJsonArray { QStringLiteral("Sun"), QStringLiteral("Moon") }) } }),
            addToolTimeline },
        { "rename across the project", QStringLiteral("rename_object"),
            toolArguments({ { "name", QStringLiteral("harbour") }, { "new_name", QStringLiteral("port") } }),
            addToolDocuments },
        { "add a comment", QStringLiteral("add_comment"),
            toolArguments({ { "target", QStringLiteral("Arrival") }, { "body", QStringLiteral("Check the road.") } }),
            addToolDocuments },
        { "reply to a comment", QStringLiteral("reply_comment"),
            toolArguments({ { "comment", kToolCommentId }, { "body", QStringLiteral("Agreed.") } }), addToolComment },
        { "resolve a comment", QStringLiteral("resolve_comment"), toolArguments({ { "comment", kToolCommentId } }),
            addToolComment },
        { "create a category under a parent", QStringLiteral("create_category"),
            toolArguments({ { "name", QStringLiteral("Guilds") }, { "parent", QStringLiteral("People") } }),
            addEditCodex },
        { "rename and move a category", QStringLiteral("update_category"),
            toolArguments({ { "category", QStringLiteral("Nobles") }, { "new_name", QStringLiteral("Gentry") },
                { "parent", QStringLiteral("Places") } }),
            addEditCodex },
        { "add a choice field", QStringLiteral("add_field"),
            toolArguments({ { "category", QStringLiteral("People") }, { "label", QStringLiteral("Title") },
                { "type", QStringLiteral("choice") }, { "options", QJsonArray { u"Sir"_qs, u"Dame"_qs } } }),
            addEditCodex },
        { "remove a field", QStringLiteral("remove_field"),
            toolArguments({ { "category", QStringLiteral("People") }, { "field", QStringLiteral("Rank") } }),
            addEditCodex },
        { "demote a field", QStringLiteral("remove_field"),
            toolArguments(
                { { "category", QStringLiteral("People") }, { "field", QStringLiteral("rank") }, { "demote", true } }),
            addEditCodex },
        { "add an entity's own property", QStringLiteral("entity_property"),
            toolArguments({ { "entity", QStringLiteral("Ash") }, { "label", QStringLiteral("Motto") } }),
            addEditCodex },
        { "move a field", QStringLiteral("move_field"),
            toolArguments(
                { { "category", QStringLiteral("People") }, { "field", QStringLiteral("Father") }, { "position", 0 } }),
            addEditCodex },
        { "convert a field to references", QStringLiteral("convert_field"),
            toolArguments({ { "category", QStringLiteral("People") }, { "field", QStringLiteral("Father") },
                { "type", QStringLiteral("reference") } }),
            addEditCodex },
        { "create an entity and its category", QStringLiteral("create_entity"),
            toolArguments({ { "name", QStringLiteral("Dara") }, { "category", QStringLiteral("Guilds") },
                { "aliases", QJsonArray { u"Dee"_qs } }, { "fields", QJsonObject { { u"Rank"_qs, u"Clerk"_qs } } },
                { "references", QJsonObject { { u"Mentor"_qs, u"Birch"_qs } } } }),
            addEditCodex },
        { "rename an entity and set a reference", QStringLiteral("update_entity"),
            toolArguments({ { "entity", QStringLiteral("the grey") }, { "new_name", QStringLiteral("Ashe") },
                { "references", QJsonObject { { u"Mentor"_qs, u"Birch"_qs } } } }),
            addEditCodex },
        { "delete an entity", QStringLiteral("delete_object"), toolArguments({ { "name", QStringLiteral("Harbour") } }),
            addEditCodex },
        { "merge entities", QStringLiteral("merge_entities"),
            toolArguments({ { "source", QStringLiteral("Cedar") }, { "target", QStringLiteral("Birch") } }),
            addEditCodex },
        { "split an entity", QStringLiteral("split_entity"),
            toolArguments({ { "source", QStringLiteral("Ash") }, { "new_name", QStringLiteral("Ash the Younger") },
                { "fields", QJsonArray { u"Rank"_qs } }, { "copy_lifespan", true } }),
            addEditCodex },
        { "restrict an object to an audience", QStringLiteral("set_visibility"),
            toolArguments({ { "name", QStringLiteral("Ash") }, { "audiences", QJsonArray { u"Players"_qs } } }),
            addEditCodex },
        { "exclude an object from AI", QStringLiteral("set_ai_exclusion"),
            toolArguments({ { "name", QStringLiteral("Ash") }, { "excluded", true } }), addEditCodex },
        { "create a spreadsheet", QStringLiteral("create_spreadsheet"),
            toolArguments({ { "title", QStringLiteral("Scores") }, { "headers", QJsonArray { QStringLiteral("Name") } },
                { "rows", QJsonArray { QJsonArray { QStringLiteral("Alice") } } } }),
            addToolSheetsAndMaps },
        { "rename a sheet and set a cell", QStringLiteral("update_spreadsheet"),
            toolArguments({ { "spreadsheet", QStringLiteral("Ledger") }, { "new_title", QStringLiteral("Accounts") },
                { "cells", QJsonObject { { QStringLiteral("A1"), QStringLiteral("=1+1") } } } }),
            addToolSheetsAndMaps },
        { "create a chart", QStringLiteral("create_chart"),
            toolArguments({ { "title", QStringLiteral("Census") }, { "kind", QStringLiteral("pie") } }),
            addToolSheetsAndMaps },
        { "update a chart", QStringLiteral("update_chart"),
            toolArguments({ { "chart", QStringLiteral("Harvest") }, { "categories", QJsonArray { 1, 2 } } }),
            addToolSheetsAndMaps },
        { "create a map", QStringLiteral("create_map"),
            toolArguments({ { "title", QStringLiteral("Coast") }, { "grid", QStringLiteral("hex") } }),
            addToolSheetsAndMaps },
        { "pin a map", QStringLiteral("update_map"),
            toolArguments({ { "map", QStringLiteral("Vale") }, { "action", QStringLiteral("add_pin") },
                { "label", QStringLiteral("Mill") }, { "x", 0.5 }, { "y", 1 } }),
            addToolSheetsAndMaps },
        { "reveal a region", QStringLiteral("update_map"),
            toolArguments({ { "map", QStringLiteral("Vale") }, { "action", QStringLiteral("reveal_region") },
                { "region", QStringLiteral("Ford") } }),
            addToolSheetsAndMaps },
        { "recaption media", QStringLiteral("set_media_caption"),
            toolArguments({ { "media", QStringLiteral("Portrait") }, { "new_caption", QStringLiteral("Likeness") } }),
            addToolSheetsAndMaps },
        // A file every project folder holds, so the row needs no fixture file.
        { "import media", QStringLiteral("add_media"),
            toolArguments({ { "path", QStringLiteral("project.json") }, { "kind", QStringLiteral("other") } }),
            addToolSheetsAndMaps, { QStringLiteral("assets/project.json") } },
        { "import a Markdown file", QStringLiteral("import_file"),
            toolArguments({ { "path", QStringLiteral("incoming/notes.md") }, { "split", QStringLiteral("auto") },
                { "parent", QStringLiteral("Chapter One") } }),
            addToolDocuments, {}, { { QStringLiteral("incoming/notes.md"), "# Gulls\n\nThey rose.\n" } } },
        { "apply a content pack", QStringLiteral("apply_content_pack"),
            toolArguments({ { "pack_dir", QStringLiteral("incoming/rites") } }), addToolDocuments, {}, onePackFiles() },
        { "add lexicon words", QStringLiteral("add_lexicon_words"),
            toolArguments({ { "language", QStringLiteral("Eldar") },
                { "words",
                    QJsonArray { QJsonObject { { QStringLiteral("word"), QStringLiteral("nor") },
                        { QStringLiteral("gloss"), QStringLiteral("fire") } } } } }),
            addToolLanguage },
        { "update a lexicon word", QStringLiteral("update_lexicon_word"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "word", QStringLiteral("tala") },
                { "ipa", QStringLiteral("ˈtala") } }),
            addToolLanguage },
        { "remove a lexicon word", QStringLiteral("remove_lexicon_word"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "word", QStringLiteral("miro") } }),
            addToolLanguage },
        { "create a language", QStringLiteral("create_language"),
            toolArguments({ { "name", QStringLiteral("Dwarvish") }, { "vowels", QStringLiteral("a u") } }),
            addToolLanguage },
        { "update a language", QStringLiteral("update_language"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "max_syllables", 4 } }), addToolLanguage },
        { "generate vocabulary", QStringLiteral("generate_vocabulary"),
            toolArguments({ { "language", QStringLiteral("Eldar") },
                { "meanings", QJsonArray { QStringLiteral("moon"), QStringLiteral("star") } } }),
            addToolLanguage },
        { "derive a daughter language", QStringLiteral("derive_daughter_language"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "daughter_name", QStringLiteral("Sindar") },
                { "rules",
                    QJsonArray { QJsonObject { { QStringLiteral("target"), QStringLiteral("t") },
                        { QStringLiteral("replacement"), QStringLiteral("d") } } } } }),
            addToolLanguage },
        { "upsert a glyph", QStringLiteral("upsert_glyph"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "name", QStringLiteral("la") },
                { "unit", QStringLiteral("la") } }),
            addToolLanguage },
        { "remove a glyph", QStringLiteral("remove_glyph"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "name", QStringLiteral("la") } }),
            addToolLanguage },
        { "set script metrics", QStringLiteral("set_script_metrics"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "unit_kind", QStringLiteral("syllable") } }),
            addToolLanguage },
        { "set script primitives", QStringLiteral("set_script_primitives"),
            toolArguments({ { "language", QStringLiteral("Eldar") },
                { "primitives", QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("stem") } } } } }),
            addToolLanguage },
        { "set phonotactics", QStringLiteral("set_phonotactics"),
            toolArguments({ { "language", QStringLiteral("Eldar") },
                { "templates", QJsonArray { QJsonObject { { QStringLiteral("shape"), QStringLiteral("CV") } } } } }),
            addToolLanguage },
        { "set sound changes", QStringLiteral("set_sound_changes"),
            toolArguments({ { "language", QStringLiteral("Eldar") },
                { "rulesets",
                    QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Lenition") } } } } }),
            addToolLanguage },
        { "set the grammar", QStringLiteral("set_grammar"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "word_order", QStringLiteral("SOV") } }),
            addToolLanguage },
        { "set the orthography", QStringLiteral("set_orthography"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "polarity_marker", QStringLiteral("'") } }),
            addToolLanguage },
        { "set the writing system", QStringLiteral("set_writing_system"),
            toolArguments({ { "language", QStringLiteral("Eldar") }, { "name", QStringLiteral("Tengwa") },
                { "glyphs",
                    QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("ta") },
                        { QStringLiteral("grapheme"), QStringLiteral("ta") } } } } }),
            addToolLanguage },
        { "create a task", QStringLiteral("create_task"),
            toolArguments({ { "title", QStringLiteral("Revise") }, { "priority", QStringLiteral("high") } }),
            addPlanningObjects },
        { "update a task", QStringLiteral("update_task"),
            toolArguments(
                { { "task", QStringLiteral("Draft") }, { "done", true }, { "due", QStringLiteral("2026-09-01") } }),
            addPlanningObjects },
        { "create a plot thread", QStringLiteral("create_plot_thread"),
            toolArguments({ { "name", QStringLiteral("Romance") }, { "character", QStringLiteral("Mara") } }),
            addPlanningObjects },
        { "update a plot thread", QStringLiteral("update_plot_thread"),
            toolArguments({ { "thread", QStringLiteral("Revenge") }, { "color", QStringLiteral("#c0392b") } }),
            addPlanningObjects },
        { "tag a document", QStringLiteral("set_document_threads"),
            toolArguments({ { "document", QStringLiteral("Chapter One") }, { "threads", QJsonArray() } }),
            addPlanningObjects },
        { "tag an event", QStringLiteral("set_event_threads"),
            toolArguments(
                { { "event", QStringLiteral("Ambush") }, { "threads", QJsonArray { QStringLiteral("revenge") } } }),
            addPlanningObjects },
        { "tag an entity", QStringLiteral("set_entity_threads"),
            toolArguments(
                { { "entity", QStringLiteral("Mara") }, { "threads", QJsonArray { QStringLiteral("Revenge") } } }),
            addPlanningObjects },
        { "delete a plot thread", QStringLiteral("delete_plot_thread"),
            toolArguments({ { "thread", QStringLiteral("Revenge") } }), addPlanningObjects },
        { "apply a beat template", QStringLiteral("apply_beat_template"),
            toolArguments({ { "template", QStringLiteral("save-the-cat") } }), addPlanningObjects },
        { "assign a beat", QStringLiteral("assign_beat"),
            toolArguments({ { "beat", QStringLiteral("Midpoint") }, { "document", QStringLiteral("Arrival") } }),
            addPlanningObjects },
        { "add a source", QStringLiteral("add_source"),
            toolArguments(
                { { "title", QStringLiteral("Maps of Time") }, { "citation_key", QStringLiteral("lee2001") } }),
            addPlanningObjects },
        { "update a source", QStringLiteral("update_source"),
            toolArguments({ { "source", QStringLiteral("smith2020") },
                { "fields", QJsonObject { { QStringLiteral("issued"), 2020 } } } }),
            addPlanningObjects },
        { "create a stat block", QStringLiteral("create_statblock"),
            toolArguments({ { "title", QStringLiteral("Goblin") }, { "template", QStringLiteral("dnd5e") } }),
            addPlanningObjects },
        { "update a stat block", QStringLiteral("update_statblock"),
            toolArguments({ { "title", QStringLiteral("Orc") }, { "notes", QStringLiteral("Hates elves.") } }),
            addPlanningObjects },
        { "create a random table", QStringLiteral("create_random_table"),
            toolArguments({ { "title", QStringLiteral("Weather") },
                { "entries", QJsonArray { QStringLiteral("Rain"), QStringLiteral("Sun") } } }),
            addPlanningObjects },
        { "update a random table", QStringLiteral("update_random_table"),
            toolArguments({ { "table", QStringLiteral("Loot") }, { "new_title", QStringLiteral("Treasure") } }),
            addPlanningObjects },
    };
    return calls;
}

// Returns calls that are refused only after the tool has begun its work, which makes them suited
// to expectRefusalLeavesNoTrace. A call refused at its first check would prove little, as there
// would be nothing to take back.
const std::vector<ChangingToolCall> &lateRefusedToolCalls()
{
    // "Realm" and "Newcomers" are absent from addEditCodex, so each call has to create a category
    // before it reaches the argument that stops it: "Rank" listed as inherited in the first, a
    // field called " Name " with spaces around it in the second. Adding either category to the
    // fixture would take away the partial work these rows depend on.
    static const std::vector<ChangingToolCall> calls = {
        { "update_category refused after a rename and a created parent", QStringLiteral("update_category"),
            toolArguments({ { "category", QStringLiteral("People") }, { "new_name", QStringLiteral("Folk") },
                { "parent", QStringLiteral("Realm") }, { "inherited", QJsonArray { u"Rank"_qs } } }),
            addEditCodex },
        { "create_entity refused after creating its category", QStringLiteral("create_entity"),
            toolArguments({ { "name", QStringLiteral("Eve") }, { "category", QStringLiteral("Newcomers") },
                { "fields", QJsonObject { { u" Name "_qs, u"x"_qs } } } }),
            addEditCodex },
    };
    return calls;
}

} // namespace iw::test
