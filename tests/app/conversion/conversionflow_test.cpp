// A folder of every kind of note converted through the HTTP client against a
// scripted model on loopback, applied to a saved project as one undo step,
// and undone again.

#include "app/ai/httpaiprovider.h"
#include "app/content/displayname.h"
#include "app/conversion/conversionapply.h"
#include "app/conversion/conversionrun.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/media/media.h"
#include "core/project/project.h"

#include "conversiontesting.h"
#include "support/chatreplies.h"
#include "support/mcpproject.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace iw::app::conversion;
using iw::test::q;
using iw::test::writeSource;

namespace {

// Sixteen files of every kind the conversion knows, and one hidden.
void writeNotesFolder(const QString &root)
{
    // The phrases in these files are the keys by which notesModelReply picks its answers, here
    // "came to Evermere" and "Brother Coriander had taught". Rewording a file means changing the
    // matching phrase there too.
    writeSource(root, q("chapters/01 Arrival.md"),
        "# Arrival\n\nMara Vell, whom the dockhands call the Eel, came to Evermere in Year 1042.\n\nBrother "
        "Coriander had taught her to read the tides.\n");
    writeSource(root, q("chapters/02 Cargo.txt"), "Cargo list of the Heron: salt, 12 barrels; rope, 4 coils.\r\n");
    writeSource(root, q("notes/Timeline of Ages.txt"), "The Age of Tides began in Year 1000 and ended in Year 1100.");
    writeSource(root, q("gm/Secret Plans.md"), "The guild answers to the harbour master. Players must not learn this.");
    writeSource(root, q("scripts/Harbor Scene.fountain"), "INT. HARBOUR - NIGHT\n\nMara waits.\n");
    writeSource(root, q("data/Inventory.csv"), "Item,Count\nSalt,12\nRope,4\n");
    writeSource(root, q("art/Mara Portrait.png"), iw::test::pngBytes(Qt::red));
    writeSource(root, q("maps/Harbor District.png"), iw::test::pngBytes(Qt::blue));
    // The two PDFs are to be told apart: this one ends up as an asset with a source, the log below
    // as converted text.
    iw::test::writePdf(QDir(root).filePath(q("research/Tidal Almanac.pdf")), { q("Tide tables for the estuary.") });
    iw::test::writePdf(QDir(root).filePath(q("research/Captain Log.pdf")),
        { q("Captain's log: Mara Vell sighted off Gullwing Reef.") });
    writeSource(root, q("lore/Old Tongue lexicon.md"), "aru - water\nvesh - stone\n");
    writeSource(root, q("gm/Bestiary.md"), "Reef Eel: STR 14, DEX 18\n");
    writeSource(root, q("gm/Random encounter table.md"), "1. Gulls\n2. A patrol\n");
    writeSource(root, q("todo.md"), "- [ ] Draw the harbour map\n- [x] Name the river\n");
    writeSource(
        root, q("refs/sources.bib"), "@book{tides, title={Tides of the North}, author={Ann Reed}, year={1999}}\n");
    writeSource(root, q("misc/recipe.odt"), "Fish stew: salt, water.");
    // Lies in a folder whose name starts with a dot and must leave no trace in the proposal.
    writeSource(root, q(".hidden/secret.md"), "Never read.");
}

// What the scripted model says, by stage and by the text it is given.
QString notesModelReply(const QString &stage, const QString &user)
{
    // Case-sensitive search in the text sent with the request. In each stage the first phrase that
    // matches decides the answer, so the order of the checks counts.
    const auto has = [&user](const char *text) { return user.contains(QString::fromUtf8(text)); };
    if (stage == u"Entities") {
        if (has("came to Evermere"))
            return q(R"([{"name":"Mara Vell","category":"Characters","summary":"A smuggler.","aliases":["The Eel"],
                "fields":{"Role":"Smuggler"}},{"name":"Evermere","category":"Locations","summary":"A river city."},
                {"name":"Brother Coriander","category":"Characters"}])");
        // This answer wraps its JSON in a sentence and a code fence, which the reader has to see
        // through. It also repeats a known character in capitals; the proposal must still list her
        // once, under the first spelling, and gain only Gullwing Reef.
        if (has("Captain's log"))
            return q(R"(Found these:
```json
[{"name":"MARA VELL","category":"Characters"},{"name":"Gullwing Reef","category":"Locations"}]
```)");
        // An empty list is a valid answer meaning that nothing was found, so the run goes on
        // without a message.
        return q("[]");
    }
    if (stage == u"Details") {
        // The phrase comes from the second paragraph of the first chapter. The answer mixes a
        // reference, a birth date and a timed value, so the details row of the proposal shows all
        // three.
        if (has("Brother Coriander had taught"))
            return q(R"([{"name":"Mara Vell","references":{"Mentor":"Brother Coriander"},"born":"Year 1010",
                "timedValues":[{"field":"Rank","when":"Year 1042","value":"Captain"}]}])");
        return q("[]");
    }
    if (stage == u"Timeline") {
        if (has("came to Evermere"))
            return q(R"({"events":[{"title":"Mara arrives in Evermere","when":"Year 1042","participants":["Mara Vell"],
                "location":"Evermere"}]})");
        if (has("Age of Tides"))
            return q(R"({"eras":[{"name":"Age of Tides","from":"Year 1000","to":"Year 1100"}]})");
        return q("{}");
    }
    if (stage == u"Spreadsheets") {
        // The counts are bare numbers and not strings, so the reader must accept both as cell
        // values.
        if (has("Cargo list"))
            return q(R"([{"title":"Heron Cargo","headers":["Item","Count"],"rows":[["Salt",12],["Rope",4]]}])");
        return q("[]");
    }
    if (stage == u"Long tail") {
        if (has("- [ ]"))
            return q(R"({"tasks":[{"title":"Draw the harbour map","done":false,"due":"2025-03-01"},
                {"title":"Name the river","done":true}]})");
        // The year is a number here as well, although a source holds it as text.
        if (has("@book"))
            return q(R"({"sources":[{"title":"Tides of the North","author":"Ann Reed","year":1999}]})");
        // One answer carries two findings: the file is marked for the GM, and a plot thread comes
        // out of it.
        if (has("Players must not learn"))
            return q(R"({"gmOnly":true,"gmOnlyReason":"It reveals the guild's master.",
                "plotThreads":[{"name":"The guild's master","description":"Who runs the smugglers."}]})");
        return q("{}");
    }
    if (stage == u"TTRPG") {
        if (has("aru"))
            return q(R"({"languageName":"Old Tongue","lexicon":[{"word":"aru","meaning":"water"},
                {"word":"vesh","meaning":"stone"}]})");
        // One stat is a number and the other a string, another check that both forms are read.
        if (has("Reef Eel"))
            return q(R"({"statBlocks":[{"name":"Reef Eel","system":"","stats":{"STR":14,"DEX":"18"}}]})");
        // The final s matters little for this folder's tabletop notes, but it keeps the phrase
        // from matching "Gullwing".
        if (has("Gulls"))
            return q(R"({"rollTables":[{"title":"Harbour encounters","outcomes":["Gulls","A patrol"]}]})");
        return q("{}");
    }
    // Places the portrait alone. The map picture gets its placement without help from this answer.
    if (stage == u"Media")
        return q(
            R"([{"image":"art/Mara Portrait.png","entity":"Mara Vell","cover":true,"caption":"Mara at the docks"}])");
    // A stage name not handled above gets an empty text, which is no JSON at all, unlike the empty
    // lists and objects above.
    return {};
}

