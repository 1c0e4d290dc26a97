#include "app/conversion/sourcescan.h"

#include "app/conversion/conversionnames.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>

namespace iw::app::conversion {

namespace {

bool hasHiddenPart(QStringView relativePath)
{
    if (relativePath.startsWith(u'.'))
        return true;
    return relativePath.contains(QStringLiteral("/."));
}

QByteArray fileHead(const QString &path)
{
    QFile file(path);
    // Unbuffered: a buffered device would read ahead past the head.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(sourceHeadBytes);
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> words)
{
    return std::any_of(
        words.begin(), words.end(), [&text](const char16_t *word) { return text.contains(QStringView(word)); });
}

} // namespace

SourceFolderScan scanSourceFolder(const QString &folderPath)
{
    SourceFolderScan scan;
    const QFileInfo folder(folderPath);
    if (folderPath.isEmpty() || !folder.isDir())
        return scan;
    scan.rootPath = QDir::cleanPath(folder.absoluteFilePath());
    const QString canonicalRoot = folder.canonicalFilePath();
    const QString insidePrefix = canonicalRoot.endsWith(u'/') ? canonicalRoot : canonicalRoot + u'/';
    const qsizetype rootLength = scan.rootPath.endsWith(u'/') ? scan.rootPath.size() : scan.rootPath.size() + 1;
    // Without QDir::Hidden the walk neither lists nor enters hidden entries,
    // and without QDir::System it leaves out what cannot be read as a file
    // (pipes, sockets, devices and broken links); without FollowSymlinks it
    // does not descend through links to folders.
    QDirIterator it(scan.rootPath, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relativePath = QDir::fromNativeSeparators(path.mid(rootLength));
        if (hasHiddenPart(relativePath))
            continue;
        const QFileInfo info = it.fileInfo();
        // Only a link can lead out of the folder: its target must lie inside.
        if (info.isSymLink() && !info.canonicalFilePath().startsWith(insidePrefix)) {
            scan.outsideLinks.append(relativePath);
            continue;
        }
        scan.files.push_back({ relativePath, classifySourceFile(relativePath, fileHead(path)), info.size() });
    }
    std::sort(scan.files.begin(), scan.files.end(), [](const SourceFile &a, const SourceFile &b) {
        return QStringView(a.relativePath).compare(QStringView(b.relativePath), Qt::CaseSensitive) < 0;
    });
    return scan;
}

SourceFileKind classifySourceFile(const QString &relativePath, const QByteArray &head)
{
    const QString path = relativePath.toLower();
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString suffix = dot > slash ? path.mid(dot + 1) : QString();
    if (suffix == u"fountain" || suffix == u"fdx")
        return SourceFileKind::Screenplay;
    if (suffix == u"pdf")
        return SourceFileKind::Pdf;
    if (suffix == u"csv" || suffix == u"tsv")
        return SourceFileKind::Spreadsheet;
    if (suffix == u"bib")
        return SourceFileKind::References;
    if (suffix == u"png" || suffix == u"jpg" || suffix == u"jpeg" || suffix == u"webp" || suffix == u"gif"
        || suffix == u"bmp")
        return containsAny(path, { u"map", u"atlas", u"region" }) ? SourceFileKind::MapImage : SourceFileKind::Image;
    if (suffix != u"md" && suffix != u"txt" && suffix != u"docx" && suffix != u"rtf")
        return SourceFileKind::Other;
    struct KeywordGroup
    {
        std::initializer_list<const char16_t *> words;
        SourceFileKind kind;
    };
    static const std::array<KeywordGroup, 6> groups = { {
        { { u"lexicon", u"dictionary", u"conlang", u"wordlist", u"word list" }, SourceFileKind::Lexicon },
        { { u"statblock", u"stat block", u"bestiary" }, SourceFileKind::StatBlocks },
        { { u"rolltable", u"roll table", u"random table", u"encounter table" }, SourceFileKind::RollTables },
        { { u"bibliography", u"references", u"citations" }, SourceFileKind::References },
        { { u"timeline", u"chronology", u"chronicle" }, SourceFileKind::Timeline },
        { { u"todo", u"tasks", u"checklist" }, SourceFileKind::Tasks },
    } };
    for (const KeywordGroup &group : groups) {
        if (containsAny(path, group.words))
            return group.kind;
    }
    return hasChecklistLines(QString::fromUtf8(head).toLower(), 3) ? SourceFileKind::Tasks : SourceFileKind::Prose;
}

bool hasChecklistLines(const QString &text, int minimum)
{
    static const QStringView openings[] = { u"- [ ]", u"- [x]", u"* [ ]", u"todo", u"[ ]" };
    int count = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (std::any_of(std::begin(openings), std::end(openings),
                [trimmed](QStringView opening) { return trimmed.startsWith(opening); }))
            ++count;
    }
    return count >= minimum;
}

QStringList referenceBookWords()
{
    return { QStringLiteral("rules"), QStringLiteral("rulebook"), QStringLiteral("handbook"), QStringLiteral("manual"),
        QStringLiteral("reference"), QStringLiteral("guide"), QStringLiteral("compendium"),
        QStringLiteral("sourcebook"), QStringLiteral("srd"), QStringLiteral("bestiary"), QStringLiteral("almanac"),
        QStringLiteral("atlas") };
}

ConversionQuestion pdfQuestion(const QString &relativePath, int pageCount)
{
    ConversionQuestion question;
    question.file = relativePath;
    question.text = QCoreApplication::translate("SourceScan", "What should the conversion do with this PDF?");
    question.choices = { QCoreApplication::translate("SourceScan", "Convert its text into the project"),
        QCoreApplication::translate("SourceScan", "Keep it as a reference (imported asset + research Source)") };
    question.answer = -1;
    const QString fileName = relativePath.section(u'/', -1).toLower();
    const QStringList words = referenceBookWords();
    const bool referenceTitle
        = std::any_of(words.begin(), words.end(), [&fileName](const QString &word) { return fileName.contains(word); });
    question.defaultChoice = pageCount >= 50 || referenceTitle ? 1 : 0;
    return question;
}

bool isKeepAsReference(int answerIndex)
{
    return answerIndex == 1;
}

ProposedSource sourceForFile(const QString &path)
{
    return { imageTitle(path), {}, {}, {} };
}

} // namespace iw::app::conversion
