#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QLibrary;

namespace iw::desktop::frame {

// A feature whose panels and commands live in a shared library of their own,
// which the program does not link: the heavy Qt modules they need (PDF,
// multimedia, charts, QML) then cost nothing until the writer uses the
// feature. This module declares the feature's docks, commands, following
// rows and ways to objects without loading anything, so the Windows menu,
// Quick Open, the shortcuts and saved layouts know them; the first time a
// dock is built or a command run, it loads the library, asks its factory for
// the module that does the work and hands every call on to it.
//
// The library exports, unmangled, `WindowModule *<factory>(ModuleContext &)`
// returning a new module that contributes the declared entries (by dock
// name, command id and object kind); the module made is owned here and made
// with this module's context. A library that cannot be loaded leaves a
// message in the dock and in the status bar, never a crash. GUI thread only.
class LibraryModule : public WindowModule
{
public:
    // `library` is the library's base name ("iw_feature_media"), looked for
    // in featureLibraryFolders(); `factory` the name of its factory.
    LibraryModule(ModuleContext &context, QString library, const char *factory, ModuleContributions declared);
    ~LibraryModule() override;

    void contribute(ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;
    void commitEdits() override;
    // The library must have loaded (the window's self-test builds every
    // dock first), and the loaded module's own self-test passes.
    bool selfTest() override;

    // Loads the library and makes its module, on the first call; false (and
    // loadError() says why) when either fails, on this call and every later
    // one.
    bool load();
    bool isLoaded() const { return m_module != nullptr; }
    QString loadError() const { return m_error; }

private:
    QWidget *createDock(const char *name);
    void runCommand(const QString &id);

    QString m_library;
    const char *m_factory;
    ModuleContributions m_declared;
    bool m_tried = false;
    QString m_error;
    std::unique_ptr<QLibrary> m_handle;
    std::unique_ptr<WindowModule> m_module;
    // What the loaded module contributed, whose closures the declared
    // entries call.
    ModuleContributions m_loaded;
};

// The folders a feature library is looked for in, first match wins: the
// folder of the library holding the window (where the build puts them side by
// side), the program's own folder, and the program's ../lib and
// ../lib/inkwarden (an installed layout).
QStringList featureLibraryFolders();

} // namespace iw::desktop::frame
