/*
 * Builds the Languages dock's panel, binds it to a workspace and self-tests it together with the
 * script editor inside it. The methods share m_languagesPanel, which stays unset until the dock is
 * created, so binding skips it and the self-test fails without it. Binding may be put off until
 * the dock is shown, and the self-test therefore forces a waiting fill before it touches the
 * panel.
 */
#include "desktop/shell/mainwindow.h"

#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/script/scripteditorpanel.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QUuid>

// The docks and commands of the languages panel, language editor and script editor.
namespace iw::desktop::shell {

// Any name other than "Languages" gives null and leaves m_languagesPanel as it was.
QWidget *MainWindow::createLanguagePanel(const QString &name)
{
    if (name != QStringLiteral("Languages"))
        return nullptr;
    m_languagesPanel = new conlang::LanguagesPanel;
    m_languagesPanel->setWorkspace(m_workspace);
    return m_languagesPanel;
}

void MainWindow::registerLanguageCommands()
{ }

void MainWindow::bindLanguagePanels(app::workspace::Workspace *workspace)
{
    if (m_languagesPanel) {
        // The callback holds its own copy of the panel pointer, so a late fill does not read
        // m_languagesPanel again.
        bindWhenShown(QStringLiteral("Languages"), workspace,
            [panel = m_languagesPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
}

bool MainWindow::selfTestLanguages()
{
    if (!m_languagesPanel) {
        qWarning().noquote() << "selftest: the Languages dock was never built";
        return false;
    }
    fillIfPending(QStringLiteral("Languages"));
    // The script editor's test runs only if the live edit test passes.
    return m_languagesPanel->runLiveEditSelfTest() && selfTestScriptEditor();
}

// Uses m_languagesPanel unchecked: selfTestLanguages has already tested it.
bool MainWindow::selfTestScriptEditor()
{
    if (!m_workspace)
        return false;
    // A language with sounds of its own, so the canvas has units to offer.
    auto language = std::make_unique<core::conlang::Language>(
        core::foundation::ContentId(QUuid::createUuid()), QStringLiteral("Selftest Script Tongue"));
    core::conlang::PhonemeInventory inventory;
    for (const char *sound : { "k", "a", "s" }) {
        core::conlang::Phoneme phoneme;
        phoneme.ipa = QString::fromLatin1(sound);
        inventory.phonemes.push_back(phoneme);
    }
    language->setInventory(inventory);
    // The id is read before the move below, which leaves language null.
    const core::foundation::ContentId id = language->id();
    m_workspace->project().addObject(std::move(language));
    // The language went straight into the project, so the panel is refreshed before it is asked to
    // select it.
    m_languagesPanel->refresh();
    m_languagesPanel->selectLanguage(id);
    script::ScriptEditorPanel *scriptEditor = m_languagesPanel->scriptEditor();
    if (m_languagesPanel->currentLanguageId() != id || scriptEditor->shownLanguageId() != id) {
        qWarning().noquote() << "selftest: the script editor does not show the language chosen in the Languages "
                                "picker";
        return false;
    }
    return scriptEditor->selfTestDrawing();
}

} // namespace iw::desktop::shell
