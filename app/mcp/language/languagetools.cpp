/*
 * Publishes the constructed-language and script tools to MCP clients by handing the server a name,
 * a description, an argument schema and a handler for each. No argument is read and no project is
 * changed here: registerLanguageTools runs five helpers, and a handler declared in
 * languagetoolparts.h does the work when a client calls its tool. Small builders supply the schema
 * pieces that several tools share. Tools that leave the project alone go through
 * registerWorkspaceReadingTool; those that edit it go through registerWorkspaceChangingTool, which
 * also takes the change log and a translated title. The argument keys are a contract with the
 * handlers, so renaming one means renaming it on both sides.
 */
#include "app/mcp/language/languagetools.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/mcp/language/languagetoolparts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace iw::app::mcp {

namespace {

// Shared wording for the tools that look up an existing language under the key "language". Four
// tools go their own way: get_language and create_language take "name" instead, as one may list
// every language and the other makes a new one, while update_language and derive_daughter_language
// describe "language" in their own terms. Editing the sentence here changes what clients read for
// all the other tools of the family at once.
QJsonObject languageNameProperty()
{
    return stringProperty(QStringLiteral("The language's name."));
}

// A property that holds one nested object: its own properties, and a
// description so a client knows what the whole object is for.
QJsonObject nestedObjectProperty(
    const QString &description, const QJsonObject &properties, const QStringList &required = {})
{
    // Starting from a full object schema keeps each member's type and description visible to the
    // client. objectProperty, used for "number_system" for instance, is handed only a description,
    // so there the members have to be spelled out in prose. With the default empty list no member
    // is required, which suits the nested objects built here: sending just one of three directions
    // is a valid call.
    QJsonObject property = objectSchema(properties, required);
    // objectSchema is given no description, so the text goes onto the finished object.
    // QJsonObject::insert replaces whatever is stored under a key, so this text would win over an
    // earlier description.
    property.insert(QStringLiteral("description"), description);
    return property;
}

// Describes one element of a string array, for use as the item schema of arrayProperty. With
// stringItems inside, a property accepts a value such as ["a", "o"]; used directly as a property
// it would ask the client for a single string instead. "harmony_groups" wraps it in arrayProperty
// twice and so takes [["a", "o"], ["e", "i"]].
QJsonObject stringItems(const QString &description)
{
    return schemaProperty(QStringLiteral("string"), description);
}

// The sound-system arguments that create_language and update_language have in common. The object
// is returned by value, so each caller can insert further keys into its own copy without touching
// the other's. The six keys are the ones applyPhonologyArgs reads; a key added here has no effect
// until that reader handles it too, and one dropped here is still read but no longer announced to
// clients.
QJsonObject phonologyProperties()
{
    // Sounds and patterns travel as space-separated strings, not arrays: "p t k" is three
    // consonants and "CV CVC" two patterns. The two bounds are declared as integers because the
    // reader takes JSON integers only, so a bound sent as "2" in quotes leaves the current one
    // standing. That the minimum is at least 1 is said in words alone; the reader has to enforce
    // it.
    return QJsonObject {
        { QStringLiteral("consonants"), stringProperty(QStringLiteral("Space-separated consonant phonemes.")) },
        { QStringLiteral("vowels"), stringProperty(QStringLiteral("Space-separated vowel phonemes.")) },
        { QStringLiteral("patterns"),
            stringProperty(QStringLiteral("Space-separated syllable patterns (C/V slots).")) },
        { QStringLiteral("min_syllables"),
            integerProperty(QStringLiteral("Fewest syllables per generated word (>=1).")) },
        { QStringLiteral("max_syllables"), integerProperty(QStringLiteral("Most syllables per generated word.")) },
        { QStringLiteral("grammar_notes"),
            stringProperty(QStringLiteral("Free-form grammar notes (Markdown permitted).")) },
    };
}

// One rule has the same shape in derive_daughter_language and set_sound_changes, so a rule a
// client has stored with one can be sent unchanged to the other.
QJsonObject soundChangeRuleSchema()
{
    // Only "target" is required, because the other two have a meaning when left empty: no
    // replacement deletes the sound, and no environment sets no condition on where it stands. For
    // example, target "h" with an empty replacement and environment "_#" drops an h at the end of
    // a word, as _ marks the target's place and # the word boundary.
    return objectSchema(
        QJsonObject {
            { QStringLiteral("target"), stringProperty(QStringLiteral("The sound(s) that change.")) },
            { QStringLiteral("replacement"), stringProperty(QStringLiteral("What they become (empty to delete).")) },
            { QStringLiteral("environment"), stringProperty(QStringLiteral("Context: _ target slot, # boundary.")) },
        },
        { QStringLiteral("target") });
}

// Both glyph tools describe an orientation with the same two keys, but the wording and the
// required list are the caller's. upsert_glyph demands a name and a transform, set_writing_system
// only the transform. In a box that runs from 0 to 1, flipped about its centre, the point (0.2,
// 0.1) goes to (0.2, 0.9) under mirror-y, to (0.8, 0.1) under mirror-x and to (0.8, 0.9) under
// rotate180.
QJsonObject glyphVariantItems(
    const QString &nameDescription, const QString &transformDescription, const QStringList &required)
{
    // The transform is declared as a plain string, with its permitted values listed in the
    // description. The schema therefore lets a misspelt one through, and it is the parser that
    // refuses the call when it meets a name it does not know.
    return objectSchema(
        QJsonObject {
            { QStringLiteral("name"), stringProperty(nameDescription) },
            { QStringLiteral("transform"), stringProperty(transformDescription) },
        },
        required);
}

// Registers the dictionary tools and those that handle a language as a whole. The split matters to
// clients: a "lexicon" sent to update_language stands for the entire dictionary, so adding one
// word to 200 that way means sending 201 entries, while add_lexicon_words needs just the one. The
// descriptions repeat this warning in several places because a client may read the description of
// one tool without the others.
void registerLexiconTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // Used both as a property key and in the required lists. Writing it once keeps the two equal;
    // a required name that differs from its property key would demand an argument the schema does
    // not describe.
    const QString language = QStringLiteral("language");

