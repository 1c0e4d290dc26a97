#include "app/persistence/bundle.h"
#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "support/appfixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <functional>

// Projects that a crash, a sync client or a hostile hand left damaged: the
// rest of the project opens, the writer is told which file was left out (by
// its title, where one can be read) or what was repaired, and no save, merge
// or reload ever writes, removes or reads through the file left out.

using namespace iw::app;
using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;
using iw::test::readFile;
using iw::test::writeFile;
using workspace::Workspace;

namespace {

// An entity the program wrote, so a load and a save give the same bytes.
ContentId addDamagedProjectEntity(Workspace &ws, const QString &name)
{
    auto object = std::make_unique<entity::Entity>(ContentId::create(), CategoryId(), name);
    const ContentId id = object->id();
    ws.undoStack().push(std::make_unique<content::AddObjectCommand>(&ws.project(), std::move(object)));
    return id;
}

// A project folder the program saved, holding one entity, beside a folder
// standing for the rest of the disk.
struct DamagedProjectFolder
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Saga"));
    QString outside = dir.filePath(QStringLiteral("elsewhere"));
    ContentId kept;

    DamagedProjectFolder()
    {
        Workspace blank;
        kept = addDamagedProjectEntity(blank, QStringLiteral("Mara"));
        EXPECT_TRUE(blank.saveAsFolder(folder).ok());
        EXPECT_TRUE(QDir().mkpath(outside));
    }
    QString path(const QString &relative) const { return QDir(folder).filePath(relative); }
};

// Opens the folder, changes it and saves three ways: a first save, a planned
// one after it, and a merging save after another program saved a change.
void editAndSaveEveryWay(const QString &folder)
{
    auto opened = Workspace::open(folder);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    Workspace &ws = *opened.value();
    addDamagedProjectEntity(ws, QStringLiteral("Tomas"));
    const auto first = ws.save();
    ASSERT_TRUE(first.ok()) << first.message().toStdString();
    addDamagedProjectEntity(ws, QStringLiteral("Ilse"));
    const auto second = ws.save();
    ASSERT_TRUE(second.ok()) << second.message().toStdString();
    {
        auto other = Workspace::open(folder);
        ASSERT_TRUE(other.ok()) << other.message().toStdString();
        addDamagedProjectEntity(*other.value(), QStringLiteral("From outside"));
        ASSERT_TRUE(other.value()->save().ok());
    }
    addDamagedProjectEntity(ws, QStringLiteral("Merged"));
    const Workspace::MergingSave merged = ws.saveMerging();
    ASSERT_TRUE(merged.saved.ok()) << merged.saved.message().toStdString();
    ASSERT_TRUE(ws.reloadFromDisk().ok());
}

TEST(DamagedProjects, ADamagedObjectFileIsLeftOutNamedAndKept)
{
    struct DamagedCase
    {
        const char *name;
        QByteArray bytes;
        QString title; // as the message shows it; empty: none readable
        QString reason;
    };
    const DamagedCase cases[] = {
        { "cut short",
            R"({"id": "4f1c2a9e-2b43-4a8e-9a57-0c6f1d2e3b4a", "type": "document", "title": "Harbour \"Scene\"", "body": "It was a dark)",
            QStringLiteral("Harbour \"Scene\""), QStringLiteral("it is not a complete JSON object.") },
        { "not UTF-8",
            "{\"id\": \"4f1c2a9e-2b43-4a8e-9a57-0c6f1d2e3b4a\", \"type\": \"document\", \"title\": \"Night at "
            "the Caf\xe9\"}",
            QStringLiteral("Night at the Caf\uFFFD"), QStringLiteral("it is not UTF-8 text.") },
        { "no id", R"({"type": "document", "title": "Lost Letter"})", QStringLiteral("Lost Letter"),
            QStringLiteral("it has no valid id or object type.") },
        { "no title to be read", QByteArray("\x01\x02 garbage", 10), QString(),
            QStringLiteral("it is not a complete JSON object.") },
    };
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.name);
        DamagedProjectFolder project;
        const QString relative = QStringLiteral("objects/4f1c2a9e-2b43-4a8e-9a57-0c6f1d2e3b4a.json");
        writeFile(project.path(relative), c.bytes);

        auto opened = Workspace::open(project.folder);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        const Workspace &ws = *opened.value();
        EXPECT_NE(ws.project().object(project.kept), nullptr);
        const QString expected = c.title.isEmpty()
            ? QStringLiteral("Left out the object file %1: %2 The file is kept as it is.")
                  .arg(QDir::toNativeSeparators(relative), c.reason)
            : QStringLiteral("Left out the object file %1 (“%2”): %3 The file is kept as it is.")
                  .arg(QDir::toNativeSeparators(relative), c.title, c.reason);
        EXPECT_EQ(ws.skippedFiles(), (std::map<QString, QString> { { relative, expected } }));
        EXPECT_EQ(ws.loadNotes(), QStringList { expected });

        editAndSaveEveryWay(project.folder);
        EXPECT_EQ(readFile(project.path(relative)), c.bytes);
    }
}

