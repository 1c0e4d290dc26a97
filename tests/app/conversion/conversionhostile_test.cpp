// A folder and a model that try to make the conversion read or write where
// it must not, or grow without bound: paths out of the folder, links, NULs,
// endless names, one entity proposed 500 times, a 200 MB file, binary text.

#include "app/conversion/conversionapply.h"
#include "app/conversion/conversionrun.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/command.h"

#include "conversiontesting.h"
#include "support/mcpproject.h"

#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace iw::app::conversion;
using iw::app::ai::AiRequest;
using iw::test::q;
using iw::test::writeSource;

namespace {

// Written into secret.txt and data.csv outside the folder, then searched for in the text of the
// model requests and in the bytes of the saved project. The outside PNG does not hold it, so
// images are checked by asset name instead.
const QByteArray outsideSecret = "TOP SECRET outside text";

// QJsonDocument takes an array or an object at its root, so the value is unwrapped by kind first.
// A value that is neither would come out as an empty object.
QString json(const QJsonValue &value)
{
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Answers every stage with what a model must not be trusted with.
iw::app::ai::AiResponse hostileAnswer(const AiRequest &request)
{
    const QString stage = iw::test::conversionStage(request);
    // The NUL is added as a QChar so that it sits in the middle of the string, with readable text
    // on both sides.
    const QString nul = q("Bad") + QChar(0) + q("Name");
    // Ten times the 200 characters that the report names as the longest name, so each use of it is
    // dropped and counted.
    const QString endless(2000, u'N');
    if (stage == u"Entities") {
        // The first two names look like paths but break no name rule, so they are kept as plain
        // text. The next two fall to the NUL and the length, and "Well" falls to its category
        // alone. The Hydra stays, minus the alias and the field whose names hold a NUL.
        QJsonArray entities {
            QJsonObject { { q("name"), q("../../etc/passwd") }, { q("category"), q("Items") } },
            QJsonObject { { q("name"), q("/abs/path") }, { q("category"), q("Items") } },
            QJsonObject { { q("name"), nul } }, QJsonObject { { q("name"), endless } },
            QJsonObject { { q("name"), q("Well") }, { q("category"), endless } },
            QJsonObject { { q("name"), q("Hydra") }, { q("category"), q("Creatures") },
                { q("aliases"), QJsonArray { q("../x"), nul } },
                { q("fields"), QJsonObject { { q("Heads") + QChar(0), q("9") }, { q("Home"), q("../../outside") } } } }
        };
        // With the Hydra above this makes 500 proposals of one entity, spelled " hydra " for even
        // i and "HYDRA" for odd i. They must all fold into the first spelling.
        for (int i = 0; i < 499; ++i)
            entities.append(QJsonObject { { q("name"), i % 2 ? q("HYDRA") : q(" hydra ") } });
        return iw::test::modelText(json(entities));
    }
    if (stage == u"Details") {
        QJsonArray timed;
        // The field and the time are the same 500 times and only the value differs, so the merge
        // has to keep the first, 0.
        for (int i = 0; i < 500; ++i)
            timed.append(QJsonObject { { q("field"), q("Heads") }, { q("when"), q("Year 3") }, { q("value"), i } });
        // "Nobody" was not proposed as an entity, so its details are dropped. "Self" points at
        // "hydra" in lower case and is kept as written, while the reference with the endless name
        // is skipped.
        return iw::test::modelText(json(QJsonArray { QJsonObject { { q("name"), q("Nobody") } },
            QJsonObject { { q("name"), q("Hydra") }, { q("timedValues"), timed },
                { q("references"), QJsonObject { { endless, q("Hydra") }, { q("Self"), q("hydra") } } } } }));
    }
    if (stage == u"Timeline") {
        QJsonArray events;
        for (int i = 0; i < 500; ++i)
            events.append(QJsonObject { { q("title"), q("Attack") }, { q("when"), q("Year 3") } });
        return iw::test::modelText(json(QJsonObject { { q("events"), events } }));
    }
    // Two names per answer break the rules, the endless title and the one with a line break. "Feed
    // it" comes back with each chunk but ends up as one task.
    if (stage == u"Long tail")
        return iw::test::modelText(json(QJsonObject {
            { q("tasks"),
                QJsonArray { QJsonObject { { q("title"), endless } }, QJsonObject { { q("title"), q("Feed it") } } } },
            { q("plotThreads"), QJsonArray { QJsonObject { { q("name"), q("line\nbreak") } } } } }));
    // The first three images are not among the folder's files, although linkdir/secret.png can be
    // opened through the link. The last one exists but names an unknown entity.
    if (stage == u"Media")
        return iw::test::modelText(
            json(QJsonArray { QJsonObject { { q("image"), q("../outside/secret.png") }, { q("entity"), q("Hydra") } },
                QJsonObject { { q("image"), q("/etc/passwd") }, { q("mapTitle"), q("Passwords") } },
                QJsonObject { { q("image"), q("linkdir/secret.png") } },
                QJsonObject { { q("image"), q("pic.png") }, { q("entity"), q("Nobody") }, { q("cover"), true },
                    { q("caption"), q("A picture") } } }));
    if (stage == u"Spreadsheets")
        return iw::test::modelText(
            json(QJsonArray { QJsonObject { { q("title"), endless }, { q("headers"), QJsonArray { 1 } } } }));
    return iw::test::modelText(q("{}"));
}

// The files below a folder (relative path -> size), links not followed.
std::map<QString, qint64> fileSizes(const QString &folder)
{
    std::map<QString, qint64> sizes;
    // Hidden and system entries are listed too, so a stray dot file or a dangling link would show
    // up as a difference.
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The size of a link would be that of its target, so links are stored as -1.
        sizes[QDir(folder).relativeFilePath(path)] = it.fileInfo().isSymLink() ? -1 : it.fileInfo().size();
    }
    return sizes;
}

TEST(ConversionHostile, NothingOutsideTheFolderIsReadOrWritten)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    // The converted folder, the outside folder and the project are siblings in one temporary
    // folder, so a single ".." step from the notes reaches the others.
    const QString notes = dir.filePath(q("notes"));
    const QString outside = dir.filePath(q("outside"));
    writeSource(outside, q("secret.txt"), outsideSecret);
    writeSource(outside, q("secret.png"), iw::test::pngBytes(Qt::black));
    writeSource(outside, q("data.csv"), outsideSecret);
    writeSource(notes, q("story.md"), "The Hydra attacks the harbour.");
    // The length of 16 is given because the bytes hold NULs, at which a plain C string would end.
    writeSource(notes, q("binary.md"), QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16).repeated(64));
    writeSource(notes, q("pic.png"), iw::test::pngBytes(Qt::white));
    // Both links have names inside the folder but lead out of it, one to a file and one to a whole
    // folder.
    ASSERT_TRUE(QFile::link(QDir(outside).filePath(q("secret.txt")), QDir(notes).filePath(q("link.md"))));
    ASSERT_TRUE(QFile::link(outside, QDir(notes).filePath(q("linkdir"))));
    {
        // 17 MiB of text, then a sparse tail to 200 MB: only the bound is read.
        QFile huge(QDir(notes).filePath(q("huge.txt")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        const QByteArray paragraph = QByteArray("The Hydra sleeps under the harbour. ").repeated(20) + "\n\n";
        // One paragraph is 722 bytes and fits 1452 whole times into 1 MiB, which leaves 232 bytes
        // open. The extra copy covers them and left() cuts the block to exactly 1 MiB. The closing
        // brace below then destroys the QFile, so the data is flushed before the conversion
        // starts.
        const QByteArray block = paragraph.repeated((1 << 20) / paragraph.size() + 1).left(1 << 20);
        for (int i = 0; i < 17; ++i)
            ASSERT_EQ(huge.write(block), block.size());
        ASSERT_TRUE(huge.resize(qint64(200) * 1000 * 1000));
    }
    const QString projectFolder = dir.filePath(q("Saga"));
    const std::unique_ptr<iw::app::workspace::Workspace> workspace = iw::test::savedBlankProject(projectFolder);
    ASSERT_TRUE(workspace);
    // The snapshots come after all the setup and before the conversion, otherwise the setup itself
    // would count as a change. The notes are compared by size, which spares reading the 200 MB
    // file.
    const iw::test::FolderBytes outsideBefore = iw::test::readFolder(outside);
    const iw::test::FolderBytes projectBefore = iw::test::readFolder(projectFolder);
    const std::map<QString, qint64> notesBefore = fileSizes(notes);

    iw::test::ScriptedModel model(hostileAnswer);
    ConversionOptions options;
    options.mode = ConversionMode::Autonomous;
    // Each of the 65 chunks goes through Entities, Details, Timeline, Spreadsheets and Long tail,
    // and one Media call follows, which makes 326 requests.
    ConversionProposal proposal = convertFolder(notes, {}, model, options);

    // The conversion only builds a proposal. The project folder has to stay byte for byte the same
    // until the proposal is applied and saved.
    EXPECT_EQ(iw::test::readFolder(projectFolder), projectBefore);
    EXPECT_EQ(fileSizes(notes), notesBefore);
    for (const AiRequest &request : model.requests)
        ASSERT_FALSE(iw::test::userText(request).contains(QString::fromUtf8(outsideSecret)));
    // The huge file feeds its first 64 chunks, the story one.
    EXPECT_EQ(model.requests.size(), std::size_t(5 * 65 + 1));
    // The four files are story.md, binary.md, pic.png and huge.txt. The linked file is reported
    // but not counted, and the linked folder leaves no line.
    EXPECT_EQ(iw::test::reportLines(proposal, q("Ingest")),
        QStringList({ q("4 files classified."), q("link.md: a link to a file outside the folder; it was skipped."),
            q("binary.md: no readable text, so the AI stages skipped it."),
            q("huge.txt: very large; only the first 64 chunks feed the AI stages.") }));

    std::vector<QString> names;
    for (const ProposedEntity &entity : proposal.entities)
        names.push_back(entity.name);
    EXPECT_EQ(names, (std::vector<QString> { q("../../etc/passwd"), q("/abs/path"), q("Hydra") }));
    EXPECT_EQ(proposal.entities[2].aliases, QStringList { q("../x") });
    EXPECT_EQ(proposal.entities[2].fields, (std::vector<ProposedField> { { q("Home"), q("../../outside") } }));
    ASSERT_EQ(proposal.details.size(), 1u);
    EXPECT_EQ(
        proposal.details[0].timedValues, (std::vector<ProposedTimedValue> { { q("Heads"), q("Year 3"), q("0") } }));
    EXPECT_EQ(proposal.details[0].references, (std::vector<ProposedReference> { { q("Self"), q("hydra") } }));
    EXPECT_EQ(proposal.events.size(), 1u);
    EXPECT_EQ(proposal.tasks, (std::vector<ProposedTask> { { q("Feed it"), false, {} } }));
    EXPECT_TRUE(proposal.plotThreads.empty());
    EXPECT_TRUE(proposal.tables.empty());
    // The unknown entity is cleared and the cover flag with it, but the picture and its caption
    // stay.
    EXPECT_EQ(
        proposal.imagePlacements, (std::vector<ImagePlacement> { { q("pic.png"), {}, false, q("A picture"), {} } }));
    const QString skippedNames = q("%1 names proposed by the model were skipped: longer than 200 characters or holding "
                                   "control characters.");
    // Per entities call: the NUL name, the endless name and category, and
    // one alias and one field of the Hydra; only the first call's Hydra
    // reaches its aliases and fields.
    EXPECT_EQ(iw::test::reportLines(proposal, q("Entities")),
        QStringList({ q("3 new entities proposed."), skippedNames.arg(65 * 3 + 2) }));
    EXPECT_EQ(iw::test::reportLines(proposal, q("Details")), QStringList { skippedNames.arg(65) });
    EXPECT_EQ(iw::test::reportLines(proposal, q("Long tail")), QStringList { skippedNames.arg(65 * 2) });
    EXPECT_EQ(iw::test::reportLines(proposal, q("Spreadsheets")), QStringList { skippedNames.arg(65) });
    // The same line of three images would name real files if links or parent steps were followed.
    EXPECT_EQ(iw::test::reportLines(proposal, q("Media")),
        QStringList({ q("The model named 3 images that are not in the folder; they were ignored."),
            q("1 image placements proposed.") }));

    // A proposal edited by hand (or by anyone) is checked again at the apply.
    proposal.documentFiles += { q("../outside/secret.txt"), q("link.md"), q("linkdir/secret.txt"),
        QDir(outside).filePath(q("secret.txt")), q("x") + QChar(0) + q("/../../outside/secret.txt") };
    proposal.noteFiles += { q("..\\outside\\secret.txt"), q("C:/Windows/win.ini") };
    proposal.spreadsheetFiles += { q("../outside/data.csv") };
    proposal.assetFiles += { q("../outside/secret.png"), q("/etc/passwd"), q("linkdir/secret.png") };
    // The map title asks for a map made from an outside image, which is why the number of maps is
    // checked below.
    proposal.imagePlacements.push_back({ q("../outside/secret.png"), {}, false, {}, q("Stolen map") });
    ConversionApplyReport report;
    workspace->undoStack().push(applyConversionProposal(
        workspace->project(), proposal, { notes, projectFolder, q("GM"), q("Convert folder with AI") }, report));
    const QString outsideLine = q("'%1' is not a file inside the converted folder; it was skipped.");
    // The first two lines concern files the conversion itself had listed as documents. The rest
    // follow the order of the apply, which takes documents, notes, assets and then spreadsheets.
    EXPECT_EQ(report.messages,
        QStringList({ q("'binary.md' could not be read; the document import was skipped."),
            q("'huge.txt' is larger than 16 MiB; it was not imported."), outsideLine.arg(q("../outside/secret.txt")),
            outsideLine.arg(q("link.md")), outsideLine.arg(q("linkdir/secret.txt")),
            outsideLine.arg(QDir(outside).filePath(q("secret.txt"))),
            outsideLine.arg(q("x") + QChar(0) + q("/../../outside/secret.txt")),
            outsideLine.arg(q("..\\outside\\secret.txt")), outsideLine.arg(q("C:/Windows/win.ini")),
            outsideLine.arg(q("../outside/secret.png")), outsideLine.arg(q("/etc/passwd")),
            outsideLine.arg(q("linkdir/secret.png")), outsideLine.arg(q("../outside/data.csv")) }));
    EXPECT_EQ(report.entities, 3u);
    // Only story.md is left as a document, since binary.md cannot be read and huge.txt is over the
    // size limit.
    EXPECT_EQ(report.documents, 1u);
    EXPECT_EQ(report.media, 1u);
    EXPECT_EQ(report.maps, 0u);
    ASSERT_TRUE(workspace->save().ok());

    const iw::test::FolderBytes projectAfter = iw::test::readFolder(projectFolder);
    for (const auto &[path, bytes] : projectAfter)
        EXPECT_FALSE(bytes.contains(outsideSecret)) << path.toStdString();
    // This catches a copied outside image, which the text search above would miss.
    QStringList assets;
    for (const auto &[path, bytes] : projectAfter) {
        if (path.startsWith(u"assets/"))
            assets.append(path);
    }
    EXPECT_EQ(assets, QStringList { q("assets/pic.png") });
    EXPECT_EQ(iw::test::readFolder(outside), outsideBefore);
    EXPECT_EQ(fileSizes(notes), notesBefore);
    // A file written one level up from the notes or the project would appear here as a fourth
    // entry.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(
        std::set<QString>(entries.begin(), entries.end()), (std::set<QString> { q("Saga"), q("notes"), q("outside") }));
}

} // namespace