    // The schema has no required list, since a call without a name is valid and asks for the list
    // of languages. "full" guards against loss on a round trip: the default answer shortens long
    // notes and samples the entries, and a client that writes such an answer back would overwrite
    // the rest. A reading tool takes neither a change log nor a title.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_language"),
            QStringLiteral("With no name, lists the project's constructed languages. With a name, shows the "
                           "language's phonology, syllable bounds, lexicon size with sample entries, and grammar "
                           "notes. Sample entries and long grammar notes are shortened unless \"full\" is true; ALWAYS "
                           "pass full:true before rewriting the grammar notes or a lexicon entry, or the part you were "
                           "not shown is lost when you write it back."),
            objectSchema(QJsonObject {
                { QStringLiteral("name"),
                    stringProperty(QStringLiteral("The language to detail (omit to list all).")) },
                { QStringLiteral("full"),
                    booleanProperty(QStringLiteral("Return the complete lexicon with every field, and the grammar "
                                                   "notes in full, with nothing shortened.")) },
            }) },
        getLanguage);

    // "words" is an array so that many entries can arrive in a single call, and the handler turns
    // the whole batch into one undoable change. It is all or nothing where an entry is malformed:
    // parseLexiconEntries stops at the first element without a word or a gloss. A word that
    // already exists is a different case, as the description promises it is skipped and does not
    // fail the call.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("add_lexicon_words"),
            QStringLiteral("Adds dictionary entries to a constructed language's lexicon. Each entry needs \"word\" and "
                           "\"gloss\"; every other field of an entry -- part_of_speech, notes, ipa, semantic_field, "
                           "inflection_class, etymology, opposite_gloss, components, senses -- may be sent in the SAME "
                           "call, so a fully specified word takes one call, not two. Words already in the lexicon are "
                           "skipped, never duplicated (use update_lexicon_word to change one)."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("words"),
                        arrayProperty(QStringLiteral("The entries to add."), lexiconEntrySchema()) },
                },
                { language, QStringLiteral("words") }) },
        QCoreApplication::translate("LanguageTools", "MCP: add lexicon words"), addLexiconWords);

    // Besides the language, only the headword is required, so a key left out can be told apart
    // from one sent with a new value. "gloss" plays two parts. With one entry for the headword it
    // is the meaning to write. When several share it, resolveLexiconEntry uses it to pick one:
    // with two entries "kor" glossed "knowledge" and "wisdom", sending "wisdom" selects the
    // second, while "lore" matches neither and the call is refused with both glosses listed.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_lexicon_word"),
            QStringLiteral("Edits ONE dictionary entry in place, found by its headword. Only the fields you send are "
                           "changed; everything else on the entry is left alone. Use this to correct a gloss -- "
                           "add_lexicon_words skips a word that already exists, and update_language REPLACES the whole "
                           "lexicon, so correcting one entry through it destroys every entry you did not resend."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("word"),
                        stringProperty(QStringLiteral("The headword to edit (matched exactly).")) },
                    { QStringLiteral("new_word"), stringProperty(QStringLiteral("Rename the headword itself.")) },
                    { QStringLiteral("gloss"),
                        stringProperty(QStringLiteral("Its meaning. When several entries share the headword, give the "
                                                      "gloss of the one to edit.")) },
                    { QStringLiteral("part_of_speech"),
                        stringProperty(QStringLiteral("noun / verb / adjective / ...")) },
                    { QStringLiteral("notes"), stringProperty(QStringLiteral("Etymology or usage.")) },
                    { QStringLiteral("ipa"), stringProperty(QStringLiteral("Pronunciation in IPA.")) },
                    { QStringLiteral("semantic_field"), stringProperty(QStringLiteral("Semantic field or tag.")) },
                    { QStringLiteral("inflection_class"),
                        stringProperty(QStringLiteral("Declension/conjugation group.")) },
                    { QStringLiteral("etymology"), stringProperty(QStringLiteral("Origin note.")) },
                    { QStringLiteral("opposite_gloss"),
                        stringProperty(QStringLiteral("The opposite sense, when one word carries both poles.")) },
                    { QStringLiteral("components"),
                        arrayProperty(QStringLiteral("The roots this word is built from, in order."),
                            QJsonObject { { QStringLiteral("type"), QStringLiteral("string") } }) },
                    { QStringLiteral("senses"), lexiconSenseSchema() },
                },
                { language, QStringLiteral("word") }) },
        QCoreApplication::translate("LanguageTools", "MCP: update lexicon word"), updateLexiconWord);

    // "gloss" is needed only when several entries share the headword. A required list cannot
    // express that condition, so the schema leaves it optional and the lookup refuses an ambiguous
    // call. The refusal names the candidate glosses, which gives the client what it needs to
    // repeat the call and remove exactly one entry.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("remove_lexicon_word"),
            QStringLiteral("Removes ONE dictionary entry from a constructed language, found by its headword. Every "
                           "other entry is untouched -- unlike update_language, which replaces the whole lexicon."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("word"),
                        stringProperty(QStringLiteral("The headword to remove (matched exactly).")) },
                    { QStringLiteral("gloss"),
                        stringProperty(QStringLiteral("When several entries share the headword, the gloss of the one "
                                                      "to remove.")) },
                },
                { language, QStringLiteral("word") }) },
        QCoreApplication::translate("LanguageTools", "MCP: remove lexicon word"), removeLexiconWord);

    // A copy of the shared sound-system properties, extended below with the keys that only
    // creation needs. The insertions have to come before the registration, because objectSchema is
    // given the properties as they stand at that moment.
    QJsonObject createProperties = phonologyProperties();
    // The key is "name" and not "language" because there is no existing language to look up yet;
    // the value becomes the new language's display name.
    createProperties.insert(QStringLiteral("name"), stringProperty(QStringLiteral("The language's display name.")));
    // Takes the same entry schema as add_lexicon_words, so a starter word can carry all its fields
    // from the beginning and needs no second call to complete it.
    createProperties.insert(QStringLiteral("lexicon"),
        arrayProperty(QStringLiteral("Optional starter dictionary entries."), lexiconEntrySchema()));
    // Only the name is required. The optional sound system is described as being seeded with
    // defaults, which is what lets a call with a name alone lead to a language that can coin words
    // straight away.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("create_language"),
            QStringLiteral(
                "Creates a constructed language (conlang). Only \"name\" is required; the sound system is "
                "seeded with sensible defaults so it can generate words and translate at once. Optional: "
                "consonants, vowels, patterns (C=consonant/V=vowel slots, e.g. \"CV CVC V\"), min_syllables, "
                "max_syllables, grammar_notes, and a \"lexicon\" of starter entries (which take the full "
                "entry shape, not just word+gloss)."),
            objectSchema(createProperties, { QStringLiteral("name") }) },
        QCoreApplication::translate("LanguageTools", "MCP: create language"), createLanguage);

    // A second, separate copy of the shared properties. What was inserted for create_language is
    // not in it, so "name" does not turn up among the arguments for editing.
    QJsonObject updateProperties = phonologyProperties();
    // Identifies the language by the name it has before the call. In a rename the old name goes
    // here and the new one under "new_name": language "Aru" with new_name "Arun" finds Aru and
    // renames it, so the next call has to say "Arun".
    updateProperties.insert(language, stringProperty(QStringLiteral("The language to edit (its current name).")));
    updateProperties.insert(QStringLiteral("new_name"), stringProperty(QStringLiteral("A new display name.")));
    // The two halves of this description pull in different directions and both matter. Leaving out
    // a word removes it, but leaving out a field of a word that is sent keeps the old value. If
    // the dictionary holds "kor" with an ipa and "mel", sending just "kor" with a new gloss is
    // described as keeping the ipa of "kor" and dropping "mel".
    updateProperties.insert(QStringLiteral("lexicon"),
        arrayProperty(QStringLiteral("Replaces the whole dictionary: a word you do not resend is REMOVED. Any field "
                                     "you leave off an entry you DO resend is carried forward from the existing "
                                     "entry, so a bulk rewrite cannot erase detail you were not shown. Prefer "
                                     "add_lexicon_words to append and update_lexicon_word to correct one entry."),
            lexiconEntrySchema()));
    // Only the language is required, since the edit is sparse: a key that is not sent leaves its
    // part of the language as it was. The lexicon is the exception in scale, being replaced as one
    // piece once its key is present, and the description points clients to the narrower word tools
    // for that reason.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_language"),
            QStringLiteral("Edits a language's name, sound system, syllable bounds, or grammar notes. Only the fields "
                           "given change; new_name renames it. An explicit \"lexicon\" REPLACES the whole dictionary "
                           "-- use add_lexicon_words to append without disturbing existing words."),
            objectSchema(updateProperties, { language }) },
        QCoreApplication::translate("LanguageTools", "MCP: update language"), updateLanguage);
}

