// The one QGuiApplication of the test_app executable. Rich-text conversion
// needs Qt Gui (fonts, QTextDocument), so a global test environment creates
// the application before the first test and destroys it after the last.
// Other test files must not create another application; they can rely on
// this one (QCoreApplication::instance() is set while tests run).

#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return; // someone else made one; use it
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }

    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[9] = "test_app";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_application;
};

// Registered during static initialisation, before gtest_main runs the tests;
// gtest owns the environment.
[[maybe_unused]] ::testing::Environment *const guiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

} // namespace
