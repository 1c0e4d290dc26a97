// A saved dock layout rewritten to open only some docks: restored by the
// docking library, it opens the same docks with the same tabs in front as
// showing and hiding the docks themselves and saving the layout, while no
// dock is shown to make it.

#include "desktop/shell/dockstate.h"

#include <QtCore/QEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>

#include <DockAreaWidget.h>
#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using iw::desktop::shell::dockStateShowingOnly;

// Two areas side by side: Alpha, Beta and Gamma as tabs on the left (Alpha
// in front), Delta and Epsilon on the right (Delta in front).
class DockStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = new ads::CDockManager(&m_window);
        ads::CDockAreaWidget *left = nullptr;
        ads::CDockAreaWidget *right = nullptr;
        for (const char *name : { "Alpha", "Beta", "Gamma", "Delta", "Epsilon" }) {
            auto *dock = new ads::CDockWidget(QString::fromLatin1(name));
            dock->setWidget(new QLabel(QString::fromLatin1(name)));
            const bool onLeft = QByteArray(name) < QByteArray("Delta");
            ads::CDockAreaWidget *&area = onLeft ? left : right;
            if (area)
                m_manager->addDockWidgetTabToArea(dock, area);
            else
                area = m_manager->addDockWidget(onLeft ? ads::LeftDockWidgetArea : ads::RightDockWidgetArea, dock);
        }
        left->setCurrentIndex(0);
        right->setCurrentIndex(0);
        m_window.resize(600, 400);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_base = m_manager->saveState();
    }

    // Each dock: whether it is open, and the dock in front of its area when
    // the area shows any.
    std::map<QString, std::pair<bool, QString>> arrangement() const
    {
        std::map<QString, std::pair<bool, QString>> seen;
        for (ads::CDockWidget *dock : m_manager->dockWidgetsMap()) {
            ads::CDockAreaWidget *area = dock->dockAreaWidget();
            const bool anyOpen = area && area->openDockWidgetsCount() > 0;
            seen[dock->objectName()]
                = { !dock->isClosed(), anyOpen ? area->currentDockWidget()->objectName() : QString() };
        }
        return seen;
    }

    // The arrangement the library makes when each dock is shown or hidden,
    // in the order of its map, from the base layout.
    std::map<QString, std::pair<bool, QString>> arrangementByShowing(const QStringList &shown)
    {
        m_manager->restoreState(m_base);
        for (ads::CDockWidget *dock : m_manager->dockWidgetsMap())
            dock->toggleView(shown.contains(dock->objectName()));
        const QByteArray made = m_manager->saveState();
        m_manager->restoreState(m_base);
        m_manager->restoreState(made);
        return arrangement();
    }

    QMainWindow m_window;
    ads::CDockManager *m_manager = nullptr;
    QByteArray m_base;
};

// Counts the show events of the widgets it watches.
class ShowCounter : public QObject
{
public:
    int shows = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(DockStateTest, RestoredRewrittenLayoutMatchesShowingTheDocks)
{
    struct Row
    {
        const char *name;
        QStringList shown;
    };
    const Row rows[] = {
        { "one dock of each area, neither in front", { QStringLiteral("Beta"), QStringLiteral("Epsilon") } },
        { "two tabs of one area, the other area closed", { QStringLiteral("Gamma"), QStringLiteral("Alpha") } },
        { "every dock",
            { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Delta"),
                QStringLiteral("Epsilon") } },
        { "no dock", {} },
        { "a name no dock has", { QStringLiteral("Delta"), QStringLiteral("Zeta") } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto expected = arrangementByShowing(row.shown);

        m_manager->restoreState(m_base);
        ShowCounter counter;
        for (ads::CDockWidget *dock : m_manager->dockWidgetsMap())
            dock->installEventFilter(&counter);
        const QByteArray rewritten = dockStateShowingOnly(m_base, row.shown);
        EXPECT_EQ(counter.shows, 0);
        ASSERT_FALSE(rewritten.isEmpty());
        ASSERT_TRUE(m_manager->restoreState(rewritten));
        EXPECT_EQ(arrangement(), expected);

        // A layout saved without compression is read and given back so.
        const QByteArray plain = dockStateShowingOnly(qUncompress(m_base), row.shown);
        EXPECT_TRUE(plain.startsWith("<?xml"));
        m_manager->restoreState(m_base);
        ASSERT_TRUE(m_manager->restoreState(plain));
        EXPECT_EQ(arrangement(), expected);
    }
}

TEST_F(DockStateTest, AnUnreadableLayoutGivesNothing)
{
    const QByteArray xml = qUncompress(m_base);
    const std::pair<const char *, QByteArray> rows[] = {
        { "empty", QByteArray() },
        { "not compressed and not XML", QByteArray("layout") },
        { "cut short", xml.left(xml.size() / 2) },
        { "compressed, then cut short", m_base.left(m_base.size() / 2) },
    };
    for (const auto &[name, state] : rows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(dockStateShowingOnly(state, { QStringLiteral("Alpha") }).isEmpty());
    }
}

} // namespace