using Rows = std::vector<std::pair<QString, QString>>;

// The proposal's lists as rows of text, one row per list.
Rows proposalRows(const ConversionProposal &proposal)
{
    // Flattens a proposal into labelled text, so that one comparison covers all its lists and a
    // failure shows readable rows. The order of rows is fixed and must match the expected list in
    // the test.
    const auto join = [](const QStringList &items) { return items.join(QStringLiteral(" | ")); };
    Rows rows;
    QStringList items;
    for (const ProposedEntity &entity : proposal.entities)
        items.append(QStringLiteral("%1 (%2)").arg(entity.name, entity.category));
    rows.emplace_back(q("entities"), join(items));
    items.clear();
    for (const EntityDetails &details : proposal.details) {
        QStringList facts;
        for (const ProposedReference &reference : details.references)
            facts.append(reference.label + QStringLiteral(" -> ") + reference.target);
        // Written even when the date is empty, in which case the row shows a bare "born ".
        facts.append(QStringLiteral("born ") + details.born);
        for (const ProposedTimedValue &value : details.timedValues)
            facts.append(QStringLiteral("%1@%2=%3").arg(value.field, value.when, value.value));
        items.append(details.name + QStringLiteral(": ") + facts.join(QStringLiteral("; ")));
    }
    rows.emplace_back(q("details"), join(items));
    items.clear();
    for (const ProposedEvent &event : proposal.events)
        items.append(QStringLiteral("%1 @ %2 [%3] at %4")
                         .arg(event.title, event.when, event.participants.join(u','), event.location));
    rows.emplace_back(q("events"), join(items));
    items.clear();
    for (const ProposedEra &era : proposal.eras)
        items.append(QStringLiteral("%1 %2-%3").arg(era.name, era.from, era.to));
    rows.emplace_back(q("eras"), join(items));
    items.clear();
    // Data rows come first, then header columns: the cargo table has two of each, so it reads 2x2,
    // with the header line not counted as a row.
    for (const ProposedTable &table : proposal.tables)
        items.append(QStringLiteral("%1 %2x%3")
                         .arg(table.title, QString::number(table.rows.size()), QString::number(table.headers.size())));
    rows.emplace_back(q("tables"), join(items));
    items.clear();
    // A map title decides which form is used. The cover mark appears only for a picture placed
    // with an entity.
    for (const ImagePlacement &placement : proposal.imagePlacements)
        items.append(placement.mapTitle.isEmpty()
                ? QStringLiteral("%1 -> %2%3")
                      .arg(placement.image, placement.entity, placement.cover ? q(" (cover)") : QString())
                : QStringLiteral("%1 -> map %2").arg(placement.image, placement.mapTitle));
    rows.emplace_back(q("images"), join(items));
    items.clear();
    for (const ProposedSource &source : proposal.sources)
        items.append(source.title);
    rows.emplace_back(q("sources"), join(items));
    items.clear();
    for (const ProposedTask &task : proposal.tasks)
        items.append(task.title + (task.done ? q(" (done)") : QString()));
    rows.emplace_back(q("tasks"), join(items));
    items.clear();
    for (const ProposedPlotThread &thread : proposal.plotThreads)
        items.append(thread.name);
    rows.emplace_back(q("plot threads"), join(items));
    items.clear();
    for (const TabletopNotes &notes : proposal.tabletopNotes) {
        // The language name is put in even when empty. That is why the row for the bestiary has a
        // space after the colon, while the one for the lexicon has none.
        QStringList parts { notes.languageName };
        for (const ProposedWord &word : notes.lexicon)
            parts.append(word.word);
        for (const ProposedStatBlock &block : notes.statBlocks)
            parts.append(block.name);
        for (const ProposedRollTable &table : notes.rollTables)
            parts.append(table.title);
        items.append(notes.file + QStringLiteral(":") + parts.join(u' '));
    }
    rows.emplace_back(q("tabletop"), join(items));
    items.clear();
    for (const GmOnlyFile &file : proposal.gmOnlyFiles)
        items.append(file.file);
    rows.emplace_back(q("gm only"), join(items));
    items.clear();
    for (const ConvertedText &converted : proposal.convertedTexts)
        items.append(converted.file);
    rows.emplace_back(q("converted"), join(items));
    rows.emplace_back(q("documents"), join(proposal.documentFiles));
    rows.emplace_back(q("screenplays"), join(proposal.screenplayFiles));
    rows.emplace_back(q("spreadsheets"), join(proposal.spreadsheetFiles));
    rows.emplace_back(q("assets"), join(proposal.assetFiles));
    rows.emplace_back(q("notes"), join(proposal.noteFiles));
    items.clear();
    // The answer is shown as its number, which ties each question to the list its file landed in:
    // the log with 0 is under "converted", the almanac with 1 under "assets" and "sources".
    for (const ConversionQuestion &question : proposal.questions)
        items.append(question.file + u'=' + QString::number(question.answer));
    rows.emplace_back(q("questions"), join(items));
    return rows;
}