// A single file holding a damaged entry opens as a folder does, and every
// save packs the entry back as it was.
TEST(DamagedProjects, ASingleFileKeepsItsDamagedEntry)
{
    iw::test::TemporaryUserData userData;
    DamagedProjectFolder project;
    const QString relative = QStringLiteral("objects/cut.json");
    const QByteArray damaged = R"({"id": "x", "title": "Harbour", "bo)";
    writeFile(project.path(relative), damaged);
    const QString file = project.dir.filePath(QStringLiteral("Saga.inkwarden"));
    const auto bundle = persistence::buildProjectBundle(project.folder);
    ASSERT_TRUE(bundle.ok()) << bundle.message().toStdString();
    writeFile(file, bundle.value());

    auto opened = Workspace::open(file);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    Workspace &ws = *opened.value();
    ASSERT_EQ(ws.skippedFiles().count(relative), 1u);
    EXPECT_TRUE(ws.skippedFiles().at(relative).contains(QStringLiteral("(“Harbour”)")));
    for (const char *name : { "Tomas", "Ilse" }) {
        addDamagedProjectEntity(ws, QString::fromLatin1(name));
        const auto saved = ws.save();
        ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
        const persistence::ZipReader reader(readFile(file));
        EXPECT_EQ(reader.read(relative).value_or(QByteArray()), damaged) << name;
    }
}

// Marks the archive's directory record of the entry as a Unix symbolic link,
// as zip tools store one.
void markZipEntryAsLink(QByteArray &archive, const QByteArray &name)
{
    for (qsizetype at = archive.indexOf("PK\x01\x02"); at >= 0; at = archive.indexOf("PK\x01\x02", at + 4)) {
        const int nameLength = qFromLittleEndian<quint16>(archive.constData() + at + 28);
        if (archive.mid(at + 46, nameLength) != name)
            continue;
        qToLittleEndian<quint16>(quint16(3 << 8 | 20), archive.data() + at + 4);
        qToLittleEndian<quint32>(quint32(0120777) << 16, archive.data() + at + 38);
        return;
    }
    ADD_FAILURE() << "no entry " << name.toStdString();
}

