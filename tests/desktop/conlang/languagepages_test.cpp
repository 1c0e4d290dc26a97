// The language editor holds the pages the window's modules contribute
// through the frame: each at the place its order names among the editor's
// own, bound to the window's project, told which language is shown, and
// reloading the editor when it edits; the writing system's page among them,
// found by its id.

#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "desktop/conlang/languageeditor.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/frame/languagepage.h"
#include "desktop/frame/windowmodule.h"
#include "desktop/shell/mainwindow.h"

#include "support/windowfixture.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

#include <DockWidget.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace frame = iw::desktop::frame;
using iw::core::foundation::ContentId;
using iw::desktop::conlang::LanguageEditor;
using iw::desktop::conlang::LanguagesPanel;

// A page that records what the editor tells it.
class ProbePage final : public frame::LanguagePage
{
public:
    void setWorkspace(iw::app::workspace::Workspace *workspace) override { bound = workspace; }
    void loadLanguage(ContentId id) override
    {
        shown = id;
        ++loads;
    }
    ContentId shownLanguageId() const override { return shown; }

    iw::app::workspace::Workspace *bound = nullptr;
    ContentId shown;
    int loads = 0;
};

frame::LanguagePageContribution probePage(const QString &id, int order)
{
    return { id, id, order, [] { return new ProbePage; } };
}

// Between the editor's Phonotactics (20) and Lexicon (30) pages.
class ProbeModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override
    {
        into.languagePages.push_back(probePage(QStringLiteral("Probe"), 25));
    }
};

QStringList tabTitles(const LanguageEditor &editor)
{
    QStringList titles;
    for (int index = 0; index < editor.tabs()->count(); ++index)
        titles << editor.tabs()->tabText(index);
    return titles;
}

const QStringList kOwnPages = { QStringLiteral("Phonology"), QStringLiteral("Phonotactics"), QStringLiteral("Lexicon"),
    QStringLiteral("Grammar"), QStringLiteral("Pronouns and Numbers"), QStringLiteral("Sound Changes"),
    QStringLiteral("Orthography"), QStringLiteral("Conscript"), QStringLiteral("Translate"),
    QStringLiteral("Reference Grammar") };

class LanguagePagesTest : public iw::test::WindowTest
{ };

TEST_F(LanguagePagesTest, AModulesPageJoinsTheWindowsLanguageEditorBesideTheScriptPage)
{
    const iw::desktop::shell::ModuleFactory probe
        = [](frame::ModuleContext &context) { return std::make_unique<ProbeModule>(context); };
    iw::desktop::shell::MainWindow window(QString(), std::vector { probe }, nullptr);
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    ContentId languageId;
    for (const ContentId &id : window.workspace().project().objectIds()) {
        if (dynamic_cast<iw::core::conlang::Language *>(window.workspace().project().object(id)))
            languageId = id;
    }
    ASSERT_FALSE(languageId.isNull());
    ads::CDockWidget *dock = window.dock(QStringLiteral("Languages"));
    ASSERT_NE(dock, nullptr);
    dock->toggleView(true);
    dock->setAsCurrentTab();
    QApplication::processEvents();
    auto *languages = qobject_cast<LanguagesPanel *>(window.panel(QStringLiteral("Languages")));
    ASSERT_NE(languages, nullptr);
    languages->selectLanguage(languageId);
    LanguageEditor &editor = *languages->editor();

    QStringList expected = kOwnPages;
    expected.insert(2, QStringLiteral("Probe"));
    expected.insert(9, QStringLiteral("Script"));
    EXPECT_EQ(tabTitles(editor), expected);

    auto *probePage = dynamic_cast<ProbePage *>(editor.page(QStringLiteral("Probe")));
    ASSERT_NE(probePage, nullptr);
    frame::LanguagePage *script = editor.page(QStringLiteral("writingSystem"));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(editor.tabs()->widget(2), probePage);
    EXPECT_EQ(editor.tabs()->widget(9), script);
    EXPECT_EQ(editor.contributedPages(), (std::vector<frame::LanguagePage *> { probePage, script }));
    EXPECT_EQ(editor.page(QStringLiteral("nothing")), nullptr);

    EXPECT_EQ(probePage->bound, &window.workspace());
    EXPECT_EQ(probePage->shown, languageId);
    EXPECT_EQ(script->shownLanguageId(), languageId);

    // An edit the page announces reloads the editor, every page with it.
    const int loads = probePage->loads;
    Q_EMIT probePage->languageEdited();
    EXPECT_GT(probePage->loads, loads);
    EXPECT_EQ(probePage->shown, languageId);
}

// Where contributed pages go among the editor's own (orders 10 to 100):
// after the own pages of the same or a lower order, and in declaration order
// among contributed pages of one order.
TEST(LanguagePageOrder, PagesTakeThePlacesTheirOrdersName)
{
    const LanguageEditor editor({ probePage(QStringLiteral("late twin"), 85), probePage(QStringLiteral("first"), 5),
        probePage(QStringLiteral("on Phonology"), 10), probePage(QStringLiteral("last"), 200),
        probePage(QStringLiteral("later twin"), 85), probePage(QStringLiteral("before Lexicon"), 29) });
    QStringList expected = kOwnPages;
    expected.insert(10, QStringLiteral("last"));
    expected.insert(8, QStringLiteral("later twin"));
    expected.insert(8, QStringLiteral("late twin"));
    expected.insert(2, QStringLiteral("before Lexicon"));
    expected.insert(1, QStringLiteral("on Phonology"));
    expected.insert(0, QStringLiteral("first"));
    EXPECT_EQ(tabTitles(editor), expected);
    ASSERT_EQ(editor.contributedPages().size(), 6U);
    EXPECT_EQ(editor.contributedPages().front(), editor.page(QStringLiteral("first")));
    EXPECT_EQ(editor.contributedPages().back(), editor.page(QStringLiteral("last")));
}

} // namespace
