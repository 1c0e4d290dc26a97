#include "desktop/conlang/conlangmodule.h"

#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/writingsystem/scripteditorpanel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QUuid>

namespace iw::desktop::conlang {

using core::content::ObjectKind;

namespace {

const char *const kLanguages = QT_TRANSLATE_NOOP("ConlangModule", "Languages");
const char *const kWorld = QT_TRANSLATE_NOOP("ConlangModule", "W&orld");

QString text(const char *source)
{
    return QCoreApplication::translate("ConlangModule", source);
}

} // namespace

void ConlangModule::contribute(frame::ModuleContributions &into)
{
    into.docks.push_back(
        { kLanguages, kWorld, text(kLanguages), text(kWorld), frame::DockPlace::bottom, false, false, false, [this] {
             m_panel = new LanguagesPanel;
             frame::bindPanelWhenShown(context(), kLanguages, m_panel, context().workspace());
             return m_panel.data();
         } });
    into.following.push_back({ kLanguages, frame::kindBit(ObjectKind::language), false, true, [this] {
                                  if (m_panel)
                                      m_panel->refresh();
                              } });
}

void ConlangModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    frame::bindPanelWhenShown(context(), kLanguages, m_panel, workspace);
}

bool ConlangModule::selfTest()
{
    if (!m_panel) {
        qWarning().noquote() << "selftest: the Languages dock was never built";
        return false;
    }
    return m_panel->runLiveEditSelfTest() && selfTestScriptEditor();
}

bool ConlangModule::selfTestScriptEditor()
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!workspace)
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
    const core::foundation::ContentId id = language->id();
    workspace->project().addObject(std::move(language));
    m_panel->refresh();
    m_panel->selectLanguage(id);
    writingsystem::ScriptEditorPanel *scriptEditor = m_panel->scriptEditor();
    if (m_panel->currentLanguageId() != id || scriptEditor->shownLanguageId() != id) {
        qWarning().noquote() << "selftest: the script editor does not show the language chosen in the Languages "
                                "picker";
        return false;
    }
    return scriptEditor->selfTestDrawing();
}

} // namespace iw::desktop::conlang
