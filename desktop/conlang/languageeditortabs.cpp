/*
 * Builds the widgets of the editor's tabs and carries a LanguageData between them and the tables.
 * populate() stores the loaded language in m_baseline and spreads it over the widgets; the
 * collecting methods read the widgets back and take from m_baseline what no widget shows. Both
 * directions dereference the pointers the builders set, so the tabs must be built first. A nested
 * list, such as a paradigm with its rules, is flattened to one row per rule that repeats the
 * group's name, and is regrouped by that name on collection. Rows without their key cells are
 * skipped, so an unfinished row adds nothing to the data.
 */
#include "desktop/conlang/languageeditor.h"

#include "core/conlang/languageenums.h"
#include "desktop/conlang/lexiconrowindex.h"
#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// The widgets of the editor's tabs, and what each tab contributes to
// collection and loading.
namespace iw::desktop::conlang {

using namespace core::conlang;

namespace {

// Returns a page without a parent; it belongs to the tab widget once the builder passes it to
// addTab(). The QVBoxLayout made with the page as its parent installs itself as the page's layout,
// which is what page->layout() returns later.
QWidget *boxPage()
{
    auto *page = new QWidget;
    new QVBoxLayout(page);
    return page;
}

// Appends a form below whatever the page holds already, so the order of calls in a builder is the
// order on screen. The cast is unchecked and needs a page from boxPage(); the phonology page, laid
// out by a QFormLayout, must not be passed here.
QFormLayout *addForm(QWidget *page)
{
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    static_cast<QBoxLayout *>(page->layout())->addLayout(form);
    return form;
}

// The order of entries matters for the combos that feed the data: their index is cast to an enum
// on collection, so moving or inserting an entry changes what is stored. A new combo starts on its
// first entry, because QComboBox selects the first item added to an empty one.
QComboBox *comboOf(const QStringList &entries, const QString &objectName)
{
    auto *combo = new QComboBox;
    combo->addItems(entries);
    combo->setObjectName(objectName);
    return combo;
}

// A number from a cell: 0 when the text is not a decimal integer.
int cellNumber(const QString &text)
{
    bool ok = false;
    // toInt() also fails for a number beyond the range of int, so such a cell counts as 0 too.
    // Negative numbers pass through; a caller that needs a floor applies its own.
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// Reads a combo whose entry 0 is "Not stated". That entry and an empty selection (-1) both give
// nullopt; the others are shifted down by one. The count is the number of entries without "Not
// stated": for the word order combo it is 7, and position 3 gives enum value 2.
template <typename Enum> std::optional<Enum> optionalFromCombo(const QComboBox *combo, int count)
{
    const int position = combo->currentIndex();
    if (position <= 0)
        return std::nullopt;
    // The clamp keeps the cast within 0 to count - 1, so a combo that grew without its count being
    // raised would yield the last counted value for the extra entries.
    return static_cast<Enum>(std::clamp(position - 1, 0, count - 1));
}

// The inverse of optionalFromCombo(): nullopt selects entry 0, "Not stated", and enum value 2
// selects entry 3. The two offsets must stay in step, or a load followed by a collection would
// shift the value.
template <typename Enum> int comboIndexOf(const std::optional<Enum> &value)
{
    return value ? static_cast<int>(*value) + 1 : 0;
}

} // namespace

// The texts and numbers set here are starting values that populate() replaces with the language's
// own. This page carries its form directly as its layout, unlike the pages from boxPage().
void LanguageEditor::buildPhonologyTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    theme::applyFormLayoutStyle(form);
    m_consonants = new QLineEdit(QStringLiteral("p t k s m n l r th sh"));
    m_consonants->setObjectName(QStringLiteral("consonants"));
    m_vowels = new QLineEdit(QStringLiteral("a e i o u"));
    m_vowels->setObjectName(QStringLiteral("vowels"));
    m_patterns = new QLineEdit(QStringLiteral("CV CVC V"));
    m_patterns->setObjectName(QStringLiteral("patterns"));
    m_minSyllables = new QSpinBox;
    // setValue() clamps to this range, so populate() shows a stored syllable count of 12 as 8.
    m_minSyllables->setRange(1, 8);
    m_minSyllables->setValue(1);
    m_minSyllables->setObjectName(QStringLiteral("minSyllables"));
    m_maxSyllables = new QSpinBox;
    m_maxSyllables->setRange(1, 8);
    m_maxSyllables->setValue(3);
    m_maxSyllables->setObjectName(QStringLiteral("maxSyllables"));
    // The count is a setting of the generator: populate() leaves it alone, so filling the widgets
    // from a language keeps the number chosen here.
    m_generateCount = new QSpinBox;
    m_generateCount->setRange(1, 100);
    m_generateCount->setValue(10);
    m_generateCount->setObjectName(QStringLiteral("generateCount"));
    form->addRow(tr("Consonants:"), m_consonants);
    form->addRow(tr("Vowels:"), m_vowels);
    form->addRow(tr("Patterns (C/V):"), m_patterns);
    form->addRow(tr("Min syllables:"), m_minSyllables);
    form->addRow(tr("Max syllables:"), m_maxSyllables);
    auto *generateRow = new QHBoxLayout;
    auto *generate = new QPushButton(tr("Generate Words → Lexicon"));
    generateRow->addWidget(m_generateCount);
    generateRow->addWidget(generate, 1);
    form->addRow(tr("Generate:"), generateRow);
    connect(generate, &QPushButton::clicked, this, &LanguageEditor::addGeneratedWords);
    m_tabs->addTab(page, tr("Phonology"));
}

// Both tables are read back by collectPhonotactics(), which relies on the column order given here:
// symbol and members, then shape and weight.
void LanguageEditor::buildPhonotacticsTab()
{
    QWidget *page = boxPage();
    m_categories = addTable(
        page, tr("Sound categories (a symbol and its space-separated members):"), { tr("Symbol"), tr("Members") });
    m_categories->setObjectName(QStringLiteral("categories"));
    addTableButtons(page, m_categories, tr("Add Category"), tr("Remove Category"));
    m_templates = addTable(
        page, tr("Syllable templates (a shape of category symbols and a weight ≥ 1):"), { tr("Shape"), tr("Weight") });
    m_templates->setObjectName(QStringLiteral("templates"));
    // The prefill "1" goes with column 1, the weight, and equals the smallest weight
    // collectPhonotactics() stores.
    addTableButtons(page, m_templates, tr("Add Template"), tr("Remove Template"), QStringLiteral("1"), 1);
    QFormLayout *form = addForm(page);
    // There is no "Not stated" entry here, so the index is the Dropoff value itself, without the
    // shift the grammar combos use. The order must follow the enum, and the upper bound 3 in
    // collectPhonotactics() must follow the number of entries.
    m_dropoff = comboOf({ tr("Equiprobable"), tr("Slow"), tr("Medium"), tr("Fast") }, QStringLiteral("dropoff"));
    form->addRow(tr("Length dropoff:"), m_dropoff);
    m_tabs->addTab(page, tr("Phonotactics"));
}

// The column order set here is shared by number with collectLexicon() and populate(): word 0,
// gloss 1, IPA 2, part of speech 3, semantic field 4, notes 5. Column 0 has a second role, since
// its item also carries the entry's position in m_baseline.
void LanguageEditor::buildLexiconTab()
{
    QWidget *page = boxPage();
    auto *layout = static_cast<QBoxLayout *>(page->layout());
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(tr("Search:")));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(tr("Filter by word, gloss, field, or part of speech…"));
    m_search->setClearButtonEnabled(true);
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);
    m_lexicon = addTable(page, QString(),
        { tr("Word"), tr("Gloss"), tr("IPA"), tr("Part of Speech"), tr("Semantic Field"), tr("Notes") });
    m_lexicon->setObjectName(QStringLiteral("lexicon"));
    // The index is built on the finished table, so it must come after addTable(); the table owns
    // it, and no delete is needed here.
    m_lexiconIndex = new LexiconRowIndex(m_lexicon);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(tr("Add Word"));
    auto *remove = new QPushButton(tr("Remove Word"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    QFormLayout *form = addForm(page);
    m_semanticField = new QLineEdit;
    m_semanticField->setObjectName(QStringLiteral("semanticField"));
    m_semanticField->setPlaceholderText(tr("e.g. kinship, weather (blank tags nothing)"));
    m_meanings = new QLineEdit;
    m_meanings->setObjectName(QStringLiteral("meanings"));
    m_meanings->setPlaceholderText(tr("Comma-separated meanings (blank uses the Swadesh core list)"));
    form->addRow(tr("Semantic field:"), m_semanticField);
    form->addRow(tr("Meanings:"), m_meanings);
    auto *coinRow = new QHBoxLayout;
    auto *coin = new QPushButton(tr("Generate Vocabulary → Lexicon"));
    coinRow->addStretch();
    coinRow->addWidget(coin);
    layout->addLayout(coinRow);
    connect(add, &QPushButton::clicked, this, &LanguageEditor::addWord);
    connect(remove, &QPushButton::clicked, this, [this] { removeCurrentRow(m_lexicon); });
    connect(m_search, &QLineEdit::textChanged, this, &LanguageEditor::filterLexicon);
    // A changed cell may match the search differently, so the result of the last filtering stops
    // counting as current. Without this, an unchanged search text could be taken as proof that the
    // right rows are already shown.
    connect(m_lexicon, &QTableWidget::itemChanged, this, [this] { m_filterCurrent = false; });
    connect(coin, &QPushButton::clicked, this, &LanguageEditor::addGeneratedVocabulary);
    m_tabs->addTab(page, tr("Lexicon"));
}

void LanguageEditor::buildGrammarTab()
{
    QWidget *page = boxPage();
    QFormLayout *form = addForm(page);
    // In this and the next two combos "Not stated" must stay first, followed by the values in enum
    // order. collectGrammar() passes the number of real values (4, 7 and 2), so a new entry needs
    // its count raised there as well.
    m_typology
        = comboOf({ tr("Not stated"), tr("Isolating"), tr("Agglutinative"), tr("Fusional"), tr("Polysynthetic") },
            QStringLiteral("typology"));
    m_wordOrder
        = comboOf({ tr("Not stated"), tr("Subject–Verb–Object"), tr("Subject–Object–Verb"), tr("Verb–Subject–Object"),
                      tr("Verb–Object–Subject"), tr("Object–Verb–Subject"), tr("Object–Subject–Verb"), tr("Free") },
            QStringLiteral("wordOrder"));
    m_adjectivePosition = comboOf(
        { tr("Not stated"), tr("Before the noun"), tr("After the noun") }, QStringLiteral("adjectivePosition"));
    form->addRow(tr("Typology:"), m_typology);
    form->addRow(tr("Word order:"), m_wordOrder);
    form->addRow(tr("Adjective position:"), m_adjectivePosition);
    m_paradigms
        = addTable(page, tr("Inflection paradigms (one rule per row; type is prefix/suffix/circumfix/replacement):"),
            { tr("Paradigm"), tr("Applies To"), tr("Feature"), tr("Type"), tr("Affix") });
    m_paradigms->setObjectName(QStringLiteral("paradigms"));
    // Column 3 is the affix type. The prefill "suffix" agrees with the type collectGrammar() falls
    // back to when it cannot read the cell.
    addTableButtons(page, m_paradigms, tr("Add Rule"), tr("Remove Rule"), QStringLiteral("suffix"), 3);
    auto *layout = static_cast<QBoxLayout *>(page->layout());
    layout->addWidget(new QLabel(tr("Notes:")));
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setPlaceholderText(tr("Word order, cases, tenses, plurals, honorifics…"));
    layout->addWidget(m_notes, 1);
    m_tabs->addTab(page, tr("Grammar"));
}

void LanguageEditor::buildPronounsTab()
{
    QWidget *page = boxPage();
    m_pronouns = addTable(page, tr("Pronouns (one per row; label is a feature tag like 1sg or 2pl.formal):"),
        { tr("Label"), tr("Form"), tr("Gloss") });
    m_pronouns->setObjectName(QStringLiteral("pronouns"));
    addTableButtons(page, m_pronouns, tr("Add Pronoun"), tr("Remove Pronoun"));
    QFormLayout *form = addForm(page);
    m_countingBase = new QSpinBox;
    // Loading clamps to this range as well: a stored base of 64 would be shown as 60, and
    // collectGrammar() reads the base from this box.
    m_countingBase->setRange(2, 60);
    m_countingBase->setValue(10);
    m_countingBase->setObjectName(QStringLiteral("countingBase"));
    m_numberFormation = new QLineEdit;
    m_numberFormation->setObjectName(QStringLiteral("numberFormation"));
    m_numberFormation->setPlaceholderText(tr("e.g. tens-word then ones-word"));
    form->addRow(tr("Counting base:"), m_countingBase);
    form->addRow(tr("Number formation:"), m_numberFormation);
    m_numerals
        = addTable(page, tr("Numerals (one per row; a value and its word — the digits 0..base-1 and base powers):"),
            { tr("Value"), tr("Word") });
    m_numerals->setObjectName(QStringLiteral("numerals"));
    // The prefill puts "0" in the value column. The row still counts as unfinished, because
    // collectGrammar() skips a numeral until its word is filled in.
    addTableButtons(page, m_numerals, tr("Add Numeral"), tr("Remove Numeral"), QStringLiteral("0"), 0);
    m_tabs->addTab(page, tr("Pronouns and Numbers"));
}

// Only the target decides whether a row is collected; ruleset, replacement and environment may
// stay empty. The order of rows matters, since soundChangesFromTable() keeps it within each
// ruleset.
void LanguageEditor::buildSoundChangesTab()
{
    QWidget *page = boxPage();
    m_soundChanges = addTable(page,
        tr("Sound changes (one rule per row; environment uses _ for the slot and # for a word boundary):"),
        { tr("Ruleset"), tr("Target"), tr("Replacement"), tr("Environment") });
    m_soundChanges->setObjectName(QStringLiteral("soundChanges"));
    addTableButtons(page, m_soundChanges, tr("Add Change"), tr("Remove Change"));
    m_tabs->addTab(page, tr("Sound Changes"));
}

void LanguageEditor::buildOrthographyTab()
{
    QWidget *page = boxPage();
    m_romanization = addTable(page, tr("Romanization schemes (one mapping per row, keyed by the phoneme's IPA):"),
        { tr("Scheme"), tr("Phoneme (IPA)"), tr("Grapheme") });
    m_romanization->setObjectName(QStringLiteral("romanization"));
    addTableButtons(page, m_romanization, tr("Add Mapping"), tr("Remove Mapping"));
    QFormLayout *form = addForm(page);
    // The default scheme is stored as typed, apart from trimming, and is read separately from the
    // table above.
    m_defaultScheme = new QLineEdit;
    m_defaultScheme->setObjectName(QStringLiteral("defaultScheme"));
    form->addRow(tr("Default scheme:"), m_defaultScheme);
    m_tabs->addTab(page, tr("Orthography"));
}

void LanguageEditor::buildConscriptTab()
{
    QWidget *page = boxPage();
    m_conscriptPage = page;
    QFormLayout *form = addForm(page);
    m_scriptName = new QLineEdit;
    m_scriptName->setObjectName(QStringLiteral("scriptName"));
    m_scriptName->setPlaceholderText(tr("e.g. Keshan runes"));
    // The three entries stand for the WritingDirection values 0 to 2, which populate() and
    // writingSystemFromTables() convert by plain casts. The combo may also stand at -1, with
    // nothing selected, and that state has a meaning of its own on collection.
    m_direction
        = comboOf({ tr("Left to right"), tr("Right to left"), tr("Top to bottom") }, QStringLiteral("direction"));
    form->addRow(tr("Script name:"), m_scriptName);
    form->addRow(tr("Direction:"), m_direction);
    m_glyphs = addTable(page, tr("Glyphs (one per row; SVG path is the outline's d attribute in a 100×100 box):"),
        { tr("Name"), tr("Grapheme"), tr("SVG Path"), tr("Variant Of"), tr("Transform") });
    m_glyphs->setObjectName(QStringLiteral("glyphs"));
    addTableButtons(page, m_glyphs, tr("Add Glyph"), tr("Remove Glyph"));
    m_ligatures = addTable(
        page, tr("Ligatures (a grapheme sequence written as one named glyph):"), { tr("Sequence"), tr("Glyph") });
    m_ligatures->setObjectName(QStringLiteral("ligatures"));
    addTableButtons(page, m_ligatures, tr("Add Ligature"), tr("Remove Ligature"));
    auto *layout = static_cast<QBoxLayout *>(page->layout());
    auto *previewRow = new QHBoxLayout;
    m_previewText = new QLineEdit;
    m_previewText->setObjectName(QStringLiteral("previewText"));
    m_previewText->setPlaceholderText(tr("Type a word to preview in the script…"));
    auto *previewButton = new QPushButton(tr("Preview"));
    previewRow->addWidget(m_previewText, 1);
    previewRow->addWidget(previewButton);
    layout->addLayout(previewRow);
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("preview"));
    // The minimum height keeps room for the preview while the label is empty.
    m_preview->setMinimumHeight(120);
    m_preview->setAlignment(Qt::AlignCenter);
    // Its hint wraps rather than widening the page past a narrow dock.
    m_preview->setWordWrap(true);
    layout->addWidget(m_preview);
    connect(previewButton, &QPushButton::clicked, this, &LanguageEditor::updatePreview);
    connect(m_previewText, &QLineEdit::returnPressed, this, &LanguageEditor::updatePreview);
    m_tabs->addTab(page, tr("Conscript"));
}

