/*
 * Feeds argument lists to readLaunchRequest and interfaceLocale and compares what comes back,
 * without opening a window. The tests call free functions and share no object; the one about the
 * language puts a value into the settings and takes it out again before its last check. The final
 * test loads the built-in catalogue into a translator and looks up one text in each of three
 * contexts. Two of those contexts are read from the classes' meta-objects, so a class renamed
 * without its catalogue entry fails here.
 */
#include "desktop/shell/launchrequest.h"

#include "app/document/documenttreemodel.h"
#include "desktop/shell/mainwindow.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTranslator>

#include <gtest/gtest.h>

#include <optional>

namespace {

using iw::desktop::shell::LaunchRequest;

// One argument list with the request expected from it. The list starts with the program's name, as
// argv does, so the first real argument is the second element.
struct LaunchRow
{
    const char *name;
    QStringList arguments;
    QString projectPath;
    bool newInstance;
    QString capturePath;
    // Unset means the option was not given. An empty string means it was given without a value of
    // its own, as when it comes last or stands before another option.
    std::optional<QString> captureSelection;
    bool selfTest;
};

TEST(LaunchRequest, CommandLineTable)
{
    const QString program = QStringLiteral("inkwarden");
    // With --capture, shot.png, Novel the option uses up shot.png, so Novel is the first free
    // argument and becomes the path. An option in the wrong case, such as --Capture, has no effect
    // and is not taken for a path either.
    const LaunchRow rows[] = {
        { "nothing", { program }, {}, false, {}, std::nullopt, false },
        { "project path", { program, QStringLiteral("Novel") }, QStringLiteral("Novel"), false, {}, std::nullopt,
            false },
        { "first path wins", { program, QStringLiteral("A"), QStringLiteral("B") }, QStringLiteral("A"), false, {},
            std::nullopt, false },
        { "new instance", { program, QStringLiteral("--new-instance"), QStringLiteral("A") }, QStringLiteral("A"), true,
            {}, std::nullopt, false },
        { "capture value is no path",
            { program, QStringLiteral("--capture"), QStringLiteral("shot.png"), QStringLiteral("Novel") },
            QStringLiteral("Novel"), false, QStringLiteral("shot.png"), std::nullopt, false },
        { "lang value is no path", { program, QStringLiteral("--lang"), QStringLiteral("es"), QStringLiteral("Novel") },
            QStringLiteral("Novel"), false, {}, std::nullopt, false },
        { "capture last", { program, QStringLiteral("Novel"), QStringLiteral("--capture") }, QStringLiteral("Novel"),
            false, {}, std::nullopt, false },
        // The selection's value is not passed over, so it comes after the path.
        { "capture selection",
            { program, QStringLiteral("Novel"), QStringLiteral("--capture"), QStringLiteral("s.png"),
                QStringLiteral("--capture-select"), QStringLiteral("Wren") },
            QStringLiteral("Novel"), false, QStringLiteral("s.png"), QStringLiteral("Wren"), false },
        { "selection before the path takes the path as its text",
            { program, QStringLiteral("--capture-select"), QStringLiteral("Wren"), QStringLiteral("Novel") },
            QStringLiteral("Wren"), false, {}, QStringLiteral("Wren"), false },
        { "selection last", { program, QStringLiteral("--capture-select") }, {}, false, {}, QString(), false },
        { "selection before an option",
            { program, QStringLiteral("--capture-select"), QStringLiteral("--new-instance") }, {}, true, {}, QString(),
            false },
        { "self-test anywhere",
            { program, QStringLiteral("Novel"), QStringLiteral("--selftest-dialogs"), QStringLiteral("--capture"),
                QStringLiteral("s.png") },
            QStringLiteral("Novel"), false, QStringLiteral("s.png"), std::nullopt, true },
        { "options match exactly", { program, QStringLiteral("--Capture"), QStringLiteral("--SELFTEST-DIALOGS") }, {},
            false, {}, std::nullopt, false },
    };
    for (const LaunchRow &row : rows) {
        // The expectations below are the same lines for each row, so a failure needs the row's
        // name to be told apart.
        SCOPED_TRACE(row.name);
        const LaunchRequest request = iw::desktop::shell::readLaunchRequest(row.arguments);
        EXPECT_EQ(request.options.projectPath, row.projectPath);
        EXPECT_EQ(request.options.newInstance, row.newInstance);
        EXPECT_EQ(request.capturePath, row.capturePath);
        EXPECT_EQ(request.captureSelection, row.captureSelection);
        EXPECT_EQ(request.selfTest, row.selfTest);
    }
}

TEST(LaunchRequest, HandOffPathIsAbsoluteWhileTheOpenedPathStaysAsTyped)
{
    const QString program = QStringLiteral("inkwarden");
    const LaunchRequest relative = iw::desktop::shell::readLaunchRequest({ program, QStringLiteral("books/Novel") });
    EXPECT_EQ(relative.options.projectPath, QStringLiteral("books/Novel"));
    // A relative path means something only together with a current directory. With /home/w as that
    // directory, books/Novel is handed off as /home/w/books/Novel.
    EXPECT_EQ(relative.handOffPath, QDir::current().absoluteFilePath(QStringLiteral("books/Novel")));

    const QString absolute = QDir::temp().absoluteFilePath(QStringLiteral("Novel.inkwarden"));
    const LaunchRequest given = iw::desktop::shell::readLaunchRequest({ program, absolute });
    EXPECT_EQ(given.options.projectPath, absolute);
    EXPECT_EQ(given.handOffPath, absolute);

    // No path has to stay empty: QDir would turn an empty name into the current directory itself,
    // which would look like a project to open.
    EXPECT_TRUE(iw::desktop::shell::readLaunchRequest({ program }).handOffPath.isEmpty());
}

TEST(LaunchRequest, LangOverridesTheStoredLanguageUnlessItIsLast)
{
    QSettings settings;
    // German differs from the Spanish given on the command line, so the language that comes back
    // tells which source won.
    settings.setValue(QStringLiteral("appearance/language"), QStringLiteral("de"));
    const QString program = QStringLiteral("inkwarden");
    EXPECT_EQ(
        iw::desktop::shell::interfaceLocale({ program, QStringLiteral("--lang"), QStringLiteral("es") }).language(),
        QLocale::Spanish);
    // Without a value after it, --lang counts as not given and the stored German is used.
    EXPECT_EQ(iw::desktop::shell::interfaceLocale({ program, QStringLiteral("--lang") }).language(), QLocale::German);
    // With neither source left, the result has to be the default locale. The removal also keeps
    // the German out of later tests.
    settings.remove(QStringLiteral("appearance/language"));
    EXPECT_EQ(iw::desktop::shell::interfaceLocale({ program }), QLocale());
}

} // namespace

