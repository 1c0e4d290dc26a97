/*
 * Stands in for a feature whose real module sits in a shared library loaded on demand.
 * contribute() publishes the declared entries with closures that call back into this object;
 * building a dock, running a command or navigating goes through load(), which fills m_loaded from
 * the real module, and the matching entry there does the work. Refreshing, binding a workspace and
 * committing edits reach the module only if it is already loaded. One attempt at loading is made,
 * and its outcome holds for the object's lifetime.
 */
#include "desktop/frame/librarymodule.h"

#include "desktop/theme/emptystatewidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QLoggingCategory>

#include <cstring>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace iw::desktop::frame {

namespace {

// The folder of the shared library this code is part of, or empty where that
// cannot be asked (a static build, or a platform without dladdr).
QString ownLibraryFolder()
{
#if defined(Q_OS_UNIX)
    Dl_info info {};
    // dladdr finds the library that contains the given address, here that of this very function,
    // and returns 0 when it finds none.
    if (dladdr(reinterpret_cast<void *>(&ownLibraryFolder), &info) != 0 && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
    return {};
}

} // namespace

QStringList featureLibraryFolders()
{
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        const QString clean = QDir::cleanPath(folder);
        // Duplicates are compared in cleaned form: with the program in /opt/app/bin, the entry
        // /opt/app/bin/../lib is stored as /opt/app/lib and is not added again if that folder is
        // already listed.
        if (!folder.isEmpty() && !folders.contains(clean))
            folders.append(clean);
    };
    add(ownLibraryFolder());
    const QString program = QCoreApplication::applicationDirPath();
    // With an empty program folder the relative entries below would turn into paths from the file
    // system's root.
    if (!program.isEmpty()) {
        add(program);
        add(program + QStringLiteral("/../lib"));
        add(program + QStringLiteral("/../lib/inkwarden"));
    }
    return folders;
}

LibraryModule::LibraryModule(ModuleContext &context, QString library, const char *factory, ModuleContributions declared)
    : WindowModule(context), m_library(std::move(library)), m_factory(factory), m_declared(std::move(declared))
{ }

LibraryModule::~LibraryModule()
{
    // The module goes first; the library stays mapped, since the panels it
    // built may outlive this module inside the window.
    m_module.reset();
}

// The closures capture this object, so the entries must not be called once it is destroyed. Names
// are captured as pointers, not as copied text, and must stay valid as long as the closures do.
void LibraryModule::contribute(ModuleContributions &into)
{
    for (const DockContribution &declared : m_declared.docks) {
        DockContribution dock = declared;
        dock.create = [this, name = declared.name] { return createDock(name); };
        dock.buildsAfterFirstPaint = true;
        into.docks.push_back(std::move(dock));
    }
    for (const CommandContribution &declared : m_declared.commands)
        into.commands.push_back({ declared.id, [this, id = declared.id] { runCommand(id); }, {} });
    for (const FollowingContribution &declared : m_declared.following) {
        FollowingContribution row = declared;
        // A panel not built has nothing to catch up, and its library need
        // not load for it.
        row.refresh = [this, dock = declared.dock] {
            if (!m_module)
                return;
            for (const FollowingContribution &loaded : m_loaded.following) {
                if (std::strcmp(loaded.dock, dock) == 0 && loaded.refresh)
                    loaded.refresh();
            }
        };
        into.following.push_back(std::move(row));
    }
    for (const NavigationContribution &declared : m_declared.navigation) {
        into.navigation.push_back(
            { declared.kind, declared.dock, [this, kind = declared.kind](core::foundation::ContentId id) {
                 // Unlike a refresh, going to an object is worth loading the library for; if that
                 // fails the request is dropped.
                 if (!load())
                     return;
                 for (const NavigationContribution &loaded : m_loaded.navigation) {
                     if (loaded.kind == kind && loaded.select)
                         loaded.select(id);
                 }
             } });
    }
}

bool LibraryModule::load()
{
    if (m_module)
        return true;
    if (m_tried)
        return false;
    // Set before anything is tried, so a failure is final and a nested call made while the factory
    // runs returns false instead of starting a second load.
    m_tried = true;
    QStringList failures;
    // A path of its own is tried as it is.
    const QStringList folders = QDir::isAbsolutePath(m_library) ? QStringList { QString() } : featureLibraryFolders();
    for (const QString &folder : folders) {
        auto library = std::make_unique<QLibrary>(QDir(folder).filePath(m_library));
        if (!library->load()) {
            failures.append(library->errorString());
            continue;
        }
        using Factory = WindowModule *(*)(ModuleContext &);
        // resolve gives a bare address with no type check, so the exported function must have
        // exactly this signature.
        const auto factory = reinterpret_cast<Factory>(library->resolve(m_factory));
        if (!factory) {
            failures.append(
                QCoreApplication::translate("LibraryModule", "%1 is not a feature library").arg(library->fileName()));
            continue;
        }
        // Owned from here on. A null result moves the search on to the next folder, as a failed
        // load or a missing factory does.
        m_module.reset(factory(context()));
        if (!m_module) {
            failures.append(QCoreApplication::translate("LibraryModule", "%1 made no module").arg(library->fileName()));
            continue;
        }
        m_handle = std::move(library);
        // Done once, before load() first returns true, so the closures find the real entries in
        // m_loaded.
        m_module->contribute(m_loaded);
        m_error.clear();
        return true;
    }
    // A successful pass has returned by now, so each folder tried has left its reason; the list is
    // empty only when there was no folder to try.
    m_error = failures.isEmpty() ? QCoreApplication::translate("LibraryModule", "%1 was not found").arg(m_library)
                                 : failures.join(QStringLiteral("; "));
    qWarning().noquote() << "could not load the feature library" << m_library << ":" << m_error;
    return false;
}

QWidget *LibraryModule::createDock(const char *name)
{
    if (load()) {
        for (const DockContribution &dock : m_loaded.docks) {
            if (std::strcmp(dock.name, name) == 0 && dock.create)
                return dock.create();
        }
        // Loading cleared m_error, so the message below needs a reason of its own when the library
        // works but lacks this panel.
        m_error = QCoreApplication::translate("LibraryModule", "%1 does not offer the panel %2")
                      .arg(m_library, QString::fromLatin1(name));
    }
    auto *message = new theme::EmptyStateWidget(
        QCoreApplication::translate("LibraryModule", "This panel could not be loaded: %1").arg(m_error));
    message->setObjectName(QStringLiteral("featureLibraryError"));
    return message;
}

void LibraryModule::runCommand(const QString &id)
{
    if (!load()) {
        context().showStatus(
            QCoreApplication::translate("LibraryModule", "This command could not be loaded: %1").arg(m_error), 8000);
        return;
    }
    // The first runnable entry with the id ends the search, whereas refresh and navigation call
    // each match.
    for (const CommandContribution &command : m_loaded.commands) {
        if (command.id == id && command.run) {
            command.run();
            return;
        }
    }
}

// A workspace given before the library is loaded is not kept here, and load() does not bind one
// itself.
void LibraryModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    if (m_module)
        m_module->bindWorkspace(workspace);
}

void LibraryModule::commitEdits()
{
    if (m_module)
        m_module->commitEdits();
}

bool LibraryModule::selfTest()
{
    if (!m_module) {
        qWarning().noquote() << "selftest: the feature library" << m_library << "is not loaded:" << m_error;
        return false;
    }
    return m_module->selfTest();
}

} // namespace iw::desktop::frame
