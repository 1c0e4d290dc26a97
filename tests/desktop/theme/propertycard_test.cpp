/*
 * Checks PropertyCard by sending it mouse events and reading back its signals, collapsed state,
 * header labels and static helpers. The mouse tests build a Shown, which puts one card into an
 * exposed window, and they click the card itself at the centre of its header. Signal spies are
 * attached once the set-up is done, so their counts cover just the steps under test. The last test
 * shows no window, as it only reads texts and state.
 */
#include "desktop/theme/propertycard.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::desktop::theme::PropertyCard;

// A card in a shown parent, so its header has a geometry to click.
struct Shown
{
    Shown(bool withBody, bool indented)
    {
        parent.resize(300, 200);
        auto *layout = new QVBoxLayout(&parent);
        card = new PropertyCard(QStringLiteral("Homeland"), &parent);
        if (withBody)
            card->setBody(new QLabel(QStringLiteral("The Marches")));
        card->setIndented(indented);
        layout->addWidget(card);
        layout->addStretch();
        parent.show();
        // Waits until the window is exposed, so the layout has placed the header before a test
        // asks for its centre. The ASSERT macros return from the function and cannot be used in a
        // constructor, so a failure here is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    QPoint headerPoint() const { return card->header()->geometry().center(); }

    QWidget parent;
    PropertyCard *card = nullptr;
};

TEST(PropertyCardTest, ClicksOnTheHeaderToggleOnlyACardWithABody)
{
    struct Case
    {
        const char *name;
        bool withBody;
        bool indented;
        // Signals expected from one click. A card starts expanded, so 1 also means that it ends
        // collapsed and 0 that it stays open.
        int toggles;
    };
    const Case cases[] = {
        { "plain card", true, false, 1 },
        { "draggable card", true, true, 1 },
        { "no body", false, false, 0 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Shown shown(row.withBody, row.indented);
        QSignalSpy changed(shown.card, &PropertyCard::collapsedChanged);
        EXPECT_EQ(shown.card->arrowButton()->isEnabled(), row.withBody);
        QTest::mouseClick(shown.card, Qt::LeftButton, {}, shown.headerPoint());
        EXPECT_EQ(changed.count(), row.toggles);
        EXPECT_EQ(shown.card->isCollapsed(), row.toggles == 1);
    }
    // setCollapsed changes even a card without a body, and only once.
    PropertyCard bare(QStringLiteral("Bare"));
    QSignalSpy changed(&bare, &PropertyCard::collapsedChanged);
    bare.setCollapsed(true);
    bare.setCollapsed(true);
    EXPECT_EQ(changed.count(), 1);
}

TEST(PropertyCardTest, ADoubleClickTogglesTwiceAndEndsAsItBegan)
{
    Shown shown(true, false);
    QSignalSpy changed(shown.card, &PropertyCard::collapsedChanged);
    QTest::mouseClick(shown.card, Qt::LeftButton, {}, shown.headerPoint());
    QTest::mouseDClick(shown.card, Qt::LeftButton, {}, shown.headerPoint());
    // Both calls together give two signals: expanded to collapsed, then back to expanded. An odd
    // count would leave the card collapsed.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(shown.card->isCollapsed());
}

TEST(PropertyCardTest, ADragReportsPositionsInTheParentAndDoesNotToggle)
{
    Shown shown(true, true);
    QSignalSpy dragged(shown.card, &PropertyCard::reorderDragged);
    QSignalSpy dropped(shown.card, &PropertyCard::reorderDropped);
    QSignalSpy changed(shown.card, &PropertyCard::collapsedChanged);
    const QPoint start = shown.headerPoint();
    // Goes past the platform's drag threshold whatever it is set to: with a distance of 10 the
    // pointer travels 40 pixels down.
    const QPoint end = start + QPoint(0, QApplication::startDragDistance() + 30);
    QTest::mousePress(shown.card, Qt::LeftButton, {}, start);
    // A move has no button that caused it, hence NoButton, but the left one is still held.
    // sendEvent delivers at once and does not take ownership, so the same event on the stack can
    // be sent again below.
    QMouseEvent move(QEvent::MouseMove, end, shown.card->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(shown.card, &move);
    QTest::mouseRelease(shown.card, Qt::LeftButton, {}, end);
    ASSERT_GE(dragged.count(), 1);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toPoint(), shown.card->mapToParent(end));
    EXPECT_EQ(changed.count(), 0);

    // A card that is not draggable does not drag.
    shown.card->setIndented(false);
    QTest::mousePress(shown.card, Qt::LeftButton, {}, start);
    QApplication::sendEvent(shown.card, &move);
    // Still the one signal of the first drag, so that single move must have reported exactly one
    // position.
    EXPECT_EQ(dragged.count(), 1);
}

TEST(PropertyCardTest, ThePreviewShowsOnlyWhileCollapsedAndTheStaticsCountCards)
{
    PropertyCard card(QStringLiteral("Notes"));
    card.setBody(new QLabel(QStringLiteral("x")));
    card.setTitle(QStringLiteral("Two  spaces\nand a line"));
    EXPECT_EQ(card.title(), QStringLiteral("Two spaces and a line"));
    const auto shownPreview = [&card] {
        for (QLabel *label : card.header()->findChildren<QLabel *>()) {
            if (label->text() == QStringLiteral("Two spaces and a line"))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(shownPreview());
    card.setCollapsed(true);
    EXPECT_TRUE(shownPreview());
    EXPECT_EQ(card.arrowButton()->toolTip(), QStringLiteral("Expand"));

    EXPECT_EQ(PropertyCard::expandCollapseLabel({}), QStringLiteral("Expand All"));
    EXPECT_FALSE(PropertyCard::anyExpanded({}));
    PropertyCard open(QStringLiteral("Open"));
    QSignalSpy openChanged(&open, &PropertyCard::collapsedChanged);
    QSignalSpy cardChanged(&card, &PropertyCard::collapsedChanged);
    // One card is collapsed and one expanded. A single expanded card is enough for "Collapse All",
    // and collapsing both then signals only from the one that changes.
    const std::vector<PropertyCard *> both { &card, &open };
    EXPECT_EQ(PropertyCard::expandCollapseLabel(both), QStringLiteral("Collapse All"));
    PropertyCard::setAllCollapsed(both, PropertyCard::anyExpanded(both));
    EXPECT_EQ(openChanged.count(), 1);
    EXPECT_EQ(cardChanged.count(), 0);
    EXPECT_EQ(PropertyCard::expandCollapseLabel(both), QStringLiteral("Expand All"));
}

} // namespace