// populate() touches none of these widgets, so the passage, its result and the chosen mode stay in
// place when it fills the others.
void LanguageEditor::buildTranslateTab()
{
    QWidget *page = boxPage();
    auto *layout = static_cast<QBoxLayout *>(page->layout());
    auto *row = new QHBoxLayout;
    m_translateMode = comboOf(
        { tr("Gloss → Conlang"), tr("Conlang → Gloss"), tr("Interlinear gloss") }, QStringLiteral("translateMode"));
    auto *translateButton = new QPushButton(tr("Translate"));
    row->addWidget(m_translateMode, 1);
    row->addWidget(translateButton);
    layout->addLayout(row);
    m_translateInput = new QPlainTextEdit;
    m_translateInput->setObjectName(QStringLiteral("translateInput"));
    m_translateInput->setPlaceholderText(tr("Type a passage to translate…"));
    m_translateOutput = new QPlainTextEdit;
    m_translateOutput->setObjectName(QStringLiteral("translateOutput"));
    m_translateOutput->setReadOnly(true);
    layout->addWidget(m_translateInput, 1);
    layout->addWidget(m_translateOutput, 1);
    connect(translateButton, &QPushButton::clicked, this, &LanguageEditor::translate);
    m_tabs->addTab(page, tr("Translate"));
}