// A single file holding a symbolic-link entry, or a second project.json, is
// refused, or opens without the entry, and either way the writer reads the
// path of that file and of the entry in it, never the hidden working copy it
// was unpacked into.
TEST(DamagedProjects, AnOddEntryOfASingleFileIsNamedByTheFilesOwnPath)
{
    struct LinkEntryCase
    {
        const char *name;
        QByteArray linkEntry;
        bool opens;
        QString told; // %1: the file's path
        bool twice = false; // the entry is added as a second, plain one
    };
    const LinkEntryCase cases[] = {
        { "project.json as a symbolic link", "project.json", false,
            QStringLiteral("Invalid JSON in file: %1/project.json") },
        { "an object file as a symbolic link", "objects/b.json", true,
            QStringLiteral("Left out the object file objects/b.json: it is not a complete JSON object. The file is "
                           "kept as it is.") },
        { "two project.json entries", "project.json", false, QStringLiteral("Not a valid Inkwarden project file: %1"),
            true },
        { "one object file under two spellings", "objects\\a.json", false,
            QStringLiteral("Not a valid Inkwarden project file: %1"), true },
    };
    const QByteArray object = QJsonDocument(
        QJsonObject { { QStringLiteral("id"), ContentId::create().toString() },
            { QStringLiteral("type"), QStringLiteral("entity") }, { QStringLiteral("name"), QStringLiteral("Mara") } })
                                  .toJson();
    for (const LinkEntryCase &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::TemporaryUserData userData;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Saga.inkwarden"));
        std::vector<persistence::ZipFileEntry> entries { { QStringLiteral("project.json"), "{}" },
            { QStringLiteral("objects/a.json"), object } };
        entries.push_back({ QString::fromLatin1(c.linkEntry),
            !c.twice                            ? QByteArray("/etc/passwd")
                : c.linkEntry == "project.json" ? QByteArray(R"({"pinned": 5})")
                                                : object });
        if (c.linkEntry == "project.json" && !c.twice)
            entries.erase(entries.begin());
        QByteArray archive = persistence::writeZip(entries);
        if (!c.twice)
            markZipEntryAsLink(archive, c.linkEntry);
        writeFile(file, archive);

        const auto opened = Workspace::open(file);
        ASSERT_EQ(opened.ok(), c.opens);
        const QString told = opened.ok() ? opened.value()->loadNotes().join(u'\n') : opened.message();
        EXPECT_EQ(told, c.told.arg(QDir::toNativeSeparators(file)));
        EXPECT_FALSE(told.contains(QDir::toNativeSeparators(userData.path()))) << told.toStdString();
        EXPECT_EQ(readFile(file), archive);
    }
}

// A data file that is a symbolic link leading out of the project is never
// read (a system file would be shown, a foreign object edited and saved
// back through the link); the file is named, and a link within the project
// still works.
TEST(DamagedProjects, LinksLeadingOutOfTheProjectAreRefused)
{
    struct LinkCase
    {
        const char *name;
        QString link; // relative to the project folder
        QString target; // relative to the temporary folder
        QByteArray targetBytes;
        bool refused;
    };
    const ContentId stranger = ContentId::create();
    const QByteArray strangerObject = QJsonDocument(QJsonObject { { QStringLiteral("id"), stranger.toString() },
                                                        { QStringLiteral("type"), QStringLiteral("entity") },
                                                        { QStringLiteral("name"), QStringLiteral("Stranger") } })
                                          .toJson();
    const CategoryId category = CategoryId::create();
    const QByteArray categoryBytes = QJsonDocument(QJsonObject { { QStringLiteral("id"), category.toString() },
                                                       { QStringLiteral("name"), QStringLiteral("Borrowed") } })
                                         .toJson();
    const LinkCase cases[] = {
        { "an object file linked to a system file", QStringLiteral("objects/passwd.json"),
            QStringLiteral("elsewhere/passwd"), "root:x:0:0:root:/root:/bin/bash\n", true },
        { "an object file linked to an object elsewhere", QStringLiteral("objects/stranger.json"),
            QStringLiteral("elsewhere/stranger.json"), strangerObject, true },
        { "a category file linked elsewhere", QStringLiteral("taxonomy/borrowed.json"),
            QStringLiteral("elsewhere/borrowed.json"), categoryBytes, true },
        { "an object file linked within the project", QStringLiteral("objects/stranger.json"),
            QStringLiteral("Saga/spare/stranger.json"), strangerObject, false },
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.name);
        DamagedProjectFolder project;
        const QString target = project.dir.filePath(c.target);
        writeFile(target, c.targetBytes);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(project.path(c.link)).absolutePath()));
        ASSERT_TRUE(QFile::link(target, project.path(c.link)));
        const QDateTime modified = QFileInfo(target).lastModified();

        auto opened = Workspace::open(project.folder);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        const Workspace &ws = *opened.value();
        EXPECT_NE(ws.project().object(project.kept), nullptr);
        if (c.refused) {
            EXPECT_EQ(ws.skippedFiles(),
                (std::map<QString, QString> { { c.link,
                    QStringLiteral("Refused %1: it is a symbolic link to %2, outside the project.")
                        .arg(QDir::toNativeSeparators(c.link),
                            QDir::toNativeSeparators(QFileInfo(target).canonicalFilePath())) } }));
            EXPECT_EQ(ws.project().object(stranger), nullptr);
            EXPECT_EQ(ws.project().taxonomy().category(category), nullptr);
        } else {
            EXPECT_TRUE(ws.skippedFiles().empty());
            EXPECT_NE(ws.project().object(stranger), nullptr);
        }

        editAndSaveEveryWay(project.folder);
        EXPECT_EQ(readFile(target), c.targetBytes);
        if (c.refused) {
            EXPECT_TRUE(QFileInfo(project.path(c.link)).isSymLink());
            EXPECT_EQ(QFileInfo(target).lastModified(), modified);
        }
    }
}