// Registers the tools that work with text in a language. Five of them only read;
// generate_vocabulary and derive_daughter_language add to the project and so carry the change log
// and a title. The sequence of calls is also the sequence in which clients list the tools, which
// is why the kinds are not sorted apart.
void registerTextTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    const QString language = QStringLiteral("language");
    // Built once and put into both word-coining tools, so they describe the seed in the same way.
    // The same seed is meant to give the same words again, provided the language has not changed
    // in between; a client that wants other candidates has to send a different number. The default
    // is stated in words only, so it must agree with what the two handlers assume.
    const QJsonObject seedProperty = integerProperty(QStringLiteral("Random seed for reproducibility (default 1)."));

    // "direction" is optional and declared as a plain string, with to_conlang as the announced
    // default. A word that has no entry is passed through as it is and reported, so the output can
    // mix both languages; the report tells the client which words to coin before translating
    // again.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("translate"),
            QStringLiteral("Translates text word-by-word through a constructed language's lexicon. direction: "
                           "to_conlang (default) or from_conlang. Words missing from the lexicon pass through verbatim "
                           "and are reported so they can be coined."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("text"), stringProperty(QStringLiteral("The passage to translate.")) },
                    { QStringLiteral("direction"), stringProperty(QStringLiteral("to_conlang or from_conlang.")) },
                },
                { language, QStringLiteral("text") }) },
        translateTool);

    // Registered as a reading tool although it makes new words, because they go into the answer
    // and not into the lexicon. The intended path has two steps: coin candidates here, then send
    // the chosen ones with a gloss to add_lexicon_words. The limit of 1 to 100 stands in the
    // description alone, as integerProperty is given nothing but that text, so keeping a count
    // within it is the handler's job.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("generate_words"),
            QStringLiteral(
                "Coins candidate words from a language's phonology (structured phonotactics if set, else its "
                "consonant/vowel/pattern strings). Deterministic per \"seed\". The words are NOT added -- "
                "pass the ones you keep to add_lexicon_words."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("count"),
                        integerProperty(QStringLiteral("How many words to coin (1-100; default 10).")) },
                    { QStringLiteral("seed"), seedProperty },
                },
                { language }) },
        generateWordsTool);

    // Takes text written in the constructed language, the reverse of the default direction of
    // "translate". How much the gloss line can show depends on the grammar: an inflected word is
    // split into root and feature by way of the paradigms that set_grammar stores, so the
    // paradigms have to be in place before inflected forms can be told apart from unknown words.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("gloss_text"),
            QStringLiteral(
                "Produces a three-line interlinear (Leipzig) gloss of a passage written in the language: the "
                "source words, a morpheme gloss (inflected words show as root-FEATURE using the grammar's "
                "paradigms), and a free translation."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("text"), stringProperty(QStringLiteral("A passage written in the language.")) },
                },
                { language, QStringLiteral("text") }) },
        glossText);

    // The number is broken down in the language's own base, not in tens. With base 12, for
    // example, 42 is 3 times 12 plus 6, while in base 10 it is 4 times 10 plus 2, so the same
    // value calls for different numeral words. Base and words come from the "number_system" that
    // set_grammar stores. Negative values are ruled out by the description, not by the integer
    // type.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("spell_number"),
            QStringLiteral("Spells an integer in the language's number system (its base and numeral words), composing "
                           "multi-digit numbers from the place words."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("value"), integerProperty(QStringLiteral("The non-negative integer to spell.")) },
                },
                { language, QStringLiteral("value") }) },
        spellNumberTool);

    // Takes nothing but the language, as the sections are compiled from what is already stored. It
    // changes nothing and is therefore a reading tool. What set_grammar left unset is described
    // there as being left out of this document, so a short result can simply mirror a sparsely
    // filled grammar.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("export_reference_grammar"),
            QStringLiteral(
                "Compiles the language into a shareable reference grammar as Markdown: sections for its "
                "sound inventory, phonotactics, orthography, grammar (typology, word order, paradigm tables, "
                "pronouns, numbers), and a sorted lexicon appendix."),
            objectSchema(QJsonObject { { language, languageNameProperty() } }, { language }) },
        exportReferenceGrammar);

    // The counterpart of generate_words that keeps its results, hence a changing tool. "meanings"
    // and "use_swadesh" are alternatives, and the flat required list cannot say that one of the
    // two must be there. The schema therefore accepts a call that has neither, and the handler has
    // to deal with it. Each coined word takes its gloss from the meaning it was made for, which is
    // why no gloss is asked for.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("generate_vocabulary"),
            QStringLiteral("Coins auto-glossed, semantic-field-tagged words for a set of meanings and appends the new "
                           "ones to the language's lexicon (existing headwords are never duplicated). Give a "
                           "\"meanings\" array, or use_swadesh=true to seed the ~100-word Swadesh core vocabulary. "
                           "Deterministic per \"seed\"."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("meanings"),
                        arrayProperty(QStringLiteral("The meanings to coin words for."),
                            stringItems(QStringLiteral("A meaning to coin a word for."))) },
                    { QStringLiteral("use_swadesh"),
                        booleanProperty(QStringLiteral("Seed the built-in Swadesh core-vocabulary list.")) },
                    { QStringLiteral("semantic_field"),
                        stringProperty(QStringLiteral("A field/tag to record on the coined words.")) },
                    { QStringLiteral("seed"), seedProperty },
                },
                { language }) },
        QCoreApplication::translate("LanguageTools", "MCP: generate vocabulary"), generateVocabulary);

    // All three arguments are required: where to start, what to call the result and how to get
    // there. The order of the rules is part of their meaning, since each one works on what the
    // earlier ones left. With p to b followed by b to v, "pa" ends as "va"; with the two swapped,
    // "pa" ends as "ba". The result is added as a new language, so the starting language is not
    // the one being rewritten.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("derive_daughter_language"),
            QStringLiteral(
                "Evolves a language's lexicon through an ordered list of sound-change rules into a new "
                "daughter language, added to the project. Each rule is written target -> replacement / "
                "environment (SCA2 style): \"target\" is the sound(s) that change, \"replacement\" what they "
                "become (empty deletes), and \"environment\" the context with _ for the target slot and # "
                "for a word boundary (e.g. V_V, _#). A subset of rules yields a dialect."),
            objectSchema(
                QJsonObject {
                    { language, stringProperty(QStringLiteral("The proto-language's name.")) },
                    { QStringLiteral("daughter_name"),
                        stringProperty(QStringLiteral("A name for the new daughter language.")) },
                    { QStringLiteral("rules"),
                        arrayProperty(QStringLiteral("The ordered sound-change rules."), soundChangeRuleSchema()) },
                },
                { language, QStringLiteral("daughter_name"), QStringLiteral("rules") }) },
        QCoreApplication::translate("LanguageTools", "MCP: derive daughter language"), deriveDaughterLanguageTool);
}

