/*
 * Carries out the tool calls that change a constructed language: its creation, its words and its
 * rule sets. A handler resolves the language or entry by name, builds the new value in a local
 * copy, and passes it with the undo stack to a function of the conlang namespace, which makes the
 * change or reports why not. Bad arguments are thus answered before that function is reached. The
 * resolved language is read here but not written to directly, and values needed for the answer are
 * taken before the new value is moved away.
 */
#include "app/conlang/coining.h"
#include "app/conlang/languageoperations.h"
#include "app/conlang/lexiconmerge.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/language/languagetoolparts.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <memory>

namespace iw::app::mcp {

using core::foundation::Result;

using core::conlang::Language;
using core::conlang::LanguageData;
using core::conlang::LexiconEntry;

namespace {

// Filters as the component loop of parseLexiconEntries does: texts are trimmed, blanks and other
// types drop out, and the order stays. An empty result is valid and clears the components of the
// word being updated.
std::vector<QString> trimmedComponents(const QJsonArray &elements)
{
    std::vector<QString> components;
    for (const QJsonValue &element : elements) {
        const QString text = element.isString() ? element.toString().trimmed() : QString();
        if (!text.isEmpty())
            components.push_back(text);
    }
    return components;
}

} // namespace

// Fills in default sounds, overlays the arguments and adds the optional lexicon, then stores
// everything in a single step. A faulty word in the lexicon therefore leaves no half-made language
// behind.
McpToolResult createLanguage(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (name.isEmpty())
        return toolError(QStringLiteral("create_language needs a non-empty \"name\"."));
    // The null pointer exempts no language from the clash test; updateLanguage passes the language
    // being edited instead.
    if (nameTaken<Language>(workspace, name, nullptr))
        return toolError(QStringLiteral("A language named '%1' already exists.").arg(name));
    LanguageData data;
    data.name = name;
    // These defaults must be in place before applyPhonologyArgs, so that a call giving only a name
    // still yields a language with sounds. They also take part in its range test: min_syllables 4
    // alone is refused, because the maximum is 3 here.
    data.consonants = QStringLiteral("p t k s m n l r th sh");
    data.vowels = QStringLiteral("a e i o u");
    data.patterns = QStringLiteral("CV CVC V");
    data.minSyllables = 1;
    data.maxSyllables = 3;
    if (const Result<void> applied = applyPhonologyArgs(arguments, data); !applied)
        return toolError(applied.message());
    const QJsonArray lexicon = arguments.value(u"lexicon").toArray();
    if (!lexicon.isEmpty()) {
        if (const Result<void> parsed = parseLexiconEntries(lexicon, data.lexicon); !parsed)
            return toolError(parsed.message());
    }
    // Counted now because the next statement moves data away.
    const qsizetype words = static_cast<qsizetype>(data.lexicon.size());
    if (const auto created = conlang::createLanguage(stack, project, std::move(data)); !created)
        return toolError(created.message());
    return toolOk(QStringLiteral("Created the language '%1' (%2 word(s)).").arg(name, QString::number(words)));
}

// Edits a copy of the language's data and hands it back whole, so fields the call does not mention
// survive because they were copied. An early return discards the copy and leaves the language as
// it was.
McpToolResult updateLanguage(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("language"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_language needs \"language\" (its name)."));
    const auto languageFound = resolveLanguage(workspace, name, true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    LanguageData data = language->data();
    const QString newName = stringArg(arguments, QStringLiteral("new_name"));
    if (!newName.isEmpty()) {
        // The language itself is exempt from the test, so sending its present name as "new_name"
        // is not reported as a clash.
        if (nameTaken<Language>(workspace, newName, language))
            return toolError(QStringLiteral("A language named '%1' already exists.").arg(newName));
        data.name = newName;
    }
    if (const Result<void> applied = applyPhonologyArgs(arguments, data); !applied)
        return toolError(applied.message());
    // Presence of the key decides: an empty array replaces the lexicon with an empty one, while
    // leaving the key out keeps every word.
    if (arguments.contains(u"lexicon")) {
        std::vector<LexiconEntry> entries;
        if (const Result<void> parsed = parseLexiconEntries(arguments.value(u"lexicon").toArray(), entries); !parsed)
            return toolError(parsed.message());
        // Needs the old entries beside the new ones, so it has to run before the assignment below
        // overwrites the old list.
        conlang::carryLexiconDetails(data.lexicon, entries);
        data.lexicon = std::move(entries);
    }
    // Taken before data is moved; after a rename it holds the new name, otherwise the existing
    // one.
    const QString finalName = data.name.trimmed();
    if (const Result<void> edited = conlang::editLanguage(stack, workspace.project(), language->id(), std::move(data));
        !edited)
        return toolError(edited.message());
    return toolOk(QStringLiteral("Updated the language '%1'.").arg(finalName));
}

// Parses the whole word list before looking up the language, so one word without a gloss refuses
// the call and adds nothing. Words already in the lexicon are no error: addWords returns how many
// were new, and the answer is worked out from that number.
McpToolResult addLexiconWords(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("language"));
    if (name.isEmpty())
        return toolError(QStringLiteral("add_lexicon_words needs \"language\"."));
    std::vector<LexiconEntry> entries;
    if (const Result<void> parsed = parseLexiconEntries(arguments.value(u"words").toArray(), entries); !parsed)
        return toolError(parsed.message());
    // A missing "words" or one that is not an array also ends here, because toArray turns both
    // into an empty array.
    if (entries.empty())
        return toolError(QStringLiteral("add_lexicon_words needs a non-empty \"words\" array."));
    const auto languageFound = resolveLanguage(workspace, name, true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    // The vector is moved into addWords, so the number given has to be kept for the comparison
    // afterwards.
    const int given = static_cast<int>(entries.size());
    const Result<int> addedWords = conlang::addWords(stack, workspace.project(), language->id(), std::move(entries));
    if (!addedWords)
        return toolError(addedWords.message());
    const int added = *addedWords;
    // Answered as a success, since the words asked for are there; repeating the same call is no
    // error.
    if (added == 0)
        return toolOk(QStringLiteral("Every given word is already in the lexicon of '%1'; nothing changed.")
                          .arg(language->name()));
    QString answer
        = QStringLiteral("Added %1 word(s) to the lexicon of '%2'.").arg(QString::number(added), language->name());
    // With 5 words given and 2 added, the answer says that 2 were added and 3 were already
    // present.
    if (added < given)
        answer += QStringLiteral(" %1 word(s) were already present.").arg(given - added);
    return toolOk(answer);
}

// Copies one entry, overlays the fields present in the arguments and writes it back by its index.
// That index is right only while the lexicon keeps its order, so nothing may change the lexicon
// between resolving the entry and calling editWord.
McpToolResult updateLexiconWord(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const auto found = resolveLexiconEntry(workspace, arguments, QStringLiteral("update_lexicon_word"));
    if (!found)
        return toolError(found.message());
    Language *language = found->language;
    const int index = found->index;
    // The lexicon is a reference to the stored list, while the entry below is a copy. Refusals
    // further down therefore leave the stored word unchanged.
    const std::vector<LexiconEntry> &lexicon = language->lexicon();
    LexiconEntry entry = lexicon[size_t(index)];

    if (arguments.contains(u"new_word")) {
        const QString newWord = stringArg(arguments, QStringLiteral("new_word"));
        // An entry without a headword, or a second entry with the same one,
        // could no longer be addressed by name.
        if (newWord.isEmpty())
            return toolError(QStringLiteral("update_lexicon_word's \"new_word\" must be a non-empty headword."));
        // The index exempts this entry from the test, so sending its present headword as
        // "new_word" passes.
        if (conlang::headwordTaken(lexicon, newWord, index))
            return toolError(QStringLiteral("'%1' already has a lexicon entry for '%2'; give this entry a "
                                            "headword of its own so each stays addressable.")
                                 .arg(language->name(), newWord));
        entry.word = newWord;
    }
    // Pairs each argument key with the member it sets, so another plain text field needs only a
    // row here. The entry's id and root id are not in the table and keep their copied values.
    const std::pair<const char16_t *, QString LexiconEntry::*> textFields[] = {
        { u"gloss", &LexiconEntry::gloss },
        { u"part_of_speech", &LexiconEntry::partOfSpeech },
        { u"notes", &LexiconEntry::notes },
        { u"ipa", &LexiconEntry::ipa },
        { u"semantic_field", &LexiconEntry::semanticField },
        { u"inflection_class", &LexiconEntry::inflectionClass },
        { u"etymology", &LexiconEntry::etymology },
        { u"opposite_gloss", &LexiconEntry::oppositeGloss },
    };
    // A key sent with an empty text clears its field, and a missing key leaves it alone.
    for (const auto &[key, field] : textFields) {
        const QString name = QString::fromUtf16(key);
        if (arguments.contains(name))
            entry.*field = stringArg(arguments, name);
    }
    // Replaces the complete sense list, so a caller changing one reading must send the others
    // again. An empty array removes them all.
    if (arguments.contains(u"senses"))
        entry.senses = parseLexiconSenses(arguments.value(u"senses").toArray());
    if (arguments.contains(u"components"))
        entry.components = trimmedComponents(arguments.value(u"components").toArray());

    // Kept for the answer because entry is moved into editWord; after a rename this is the new
    // headword.
    const QString headword = entry.word;
    if (const Result<void> edited
        = conlang::editWord(stack, workspace.project(), language->id(), index, std::move(entry));
        !edited)
        return toolError(edited.message());
    return toolOk(QStringLiteral("Updated '%1' in the lexicon of '%2'; every other entry is untouched.")
                      .arg(headword, language->name()));
}

// Takes out the single entry that resolveLexiconEntry finds. As in updateLexiconWord, the index
// must be used before anything else changes the lexicon.
McpToolResult removeLexiconWord(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const auto found = resolveLexiconEntry(workspace, arguments, QStringLiteral("remove_lexicon_word"));
    if (!found)
        return toolError(found.message());
    Language *language = found->language;
    const int index = found->index;
    // A copy, not a reference, because the entry it is read from no longer exists when the answer
    // is written.
    const QString headword = language->lexicon()[size_t(index)].word;
    if (const Result<void> removed = conlang::removeWord(stack, workspace.project(), language->id(), index); !removed)
        return toolError(removed.message());
    // The size is read after the removal, so it counts what is left: 9 for a lexicon that held 10.
    return toolOk(QStringLiteral("Removed '%1' from the lexicon of '%2'; %3 entr(y/ies) remain.")
                      .arg(headword, language->name(), QString::number(language->lexicon().size())));
}

// Gathers the meanings, has coinVocabulary make entries for them from the language, and stores
// these through addWords, as addLexiconWords does. The answer counts the words really added, which
// can be fewer than the words coined.
McpToolResult generateVocabulary(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("language"));
    if (name.isEmpty())
        return toolError(QStringLiteral("generate_vocabulary needs \"language\"."));
    const auto languageFound = resolveLanguage(workspace, name, true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    QStringList meanings;
    // The built-in list takes precedence: when use_swadesh is true, a "meanings" array sent with
    // it is ignored.
    if (boolArg(arguments, QStringLiteral("use_swadesh")).value_or(false)) {
        meanings = conlang::coreMeanings();
    } else {
        for (const QJsonValue &element : arguments.value(u"meanings").toArray()) {
            const QString meaning = element.isString() ? element.toString().trimmed() : QString();
            if (!meaning.isEmpty())
                meanings << meaning;
        }
    }
    if (meanings.isEmpty())
        return toolError(
            QStringLiteral("generate_vocabulary needs a non-empty \"meanings\" array, or use_swadesh=true."));
    const QString field = stringArg(arguments, QStringLiteral("semantic_field"));
    // The default is a fixed 1, not a random number, so calls without a seed all hand
    // coinVocabulary the same one. A negative seed is usable too: -1 becomes 18446744073709551615
    // in the unsigned conversion below.
    const int seed = arguments.value(u"seed").toInt(1);
    std::vector<LexiconEntry> coined = conlang::coinVocabulary(*language, meanings, field, static_cast<quint64>(seed));
    // The meanings are known to be non-empty at this point, so an empty result is put down to the
    // language's sounds.
    if (coined.empty())
        return toolError(
            QStringLiteral("'%1' has no sounds to coin from; set its phonology first.").arg(language->name()));
    const Result<int> addedWords = conlang::addWords(stack, workspace.project(), language->id(), std::move(coined));
    if (!addedWords)
        return toolError(addedWords.message());
    const int added = *addedWords;
    // No new word is a success without a change, the same answer rule as in addLexiconWords.
    if (added == 0)
        return toolOk(QStringLiteral("Every coined word collided with an existing one; nothing changed."));
    QString answer = QStringLiteral("Coined %1 word(s) for '%2'").arg(QString::number(added), language->name());
    if (!field.isEmpty())
        answer += QStringLiteral(" in the '%1' field").arg(field);
    // The full stop is added last because the clause about the field may or may not come before
    // it.
    return toolOk(answer + u'.');
}

// Builds a rule set for this one derivation from the "rules" argument and passes it to
// deriveLanguage with the parent's id. The handler does not read the rulesets stored by
// setSoundChangesTool, so a caller wanting to apply those must send their rules again.
McpToolResult deriveDaughterLanguageTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("language"));
    const QString daughterName = stringArg(arguments, QStringLiteral("daughter_name"));
    if (name.isEmpty() || daughterName.isEmpty())
        return toolError(QStringLiteral("derive_daughter_language needs \"language\" and \"daughter_name\"."));
    const auto parentFound = resolveLanguage(workspace, name, false);
    if (!parentFound)
        return toolError(parentFound.message());
    const Language *parent = *parentFound;
    // No language is exempt, the parent included, so a daughter cannot take over its parent's
    // name.
    if (nameTaken<Language>(workspace, daughterName, nullptr))
        return toolError(QStringLiteral("A language named '%1' already exists; choose a distinct name so each "
                                        "language stays addressable.")
                             .arg(daughterName));
    core::conlang::SoundChangeSet rules;
    // The set is named after both languages, for example "Old -> New" for a daughter "New" of
    // "Old".
    rules.name = QStringLiteral("%1 -> %2").arg(parent->name(), daughterName);
    for (const QJsonValue &element : arguments.value(u"rules").toArray()) {
        const QJsonObject rule = element.toObject();
        const QString target = rawStringArg(rule, QStringLiteral("target"));
        // Only the target is indispensable. Replacement and environment are passed on even when
        // they are empty.
        if (target.isEmpty())
            continue;
        rules.rules.push_back({ target, rawStringArg(rule, QStringLiteral("replacement")),
            rawStringArg(rule, QStringLiteral("environment")) });
    }
    // Also reached when rules were sent but none of them had a target.
    if (rules.rules.empty())
        return toolError(QStringLiteral("derive_daughter_language needs a \"rules\" array; each rule needs a "
                                        "\"target\" (with optional \"replacement\" and \"environment\", e.g. target p, "
                                        "replacement b, environment V_V)."));
    const Result<conlang::DerivedLanguage> daughter
        = conlang::deriveLanguage(stack, project, parent->id(), rules, daughterName);
    if (!daughter)
        return toolError(daughter.message());
    // The rule count covers the rules kept, not those sent: of four rules with one lacking a
    // target, it reports three.
    return toolOk(QStringLiteral("Derived '%1' from '%2' through %3 sound-change rule(s); %4 word(s) evolved with "
                                 "cognate links back to the proto-form.")
                      .arg(daughterName, parent->name(), QString::number(rules.rules.size()),
                          QString::number(daughter->changedWords)));
}

