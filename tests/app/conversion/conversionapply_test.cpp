/*
 * Tests how a conversion proposal is turned into project changes held by one undoable command.
 * Each test builds a project in memory, fills a proposal by hand, passes both to a local helper
 * and compares the resulting objects and the report of counts and skipped items. Where files are
 * imported, they are first written to a temporary folder, since the proposal names them by path
 * relative to it. The helper redoes the command once, so a test can undo it afterwards and check
 * that the earlier state is back. The lookup helpers return pointers into the project, which keeps
 * ownership.
 */
#include "app/conversion/conversionapply.h"

#include "conversiontesting.h"

#include "core/conlang/language.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/command.h"

#include "support/orderedid.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace iw::app::conversion;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::taxonomy::FieldType;
using iw::test::writeSource;

using iw::test::q;

namespace {

// Picks out objects by dynamic_cast, so a class derived from T would match too. The order is that
// of the project's own container, which is why several tests put the result into a map keyed by
// title or caption before comparing. The pointers are borrowed and should not be used once an undo
// has taken their object out of the project.
template <typename T> std::vector<T *> objectsOf(const Project &project)
{
    std::vector<T *> found;
    for (const auto &[id, object] : project.objects()) {
        if (auto *typed = dynamic_cast<T *>(object.get()))
            found.push_back(typed);
    }
    return found;
}

// The comparison is exact, including case and spaces, so a test also proves which spelling the
// created entity kept. The first match wins, and the result is null if there is none; a test that
// dereferences it directly relies on the entity having been created.
iw::core::entity::Entity *entityNamed(const Project &project, const QString &name)
{
    for (auto *entity : objectsOf<iw::core::entity::Entity>(project)) {
        if (entity->name() == name)
            return entity;
    }
    return nullptr;
}

// Exact, case-sensitive lookup like entityNamed, but through the taxonomy's ids, since categories
// live there and not among the project's objects. Returns null if no name matches.
const iw::core::taxonomy::Category *categoryNamed(const Project &project, const QString &name)
{
    for (const CategoryId id : project.taxonomy().categoryIds()) {
        if (project.taxonomy().category(id)->name() == name)
            return project.taxonomy().category(id);
    }
    return nullptr;
}

// Puts a category straight into the taxonomy, outside any command, so undoing an applied proposal
// leaves it in place. The fields are taken by value so that they can be moved into the category.
CategoryId addCategory(Project &project, const QString &name, std::vector<iw::core::taxonomy::Field> fields = {})
{
    iw::core::taxonomy::Category category(CategoryId::create(), name);
    for (iw::core::taxonomy::Field &field : fields)
        category.setField(std::move(field));
    // The id is read before the category is moved from on the next line.
    const CategoryId id = category.id();
    project.taxonomy().addCategory(std::move(category));
    return id;
}

// Adds an entity directly, as existing state that no undo will remove. The cast down is sound
// because the object handed over was made as an Entity two lines earlier. The reference points at
// the project's own object, so tests can read through it the changes that a later proposal makes.
iw::core::entity::Entity &addEntity(Project &project, const QString &name, CategoryId category = {})
{
    auto entity = std::make_unique<iw::core::entity::Entity>(ContentId::create(), category, name);
    return *static_cast<iw::core::entity::Entity *>(project.addObject(std::move(entity)));
}

// Applies the proposal and runs the step, as the caller's push would.
struct Applied
{
    // Owns the step, so the result of apply must be kept for as long as a test means to undo it.
    // Calls that read just the report let the command go at the end of the statement, and their
    // changes stay in the project.
    std::unique_ptr<iw::core::undo::Command> command;
    ConversionApplyReport report;
};

// Both folders default to empty: a proposal without files needs no source folder, and an empty
// project folder stands for a project that was never saved.
Applied apply(Project &project, const ConversionProposal &proposal, const QString &sourceFolder = {},
    const QString &projectFolder = {})
{
    Applied applied;
    // The braces fill the context in order: source folder, project folder, the audience name given
    // to restricted files, and the text of the undo step. The report is filled through a
    // reference.
    applied.command = applyConversionProposal(
        project, proposal, { sourceFolder, projectFolder, q("GM"), q("Convert folder with AI") }, applied.report);
    // Exactly one redo belongs here. The flow test gets the same effect by pushing the command on
    // an undo stack.
    applied.command->redo();
    return applied;
}

// Even with nothing to do, a command comes back that carries the given text, so a caller may push
// it without a null check.
TEST(ConversionApply, AnEmptyProposalIsAnEmptyStep)
{
    Project project;
    const Applied applied = apply(project, {});
    EXPECT_EQ(applied.command->text(), q("Convert folder with AI"));
    EXPECT_TRUE(project.objects().empty());
    EXPECT_TRUE(applied.report.messages.isEmpty());
}

// Covers name matching, category choice and field creation for new entities. Names, categories and
// field labels are matched without regard to case, and outer spaces in names and labels do not
// count either.
TEST(ConversionApply, EntitiesCategoriesAndFields)
{
    Project project;
    addEntity(project, q("Mara"));
    // Lower case on purpose: the proposal says "Locations", and Harbor must land in this category
    // instead of causing a second one.
    const CategoryId locations = addCategory(project, q("locations"));
    // The number type matters. The proposal offers the age as text, which clashes with this field,
    // so the value is dropped and reported while the entity is still made.
    const CategoryId people = addCategory(project, q("People"), { { q("age"), q("Age"), FieldType::number } });
    ConversionProposal proposal;
    // Each row holds name, category, summary, aliases and fields. Of the seven, " mara " meets an
    // existing entity and "GULL" meets the "Gull" made two rows earlier in the same proposal. That
    // leaves five new entities: Harbor, Ash, Gull, Shrine and Altar.
    proposal.entities = {
        { q(" mara "), q("People"), {}, {}, {} },
        { q("Harbor"), q("Locations"), q(" By the sea. "), { q("Docks"), q("Docks"), q("Quay") }, {} },
        { q("Ash"), q("People"), {}, {}, { { q("Age"), q("30") }, { q("Eye colour"), q("grey") } } },
        { q("Gull"), q("People"), {}, {}, { { q("eye colour "), q("black") } } },
        { q("GULL"), q(""), {}, {}, {} },
        { q("Shrine"), q(""), {}, {}, {} },
        { q("Altar"), q(" "), {}, {}, {} },
    };
    const Applied applied = apply(project, proposal);

    // The messages follow the order of the proposal and quote a name just as it was proposed,
    // spaces included.
    EXPECT_EQ(applied.report.messages,
        QStringList({ q("Entity ' mara ' already exists; the proposal was skipped."),
            q("Field 'Age' already exists with a different type; a proposed value for it was skipped."),
            q("Entity 'GULL' already exists; the proposal was skipped.") }));
    EXPECT_EQ(applied.report.entities, 5u);
    // The one new category is "Imported", shared by Shrine with an empty category name and Altar
    // with a blank one.
    EXPECT_EQ(applied.report.categories, 1u);
    const auto *harbor = entityNamed(project, q("Harbor"));
    ASSERT_NE(harbor, nullptr);
    EXPECT_EQ(harbor->categoryId(), locations);
    EXPECT_EQ(harbor->value(u"summary"), q("By the sea."));
    // The aliases form a set, so the repeated "Docks" counts once.
    EXPECT_EQ(harbor->aliases(), (std::set<QString> { q("Docks"), q("Quay") }));
    const auto *ash = entityNamed(project, q("Ash"));
    EXPECT_EQ(ash->categoryId(), people);
    // Comparing the whole map proves more than a single lookup: the refused age left no entry, and
    // neither did the empty summary. The key is the label in lower case.
    EXPECT_EQ(ash->values(), (std::map<QString, QString> { { q("eye colour"), q("grey") } }));
    EXPECT_EQ(entityNamed(project, q("Gull"))->value(u"eye colour"), q("black"));
    const std::vector<iw::core::taxonomy::Field> &peopleFields = project.taxonomy().category(people)->fields();
    // The two fields are the existing age and one new field. Ash's "Eye colour" creates it with
    // the key "eye colour" and keeps its label as written; Gull's "eye colour " is trimmed to the
    // same key and reuses it.
    ASSERT_EQ(peopleFields.size(), 2u);
    EXPECT_EQ(peopleFields[1].key(), q("eye colour"));
    EXPECT_EQ(peopleFields[1].label(), q("Eye colour"));
    const auto *imported = categoryNamed(project, q("Imported"));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(entityNamed(project, q("Altar"))->categoryId(), imported->id());
    // Neither Shrine nor Altar has a summary, so this field comes with the category itself and not
    // from a proposed value.
    ASSERT_EQ(imported->fields().size(), 1u);
    EXPECT_EQ(imported->fields()[0].key(), q("summary"));
    EXPECT_EQ(imported->fields()[0].label(), q("Summary"));

    // A later call finds "Imported" through the project.
    ConversionProposal later;
    // The category is left empty again, which must lead back to the "Imported" that the first call
    // made.
    later.entities = { { q("Well"), {}, {}, {}, {} } };
    EXPECT_EQ(apply(project, later).report.categories, 0u);
    EXPECT_EQ(entityNamed(project, q("Well"))->categoryId(), imported->id());

    // Counted after the second call, so the total is seven: Mara, five from the first proposal and
    // Well. Undoing the first command alone takes away its five and leaves two.
    const std::size_t objects = project.objects().size();
    applied.command->undo();
    EXPECT_EQ(project.objects().size(), objects - 5);
    // Looked up afresh instead of through the earlier reference, since the undo has just changed
    // the category's fields. Only the age remains.
    EXPECT_EQ(project.taxonomy().category(people)->fields().size(), 1u);
}

// Details add facts to entities that exist already or are created by the same proposal. What
// cannot be resolved is skipped piece by piece, with a message for each, and the rest of the entry
// still applies.
TEST(ConversionApply, DetailsOfKnownEntities)
{
    Project project;
    const CategoryId people = addCategory(project, q("People"));
    auto &mara = addEntity(project, q("Mara"), people);
    mara.setBirthInstant(-5);
    // Instant 0 is what "Year 1" is read as, so the proposed rank for that year collides with this
    // one.
    mara.setTimedValues({ { q("rank"), 0, q("Mate") } });
    auto &ash = addEntity(project, q("Ash"), people);
    ash.setBirthInstant(7);
    ConversionProposal proposal;
    // Gull exists only in this proposal, yet Mara's reference to "gull" must find it. The entities
    // therefore have to be handled before the details.
    proposal.entities = { { q("Gull"), q("People"), {}, {}, {} } };
    // Each entry holds name, references, birth date, death date and timed values. " ASH " checks
    // that the name is matched without case or outer spaces.
    proposal.details = {
        { q("Mara"), { { q("Friend"), q("gull") }, { q("Rival"), q("Nobody") } }, {}, q("the day after never"),
            { { q("Rank"), q("Year 1"), q("Captain") }, { q("Home"), q("soon"), q("Evermere") } } },
        { q(" ASH "), {}, {}, q("Year 2"), {} },
        { q("Stranger"), {}, q("Year 1"), {}, {} },
    };
    const Applied applied = apply(project, proposal);

    EXPECT_EQ(applied.report.messages,
        QStringList({ q("Reference 'Rival' -> 'Nobody' was skipped (no such entity)."),
            q("'Mara': death date 'the day after never' was not understood and was skipped."),
            q("'Mara': timed value 'Home' at 'soon' was not understood and was skipped."),
            q("Details for unknown entity 'Stranger' were skipped.") }));
    const auto *gull = entityNamed(project, q("Gull"));
    // A reference is stored as the target's id in text form, not as its name.
    EXPECT_EQ(mara.value(u"friend"), gull->id().toString());
    // The proposal gives no birth date for Mara, so the value already set stays.
    EXPECT_EQ(mara.birthInstant(), std::optional<qint64>(-5));
    EXPECT_EQ(mara.timedValues().size(), 1u) << "the same key and instant is there already";
    EXPECT_EQ(ash.birthInstant(), std::optional<qint64>(7)) << "only the death date was read";
    // Instants are counted in minutes from the start of Year 1, so the start of Year 2 lies 365
    // days of 1440 minutes later, at 525600.
    EXPECT_EQ(ash.deathInstant(), std::optional<qint64>(365 * 1440));
    // People had no such field before. The reference creates it with the lower-case key and the
    // reference type, which lets the stored text be treated as an id.
    const auto *field = project.taxonomy().category(people)->field(u"friend");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type(), FieldType::reference);
    // The undo must also restore entities that existed before the step, not just remove those it
    // created.
    applied.command->undo();
    EXPECT_FALSE(mara.value(u"friend"));
    EXPECT_FALSE(ash.deathInstant());
}