// Lists the pen members a tool offers, to be nested under its "pen" key. The flag chooses between
// the short set for a single render_text call and the full set for set_script_metrics, whose
// values are stored with the script. The key names have to match those applyPenArgs looks for, as
// a name it does not read would be accepted by the schema and then have no effect.
QJsonObject penProperties(bool forRender)
{
    // Three members for one render, all of them also present in the full set below under the same
    // keys. The wording differs on purpose of use: these values are described as holding for this
    // render, so a client does not take them for a lasting change to the script.
    if (forRender)
        return QJsonObject {
            { QStringLiteral("nib_width"), numberProperty(QStringLiteral("Nib width for this render.")) },
            { QStringLiteral("tremor"), numberProperty(QStringLiteral("Wander for this render.")) },
            { QStringLiteral("taper"), numberProperty(QStringLiteral("Taper for this render.")) },
        };
    // The full pen has eight members, each optional. applyPenArgs leaves a member alone when its
    // key is not there, when the value has another type or when the pressure model is unknown, so
    // sending only a nib_width of 0.08 changes the width and keeps the other seven. No bad pen
    // value makes the call fail, which means a mistyped one goes unreported by that reader.
    return QJsonObject {
        { QStringLiteral("nib_width"), numberProperty(QStringLiteral("Nib width, as a fraction of the box.")) },
        { QStringLiteral("nib_angle"), numberProperty(QStringLiteral("Nib angle in degrees (0 = round).")) },
        { QStringLiteral("pressure_model"),
            stringProperty(QStringLiteral("uniform / captured / synthesised / combined.")) },
        { QStringLiteral("pressure_depth"), numberProperty(QStringLiteral("How far pressure varies width, 0..1.")) },
        { QStringLiteral("taper"), numberProperty(QStringLiteral("How far strokes narrow at their ends.")) },
        { QStringLiteral("taper_exponent"),
            numberProperty(QStringLiteral("Higher keeps the stroke full for longer before closing.")) },
        { QStringLiteral("tremor"), numberProperty(QStringLiteral("How far the inked line wanders.")) },
        { QStringLiteral("tremor_scale"), numberProperty(QStringLiteral("The wander's wavelength.")) },
    };
}

