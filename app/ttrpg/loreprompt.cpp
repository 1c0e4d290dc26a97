#include "app/ttrpg/loreprompt.h"

#include "core/foundation/seededrandom.h"

namespace iw::app::ttrpg {

using core::foundation::SeededRandom;

namespace {

struct PromptLists
{
    QStringList adjectives;
    QStringList places;
    QStringList secrets;
    QStringList people;
};

const PromptLists &promptLists()
{
    static const PromptLists lists {
        splitPipeList(QStringLiteral("drowned | forgotten | glass | ashen | floating | hollow | gilded | frostbound | "
                                     "ruined | singing")),
        splitPipeList(QStringLiteral("cathedral | archive | marketplace | orchard | lighthouse | foundry | catacomb | "
                                     "observatory | garden | citadel")),
        splitPipeList(QStringLiteral(
            "a broken oath still festers | the dead refuse to stay buried | a stolen name is bought and sold | "
            "two moons never rise together | the last map was drawn deliberately wrong | a debt outlives its bearers | "
            "memory is traded like coin | the tide keeps returning the exiled")),
        splitPipeList(QStringLiteral(
            "an exiled cartographer | a reluctant oathkeeper | a blind archivist | a merchant of borrowed years | "
            "a saint with the wrong name | a clockwork confessor | the heir to a drowned throne | "
            "a child who remembers a war no one else survived")),
    };
    return lists;
}

const QString &pick(const QStringList &items, SeededRandom &random)
{
    return items.at(random.uniformInt(0, items.size() - 1));
}

} // namespace

QStringList splitPipeList(const QString &text)
{
    return text.split(QStringLiteral(" | "), Qt::SkipEmptyParts);
}

QString generateLorePrompt(quint64 seed)
{
    const PromptLists &lists = promptLists();
    SeededRandom random(seed);
    const QString &adjective = pick(lists.adjectives, random);
    const QString &place = pick(lists.places, random);
    const QString &secret = pick(lists.secrets, random);
    QString person = pick(lists.people, random);
    // The placeholders are filled in one call, so a word holding "%1" is never
    // filled again.
    switch (random.uniformInt(0, 2)) {
    case 0:
        return QStringLiteral("A %1 %2 where %3, watched over by %4.").arg(adjective, place, secret, person);
    case 1:
        return QStringLiteral("In the %1 %2, %3 \u2014 and only %4 knows why.").arg(adjective, place, secret, person);
    default:
        if (!person.isEmpty())
            person[0] = person.at(0).toUpper();
        return QStringLiteral("%1 guards a %2 %3 where %4.").arg(person, adjective, place, secret);
    }
}

QStringList generateLorePrompts(int count, quint64 seed)
{
    QStringList prompts;
    for (int i = 0; i < count; ++i)
        prompts.append(generateLorePrompt(seed + static_cast<quint64>(i)));
    return prompts;
}

} // namespace iw::app::ttrpg
