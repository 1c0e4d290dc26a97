/*
 * Covers the work around program start: taking over settings from a former product, reading the
 * command line, and the name and messages used to reach a running instance. Migration copies from
 * one QSettings object to another and leaves a marker key, and later calls depend on that marker
 * alone. The command-line tables treat the first argument as the program name and look at the rest
 * in order. The message tests pair an encoder that ends a path with a newline with a decoder that
 * reads up to the first one.
 */
#include "app/settings/qsettingsstore.h"
#include "app/settings/startup.h"

#include "support/appfixture.h"
#include "support/temporarysettings.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

namespace {

using namespace iw::app::settings;
using iw::test::TemporarySettings;

class SettingsMigration : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(temporary.realSettingsChange(), QString()); }

    TemporarySettings temporary;
    // Used to open the former product's settings by name. The current ones come from a
    // default-constructed QSettings, which takes its names from the application.
    const QString organisation = QStringLiteral("Brackenfold Games");
};

TEST_F(SettingsMigration, CopiesOnceWithoutOverwritingAndLeavesTheMarker)
{
    QSettings former(organisation, QStringLiteral("Inkwell"));
    former.setValue(QStringLiteral("appearance/theme"), QStringLiteral("Dark"));
    former.setValue(QStringLiteral("editor/fontSize"), 14);
    former.setValue(QStringLiteral("shortcuts/file.open"), QStringLiteral("Ctrl+K"));
    // The former settings carry a marker of their own. It must not make the current ones look
    // migrated, nor be counted as a copied key.
    former.setValue(QStringLiteral("migration/fromInkwell"), true);
    former.sync();
    QSettings current;
    // Already chosen in the current product, so the former "Dark" must not replace it.
    current.setValue(QStringLiteral("appearance/theme"), QStringLiteral("Sepia"));

    // Of the four former keys, editor/fontSize and shortcuts/file.open are copied, which gives 2.
    // appearance/theme exists already, which gives 1, and the former marker appears in neither
    // number.
    EXPECT_EQ(migrateLegacySettings(former, current), (SettingsMigrationResult { false, 2, 1 }));

    const QSettingsStore store;
    EXPECT_EQ(store.value(u"appearance/theme"), QStringLiteral("Sepia"));
    EXPECT_EQ(store.value(u"editor/fontSize"), QStringLiteral("14"));
    EXPECT_EQ(store.value(u"shortcuts/file.open"), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(store.value(u"migration/fromInkwell"), QStringLiteral("true"));
    // Synced: the marker is on disk, not only in memory.
    const QString file = temporary.userFile(QStringLiteral("Inkwarden"));
    EXPECT_TRUE(iw::test::readFile(file).contains("fromInkwell=true")) << file.toStdString();

    // A second start finds the marker and writes nothing, even with new
    // former keys about.
    former.setValue(QStringLiteral("editor/fontFamily"), QStringLiteral("Georgia"));
    // Two snapshots are needed: the key list shows changes held in memory, the bytes show changes
    // that reached the disk.
    const QByteArray bytesBefore = iw::test::readFile(file);
    const QStringList keysBefore = current.allKeys();
    EXPECT_EQ(migrateLegacySettings(former, current), (SettingsMigrationResult { true, 0, 0 }));
    EXPECT_EQ(current.allKeys(), keysBefore);
    // Forces out anything the second call might have left pending; without it the file could look
    // unchanged too early.
    current.sync();
    EXPECT_EQ(iw::test::readFile(file), bytesBefore);
}

TEST_F(SettingsMigration, AnEmptyFormerProductStillGetsTheMarker)
{
    // Being const, it can only be handed over for reading, so migration cannot alter the former
    // settings through it.
    const QSettings former(organisation, QStringLiteral("Inkwell"));
    QSettings current;

    // The marker is set even with nothing to copy. Otherwise each start would look again, and
    // former keys that turn up later would still be taken over.
    EXPECT_EQ(migrateLegacySettings(former, current), (SettingsMigrationResult { false, 0, 0 }));
    EXPECT_EQ(current.value(QStringLiteral("migration/fromInkwell")), QVariant(true));
    EXPECT_EQ(migrateLegacySettings(former, current), (SettingsMigrationResult { true, 0, 0 }));
}

TEST_F(SettingsMigration, DeletingTheMarkerRepeatsTheCopyWithoutOverwriting)
{
    QSettings former(organisation, QStringLiteral("Inkwell"));
    former.setValue(QStringLiteral("appearance/theme"), QStringLiteral("Dark"));
    former.setValue(QStringLiteral("editor/autosave"), QStringLiteral("true"));
    QSettings current;
    // Fatal, because the steps below only make sense after a first copy has really run.
    ASSERT_FALSE(migrateLegacySettings(former, current).alreadyMigrated);
    // Sets up three states for the second run: a copied key since changed, a copied key since
    // deleted, and a missing marker.
    current.setValue(QStringLiteral("appearance/theme"), QStringLiteral("Light"));
    current.remove(QStringLiteral("editor/autosave"));
    current.remove(QStringLiteral("migration/fromInkwell"));

    // The theme is present and kept, the deleted editor/autosave is copied again, so the counts
    // are 1 and 1. Without the marker a key the user deleted cannot be told from one never copied.
    EXPECT_EQ(migrateLegacySettings(former, current), (SettingsMigrationResult { false, 1, 1 }));
    EXPECT_EQ(current.value(QStringLiteral("appearance/theme")).toString(), QStringLiteral("Light"));
    EXPECT_EQ(current.value(QStringLiteral("editor/autosave")).toString(), QStringLiteral("true"));
}

TEST(StartupOptions, Table)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        StartupOptions expected;
    };
    const QString program = QStringLiteral("inkwarden");
    const QString book = QStringLiteral("/home/ada/Book.inkwarden");
    // The first entry is skipped as the program name, and the first plain argument after it
    // becomes the path. --lang and --capture each take the next argument with them, or end the
    // list when they stand last. Other options are passed over alone and names must match exactly:
    // with --capture-select Notes, "Notes" is therefore the path, as is "de" after --LANG. An
    // empty {} stands for no path and no new instance.
    const Case cases[] = {
        { "no arguments", { program }, {} },
        { "a project", { program, book }, { book, false } },
        { "the language code belongs to --lang", { program, QStringLiteral("--lang"), QStringLiteral("de"), book },
            { book, false } },
        { "the image belongs to --capture", { program, QStringLiteral("--capture"), QStringLiteral("shot.png") }, {} },
        { "--capture last ends the list", { program, book, QStringLiteral("--capture") }, { book, false } },
        { "--lang last ends the list", { program, QStringLiteral("--lang") }, {} },
        { "the first of two plain arguments", { program, book, QStringLiteral("other.inkwarden") }, { book, false } },
        { "an unknown option is passed over alone",
            { program, QStringLiteral("--capture-select"), QStringLiteral("Notes") },
            { QStringLiteral("Notes"), false } },
        { "a new instance", { program, QStringLiteral("--new-instance"), book }, { book, true } },
        { "options are case-sensitive", { program, QStringLiteral("--LANG"), QStringLiteral("de") },
            { QStringLiteral("de"), false } },
        { "the program name is never the path", { book }, {} },
    };
    for (const Case &c : cases) {
        const StartupOptions options = parseStartupOptions(c.arguments);
        EXPECT_EQ(options.projectPath, c.expected.projectPath) << c.name;
        EXPECT_EQ(options.newInstance, c.expected.newInstance) << c.name;
    }
}

