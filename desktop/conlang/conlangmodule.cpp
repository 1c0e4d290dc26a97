/*
 * Offers the window one dock at the bottom and keeps its panel in step with the project.
 * contribute hands over two callbacks: one builds the panel and binds it to the workspace, the
 * other refreshes it and is registered for objects of the language kind. When the workspace
 * changes, bindWorkspace binds the same panel again. The self test needs the dock to be built
 * already, and reaches the editor and its contributed pages through the panel.
 */
#include "desktop/conlang/conlangmodule.h"

#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "desktop/conlang/languageeditor.h"
#include "desktop/conlang/languagespanel.h"
#include "desktop/frame/languagepage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QUuid>

namespace iw::desktop::conlang {

using core::content::ObjectKind;

namespace {

// QT_TRANSLATE_NOOP only marks the words for translation and leaves them as they are, so
// kLanguages serves both as the dock's fixed key and as the source text that text() translates.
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
             m_panel = new LanguagesPanel(context().languagePages());
             frame::bindPanelWhenShown(context(), kLanguages, m_panel, context().workspace());
             return m_panel.data();
         } });
    into.following.push_back({ kLanguages, frame::kindBit(ObjectKind::language), false, true, [this] {
                                  // m_panel is a QPointer: null until the callback above has built
                                  // the panel, and null again once the panel is destroyed.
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
    // The contributed pages are tested only when the live edit passed.
    return m_panel->runLiveEditSelfTest() && selfTestContributedPages();
}

bool ConlangModule::selfTestContributedPages()
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!workspace)
        return false;
    // A language with sounds of its own, so that a page drawing its
    // script has units to offer.
    auto language = std::make_unique<core::conlang::Language>(
        core::foundation::ContentId(QUuid::createUuid()), QStringLiteral("Selftest Script Tongue"));
    core::conlang::PhonemeInventory inventory;
    for (const char *sound : { "k", "a", "s" }) {
        core::conlang::Phoneme phoneme;
        phoneme.ipa = QString::fromLatin1(sound);
        inventory.phonemes.push_back(phoneme);
    }
    language->setInventory(inventory);
    // Read now, because the move into the project leaves the pointer null.
    const core::foundation::ContentId id = language->id();
    workspace->project().addObject(std::move(language));
    // The language went straight into the project, so the panel is refreshed here before the new
    // entry is selected.
    m_panel->refresh();
    m_panel->selectLanguage(id);
    if (m_panel->currentLanguageId() != id) {
        qWarning().noquote() << "selftest: the Languages picker does not show the language just chosen";
        return false;
    }
    const std::vector<frame::LanguagePage *> pages = m_panel->editor()->contributedPages();
    // One page is expected for each contribution, so a lower or higher count fails.
    if (pages.size() != context().languagePages().size()) {
        qWarning().noquote() << "selftest: the language editor lacks a page the window's modules contribute";
        return false;
    }
    for (frame::LanguagePage *page : pages) {
        if (page->shownLanguageId() != id) {
            qWarning().noquote() << "selftest: the language editor's page" << page->metaObject()->className()
                                 << "does not show the language chosen in the Languages picker";
            return false;
        }
        if (!page->selfTest())
            return false;
    }
    return true;
}

} // namespace iw::desktop::conlang