// Runs the whole path: write notes, convert them over HTTP, apply the proposal, save, undo and
// save again. Snapshots of both folders show at which points the disk may change.
TEST(ConversionFlow, NotesFolderBecomesOneUndoableStep)
{
    if (!iw::test::canWritePdf())
        GTEST_SKIP() << "Python's reportlab is not installed";
    // Declared first, so it is destroyed last and outlives the workspace and everything else that
    // the test opens.
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString notes = dir.filePath(q("notes"));
    writeNotesFolder(notes);
    const QString projectFolder = dir.filePath(q("Saga"));
    const std::unique_ptr<iw::app::workspace::Workspace> workspace = iw::test::savedBlankProject(projectFolder);
    ASSERT_TRUE(workspace);
    // Serves twice: to show that converting writes nothing, and at the end to find what is left
    // after the undo.
    const iw::test::FolderBytes projectBefore = iw::test::readFolder(projectFolder);
    const iw::test::FolderBytes notesBefore = iw::test::readFolder(notes);

    iw::test::LoopbackHttpServer service;
    ASSERT_TRUE(service.listening());
    // The first message of a request tells the stage and the second holds the text to convert, so
    // the reply depends on the request's content and not on the order in which requests arrive.
    service.respond("/v1/chat/completions", [](const iw::test::HttpRequestRecord &request) {
        const QJsonArray messages = iw::test::sentMessages(request);
        const QString stage = iw::test::conversionStage(messages[0][QLatin1String("content")].toString());
        return iw::test::chatAnswer(notesModelReply(stage, messages[1][QLatin1String("content")].toString()));
    });
    iw::app::ai::AiSettings settings;
    settings.endpoint = service.urlText("/v1/chat/completions");
    settings.model = q("notes-model");
    iw::app::ai::HttpAiProvider provider(settings);
    ConversionOptions options;
    // The test has nobody to ask, so the run settles its questions itself. They are still recorded
    // in the proposal, and the last expected row checks them.
    options.mode = ConversionMode::Autonomous;
    const ConversionProposal proposal
        = convertFolder(notes, collectExistingNames(workspace->project()), provider, options);

    // The run reads: neither the project nor the notes changed.
    EXPECT_EQ(iw::test::readFolder(projectFolder), projectBefore);
    EXPECT_EQ(iw::test::readFolder(notes), notesBefore);
    // The sum is 31. The terms fit the folder: five text stages over five texts, which are four
    // documents and the converted log, then two for the task list and the bibliography, three for
    // the tabletop notes and one for the pictures. A new file or stage changes it.
    EXPECT_EQ(service.requests("/v1/chat/completions"), 5 * 5 + 2 + 3 + 1);
    // The rows have to stand in the order in which proposalRows emits them, since the two lists
    // are compared as vectors. Within a row, the items keep the order of the proposal.
    const Rows expected = {
        { q("entities"),
            q("Mara Vell (Characters) | Evermere (Locations) | Brother Coriander (Characters) | Gullwing Reef (Locations)") },
        { q("details"), q("Mara Vell: Mentor -> Brother Coriander; born Year 1010; Rank@Year 1042=Captain") },
        { q("events"), q("Mara arrives in Evermere @ Year 1042 [Mara Vell] at Evermere") },
        { q("eras"), q("Age of Tides Year 1000-Year 1100") },
        { q("tables"), q("Heron Cargo 2x2") },
        { q("images"),
            q("art/Mara Portrait.png -> Mara Vell (cover) | maps/Harbor District.png -> map Harbor District") },
        { q("sources"), q("Tidal Almanac | Tides of the North") },
        { q("tasks"), q("Draw the harbour map | Name the river (done)") },
        { q("plot threads"), q("The guild's master") },
        { q("tabletop"),
            q("gm/Bestiary.md: Reef Eel | gm/Random encounter table.md: Harbour encounters | lore/Old Tongue "
              "lexicon.md:Old Tongue aru vesh") },
        { q("gm only"), q("gm/Secret Plans.md") },
        { q("converted"), q("research/Captain Log.pdf") },
        { q("documents"),
            q("chapters/01 Arrival.md | chapters/02 Cargo.txt | gm/Secret Plans.md | notes/Timeline of Ages.txt") },
        { q("screenplays"), q("scripts/Harbor Scene.fountain") },
        { q("spreadsheets"), q("data/Inventory.csv") },
        { q("assets"), q("art/Mara Portrait.png | maps/Harbor District.png | research/Tidal Almanac.pdf") },
        { q("notes"), q("misc/recipe.odt") },
        { q("questions"), q("maps/Harbor District.png=0 | research/Captain Log.pdf=0 | research/Tidal Almanac.pdf=1") },
    };
    EXPECT_EQ(proposalRows(proposal), expected);
    EXPECT_EQ(iw::test::reportLines(proposal, q("Run")), QStringList { q("Conversion complete.") });
    // Each of the 31 replies reports 12 tokens, so 372 shows that no reply was left out of the
    // total.
    EXPECT_EQ(proposal.usage.totalTokens, 31 * 12);

    // The saved project may hold objects of its own, so their ids are noted and left out of the
    // list of created objects below.
    std::set<iw::core::foundation::ContentId> idsBefore;
    for (const auto &[id, object] : workspace->project().objects())
        idsBefore.insert(id);
    ConversionApplyReport report;
    // The notes folder is passed again because the proposal names files by path and they are read
    // when it is applied. The project folder receives the asset copies. The push runs the command,
    // so there is no separate redo.
    workspace->undoStack().push(applyConversionProposal(
        workspace->project(), proposal, { notes, projectFolder, q("GM"), q("Convert folder with AI") }, report));
    EXPECT_EQ(workspace->undoStack().undoCount(), 1);
    EXPECT_TRUE(report.messages.isEmpty()) << report.messages.join(u'\n').toStdString();

    // A multiset, so that an object created twice under the same name shows up as a difference.
    std::multiset<QString> created;
    for (const auto &[id, object] : workspace->project().objects()) {
        if (idsBefore.count(id))
            continue;
        QString kind = iw::core::content::objectKindName(object->kind());
        // The number of the document kind is added so that prose (0), a screenplay (1) and a note
        // (2) cannot pass for one another.
        if (const auto *document = dynamic_cast<const iw::core::document::Document *>(object.get()))
            kind += u'/' + QString::number(int(document->kind()));
        const auto *media = dynamic_cast<const iw::core::media::Media *>(object.get());
        // Media objects are listed by caption, which shows that the caption from the model's
        // answer reached the object.
        created.insert(
            kind + QStringLiteral(": ") + (media ? media->caption() : iw::app::content::displayName(object.get())));
    }
    // The entries cover the whole folder: 24 objects from sixteen files. Inventory.csv and the
    // cargo list give a spreadsheet each, and the single event brings a timeline of its own with
    // it.
    const std::multiset<QString> expectedObjects = {
        q("entity: Mara Vell"),
        q("entity: Evermere"),
        q("entity: Brother Coriander"),
        q("entity: Gullwing Reef"),
        q("document/0: 01 Arrival"),
        q("document/0: 02 Cargo"),
        q("document/0: Secret Plans"),
        q("document/0: Timeline of Ages"),
        q("document/0: Captain Log"),
        q("document/1: Harbor Scene"),
        q("document/2: recipe"),
        q("media: Mara at the docks"),
        q("map: Harbor District"),
        q("source: Tidal Almanac"),
        q("source: Tides of the North"),
        q("spreadsheet: Heron Cargo"),
        q("spreadsheet: Inventory"),
        q("timeline: Imported Timeline"),
        q("timeline_event: Mara arrives in Evermere"),
        q("task: Draw the harbour map"),
        q("task: Name the river"),
        q("language: Old Tongue"),
        q("stat_block: Reef Eel"),
        q("random_table: Harbour encounters"),
    };
    EXPECT_EQ(created, expectedObjects);
    EXPECT_EQ(report.entities, 4u);
    // Characters and Locations, which the answers name and the blank project lacks.
    EXPECT_EQ(report.categories, 2u);
    EXPECT_EQ(report.gmRestricted, 1u);
    EXPECT_EQ(workspace->project().audiences(), std::vector<QString> { q("GM") });

    // Saving before the undo puts the new objects on disk, so the second save has to remove them
    // again and not merely skip writing them.
    ASSERT_TRUE(workspace->save().ok());
    workspace->undoStack().undo();
    ASSERT_TRUE(workspace->save().ok());
    // Everything is as it was but the asset copies, which stay on disk.
    EXPECT_EQ(iw::test::changedPaths(projectBefore, iw::test::readFolder(projectFolder)),
        QStringList({ q("assets/Harbor District.png"), q("assets/Mara Portrait.png"), q("assets/Tidal Almanac.pdf") }));
    EXPECT_EQ(workspace->project().objects().size(), idsBefore.size());
}

} // namespace
