#include "app/import/importedfile.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

#include <algorithm>

namespace iw::app::import {

void sortImportedFiles(std::vector<ImportedFile> &files)
{
    std::sort(files.begin(), files.end(), [](const ImportedFile &a, const ImportedFile &b) {
        return QStringView(a.relativePath).compare(QStringView(b.relativePath), Qt::CaseSensitive) < 0;
    });
}

QString parentFolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

std::set<QString> collectFolderPaths(const std::vector<ImportedFile> &files)
{
    // std::less on QString compares by code units, the order of the list.
    std::set<QString> folders;
    for (const ImportedFile &file : files) {
        for (QString folder = parentFolderOf(file.relativePath); !folder.isEmpty(); folder = parentFolderOf(folder))
            folders.insert(folder);
    }
    return folders;
}

namespace {

QString canonicalFolderPrefix(const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return root;
    return root.endsWith(u'/') ? root : root + u'/';
}

} // namespace

bool liesInsideFolder(const QString &path, const QString &folder)
{
    const QString prefix = canonicalFolderPrefix(folder);
    const QString real = QFileInfo(path).canonicalFilePath();
    return !prefix.isEmpty() && !real.isEmpty() && real.startsWith(prefix);
}

QStringList listFolderFiles(
    const QString &folder, const QStringList &nameFilters, bool recursive, const QString &boundary)
{
    QStringList paths;
    const QString prefix = canonicalFolderPrefix(boundary.isEmpty() ? folder : boundary);
    if (prefix.isEmpty())
        return paths;
    QDirIterator it(folder, nameFilters, QDir::Files | QDir::NoDotAndDotDot,
        recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty() || !real.startsWith(prefix))
            continue;
        paths.append(QFileInfo(path).absoluteFilePath());
    }
    return paths;
}

QChar windows1252Character(unsigned char byte)
{
    static constexpr char16_t high[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
        0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(high[byte - 0x80]);
    return QChar(char16_t(byte));
}

std::optional<QString> decodeImportText(const QByteArray &bytes)
{
    struct Mark
    {
        QByteArrayView bytes;
        QStringConverter::Encoding encoding;
    };
    // The four-byte marks first: UTF-32LE's begins like UTF-16LE's.
    static const Mark marks[] = {
        { QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE },
        { QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE },
        { QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8 },
        { QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE },
        { QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE },
    };
    QString text;
    bool marked = false;
    for (const Mark &mark : marks) {
        if (!bytes.startsWith(mark.bytes))
            continue;
        QStringDecoder decoder(mark.encoding, QStringConverter::Flag::Stateless);
        text = decoder.decode(QByteArrayView(bytes).sliced(mark.bytes.size()));
        if (decoder.hasError())
            return std::nullopt;
        // Half a surrogate pair is no character and could not be saved.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (text.at(i).isSurrogate())
                text[i] = QChar::ReplacementCharacter;
        }
        marked = true;
        break;
    }
    if (!marked) {
        if (bytes.contains('\0'))
            return std::nullopt;
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            text.resize(bytes.size());
            for (qsizetype i = 0; i < bytes.size(); ++i)
                text[i] = windows1252Character(static_cast<unsigned char>(bytes.at(i)));
        }
    }
    qsizetype controls = 0;
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if (u == 0)
            return std::nullopt;
        if ((u < 0x20 && (u < u'\t' || u > u'\r')) || u == 0x7F)
            ++controls;
    }
    if (controls * 100 > text.size())
        return std::nullopt;
    return text;
}

namespace {

std::optional<QString> decodeImportLines(const QByteArray &bytes)
{
    std::optional<QString> text = decodeImportText(bytes);
    if (text && text->contains(u'\r')) {
        text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text->replace(u'\r', u'\n');
    }
    return text;
}

// Drops the bytes of a character that the cut split: the code units of a
// UTF-16 or UTF-32 text (by its byte-order mark) are kept whole, and so is a
// trailing UTF-8 sequence. A UTF-16 surrogate pair split by the cut is left
// to decodeImportText, which turns the lone half into U+FFFD.
void cutAtCharacter(QByteArray &bytes)
{
    const auto keepWhole
        = [&bytes](qsizetype mark, qsizetype unit) { bytes.truncate(mark + (bytes.size() - mark) / unit * unit); };
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4))
        || bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return keepWhole(4, 4);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return keepWhole(2, 2);
    // Back over continuation bytes to the lead byte of the last sequence and
    // drop the sequence when it is shorter than its lead byte announces.
    qsizetype lead = bytes.size() - 1;
    while (lead >= 0 && bytes.size() - lead < 4 && (static_cast<unsigned char>(bytes.at(lead)) & 0xC0) == 0x80)
        --lead;
    if (lead < 0)
        return;
    const unsigned char first = static_cast<unsigned char>(bytes.at(lead));
    const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (bytes.size() - lead < length)
        bytes.truncate(lead);
}

} // namespace

std::optional<QString> readImportText(const QString &path)
{
    // Read as bytes: text mode would drop the carriage-return bytes of
    // UTF-16 text before it is decoded.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeImportLines(file.readAll());
}

std::optional<QString> readImportText(const QString &path, qint64 maxBytes, bool *truncated)
{
    if (truncated)
        *truncated = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 limit = std::max<qint64>(maxBytes, 0);
    // Asking for the whole limit at once would allocate all of it for every
    // small file: read what the file holds, then on in steps for a file that
    // grew or whose size the system does not know.
    QByteArray bytes = file.read(std::min(limit, std::max<qint64>(file.size(), 0)));
    while (bytes.size() < limit) {
        const QByteArray next = file.read(std::min<qint64>(limit - bytes.size(), qint64(1) << 16));
        if (next.isEmpty())
            break;
        bytes += next;
    }
    // One byte more tells whether there is more, also for files whose size
    // the system does not know in advance.
    char more = 0;
    if (file.read(&more, 1) == 1) {
        if (truncated)
            *truncated = true;
        cutAtCharacter(bytes);
    }
    return decodeImportLines(bytes);
}

QString readTextFile(const QString &path)
{
    return readImportText(path).value_or(QString());
}

std::vector<ImportedFile> readFolderFiles(
    const QString &folder, const QStringList &nameFilters, bool keepUnreadable, const QString &boundary)
{
    std::vector<ImportedFile> files;
    const QDir dir(folder);
    for (const QString &path : listFolderFiles(folder, nameFilters, true, boundary)) {
        std::optional<QString> text = readImportText(path);
        if (!text && !keepUnreadable)
            continue;
        files.push_back({ dir.relativeFilePath(path), text.value_or(QString()) });
    }
    sortImportedFiles(files);
    return files;
}

} // namespace iw::app::import