// The Spanish catalogue is built into the program and found for any Spanish
// locale; texts of the service layer and of the window come out translated.
TEST(LaunchRequest, SpanishCatalogueIsBuiltIn)
{
    for (const char *name : { "es", "es_ES", "es_MX" }) {
        SCOPED_TRACE(name);
        // A new translator for each name, so a catalogue loaded for es cannot answer for es_MX.
        QTranslator translator;
        ASSERT_TRUE(iw::desktop::shell::loadInterfaceCatalogue(translator, QLocale(QString::fromLatin1(name))));
        // tr() asks under the class's full name, namespace included.
        EXPECT_EQ(translator.translate(iw::app::document::DocumentTreeModel::staticMetaObject.className(), "Title"),
            QStringLiteral("Título"));
        EXPECT_EQ(translator.translate(iw::desktop::shell::MainWindow::staticMetaObject.className(), "Ready"),
            QStringLiteral("Listo"));
        EXPECT_EQ(translator.translate("DocumentOperations", "Rename Document “%1”"),
            QStringLiteral("Cambiar el nombre del documento «%1»"));
    }
    // The texts in the code are English already, so no catalogue is loaded for an English locale
    // and the call returns false.
    QTranslator english;
    EXPECT_FALSE(iw::desktop::shell::loadInterfaceCatalogue(english, QLocale(QLocale::English)));
}
