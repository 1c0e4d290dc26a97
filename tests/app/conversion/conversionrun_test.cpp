/*
 * Runs the folder conversion against scripted models and checks the proposal it returns, and tests
 * the helpers for chunks, names and reports directly. Each conversion test writes a small source
 * folder, lets a lambda answer by stage, calls convertFolder and then compares the recorded
 * requests, progress calls and report lines with exact expectations. The model keeps its requests
 * in call order, so the tests can check both which stages ran and what text they were given.
 * Callbacks in the options record progress, answer questions or cancel the run.
 */
#include "app/conversion/conversionnames.h"
#include "app/conversion/conversionrun.h"

#include "conversiontesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace iw::app::conversion;
using iw::app::ai::AiRequest;
using iw::app::ai::AiResponse;
using iw::test::conversionStage;
using iw::test::modelFailure;
using iw::test::modelText;
using iw::test::reportLines;
using iw::test::ScriptedModel;
using iw::test::writeSource;

using iw::test::q;

namespace {

// A model that answers every stage with an empty result.
AiResponse emptyAnswer(const AiRequest &request)
{
    const QString stage = conversionStage(request);
    // These three stages answer with an object at the root and the others with an array, so the
    // empty answer has to match the stage.
    const bool object = stage == u"Timeline" || stage == u"Long tail" || stage == u"TTRPG";
    return modelText(object ? q("{}") : q("[]"));
}

// One recorded call of the progress callback. The number done counts the model calls finished
// before this report, and the total is 0 when the run needs no model.
struct ProgressCall
{
    int done;
    int total;
    QString text;

