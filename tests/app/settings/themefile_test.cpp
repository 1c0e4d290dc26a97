/*
 * Checks theme files by writing real ones to a temporary directory and reading them back. Reading
 * must refuse anything but a complete theme and name the path in its message, while a theme that
 * is exported and imported must come back equal. Where a refused file has one bad value, it starts
 * from the valid sepia theme, so that value is the only cause. The last test touches no file and
 * checks how a theme gets a name that is not taken.
 */
#include "app/settings/themefile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace iw::app::settings;
using iw::core::foundation::ErrorCode;

// insert() replaces the value of a key that is already there, so the result is a full sepia theme
// with one altered entry. A key the theme lacks would be added instead and leave the theme's own
// values as they were.
QByteArray fileWith(const char *key, const QJsonValue &value)
{
    QJsonObject object = themeToJsonObject(sepiaTheme());
    object.insert(QString::fromLatin1(key), value);
    return QJsonDocument(object).toJson();
}

// WriteOnly truncates, so a short file leaves no tail of a longer one written earlier to the same
// path. The file closes when the local is destroyed, which flushes it before the caller reads it.
// Empty bytes succeed, since 0 written equals a size of 0.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ThemeFile, IncompleteMalformedAndOversizedFilesAreRefusedWithTheirPath)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Padding inside a valid theme: only the size is wrong with it.
    QJsonObject padded = themeToJsonObject(sepiaTheme());
    // The padding alone is as long as the limit, so the braces and the other keys push the file
    // past it.
    padded.insert(QStringLiteral("padding"), QString(static_cast<int>(maxThemeFileBytes), QLatin1Char(' ')));
    // A colour has to be # and exactly six hex digits. QColor would also take #fff, red and an
    // eight-digit form, so these rows keep the file format narrower than that.
    const Case cases[] = {
        { "not JSON", QByteArrayLiteral("{\"name\": \"Dusk\", ") },
        { "an array", QByteArrayLiteral("[{\"name\": \"Dusk\"}]") },
        { "empty", QByteArray() },
        { "three digits", fileWith("window", QStringLiteral("#fff")) },
        { "a colour name", fileWith("text", QStringLiteral("red")) },
        { "eight digits", fileWith("link", QStringLiteral("#ff00ff80")) },
        { "a colour with text after it", fileWith("base", QStringLiteral("#ffffff; x")) },
        { "a blank name", fileWith("name", QStringLiteral("   ")) },
        { "a missing colour",
            QJsonDocument(QJsonObject { { QStringLiteral("name"), QStringLiteral("Dusk") } }).toJson() },
        { "oversized", QJsonDocument(padded).toJson() },
    };
    QTemporaryDir dir;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QStringLiteral("theme.json"));
        ASSERT_TRUE(writeBytes(path, row.bytes));
        const auto read = readThemeFile(path);
        // An ASSERT, because the error and message read next exist only on a failed result.
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().code(), ErrorCode::invalidFile);
        EXPECT_EQ(
            read.message(), QStringLiteral("%1 is not a complete theme file.").arg(QDir::toNativeSeparators(path)));
    }
    // A file that cannot be opened gives io and its own message, apart from invalidFile for one
    // that was read and refused.
    const QString missing = dir.filePath(QStringLiteral("gone.json"));
    const auto unread = readThemeFile(missing);
    ASSERT_FALSE(unread.ok());
    EXPECT_EQ(unread.error().code(), ErrorCode::io);
    EXPECT_EQ(unread.message(), QStringLiteral("Could not read %1.").arg(QDir::toNativeSeparators(missing)));
}

TEST(ThemeFile, ExportThenImportRoundTripsAndUpperCaseDigitsAreAccepted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dusk.json"));
    Theme dusk = darkTheme();
    // The quotes have to be escaped in the JSON and unescaped again on import.
    dusk.name = QStringLiteral("Dusk \"at\" Sea");
    dusk.link = QStringLiteral("#A0B1C2");
    ASSERT_TRUE(writeThemeFile(path, dusk).ok());
    const auto read = readThemeFile(path);
    ASSERT_TRUE(read.ok()) << read.message().toStdString();
    EXPECT_EQ(*read, dusk);
    // The file is the indented JSON object with all eleven keys.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, themeToJson(dusk));
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object().size(), 11);

    // Replacing a file keeps it whole; a folder that does not exist fails.
    ASSERT_TRUE(writeThemeFile(path, sepiaTheme()).ok());
    EXPECT_EQ(readThemeFile(path)->name, sepiaTheme().name);
    // The writer does not create missing folders, so this fails with the full path in the message.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.json"));
    const auto failed = writeThemeFile(nowhere, dusk);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(), QStringLiteral("Could not write %1.").arg(QDir::toNativeSeparators(nowhere)));
}

// The wanted name is kept if it is free, then the suffix is tried, then the suffix with a number
// that starts at 2. With Light, Light (copy) and Light (copy) 2 taken, the result is Light (copy)
// 3. Names are compared with their case, so a taken light does not block Light.
TEST(ThemeFile, UniqueNamesAddTheSuffixThenCount)
{
    struct Case
    {
        const char *name;
        QStringList taken;
        QString expected;
    };
    const Case cases[] = {
        { "free", { QStringLiteral("Dark") }, QStringLiteral("Light") },
        { "taken", { QStringLiteral("Light") }, QStringLiteral("Light (copy)") },
        { "copy taken", { QStringLiteral("Light"), QStringLiteral("Light (copy)") }, QStringLiteral("Light (copy) 2") },
        { "two copies taken",
            { QStringLiteral("Light"), QStringLiteral("Light (copy)"), QStringLiteral("Light (copy) 2") },
            QStringLiteral("Light (copy) 3") },
        { "letter case differs", { QStringLiteral("light") }, QStringLiteral("Light") },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const Theme unique = withUniqueName(lightTheme(), row.taken, QStringLiteral(" (copy)"));
        EXPECT_EQ(unique.name, row.expected);
        // Only the name may change; a colour is compared to show that the rest of the theme is
        // carried over.
        EXPECT_EQ(unique.window, lightTheme().window);
    }
}

} // namespace