// Covers every kind of text file at once: prose, already converted text, screenplays and notes,
// together with the restriction to the GM audience.
TEST(ConversionApply, DocumentsNotesAndScreenplays)
{
    QTemporaryDir dir;
    // The line of asterisks is a scene break. This one file becomes three documents: an empty one
    // titled after the file, and one for each scene, titled by the scene's text.
    writeSource(dir.path(), q("Secret.md"), "Scene one.\n\n***\n\nScene two.");
    // In a .txt file the asterisks are plain characters, so they must come out escaped in the
    // stored body instead of turning into emphasis.
    writeSource(dir.path(), q("plain.txt"), "Hello *there*");
    // A file with nothing but white space is reported just like one that does not exist.
    writeSource(dir.path(), q("empty.md"), "  \n");
    writeSource(dir.path(), q("Pilot.fountain"), "INT. HOUSE - DAY\n");
    writeSource(dir.path(), q("scene.fdx"),
        R"(<?xml version="1.0"?><FinalDraft><Content><Paragraph Type="Scene Heading"><Text>INT. BOAT - NIGHT</Text></Paragraph></Content></FinalDraft>)");
    writeSource(dir.path(), q("misc.odt"), "Stew.");
    ConversionProposal proposal;
    proposal.documentFiles = { q("Secret.md"), q("plain.txt"), q("empty.md"), q("missing.md") };
    // No log.pdf is written to the folder: the text comes from the proposal, and the path serves
    // to derive the title "log".
    proposal.convertedTexts = { { q("log.pdf"), q("Captain's log.") } };
    proposal.screenplayFiles = { q("Pilot.fountain"), q("scene.fdx") };
    proposal.noteFiles = { q("misc.odt") };
    // The paths differ in case from the files they mean, so they must be matched without regard to
    // it. The restriction reaches the prose and the note; the screenplay keeps an empty audience
    // set.
    proposal.gmOnlyFiles = { { q("secret.md"), {} }, { q("pilot.fountain"), {} }, { q("MISC.odt"), {} } };
    Project project;
    const Applied applied = apply(project, proposal, dir.path());

    EXPECT_EQ(applied.report.messages,
        QStringList({ q("'empty.md' could not be read; the document import was skipped."),
            q("'missing.md' could not be read; the document import was skipped.") }));
    EXPECT_EQ(project.audiences(), std::vector<QString> { q("GM") });
    // Title and body together form the key, since either alone could hide a wrong pairing. The
    // kind and the audiences are the value.
    std::map<QString, std::pair<iw::core::document::DocumentKind, std::set<QString>>> documents;
    for (const auto *document : objectsOf<iw::core::document::Document>(project))
        documents[document->title() + u'|' + document->body()] = { document->kind(), document->audiences() };
    const std::set<QString> gm { q("GM") };
    using iw::core::document::DocumentKind;
    const decltype(documents) expected = {
        { q("Secret|"), { DocumentKind::prose, gm } },
        { q("Scene one.|Scene one."), { DocumentKind::prose, gm } },
        { q("Scene two.|Scene two."), { DocumentKind::prose, gm } },
        { q("plain|Hello \\*there\\*"), { DocumentKind::prose, {} } },
        { q("log|Captain's log."), { DocumentKind::prose, {} } },
        { q("Pilot|INT. HOUSE - DAY\n"), { DocumentKind::screenplay, {} } },
        { q("scene|INT. BOAT - NIGHT"), { DocumentKind::screenplay, {} } },
        { q("misc|Stew."), { DocumentKind::note, gm } },
    };
    EXPECT_EQ(documents, expected);
    // Three from Secret.md, one each from plain.txt and the converted log, two screenplays and one
    // note make eight.
    EXPECT_EQ(applied.report.documents, 8u);
    // Counted per document, not per file: Secret.md accounts for three and the note for one.
    EXPECT_EQ(applied.report.gmRestricted, 4u);
}

