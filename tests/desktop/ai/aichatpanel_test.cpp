/*
 * Exercises the AI chat panel on its own, with settings held in memory and no AI service behind
 * it. Sending makes the panel emit actRequested with the whole conversation and turn busy; the
 * tests then take the part of the receiver and call finishRequest and appendAssistantReply by
 * hand. A request must be finished before the next one can be sent, because the input stays
 * disabled until then. Message boxes are answered by handlers installed before the call that opens
 * them.
 */
#include "desktop/ai/aichatpanel.h"

#include "app/ai/personas.h"
#include "support/loopbackhttp.h"
#include "support/memorysettings.h"
#include "support/modalanswers.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

namespace {

using iw::desktop::ai::AiChatPanel;
using Conversation = std::vector<iw::app::ai::AiMessage>;

class AiChatPanelTest : public ::testing::Test
{
protected:
    // Endpoint and model are filled in before the panel gets the settings, so each test starts
    // with a configured provider; a test that needs an unconfigured one empties a value
    // afterwards.
    void SetUp() override
    {
        settings.values[QStringLiteral("ai/endpoint")] = QStringLiteral("http://127.0.0.1:9/v1/chat/completions");
        settings.values[QStringLiteral("ai/model")] = QStringLiteral("test-model");
        panel.setSettings(&settings);
    }
    // A handler still waiting for a message box must not carry over and answer one in the next
    // test.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // Sends through the Return key and returns the emitted conversation, or an empty one unless
    // exactly one signal came, so a caller's size check fails before anything is indexed. The
    // panel is left busy: call finishRequest before sending again.
    Conversation sendText(const QString &text)
    {
        QSignalSpy spy(&panel, &AiChatPanel::actRequested);
        panel.input()->setText(text);
        QTest::keyClick(panel.input(), Qt::Key_Return);
        if (spy.count() != 1)
            return {};
        return spy.at(0).at(0).value<Conversation>();
    }

