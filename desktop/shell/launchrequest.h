#pragma once

#include "app/settings/startup.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QTranslator;

// What the desktop program's command line asks for. Options match exactly,
// letter case included, wherever they stand:
//   [project path]            open this project (handed to a running
//                             instance in absolute form)
//   --new-instance            never hand the launch to a running instance
//   --lang <locale>           interface language for this run
//   --capture <image file>    open, grab the window after 1500 ms, quit
//   --capture-select <text>   with --capture: first navigate to the first
//                             object whose name contains the text; the text
//                             is not passed over when the project path is
//                             looked for, so the path comes before it
//   --selftest-dialogs        run the self-test; exit 0 when it passes
namespace iw::desktop::shell {

struct LaunchRequest
{
    // The project path as typed, and --new-instance.
    app::settings::StartupOptions options;
    // The project path made absolute against the current folder; empty
    // without a path.
    QString handOffPath;
    // Empty without --capture or when it is the last argument.
    QString capturePath;
    // Absent without --capture-select; empty when it is the last argument or
    // followed by another option.
    std::optional<QString> captureSelection;
    bool selfTest = false;
};

// The arguments, program name first.
LaunchRequest readLaunchRequest(const QStringList &arguments);
std::optional<QString> captureSelectValue(const QStringList &arguments);

// The value after --lang when there is one (not checked); otherwise the
// stored "appearance/language", or the system's locale when that is empty.
QLocale interfaceLocale(const QStringList &arguments);

// Loads the program's own catalogue for the locale's language (built into
// the program's resources from i18n/inkwarden_<language>.ts); false when
// none is shipped for it, as for English, the language of the sources.
bool loadInterfaceCatalogue(QTranslator &translator, const QLocale &locale);

} // namespace iw::desktop::shell