// project.json is written by every save, so a link of it leading out of the
// project refuses the whole project, naming the file.
TEST(DamagedProjects, AProjectFileLinkedElsewhereRefusesTheProject)
{
    DamagedProjectFolder project;
    const QString target = QDir(project.outside).filePath(QStringLiteral("project.json"));
    ASSERT_TRUE(QFile::rename(project.path(QStringLiteral("project.json")), target));
    ASSERT_TRUE(QFile::link(target, project.path(QStringLiteral("project.json"))));
    const QByteArray before = readFile(target);

    const auto opened = Workspace::open(project.folder);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.message(),
        QStringLiteral("Refused project.json: it is a symbolic link to %1, outside the project.")
            .arg(QDir::toNativeSeparators(QFileInfo(target).canonicalFilePath())));
    EXPECT_EQ(readFile(target), before);
}

// What a load made good is said; a sound project says nothing.
TEST(DamagedProjects, RepairsAreReported)
{
    struct RepairCase
    {
        const char *name;
        std::function<void(const DamagedProjectFolder &)> damage;
        QStringList notes;
    };
    const RepairCase cases[] = {
        { "a sound project", [](const DamagedProjectFolder &) {}, {} },
        { "project.json missing beside the objects",
            [](const DamagedProjectFolder &p) { ASSERT_TRUE(QFile::remove(p.path(QStringLiteral("project.json")))); },
            { QStringLiteral("The project's settings file project.json was missing: the project's lists, records "
                             "and settings start empty, and the next save writes a new one.") } },
        { "values of the wrong type",
            [](const DamagedProjectFolder &p) {
                writeFile(p.path(QStringLiteral("project.json")), R"({"audiences": "everyone", "pinned": 5,
                    "defaultAudiences": [], "unknownKey": 7, "writingGoal": null})");
            },
            { QStringLiteral("In project.json, “audiences” held a value of the wrong type; it was read as empty, and "
                             "the next save writes it in its proper form."),
                QStringLiteral("In project.json, “pinned” held a value of the wrong type; it was read as empty, and "
                               "the next save writes it in its proper form.") } },
    };
    for (const RepairCase &c : cases) {
        SCOPED_TRACE(c.name);
        DamagedProjectFolder project;
        c.damage(project);
        auto opened = Workspace::open(project.folder);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        EXPECT_EQ(opened.value()->loadNotes(), c.notes);
        EXPECT_NE(opened.value()->project().object(project.kept), nullptr);
    }
}

} // namespace