    // The defaulted comparison lets whole vectors of calls be compared in one expectation.
    friend bool operator==(const ProgressCall &, const ProgressCall &) = default;
};

TEST(ConversionRun, SplitsTextIntoChunks)
{
    struct Case
    {
        const char *name;
        QString text;
        qint64 maxChars;
        QStringList chunks;
    };
    // The limit counts the blank line that joins two paragraphs: "aaaa", two line breaks and
    // "bbbb" are exactly 10 characters, and "cccc" would make 16. A paragraph over the limit
    // starts a chunk of its own, so "xy" is closed first and the 25 letters become 10, 10 and 5.
    const Case cases[] = {
        { "two paragraphs fill one chunk exactly", q("aaaa\n\nbbbb\n\ncccc"), 10, { q("aaaa\n\nbbbb"), q("cccc") } },
        { "a long paragraph is cut into pieces", q("xy\n\n") + QString(25, u'z'), 10,
            { q("xy"), QString(10, u'z'), QString(10, u'z'), QString(5, u'z') } },
        { "blank paragraphs and surrounding blank lines", q("\n\n  \n\nab\n\n \n\n\n\ncd\n\n"), 10, { q("ab\n\ncd") } },
        { "only blanks", q(" \n\n \t\n"), 10, {} },
        { "a limit below 1 counts as 1", q("ab"), 0, { q("a"), q("b") } },
        { "paragraphs are trimmed", q("  one  \n\n  two"), 100, { q("one\n\ntwo") } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitIntoChunks(c.text, c.maxChars), c.chunks) << c.name;
    // The third argument bounds the number of chunks. The text past the second chunk is dropped,
    // not packed into the last one.
    EXPECT_EQ(splitIntoChunks(q("a\n\nb\n\nc\n\nd"), 1, 2), QStringList({ q("a"), q("b") }));
}

TEST(ConversionRun, ReportAsMarkdown)
{
    // An empty report still gets its title, with no section below it.
    EXPECT_EQ(conversionReportMarkdown({}), q("# Conversion report\n"));
    ConversionReport report;
    appendReportLine(report, q("Ingest"), q("3 files classified."));
    appendReportLine(report, q("PDFs"), q("a.pdf: kept."));
    appendReportLine(report, q("Ingest"), q("b.md: no readable text."));
    appendReportLine(report, q("ingest"), q("lower case is another section"));
    // Sections stand in the order of their first line, and later lines join them there, so the
    // second Ingest line moves up before PDFs. Section names are compared with their case.
    EXPECT_EQ(conversionReportMarkdown(report),
        q("# Conversion report\n\n## Ingest\n- 3 files classified.\n- b.md: no readable text.\n\n## PDFs\n- a.pdf: "
          "kept.\n\n## ingest\n- lower case is another section\n"));
}

TEST(ConversionRun, NamesCompareTrimmedIgnoringCase)
{
    // A successful claimName also adds the name to the set. That is why "Ash" can be claimed once
    // and " ash" with a tab is refused right after it.
    NameSet set = nameSet({ q(" Mara ") });
    EXPECT_FALSE(claimName(set, q("MARA")));
    EXPECT_TRUE(claimName(set, q("Ash")));
    EXPECT_FALSE(claimName(set, q(" ash\t")));
    // Case is ignored beyond ASCII too, here for the accented first letter.
    EXPECT_TRUE(sameName(q(" Évora"), q("évora ")));
    // The title is the file name without its folder and extension, trimmed. A name such as ".png"
    // has nothing before the extension, so the whole file name is used instead of an empty title.
    EXPECT_EQ(imageTitle(q("maps/ Harbor District .png")), q("Harbor District"));
    EXPECT_EQ(imageTitle(q("a/.png")), q(".png"));
    // The limit is inclusive: a name of exactly the maximum length passes and one character more
    // fails.
    EXPECT_TRUE(isUsableName(QString(maxProposedNameLength, u'x')));
    EXPECT_FALSE(isUsableName(QString(maxProposedNameLength + 1, u'x')));
    EXPECT_FALSE(isUsableName(q("Bad") + QChar(0) + q("Name")));
    EXPECT_FALSE(isUsableName(q("Two\nlines")));
    // Slashes and dots do not make a name unusable. Only its length and control characters count
    // against it in these cases.
    EXPECT_TRUE(isUsableName(q("../../etc/passwd")));
}

TEST(ConversionRun, EmptyOrMissingFolder)
{
    QTemporaryDir dir;
    ScriptedModel model(emptyAnswer);
    int progressCalls = 0;
    ConversionOptions options;
    options.progress = [&progressCalls](int, int, const QString &) { ++progressCalls; };
    // A folder without files and a path that does not exist give the same single report line.
    // Neither reports progress nor calls the model, which the two checks after the loop cover for
    // both runs together.
    for (const QString &folder : { dir.path(), dir.filePath(q("missing")) }) {
        const ConversionProposal proposal = convertFolder(folder, {}, model, options);
        EXPECT_EQ(
            proposal.report, ConversionReport({ { q("Ingest"), q("The folder contains no files to convert.") } }));
    }
    EXPECT_EQ(progressCalls, 0);
    EXPECT_TRUE(model.requests.empty());
}

TEST(ConversionRun, FilesThatNeedNoModel)
{
    QTemporaryDir dir;
    // One file for each kind that skips the model: a screenplay, a table and an unknown extension.
    writeSource(dir.path(), q("Pilot.fountain"), "INT. HOUSE - DAY\n");
    writeSource(dir.path(), q("cast.csv"), "Name,Role\n");
    writeSource(dir.path(), q("odd.xyz"), "?");
    ScriptedModel model(emptyAnswer);
    std::vector<ProgressCall> progress;
    ConversionOptions options;
    options.progress = [&progress](int done, int total, const QString &text) {
        progress.push_back({ done, total, text });
    };
    const ConversionProposal proposal = convertFolder(dir.path(), {}, model, options);

    EXPECT_TRUE(model.requests.empty());
    // Without model calls the only report is the opening one, and its total is 0. A progress
    // display that divides by the total has to allow for that.
    EXPECT_EQ(progress, std::vector<ProgressCall>({ { 0, 0, q("Converting 3 files") } }));
    EXPECT_EQ(proposal.screenplayFiles, QStringList { q("Pilot.fountain") });
    EXPECT_EQ(proposal.spreadsheetFiles, QStringList { q("cast.csv") });
    EXPECT_EQ(proposal.noteFiles, QStringList { q("odd.xyz") });
    // The Entities and Run lines are written even though no model call was made.
    const ConversionReport expected = {
        { q("Ingest"), q("3 files classified.") },
        { q("Ingest"), q("Pilot.fountain: screenplay, imported directly.") },
        { q("Ingest"), q("cast.csv: tabular data, ingested as a spreadsheet without AI.") },
        { q("Ingest"), q("odd.xyz: unclassifiable, imported as a plain Note.") },
        { q("Entities"), q("0 new entities proposed.") },
        { q("Run"), q("Conversion complete.") },
    };
    EXPECT_EQ(proposal.report, expected);
}

// Every stage in its order, with one progress report before each call; a
// failed call is reported under its stage and the run goes on.
TEST(ConversionRun, StagesInOrderWithProgressAndAFailedStage)
{
    QTemporaryDir dir;
    writeSource(dir.path(), q("a.md"), "Mara sails.");
    writeSource(dir.path(), q("b.txt"), "Ash waits.");
    writeSource(dir.path(), q("todo.md"), "- [ ] sail");
    writeSource(dir.path(), q("Bestiary.md"), "Eel: STR 3");
    writeSource(dir.path(), q("gull.png"), iw::test::pngBytes(Qt::white));
    // Timeline fails for both prose files, and the stages after it must still be asked.
    ScriptedModel model([](const AiRequest &request) {
        if (conversionStage(request) == u"Timeline")
            return modelFailure(q("The service answered 500."));
        return emptyAnswer(request);
    });
    std::vector<ProgressCall> progress;
    ConversionOptions options;
    options.progress = [&progress](int done, int total, const QString &text) {
        progress.push_back({ done, total, text });
    };
    const ConversionProposal proposal = convertFolder(dir.path(), {}, model, options);

    QStringList stages;
    // Each request is reduced to its stage and the last line of its text, which is the chunk for
    // the text stages. The Media text ends with a line break, so its last line is empty and only
    // "Media " is left.
    for (const AiRequest &request : model.requests)
        stages.append(conversionStage(request) + u' ' + iw::test::userText(request).section(u'\n', -1));
    // Entities runs over all the prose first, and only then do the other stages go through it file
    // by file. The later stages can thus use names found in any of the prose files.
    EXPECT_EQ(stages,
        QStringList({ q("Entities Mara sails."), q("Entities Ash waits."), q("Details Mara sails."),
            q("Timeline Mara sails."), q("Spreadsheets Mara sails."), q("Long tail Mara sails."),
            q("Details Ash waits."), q("Timeline Ash waits."), q("Spreadsheets Ash waits."), q("Long tail Ash waits."),
            q("Long tail - [ ] sail"), q("TTRPG Eel: STR 3"), q("Media ") }));
    // The images go with the story text as context.
    EXPECT_TRUE(
        iw::test::userText(model.requests.back())
            .endsWith(q("Images:\ngull.png\n\nKnown entities:\n\n\nSource context:\nMara sails.\n\nAsh waits.\n\n")));
    // One opening report and one before each of the 13 calls. Entry 4 says 3 done because both
    // Entities calls and the first Details call came before it. The last report stops at 12 of 13,
    // as none follows the final call.
    ASSERT_EQ(progress.size(), 14u);
    EXPECT_EQ(progress[0], (ProgressCall { 0, 13, q("Converting 5 files") }));
    EXPECT_EQ(progress[1], (ProgressCall { 0, 13, q("Entities: a.md") }));
    EXPECT_EQ(progress[4], (ProgressCall { 3, 13, q("Timeline: a.md") }));
    EXPECT_EQ(progress[13], (ProgressCall { 12, 13, q("Media: 1 images") }));
    EXPECT_EQ(reportLines(proposal, q("Timeline")),
        QStringList({ q("The AI call failed for a.md: The service answered 500."),
            q("The AI call failed for b.txt: The service answered 500.") }));
    EXPECT_EQ(reportLines(proposal, q("Run")), QStringList { q("Conversion complete.") });
    // Failed calls count too: 11 answered calls of 12 tokens, 2 failed of 5.
    EXPECT_EQ(proposal.usage.totalTokens, 11 * 12 + 2 * 5);
}

TEST(ConversionRun, MergesWhatTheModelProposesByTheRules)
{
    QTemporaryDir dir;
    writeSource(dir.path(), q("a.md"), "First.");
    writeSource(dir.path(), q("b.md"), "Second.");
    // These names count as taken from the start, so proposals that match them ignoring case are
    // dropped, just like repeats within the run.
    ExistingNames existing;
    existing.entityNames = { q("Mara Vell"), q("The Eel") };
    existing.eventTitles = { q("The Flood") };
    existing.taskTitles = { q("Old task") };
    ScriptedModel model([](const AiRequest &request) {
        const QString stage = conversionStage(request);
        // Each file is a single short chunk that ends its request, so the ending tells which of
        // the two files is being asked about.
        const bool first = iw::test::userText(request).endsWith(q("First."));
        if (stage == u"Entities")
            return modelText(first ? q(R"([{"name":"the eel"},{"name":"Ash","category":"Characters"}])")
                                   : q(R"([{"name":" ASH "},{"name":"Gull"}])"));
        if (stage == u"Details")
            return modelText(
                first ? q(
                    R"([{"name":"Ash","references":{"Friend":"Gull"},"timedValues":[{"field":"Rank","when":"1","value":"A"}]}])")
                      : q(R"([{"name":"ash","born":"Year 3","references":{"FRIEND":"gull","Rival":"Mara Vell"},
                        "timedValues":[{"field":"rank","when":"1","value":"B"},{"field":"Rank","when":"2","value":"C"}]}])"));
        // An event repeats another when title and time both match ignoring case, so "Landing" in
        // Year 6 is a second event. "the flood" is dropped by its title alone, since the project
        // already has it.
        if (stage == u"Timeline")
            return modelText(first
                    ? q(R"({"events":[{"title":"the flood","when":"1"},{"title":"Landing","when":"Year 5"}],
                          "eras":[{"name":"Dawn","from":"1"}]})")
                    : q(R"({"events":[{"title":"LANDING","when":"year 5"},{"title":"Landing","when":"Year 6"}],
                          "eras":[{"name":"dawn","from":"2"}],"calendarHint":"Years count from the flood."})"));
        if (stage == u"Long tail")
            return modelText(first
                    ? q(R"({"tasks":[{"title":"old task"},{"title":"New"}],"gmOnly":true,"gmOnlyReason":"Secrets."})")
                    : q(R"({"tasks":[{"title":"NEW"}],"gmOnly":true,"gmOnlyReason":"Other."})"));
        return emptyAnswer(request);
    });
    // The files are read in the order a.md, b.md, and the merge rules below depend on it: where
    // two answers disagree, the earlier one stays.
    const ConversionProposal proposal = convertFolder(dir.path(), existing, model, {});