void LanguageEditor::buildReferenceTab()
{
    QWidget *page = boxPage();
    m_referencePage = page;
    auto *layout = static_cast<QBoxLayout *>(page->layout());
    m_reference = new QTextBrowser;
    m_reference->setObjectName(QStringLiteral("reference"));
    m_reference->setOpenExternalLinks(false);
    // With link opening off, a click on a link in the browser does not navigate, so the shown
    // grammar is not replaced by the link's target.
    m_reference->setOpenLinks(false);
    layout->addWidget(m_reference, 1);
    auto *row = new QHBoxLayout;
    auto *refresh = new QPushButton(tr("Refresh"));
    auto *exportButton = new QPushButton(tr("Export…"));
    row->addWidget(refresh);
    row->addWidget(exportButton);
    row->addStretch();
    layout->addLayout(row);
    connect(refresh, &QPushButton::clicked, this, &LanguageEditor::refreshReferenceGrammar);
    connect(exportButton, &QPushButton::clicked, this, &LanguageEditor::exportReferenceGrammar);
    m_tabs->addTab(page, tr("Reference Grammar"));
}

// Rebuilds the lexicon from the rows in table order, so a removed row drops its entry. Each entry
// starts as a copy of the one in m_baseline that the row came from, which keeps the fields without
// a column; the six shown fields are then written over it.
void LanguageEditor::collectLexicon(LanguageData &language) const
{
    language.lexicon.clear();
    for (int row = 0; row < m_lexicon->rowCount(); ++row) {
        const QString word = cellText(m_lexicon, row, 0);
        const QString gloss = cellText(m_lexicon, row, 1);
        // Only a row with neither word nor gloss is dropped. A gloss still waiting for its word is
        // kept, and so is a word without a gloss.
        if (word.isEmpty() && gloss.isEmpty())
            continue;
        LexiconEntry entry;
        const QTableWidgetItem *wordItem = m_lexicon->item(row, 0);
        // The position comes from the word item and not from the row number, because rows shift.
        // With entries 0, 1 and 2 loaded and row 1 removed, the last entry sits in row 1 but still
        // carries 2, so it copies m_baseline.lexicon[2]. Going by row would give it the unshown
        // fields of entry 1.
        const QVariant position = wordItem ? wordItem->data(Qt::UserRole) : QVariant();
        if (position.isValid()) {
            const int index = position.toInt();
            // The bound guards against a position that m_baseline no longer covers. Such a row,
            // like one with no position, starts from a default entry and takes its content from
            // the cells alone.
            if (index >= 0 && index < static_cast<int>(m_baseline.lexicon.size()))
                entry = m_baseline.lexicon[static_cast<size_t>(index)];
        }
        // The cells win over the copied entry even when empty, so clearing a cell clears the
        // stored field.
        entry.word = word;
        entry.gloss = gloss;
        entry.ipa = cellText(m_lexicon, row, 2);
        entry.partOfSpeech = cellText(m_lexicon, row, 3);
        entry.semanticField = cellText(m_lexicon, row, 4);
        entry.notes = cellText(m_lexicon, row, 5);
        language.lexicon.push_back(std::move(entry));
    }
}

