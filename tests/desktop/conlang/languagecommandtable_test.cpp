// Every change the Languages dock makes, driven through its own buttons,
// fields and cells: one undo step named for the action and the language,
// undo giving back the very files a save would have written before, redo
// the files of the change, and where a tool does the same thing, the same
// stored language as the tool's.

#include "app/persistence/objectformats.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/conlang/languageeditor.h"
#include "desktop/conlang/languagespanel.h"

#include "support/mcpproject.h"
#include "support/modalanswers.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace languagecommandtabletest {
namespace {

using iw::core::conlang::Language;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::desktop::conlang::LanguagesPanel;

// The tools' language "Eldar" with the ruleset "Lenition" (t becomes d).
void addEldarWithRules(Project &project)
{
    // The language has to be in the project before the loop runs, because the loop finds it by
    // type rather than by a known id. Objects of another type give null from objectAs and are
    // passed over.
    iw::test::addToolLanguage(project);
    for (const ContentId &id : project.objectIds()) {
        if (auto *language = project.objectAs<Language>(id))
            language->setSoundChanges({ { u"Lenition"_qs, { { u"t"_qs, u"d"_qs, {} } } } });
    }
}

// A stored value without the ids in it, which two ways of making the same
// language draw afresh.
QJsonValue withoutIds(const QJsonValue &value)
{
    // Ids can sit in objects inside lists, so arrays are rebuilt element by element:
    // [{"id":"a","word":"x"}] comes back as [{"word":"x"}].
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(withoutIds(element));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    // This takes the id off the present level alone; the loop below goes down into the values that
    // are left. Assigning through the iterator changes values and no keys, so the walk stays
    // valid.
    object.remove(u"id"_qs);
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = withoutIds(it.value());
    return object;
}

// Every language as stored, without ids, in name order.
QStringList storedLanguages(const Project &project)
{
    QStringList languages;
    for (const ContentId &id : project.objectIds()) {
        if (const auto *language = project.objectAs<Language>(id)) {
            // Ids go before the text is made, so two projects built separately can give equal
            // strings.
            const QJsonValue json = withoutIds(iw::app::persistence::objectToJson(*language));
            languages << language->name() + u' '
                    + QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
        }
    }
    // The name stands in front of the JSON, so sorting the strings removes whatever order
    // objectIds() gave.
    languages.sort();
    return languages;
}

// Finds the language by its current name and gives a default id when there is none. It has to be
// called before a row renames or deletes "Eldar".
ContentId eldarId(const Project &project)
{
    for (const ContentId &id : project.objectIds()) {
        if (const auto *language = project.objectAs<Language>(id); language && language->name() == u"Eldar"_qs)
            return id;
    }
    return {};
}

// Answers the next input dialogs in order: a list by the entry's text, a
// field by typing it.
void answerLanguageInputs(QStringList answers)
{
    // An empty list ends the recursion, so no handler is left waiting for a dialog that will not
    // come.
    if (answers.isEmpty())
        return;
    const QString first = answers.takeFirst();
    iw::test::whenModalOpens<QInputDialog>([first, answers](QInputDialog *dialog) {
        // The next answer is armed before this dialog is accepted, since accepting lets the panel
        // go on to its next question. With "1. Lenition" and "Low Eldar", the first dialog arms
        // the second answer and then closes.
        answerLanguageInputs(answers);
        dialog->setTextValue(first);
        dialog->accept();
    });
}

// Matches the start of the tooltip, so the rest of a tip may vary, and stops at the first hit. A
// missing button is recorded as a failure without ending the test here.
void clickToolButton(const LanguagesPanel &panel, const QString &tipPrefix)
{
    for (QToolButton *button : panel.findChildren<QToolButton *>()) {
        if (button->toolTip().startsWith(tipPrefix)) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no tool button " << tipPrefix.toStdString();
}

// Searches the editor alone and wants the exact button text, unlike the prefix match for the tool
// buttons.
void clickEditorButton(const LanguagesPanel &panel, const QString &text)
{
    for (QPushButton *button : panel.editor()->findChildren<QPushButton *>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Gives null when the editor has no table of that name; the rows below use the result unchecked.
QTableWidget *lexiconTable(const LanguagesPanel &panel)
{
    return panel.editor()->findChild<QTableWidget *>(u"lexicon"_qs);
}

// One action of the dock: how to perform it, the undo text it must leave, and optionally the tool
// call whose result must match.
struct Row
{
    const char *name;
    std::function<void(LanguagesPanel &)> run;
    QString label;
    // The tool that does the same, with its arguments; none when no tool does.
    QString tool = {};
    QJsonObject arguments = {};
};

TEST(LanguageCommandTable, EveryChangeIsOneNamedStepThatUndoGivesBackToTheByte)
{
    const Row rows[] = {
        { "new language",
            [](LanguagesPanel &panel) {
                // The answer is armed before the click, because the click itself opens the dialog
                // and waits inside it.
                answerLanguageInputs({ u"Hill Tongue"_qs });
                clickToolButton(panel, u"New Language"_qs);
            },
            u"Add Language “Hill Tongue”"_qs },
        { "derive a daughter",
            [](LanguagesPanel &panel) {
                // Two questions come in this order: the ruleset, picked by its list text, then the
                // daughter's name.
                answerLanguageInputs({ u"1. Lenition"_qs, u"Low Eldar"_qs });
                clickToolButton(panel, u"Derive a daughter"_qs);
            },
            u"Derive Language “Low Eldar” from “Eldar”"_qs, u"derive_daughter_language"_qs,
            QJsonObject { { u"language"_qs, u"Eldar"_qs }, { u"daughter_name"_qs, u"Low Eldar"_qs },
                { u"rules"_qs,
                    QJsonArray { QJsonObject { { u"target"_qs, u"t"_qs }, { u"replacement"_qs, u"d"_qs } } } } } },
        { "delete the language",
            [](LanguagesPanel &panel) {
                iw::test::answerMessageBox(QMessageBox::Yes);
                clickToolButton(panel, u"Delete the current language"_qs);
            },
            u"Delete Language “Eldar”"_qs, u"delete_object"_qs, QJsonObject { { u"name"_qs, u"Eldar"_qs } } },
        { "rename in the name field",
            [](LanguagesPanel &panel) {
                auto *name = panel.editor()->findChild<QLineEdit *>(u"name"_qs);
                name->setText(u"High Eldar"_qs);
                // Setting the text from code does not emit editingFinished, so the test emits it
                // as leaving the field would.
                Q_EMIT name->editingFinished();
            },
            u"Rename Language “Eldar” to “High Eldar”"_qs, u"update_language"_qs,
            QJsonObject { { u"language"_qs, u"Eldar"_qs }, { u"new_name"_qs, u"High Eldar"_qs } } },
        // The tool asks a gloss of every word; the table stores a headword
        // on its own, so the two are not the same action.
        { "add a word and type its headword",
            [](LanguagesPanel &panel) {
                clickEditorButton(panel, u"Add Word"_qs);
                QTableWidget *lexicon = lexiconTable(panel);
                // The new word's row is the last one. The single step expected below means that
                // adding the blank row makes no step of its own.
                lexicon->item(lexicon->rowCount() - 1, 0)->setText(u"rem"_qs);
            },
            u"Add Word “rem” to “Eldar”"_qs },
        { "edit a gloss", [](LanguagesPanel &panel) { lexiconTable(panel)->item(1, 1)->setText(u"ocean"_qs); },
            u"Edit Word “miro” in “Eldar”"_qs, u"update_lexicon_word"_qs,
            QJsonObject { { u"language"_qs, u"Eldar"_qs }, { u"word"_qs, u"miro"_qs }, { u"gloss"_qs, u"ocean"_qs } } },
        { "remove a word",
            [](LanguagesPanel &panel) {
                // The current row picks the word to remove; row 0 holds "tala".
                lexiconTable(panel)->setCurrentCell(0, 0);
                clickEditorButton(panel, u"Remove Word"_qs);
            },
            u"Remove Word “tala” from “Eldar”"_qs, u"remove_lexicon_word"_qs,
            QJsonObject { { u"language"_qs, u"Eldar"_qs }, { u"word"_qs, u"tala"_qs } } },
        { "change the vowels",
            [](LanguagesPanel &panel) {
                auto *vowels = panel.editor()->findChild<QLineEdit *>(u"vowels"_qs);
                vowels->setText(u"a e i o u"_qs);
                Q_EMIT vowels->editingFinished();
            },
            u"Edit Language “Eldar”"_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh project for each row keeps the rows apart and lets the undo count be checked as
        // exactly one.
        iw::test::McpProject desk(addEldarWithRules);
        Project &project = desk.project();
        iw::core::undo::UndoStack &stack = desk.workspace().undoStack();
        LanguagesPanel panel;
        panel.setWorkspace(&desk.workspace());
        panel.selectLanguage(eldarId(project));
        // Taken after the language is selected, so the comparison covers the action and not the
        // setting up of the panel.
        const auto before = iw::app::persistence::projectFiles(project);
        row.run(panel);
        iw::test::stopModalAnswers();
        // The undo and redo below mean something only if there is exactly one step, so another
        // count ends the whole test.
        ASSERT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(stack.undoText(), row.label);
        const auto done = iw::app::persistence::projectFiles(project);
        // Without this difference an action that did nothing would pass the undo and redo
        // comparisons as well.
        EXPECT_NE(done, before);
        stack.undo();
        EXPECT_EQ(iw::app::persistence::projectFiles(project), before) << "undo did not give back the files";
        stack.redo();
        EXPECT_EQ(iw::app::persistence::projectFiles(project), done) << "redo did not give the change again";
        if (row.tool.isEmpty())
            continue;
        // The tool works on a second project built from the same starting point. The dock's
        // project stands redone by now, so both hold the change when they are compared.
        iw::test::McpProject byTool(addEldarWithRules);
        const auto result = byTool.call(row.tool, row.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(storedLanguages(project), storedLanguages(byTool.project()));
    }
}

} // namespace
} // namespace languagecommandtabletest
