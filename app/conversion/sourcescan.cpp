#include "app/conversion/sourcescan.h"

#include "app/conversion/conversionnames.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iw::app::conversion {

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The first bytes of an open file: at most sourceHeadBytes, fewer when the
// file (of `size` bytes when the head was read) is shorter.
QByteArray readHead(int fd, qint64 size)
{
    QByteArray head(qsizetype(std::clamp<qint64>(size, 0, sourceHeadBytes)), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < head.size()) {
        const ssize_t count = ::read(fd, head.data() + got, std::size_t(head.size() - got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += count;
    }
    head.truncate(got);
    return head;
}

// One walk of a folder: every regular file below it, read through
// descriptors so that each file costs one open, one status and one read.
class FolderWalk
{
public:
    FolderWalk(SourceFolderScan &scan, const QString &canonicalRoot)
        : m_scan(scan), m_insidePrefix(canonicalRoot.endsWith(u'/') ? canonicalRoot : canonicalRoot + u'/')
    { }

    void run()
    {
        const Descriptor root(
            ::open(QFile::encodeName(m_scan.rootPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!root.isOpen())
            return;
        // Folders wait in a list rather than on the call stack, so that a
        // deep tree holds neither a deep stack nor a descriptor per level.
        std::vector<std::pair<QByteArray, QString>> folders { { QByteArray("."), QString() } };
        while (!folders.empty()) {
            auto [nativePath, relativePath] = std::move(folders.back());
            folders.pop_back();
            // O_NOFOLLOW: a folder that became a link since it was listed is
            // not entered.
            const int fd
                = ::openat(root.get(), nativePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            DIR *dir = ::fdopendir(fd);
            if (!dir) {
                ::close(fd);
                continue;
            }
            while (const dirent *entry = ::readdir(dir)) {
                // Hidden entries (and "." and "..") are neither listed nor entered.
                if (entry->d_name[0] == '.')
                    continue;
                const QString relative = relativePath + QFile::decodeName(entry->d_name);
                switch (entryType(fd, *entry)) {
                case DT_DIR:
                    folders.emplace_back(QByteArray(nativePath + '/' + entry->d_name), QString(relative + u'/'));
                    break;
                case DT_REG:
                    addFile(fd, entry->d_name, relative, O_NOFOLLOW);
                    break;
                case DT_LNK:
                    addLinkedFile(fd, entry->d_name, relative);
                    break;
                default:
                    // Pipes, sockets and devices are not files to read.
                    break;
                }
            }
            ::closedir(dir);
        }
    }

private:
    static unsigned char entryType(int folderFd, const dirent &entry)
    {
        if (entry.d_type != DT_UNKNOWN)
            return entry.d_type;
        struct stat info
        { };
        if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return DT_UNKNOWN;
        if (S_ISDIR(info.st_mode))
            return DT_DIR;
        if (S_ISREG(info.st_mode))
            return DT_REG;
        return S_ISLNK(info.st_mode) ? DT_LNK : DT_UNKNOWN;
    }

    // A regular file (or the file a link inside the folder leads to). One
    // that cannot be opened is listed with an empty head.
    void addFile(int folderFd, const char *name, const QString &relative, int extraFlags)
    {
        // O_NONBLOCK: a pipe put in the file's place does not block the walk.
        const Descriptor file(::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags));
        struct stat info
        { };
        QByteArray head;
        if (file.isOpen()) {
            if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
                return;
            head = readHead(file.get(), info.st_size);
        } else if (::fstatat(folderFd, name, &info, extraFlags & O_NOFOLLOW ? AT_SYMLINK_NOFOLLOW : 0) != 0
            || !S_ISREG(info.st_mode)) {
            return;
        }
        m_scan.files.push_back({ relative, classifySourceFile(relative, head), qint64(info.st_size) });
    }

    // Only a link can lead out of the folder: a link to a file is followed
    // when the file lies inside; a link to a folder is not entered, and a
    // broken one is left out.
    void addLinkedFile(int folderFd, const char *name, const QString &relative)
    {
        struct stat info
        { };
        if (::fstatat(folderFd, name, &info, 0) != 0 || !S_ISREG(info.st_mode))
            return;
        if (!QFileInfo(m_scan.rootPath + u'/' + relative).canonicalFilePath().startsWith(m_insidePrefix)) {
            m_scan.outsideLinks.append(relative);
            return;
        }
        addFile(folderFd, name, relative, 0);
    }

    SourceFolderScan &m_scan;
    const QString m_insidePrefix;
};

// The openings of a checklist line, in lower case.
constexpr std::array<QStringView, 5> checklistOpenings = { u"- [ ]", u"- [x]", u"* [ ]", u"todo", u"[ ]" };

bool isChecklistLine(QStringView trimmedLowerLine)
{
    return std::any_of(checklistOpenings.begin(), checklistOpenings.end(),
        [trimmedLowerLine](QStringView opening) { return trimmedLowerLine.startsWith(opening); });
}

bool isAsciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// hasChecklistLines of the head decoded as UTF-8 and lower-cased, without
// decoding most of it: every opening is ASCII and no other character
// lower-cases to one of their characters, so a line that begins, after ASCII
// blanks, with an ASCII character is judged on its bytes. Only a line that
// begins with another character (perhaps a Unicode blank) is decoded.
bool headHasChecklistLines(QByteArrayView head, int minimum)
{
    int count = 0;
    for (qsizetype start = 0; start <= head.size();) {
        qsizetype end = head.indexOf('\n', start);
        if (end < 0)
            end = head.size();
        QByteArrayView line = head.sliced(start, end - start);
        start = end + 1;
        qsizetype blanks = 0;
        while (blanks < line.size() && isAsciiBlank(line[blanks]))
            ++blanks;
        line = line.sliced(blanks);
        if (!line.isEmpty() && uchar(line.front()) >= 0x80) {
            if (isChecklistLine(QString::fromUtf8(line).toLower().trimmed()))
                ++count;
            continue;
        }
        char lower[5] = {};
        const qsizetype length = std::min<qsizetype>(line.size(), qsizetype(sizeof lower));
        for (qsizetype i = 0; i < length; ++i)
            lower[i] = line[i] >= 'A' && line[i] <= 'Z' ? char(line[i] - 'A' + 'a') : line[i];
        if (isChecklistLine(QString::fromLatin1(lower, length)))
            ++count;
    }
    return count >= minimum;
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
    FolderWalk(scan, folder.canonicalFilePath()).run();
    const auto byPath = [](QStringView a, QStringView b) { return a.compare(b, Qt::CaseSensitive) < 0; };
    std::sort(scan.files.begin(), scan.files.end(),
        [&byPath](const SourceFile &a, const SourceFile &b) { return byPath(a.relativePath, b.relativePath); });
    std::sort(scan.outsideLinks.begin(), scan.outsideLinks.end(), byPath);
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
    return headHasChecklistLines(head, 3) ? SourceFileKind::Tasks : SourceFileKind::Prose;
}

bool hasChecklistLines(const QString &text, int minimum)
{
    int count = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (isChecklistLine(line.trimmed()))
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