// Replaces both lists with what the tables show. A category needs its symbol and a template its
// shape; a category with no members is kept.
void LanguageEditor::collectPhonotactics(LanguageData &language) const
{
    language.phonotactics.categories.clear();
    for (int row = 0; row < m_categories->rowCount(); ++row) {
        const QString symbol = cellText(m_categories, row, 0);
        if (symbol.isEmpty())
            continue;
        // Empty parts are skipped, so repeated spaces between members do no harm: "p  t k" gives
        // p, t and k.
        language.phonotactics.categories.push_back(
            { symbol, cellText(m_categories, row, 1).split(QLatin1Char(' '), Qt::SkipEmptyParts) });
    }
    language.phonotactics.templates.clear();
    for (int row = 0; row < m_templates->rowCount(); ++row) {
        const QString shape = cellText(m_templates, row, 0);
        if (shape.isEmpty())
            continue;
        // The floor also covers text that is no number: "x" reads as 0 and is stored as 1, "-3"
        // becomes 1, and "5" stays 5.
        language.phonotactics.templates.push_back({ shape, std::max(1, cellNumber(cellText(m_templates, row, 1))) });
    }
    // An empty selection (-1) is clamped to 0, the first entry, so the cast receives a value the
    // combo offers.
    language.phonotactics.dropoff = static_cast<Dropoff>(std::clamp(m_dropoff->currentIndex(), 0, 3));
}

