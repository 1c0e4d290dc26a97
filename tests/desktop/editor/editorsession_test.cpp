#include "desktop/editor/editormodule.h"

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "support/baremodulecontext.h"

#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::frame::EditorSession;

// A window of one workspace with one document, no docks and no dialogs
// shown.
class OneDocumentWindow final : public iw::test::BareModuleContext
{
public:
    OneDocumentWindow()
    {
        auto document = std::make_unique<iw::core::document::Document>(
            documentId, iw::core::document::DocumentKind::prose, QStringLiteral("Chapter One"));
        document->setBody(QStringLiteral("It was late."));
        m_workspace->project().addObject(std::move(document));
    }

    const ContentId documentId = ContentId::create();
};

// What the window heard through the session, in order.
struct HeardFromSession
{
    QStringList calls;
    int words = -1;
    std::vector<ContentId> committed;
};

class EditorSessionTest : public ::testing::Test
{
protected:
    EditorSessionTest()
    {
        iw::desktop::frame::ModuleContributions contributions;
        m_module.contribute(contributions);
        m_session = contributions.editorSession;
        m_editorDock = contributions.docks.front().create;
    }
    ~EditorSessionTest() override { delete m_pane; }

    // The Editor dock's pane, as the window builds it.
    void makeEditor() { m_pane = m_editorDock(); }
    void observe()
    {
        m_session->observe({ [this] { m_heard.calls << QStringLiteral("undo"); },
            [this] { m_heard.calls << QStringLiteral("pending"); }, [this](int words) { m_heard.words = words; },
            [this](ContentId document) { m_heard.committed.push_back(document); } });
    }
    QString body() const
    {
        return m_context.m_workspace->project().objectAs<iw::core::document::Document>(m_context.documentId)->body();
    }

    OneDocumentWindow m_context;
    iw::desktop::editor::EditorModule m_module { m_context };
    EditorSession *m_session = nullptr;
    std::function<QWidget *()> m_editorDock;
    QWidget *m_pane = nullptr;
    HeardFromSession m_heard;
};

TEST_F(EditorSessionTest, BeforeTheEditorIsMadeTheSessionShowsNothingAndDoesNothing)
{
    ASSERT_NE(m_session, nullptr);
    observe();
    m_session->setWorkspace(m_context.workspace());
    m_session->showDocument(m_context.documentId);
    m_session->reloadCodexNames();
    EXPECT_EQ(m_session->widget(), nullptr);
    EXPECT_TRUE(m_session->shownDocument().isNull());
    EXPECT_FALSE(m_session->hasPendingEdits());
    EXPECT_TRUE(m_session->shownTitle().isEmpty());
    EXPECT_TRUE(m_heard.calls.isEmpty());
    m_session->release();
    EXPECT_EQ(body(), QStringLiteral("It was late."));
}

TEST_F(EditorSessionTest, TypingReachesTheObserversUntilTheSessionIsReleased)
{
    makeEditor();
    QWidget *editor = m_session->widget();
    ASSERT_NE(editor, nullptr);
    observe();
    m_session->showDocument(m_context.documentId);
    EXPECT_EQ(m_session->shownDocument(), m_context.documentId);
    EXPECT_EQ(m_session->shownTitle(), QStringLiteral("Chapter One"));

    auto *text = qobject_cast<QTextEdit *>(editor);
    ASSERT_NE(text, nullptr);
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" Rain"));
    ASSERT_TRUE(m_session->hasPendingEdits());
    // The modified mark is set before the Edit menu is relabelled.
    ASSERT_GE(m_heard.calls.size(), 2);
    const qsizetype pending = m_heard.calls.indexOf(QStringLiteral("pending"));
    ASSERT_GE(pending, 0);
    EXPECT_EQ(m_heard.calls.value(pending + 1), QStringLiteral("undo"));
    // The count waits for typing to pause, then counts what is shown.
    EXPECT_EQ(m_heard.words, -1);
    QTRY_COMPARE(m_heard.words, 4);
    EXPECT_EQ(body(), QStringLiteral("It was late."));

    // Committed, the typing is one step of the project's history and the
    // session holds none.
    const int stepsBefore = m_context.m_workspace->undoStack().undoCount();
    m_context.m_navigation.commitEditorText();
    EXPECT_EQ(body(), QStringLiteral("It was late. Rain"));
    EXPECT_EQ(m_context.m_workspace->undoStack().undoCount(), stepsBefore + 1);
    EXPECT_FALSE(m_session->hasPendingEdits());
    // The trees hear of it, to show the new title and figures.
    EXPECT_EQ(m_heard.committed, std::vector<ContentId> { m_context.documentId });

    // The window goes: nothing the editor does afterwards reaches the
    // window or the project.
    m_session->release();
    EXPECT_EQ(m_session->widget(), nullptr);
    EXPECT_TRUE(m_session->shownDocument().isNull());
    m_heard = {};
    QTest::keyClicks(editor, QStringLiteral(" more"));
    QTest::qWait(400);
    EXPECT_TRUE(m_heard.calls.isEmpty());
    EXPECT_EQ(m_heard.words, -1);
    m_context.m_navigation.commitEditorText();
    EXPECT_EQ(body(), QStringLiteral("It was late. Rain"));
    EXPECT_TRUE(m_heard.committed.empty());
}

} // namespace
