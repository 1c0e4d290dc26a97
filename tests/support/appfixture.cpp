/*
 * Gives tests a Qt application, a throwaway per-user data folder and small file helpers.
 * TemporaryUserData starts the application if there is none, then points XDG_DATA_HOME at its own
 * folder and puts the old value back when it ends. Paths asked of QStandardPaths in between, as
 * appData() does, follow the swap.
 */
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace iw::test {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "test_app";
    static char *argv[] = { name, nullptr };
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    (void)app;
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden"));
}

TemporaryUserData::TemporaryUserData() : m_previous(qgetenv("XDG_DATA_HOME"))
{
    ensureApplication();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
}

TemporaryUserData::~TemporaryUserData()
{
    // An unset variable and an empty one both read as empty, and both end up unset.
    if (m_previous.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_previous);
}

QString TemporaryUserData::appData() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test runs on, marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::map<QString, QByteArray> folderFiles(const QString &folder, const QStringList &nameFilters)
{
    std::map<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, nameFilters, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[root.relativeFilePath(path)] = readFile(path);
    }
    return files;
}

} // namespace iw::test
