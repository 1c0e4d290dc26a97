#pragma once

// A plugins folder of every kind of file the plug-in host meets, for the
// host's tests in the service layer and the desktop's. The fixture plug-ins
// (tests/app/plugin/fixtures) are built into IW_TEST_PLUGIN_FIXTURE_DIR,
// which the test program defines with IW_TEST_PLUGIN_SUFFIX.

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace iw::test {

inline QString pluginFixturePath(const char *behaviour)
{
    return QStringLiteral(IW_TEST_PLUGIN_FIXTURE_DIR "/") + QString::fromLatin1(behaviour)
        + QStringLiteral(IW_TEST_PLUGIN_SUFFIX);
}

// The files are named so that file-name order is the order below: the
// fixture plug-ins by behaviour, a file that is no library, a text file and
// a folder named like a library.
class PluginFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(m_dir.isValid());
        folder = QDir(m_dir.path()).filePath(QStringLiteral("plugins"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::pair<const char *, const char *> copies[] = {
            { "a-contributing", "contributing" },
            { "b-oldapi", "oldapi" },
            { "c-throwsstd", "throwsstd" },
            { "d-throwsint", "throwsint" },
            { "e-throwsinfo", "throwsinfo" },
            { "f-foreign", "foreign" },
            { "g-throwsctor", "throwsctor" },
        };
        for (const auto &[name, behaviour] : copies) {
            ASSERT_TRUE(QFile::copy(pluginFixturePath(behaviour), pathOf(name)))
                << pluginFixturePath(behaviour).toStdString();
        }
        writeFile(pathOf("h-broken"), "not a shared library at all");
        writeFile(QDir(folder).filePath(QStringLiteral("notes.txt")), "read me");
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("i-folder") + QStringLiteral(IW_TEST_PLUGIN_SUFFIX)));
        qunsetenv("IW_TEST_PLUGINS_STARTED");
    }

    QString pathOf(const char *name) const
    {
        return QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(IW_TEST_PLUGIN_SUFFIX));
    }
    QString fileName(const char *name) const
    {
        return QString::fromLatin1(name) + QStringLiteral(IW_TEST_PLUGIN_SUFFIX);
    }

    QTemporaryDir m_dir;
    QString folder;
};

} // namespace iw::test
