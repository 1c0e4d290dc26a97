// inkwarden: the desktop program. Names the application, moves the former
// product's settings over once, reads the command line, installs the
// translations, builds and shows the main window, opens a project and runs
// the event loop; or, with --capture, grabs the window to an image and quits,
// or with --selftest-dialogs runs the self-test and exits with its verdict.

#include "app/settings/startup.h"
#include "core/foundation/version.h"
#include "desktop/shell/appearance.h"
#include "desktop/shell/appicon.h"
#include "desktop/shell/launchrequest.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/recentprojects.h"
#include "desktop/shell/singleinstanceserver.h"
#include "desktop/shell/unattendedmodals.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

#if defined(Q_OS_LINUX)
#include <link.h>
#endif

namespace {

const char kUsage[] = "Usage: inkwarden [project path] [options]\n"
                      "  [project path]            an Inkwarden project folder, or a .inkwarden or .inkwell file\n"
                      "  --new-instance            open a window of its own instead of handing the project\n"
                      "                            to the window already running\n"
                      "  --lang <locale>           the interface language for this run (for example es)\n"
                      "  --capture <image file>    open, save an image of the window after 1.5 s, and quit\n"
                      "  --capture-select <text>   with --capture: first show the first object whose name\n"
                      "                            contains the text\n"
                      "  --selftest-dialogs        open every dialog once and exit 0 when all pass\n"
                      "  --help                    print this and exit\n"
                      "  --version                 print the version and exit\n";

// The file names of the shared libraries loaded now, space-separated.
QByteArray loadedLibraries()
{
    QByteArray names;
#if defined(Q_OS_LINUX)
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const QByteArray path(info->dlpi_name);
            if (!path.isEmpty()) {
                auto *list = static_cast<QByteArray *>(data);
                list->append(' ');
                list->append(path.mid(path.lastIndexOf('/') + 1));
            }
            return 0;
        },
        &names);
#endif
    return names;
}

// With IW_LAUNCH_TIMING set, notes on standard error the window's first
// paint (with the shared libraries loaded by then, which the tests read: the
// feature libraries wait until the writer needs them) and its first paint
// with the start's project open, for the start-up benchmark that runs this
// program and times the lines; quiet otherwise.
class LaunchTiming : public QObject
{
public:
    explicit LaunchTiming(QWidget *window) : m_window(window)
    {
        if (qEnvironmentVariableIsSet("IW_LAUNCH_TIMING"))
            window->installEventFilter(this);
    }

    // The project is open: the next paint shows it.
    void projectOpened()
    {
        m_projectOpen = true;
        m_window->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (!m_painted) {
                m_painted = true;
                std::fputs("inkwarden: window painted\n", stderr);
                std::fprintf(stderr, "inkwarden: libraries at first paint:%s\n", loadedLibraries().constData());
            }
            if (m_projectOpen && !m_projectPainted) {
                m_projectPainted = true;
                std::fputs("inkwarden: project painted\n", stderr);
            }
            std::fflush(stderr);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    bool m_painted = false;
    bool m_projectOpen = false;
    bool m_projectPainted = false;
};

} // namespace

int main(int argc, char **argv)
{
    // Answered before anything needs a display, and never handed to a
    // running window as a project path.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        switch (iw::app::settings::commandLineInfo(arguments)) {
        case iw::app::settings::CommandLineInfo::help:
            std::fputs(kUsage, stdout);
            return 0;
        case iw::app::settings::CommandLineInfo::version:
            std::printf("inkwarden %s\n", qPrintable(iw::core::foundation::applicationVersion()));
            return 0;
        case iw::app::settings::CommandLineInfo::none:
            break;
        }
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
    QApplication::setWindowIcon(iw::desktop::shell::appIcon());

    {
        const QSettings former(QStringLiteral("Brackenfold Games"), QStringLiteral("Inkwell"));
        QSettings current;
        iw::app::settings::migrateLegacySettings(former, current);
    }

    const QStringList arguments = QCoreApplication::arguments();
    const iw::desktop::shell::LaunchRequest request = iw::desktop::shell::readLaunchRequest(arguments);

    const QLocale locale = iw::desktop::shell::interfaceLocale(arguments);
    QTranslator appTranslator;
    if (iw::desktop::shell::loadInterfaceCatalogue(appTranslator, locale))
        QCoreApplication::installTranslator(&appTranslator);
    QTranslator qtTranslator;
    if (qtTranslator.load(
            locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || qtTranslator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
        QCoreApplication::installTranslator(&qtTranslator);
    }

    // One window per user: a second launch hands its project to the first
    // and ends. A capture or a self-test neither hands over nor listens.
    std::unique_ptr<iw::desktop::shell::SingleInstanceServer> instanceServer;
    if (!request.selfTest && request.capturePath.isEmpty()) {
        QString user = qEnvironmentVariable("USERNAME");
        if (user.isEmpty())
            user = qEnvironmentVariable("USER");
        const QString key = iw::app::settings::singleInstanceServerName(user);
        if (!request.options.newInstance
            && iw::desktop::shell::SingleInstanceServer::forwardToRunningInstance(key, request.handOffPath))
            return 0;
        instanceServer = std::make_unique<iw::desktop::shell::SingleInstanceServer>(key);
    }

    int exitCode = 0;
    {
        iw::desktop::shell::Appearance::applySavedTheme();
        iw::desktop::shell::Appearance::applySavedUiFontScale();
        iw::desktop::shell::MainWindow window;
        if (instanceServer && instanceServer->isListening()) {
            QObject::connect(instanceServer.get(), &iw::desktop::shell::SingleInstanceServer::launchRequested, &window,
                &iw::desktop::shell::MainWindow::handleLaunchRequest);
        }
        LaunchTiming timing(&window);
        window.show();
        if (request.selfTest) {
            exitCode = window.selfTest().run() > 0 ? 0 : 1;
        } else if (request.capturePath.isEmpty()) {
            if (request.options.projectPath.isEmpty() || !window.openStartupProject(request.options.projectPath)) {
                window.recentProjects().reopenLast();
                window.showWelcomeOnFirstRun();
            } else {
                timing.projectOpened();
            }
            window.scheduleUpdateCheck();
            exitCode = QApplication::exec();
        } else {
            const std::unique_ptr<QTimer> unattended = iw::desktop::shell::closeModalsUnattended(
                [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
            if (!request.options.projectPath.isEmpty())
                window.openStartupProject(request.options.projectPath);
            if (request.captureSelection)
                window.selectObjectForCapture(*request.captureSelection);
            const QString capturePath = request.capturePath;
            QTimer::singleShot(1500, &window, [&window, capturePath] {
                // A failed save is not reported: the capture is a tool for
                // making images, and the program quits either way.
                window.grab(window.rect()).save(capturePath);
                QCoreApplication::quit();
            });
            exitCode = QApplication::exec();
        }
    }
    return exitCode;
}
