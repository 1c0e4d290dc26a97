#include "app/settings/qsettingsstore.h"

#include "support/temporarysettings.h"

#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::app::settings::QSettingsStore;
using iw::test::TemporarySettings;

class SettingsStore : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(settings.realSettingsChange(), QString()); }

    TemporarySettings settings;
};

TEST_F(SettingsStore, KeepsAnAbsentKeyApartFromEmptyText)
{
    QSettingsStore store;
    store.setValue(u"shortcuts/file.open", QString());

    EXPECT_TRUE(store.contains(u"shortcuts/file.open"));
    ASSERT_TRUE(store.value(u"shortcuts/file.open").has_value());
    EXPECT_EQ(*store.value(u"shortcuts/file.open"), QString());

    EXPECT_FALSE(store.contains(u"shortcuts/file.save"));
    EXPECT_FALSE(store.value(u"shortcuts/file.save").has_value());
    store.remove(u"shortcuts/file.save");
    EXPECT_EQ(QSettings().allKeys(), QStringList { QStringLiteral("shortcuts/file.open") });
}

TEST_F(SettingsStore, RemovingAGroupRemovesEveryKeyBelowIt)
{
    QSettingsStore store;
    store.setValue(u"shortcuts/file.open", QStringLiteral("Ctrl+K"));
    store.setValue(u"shortcuts/edit.findInProject", QStringLiteral("Ctrl+Shift+F"));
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
    store.reset();

    QSettings file(settings.userFile(QStringLiteral("Inkwarden")), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("general/autoUpdateCheck")).toString(), QStringLiteral("false"));
}

} // namespace