    ASSERT_EQ(proposal.entities.size(), 2u);
    EXPECT_EQ(proposal.entities[0].name, q("Ash"));
    EXPECT_EQ(proposal.entities[1].name, q("Gull"));
    // The second chunk's entities request lists what the first proposed.
    EXPECT_TRUE(iw::test::userText(model.requests[1]).contains(q("Mara Vell, The Eel, Ash\n")));
    // Both answers merge into one entry for Ash. "FRIEND" repeats "Friend" and is ignored, while
    // "Rival" is new. For Rank at time 1 the first value "A" beats "B", time 2 is added, and the
    // birth date is filled from the second answer because the first had none.
    EXPECT_EQ(proposal.details,
        std::vector<EntityDetails>({ { q("Ash"), { { q("Friend"), q("Gull") }, { q("Rival"), q("Mara Vell") } },
            q("Year 3"), {}, { { q("Rank"), q("1"), q("A") }, { q("Rank"), q("2"), q("C") } } } }));
    ASSERT_EQ(proposal.events.size(), 2u);
    EXPECT_EQ(proposal.events[0].when, q("Year 5"));
    EXPECT_EQ(proposal.events[1].when, q("Year 6"));
    // The second "dawn" does not change the start of the first one, so the era still begins at
    // "1".
    EXPECT_EQ(proposal.eras, std::vector<ProposedEra>({ { q("Dawn"), q("1"), {} } }));
    EXPECT_EQ(proposal.calendarHint, q("Years count from the flood."));
    EXPECT_EQ(proposal.tasks, std::vector<ProposedTask>({ { q("New"), false, {} } }));
    EXPECT_EQ(
        proposal.gmOnlyFiles, std::vector<GmOnlyFile>({ { q("a.md"), q("Secrets.") }, { q("b.md"), q("Other.") } }));
    // The report puts the reason into brackets and adds its own full stop, so a reason that ends
    // in one reads "(Secrets.).".
    EXPECT_EQ(reportLines(proposal, q("Long tail")),
        QStringList({ q("a.md: judged game-master-only (Secrets.)."), q("b.md: judged game-master-only (Other.).") }));
}

