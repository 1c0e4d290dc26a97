/*
 * Checks a settings store that keeps text in QSettings under slash-separated keys. The tests widen
 * step by step: one store alone, then a plain QSettings beside it, then the file on disk, then a
 * second process. For that last step two tests work as a pair: one writes values, starts a child
 * and passes it a folder and a key list through environment variables, and the disabled one runs
 * in that child and prints what it reads for the first to search. The fixture owns the temporary
 * settings and ends each of its tests by asking whether the real ones changed.
 */
#include "app/settings/qsettingsstore.h"

#include "support/appfixture.h"
#include "support/temporarysettings.h"
#include "support/testchild.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using iw::app::settings::QSettingsStore;
using iw::test::TemporarySettings;

class SettingsStore : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has left the test body early. An empty text is the only answer that
    // passes.
    void TearDown() override { EXPECT_EQ(settings.realSettingsChange(), QString()); }

    // As a member it is built before the test body and destroyed after TearDown, so it outlives
    // the stores the tests create.
    TemporarySettings settings;
};

TEST_F(SettingsStore, KeepsAnAbsentKeyApartFromEmptyText)
{
    QSettingsStore store;
    store.setValue(u"shortcuts/file.open", QString());

    EXPECT_TRUE(store.contains(u"shortcuts/file.open"));
    // Has to be fatal, because the next line dereferences the optional.
    ASSERT_TRUE(store.value(u"shortcuts/file.open").has_value());
    EXPECT_EQ(*store.value(u"shortcuts/file.open"), QString());

    EXPECT_FALSE(store.contains(u"shortcuts/file.save"));
    EXPECT_FALSE(store.value(u"shortcuts/file.save").has_value());
    // Removing an absent key must neither create it nor touch its neighbour, which the exact key
    // list below confirms.
    store.remove(u"shortcuts/file.save");
    EXPECT_EQ(QSettings().allKeys(), QStringList { QStringLiteral("shortcuts/file.open") });
}

TEST_F(SettingsStore, RemovingAGroupRemovesEveryKeyBelowIt)
{
    QSettingsStore store;
    store.setValue(u"shortcuts/file.open", QStringLiteral("Ctrl+K"));
    store.setValue(u"shortcuts/edit.findInProject", QStringLiteral("Ctrl+Shift+F"));
    // Lies outside the removed group and has to survive, so a removal that clears too much is
    // noticed.
    store.setValue(u"toolbars/main/save", QStringLiteral("0"));

    store.remove(u"shortcuts");

    EXPECT_FALSE(store.contains(u"shortcuts/file.open"));
    EXPECT_FALSE(store.contains(u"shortcuts/edit.findInProject"));
    EXPECT_EQ(store.value(u"toolbars/main/save"), QStringLiteral("0"));
}

// The store keeps no cache and addresses the same values as a plain
// QSettings: what one writes the other reads, booleans as "true".
TEST_F(SettingsStore, SharesItsValuesWithAPlainQSettings)
{
    QSettingsStore store;
    {
        QSettings direct;
        direct.setValue(QStringLiteral("migration/fromInkwell"), true);
        direct.setValue(QStringLiteral("editor/fontSize"), 14);
    }
    EXPECT_EQ(store.value(u"migration/fromInkwell"), QStringLiteral("true"));
    EXPECT_EQ(store.value(u"editor/fontSize"), QStringLiteral("14"));

    store.setValue(u"appearance/theme", QStringLiteral("Sepia"));
    EXPECT_EQ(QSettings().value(QStringLiteral("appearance/theme")).toString(), QStringLiteral("Sepia"));
}

