#include "desktop/conlang/languagespanel.h"

#include "conlang/languagefixture.h"

#include "app/conlang/soundchanges.h"
#include "core/undo/undostack.h"
#include "support/modalanswers.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

using iw::core::conlang::Language;
using iw::core::foundation::ContentId;
using iw::desktop::conlang::LanguagesPanel;

QStringList chooserTexts(const LanguagesPanel &panel)
{
    const auto *chooser = panel.findChild<QComboBox *>();
    QStringList texts;
    for (int i = 0; i < chooser->count(); ++i)
        texts.append(chooser->itemText(i));
    return texts;
}

QToolButton *toolButtonWithTip(const LanguagesPanel &panel, const QString &prefix)
{
    for (QToolButton *button : panel.findChildren<QToolButton *>()) {
        if (button->toolTip().startsWith(prefix))
            return button;
    }
    return nullptr;
}

// Answers the next input dialogs in order with these texts; an empty
// optional cancels.
void answerInputs(std::vector<std::optional<QString>> answers)
{
    if (answers.empty())
        return;
    const std::optional<QString> first = answers.front();
    answers.erase(answers.begin());
    iw::test::whenModalOpens<QInputDialog>([first, answers](QInputDialog *dialog) {
        answerInputs(answers);
        if (!first) {
            dialog->reject();
            return;
        }
        if (dialog->comboBoxItems().isEmpty())
            dialog->setTextValue(*first);
        else
            dialog->setTextValue(*first);
        dialog->accept();
    });
}

struct LanguagesPanelTest : ::testing::Test
{
    void TearDown() override { iw::test::stopModalAnswers(); }

    ContentId addLanguage(const QString &name, int words = 0)
    {
        auto language = std::make_unique<Language>(ContentId::create(), name);
        std::vector<iw::core::conlang::LexiconEntry> lexicon(static_cast<size_t>(words));
        language->setLexicon(lexicon);
        const ContentId id = language->id();
        workspace.project().addObject(std::move(language));
        return id;
    }

    iw::app::workspace::Workspace workspace;
    LanguagesPanel panel;
};

TEST_F(LanguagesPanelTest, WithNoLanguagesOnlyTheActionsAndTheEmptyStateShow)
{
    panel.setWorkspace(&workspace);
    EXPECT_EQ(chooserTexts(panel),
        (QStringList { QStringLiteral("New Language…"), QStringLiteral("Derive Daughter Language…") }));
    EXPECT_EQ(panel.findChild<QComboBox *>()->currentIndex(), -1);
    EXPECT_EQ(panel.findChild<QStackedWidget *>()->currentIndex(), 1);
    EXPECT_TRUE(panel.currentLanguageId().isNull());
}

TEST_F(LanguagesPanelTest, LanguagesAreListedByNameWithTheirWordCounts)
{
    addLanguage(QStringLiteral("beta"), 2);
    addLanguage(QString());
    addLanguage(QStringLiteral("Alpha"), 1);
    panel.setWorkspace(&workspace);
    EXPECT_EQ(chooserTexts(panel),
        (QStringList { QStringLiteral("(unnamed)  —  0 words"), QStringLiteral("Alpha  —  1 words"),
            QStringLiteral("beta  —  2 words"), QString(), QStringLiteral("New Language…"),
            QStringLiteral("Derive Daughter Language…") }));
    EXPECT_EQ(panel.findChild<QComboBox *>()->currentIndex(), 0);
    EXPECT_EQ(panel.findChild<QStackedWidget *>()->currentIndex(), 0);
}

struct NewLanguageCase
{
    const char *name;
    std::optional<QString> typed;
    QString stored; // empty: nothing created
};

TEST_F(LanguagesPanelTest, NewLanguageIsOneUndoableStep)
{
    const std::vector<NewLanguageCase> cases = {
        { "Named", QStringLiteral("  Keshan "), QStringLiteral("Keshan") },
        { "BlankIsNewLanguage", QStringLiteral("   "), QStringLiteral("New Language") },
        { "Cancelled", std::nullopt, QString() },
    };
    panel.setWorkspace(&workspace);
    for (const NewLanguageCase &row : cases) {
        SCOPED_TRACE(row.name);
        const int steps = workspace.undoStack().undoCount();
        QSignalSpy changed(&panel, &LanguagesPanel::languagesChanged);
        answerInputs({ row.typed });
        toolButtonWithTip(panel, QStringLiteral("New Language"))->click();
        if (row.stored.isEmpty()) {
            EXPECT_EQ(workspace.undoStack().undoCount(), steps);
            EXPECT_EQ(changed.count(), 0);
            continue;
        }
        ASSERT_EQ(workspace.undoStack().undoCount(), steps + 1);
        EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Add Language “%1”").arg(row.stored));
        const auto *made = dynamic_cast<Language *>(workspace.project().object(panel.currentLanguageId()));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->name(), row.stored);
        EXPECT_EQ(panel.editor()->currentLanguageId(), made->id());
        EXPECT_EQ(changed.count(), 1);
        const ContentId id = made->id();
        workspace.undoStack().undo();
        EXPECT_EQ(workspace.project().object(id), nullptr);
        panel.refresh();
    }
}