    // Declared before the panel, which is given its address, so that it is destroyed after the
    // panel.
    iw::test::MemorySettings settings;
    AiChatPanel panel;
};

TEST_F(AiChatPanelTest, SendingTrimsTheTextAndEmitsSystemAndUserAndGoesBusy)
{
    QSignalSpy spy(&panel, &AiChatPanel::actRequested);
    panel.input()->setText(QStringLiteral("  Who is Mira?  "));
    QTest::mouseClick(panel.sendButton(), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    const auto conversation = spy.at(0).at(0).value<Conversation>();
    // The conversation already holds the first persona's prompt before anything is typed, so one
    // message sent makes two entries.
    ASSERT_EQ(conversation.size(), 2u);
    EXPECT_EQ(conversation[0].role, QStringLiteral("system"));
    EXPECT_EQ(conversation[0].content, iw::app::ai::defaultPersonas().front().systemPrompt);
    EXPECT_EQ(conversation[1].role, QStringLiteral("user"));
    EXPECT_EQ(conversation[1].content, QStringLiteral("Who is Mira?"));
    EXPECT_FALSE(spy.at(0).at(1).toBool());
    EXPECT_TRUE(panel.transcript()->toPlainText().contains(QStringLiteral("You: Who is Mira?")));
    EXPECT_TRUE(panel.input()->text().isEmpty());
    EXPECT_FALSE(panel.input()->isEnabled());
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    EXPECT_FALSE(panel.actModeBox()->isEnabled());
    // Clearing remains possible during a request, while typing, sending and switching the act mode
    // do not.
    EXPECT_TRUE(panel.clearButton()->isEnabled());
    // The panel is never shown here, so isVisible() would be false for each of its widgets;
    // isHidden() tells whether the row itself was hidden.
    EXPECT_FALSE(panel.busyRow()->isHidden());
    EXPECT_EQ(panel.busyLabel()->text(), QStringLiteral("Thinking…"));

    panel.finishRequest(true, QString());
    EXPECT_TRUE(panel.input()->isEnabled());
    EXPECT_TRUE(panel.busyRow()->isHidden());
}

TEST_F(AiChatPanelTest, UnconfiguredProviderSendsNothingAndKeepsTheText)
{
    // An empty model name is enough to count as unconfigured, even with the endpoint still set.
    settings.values[QStringLiteral("ai/model")] = QString();
    iw::test::Told told;
    // Must come before send(), since the modal box would otherwise wait for an answer with nobody
    // to give it.
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    QSignalSpy spy(&panel, &AiChatPanel::actRequested);
    panel.input()->setText(QStringLiteral("hello"));
    panel.send();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(told.title, QStringLiteral("AI Not Configured"));
    EXPECT_EQ(told.text, QStringLiteral("Configure an AI provider in AI ▸ AI Settings first."));
    EXPECT_EQ(panel.input()->text(), QStringLiteral("hello"));
    // Only the system prompt is left: the refused text did not enter the conversation.
    EXPECT_EQ(panel.conversation().size(), 1u);
}

// Model text and the writer's own text are shown, never interpreted: no
// image, link target, script or style reaches the document, and nothing is
// fetched from the address they name.
TEST_F(AiChatPanelTest, MarkupInRepliesIsShownLiterallyAndLoadsNothing)
{
    // Stands at the remote address in the rows below, so that a fetch of it would be recorded.
    iw::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.listening());
    const QString remote = server.urlText("/tracker.png");
    const struct
    {
        const char *name;
        QString text;
    } rows[] = {
        { "html image", QStringLiteral("<img src=\"%1\">").arg(remote) },
        { "local file image", QStringLiteral("<img src=\"file:///etc/hostname\">") },
        { "markdown image", QStringLiteral("![x](%1)").arg(remote) },
        { "link", QStringLiteral("<a href=\"%1\">click</a>").arg(remote) },
        { "script", QStringLiteral("<script>alert(1)</script>") },
        { "style sheet",
            QStringLiteral("<link rel=\"stylesheet\" href=\"%1\"><style>@import url(%1);</style>").arg(remote) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty transcript, so the text found below belongs to this row.
        panel.newConversation();
        panel.appendAssistantReply(row.text);
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel.transcript()->toPlainText().contains(row.text));
        EXPECT_EQ(panel.conversation().back().content, row.text);
        // The plain text alone would not reveal a link, because an anchor keeps its wording; the
        // character format of every fragment in every block has to be looked at.
        for (QTextBlock block = panel.transcript()->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
                EXPECT_FALSE(it.fragment().charFormat().isAnchor());
            }
        }
    }
    // Even markup that reached the document by other means resolves nothing.
    panel.transcript()->setHtml(QStringLiteral("<img src=\"%1\"><img src=\"file:///etc/hostname\">").arg(remote));
    // Images are asked for when a document is laid out and painted, so both are forced here
    // although the panel is not on screen.
    panel.transcript()->document()->adjustSize();
    panel.transcript()->grab();
    // A request would take a moment to arrive, so the count below means something only after a
    // wait.
    QTest::qWait(50);
    EXPECT_TRUE(panel.transcript()->document()->resource(QTextDocument::ImageResource, QUrl(remote)).isNull());
    // Covers the whole test, the rows as well as the HTML set directly.
    EXPECT_EQ(server.received().size(), 0u);
}

TEST_F(AiChatPanelTest, ChangingThePersonaStartsANewConversationWithItsPrompt)
{
    const auto personas = iw::app::ai::defaultPersonas();
    ASSERT_GE(personas.size(), 2u);
    // Builds up a conversation of three messages, system, user and assistant, so that the drop to
    // a single one after the persona change can be seen.
    sendText(QStringLiteral("first"));
    panel.finishRequest(true, QString());
    panel.appendAssistantReply(QStringLiteral("an answer"));
    panel.personaBox()->setCurrentIndex(1);
    ASSERT_EQ(panel.conversation().size(), 1u);
    EXPECT_EQ(panel.conversation()[0].content, personas[1].systemPrompt);
    EXPECT_TRUE(panel.transcript()->toPlainText().isEmpty());
}