// Two chunks of one file judged game-master-only: one entry, one line, the
// first reason.
TEST(ConversionRun, GameMasterOnlyOncePerFile)
{
    QTemporaryDir dir;
    writeSource(dir.path(), q("secret.md"), "One.\n\nTwo.");
    ScriptedModel model([](const AiRequest &request) {
        if (conversionStage(request) != u"Long tail")
            return emptyAnswer(request);
        // The Long tail text is the bare chunk, so it can be compared as a whole.
        const bool first = iw::test::userText(request) == u"One.";
        return modelText(first ? q(R"({"gmOnly":true,"gmOnlyReason":"Spoils the twist."})")
                               : q(R"({"gmOnly":true,"gmOnlyReason":"Later."})"));
    });
    ConversionOptions options;
    // "One." and "Two." have 4 characters each and would need 10 together with the blank line, so
    // a limit of 5 makes two chunks.
    options.chunkChars = 5;
    const ConversionProposal proposal = convertFolder(dir.path(), {}, model, options);
    EXPECT_EQ(proposal.gmOnlyFiles, std::vector<GmOnlyFile>({ { q("secret.md"), q("Spoils the twist.") } }));
    EXPECT_EQ(reportLines(proposal, q("Long tail")),
        QStringList { q("secret.md: judged game-master-only (Spoils the twist.).") });
}

