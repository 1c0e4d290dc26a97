#include "app/style/spellingwords.h"

#include <QtCore/QChar>

namespace iw::app::style {

namespace {

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

bool isRunCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || isApostrophe(c);
}

} // namespace

std::vector<SpellingWord> spellingWordRanges(QStringView text)
{
    std::vector<SpellingWord> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!isRunCharacter(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype start = i;
        while (i < n && isRunCharacter(text.at(i)))
            ++i;
        qsizetype end = i;
        while (start < end && isApostrophe(text.at(start)))
            ++start;
        while (end > start && isApostrophe(text.at(end - 1)))
            --end;
        bool letter = false;
        bool digit = false;
        for (qsizetype k = start; k < end; ++k) {
            const QChar c = text.at(k);
            letter = letter || c.isLetter();
            digit = digit || c.isNumber();
        }
        if (letter && !digit)
            words.push_back({ start, end - start });
    }
    return words;
}

std::optional<SpellingWord> spellingWordAt(QStringView text, qsizetype position)
{
    for (const SpellingWord &word : spellingWordRanges(text)) {
        if (word.start <= position && word.start + word.length >= position)
            return word;
    }
    return std::nullopt;
}

} // namespace iw::app::style