// Collects the grammar and pronoun tabs together, since pronouns and numbers are part of Grammar.
// The lists are cleared and rebuilt from the rows; the grammar notes are not read here.
void LanguageEditor::collectGrammar(LanguageData &language) const
{
    Grammar &grammar = language.grammar;
    grammar.typology = optionalFromCombo<Typology>(m_typology, 4);
    grammar.wordOrder = optionalFromCombo<WordOrder>(m_wordOrder, 7);
    grammar.adjectivePosition = optionalFromCombo<AdjectivePosition>(m_adjectivePosition, 2);

    // The table has no cells for a root rule's root word, slot and polarity:
    // a rule whose paradigm, feature, type and affix are unchanged keeps them.
    std::vector<Paradigm> previous = m_baseline.grammar.paradigms;
    grammar.paradigms.clear();
    for (int row = 0; row < m_paradigms->rowCount(); ++row) {
        ParadigmRule rule;
        rule.feature = cellText(m_paradigms, row, 2);
        // The feature is the key cell of a rule. A new row that holds only the prefilled type is
        // therefore ignored.
        if (rule.feature.isEmpty())
            continue;
        const QString name = cellText(m_paradigms, row, 0);
        const QString appliesTo = cellText(m_paradigms, row, 1);
        rule.type = affixTypeFromName(cellText(m_paradigms, row, 3)).value_or(AffixType::suffix);
        rule.affix = cellText(m_paradigms, row, 4);
        // Looks for the same rule in the loaded data, first by paradigm name and target, then by
        // feature, type and affix. If the affix changes from "a" to "o", no old rule matches, and
        // root word, slot and polarity keep their default values.
        for (const Paradigm &old : previous) {
            if (old.name != name || old.appliesTo != appliesTo)
                continue;
            for (const ParadigmRule &oldRule : old.rules) {
                if (oldRule.feature == rule.feature && oldRule.type == rule.type && oldRule.affix == rule.affix) {
                    rule.rootWord = oldRule.rootWord;
                    rule.positionClass = oldRule.positionClass;
                    rule.usesOppositePolarity = oldRule.usesOppositePolarity;
                    break;
                }
            }
            // The search ends at the first paradigm with this name and target, whether or not it
            // held the rule.
            break;
        }
        // Rows of one paradigm need not be adjacent. The rows Cases/noun/plural, Tense/verb/past,
        // Cases/noun/dual give two paradigms, the first with plural and dual in that order. Name
        // and target must both match, so Cases/noun and Cases/verb stay apart.
        auto paradigm = std::find_if(grammar.paradigms.begin(), grammar.paradigms.end(),
            [&](const Paradigm &p) { return p.name == name && p.appliesTo == appliesTo; });
        if (paradigm == grammar.paradigms.end()) {
            grammar.paradigms.push_back({ name, appliesTo, {} });
            // push_back() may move the vector's storage and in any case invalidates the end
            // iterator, so the iterator is taken anew before use.
            paradigm = grammar.paradigms.end() - 1;
        }
        paradigm->rules.push_back(std::move(rule));
    }

    grammar.pronouns.clear();
    for (int row = 0; row < m_pronouns->rowCount(); ++row) {
        // The form is the key cell: a pronoun without label or gloss is still collected.
        const QString form = cellText(m_pronouns, row, 1);
        if (form.isEmpty())
            continue;
        grammar.pronouns.push_back({ cellText(m_pronouns, row, 0), form, cellText(m_pronouns, row, 2) });
    }

    grammar.numberSystem.base = m_countingBase->value();
    grammar.numberSystem.formationNote = m_numberFormation->text().trimmed();
    grammar.numberSystem.digits.clear();
    for (int row = 0; row < m_numerals->rowCount(); ++row) {
        const QString word = cellText(m_numerals, row, 1);
        if (word.isEmpty())
            continue;
        // A value that is no integer is stored as 0; the row is kept because its word is filled
        // in.
        grammar.numberSystem.digits.push_back({ cellNumber(cellText(m_numerals, row, 0)), word });
    }
}

