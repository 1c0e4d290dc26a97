/*
 * Pins down what a ProjectSession tells, and in which order, when its project ends or another
 * takes its place. A table of endings runs through one parameterised test, which records the
 * signals as strings and compares them with the list in the row. The listeners there also ask the
 * session for its workspace while they are being told, so the state at each signal is checked as
 * well as the order. A second test starts from a session that is already closed.
 */
#include "app/workspace/projectsession.h"

#include "app/events/projectevents.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::app::workspace::ProjectSession;
using iw::app::workspace::Workspace;

// A blank workspace holding one document of that title, so a listener can
// show it reads the project it is told of.
std::unique_ptr<Workspace> sessionWorkspace(const QString &title)
{
    auto workspace = std::make_unique<Workspace>();
    workspace->project().addObject(std::make_unique<iw::core::document::Document>(
        iw::core::foundation::ContentId::create(), iw::core::document::DocumentKind::prose, title));
    return workspace;
}

// The titles of the project's documents, joined.
QString sessionTitles(const Workspace &workspace)
{
    QStringList titles;
    for (const auto id : workspace.project().objectIds()) {
        if (const auto *document = workspace.project().objectAs<iw::core::document::Document>(id))
            titles.append(document->title());
    }
    return titles.join(QLatin1Char(','));
}

struct SessionEnding
{
    // Becomes the last part of the test's name through the generator at the end of the table, so
    // it must be unique and hold just letters, digits and underscores.
    const char *name;
    // Ends the first project; `session` may be reset.
    std::function<std::unique_ptr<Workspace>(std::unique_ptr<ProjectSession> &session)> end;
    QStringList told;
    bool handedBack;
};

class ProjectSessionTable : public ::testing::TestWithParam<SessionEnding>
{ };

TEST_P(ProjectSessionTable, AboutToCloseComesFirstWithTheProjectWholeAndConnected)
{
    const SessionEnding &row = GetParam();
    auto session = std::make_unique<ProjectSession>(sessionWorkspace(QStringLiteral("Old")));
    Workspace *first = session->workspace();
    // Turns null by itself when the events object is destroyed. That shows whether the old
    // workspace is gone without touching `first`, which may dangle by then.
    QPointer<QObject> firstEvents = &first->events();
    // A listener of the old project's own events: still connected while the
    // session tells of its end.
    int firstEventsTold = 0;
    QObject::connect(&first->events(), &QObject::objectNameChanged, [&] { ++firstEventsTold; });

    // Destroyed before `session`, being declared after it. A session that outlives the call must
    // therefore be disconnected before the test ends, or its destructor would append to a dead
    // list.
    QStringList told;
    // The listeners can't go through `session`: reset() empties the unique_ptr before it deletes
    // the object, so get() would be null while the destructor tells of the end.
    const ProjectSession *raw = session.get();
    QObject::connect(raw, &ProjectSession::aboutToClose, [&](Workspace *closing) {
        told.append(QStringLiteral("aboutToClose %1").arg(sessionTitles(*closing)));
        EXPECT_EQ(closing, first);
        EXPECT_EQ(raw->workspace(), first);
        // Fires objectNameChanged, because the name differs from the empty one before it. The
        // count of 1 checked below thus proves that the old project's connections still worked at
        // this point.
        first->events().setObjectName(QStringLiteral("told"));
    });
    QObject::connect(raw, &ProjectSession::closed, [&] {
        told.append(QStringLiteral("closed"));
        EXPECT_NE(raw->workspace(), first);
    });
    QObject::connect(raw, &ProjectSession::replaced, [&](Workspace *opened) {
        told.append(QStringLiteral("replaced %1").arg(sessionTitles(*opened)));
        EXPECT_EQ(raw->workspace(), opened);
    });

    const std::unique_ptr<Workspace> old = row.end(session);
    // The session that goes at the end of the test tells of its own close.
    if (session)
        session->disconnect();
    EXPECT_EQ(told, row.told);
    EXPECT_EQ(firstEventsTold, 1);
    EXPECT_EQ(old != nullptr, row.handedBack);
    if (old) {
        EXPECT_EQ(old.get(), first);
        EXPECT_EQ(sessionTitles(*old), QStringLiteral("Old"));
    } else {
        // Nothing was handed back, so the session must have destroyed the workspace and its events
        // with it.
        EXPECT_TRUE(firstEvents.isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, ProjectSessionTable,
    ::testing::Values(
        SessionEnding { "Replaced",
            [](std::unique_ptr<ProjectSession> &session) {
                return session->replace(sessionWorkspace(QStringLiteral("New")));
            },
            { QStringLiteral("aboutToClose Old"), QStringLiteral("closed"), QStringLiteral("replaced New") }, true },
        SessionEnding { "Closed",
            [](std::unique_ptr<ProjectSession> &session) {
                session->close();
                EXPECT_EQ(session->workspace(), nullptr);
                // A second close tells nothing.
                session->close();
                return std::unique_ptr<Workspace>();
            },
            { QStringLiteral("aboutToClose Old"), QStringLiteral("closed") }, false },
        SessionEnding { "Destroyed",
            [](std::unique_ptr<ProjectSession> &session) {
                // Destroying a session with an open project has to tell the same two signals as
                // close().
                session.reset();
                return std::unique_ptr<Workspace>();
            },
            { QStringLiteral("aboutToClose Old"), QStringLiteral("closed") }, false }),
    [](const ::testing::TestParamInfo<SessionEnding> &ending) { return std::string(ending.param.name); });

TEST(ProjectSession, AClosedSessionTakesANewProjectWithoutTellingOfAnEnd)
{
    ProjectSession session(sessionWorkspace(QStringLiteral("Old")));
    session.close();
    QStringList told;
    // Connected after close(), so `told` holds just what replace() brings about.
    QObject::connect(&session, &ProjectSession::aboutToClose, [&] { told.append(QStringLiteral("aboutToClose")); });
    QObject::connect(&session, &ProjectSession::closed, [&] { told.append(QStringLiteral("closed")); });
    QObject::connect(&session, &ProjectSession::replaced, [&] { told.append(QStringLiteral("replaced")); });
    EXPECT_EQ(session.replace(sessionWorkspace(QStringLiteral("New"))), nullptr);
    EXPECT_EQ(told, QStringList { QStringLiteral("replaced") });
    EXPECT_EQ(sessionTitles(*session.workspace()), QStringLiteral("New"));
    // `told` is destroyed before `session`, whose destructor would otherwise call the lambdas that
    // refer to it.
    session.disconnect();
}

} // namespace