// Replaces the phonotactics as a whole. parsePhonotactics starts from an empty value, so a call
// sending only templates also removes the stored categories, rewrite rules and harmony groups.
McpToolResult setPhonotacticsTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("language"));
    if (name.isEmpty())
        return toolError(QStringLiteral("set_phonotactics needs \"language\"."));
    const auto languageFound = resolveLanguage(workspace, name, true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    core::conlang::Phonotactics phonotactics = parsePhonotactics(arguments);
    // Tests what the parser kept, so categories without a symbol count as none. Rewrite rules,
    // forbidden sequences or harmony groups alone do not suffice either, which prevents such a
    // call from wiping the stored categories and templates.
    if (phonotactics.categories.empty() && phonotactics.templates.empty())
        return toolError(QStringLiteral("set_phonotactics needs at least a \"categories\" or \"templates\" array (a "
                                        "category is {symbol, members}; a template is {shape, weight})."));
    // Composed before the store because the counts come from the value moved away in the next
    // statement, and returned only if that succeeds.
    const QString answer = QStringLiteral("Set the phonotactics of '%1': %2 category(ies), %3 template(s). "
                                          "generate_words now obeys them.")
                               .arg(language->name(), QString::number(phonotactics.categories.size()),
                                   QString::number(phonotactics.templates.size()));
    if (const Result<void> set
        = conlang::setPhonotactics(stack, workspace.project(), language->id(), std::move(phonotactics));
        !set)
        return toolError(set.message());
    return toolOk(answer);
}