// Registers the tools that read, draw and edit a language's script. The editing ones are cut along
// the script's parts: one glyph at a time, the surface with the pen, or the primitives with their
// composition rule. Each leaves the other parts alone, whereas set_writing_system, registered
// separately, covers the script as a whole.
void registerScriptTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    const QString language = QStringLiteral("language");
    // Key for the display or identifying name of several things at different depths: a glyph, a
    // guide line and a primitive. They never collide, because each sits in an object of its own.
    const QString name = QStringLiteral("name");

    // The default answer shows a sample of the glyphs, and the description presses for "full"
    // before a rewrite. The reason lies in the setter: set_writing_system replaces the glyph list,
    // so a client that has seen 20 of 60 glyphs and sends those 20 back would leave the script
    // without the other 40.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_writing_system"),
            QStringLiteral(
                "Reads a language's constructed script: its kind, its three nested directions, how many "
                "glyphs are drawn of how many, its guides and variant markers, and a line per glyph. Pass "
                "\"full\": true for EVERY glyph -- the default shows a sample and says so, and rewriting the "
                "script from a partial reading replaces glyphs you never saw."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("full"),
                        booleanProperty(QStringLiteral("Every glyph, untruncated. Use before rewriting the script.")) },
                },
                { language }) },
        getWritingSystem);

    // The name decides between the two uses: a name not yet in the script creates a glyph, a known
    // one edits it. Only keys that are sent have an effect, so a client can correct "unit" without
    // resending the drawing. Stroke coordinates are fractions of the glyph box; points at (0.1,
    // 0.5) and (0.9, 0.5) make a horizontal line across the middle. A variant needs both name and
    // transform here, because the variant triggers of a script select an orientation by its name.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("upsert_glyph"),
            QStringLiteral(
                "Creates or edits ONE glyph in place, without rewriting the script. Sparse: a key you omit is "
                "left alone, so correcting a unit cannot erase a drawing. \"strokes\" is the drawn form "
                "([{points:[{x,y,pressure,corner}], closed, smoothing, pen_scale}], coordinates 0..1 in the "
                "glyph box); \"primitive_ids\" composes it from featural parts instead; \"variants\" names "
                "alternate orientations."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { name, stringProperty(QStringLiteral("The glyph's name (its identity in the script).")) },
                    { QStringLiteral("unit"),
                        stringProperty(QStringLiteral("What it writes -- the sound, syllable, root or word.")) },
                    { QStringLiteral("grapheme"),
                        stringProperty(QStringLiteral("How that unit is spelled in Latin letters.")) },
                    { QStringLiteral("strokes"), strokesSchema() },
                    { QStringLiteral("primitive_ids"),
                        arrayProperty(QStringLiteral("Featural primitives, in slot order."),
                            stringItems(QStringLiteral("A primitive id."))) },
                    { QStringLiteral("variants"),
                        arrayProperty(QStringLiteral("Alternate orientations of this one drawing."),
                            glyphVariantItems(QStringLiteral("What the orientation MEANS."),
                                QStringLiteral("mirror-y (flip across a HORIZONTAL axis, parts keep their "
                                               "left-to-right order) / mirror-x / rotate180 / rotate90 / rotate270."),
                                { name, QStringLiteral("transform") })) },
                    { QStringLiteral("advance"),
                        numberProperty(QStringLiteral("How far the pen advances after it (1.0 = one box).")) },
                    { QStringLiteral("svg_path"),
                        stringProperty(QStringLiteral("An outline, for a glyph not drawn as strokes.")) },
                    { QStringLiteral("notes"), stringProperty(QStringLiteral("Free-form notes.")) },
                },
                { language, name }) },
        QCoreApplication::translate("LanguageTools", "MCP: upsert glyph"), upsertGlyph);

    // Both arguments are required, since a glyph's name is its identity only within one script and
    // two languages may use the same one. Taking a single glyph out this way avoids resending the
    // remaining ones through set_writing_system.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("remove_glyph"),
            QStringLiteral("Removes one glyph from a language's script, leaving the rest alone."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { name, stringProperty(QStringLiteral("The glyph's name.")) },
                },
                { language, name }) },
        QCoreApplication::translate("LanguageTools", "MCP: remove glyph"), removeGlyph);

    // Each key that is present replaces one setting, so none but the language is required. Values
    // of the wrong type are treated in two ways: applyScriptMetricsArgs resets such a setting to
    // its default, while inside "pen" the current value is kept. A grid_divisions of "8" in quotes
    // therefore loses the old number, but a nib_width of "0.1" does not. A trigger needs both its
    // marker and its variant_name, as the marker is what the text contains and the name is what it
    // looks up among a glyph's variants.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_script_metrics"),
            QStringLiteral(
                "Sets the drawing surface and the pen of a language's script, leaving its glyphs alone. "
                "\"unit_kind\" (phoneme/syllable/morpheme/word/free) decides what one glyph stands for; "
                "\"directions\" takes within_glyph, within_word and across_page SEPARATELY (ltr/rtl/ttb/btt), "
                "because a script can run its parts one way, stack its glyphs another and set its words a "
                "third; \"anchored_ends\" joins glyphs into a continuous line; \"variant_triggers\" maps a "
                "mark in the text to a named orientation."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("unit_kind"),
                        stringProperty(QStringLiteral("phoneme / syllable / morpheme / word / free.")) },
                    { QStringLiteral("directions"),
                        nestedObjectProperty(QStringLiteral("The three nested writing directions."),
                            QJsonObject {
                                { QStringLiteral("within_glyph"),
                                    stringProperty(QStringLiteral("How a glyph's own parts run.")) },
                                { QStringLiteral("within_word"),
                                    stringProperty(QStringLiteral("How glyphs run within a word.")) },
                                { QStringLiteral("across_page"),
                                    stringProperty(QStringLiteral("How words run across the page.")) },
                            }) },
                    { QStringLiteral("guides"),
                        arrayProperty(QStringLiteral("Named guide lines on the glyph box."),
                            objectSchema(
                                QJsonObject {
                                    { name, stringProperty(QStringLiteral("baseline, x-height, headline...")) },
                                    { QStringLiteral("orientation"),
                                        stringProperty(QStringLiteral("horizontal / vertical.")) },
                                    { QStringLiteral("position"),
                                        numberProperty(QStringLiteral("Where it sits, 0..1.")) },
                                    { QStringLiteral("snap"),
                                        booleanProperty(QStringLiteral("Whether points snap to it.")) },
                                },
                                { name })) },
                    { QStringLiteral("anchored_ends"),
                        booleanProperty(
                            QStringLiteral("Pin every glyph's first and last point so words join continuously.")) },
                    { QStringLiteral("no_descenders"),
                        booleanProperty(QStringLiteral("Every glyph sits above the writing line.")) },
                    { QStringLiteral("grid_divisions"),
                        integerProperty(QStringLiteral("Divisions of the drawing grid; 0 for none.")) },
                    { QStringLiteral("snap_to_grid"),
                        booleanProperty(QStringLiteral("Whether drawn points snap to the grid.")) },
                    { QStringLiteral("snap_angle"),
                        numberProperty(QStringLiteral("Angle increment to snap to, in degrees.")) },
                    { QStringLiteral("box_aspect"),
                        numberProperty(QStringLiteral("Glyph box width divided by height.")) },
                    { QStringLiteral("pen"),
                        nestedObjectProperty(
                            QStringLiteral("The nib pen the script is drawn with."), penProperties(false)) },
                    { QStringLiteral("variant_triggers"),
                        arrayProperty(QStringLiteral("Marks a text can use to ask for an orientation."),
                            objectSchema(
                                QJsonObject {
                                    { QStringLiteral("marker"),
                                        stringProperty(QStringLiteral("The mark, as it is typed.")) },
                                    { QStringLiteral("variant_name"),
                                        stringProperty(QStringLiteral("The orientation it selects.")) },
                                },
                                { QStringLiteral("marker"), QStringLiteral("variant_name") })) },
                },
                { language }) },
        QCoreApplication::translate("LanguageTools", "MCP: set script metrics"), setScriptMetrics);

    // Ids tie the parts together: a glyph's "primitive_ids" name entries of this list, the first
    // id going to the first slot, and so on. For that reason "id" is required, and an entry
    // without one is dropped. The gain is combinatorial. If any of 19 primitives may fill each
    // slot, two slots give 19 x 19 = 361 forms and three give 6859; a feature tag under "fills"
    // narrows this down. Two slots of scale 0.5 with offset_x 0 and 0.5 place two half-size parts
    // side by side.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_script_primitives"),
            QStringLiteral(
                "Sets the featural primitives a script assembles its glyphs from, and the composition rule "
                "that places them (replacing any existing). A script with nineteen primitives can imply well "
                "over a thousand symbols this way, all derivable, instead of a thousand hand-drawn outlines. "
                "Each primitive takes \"strokes\" (or an \"svg_path\") and \"feature_tags\"; each "
                "composition slot takes offset_x, offset_y, scale and fills."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("primitives"),
                        arrayProperty(QStringLiteral("The parts glyphs are assembled from."),
                            objectSchema(
                                QJsonObject {
                                    { QStringLiteral("id"),
                                        stringProperty(QStringLiteral("A stable id slots refer to.")) },
                                    { name, stringProperty(QStringLiteral("Its display name.")) },
                                    { QStringLiteral("grapheme"),
                                        stringProperty(QStringLiteral("The sound it writes.")) },
                                    { QStringLiteral("feature_tags"),
                                        arrayProperty(QStringLiteral("What it encodes."),
                                            stringItems(QStringLiteral("A feature."))) },
                                    { QStringLiteral("strokes"), strokesSchema() },
                                    { QStringLiteral("svg_path"),
                                        stringProperty(QStringLiteral("An outline, if not drawn.")) },
                                },
                                { QStringLiteral("id") })) },
                    { QStringLiteral("composition"),
                        nestedObjectProperty(QStringLiteral("How the primitives are placed in one glyph."),
                            QJsonObject {
                                { QStringLiteral("joined"),
                                    booleanProperty(QStringLiteral("Draw the parts as one continuous shape.")) },
                                { QStringLiteral("slots"),
                                    arrayProperty(QStringLiteral("Where each part is placed, in order."),
                                        objectSchema(QJsonObject {
                                            { QStringLiteral("offset_x"),
                                                numberProperty(QStringLiteral("Its x offset, 0..1.")) },
                                            { QStringLiteral("offset_y"),
                                                numberProperty(QStringLiteral("Its y offset, 0..1.")) },
                                            { QStringLiteral("scale"),
                                                numberProperty(QStringLiteral("Its scale (1.0 = the whole box).")) },
                                            { QStringLiteral("fills"),
                                                stringProperty(
                                                    QStringLiteral("Which primitives may fill it, by feature tag.")) },
                                        })) },
                            }) },
                },
                { language }) },
        QCoreApplication::translate("LanguageTools", "MCP: set script primitives"), setScriptPrimitives);

    // Drawing does not alter the script, so this is a reading tool even when pen values are sent;
    // they apply to the one picture. The layout numbers fall back one by one: a size of 80 is
    // used, whereas "80" in quotes leaves the default of 64 in place. A max_width of 0 turns
    // wrapping off and does not mean a width of nothing. Glyphs still undrawn are counted in the
    // answer, so a gap in the picture is explained to the client.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("render_text"),
            QStringLiteral(
                "Sets a passage in a language's own script and returns it as SVG, honouring all three nested "
                "directions, ligatures, variant markers and connected-script joins. Any pen value you pass "
                "overrides the script's for this render only. Says how many glyphs are not drawn yet rather "
                "than silently returning a shorter passage."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("text"), stringProperty(QStringLiteral("The passage, in the language.")) },
                    { QStringLiteral("size"), numberProperty(QStringLiteral("One glyph's box size.")) },
                    { QStringLiteral("letter_spacing"), numberProperty(QStringLiteral("Extra space between glyphs.")) },
                    { QStringLiteral("word_spacing"), numberProperty(QStringLiteral("Space between words.")) },
                    { QStringLiteral("line_spacing"), numberProperty(QStringLiteral("Space between lines.")) },
                    { QStringLiteral("max_width"),
                        numberProperty(QStringLiteral("Wrap past this width; 0 for one line.")) },
                    { QStringLiteral("pen"),
                        nestedObjectProperty(QStringLiteral("Pen values for this render only."), penProperties(true)) },
                },
                { language, QStringLiteral("text") }) },
        renderText);

    // "format" chooses which of the other keys matter: "glyph" belongs to "svg" and "columns" to
    // "specimen". The schema cannot tie them together, so all are optional and a call for "svg"
    // has to name its glyph for the handler to know what to draw. Without a format the answer is
    // the JSON form, the one described as fit for importing again; the two SVG forms are pictures.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("export_script"),
            QStringLiteral("Exports a language's script. \"json\" (the default) is the whole script INCLUDING the "
                           "articulations that derived its glyphs, and re-imports exactly; \"specimen\" is every drawn "
                           "glyph on one SVG sheet; \"svg\" is one glyph, named by \"glyph\"."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("format"), stringProperty(QStringLiteral("json / specimen / svg.")) },
                    { QStringLiteral("glyph"), stringProperty(QStringLiteral("Which glyph, for format \"svg\".")) },
                    { QStringLiteral("size"), numberProperty(QStringLiteral("One glyph's box size.")) },
                    { QStringLiteral("columns"), integerProperty(QStringLiteral("Columns on a specimen sheet.")) },
                },
                { language }) },
        exportScript);
}

