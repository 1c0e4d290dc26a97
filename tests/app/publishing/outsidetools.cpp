/*
 * Runs the outside programs for the publishing tests and turns their output into something
 * comparable. Absent programs and failed conversions come back as empty or missing results and not
 * as test failures, so the caller decides between skipping and failing. Texts from
 * convertWithLibreOffice usually go through letterWords, which strips layout before two word lists
 * are compared.
 */
#include "outsidetools.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace iw::test {

QString epubcheckJar()
{
    if (!findTool(QStringLiteral("java")))
        return QString();
    for (const char *path : { "/usr/share/java/epubcheck.jar", "/usr/share/epubcheck/epubcheck.jar" }) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return QString();
}

QHash<QString, QString> convertWithLibreOffice(const QStringList &files, const QString &workFolder)
{
    QHash<QString, QString> texts;
    const std::optional<QString> soffice = findTool(QStringLiteral("soffice"));
    if (!soffice || files.isEmpty())
        return texts;
    // A profile of its own keeps the run apart from a LibreOffice the user has open and from that
    // user's settings.
    const QString profile = QDir(workFolder).filePath(QStringLiteral("lo-profile"));
    const QString out = QDir(workFolder).filePath(QStringLiteral("lo-out"));
    QDir().mkpath(out);
    QStringList arguments = { QStringLiteral("--headless"), QStringLiteral("--norestore"),
        u"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(), QStringLiteral("--convert-to"),
        QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), out };
    arguments += files;
    // A failed run yields an empty map, even if some files were converted before it failed.
    if (runTool(*soffice, arguments, workFolder).exitCode != 0)
        return texts;
    for (const QString &file : files) {
        // Strips the last suffix only, so "a.b.docx" is looked up as "a.b.txt".
        const QString base = QFileInfo(file).completeBaseName();
        QFile converted(QDir(out).filePath(base + u".txt"));
        if (!converted.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(converted.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        texts.insert(base, text);
    }
    return texts;
}

QStringList letterWords(const QString &text)
{
    static const QRegularExpression letters(QStringLiteral("\\p{L}+"));
    QStringList words;
    QRegularExpressionMatchIterator it = letters.globalMatch(text);
    while (it.hasNext())
        words.append(it.next().captured(0).toLower());
    return words;
}

} // namespace iw::test