// Runs the same proposal on a project without a folder and on one with a folder, to show which
// imports depend on having a place to copy files to.
TEST(ConversionApply, AssetsMapsGalleriesAndSources)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(q("notes"));
    const QString projectFolder = dir.filePath(q("Saga"));
    QDir().mkpath(projectFolder);
    writeSource(source, q("art/mara.png"), iw::test::pngBytes(Qt::red));
    writeSource(source, q("art/mara-2.png"), iw::test::pngBytes(Qt::green));
    writeSource(source, q("art/old.png"), iw::test::pngBytes(Qt::blue));
    writeSource(source, q("maps/harbor.png"), iw::test::pngBytes(Qt::gray));
    writeSource(source, q("books/Tide Tables.pdf"), "%PDF-1.4 not really");
    Project project;
    auto &mara = addEntity(project, q("Mara"));
    const ContentId painting = ContentId::create();
    // No object stands behind this id. It marks the old gallery content, so the test can tell
    // whether new pictures go before or after it.
    mara.setGallery({ painting });
    // A media object already points at the name the old picture's copy gets.
    auto existing
        = std::make_unique<iw::core::media::Media>(ContentId::create(), iw::core::media::MediaKind::image, q("Old"));
    // The path is relative to the project folder. Because old.png is copied to this same name, its
    // placement must reuse this object instead of making a second one.
    existing->setAssetPath(q("assets/old.png"));
    const ContentId existingId = project.addObject(std::move(existing))->id();
    ConversionProposal proposal;
    proposal.assetFiles = { q("art/mara.png"), q("art/mara-2.png"), q("art/old.png"), q("maps/harbor.png"),
        q("books/Tide Tables.pdf") };
    // Each row holds image, entity, cover, caption and map title. The third row repeats an image
    // placed by the second and is ignored, cover flag and all. The last has a map title, so it
    // becomes a map and stays out of the gallery.
    proposal.imagePlacements = {
        { q("ART/MARA-2.png"), q("mara"), true, q("Portrait"), {} },
        { q("art/mara.png"), q("Mara"), false, {}, {} },
        { q("art/mara.png"), q("Mara"), true, q("ignored second placement"), {} },
        { q("art/old.png"), q("Mara"), false, {}, {} },
        { q("maps/harbor.png"), q("Mara"), true, {}, q("Harbor") },
    };
    // The first title matches the file "Tide Tables.pdf" apart from case, which is how the source
    // gets its file. The second matches nothing and ends up without fields.
    proposal.sources = { { q("tide tables"), q("Ann Reed"), q("1999"), {} }, { q("Other Book"), {}, {}, {} } };

    // A project never saved gets no assets, and its sources no file.
    Project unsaved;
    const Applied withoutFolder = apply(unsaved, proposal, source);
    EXPECT_EQ(withoutFolder.report.messages,
        QStringList { q("The project has no folder yet, so media/asset imports were skipped.") });
    EXPECT_EQ(withoutFolder.report.sources, 2u);
    for (const auto *made : objectsOf<iw::core::research::Source>(unsaved))
        EXPECT_FALSE(made->field(u"file"));

    const Applied applied = apply(project, proposal, source, projectFolder);
    EXPECT_TRUE(applied.report.messages.isEmpty()) << applied.report.messages.join(u'\n').toStdString();
    // Two, not three: the portrait and mara.png are new, while old.png is served by the existing
    // object.
    EXPECT_EQ(applied.report.media, 2u);
    EXPECT_EQ(applied.report.maps, 1u);
    std::map<QString, QString> mediaByCaption;
    ContentId portrait;
    ContentId plain;
    for (const auto *media : objectsOf<iw::core::media::Media>(project)) {
        mediaByCaption[media->caption()] = media->assetPath();
        // The ids are created during the run, so the captions identify the pictures. "mara" is the
        // base name of its file, used where the proposal gives no caption.
        if (media->caption() == u"Portrait")
            portrait = media->id();
        else if (media->caption() == u"mara")
            plain = media->id();
    }
    EXPECT_EQ(mediaByCaption,
        (std::map<QString, QString> { { q("Old"), q("assets/old.png") }, { q("Portrait"), q("assets/mara-2.png") },
            { q("mara"), q("assets/mara.png") } }));
    const auto maps = objectsOf<iw::core::map::Map>(project);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->title(), q("Harbor"));
    EXPECT_EQ(maps[0]->imageAssetPath(), q("assets/harbor.png"));
    // The cover goes to the front, ahead of the picture that was there; the others are appended in
    // the order of the proposal.
    EXPECT_EQ(mara.gallery(), (std::vector<ContentId> { portrait, painting, plain, existingId }));
    std::map<QString, std::map<QString, QString>> sources;
    for (const auto *made : objectsOf<iw::core::research::Source>(project))
        sources[made->title()] = made->fields();
    // The source keeps the title as proposed, in lower case, while the path keeps the spelling of
    // the file. Empty values leave no field behind.
    EXPECT_EQ(sources,
        (std::map<QString, std::map<QString, QString>> {
            { q("tide tables"),
                { { q("author"), q("Ann Reed") }, { q("issued"), q("1999") },
                    { q("file"), q("assets/Tide Tables.pdf") } } },
            { q("Other Book"), {} } }));
    // A recorded path alone would not show that the copy was made, so the file itself is checked.
    EXPECT_TRUE(QFileInfo::exists(QDir(projectFolder).filePath(q("assets/Tide Tables.pdf"))));
}