// Replaces the complete list of rulesets. The key has to be present but its array may be empty, so
// clearing the list takes an explicit empty array and forgetting the argument is an error.
McpToolResult setSoundChangesTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("language"));
    if (name.isEmpty() || !arguments.contains(u"rulesets"))
        return toolError(QStringLiteral("set_sound_changes needs \"language\" and a \"rulesets\" array of {name, "
                                        "rules:[{target, replacement, environment}]}."));
    const auto languageFound = resolveLanguage(workspace, name, true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    std::vector<core::conlang::SoundChangeSet> sets;
    qsizetype ruleCount = 0;
    for (const QJsonValue &element : arguments.value(u"rulesets").toArray()) {
        const QJsonObject object = element.toObject();
        core::conlang::SoundChangeSet set;
        set.name = rawStringArg(object, QStringLiteral("name"));
        for (const QJsonValue &ruleValue : object.value(u"rules").toArray()) {
            const QJsonObject rule = ruleValue.toObject();
            const QString target = rawStringArg(rule, QStringLiteral("target"));
            if (target.isEmpty())
                continue;
            set.rules.push_back({ target, rawStringArg(rule, QStringLiteral("replacement")),
                rawStringArg(rule, QStringLiteral("environment")) });
        }
        // Counted before the push, which moves the rules out of the set. Rules without a target
        // are already gone, so the total covers only the rules that get stored.
        ruleCount += static_cast<qsizetype>(set.rules.size());
        sets.push_back(std::move(set));
    }
    const QString answer = QStringLiteral("Set %1 sound-change ruleset(s) (%2 rule(s)) on '%3'. Evolve a daughter with "
                                          "derive_daughter_language.")
                               .arg(QString::number(sets.size()), QString::number(ruleCount), language->name());
    if (const Result<void> set = conlang::setSoundChanges(stack, workspace.project(), language->id(), std::move(sets));
        !set)
        return toolError(set.message());
    return toolOk(answer);
}