TEST_F(LanguagesPanelTest, ChoosingNewLanguageAndCancellingGoesBackToTheLanguage)
{
    const ContentId keshan = addLanguage(QStringLiteral("Keshan"));
    panel.setWorkspace(&workspace);
    answerInputs({ std::nullopt });
    auto *chooser = panel.findChild<QComboBox *>();
    chooser->setCurrentIndex(chooser->findData(QStringLiteral("__action_new__")));
    EXPECT_EQ(panel.currentLanguageId(), keshan);
    EXPECT_EQ(workspace.undoStack().undoCount(), 0);
}

TEST_F(LanguagesPanelTest, DeleteAsksAndSelectsTheFirstRemainingLanguage)
{
    addLanguage(QStringLiteral("Beta"));
    const ContentId alpha = addLanguage(QStringLiteral("Alpha"));
    const ContentId gamma = addLanguage(QStringLiteral("Gamma"));
    panel.setWorkspace(&workspace);
    panel.selectLanguage(gamma);
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Yes, &told);
    toolButtonWithTip(panel, QStringLiteral("Delete the current language"))->click();
    EXPECT_EQ(told.text, QStringLiteral("Delete this language? This cannot be redone across a reload."));
    EXPECT_EQ(workspace.project().object(gamma), nullptr);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Delete Language “Gamma”"));
    EXPECT_EQ(panel.currentLanguageId(), alpha);
}

TEST_F(LanguagesPanelTest, DerivingWithoutSoundChangesExplainsWhy)
{
    const ContentId keshan = addLanguage(QStringLiteral("Keshan"));
    panel.setWorkspace(&workspace);
    panel.selectLanguage(keshan);
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    toolButtonWithTip(panel, QStringLiteral("Derive a daughter"))->click();
    EXPECT_EQ(told.title, QStringLiteral("Derive Daughter Language"));
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("This language has no sound changes yet.")));
    EXPECT_EQ(workspace.undoStack().undoCount(), 0);
}

// The sample's language through a ruleset typed in its Sound Changes tab: the
// daughter is the engine's derivation, as one step.
TEST(LanguagesPanelSample, DaughterLanguageIsTheEnginesDerivation)
{
    iw::test::LanguageFixture sample;
    iw::core::conlang::LanguageData data = sample.language().data();
    data.soundChanges = { { QStringLiteral("Early"), { { QStringLiteral("a"), QStringLiteral("o"), QString() } } },
        { QString(), { { QStringLiteral("e"), QStringLiteral("i"), QString() } } } };
    sample.language().setData(data);
    sample.panel.refresh();
    QStringList offered;
    iw::test::whenModalOpens<QInputDialog>([&offered](QInputDialog *items) {
        offered = items->comboBoxItems();
        iw::test::whenModalOpens<QInputDialog>([](QInputDialog *name) {
            EXPECT_EQ(name->textValue(), QStringLiteral("Chart-cant (daughter)"));
            name->setTextValue(QStringLiteral("Low Cant"));
            name->accept();
        });
        items->setTextValue(offered.value(1));
        items->accept();
    });
    const int steps = sample.workspace->undoStack().undoCount();
    QToolButton *derive = nullptr;
    for (QToolButton *button : sample.panel.findChildren<QToolButton *>()) {
        if (button->toolTip().startsWith(QStringLiteral("Derive a daughter")))
            derive = button;
    }
    derive->click();
    iw::test::stopModalAnswers();
    EXPECT_EQ(offered, (QStringList { QStringLiteral("1. Early"), QStringLiteral("2. (unnamed ruleset)") }));
    ASSERT_EQ(sample.workspace->undoStack().undoCount(), steps + 1);
    const auto *daughter
        = dynamic_cast<Language *>(sample.workspace->project().object(sample.panel.currentLanguageId()));
    ASSERT_NE(daughter, nullptr);
    const auto expected = iw::app::conlang::deriveDaughterLanguage(
        sample.language(), sample.language().soundChanges()[1], QStringLiteral("Low Cant"));
    EXPECT_TRUE(daughter->data() == expected.data);
    EXPECT_EQ(daughter->name(), QStringLiteral("Low Cant"));
}

TEST(LanguagesPanelSample, LiveEditSelfTestPasses)
{
    iw::test::LanguageFixture sample;
    EXPECT_TRUE(sample.panel.runLiveEditSelfTest());
    LanguagesPanel unbound;
    EXPECT_FALSE(unbound.runLiveEditSelfTest());
}

} // namespace