// Groups the rows into rulesets by name, in order of first appearance, with each set's rules in
// row order. Rows with a blank ruleset cell share one set whose name is empty.
std::vector<SoundChangeSet> LanguageEditor::soundChangesFromTable() const
{
    std::vector<SoundChangeSet> sets;
    for (int row = 0; row < m_soundChanges->rowCount(); ++row) {
        const QString target = cellText(m_soundChanges, row, 1);
        if (target.isEmpty())
            continue;
        const QString name = cellText(m_soundChanges, row, 0);
        auto set = std::find_if(sets.begin(), sets.end(), [&](const SoundChangeSet &s) { return s.name == name; });
        if (set == sets.end()) {
            sets.push_back({ name, {} });
            // As with the paradigms, the iterator is refreshed because push_back() invalidates the
            // old one.
            set = sets.end() - 1;
        }
        set->rules.push_back({ target, cellText(m_soundChanges, row, 2), cellText(m_soundChanges, row, 3) });
    }
    return sets;
}

// Builds a fresh Orthography, so a member without a widget must be copied over from m_baseline by
// hand.
Orthography LanguageEditor::orthographyFromTable() const
{
    Orthography orthography;
    orthography.defaultScheme = m_defaultScheme->text().trimmed();
    // No widget shows the polarity marker: it is carried over, not dropped.
    orthography.polarityMarker = m_baseline.orthography.polarityMarker;
    for (int row = 0; row < m_romanization->rowCount(); ++row) {
        const QString schemeName = cellText(m_romanization, row, 0);
        const QString phoneme = cellText(m_romanization, row, 1);
        // Scheme and phoneme are both required, while an empty grapheme is kept as a mapping to
        // nothing. Rows of one scheme are gathered under its first appearance even when other
        // schemes stand between them.
        if (schemeName.isEmpty() || phoneme.isEmpty())
            continue;
        auto scheme = std::find_if(orthography.schemes.begin(), orthography.schemes.end(),
            [&](const OrthographyScheme &s) { return s.name == schemeName; });
        if (scheme == orthography.schemes.end()) {
            orthography.schemes.push_back({ schemeName, {} });
            scheme = orthography.schemes.end() - 1;
        }
        scheme->mappings.push_back({ phoneme, cellText(m_romanization, row, 2) });
    }
    return orthography;
}

