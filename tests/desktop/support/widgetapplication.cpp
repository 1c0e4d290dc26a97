// The one QApplication of the widget tests, made before the first test on the
// offscreen platform, with the settings and the per-user data folders of the
// whole program pointed at temporary folders, so no test reads or writes the
// writer's own.

#include "support/appfixture.h"
#include "support/temporarysettings.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WidgetApplication : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_desktop";
            static char *argv[] = { name, nullptr };
            // Kept to the end of the process: widgets of a failed test may
            // still be alive when the environment is torn down.
            new QApplication(argc, argv);
            QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
            QCoreApplication::setApplicationName(QStringLiteral("Inkwarden"));
        }
        m_settings = std::make_unique<iw::test::TemporarySettings>();
        m_userData = std::make_unique<iw::test::TemporaryUserData>();
    }

    void TearDown() override
    {
        m_userData.reset();
        m_settings.reset();
    }

private:
    std::unique_ptr<iw::test::TemporarySettings> m_settings;
    std::unique_ptr<iw::test::TemporaryUserData> m_userData;
};

[[maybe_unused]] const ::testing::Environment *const kWidgetApplication
    = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

} // namespace