// Compares sheets built from proposed tables with sheets read from files. Both start at row 0, and
// headers take the first row when there are any.
TEST(ConversionApply, Spreadsheets)
{
    QTemporaryDir dir;
    // The upper-case extension must still select tabs as the separator.
    writeSource(dir.path(), q("cast.TSV"), "Name\tRole\nMara\tCaptain\n");
    // The quoted comma belongs to the cell, so this row has two columns and not three.
    writeSource(dir.path(), q("cargo.csv"), "Item,Count\n\"Salt, coarse\",12\n");
    writeSource(dir.path(), q("none.csv"), "");
    ConversionProposal proposal;
    // Three edge cases: headers without rows, a table with neither, which still gets one empty
    // cell's worth of size, and rows without headers whose middle cell is empty.
    proposal.tables = { { q("Heads"), { q("A"), q("B") }, {} }, { q("Bare"), {}, {} },
        { q("Rows"), {}, { { q("x"), {}, q("z") } } } };
    proposal.spreadsheetFiles = { q("cast.TSV"), q("cargo.csv"), q("none.csv") };
    Project project;
    const Applied applied = apply(project, proposal, dir.path());
    EXPECT_EQ(applied.report.messages,
        QStringList { q("'none.csv' could not be read; the spreadsheet import was skipped.") });
    std::map<QString, QString> sheets;
    for (const auto *sheet : objectsOf<iw::core::spreadsheet::Spreadsheet>(project)) {
        QStringList cells;
        // Passing all three values in one arg call keeps a percent sign in a cell's text from
        // being taken for a place marker.
        for (const auto &cell : sheet->cells())
            cells.append(
                QStringLiteral("%1,%2=%3").arg(QString::number(cell.row), QString::number(cell.column), cell.text));
        // Size and cells are recorded separately because an empty cell is not stored: "Rows" has
        // no entry for 0,1 but is still three columns wide.
        sheets[sheet->title()]
            = QStringLiteral("%1x%2 ").arg(QString::number(sheet->rowCount()), QString::number(sheet->columnCount()))
            + cells.join(u' ');
    }
    EXPECT_EQ(sheets,
        (std::map<QString, QString> { { q("Heads"), q("1x2 0,0=A 0,1=B") }, { q("Bare"), q("1x1 ") },
            { q("Rows"), q("1x3 0,0=x 0,2=z") }, { q("cast"), q("2x2 0,0=Name 0,1=Role 1,0=Mara 1,1=Captain") },
            { q("cargo"), q("2x2 0,0=Item 0,1=Count 1,0=Salt, coarse 1,1=12") } }));
}

