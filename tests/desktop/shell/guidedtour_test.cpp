// The tour overlay over the real window: the steps it shows, the buttons,
// the spotlight and where the card goes.

#include "desktop/shell/guidedtour.h"
#include "desktop/shell/helpmodule.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/welcomedialog.h"

#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

namespace {

using iw::desktop::shell::GuidedTour;
using iw::desktop::shell::MainWindow;
using iw::desktop::shell::TourStep;

// Ends the modal answers after each test, so that one set up for a dialog that did not open cannot
// act on a dialog of the next test.
class GuidedTourTest : public iw::test::WindowTest
{
protected:
    void TearDown() override { iw::test::stopModalAnswers(); }
};

// Starts the tour through the help command and walks it with mouse clicks, collecting the card's
// title before each click so that the order of the steps is checked as one list.
TEST_F(GuidedTourTest, TheHelpEntryWalksTheEightStepsAndEnds)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.commandAction(QStringLiteral("help.tour"))->trigger();
    GuidedTour *tour = window.module<iw::desktop::shell::HelpModule>()->tour();
    ASSERT_NE(tour, nullptr);
    QSignalSpy finished(tour, &GuidedTour::finished);
    // A child laid over the whole window, not a window of its own: a
    // translucent window is drawn black where no compositor runs.
    EXPECT_FALSE(tour->isWindow());
    EXPECT_EQ(tour->geometry(), window.rect());
    EXPECT_TRUE(window.rect().contains(tour->highlight())) << tour->highlight().x() << "," << tour->highlight().y();
    // The overlay has to follow the window's size; processEvents delivers what the resize left
    // pending before the two rectangles are compared.
    window.resize(window.size() + QSize(40, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(tour->geometry(), window.rect());
    EXPECT_EQ(tour->titleLabel()->text(), QStringLiteral("Codex"));
    EXPECT_EQ(tour->counterLabel()->text(), QStringLiteral("1 of 8"));
    EXPECT_FALSE(tour->backButton()->isEnabled());
    // Back on the first step changes nothing.
    QTest::mouseClick(tour->backButton(), Qt::LeftButton);
    EXPECT_EQ(tour->currentStep(), 0);

    QStringList titles;
    // Ends after eight clicks or at the finished signal, whichever comes first, so a tour that
    // ends early gives a shorter title list and no click on a finished tour.
    for (int i = 0; i < 8 && finished.isEmpty(); ++i) {
        titles << tour->titleLabel()->text();
        // Index 7 is the eighth and last step, the one place where the next button must read
        // Finish.
        if (i == 7) {
            EXPECT_EQ(tour->nextButton()->text(), QStringLiteral("Finish"));
        }
        QTest::mouseClick(tour->nextButton(), Qt::LeftButton);
    }
    EXPECT_EQ(titles,
        QStringList({ QStringLiteral("Codex"), QStringLiteral("Editor"), QStringLiteral("Inspector"),
            QStringLiteral("Timeline"), QStringLiteral("Maps"), QStringLiteral("Board & Submissions"),
            QStringLiteral("AI"), QStringLiteral("Statistics") }));
    EXPECT_EQ(finished.count(), 1);
    // It deletes itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No event loop runs here, so the deferred delete was sent by hand just above; the module must
    // already have let go of its pointer.
    EXPECT_EQ(window.module<iw::desktop::shell::HelpModule>()->tour(), nullptr);
}

TEST_F(GuidedTourTest, TheWelcomeLinkStartsTheTourOverTheWindow)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Set up before showWelcome because the dialog is modal: the click has to come from inside its
    // event loop.
    iw::test::whenModalOpens<iw::desktop::shell::WelcomeDialog>([](iw::desktop::shell::WelcomeDialog *dialog) {
        // The link is recognised by its caption, so a changed caption means no click and no tour
        // for the checks below.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Take a quick tour of the workspace"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    window.showWelcome();
    GuidedTour *tour = window.module<iw::desktop::shell::HelpModule>()->tour();
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->parentWidget(), &window);
    EXPECT_EQ(tour->counterLabel()->text(), QStringLiteral("1 of 8"));
    QTest::mouseClick(tour->skipButton(), Qt::LeftButton);
}

// Of the three steps only the middle one names a dock that exists. The tour therefore begins at
// index 1, which the counter shows as 2 of 3, and both the way back and the way forward lead to
// missing docks.
TEST_F(GuidedTourTest, MissingDocksAreSkippedAndClosedOnesOpened)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ads::CDockWidget *preview = window.dock(QStringLiteral("Markdown Preview"));
    ASSERT_TRUE(preview->isClosed());
    // Built directly rather than through the help command so that the test can pass its own steps.
    // The window is its Qt parent and owns it, so nothing here deletes it.
    auto *tour = new GuidedTour(window.dockManager(), &window);
    QSignalSpy finished(tour, &GuidedTour::finished);
    tour->start({
        { QStringLiteral("No Such Panel"), QStringLiteral("Gone"), QString() },
        { QStringLiteral("Markdown Preview"), QStringLiteral("Preview"), QString() },
        { QStringLiteral("Also Missing"), QStringLiteral("Gone too"), QString() },
    });
    // The counter still counts every step.
    EXPECT_EQ(tour->counterLabel()->text(), QStringLiteral("2 of 3"));
    // Back is enabled by position alone: the current index is 1, although the step before it has
    // no dock to show.
    EXPECT_TRUE(tour->backButton()->isEnabled());
    EXPECT_FALSE(preview->isClosed());
    const QRect lit = tour->highlight();
    EXPECT_EQ(lit.size(), preview->size());
    // The card is beside the spotlight, inside the overlay.
    const QRect card = tour->card()->geometry();
    // The card keeps a margin of 14 pixels at both sides. In an overlay 800 pixels wide its left
    // edge is at least 14 and its right edge at most 786.
    EXPECT_GE(card.left(), 14);
    EXPECT_LE(card.right(), tour->width() - 14);
    // A card that overlaps the spotlight in height is accepted only when it sits at the top margin
    // of 14 pixels.
    EXPECT_TRUE(card.top() >= lit.bottom() || card.bottom() <= lit.top() || card.top() == 14);

    // Back finds no earlier dock: nothing changes; Next past the end finishes.
    QTest::mouseClick(tour->backButton(), Qt::LeftButton);
    EXPECT_EQ(tour->currentStep(), 1);
    QTest::mouseClick(tour->nextButton(), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(GuidedTourTest, NoStepsFinishesAtOnce)
{
    MainWindow window;
    auto *tour = new GuidedTour(window.dockManager(), &window);
    // The spy has to be connected before start, because with no steps the signal comes during that
    // call; a later spy would count 0.
    QSignalSpy finished(tour, &GuidedTour::finished);
    tour->start({});
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(tour->isVisible());
}

} // namespace
