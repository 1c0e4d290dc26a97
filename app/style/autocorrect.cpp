#include "app/style/autocorrect.h"

#include <QtCore/QHash>

namespace iw::app::style {

namespace {

const QHash<QString, QString> &typoTable()
{
    static const QHash<QString, QString> table = {
        { QStringLiteral("teh"), QStringLiteral("the") },
        { QStringLiteral("hte"), QStringLiteral("the") },
        { QStringLiteral("adn"), QStringLiteral("and") },
        { QStringLiteral("taht"), QStringLiteral("that") },
        { QStringLiteral("wiht"), QStringLiteral("with") },
        { QStringLiteral("thier"), QStringLiteral("their") },
        { QStringLiteral("recieve"), QStringLiteral("receive") },
        { QStringLiteral("seperate"), QStringLiteral("separate") },
        { QStringLiteral("definately"), QStringLiteral("definitely") },
        { QStringLiteral("occured"), QStringLiteral("occurred") },
        { QStringLiteral("wich"), QStringLiteral("which") },
        { QStringLiteral("alot"), QStringLiteral("a lot") },
    };
    return table;
}

bool opensQuote(QChar previous)
{
    if (previous.isNull() || previous.isSpace())
        return true;
    switch (previous.unicode()) {
    case u'(':
    case u'[':
    case u'{':
    case u'-':
    case 0x2014:
    case 0x201C:
    case 0x2018:
        return true;
    default:
        return false;
    }
}

} // namespace

QString autocorrectWord(const QString &word)
{
    if (word.isEmpty())
        return word;
    if (word.size() >= 3 && word[0].isUpper() && word[1].isUpper() && word[2].isLower()) {
        bool laterCapital = false;
        for (qsizetype i = 2; i < word.size() && !laterCapital; ++i)
            laterCapital = word[i].isUpper();
        if (!laterCapital) {
            QString mended = word;
            mended[1] = mended[1].toLower();
            return mended;
        }
    }
    const auto it = typoTable().constFind(word.toLower());
    if (it == typoTable().constEnd())
        return word;
    QString result = *it;
    if (word[0].isUpper() && !result.isEmpty())
        result[0] = result[0].toUpper();
    return result;
}

QChar smartQuote(QChar typed, QChar previous)
{
    const bool opening = opensQuote(previous);
    if (typed == u'"')
        return opening ? QChar(0x201C) : QChar(0x201D);
    if (typed == u'\'')
        return opening ? QChar(0x2018) : QChar(0x2019);
    return typed;
}

} // namespace iw::app::style