// Applies the remaining kinds of proposal together to a project that already holds an era, plot
// threads and a language, so both merging and adding are covered, and then undoes the lot.
TEST(ConversionApply, TimelineTasksPlotThreadsAndTabletop)
{
    Project project;
    auto &mara = addEntity(project, q("Mara"));
    project.setTimelineEras({ { q("Dawn"), 0, 10, {} } });
    project.setPlotThreads(
        { { q("a"), q("A"), {}, {}, {} }, { q("b"), q("B"), {}, {}, {} }, { q("c"), q("C"), {}, {}, {} } });
    auto tongue = std::make_unique<iw::core::conlang::Language>(ContentId::create(), q("Old Tongue"));
    iw::core::conlang::LexiconEntry aru;
    aru.word = q("Aru");
    aru.gloss = q("water");
    tongue->setLexicon({ aru });
    auto *oldTongue = static_cast<iw::core::conlang::Language *>(project.addObject(std::move(tongue)));
    ConversionProposal proposal;
    // Each row holds title, start, end, description, participants and location. Landing ends
    // before it starts and names an unknown person and place; Storm is complete; Lost has no
    // readable date.
    proposal.events = {
        { q("Landing"), q("Year 5"), q("Year 4"), q("They land."), { q("mara"), q("Nobody") }, q("Atlantis") },
        { q("Storm"), q("Year 6"), q("Year 7"), {}, {}, q("Mara") },
        { q("Lost"), q("someday"), {}, {}, {}, {} },
    };
    // "DAWN" is already there apart from case and is passed over without a message. Tides lacks an
    // end and is reported. Only Ebb is added.
    proposal.eras = { { q("DAWN"), q("Year 1"), q("Year 2") }, { q("Tides"), q("Year 3"), {} },
        { q("Ebb"), q("Year 3"), q("Year 9") } };
    proposal.calendarHint = q("Years end in AT.");
    // February has no 30th, so the first date is refused although its form is right. A bad date
    // costs the task its due date but not the task; outer spaces are harmless.
    proposal.tasks = { { q("Map"), true, q("2024-02-30") }, { q("Name"), false, q("next week") },
        { q("Sail"), false, q(" 2024-05-01 ") } };
    proposal.plotThreads = { { q("Heist"), q("Steal it.") }, { q("Escape"), {} } };
    // The first note names no language, so its words go to one called after the file, "words",
    // even though "aru" is known in Old Tongue. The second extends Old Tongue without its
    // duplicate. The last two share one new language, since " Sea Cant " and "sea cant" match once
    // trimmed and compared without case.
    proposal.tabletopNotes = {
        { q("lore/words.md"), {}, { { q("aru"), q("again") }, { q("kel"), q("fire") } }, {}, {} },
        { q("lore/more.md"), q("Old Tongue"), { { q("ARU"), q("again") }, { q("vesh"), q("stone") } },
            { { q("Eel"), q("5e"), { { q("STR"), q("3") } }, q("Bites.") } },
            { { q("Weather"), { q("Rain"), q("Fog") } } } },
        { q("lore/more words.md"), q(" Sea Cant "), { { q("ho"), q("hello") } }, {}, {} },
        { q("x.md"), q("sea cant"), { { q("HO"), q("again") }, { q("lo"), q("low") } }, {}, {} },
    };
    const Applied applied = apply(project, proposal);

    EXPECT_EQ(applied.report.messages,
        QStringList({ q("Event 'Lost': date 'someday' was not understood, so the event was skipped."),
            q("Era 'Tides': its dates were not understood, so it was skipped."),
            q("The notes mention a calendar ('Years end in AT.'); it was NOT applied automatically -- review Edit "
              "Calendar if the world uses one."),
            q("Task 'Map': due date '2024-02-30' was not understood and was left unset."),
            q("Task 'Name': due date 'next week' was not understood and was left unset.") }));
    const auto timelines = objectsOf<iw::core::timeline::Timeline>(project);
    ASSERT_EQ(timelines.size(), 1u);
    EXPECT_EQ(timelines[0]->title(), q("Imported Timeline"));
    std::map<QString, iw::core::timeline::TimelineEvent *> events;
    for (auto *event : objectsOf<iw::core::timeline::TimelineEvent>(project))
        events[event->title()] = event;
    ASSERT_EQ(events.size(), 2u);
    // An end before the start gives a length of zero, not a negative one.
    EXPECT_EQ(events[q("Landing")]->durationMinutes(), 0);
    // The unknown participant is dropped and the unknown location left null, both without a
    // message.
    EXPECT_EQ(events[q("Landing")]->participants(), std::vector<ContentId> { mara.id() });
    EXPECT_TRUE(events[q("Landing")]->locationId().isNull());
    EXPECT_EQ(events[q("Landing")]->description(), q("They land."));
    // From Year 6 to Year 7 is 365 days of 1440 minutes, or 525600.
    EXPECT_EQ(events[q("Storm")]->durationMinutes(), 365 * 1440);
    EXPECT_EQ(events[q("Storm")]->locationId(), mara.id());
    EXPECT_EQ(events[q("Storm")]->timelineId(), timelines[0]->id());
    ASSERT_EQ(project.timelineEras().size(), 2u);
    EXPECT_EQ(project.timelineEras()[1].name, q("Ebb"));
    std::map<QString, std::pair<bool, QDate>> tasks;
    for (const auto *task : objectsOf<iw::core::task::Task>(project))
        tasks[task->title()] = { task->done(), task->dueDate() };
    EXPECT_EQ(tasks,
        (std::map<QString, std::pair<bool, QDate>> { { q("Map"), { true, QDate() } }, { q("Name"), { false, QDate() } },
            { q("Sail"), { false, QDate(2024, 5, 1) } } }));
    ASSERT_EQ(project.plotThreads().size(), 5u);
    // Three threads exist, so the new ones stand at positions 3 and 4, and the colour follows from
    // the position. Two threads added in one step must not get the same one.
    EXPECT_EQ(project.plotThreads()[3].color, q("#76b7b2"));
    EXPECT_EQ(project.plotThreads()[4].color, q("#59a14f"));
    EXPECT_EQ(project.plotThreads()[3].description, q("Steal it."));
    EXPECT_EQ(QUuid::fromString(project.plotThreads()[4].id).isNull(), false);
    std::map<QString, QStringList> languages;
    for (const auto *language : objectsOf<iw::core::conlang::Language>(project)) {
        for (const auto &entry : language->lexicon())
            languages[language->name()].append(entry.word + u'=' + entry.gloss);
    }
    EXPECT_EQ(languages,
        (std::map<QString, QStringList> { { q("Old Tongue"), { q("Aru=water"), q("vesh=stone") } },
            { q("words"), { q("aru=again"), q("kel=fire") } }, { q("Sea Cant"), { q("ho=hello"), q("lo=low") } } }));
    // Counts the languages created, "words" and "Sea Cant"; extending Old Tongue does not count.
    EXPECT_EQ(applied.report.languages, 2u);
    EXPECT_EQ(applied.report.statBlocks, 1u);
    EXPECT_EQ(applied.report.rollTables, 1u);
    applied.command->undo();
    EXPECT_EQ(oldTongue->lexicon().size(), 1u);
    EXPECT_EQ(project.plotThreads().size(), 3u);
    EXPECT_EQ(project.timelineEras().size(), 1u);
    // Mara and Old Tongue, the two objects the project held before the step.
    EXPECT_EQ(project.objects().size(), 2u);
}