// Registers the setters for the structured parts of a language. They differ in how they treat what
// is not sent: phonotactics, sound changes and grammar are replaced as a whole, so a client must
// send everything it wants to keep, while set_orthography alters just the keys it receives. The
// difference is stated in each tool's description and has to stay in step with the handler.
void registerLanguagePartTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    const QString language = QStringLiteral("language");

    // Templates are strings of category symbols. With C holding p and t, and V holding a and i,
    // the shape CVC allows 2 x 2 x 2 = 8 syllables. Weights are relative: CV at 3 and V at 1 make
    // CV come up about three times as often. No part beyond the language is required, and
    // parsePhonotactics drops what it cannot use without failing, so a malformed category leads to
    // a smaller inventory and not to a refusal.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_phonotactics"),
            QStringLiteral(
                "Sets a language's structured phonotactics (replacing any existing): named sound "
                "\"categories\" ({symbol, members}) that syllable \"templates\" ({shape, weight}) draw on, "
                "plus optional \"rewrite_rules\" ({match, replacement}), \"forbidden_sequences\", vowel "
                "\"harmony_groups\" (arrays of vowels), a \"dropoff\" (equiprobable/slow/medium/fast), and a "
                "\"monosyllable_weight\". generate_words then obeys them."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("categories"),
                        arrayProperty(QStringLiteral("Named sound categories."),
                            objectSchema(
                                QJsonObject {
                                    { QStringLiteral("symbol"),
                                        stringProperty(QStringLiteral("The single-letter symbol (e.g. C).")) },
                                    { QStringLiteral("members"),
                                        arrayProperty(QStringLiteral("The grapheme members."),
                                            stringItems(QStringLiteral("A grapheme."))) },
                                },
                                { QStringLiteral("symbol") })) },
                    { QStringLiteral("templates"),
                        arrayProperty(QStringLiteral("Weighted syllable templates."),
                            objectSchema(
                                QJsonObject {
                                    { QStringLiteral("shape"),
                                        stringProperty(QStringLiteral("Category symbols, e.g. CVC.")) },
                                    { QStringLiteral("weight"),
                                        integerProperty(QStringLiteral("Relative frequency (>=1).")) },
                                },
                                { QStringLiteral("shape") })) },
                    { QStringLiteral("rewrite_rules"),
                        arrayProperty(QStringLiteral("Post-generation rewrites."),
                            objectSchema(QJsonObject {
                                { QStringLiteral("match"), stringProperty(QStringLiteral("Substring to replace.")) },
                                { QStringLiteral("replacement"), stringProperty(QStringLiteral("Its replacement.")) },
                            })) },
                    { QStringLiteral("forbidden_sequences"),
                        arrayProperty(QStringLiteral("Substrings a word may never contain."),
                            stringItems(QStringLiteral("A forbidden substring."))) },
                    { QStringLiteral("harmony_groups"),
                        arrayProperty(QStringLiteral("Vowel-harmony groups."),
                            arrayProperty(QStringLiteral("A group of harmonizing vowels."),
                                stringItems(QStringLiteral("A vowel.")))) },
                    { QStringLiteral("dropoff"),
                        stringProperty(QStringLiteral("equiprobable / slow / medium / fast.")) },
                    { QStringLiteral("monosyllable_weight"),
                        integerProperty(QStringLiteral("Extra bias toward one-syllable words.")) },
                },
                { language }) },
        QCoreApplication::translate("LanguageTools", "MCP: set phonotactics"), setPhonotacticsTool);

    // Stores the rules with the language and leaves its words as they are.
    // derive_daughter_language has its own required "rules" and no key that names a stored
    // ruleset, so the client reads the rules it wants and sends them along in that call.
    // "rulesets" is required because it is the one thing this tool sets, and the whole stored list
    // is replaced by it.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_sound_changes"),
            QStringLiteral(
                "Sets a language's diachronic sound-change rulesets (replacing any existing). Each ruleset is "
                "{name, rules:[{target, replacement, environment}]} in SCA2 style; store them here, then "
                "evolve a daughter with derive_daughter_language."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("rulesets"),
                        arrayProperty(QStringLiteral("The named, ordered sound-change rulesets."),
                            objectSchema(QJsonObject {
                                { QStringLiteral("name"), stringProperty(QStringLiteral("The ruleset's name.")) },
                                { QStringLiteral("rules"),
                                    arrayProperty(QStringLiteral("The ordered rules."), soundChangeRuleSchema()) },
                            })) },
                },
                { language, QStringLiteral("rulesets") }) },
        QCoreApplication::translate("LanguageTools", "MCP: set sound changes"), setSoundChangesTool);

    // One cell of a paradigm. The six keys lie flat side by side although they belong to different
    // types: "affix" serves the affix types, while "root_word", "position_class" and
    // "uses_opposite_polarity" serve type "root". As an example, feature "past" with type "root",
    // root_word "kor", position_class 2 and the opposite pole set makes an inverted "kor" in that
    // slot read as past tense. None is marked as required, since which ones are needed depends on
    // the type.
    const QJsonObject paradigmRule = objectSchema(QJsonObject {
        { QStringLiteral("feature"), stringProperty(QStringLiteral("e.g. plural, past.")) },
        { QStringLiteral("type"),
            stringProperty(
                QStringLiteral("prefix / suffix / circumfix / replacement / none / root. Use \"root\" when a "
                               "whole root in a slot carries the feature rather than an affix.")) },
        { QStringLiteral("affix"), stringProperty(QStringLiteral("The affix text.")) },
        { QStringLiteral("root_word"),
            stringProperty(QStringLiteral("For type \"root\": the headword that carries the feature. The glosser then "
                                          "reads it as the feature instead of as one more root.")) },
        { QStringLiteral("position_class"),
            integerProperty(QStringLiteral("For type \"root\": which slot it occupies; omit if position is free.")) },
        { QStringLiteral("uses_opposite_polarity"),
            booleanProperty(QStringLiteral("For type \"root\": the feature is carried by the root's opposite pole.")) },
    });
    // A new grammar takes the place of the old one, so what is left out is unset afterwards and
    // not kept. Unknown names are refused by parseGrammar instead of being bent to a near match,
    // because a wrong value would later be printed as fact in the reference grammar. "role" is
    // required since a position class without one is refused as well. Slots without a "position"
    // are numbered as listed: agent, root and aspect become 0, 1 and 2. "number_system" has its
    // shape described in prose only.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_grammar"),
            QStringLiteral(
                "Sets a language's structured grammar (replacing any existing). Anything you omit stays UNSET rather "
                "than taking a default, and an unset field is left out of the reference grammar instead of being "
                "asserted. Fields: \"typology\" (isolating/agglutinative/fusional/polysynthetic), \"word_order\" "
                "(SVO/SOV/VSO/VOS/OVS/OSV/free -- this is SENTENCE-level constituent order; for the order of roots "
                "INSIDE a word use position_classes), \"adjective_position\" (before/after), free \"notes\", "
                "\"position_classes\" ({position, role, fills, required}) giving the word's internal slot template, "
                "inflection \"paradigms\" ({name, applies_to, rules:[...]}), \"pronouns\" ({label, form, gloss}), and "
                "a \"number_system\" ({base, formation_note, digits:[{value, word}]}).\n"
                "A paradigm rule takes SIX fields: {feature, type, affix, root_word, position_class, "
                "uses_opposite_polarity}. type is none/prefix/suffix/circumfix/replacement/root; an unrecognised type "
                "is REJECTED, not coerced. Use type \"root\" with root_word + position_class + uses_opposite_polarity "
                "for a feature carried by a whole root in a slot -- e.g. a tense marked by which slot a root sits in "
                "and which pole it carries, which no affix type can express. gloss_text and spell_number then use all "
                "of it."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("typology"), stringProperty(QStringLiteral("Morphological typology token.")) },
                    { QStringLiteral("word_order"),
                        stringProperty(QStringLiteral("Constituent order token (e.g. SOV).")) },
                    { QStringLiteral("adjective_position"),
                        stringProperty(QStringLiteral("before or after (the noun).")) },
                    { QStringLiteral("notes"), stringProperty(QStringLiteral("Free-form structured-grammar notes.")) },
                    { QStringLiteral("position_classes"),
                        arrayProperty(
                            QStringLiteral("The word's internal slot template, in position order -- the order of ROOTS "
                                           "inside one word, which word_order (a sentence-level property) cannot "
                                           "express. A paradigm cannot express it either: a paradigm attaches a fixed "
                                           "affix, while a slot is open to any root of the right role."),
                            objectSchema(
                                QJsonObject {
                                    { QStringLiteral("position"),
                                        integerProperty(
                                            QStringLiteral("The slot's index in the word, 0 first; defaults "
                                                           "to the order you list them in.")) },
                                    { QStringLiteral("role"),
                                        stringProperty(QStringLiteral(
                                            "What the slot holds (e.g. agent, instrument, root, aspect).")) },
                                    { QStringLiteral("fills"),
                                        stringProperty(QStringLiteral("Which roots may fill it -- a semantic field, "
                                                                      "inflection class or part of speech. Omit for "
                                                                      "any root.")) },
                                    { QStringLiteral("required"),
                                        booleanProperty(QStringLiteral(
                                            "Whether the slot must be filled for a well-formed word.")) },
                                },
                                { QStringLiteral("role") })) },
                    { QStringLiteral("paradigms"),
                        arrayProperty(QStringLiteral("Inflection paradigms."),
                            objectSchema(QJsonObject {
                                { QStringLiteral("name"), stringProperty(QStringLiteral("The paradigm's name.")) },
                                { QStringLiteral("applies_to"),
                                    stringProperty(QStringLiteral("Part of speech / inflection class.")) },
                                { QStringLiteral("rules"),
                                    arrayProperty(QStringLiteral("The paradigm cells."), paradigmRule) },
                            })) },
                    { QStringLiteral("pronouns"),
                        arrayProperty(QStringLiteral("Personal pronouns."),
                            objectSchema(QJsonObject {
                                { QStringLiteral("label"), stringProperty(QStringLiteral("e.g. 1sg.")) },
                                { QStringLiteral("form"), stringProperty(QStringLiteral("The pronoun.")) },
                                { QStringLiteral("gloss"), stringProperty(QStringLiteral("Its meaning.")) },
                            })) },
                    { QStringLiteral("number_system"),
                        objectProperty(QStringLiteral("{base, formation_note, digits:[{value, word}]}.")) },
                },
                { language }) },
        QCoreApplication::translate("LanguageTools", "MCP: set grammar"), setGrammarTool);

    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_orthography"),
            QStringLiteral(
                "Sets a language's spelling rules. Sparse -- it changes only the keys you pass, so setting one "
                "does not clear the others. \"schemes\" replaces the romanization schemes (each {name, "
                "mappings:[{phoneme, grapheme}]}); \"default_scheme\" names the preferred one; "
                "\"polarity_marker\" declares the mark that writes a word's OPPOSITE pole (e.g. an acute "
                "accent, so kor=knowledge and kor-with-acute=ignorance). Once declared, gloss_text and "
                "translate strip the mark before matching a headword and re-apply it when emitting an "
                "inverted sense, so marked forms read and write correctly."),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { QStringLiteral("schemes"),
                        arrayProperty(QStringLiteral("The romanization schemes."),
                            objectSchema(
                                QJsonObject {
                                    { QStringLiteral("name"), stringProperty(QStringLiteral("The scheme's name.")) },
                                    { QStringLiteral("mappings"),
                                        arrayProperty(QStringLiteral("Per-phoneme spellings."),
                                            objectSchema(QJsonObject {
                                                { QStringLiteral("phoneme"),
                                                    stringProperty(QStringLiteral("The IPA symbol.")) },
                                                { QStringLiteral("grapheme"),
                                                    stringProperty(QStringLiteral("How this scheme writes it.")) },
                                            })) },
                                },
                                { QStringLiteral("name") })) },
                    { QStringLiteral("default_scheme"),
                        stringProperty(QStringLiteral("Name of the preferred scheme.")) },
                    { QStringLiteral("polarity_marker"),
                        stringProperty(QStringLiteral(
                            "The mark that writes a word's opposite pole (e.g. \"\\u0301\", a combining acute). "
                            "Matched under Unicode normalization, so precomposed and decomposed spellings both work. "
                            "Pass \"\" to remove it.")) },
                },
                { language }) },
        QCoreApplication::translate("LanguageTools", "MCP: set orthography"), setOrthographyTool);
}