TEST(ConversionRun, QuestionsAndImageChoices)
{
    QTemporaryDir dir;
    // The three images have the same colour and differ in their paths. Each of them raises the map
    // question.
    writeSource(dir.path(), q("maps/Harbor District.png"), iw::test::pngBytes(Qt::blue));
    writeSource(dir.path(), q("maps/North.png"), iw::test::pngBytes(Qt::blue));
    writeSource(dir.path(), q("world atlas.png"), iw::test::pngBytes(Qt::blue));
    // The answer leaves out maps/North.png, so any placement for it has to come from the question
    // alone.
    ScriptedModel model([](const AiRequest &) {
        // The model puts the first map-like image into a gallery, and titles
        // the one the writer keeps as art a map.
        return modelText(q(R"([{"image":"maps/Harbor District.png","caption":"Docks"},
                                {"image":"world atlas.png","mapTitle":"The World"}])"));
    });
    // The callback returns the index of a choice, 0 for the backdrop and 1 for the gallery. The
    // placements list image, entity, cover flag, caption and map title, in that order.
    struct Case
    {
        const char *name;
        ConversionMode mode;
        std::function<int(const ConversionQuestion &)> ask;
        std::vector<int> answers;
        QStringList questionLines;
        std::vector<ImagePlacement> placements;
    };
    const QString backdrop = q("Use it as a map backdrop");
    const QString gallery = q("Keep it as gallery art");
    // In the autonomous case the callback would say 1, yet all answers are 0, so its result is not
    // used. In the supervised case 7 is outside the two choices and falls back to 0. A backdrop
    // without a title from the model is named after its file, and choosing the gallery removes the
    // title "The World". North.png comes last because its placement is added after those of the
    // model.
    const Case cases[] = {
        { "autonomous: the default for all", ConversionMode::Autonomous, [](const ConversionQuestion &) { return 1; },
            { 0, 0, 0 },
            { q("maps/Harbor District.png -> ") + backdrop + q(" (recommended default)"),
                q("maps/North.png -> ") + backdrop + q(" (recommended default)"),
                q("world atlas.png -> ") + backdrop + q(" (recommended default)") },
            { { q("maps/Harbor District.png"), {}, false, q("Docks"), q("Harbor District") },
                { q("world atlas.png"), {}, false, {}, q("The World") },
                { q("maps/North.png"), {}, false, {}, q("North") } } },
        { "supervised: an answer out of range counts as none", ConversionMode::Supervised,
            [](const ConversionQuestion &question) { return question.file.contains(u"North") ? 7 : 1; }, { 1, 0, 1 },
            { q("maps/Harbor District.png -> ") + gallery,
                q("maps/North.png -> ") + backdrop + q(" (recommended default)"), q("world atlas.png -> ") + gallery },
            { { q("maps/Harbor District.png"), {}, false, q("Docks"), {} }, { q("world atlas.png"), {}, false, {}, {} },
                { q("maps/North.png"), {}, false, {}, q("North") } } },
    };
    for (const Case &c : cases) {
        ConversionOptions options;
        options.mode = c.mode;
        options.ask = c.ask;
        const ConversionProposal proposal = convertFolder(dir.path(), {}, model, options);
        std::vector<int> answers;
        for (const ConversionQuestion &question : proposal.questions) {
            answers.push_back(question.answer);
            EXPECT_EQ(question.choices, QStringList({ backdrop, gallery })) << c.name;
            EXPECT_EQ(question.text, q("How should this map-like image be used?")) << c.name;
        }
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(reportLines(proposal, q("Questions")), c.questionLines) << c.name;
        EXPECT_EQ(proposal.imagePlacements, c.placements) << c.name;
        // The answers decide only how an image is placed. All three files are imported as assets
        // in both cases.
        EXPECT_EQ(proposal.assetFiles,
            QStringList({ q("maps/Harbor District.png"), q("maps/North.png"), q("world atlas.png") }))
            << c.name;
    }
}