// Starts from a copy of the loaded script, so members no widget shows survive, and then rebuilds
// the two lists the tables own. The reference to the old script stays intact throughout, because
// only the copy is cleared; the lookups below depend on that.
WritingSystem LanguageEditor::writingSystemFromTables() const
{
    const WritingSystem &old = m_baseline.writingSystem;
    WritingSystem system = old;
    system.glyphs.clear();
    system.ligatures.clear();
    system.name = m_scriptName->text().trimmed();
    // The combo has no bottom-to-top entry: a script stored so keeps it
    // while the combo shows nothing.
    if (m_direction->currentIndex() >= 0)
        system.direction = static_cast<WritingDirection>(std::clamp(m_direction->currentIndex(), 0, 2));
    for (int row = 0; row < m_glyphs->rowCount(); ++row) {
        Glyph glyph;
        glyph.name = cellText(m_glyphs, row, 0);
        if (glyph.name.isEmpty())
            continue;
        // The name is the link to the loaded glyph. Variants, primitives, unit, strokes, advance
        // and notes have no column and are taken from the glyph of the same name; under a name not
        // found there, they keep their default values.
        if (const Glyph *same = old.findGlyph(glyph.name)) {
            glyph.variants = same->variants;
            glyph.primitiveIds = same->primitiveIds;
            glyph.unit = same->unit;
            glyph.strokes = same->strokes;
            glyph.advance = same->advance;
            glyph.notes = same->notes;
        }
        // The shown columns are read from the cells in either case, so an emptied path or
        // transform is stored as empty.
        glyph.grapheme = cellText(m_glyphs, row, 1);
        glyph.svgPath = cellText(m_glyphs, row, 2);
        glyph.variantOf = cellText(m_glyphs, row, 3);
        glyph.transform = cellText(m_glyphs, row, 4);
        system.glyphs.push_back(std::move(glyph));
    }
    for (int row = 0; row < m_ligatures->rowCount(); ++row) {
        const QString sequence = cellText(m_ligatures, row, 0);
        const QString glyphName = cellText(m_ligatures, row, 1);
        if (sequence.isEmpty() || glyphName.isEmpty())
            continue;
        // Primitive ids have no cell: a ligature unchanged keeps its own.
        std::vector<QString> primitiveIds;
        // Sequence and glyph must both be unchanged for the ids to be kept. Pointing a sequence at
        // another glyph leaves the list empty, since the old ids belonged to the former pair.
        for (const Ligature &oldLigature : old.ligatures) {
            if (oldLigature.sequence == sequence && oldLigature.glyphName == glyphName) {
                primitiveIds = oldLigature.primitiveIds;
                break;
            }
        }
        system.ligatures.push_back({ sequence, glyphName, std::move(primitiveIds) });
    }
    return system;
}