// Stores a grammar built from nothing, so sections the call leaves out are not kept from the old
// one. To change a single paradigm, the caller has to send the whole grammar again.
McpToolResult setGrammarTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("language"));
    if (name.isEmpty())
        return toolError(QStringLiteral("set_grammar needs \"language\"."));
    const auto languageFound = resolveLanguage(workspace, name, true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    core::conlang::Grammar grammar;
    // A refusal leaves the local grammar half filled; returning here discards it before anything
    // is stored.
    if (const Result<void> parsed = parseGrammar(arguments, grammar); !parsed)
        return toolError(parsed.message());
    // The list sizes have to be read before the grammar is moved into setGrammar.
    const QString answer = QStringLiteral("Set the grammar of '%1' (%2 paradigm(s), %3 position class(es)). "
                                          "gloss_text and spell_number now use it.")
                               .arg(language->name(), QString::number(grammar.paradigms.size()),
                                   QString::number(grammar.positionClasses.size()));
    if (const Result<void> set = conlang::setGrammar(stack, workspace.project(), language->id(), std::move(grammar));
        !set)
        return toolError(set.message());
    return toolOk(answer);
}

// Unlike the phonotactics and grammar tools, this one starts from the stored orthography and
// replaces only the members present in the call. Passing just a polarity marker therefore keeps
// the schemes and the default.
McpToolResult setOrthographyTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("language"));
    if (name.isEmpty())
        return toolError(QStringLiteral("set_orthography needs \"language\"."));
    const auto languageFound = resolveLanguage(workspace, name, true);
    if (!languageFound)
        return toolError(languageFound.message());
    Language *language = *languageFound;
    core::conlang::Orthography orthography = language->orthography();
    const bool hasSchemes = arguments.contains(u"schemes");
    const bool hasDefault = arguments.contains(u"default_scheme");
    const bool hasMarker = arguments.contains(u"polarity_marker");
    if (hasSchemes) {
        // Collected in a separate list first, so the schemes being replaced stay in the copy until
        // at least one usable new scheme is known.
        std::vector<core::conlang::OrthographyScheme> schemes;
        for (const QJsonValue &element : arguments.value(u"schemes").toArray()) {
            const QJsonObject object = element.toObject();
            core::conlang::OrthographyScheme scheme;
            scheme.name = rawStringArg(object, QStringLiteral("name"));
            if (scheme.name.isEmpty())
                continue;
            for (const QJsonValue &mappingValue : object.value(u"mappings").toArray()) {
                const QJsonObject mapping = mappingValue.toObject();
                scheme.mappings.push_back({ rawStringArg(mapping, QStringLiteral("phoneme")),
                    rawStringArg(mapping, QStringLiteral("grapheme")) });
            }
            schemes.push_back(std::move(scheme));
        }
        // Catches an empty array as well as one whose schemes all lack a name, so this tool can
        // replace the schemes but not remove the last one.
        if (schemes.empty())
            return toolError(QStringLiteral("set_orthography's \"schemes\" must be a non-empty array; each scheme is "
                                            "{name, mappings:[{phoneme, grapheme}]}."));
        orthography.schemes = std::move(schemes);
    }
    if (hasDefault)
        orthography.defaultScheme = stringArg(arguments, QStringLiteral("default_scheme"));
    if (hasMarker)
        orthography.polarityMarker = stringArg(arguments, QStringLiteral("polarity_marker"));
    // With no key present none of the branches above ran, and storing the unchanged copy would
    // pass for an edit.
    if (!hasSchemes && !hasDefault && !hasMarker)
        return toolError(QStringLiteral("set_orthography needs \"schemes\", \"polarity_marker\" or \"default_scheme\" "
                                        "-- it changes only what you pass."));
    // Counts the schemes after the overlay, not those sent: a call that sets only the marker on a
    // language with two stored schemes reports 2.
    const QString schemes = QString::number(orthography.schemes.size());
    const QString answer = orthography.polarityMarker.isEmpty()
        ? QStringLiteral("Set the orthography of '%1' (%2 romanization scheme(s)).").arg(language->name(), schemes)
        : QStringLiteral("Set the orthography of '%1' (%2 romanization scheme(s), polarity marker '%3').")
              .arg(language->name(), schemes, orthography.polarityMarker);
    if (const Result<void> set
        = conlang::setOrthography(stack, workspace.project(), language->id(), std::move(orthography));
        !set)
        return toolError(set.message());
    return toolOk(answer);
}

} // namespace iw::app::mcp