TEST(ConversionRun, CancelledDuringDetails)
{
    QTemporaryDir dir;
    writeSource(dir.path(), q("a.md"), "Ash is Mara's friend.");
    writeSource(dir.path(), q("b.md"), "More.");
    writeSource(dir.path(), q("todo.md"), "- [ ] x");
    // Shared by reference between the model, which sets it, and isCancelled, which the run asks.
    bool cancel = false;
    std::vector<ProgressCall> progress;
    ScriptedModel model([&cancel](const AiRequest &request) {
        const QString stage = conversionStage(request);
        if (stage == u"Entities")
            return modelText(q(R"([{"name":"Ash"}])"));
        // Cancelling does not discard the answer of the call under way: the birth date it returns
        // is still expected in the proposal.
        if (stage == u"Details") {
            // The writer presses Cancel while this call is under way.
            cancel = true;
            return modelText(q(R"([{"name":"Ash","born":"Year 3"}])"));
        }
        return emptyAnswer(request);
    });
    ConversionOptions options;
    options.isCancelled = [&cancel] { return cancel; };
    options.progress = [&progress](int done, int total, const QString &text) {
        progress.push_back({ done, total, text });
    };
    const ConversionProposal proposal = convertFolder(dir.path(), {}, model, options);

    EXPECT_TRUE(proposal.cancelled);
    EXPECT_EQ(model.requests.size(), 3u); // two entities calls and one details call
    // No progress is reported for a call that is not made, so the last report belongs to the call
    // during which Cancel was pressed.
    EXPECT_EQ(progress.back().text, q("Details: a.md"));
    EXPECT_EQ(proposal.details, std::vector<EntityDetails>({ { q("Ash"), {}, q("Year 3"), {}, {} } }));
    // The closing line replaces "Conversion complete.", so a partial result can be told from a
    // full one.
    EXPECT_EQ(reportLines(proposal, q("Run")), QStringList { q("Cancelled by the user; the results are partial.") });
}

TEST(ConversionRun, LargeFilesFeedAtMost64Chunks)
{
    QTemporaryDir dir;
    QByteArray sixtyFour;
    QByteArray sixtyFive;
    for (int i = 0; i < 65; ++i) {
        // Nine letters per paragraph with a limit of 10 characters: two paragraphs would need 9 +
        // 2 + 9 = 20, so each one becomes a chunk of its own.
        const QByteArray paragraph = QByteArray(9, char('a' + i % 26)) + "\n\n";
        // The first 64 paragraphs go into both texts and the last one only into the longer text,
        // which puts the two files exactly at the limit and one past it.
        if (i < 64)
            sixtyFour += paragraph;
        sixtyFive += paragraph;
    }
    writeSource(dir.path(), q("exact.md"), sixtyFour);
    writeSource(dir.path(), q("over.md"), sixtyFive);
    writeSource(dir.path(), q("blank.md"), " \n\n \n");
    // The explicit length of 4 keeps the leading NUL from ending the data at once.
    writeSource(dir.path(), q("binary.md"), QByteArray("\x00\x01\x02\xff", 4).repeated(100));
    ScriptedModel model(emptyAnswer);
    ConversionOptions options;
    options.chunkChars = 10;
    const ConversionProposal proposal = convertFolder(dir.path(), {}, model, options);
    // exact.md has no line of its own, because 64 chunks are still within the limit. A file of
    // blanks is reported just like a binary one.
    EXPECT_EQ(reportLines(proposal, q("Ingest")),
        QStringList({ q("4 files classified."), q("binary.md: no readable text, so the AI stages skipped it."),
            q("blank.md: no readable text, so the AI stages skipped it."),
            q("over.md: very large; only the first 64 chunks feed the AI stages.") }));
    // Both prose files stay documents; only their text reaches the model in part.
    EXPECT_EQ(proposal.documentFiles, QStringList({ q("binary.md"), q("blank.md"), q("exact.md"), q("over.md") }));
    EXPECT_EQ(model.requests.size(), std::size_t(5 * 128));
}

} // namespace
