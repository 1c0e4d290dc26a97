// The Markdown preview's browser is made when its pane is first shown or
// the browser first asked for, not with the window, and is then the browser
// the pane always had.

#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/markdownpreview.h"

#include "support/windowfixture.h"

#include <DockWidget.h>

#include <QtTest/QTest>
#include <QtWidgets/QTextBrowser>

#include <functional>

#include <gtest/gtest.h>

namespace {

using iw::desktop::shell::MainWindow;
using iw::desktop::shell::MarkdownPreview;

class MarkdownPreviewTest : public iw::test::WindowTest
{ };

TEST_F(MarkdownPreviewTest, TheBrowserIsMadeWhenFirstNeededAndIsTheBrowserThePaneHad)
{
    // One row is one way to bring the browser into being. The checks after firstNeed are the same
    // for both rows, so the order of showing and asking must make no difference to the result.
    struct Case
    {
        const char *name;
        std::function<void(ads::CDockWidget &, MarkdownPreview &)> firstNeed;
    };
    const Case cases[] = {
        { "the dock is shown", [](ads::CDockWidget &dock, MarkdownPreview &) { dock.toggleView(true); } },
        { "the browser is asked for, then the dock shown",
            [](ads::CDockWidget &dock, MarkdownPreview &pane) {
                // An ASSERT inside a lambda returns from the lambda only. After a failure here the
                // dock stays closed and the loop below still goes on.
                ASSERT_NE(pane.browser(), nullptr);
                EXPECT_EQ(pane.findChildren<QTextBrowser *>().size(), 1);
                dock.toggleView(true);
            } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets its own window, because the one before leaves a browser in its pane and
        // the check for none would fail.
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ads::CDockWidget *dock = window.dock(QString::fromLatin1(iw::desktop::shell::markdownPreviewDockName));
        ASSERT_NE(dock, nullptr);
        ASSERT_TRUE(dock->isClosed());
        auto *pane = dynamic_cast<MarkdownPreview *>(dock->widget());
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->findChildren<QTextBrowser *>().isEmpty());

        row.firstNeed(*dock, *pane);
        // The children are searched before browser() is called again, since asking could itself
        // make the browser and hide that showing the dock had not.
        const QList<QTextBrowser *> made = pane->findChildren<QTextBrowser *>();
        // In the second case the browser exists before the dock is shown, so a count of one also
        // means that showing it added no other.
        ASSERT_EQ(made.size(), 1);
        QTextBrowser *browser = made.first();
        EXPECT_EQ(pane->browser(), browser);
        EXPECT_TRUE(browser->isVisible());
        // It fills the pane once the pane's layout has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return browser->geometry() == pane->rect(); }));
        EXPECT_TRUE(browser->isReadOnly());
        EXPECT_FALSE(browser->openLinks());
        EXPECT_EQ(browser->placeholderText(),
            QStringLiteral("Turn on View ▸ Markdown Source Mode to preview the rendered Markdown here."));
        EXPECT_EQ(browser->accessibleName(), QStringLiteral("Markdown Preview"));
    }
}

} // namespace