// Registers the tool that sets a whole script in one call. It stands last in the list and apart
// from the narrower script tools, since it replaces the existing script. The glyph entries have no
// keys for strokes, unit, advance or notes, all of which upsert_glyph can set.
// carryOverGlyphContent exists to refill empty drawing members from the old glyph of the same
// name; the comparison is exact, so a glyph resent as "Ka" gets nothing from an old "ka".
void registerWritingSystemSetter(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    const QString language = QStringLiteral("language");
    const QString name = QStringLiteral("name");
    // Kept as a list so that each topic can be edited on its own: what is replaced, drawn scripts,
    // featural scripts, directions, variants. The entries need no line break at their end, as one
    // is put between them when they are joined.
    const QStringList description {
        QStringLiteral("Sets a language's constructed script/conscript (replacing any existing)."),
        QStringLiteral("A script drawn symbol by symbol: \"name\", \"direction\" (ltr/rtl/ttb), \"glyphs\" ({name, "
                       "grapheme, svg_path} -- svg_path is the outline in a 100x100 box), and \"ligatures\" "
                       "({sequence, glyph_name})."),
        QStringLiteral("A FEATURAL script, whose symbols are assembled from a small set of parts (the Hangul model): "
                       "give \"primitives\" ({id, name, grapheme, feature_tags, svg_path}) and a \"composition\" "
                       "({slots:[{offset_x, offset_y, scale, fills}], joined}) instead, and the inventory is generated "
                       "rather than hand-drawn -- a few dozen primitives can imply thousands of symbols. A glyph or "
                       "ligature then names \"primitive_ids\" in slot order."),
        QStringLiteral("\"directions\" ({within_glyph, within_word, across_page}) sets the three nested directions "
                       "separately, for a script whose parts, glyphs and words do not all run the same way. "
                       "\"no_descenders\" records that every glyph sits above the writing line."),
        QStringLiteral("A glyph's \"variants\" ([{name, transform}]) give its alternate orientations without drawing a "
                       "second symbol. transform is mirror-y (flip across a HORIZONTAL axis -- top and bottom swap and "
                       "the parts KEEP their left-to-right order, so the flipped form still reads forwards), mirror-x "
                       "(flip across a vertical axis -- the order reverses), rotate180, rotate90 or rotate270. An "
                       "unknown transform is rejected."),
    };
    // The order of the ids carries meaning, as each goes into the composition slot at the same
    // place in the list: ["k", "a"] puts "k" into the first slot and "a" into the second. The ids
    // refer to the "id" of an entry under "primitives". Ligatures describe their own list
    // separately below, since there the ids build the form of a whole sequence.
    const QJsonObject primitiveIds
        = arrayProperty(QStringLiteral("The primitives this glyph assembles from, in slot order."),
            stringItems(QStringLiteral("A primitive id.")));
    // Just the language is required, because a script may be given by drawn glyphs or by
    // primitives with a composition. Outlines use a box of 100 by 100, unlike the strokes of
    // upsert_glyph, whose box runs from 0 to 1: the centre is 50,50 here and 0.5,0.5 there.
    // Directions fall back one at a time, so "direction" rtl with only within_glyph set to ltr
    // leaves within_word and across_page at rtl. A ligature names a finished glyph, or lists
    // primitives to build its form from.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_writing_system"), description.join(u'\n'),
            objectSchema(
                QJsonObject {
                    { language, languageNameProperty() },
                    { name, stringProperty(QStringLiteral("The script's display name.")) },
                    { QStringLiteral("direction"), stringProperty(QStringLiteral("ltr / rtl / ttb.")) },
                    { QStringLiteral("directions"),
                        objectProperty(QStringLiteral("{within_glyph, within_word, across_page} -- each ltr/rtl/ttb. "
                                                      "Each defaults to \"direction\".")) },
                    { QStringLiteral("no_descenders"),
                        booleanProperty(QStringLiteral("Every glyph sits entirely above the writing line. A script "
                                                       "that inverts meaning by flipping a symbol depends on this.")) },
                    { QStringLiteral("glyphs"),
                        arrayProperty(QStringLiteral("The glyphs."),
                            objectSchema(
                                QJsonObject {
                                    { name, stringProperty(QStringLiteral("The glyph name.")) },
                                    { QStringLiteral("grapheme"),
                                        stringProperty(QStringLiteral("The grapheme it writes.")) },
                                    { QStringLiteral("svg_path"),
                                        stringProperty(QStringLiteral("SVG path outline (optional).")) },
                                    { QStringLiteral("primitive_ids"), primitiveIds },
                                    { QStringLiteral("variants"),
                                        arrayProperty(QStringLiteral("Alternate orientations of this same symbol, so a "
                                                                     "flipped form does not need a second drawing."),
                                            glyphVariantItems(QStringLiteral("What this orientation means."),
                                                QStringLiteral("mirror-y (flip across a HORIZONTAL axis, parts keep "
                                                               "their order) / mirror-x (vertical axis, order "
                                                               "reverses) / rotate180 / rotate90 / rotate270."),
                                                { QStringLiteral("transform") })) },
                                },
                                { name })) },
                    { QStringLiteral("primitives"),
                        arrayProperty(QStringLiteral("The featural parts glyphs are assembled from."),
                            objectSchema(
                                QJsonObject {
                                    { QStringLiteral("id"),
                                        stringProperty(QStringLiteral("Stable id, referenced when composing.")) },
                                    { name, stringProperty(QStringLiteral("Display name.")) },
                                    { QStringLiteral("grapheme"),
                                        stringProperty(QStringLiteral("The sound it writes.")) },
                                    { QStringLiteral("feature_tags"),
                                        arrayProperty(
                                            QStringLiteral("What this part encodes (e.g. bilabial, voiced) -- "
                                                           "what a slot can require."),
                                            stringItems(QStringLiteral("A feature tag."))) },
                                    { QStringLiteral("svg_path"),
                                        stringProperty(QStringLiteral("Outline in a 100x100 box.")) },
                                },
                                { QStringLiteral("id") })) },
                    { QStringLiteral("composition"),
                        objectProperty(QStringLiteral(
                            "How primitives assemble into one glyph: {slots:[{offset_x, offset_y, scale, fills}], "
                            "joined}. offset_x/offset_y/scale are fractions of the glyph box; \"fills\" names a feature "
                            "tag a primitive must carry to occupy that slot; \"joined\" means the parts are drawn as "
                            "one continuous shape.")) },
                    { QStringLiteral("ligatures"),
                        arrayProperty(QStringLiteral("Ligature rules."),
                            objectSchema(QJsonObject {
                                { QStringLiteral("sequence"),
                                    stringProperty(QStringLiteral("The grapheme sequence.")) },
                                { QStringLiteral("glyph_name"),
                                    stringProperty(
                                        QStringLiteral("The combined glyph's name, when it was drawn in advance.")) },
                                { QStringLiteral("primitive_ids"),
                                    arrayProperty(QStringLiteral("The primitives the sequence composes into, in slot "
                                                                 "order -- so a ligature can BUILD its combined form "
                                                                 "rather than only point at one that already exists."),
                                        stringItems(QStringLiteral("A primitive id."))) },
                            })) },
                },
                { language }) },
        QCoreApplication::translate("LanguageTools", "MCP: set writing system"), setWritingSystemTool);
}

} // namespace

// The family's 25 tools in the order clients list them: the lexicon and
// language tools, the text tools, the script tools, the setters of a
// language's parts, and set_writing_system last.
void registerLanguageTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // Each helper registers at least one tool that changes the project, so all five need the
    // change log along with the server and the workspace. The titles are translated while these
    // calls run, so a translator has to be installed beforehand for its texts to be used. Swapping
    // two calls breaks no tool but alters the order clients see.
    registerLexiconTools(server, workspace, log);
    registerTextTools(server, workspace, log);
    registerScriptTools(server, workspace, log);
    registerLanguagePartTools(server, workspace, log);
    registerWritingSystemSetter(server, workspace, log);
}

} // namespace iw::app::mcp