TEST_F(SettingsStore, ValuesReachTheCurrentProductsFileWhenTheStoreGoes)
{
    auto store = std::make_unique<QSettingsStore>();
    store->setValue(u"general/autoUpdateCheck", QStringLiteral("false"));
    // Destroying the store is the step under test: the value has to be in the file before that
    // file is opened by its path.
    store.reset();

    // The spelling the file gives back to every later reader.
    QSettings file(settings.userFile(QStringLiteral("Inkwarden")), QSettings::IniFormat);
    // Written as general but read as General: Qt stores a group spelled that way in any letter
    // case as [%General], because plain [General] holds the keys without a group.
    EXPECT_EQ(file.value(QStringLiteral("General/autoUpdateCheck")).toString(), QStringLiteral("false"));
}

// What a later run of the program reads: a second process, with no cache of
// the file this one wrote, reads each key back through a store of its own.
TEST_F(SettingsStore, ValuesSurviveARestart)
{
    struct RestartCase
    {
        const char *name;
        const char *key;
        const char *value;
    };
    const RestartCase cases[] = {
        { "a key of the general group", "general/autoUpdateCheck", "false" },
        { "the general group in capitals", "GENERAL/lastCheck", "2026-01-02" },
        { "a key of another group", "appearance/theme", "Sepia" },
        { "empty text", "shortcuts/file.open", "" },
        { "a name without a group", "firstRun", "done" },
    };
    {
        // The inner scope destroys the store, so its values are written out before the child
        // starts.
        QSettingsStore store;
        for (const RestartCase &c : cases)
            store.setValue(QString::fromLatin1(c.key), QString::fromUtf8(c.value));
    }
    QStringList keys;
    for (const RestartCase &c : cases)
        keys.append(QString::fromLatin1(c.key));
    const std::unique_ptr<QProcess> child = iw::test::startTestChild(QStringLiteral("DISABLED_SettingsChild.*"),
        { { QStringLiteral("IW_SETTINGS_FOLDER"), settings.path() },
            { QStringLiteral("IW_SETTINGS_KEYS"), keys.join(u'\n') } });
    ASSERT_TRUE(child->waitForFinished(60000));
    // This alone proves little, since the child also succeeds when it prints an absent key. The
    // line-by-line search below checks the values.
    ASSERT_EQ(child->exitCode(), 0);
    const QString printed = QString::fromUtf8(child->readAllStandardOutput());
    for (const RestartCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The brackets make empty text visible: shortcuts/file.open must appear as "read
        // shortcuts/file.open=[]", which differs from an absent line.
        const QString line
            = QStringLiteral("read %1=[%2]\n").arg(QString::fromLatin1(c.key), QString::fromUtf8(c.value));
        EXPECT_TRUE(printed.contains(line)) << printed.toStdString();
    }
}

// Runs only inside the child process the test above starts: reads each key of
// IW_SETTINGS_KEYS (one a line) through a store on the settings folder
// IW_SETTINGS_FOLDER and prints "read <key>=[<value>]", or "absent <key>".
TEST(DISABLED_SettingsChild, PrintsWhatAStoreReads)
{
    iw::test::ensureApplication();
    const QString folder = qEnvironmentVariable("IW_SETTINGS_FOLDER");
    // Stops a run without the variable before any path is set or any store is opened.
    ASSERT_FALSE(folder.isEmpty());
    // QSettings::setPath affects only objects created afterwards, so both formats and both scopes
    // are redirected before the store is made.
    for (const QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat }) {
        QSettings::setPath(format, QSettings::UserScope, QDir(folder).filePath(QStringLiteral("user")));
        QSettings::setPath(format, QSettings::SystemScope, QDir(folder).filePath(QStringLiteral("system")));
    }
    const QSettingsStore store;
    for (const QString &key : qEnvironmentVariable("IW_SETTINGS_KEYS").split(u'\n')) {
        const std::optional<QString> value = store.value(key);
        const QString line
            = value ? QStringLiteral("read %1=[%2]\n").arg(key, *value) : QStringLiteral("absent %1\n").arg(key);
        std::fputs(line.toUtf8().constData(), stdout);
    }
    std::fflush(stdout);
}

} // namespace