// A reload looks for the selected persona under its old name. Once renamed it is not found, so the
// box goes to index 0, but the running conversation keeps the prompt it began with, not the first
// persona's and not the edited one.
TEST_F(AiChatPanelTest, RenamedSelectedPersonaFallsBackToTheFirstButKeepsTheConversation)
{
    panel.personaBox()->setCurrentIndex(1);
    const QString prompt = panel.conversation()[0].content;
    auto personas = iw::app::ai::defaultPersonas();
    personas[1].name = QStringLiteral("Renamed");
    personas[1].systemPrompt = QStringLiteral("new prompt");
    iw::app::ai::savePersonas(settings, personas);
    panel.reloadPersonas();
    EXPECT_EQ(panel.personaBox()->currentIndex(), 0);
    EXPECT_EQ(panel.conversation()[0].content, prompt);
}

TEST_F(AiChatPanelTest, TheActModeIsStoredAtOnceAndRestoredByANewPanel)
{
    panel.actModeBox()->click();
    EXPECT_EQ(settings.values[QStringLiteral("ai/actMode")], QStringLiteral("true"));
    // A second panel on the same settings shows that the value was stored by the click itself,
    // with no closing or saving of the first panel.
    AiChatPanel again;
    again.setSettings(&settings);
    EXPECT_TRUE(again.actModeBox()->isChecked());
    panel.actModeBox()->click();
    EXPECT_EQ(settings.values[QStringLiteral("ai/actMode")], QStringLiteral("false"));

    // The third click ticks the box again, so the request below runs in act mode and shows another
    // busy text than the "Thinking…" of a plain one.
    panel.actModeBox()->click();
    sendText(QStringLiteral("change it"));
    EXPECT_EQ(panel.busyLabel()->text(), QStringLiteral("Working on your project…"));
}

// The act mode's text wraps in a label of its own beside the box, so a
// click on the text must still toggle the box, and not while a request runs.
TEST_F(AiChatPanelTest, AClickOnTheActModesTextTogglesItUnlessARequestRuns)
{
    QCheckBox *box = panel.actModeBox();
    QLabel *text = nullptr;
    // The label is found through its buddy, the link that ties it to the box, and not by its
    // wording.
    for (QLabel *label : panel.findChildren<QLabel *>()) {
        if (label->buddy() == box)
            text = label;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->wordWrap());
    EXPECT_EQ(panel.actModeBox()->accessibleName(), text->text());
    // The narrow width is one at which the label has to wrap, and the panel must be laid out on
    // screen for a simulated click to land on the text.
    panel.resize(240, 400);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_TRUE(panel.actModeBox()->isChecked());
    EXPECT_EQ(settings.values[QStringLiteral("ai/actMode")], QStringLiteral("true"));
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_FALSE(panel.actModeBox()->isChecked());

    sendText(QStringLiteral("one"));
    // A disabled widget gets no mouse input, so the click below must leave the box as it was.
    EXPECT_FALSE(text->isEnabled());
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_FALSE(panel.actModeBox()->isChecked());
    panel.finishRequest(true, QString());
    EXPECT_TRUE(text->isEnabled());
    EXPECT_TRUE(panel.actModeBox()->isEnabled());
}

TEST_F(AiChatPanelTest, ABlankReplyAddsOnlyTheNoticeSoTheNextRequestHasTwoUserMessages)
{
    sendText(QStringLiteral("one"));
    panel.finishRequest(true, QString());
    panel.appendAssistantReply(QStringLiteral("   "));
    EXPECT_TRUE(panel.transcript()->toPlainText().contains(
        QStringLiteral("The model sent an empty reply. Try rephrasing, or check the model name in AI Settings.")));
    const Conversation next = sendText(QStringLiteral("two"));
    // System, "one" and "two": the blank reply left no assistant message between the two from the
    // user.
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[1].role, QStringLiteral("user"));
    EXPECT_EQ(next[2].role, QStringLiteral("user"));
}

TEST_F(AiChatPanelTest, AFailedRequestShowsAiErrorAndReturnsToIdle)
{
    sendText(QStringLiteral("one"));
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    panel.finishRequest(false, QStringLiteral("Service down"));
    EXPECT_EQ(told.title, QStringLiteral("AI Error"));
    EXPECT_EQ(told.text, QStringLiteral("Service down"));
    EXPECT_TRUE(panel.sendButton()->isEnabled());
    // The failed question stays in the conversation, so the next request will contain it too.
    EXPECT_EQ(panel.conversation().back().content, QStringLiteral("one"));
}

} // namespace
