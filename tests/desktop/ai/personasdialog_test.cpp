/*
 * Drives the personas dialog and its prompt-commands twin by clicking their buttons and answering
 * the input dialogs that those clicks open. The main test walks a table: each row gets a new
 * dialog over the same two personas, acts on it, and the resulting list is compared as a whole.
 * Answers are armed before the click, and a two-step add or edit arms its second answer from
 * inside the first. The other test reads the titles of the commands dialog and cancels an edit,
 * which must leave the instruction as it was.
 */
#include "desktop/ai/personasdialog.h"
#include "desktop/ai/promptcommandsdialog.h"

#include "support/modalanswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using iw::app::ai::Persona;
using iw::desktop::ai::PersonasDialog;
using iw::desktop::ai::PromptCommandsDialog;

// Answers the next input dialog with the text, or cancels it (nullopt);
// `then` arms the answer of the dialog that follows.
void answerInput(std::optional<QString> text, std::function<void()> then = {})
{
    iw::test::whenModalOpens<QInputDialog>([text, then](QInputDialog *dialog) {
        // The following answer has to be armed before this dialog closes, because closing it lets
        // the code behind the click go on to its second input.
        if (then)
            then();
        if (!text) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(*text);
        dialog->accept();
    });
}

class PersonasDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { iw::test::stopModalAnswers(); }
};

TEST_F(PersonasDialogTest, AddEditAndRemoveFollowTheWritersAnswers)
{
    struct Row
    {
        const char *name;
        std::function<void(PersonasDialog &)> act;
        std::vector<Persona> expected;
    };
    // Both personas share a name, so an edit or removal that found its target by name instead of
    // by row could change the wrong one and fail the comparison.
    const std::vector<Persona> start { { QStringLiteral("A"), QStringLiteral("a") },
        { QStringLiteral("A"), QStringLiteral("same name") } };
    const Row rows[] = {
        { "blank name adds nothing",
            [](PersonasDialog &d) {
                answerInput(QStringLiteral("   "));
                d.addButton()->click();
            },
            start },
        { "trimmed name, text kept as typed",
            [](PersonasDialog &d) {
                answerInput(QStringLiteral("  Poet  "), [] { answerInput(QStringLiteral("Rhyme.\n\n")); });
                d.addButton()->click();
                EXPECT_EQ(d.list()->currentRow(), 2);
            },
            { start[0], start[1], { QStringLiteral("Poet"), QStringLiteral("Rhyme.\n\n") } } },
        { "cancelled second step keeps name and text",
            [](PersonasDialog &d) {
                d.list()->setCurrentRow(0);
                // The name is accepted and only the text is cancelled, yet "Renamed" must not be
                // stored either: an edit writes both fields or neither.
                answerInput(QStringLiteral("Renamed"), [] { answerInput(std::nullopt); });
                d.editButton()->click();
            },
            start },
        { "edit writes both fields and keeps the row",
            [](PersonasDialog &d) {
                d.list()->setCurrentRow(1);
                answerInput(QStringLiteral("B"), [] { answerInput(QStringLiteral("b")); });
                d.editButton()->click();
                EXPECT_EQ(d.list()->currentRow(), 1);
            },
            { start[0], { QStringLiteral("B"), QStringLiteral("b") } } },
        { "remove without a row does nothing",
            [](PersonasDialog &d) {
                d.list()->setCurrentRow(-1);
                d.removeButton()->click();
            },
            start },
        { "remove takes the current row at once",
            [](PersonasDialog &d) {
                d.list()->setCurrentRow(0);
                d.removeButton()->click();
            },
            { start[1] } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PersonasDialog dialog(start);
        EXPECT_EQ(dialog.list()->count(), 2);
        row.act(dialog);
        EXPECT_EQ(dialog.personas(), row.expected);
        // TearDown runs once, after the whole loop, so modal answering is also ended here, between
        // one row and the next.
        iw::test::stopModalAnswers();
    }
}

TEST_F(PersonasDialogTest, TheCommandsTwinHasItsOwnTitles)
{
    PromptCommandsDialog dialog({ { QStringLiteral("Tighten"), QStringLiteral("Cut words.") } });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Manage AI Commands"));
    QString title;
    QString label;
    // Capturing by reference works because click() returns only after the input dialog is closed,
    // so both strings are filled before they are compared.
    iw::test::whenModalOpens<QInputDialog>([&](QInputDialog *input) {
        title = input->windowTitle();
        label = input->labelText();
        input->reject();
    });
    dialog.list()->setCurrentRow(0);
    dialog.editButton()->click();
    EXPECT_EQ(title, QStringLiteral("AI Command"));
    EXPECT_EQ(label, QStringLiteral("Name:"));
    EXPECT_EQ(dialog.commands().front().instruction, QStringLiteral("Cut words."));
}

} // namespace