TEST(ConversionApply, EventsGoOnTheFirstTimeline)
{
    Project project;
    // The timeline with the higher id is added first on purpose, so the test can tell order by id
    // from order of insertion. The event must go to the lower id.
    project.addObject(std::make_unique<iw::core::timeline::Timeline>(iw::test::orderedId(2), q("Second")));
    project.addObject(std::make_unique<iw::core::timeline::Timeline>(iw::test::orderedId(1), q("First")));
    ConversionProposal proposal;
    proposal.events = { { q("Landing"), q("Year 5"), {}, {}, {}, {} } };
    const Applied applied = apply(project, proposal);
    EXPECT_EQ(applied.report.timelines, 0u);
    EXPECT_EQ(objectsOf<iw::core::timeline::TimelineEvent>(project).at(0)->timelineId(), iw::test::orderedId(1));

    // Eras alone need no timeline; a hint without events or eras says nothing.
    Project empty;
    ConversionProposal eras;
    eras.eras = { { q("Dawn"), q("Year 1"), q("Year 2") } };
    // The era still enters the project, since nothing undoes this call. The hint below is
    // therefore silent because its own proposal has no events or eras, whatever the project holds.
    EXPECT_EQ(apply(empty, eras).report.timelines, 0u);
    EXPECT_TRUE(objectsOf<iw::core::timeline::Timeline>(empty).empty());
    ConversionProposal hint;
    hint.calendarHint = q("Moons.");
    EXPECT_TRUE(apply(empty, hint).report.messages.isEmpty());
}

} // namespace
