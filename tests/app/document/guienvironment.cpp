// Rich-text conversion needs Qt Gui (fonts, QTextDocument). A global test
// environment makes sure the test program's one application object exists
// before the first test runs, through the shared ensureApplication(), which
// creates a QGuiApplication on the offscreen platform only when no
// application exists yet. Tests that need it no longer depend on another
// test having run first.

#include "support/appfixture.h"

#include <gtest/gtest.h>

namespace {

class GuiApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { iw::test::ensureApplication(); }
};

// Registered during static initialisation, before gtest_main runs the tests;
// gtest owns the environment.
[[maybe_unused]] ::testing::Environment *const guiEnvironment
    = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

} // namespace
