/*
 * Drives the two AI codex commands through a real main window against a loopback chat server: one
 * proposes entities from the manuscript, the other drafts details for the selected entity. A test
 * usually takes a snapshot of the project files and the undo count, scripts the server's reply,
 * arms an answer for the dialog to come, triggers the command and waits for the reply. It then
 * compares dialog, project, status bar and undo stack with what it expects. The arming must come
 * before the trigger, since a modal dialog blocks until something answers it.
 */
#include "desktop/shell/mainwindow.h"

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "support/aiwindow.h"
#include "support/chatreplies.h"
#include "support/loopbackhttp.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::desktop::shell::MainWindow;
using iw::test::chatAnswer;

// What a review dialog showed, and the rows left ticked when it was answered.
struct Review
{
    QString title;
    QString okText;
    QStringList rows;
    bool shown = false;
};

// Answers the next review dialog: unticks the rows whose text starts with
// one of `untick`, then presses OK (or Cancel).
void answerReview(Review *review, QStringList untick, bool accept = true)
{
    // The handler runs later, once the dialog is up, so the prefixes are copied into it, while the
    // Review is held by pointer and must outlive the dialog.
    iw::test::whenModalOpens<QDialog>([review, untick, accept](QDialog *dialog) {
        review->shown = true;
        review->title = dialog->windowTitle();
        auto *list = dialog->findChild<QListWidget *>();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        review->okText = buttons->button(QDialogButtonBox::Ok)->text();
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            review->rows.append(item->text());
            EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
            EXPECT_EQ(item->checkState(), Qt::Checked);
            for (const QString &prefix : untick) {
                // A null prefix matches any row text, so passing one QString() unticks the whole
                // list.
                if (item->text().startsWith(prefix))
                    item->setCheckState(Qt::Unchecked);
            }
        }
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

QString sentUserText(const iw::test::HttpRequestRecord &record)
{
    // Takes the second message of the request, the one after the system instructions.
    // QJsonArray::at gives an undefined value when out of range, so a request without that message
    // yields an empty string and the caller's check fails instead of crashing.
    return iw::test::sentMessages(record).at(1).toObject().value(QLatin1String("content")).toString();
}

// A small world: "Characters" (no summary field) holding Mara, whose
// properties Home (set) and Age (empty) are listed in that order; a second
// entity Lio; and one chapter of prose.
class CodexDraftingTest : public iw::test::AiWindowTest
{
protected:
    void SetUp() override
    {
        AiWindowTest::SetUp();
        iw::test::ManuscriptProject made;
        made.addDocument(QStringLiteral("Chapter 1"), QStringLiteral("Mara sailed from Port Vell with Orla Venn."));
        Category characters(CategoryId::create(), QStringLiteral("Characters"));
        characters.setField(Field(QStringLiteral("home"), QStringLiteral("Home"), FieldType::text));
        characters.setField(Field(QStringLiteral("age"), QStringLiteral("Age"), FieldType::text));
        // The ids are copied out before the objects are moved into the project, since a moved-from
        // object can't be asked.
        charactersId = characters.id();
        made.project().taxonomy().addCategory(std::move(characters));
        auto mara
            = std::make_unique<iw::core::entity::Entity>(ContentId::create(), charactersId, QStringLiteral("Mara"));
        mara->setValue(QStringLiteral("home"), QStringLiteral("Port Vell"));
        maraId = mara->id();
        made.project().addObject(std::move(mara));
        made.project().addObject(
            std::make_unique<iw::core::entity::Entity>(ContentId::create(), charactersId, QStringLiteral("Lio")));

        buildWindow();
        window->setWorkspace(std::move(made.workspace));
    }

    // These three look the workspace up through the window on each call, so after setWorkspace
    // they speak of the new project; a reference kept from before would belong to the replaced
    // one.
    iw::core::project::Project &project() const { return window->workspace().project(); }
    iw::core::undo::UndoStack &stack() const { return window->workspace().undoStack(); }
    QMap<QString, QByteArray> files() const { return iw::app::persistence::projectFiles(project()); }

    // The AI menu's entry, or the codex tool bar's for drafting.
    void trigger(const char *id)
    {
        // The window has no action for the drafting command, so a null result leads on to the
        // menus under the codex tool bar, where the entry is found by its exact text.
        QAction *action = window->commandAction(QString::fromLatin1(id));
        if (!action) {
            const auto *bar = window->findChild<QToolBar *>(QStringLiteral("codexToolBar"));
            ASSERT_NE(bar, nullptr);
            for (const QMenu *menu : bar->findChildren<QMenu *>()) {
                for (QAction *entry : menu->actions()) {
                    if (entry->text() == QStringLiteral("Draft Details with AI…"))
                        action = entry;
                }
            }
        }
        // ASSERT leaves only this helper, not the test that called it, so the failure is recorded
        // and the caller goes on. The null check keeps the lines below from using a null action.
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }

    void selectMara() { ASSERT_TRUE(window->navigateToObject(maraId)); }

    // Waits until the request was answered and its callback has run.
    bool waitForReply(size_t requests = 1)
    {
        // Both conditions are needed. The button can be hidden before a request starts as well as
        // after it ends, so it alone could pass too early; the request count alone would pass
        // while the reply is still under way. Gives up after 15 seconds and returns false.
        return QTest::qWaitFor(
            [&] { return server.received().size() >= requests && cancelButton()->isHidden(); }, 15000);
    }

    QToolButton *cancelButton() const
    {
        return window->statusBar()->findChild<QToolButton *>(QStringLiteral("aiCancelButton"));
    }

    const Category *categoryNamed(const QString &name) const
    {
        // The comparison minds case, so "guilds" does not find "Guilds"; the first test uses that
        // to show that no second category was made.
        for (const CategoryId id : project().taxonomy().categoryIds()) {
            if (project().taxonomy().category(id)->name() == name)
                return project().taxonomy().category(id);
        }
        return nullptr;
    }

    const iw::core::entity::Entity *entityNamed(const QString &name) const
    {
        // The project holds documents beside entities, so the cast filters by type: a chapter of
        // the same name is not returned. The project keeps ownership of the result, and an undo
        // may remove the object behind it.
        for (const auto &[id, object] : project().objects()) {
            const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(object.get());
            if (entity && entity->name() == name)
                return entity;
        }
        return nullptr;
    }

    CategoryId charactersId;
    ContentId maraId;
};

// The reply, wrapped in prose as models do, proposes a name twice in
// different case, a category in another case, a blank category and a new
// category twice. The writer unticks one row; the rest land as one undo
// step, and one undo gives back the stored files byte for byte.
TEST_F(CodexDraftingTest, GeneratedEntitiesLandAsOneUndoStepThatUndoesCompletely)
{
    const auto before = files();
    const int steps = stack().undoCount();
    // Six proposals become five rows and four entities: the second spelling of Orla Venn is
    // dropped, the first one wins with its category and summary, and Nobody is unticked.
    server.answer(iw::test::kAiChatPath, chatAnswer(QStringLiteral(R"(Here you go:
[{"name":"Orla Venn","category":"characters","summary":"A smuggler."},
 {"name":"orla venn","category":"Items","summary":"dup"},
 {"name":"Port Vell","category":"","summary":""},
 {"name":"Harbour Guild","category":"Guilds","summary":"Dock workers."},
 {"name":"Tide Court","category":"guilds","summary":"Judges."},
 {"name":"Nobody","category":"Events","summary":"Unwanted."}])")));
    Review review;
    answerReview(&review, { QStringLiteral("Nobody") });
    trigger("ai.generateCodex");
    ASSERT_TRUE(waitForReply());
    ASSERT_TRUE(QTest::qWaitFor([&] { return review.shown; }, 5000));

    const QString sent = sentUserText(server.received()[0]);
    // Either order of the two names passes, because the test fixes only which entities are named
    // and not how the project orders them.
    EXPECT_TRUE(
        sent.startsWith(QStringLiteral("Existing codex entities (do NOT include these):\nMara, Lio\n\nManuscript:\n"))
        || sent.startsWith(
            QStringLiteral("Existing codex entities (do NOT include these):\nLio, Mara\n\nManuscript:\n")))
        << sent.toStdString();
    EXPECT_TRUE(sent.endsWith(QStringLiteral("Mara sailed from Port Vell with Orla Venn.")));
    EXPECT_EQ(review.title, QStringLiteral("New Entities from the Manuscript"));
    EXPECT_EQ(review.okText, QStringLiteral("Create Selected"));
    // The rows show the category as the reply spelled it, in lower case for two of them; only the
    // blank one is filled in, as Other. Matching against existing categories shows later, in the
    // entities themselves. A proposal without a summary has a single line.
    EXPECT_EQ(review.rows,
        (QStringList { QStringLiteral("Orla Venn  —  characters\nA smuggler."), QStringLiteral("Port Vell  —  Other"),
            QStringLiteral("Harbour Guild  —  Guilds\nDock workers."), QStringLiteral("Tide Court  —  guilds\nJudges."),
            QStringLiteral("Nobody  —  Events\nUnwanted.") }));

    EXPECT_EQ(stack().undoCount(), steps + 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Generate Codex from Manuscript"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Added 4 entities to the Codex."));
    const auto *orla = entityNamed(QStringLiteral("Orla Venn"));
    ASSERT_NE(orla, nullptr);
    EXPECT_EQ(orla->categoryId(), charactersId);
    EXPECT_EQ(orla->value(QStringLiteral("summary")), QStringLiteral("A smuggler."));
    // The fixture gives Characters no summary field, so the command had to add one to hold Orla's
    // text; it belongs to the same undo step.
    const Field *summary = project().taxonomy().category(charactersId)->field(QStringLiteral("summary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->label(), QStringLiteral("Summary"));
    EXPECT_EQ(summary->type(), FieldType::text);
    const Category *other = categoryNamed(QStringLiteral("Other"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(entityNamed(QStringLiteral("Port Vell"))->categoryId(), other->id());
    // An empty summary in the reply is left unset rather than stored as an empty string.
    EXPECT_FALSE(entityNamed(QStringLiteral("Port Vell"))->value(QStringLiteral("summary")).has_value());
    const Category *guilds = categoryNamed(QStringLiteral("Guilds"));
    ASSERT_NE(guilds, nullptr);
    EXPECT_EQ(categoryNamed(QStringLiteral("guilds")), nullptr);
    EXPECT_TRUE(guilds->parentId().isNull());
    EXPECT_EQ(guilds->fields().size(), 1u);
    EXPECT_EQ(entityNamed(QStringLiteral("Harbour Guild"))->categoryId(), guilds->id());
    EXPECT_EQ(entityNamed(QStringLiteral("Tide Court"))->categoryId(), guilds->id());
    EXPECT_EQ(entityNamed(QStringLiteral("Nobody")), nullptr);
    EXPECT_EQ(categoryNamed(QStringLiteral("Events")), nullptr);
    // The window moves on to the first entity created. This reads orla, so it must come before the
    // undo, which takes that entity out of the project.
    EXPECT_EQ(window->currentEntity(), orla->id());

    window->undo();
    EXPECT_EQ(stack().undoCount(), steps);
    // Byte equality also covers the two new categories and the added summary field, which a look
    // at the entities would miss.
    EXPECT_EQ(files(), before);
}

// Drafting lists every property as a field to fill and the set one as
// known. The reply's members match a label in lower case, "Summary" (whose
// field the category lacks), no label at all, and a null: the matching ones
// are set and the summary field added in one step, which one undo takes back.
TEST_F(CodexDraftingTest, DraftedDetailsSetTheMatchingPropertiesAsOneUndoStep)
{
    selectMara();
    const auto before = files();
    const int steps = stack().undoCount();
    // The JSON comes inside a Markdown code fence, so this also shows that the text around the
    // object is passed over.
    server.answer(iw::test::kAiChatPath,
        chatAnswer(QStringLiteral(
            R"(```json
{"home":"Harbour Row","Summary":"A smuggler.","Eyes":"grey","age":41,"nick":null}
```)")));
    Review review;
    answerReview(&review, {});
    trigger("codex.draftEntityDetails");
    ASSERT_TRUE(waitForReply());
    ASSERT_TRUE(QTest::qWaitFor([&] { return review.shown; }, 5000));

    const QString sent = sentUserText(server.received()[0]);
    EXPECT_TRUE(sent.startsWith(QStringLiteral(
        "Entity: Mara\nType: Characters\nFields to fill: Home, Age\n\nAlready known:\nHome: Port Vell\n\n")))
        << sent.toStdString();
    EXPECT_EQ(review.title, QStringLiteral("Drafted Details for “Mara”"));
    EXPECT_EQ(review.okText, QStringLiteral("Apply Selected"));
    // Rows follow the sorted keys of the JSON object, capitals before lower case, not the order of
    // the reply. The null nick gets no row, and the number 41 has become text.
    EXPECT_EQ(review.rows,
        (QStringList { QStringLiteral("Eyes:  grey"), QStringLiteral("Summary:  A smuggler."),
            QStringLiteral("age:  41"), QStringLiteral("home:  Harbour Row") }));

    const auto *mara = project().objectAs<iw::core::entity::Entity>(maraId);
    EXPECT_EQ(mara->value(QStringLiteral("home")), QStringLiteral("Harbour Row"));
    EXPECT_EQ(mara->value(QStringLiteral("age")), QStringLiteral("41"));
    EXPECT_EQ(mara->value(QStringLiteral("summary")), QStringLiteral("A smuggler."));
    // Eyes was ticked but matches neither a property nor the summary, so it is skipped; that is
    // why four rows give three applied fields.
    EXPECT_FALSE(mara->value(QStringLiteral("Eyes")).has_value());
    EXPECT_NE(project().taxonomy().category(charactersId)->field(QStringLiteral("summary")), nullptr);
    EXPECT_EQ(stack().undoCount(), steps + 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Draft Details for Entity “Mara”"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Applied 3 drafted fields to “Mara”."));

    window->undo();
    EXPECT_EQ(stack().undoCount(), steps);
    EXPECT_EQ(files(), before);
}

// Replies that are not what was asked for (prose, the wrong shape, rows
// without names, a nesting bomb, markup) change nothing and say so; so does
// a reply whose every row the writer unticks or cancels, without a message.
TEST_F(CodexDraftingTest, UnusableRepliesAndDeclinedReviewsChangeNothing)
{
    struct Row
    {
        const char *name;
        const char *command;
        QString reply;
        // Empty: the review dialog opens and is declined.
        QString message;
        bool cancelReview = false;
    };
    const QString noEntities = QStringLiteral("The AI did not propose any new entities.");
    const QString noDetails = QStringLiteral("The AI did not return any details to add.");
    // Balanced brackets, 400 deep: the text is well formed and holds nothing but nesting.
    const QString nested = QString(400, QLatin1Char('[')) + QString(400, QLatin1Char(']'));
    const Row rows[] = {
        { "prose", "ai.generateCodex", QStringLiteral("I could not find any entities."), noEntities },
        { "object instead of array", "ai.generateCodex", QStringLiteral(R"({"name":"Orla"})"), noEntities },
        { "rows without names", "ai.generateCodex", QStringLiteral(R"([{"name":"  "},{"category":"X"},3,"Orla"])"),
            noEntities },
        { "nesting bomb", "ai.generateCodex", nested, noEntities },
        { "script markup", "ai.generateCodex", QStringLiteral("<script>alert(1)</script><img src=http://x/y.png>"),
            noEntities },
        { "array instead of object", "codex.draftEntityDetails", QStringLiteral(R"(["Home","x"])"), noDetails },
        { "only empty values", "codex.draftEntityDetails", QStringLiteral(R"({"Home":"","Age":null,"x":[1]})"),
            noDetails },
        { "nesting bomb", "codex.draftEntityDetails", nested, noDetails },
        { "every row unticked", "ai.generateCodex", QStringLiteral(R"([{"name":"Orla","category":"People"}])"), {} },
        { "review cancelled", "codex.draftEntityDetails", QStringLiteral(R"({"Home":"Harbour"})"), {}, true },
        { "no matching label", "codex.draftEntityDetails", QStringLiteral(R"({"Eyes":"grey"})"), {} },
    };
    // Selected once for all rows. The snapshot is also taken once, so a change left by one row
    // fails the rows after it too.
    selectMara();
    const auto before = files();
    const int steps = stack().undoCount();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Forgets the previous row's request; otherwise waitForReply could find its count already
        // reached and return before this reply.
        server.forget();
        server.answer(iw::test::kAiChatPath, chatAnswer(row.reply));
        iw::test::Told told;
        Review review;
        // Arms exactly one kind of dialog. The null prefix unticks every row, so pressing OK
        // applies an empty choice; cancelReview presses Cancel on top of that.
        if (row.message.isEmpty())
            answerReview(&review, { QString() }, !row.cancelReview);
        else
            iw::test::answerMessageBox(QMessageBox::Ok, &told);
        window->statusBar()->clearMessage();
        trigger(row.command);
        ASSERT_TRUE(waitForReply());
        if (row.message.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return review.shown; }, 5000));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return told.shown; }, 5000));
            EXPECT_EQ(told.text, row.message);
        }
        // Drops an answer that was never used, so it can't catch the next row's dialog.
        iw::test::stopModalAnswers();
        EXPECT_EQ(stack().undoCount(), steps);
        EXPECT_EQ(files(), before);
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    }
}

// The commands refuse without asking the service when there is nothing to
// send: no manuscript text, no entity selected, an entity excluded from AI.
TEST_F(CodexDraftingTest, NothingIsSentWhenThereIsNothingToAskAbout)
{
    // The prepare step changes the shared window and project and is not undone, so the order of
    // rows matters: the row without a selection has to come before the one that selects Mara.
    struct Row
    {
        const char *name;
        std::function<void()> prepare;
        const char *command;
        QString title;
        QString message;
    };
    const Row rows[] = {
        { "manuscript excluded from AI",
            [this] {
                // Excludes what is not an entity and includes the entities, leaving Mara and Lio
                // open to AI but no manuscript text to send.
                for (const auto &[id, object] : project().objects())
                    object->setAiExcluded(dynamic_cast<iw::core::entity::Entity *>(object.get()) == nullptr);
            },
            "ai.generateCodex", QStringLiteral("Generate Codex from Manuscript"),
            QStringLiteral("There is no manuscript text to read yet.") },
        { "no entity selected", [] {}, "", QStringLiteral("Draft Details with AI"),
            QStringLiteral("Select a codex entity first.") },
        { "entity excluded from AI",
            [this] {
                selectMara();
                project().object(maraId)->setAiExcluded(true);
            },
            "codex.draftEntityDetails", QStringLiteral("Draft Details with AI"),
            QStringLiteral("“Mara” is excluded from AI. Untick “Exclude from AI” on it to use AI features with it.") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        iw::test::Told told;
        iw::test::answerMessageBox(QMessageBox::Ok, &told);
        // The entry waits for an entity; the command itself still refuses.
        if (*row.command)
            trigger(row.command);
        else
            window->commands().run(QStringLiteral("codex.draftEntityDetails"));
        // Checked with no wait, since the refusal comes within the call itself: the box has been
        // answered by the time the command returns.
        EXPECT_EQ(told.title, row.title);
        EXPECT_EQ(told.text, row.message);
    }
    // Gives a request sent by mistake time to reach the server before the count is read.
    QTest::qWait(50);
    EXPECT_TRUE(server.received().empty());
}

// Cancelling while the service says nothing drops the request: no review
// opens and the project stays as it was. Drafted details for an entity
// deleted while the request ran are dropped without a word.
TEST_F(CodexDraftingTest, ACancelledRequestOrADeletedEntityChangesNothing)
{
    selectMara();
    const int steps = stack().undoCount();
    const auto before = files();
    for (const char *command : { "ai.generateCodex", "codex.draftEntityDetails" }) {
        SCOPED_TRACE(command);
        server.forget();
        // The server takes the request and then stays silent, which keeps it running and the
        // cancel button in view.
        server.answer(iw::test::kAiChatPath, iw::test::HttpAnswer::stalling());
        trigger(command);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.received().size() == 1; }, 10000));
        ASSERT_FALSE(cancelButton()->isHidden());
        QTest::mouseClick(cancelButton(), Qt::LeftButton);
        EXPECT_TRUE(cancelButton()->isHidden());
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("AI request cancelled."));
        Review review;
        // Armed only to notice a review that should not open; it would set shown. The 200 ms leave
        // time for a late callback.
        answerReview(&review, {});
        QTest::qWait(200);
        EXPECT_FALSE(review.shown);
        iw::test::stopModalAnswers();
        EXPECT_EQ(stack().undoCount(), steps);
        EXPECT_EQ(files(), before);
    }

    server.forget();
    server.respond(iw::test::kAiChatPath, [this](const iw::test::HttpRequestRecord &) {
        // The entity goes while the reply is on its way.
        stack().push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project(), maraId));
        return chatAnswer(QStringLiteral(R"({"Home":"Harbour"})"));
    });
    Review review;
    answerReview(&review, {});
    trigger("codex.draftEntityDetails");
    ASSERT_TRUE(waitForReply());
    // waitForReply only shows that the request has ended, so the extra wait gives a wrongly opened
    // review time to appear.
    QTest::qWait(200);
    EXPECT_FALSE(review.shown);
    EXPECT_EQ(project().object(maraId), nullptr);
}

// Proposals read from one project's manuscript never land in another one
// opened while the request ran: no review opens and the new project is
// untouched.
TEST_F(CodexDraftingTest, ProposalsForAProjectReplacedMeanwhileAreDropped)
{
    iw::core::project::Project *replacement = nullptr;
    server.respond(iw::test::kAiChatPath, [&](const iw::test::HttpRequestRecord &) {
        // Posted now, so it runs before the worker hands the reply back.
        QMetaObject::invokeMethod(
            window.get(),
            [&] {
                auto workspace = std::make_unique<iw::app::workspace::Workspace>();
                // The address is noted before the move. Moving the unique_ptr leaves the workspace
                // where it is on the heap, so it can still be compared with project() at the end.
                replacement = &workspace->project();
                window->setWorkspace(std::move(workspace));
            },
            Qt::QueuedConnection);
        return chatAnswer(QStringLiteral(R"([{"name":"Orla Venn","category":"Characters"}])"));
    });
    Review review;
    answerReview(&review, {});
    trigger("ai.generateCodex");
    ASSERT_TRUE(waitForReply());
    QTest::qWait(200);
    EXPECT_FALSE(review.shown);
    // Proves that the swap took place; without it the empty checks below would say nothing about
    // dropped proposals.
    ASSERT_EQ(&project(), replacement);
    EXPECT_TRUE(project().objects().empty());
    EXPECT_TRUE(project().taxonomy().isEmpty());
    EXPECT_EQ(stack().undoCount(), 0);
}

} // namespace
