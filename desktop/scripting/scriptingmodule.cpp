/*
 * Declares the script console's dock without building it: the declaration leaves the dock's
 * factory empty, and ScriptingPanels in the named library supplies one.
 */
#include "desktop/scripting/scriptingmodule.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::scripting {

namespace {

// QT_TRANSLATE_NOOP only marks these for translation; text() looks them up later, so its context
// must stay the same.
const char *const kScriptConsole = QT_TRANSLATE_NOOP("ScriptingModule", "Script Console");
const char *const kAssistant = QT_TRANSLATE_NOOP("ScriptingModule", "&Assistant");

QString text(const char *source)
{
    return QCoreApplication::translate("ScriptingModule", source);
}

frame::ModuleContributions declarations()
{
    frame::ModuleContributions declared;
    declared.docks = { { kScriptConsole, kAssistant, text(kScriptConsole), text(kAssistant), frame::DockPlace::bottom,
        false, false, false, {} } };
    return declared;
}

} // namespace

ScriptingModule::ScriptingModule(frame::ModuleContext &context)
    : LibraryModule(context, QStringLiteral("iw_feature_scripting"), "iw_create_scripting_module", declarations())
{ }

} // namespace iw::desktop::scripting
