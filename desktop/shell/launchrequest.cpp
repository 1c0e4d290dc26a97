/*
 * Turns the argument list into a launch request and picks the interface language. Each option is
 * searched for separately, so their relative order does not matter to the lookups here; the
 * project path comes from the shared startup parser.
 */
#include "desktop/shell/launchrequest.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTranslator>

namespace iw::desktop::shell {

namespace {

// The argument after the first occurrence of the option; no value when the
// option is absent or last.
std::optional<QString> valueAfter(const QStringList &arguments, const QString &option)
{
    // The search starts at 1 to pass over the program name.
    const qsizetype at = arguments.indexOf(option, 1);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

} // namespace

std::optional<QString> captureSelectValue(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--capture-select"), 1);
    if (at < 0)
        return std::nullopt;
    // Here a following option is not taken as the value: "--capture-select --lang es" gives an
    // empty text, "--capture-select Mira" gives "Mira".
    if (at + 1 >= arguments.size() || arguments.at(at + 1).startsWith(QStringLiteral("--")))
        return QString();
    return arguments.at(at + 1);
}

LaunchRequest readLaunchRequest(const QStringList &arguments)
{
    LaunchRequest request;
    request.options = app::settings::parseStartupOptions(arguments);
    // The running instance may have another current folder, so "book" typed in /home/w is handed
    // over as /home/w/book.
    if (!request.options.projectPath.isEmpty())
        request.handOffPath = QFileInfo(request.options.projectPath).absoluteFilePath();
    request.capturePath = valueAfter(arguments, QStringLiteral("--capture")).value_or(QString());
    request.captureSelection = captureSelectValue(arguments);
    request.selfTest = arguments.indexOf(QStringLiteral("--selftest-dialogs"), 1) >= 0;
    return request;
}

QLocale interfaceLocale(const QStringList &arguments)
{
    // The option wins over the stored setting and is not saved.
    if (const std::optional<QString> language = valueAfter(arguments, QStringLiteral("--lang")))
        return QLocale(*language);
    const QString stored = QSettings().value(QStringLiteral("appearance/language")).toString();
    return stored.isEmpty() ? QLocale() : QLocale(stored);
}

bool loadInterfaceCatalogue(QTranslator &translator, const QLocale &locale)
{
    // QTranslator tries specific names before general ones, so a Mexican Spanish locale can fall
    // back to inkwarden_es.
    return translator.load(locale, QStringLiteral("inkwarden"), QStringLiteral("_"), QStringLiteral(":/i18n"));
}

} // namespace iw::desktop::shell