TEST(StartupOptions, HelpAndVersionAreAnsweredWhereverTheyStand)
{
    const QString program = QStringLiteral("inkwarden");
    // Unlike the path, these options are searched for in the whole list after the program name, so
    // -h still counts behind a path. With both present the earlier one decides: --version --help
    // gives version.
    const struct
    {
        const char *name;
        QStringList arguments;
        CommandLineInfo expected;
    } cases[] = {
        { "nothing asked", { program, QStringLiteral("/books/Saga") }, CommandLineInfo::none },
        { "--help", { program, QStringLiteral("--help") }, CommandLineInfo::help },
        { "-h after a path", { program, QStringLiteral("/books/Saga"), QStringLiteral("-h") }, CommandLineInfo::help },
        { "--version", { program, QStringLiteral("--version") }, CommandLineInfo::version },
        { "the first asked wins", { program, QStringLiteral("--version"), QStringLiteral("--help") },
            CommandLineInfo::version },
        { "the program name is not an option", { QStringLiteral("--help") }, CommandLineInfo::none },
    };
    for (const auto &c : cases)
        EXPECT_EQ(commandLineInfo(c.arguments), c.expected) << c.name;
}

TEST(SingleInstance, ServerNames)
{
    struct Case
    {
        const char *name;
        QString userName;
        QString expected;
    };
    const Case cases[] = {
        { "an empty user name", QString(), QStringLiteral("Inkwell-default-e3b0c44298fc") },
        { "a blank becomes an underscore", QStringLiteral("Ada Lovelace"),
            QStringLiteral("Inkwell-Ada_Lovelace-767402161715") },
        { "a dot becomes an underscore", QStringLiteral("ada.lovelace"),
            QStringLiteral("Inkwell-ada_lovelace-d239a0a8822f") },
        { "letters beyond ASCII stay", QStringLiteral("Zo\u00eb"), QStringLiteral("Inkwell-Zo\u00eb-c6a12698582f") },
        { "forty letters keep their first 32", QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"),
            QStringLiteral("Inkwell-abcdefghijklmnopqrstuvwxyzABCDEF-08b14f5392d7") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(singleInstanceServerName(c.userName), c.expected) << c.name;
    // Names that clean to the same text still get servers of their own.
    EXPECT_NE(singleInstanceServerName(QStringLiteral("ada.lovelace")),
        singleInstanceServerName(QStringLiteral("ada lovelace")));
}

TEST(SingleInstance, MessageDecoding)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString expected;
    };
    // Decoding cuts at the first newline and then drops at most one carriage return: "name\r\r\n"
    // becomes "name\r\r" and then "name\r". Without a newline the whole text is taken. The UTF-8
    // literal is split in two because a hexadecimal escape runs on through following hex digits,
    // and the "c" of "cher" would otherwise join \xbc.
    const Case cases[] = {
        { "a path and a newline", "/home/ada/Book.inkwarden\n", QStringLiteral("/home/ada/Book.inkwarden") },
        { "a carriage return before the newline", "C:\\Books\\Book.inkwarden\r\n",
            QStringLiteral("C:\\Books\\Book.inkwarden") },
        { "bytes after the first newline are ignored", "first\nsecond\n", QStringLiteral("first") },
        { "no newline: all of it", "/home/ada/Book", QStringLiteral("/home/ada/Book") },
        { "a lone newline is the empty path", "\n", QString() },
        { "only one carriage return goes", "name\r\r\n", QStringLiteral("name\r") },
        { "UTF-8",
            "/home/zo\xc3\xab/B\xc3\xbc"
            "cher\n",
            QStringLiteral("/home/zo\u00eb/B\u00fccher") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeSingleInstanceMessage(c.bytes), c.expected) << c.name;
}

TEST(SingleInstance, MessageEncodingIsUtf8AndOneNewline)
{
    // Holds one character of two UTF-8 bytes and one of three; the second has no Latin-1 form, so
    // an encoder using that would fail here.
    const QString path = QStringLiteral("/home/zo\u00eb/Book \u6f22.inkwarden");
    const QByteArray message = encodeSingleInstanceMessage(path);
    EXPECT_EQ(message, path.toUtf8() + '\n');
    EXPECT_EQ(decodeSingleInstanceMessage(message), path);
    // An empty path still sends its newline, which the decoder turns back into the empty path.
    EXPECT_EQ(encodeSingleInstanceMessage(QString()), QByteArray("\n"));
}

} // namespace