// Fills the widgets from a language and makes it the new m_baseline. The two must change together:
// the positions put on the lexicon rows are indexes into m_baseline, and the collecting methods
// fetch the unshown fields from it.
void LanguageEditor::populate(const LanguageData &language)
{
    m_baseline = language;
    m_name->setText(language.name);
    m_consonants->setText(language.consonants);
    m_vowels->setText(language.vowels);
    m_patterns->setText(language.patterns);
    m_minSyllables->setValue(language.minSyllables);
    m_maxSyllables->setValue(language.maxSyllables);
    m_notes->setPlainText(language.grammarNotes);

    // Painting is held back while up to six cells per entry are set, and must be switched on again
    // after the loop or the table would stay frozen.
    m_lexicon->setUpdatesEnabled(false);
    m_filterCurrent = false;
    // Going through 0 rows discards the old items with the positions they carried. The table is
    // then sized once, not grown row by row.
    m_lexicon->setRowCount(0);
    m_lexicon->setRowCount(static_cast<int>(language.lexicon.size()));
    for (size_t i = 0; i < language.lexicon.size(); ++i) {
        const LexiconEntry &entry = language.lexicon[i];
        const int row = static_cast<int>(i);
        auto *word = new QTableWidgetItem(entry.word);
        // This is the position collectLexicon() reads back. It equals the row number only at
        // loading time and stays with the item when rows shift later.
        word->setData(Qt::UserRole, row);
        m_lexicon->setItem(row, 0, word);
        setCell(m_lexicon, row, 1, entry.gloss);
        setCell(m_lexicon, row, 2, entry.ipa);
        setCell(m_lexicon, row, 3, entry.partOfSpeech);
        setCell(m_lexicon, row, 4, entry.semanticField);
        setCell(m_lexicon, row, 5, entry.notes);
    }
    m_lexicon->setUpdatesEnabled(true);

    // Replaces a table's content with the given rows, each list holding its cells in column order.
    // The smaller tables share it; the lexicon has its own loop because its word items need a
    // position.
    const auto fillRows = [](QTableWidget *table, const std::vector<QStringList> &rows) {
        table->setRowCount(0);
        for (const QStringList &cells : rows) {
            const int row = table->rowCount();
            table->insertRow(row);
            for (int column = 0; column < cells.size(); ++column)
                setCell(table, row, column, cells[column]);
        }
    };
    std::vector<QStringList> rows;
    for (const PhonotacticCategory &category : language.phonotactics.categories)
        rows.push_back({ category.symbol, category.members.join(QLatin1Char(' ')) });
    fillRows(m_categories, rows);
    // The list is reused for one table after another, so it must be emptied before each refill or
    // the previous table's rows would appear in the next one.
    rows.clear();
    for (const SyllableTemplate &shape : language.phonotactics.templates)
        rows.push_back({ shape.shape, QString::number(shape.weight) });
    fillRows(m_templates, rows);

    m_dropoff->setCurrentIndex(static_cast<int>(language.phonotactics.dropoff));
    m_typology->setCurrentIndex(comboIndexOf(language.grammar.typology));
    m_wordOrder->setCurrentIndex(comboIndexOf(language.grammar.wordOrder));
    m_adjectivePosition->setCurrentIndex(comboIndexOf(language.grammar.adjectivePosition));

    rows.clear();
    // Flattens the paradigms to one row per rule, repeating name and target on each row;
    // collectGrammar() regroups the rows by that pair.
    for (const Paradigm &paradigm : language.grammar.paradigms) {
        for (const ParadigmRule &rule : paradigm.rules) {
            // affixTypeName() is asked only for types up to root in enum order; later ones are
            // shown as "none".
            const QString typeName = rule.type <= AffixType::root ? affixTypeName(rule.type) : QStringLiteral("none");
            rows.push_back({ paradigm.name, paradigm.appliesTo, rule.feature, typeName, rule.affix });
        }
    }
    fillRows(m_paradigms, rows);
    rows.clear();
    for (const SoundChangeSet &set : language.soundChanges)
        for (const SoundChangeRule &rule : set.rules)
            rows.push_back({ set.name, rule.target, rule.replacement, rule.environment });
    fillRows(m_soundChanges, rows);
    rows.clear();
    for (const OrthographyScheme &scheme : language.orthography.schemes)
        for (const OrthographyMapping &mapping : scheme.mappings)
            rows.push_back({ scheme.name, mapping.phoneme, mapping.grapheme });
    fillRows(m_romanization, rows);
    m_defaultScheme->setText(language.orthography.defaultScheme);
    rows.clear();
    for (const Pronoun &pronoun : language.grammar.pronouns)
        rows.push_back({ pronoun.label, pronoun.form, pronoun.gloss });
    fillRows(m_pronouns, rows);
    m_countingBase->setValue(language.grammar.numberSystem.base);
    m_numberFormation->setText(language.grammar.numberSystem.formationNote);
    rows.clear();
    for (const NumberDigit &digit : language.grammar.numberSystem.digits)
        rows.push_back({ QString::number(digit.value), digit.word });
    fillRows(m_numerals, rows);

    m_scriptName->setText(language.writingSystem.name);
    const int direction = static_cast<int>(language.writingSystem.direction);
    // A direction of 3 or more has no entry and clears the selection with -1.
    // writingSystemFromTables() then leaves the loaded direction as it is, where choosing entry 0
    // would turn the script into left to right.
    m_direction->setCurrentIndex(direction <= 2 ? direction : -1);
    rows.clear();
    for (const Glyph &glyph : language.writingSystem.glyphs)
        rows.push_back({ glyph.name, glyph.grapheme, glyph.svgPath, glyph.variantOf, glyph.transform });
    fillRows(m_glyphs, rows);
    rows.clear();
    for (const Ligature &ligature : language.writingSystem.ligatures)
        rows.push_back({ ligature.sequence, ligature.glyphName });
    fillRows(m_ligatures, rows);
    // The preview comes last because it works on what the widgets show: run earlier, it would draw
    // with the glyphs and ligatures of the language shown before.
    updatePreview();
}

} // namespace iw::desktop::conlang
