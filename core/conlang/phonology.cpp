/*
 * Converts the older space-separated phoneme and pattern texts into the structured inventory and
 * phonotactics, and answers queries on the latter. The two conversions chain: the inventory built
 * from the consonant and vowel texts supplies the phonemes that are then sorted into the "C" and
 * "V" categories.
 */
#include "core/conlang/phonology.h"

namespace iw::core::conlang {

namespace {

// The legacy texts separate tokens by the space character only; a part that is
// empty after trimming is no token.
QStringList legacyTokens(const QString &text)
{
    QStringList tokens;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Trimming removes tabs and newlines at the ends only, so a tab between two symbols leaves
        // them as one token.
        const QString token = part.trimmed();
        if (!token.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

void appendTokens(std::vector<Phoneme> &phonemes, const QString &text, PhonemeClass phonemeClass)
{
    const QStringList tokens = legacyTokens(text);
    for (const QString &token : tokens) {
        Phoneme phoneme;
        phoneme.ipa = token;
        phoneme.grapheme = token;
        phoneme.phonemeClass = phonemeClass;
        phonemes.push_back(std::move(phoneme));
    }
}

} // namespace

PhonemeInventory PhonemeInventory::fromLegacyLists(const QString &consonants, const QString &vowels)
{
    PhonemeInventory inventory;
    appendTokens(inventory.phonemes, consonants, PhonemeClass::consonant);
    appendTokens(inventory.phonemes, vowels, PhonemeClass::vowel);
    return inventory;
}

bool Phonotactics::isEmpty() const
{
    // A result of fromLegacy is never empty by this test, since it has at least one template.
    return categories.empty() && templates.empty() && rewriteRules.empty() && forbiddenSequences.isEmpty()
        && harmonyGroups.empty() && dropoff == Dropoff::equiprobable && monosyllableWeight == 0;
}

const QStringList &Phonotactics::categoryMembers(const QString &symbol) const
{
    // Static because the function returns a reference, which must outlive the call; a hit refers
    // into categories and lasts only until that list changes.
    static const QStringList none;
    for (const PhonotacticCategory &category : categories) {
        if (category.symbol == symbol)
            return category.members;
    }
    return none;
}

Phonotactics Phonotactics::fromLegacy(const QString &patterns, const std::vector<Phoneme> &phonemes)
{
    PhonotacticCategory consonants { QStringLiteral("C"), {} };
    PhonotacticCategory vowels { QStringLiteral("V"), {} };
    for (const Phoneme &phoneme : phonemes) {
        const QString spelling = phoneme.spelling();
        // A phoneme with neither grapheme nor IPA symbol has nothing to write.
        if (spelling.isEmpty())
            continue;
        // Glides, liquids, nasals and the rest count as consonants here.
        if (phoneme.phonemeClass == PhonemeClass::vowel)
            vowels.members.append(spelling);
        else
            consonants.members.append(spelling);
    }

    Phonotactics result;
    // An absent category and one without members look the same through categoryMembers.
    if (!consonants.members.isEmpty())
        result.categories.push_back(std::move(consonants));
    if (!vowels.members.isEmpty())
        result.categories.push_back(std::move(vowels));
    const QStringList shapes = legacyTokens(patterns);
    // Repeated patterns stay separate: "CV CV CVC" gives three templates of weight 1.
    for (const QString &shape : shapes)
        result.templates.push_back({ shape, 1 });
    if (result.templates.empty())
        result.templates.push_back({ QStringLiteral("CV"), 1 });
    return result;
}

} // namespace iw::core::conlang
