#include "app/style/userdictionary.h"

#include "app/filestore/savefile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

namespace iw::app::style {

using core::foundation::Error;
using core::foundation::Result;

namespace {

constexpr qsizetype kLongestWord = 100;

bool isUsableLine(const QString &line)
{
    if (line.isEmpty() || line.size() > kLongestWord)
        return false;
    for (const QChar c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter || c.isNonCharacter())
            return false;
    }
    return true;
}

} // namespace

QStringList readUserDictionary(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Stateless: a sequence cut off at the end decodes to a replacement
    // character, so the cut word is dropped rather than kept shortened.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList words;
    for (const QString &part : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = part.trimmed();
        if (isUsableLine(line))
            words.append(line);
    }
    return words;
}

Result<void> addUserDictionaryWord(const QString &path, const QString &word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (!isUsableLine(trimmed))
        return Error(QCoreApplication::translate("UserDictionary", "“%1” cannot be added to the dictionary.")
                         .arg(trimmed.left(kLongestWord)));
    QStringList words = readUserDictionary(path);
    for (const QString &known : words) {
        if (known.compare(trimmed, Qt::CaseInsensitive) == 0)
            return {};
    }
    words.append(trimmed);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Error(QCoreApplication::translate("UserDictionary", "Could not create the folder '%1'.")
                         .arg(QDir::toNativeSeparators(folder)));
    // Every line ends with a line feed, the last one included.
    return filestore::writeFileAtomically(path, (words.join(u'\n') + u'\n').toUtf8());
}

} // namespace iw::app::style
