/*
 * Offers the script editor as a language page: contribute appends a record holding the page's key,
 * title, position and a factory, and each call of that factory makes a new, parentless editor with
 * its language picker hidden.
 */
#include "desktop/writingsystem/writingsystemmodule.h"

#include "desktop/writingsystem/writingsystemeditor.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::writingsystem {

frame::LanguagePageContribution writingSystemPage()
{
    // Between the editor's Conscript (80) and Translate (90) pages.
    return { QStringLiteral("writingSystem"), QCoreApplication::translate("WritingSystemModule", "Script"), 85, [] {
                auto *editor = new WritingSystemEditor;
                editor->setLanguagePickerVisible(false);
                return editor;
            } };
}

void WritingSystemModule::contribute(frame::ModuleContributions &into)
{
    into.languagePages.push_back(writingSystemPage());
}

} // namespace iw::desktop::writingsystem
