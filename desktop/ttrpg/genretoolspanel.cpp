/*
 * Builds a panel of small tabletop game helpers: dice, generated names, words and prompts, a turn
 * order and an encounter rating. build() creates and wires the widgets, and the entry methods that
 * use them call ensureBuilt() first. The random tools come in pairs, where the plain slot draws a
 * seed and the WithSeed method does the work. Turn order and foes live in m_initiative and m_foes;
 * each change there is followed by a full redraw of its list, so a list row and its stored entry
 * share one index. Only saving a generated name needs the workspace.
 */
#include "desktop/ttrpg/genretoolspanel.h"

#include "app/content/displayname.h"
#include "app/entity/entityoperations.h"
#include "app/ttrpg/dice.h"
#include "app/ttrpg/loreprompt.h"
#include "app/ttrpg/namegenerator.h"
#include "app/ttrpg/patternword.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include <QtCore/QRandomGenerator64>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <memory>

namespace iw::desktop::ttrpg {

namespace {

// Draws a new 64-bit seed for each press of a button. Callers that want to choose the seed
// themselves use the WithSeed methods instead.
quint64 freshSeed()
{
    return QRandomGenerator64::global()->generate64();
}

QSpinBox *spinBox(int minimum, int maximum, int value, const QString &prefix = QString())
{
    auto *box = new QSpinBox;
    // Range before value: a new spin box spans 0 to 99, so a value outside that would be cut if it
    // were set first.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setPrefix(prefix);
    return box;
}

// Replaces the old results; without the clear, each run would add to the previous one.
void fillList(QListWidget *list, const QStringList &items)
{
    list->clear();
    list->addItems(items);
}

} // namespace

// Creates no widgets. The members that point to them are set in build(), so code that runs earlier
// must not use them.
GenreToolsPanel::GenreToolsPanel(QWidget *parent) : LazyPanel(parent)
{ }

// Creates the six tool boxes, puts them in one column and connects their signals last. Widgets
// that other methods read are kept in members; buttons and layouts stay local, since only the
// connections below need them. Everything is created without a parent and passes to the panel
// through the layouts.
void GenreToolsPanel::build()
{
    // Dice Roller.
    m_diceInput = new QLineEdit;
    m_diceInput->setPlaceholderText(tr("e.g. 3d6+2, 1d20, 4d6kh3"));
    m_diceInput->setAccessibleName(tr("Dice expression"));
    auto *rollButton = new QPushButton(tr("Roll"));
    m_diceResult = new QLabel;
    m_diceResult->setWordWrap(true);
    m_diceResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *diceBox = new QGroupBox(tr("Dice Roller"));
    auto *diceLayout = new QVBoxLayout(diceBox);
    auto *diceRow = new QHBoxLayout;
    diceRow->addWidget(m_diceInput);
    diceRow->addWidget(rollButton);
    diceLayout->addLayout(diceRow);
    diceLayout->addWidget(m_diceResult);

    // Name Generator.
    m_nameStyle = new QComboBox;
    // The item order must match app::ttrpg::NameStyle from 0 up, because generateNamesWithSeed()
    // casts the index to that enum.
    m_nameStyle->addItems({ tr("Fantasy"), tr("Harsh"), tr("Elvish") });
    m_nameStyle->setAccessibleName(tr("Name style"));
    m_nameCount = spinBox(1, 50, 8);
    m_nameCount->setAccessibleName(tr("Number of names"));
    auto *nameButton = new QPushButton(tr("Generate"));
    m_nameList = new QListWidget;
    // This policy makes the list emit customContextMenuRequested, which showNameMenu() answers;
    // with the default policy the signal would not come.
    m_nameList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_nameList->setAccessibleName(tr("Generated names"));
    auto *nameBox = new QGroupBox(tr("Name Generator"));
    auto *nameLayout = new QVBoxLayout(nameBox);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_nameStyle, 1);
    nameRow->addWidget(m_nameCount);
    nameRow->addWidget(nameButton);
    nameLayout->addLayout(nameRow);
    nameLayout->addWidget(m_nameList);

    // Conlang Words: the default lists are sounds, not words to translate.
    m_consonantsEdit = new QLineEdit(QStringLiteral("p t k s m n l r th sh"));
    // These three fields are only starting values. generateWordsWithSeed() reads the current text
    // on each run, so edits count from the next press of Generate.
    m_vowelsEdit = new QLineEdit(QStringLiteral("a e i o u"));
    m_patternsEdit = new QLineEdit(QStringLiteral("CV CVC V"));
    m_wordCount = spinBox(1, 50, 8);
    m_wordCount->setAccessibleName(tr("Number of words"));
    auto *wordButton = new QPushButton(tr("Generate"));
    m_wordList = new QListWidget;
    m_wordList->setAccessibleName(tr("Generated words"));
    auto *wordBox = new QGroupBox(tr("Conlang Words"));
    auto *wordForm = new QFormLayout(wordBox);
    wordForm->addRow(tr("Consonants:"), m_consonantsEdit);
    wordForm->addRow(tr("Vowels:"), m_vowelsEdit);
    wordForm->addRow(tr("Patterns:"), m_patternsEdit);
    auto *wordRow = new QHBoxLayout;
    wordRow->addWidget(m_wordCount);
    wordRow->addWidget(wordButton);
    wordForm->addRow(tr("Words:"), wordRow);
    wordForm->addRow(m_wordList);

    // Lore Prompts.
    m_promptCount = spinBox(1, 50, 5);
    m_promptCount->setAccessibleName(tr("Number of prompts"));
    auto *promptButton = new QPushButton(tr("Generate"));
    m_promptList = new QListWidget;
    m_promptList->setWordWrap(true);
    m_promptList->setAccessibleName(tr("Lore prompts"));
    auto *promptBox = new QGroupBox(tr("Lore Prompts"));
    auto *promptLayout = new QVBoxLayout(promptBox);
    auto *promptRow = new QHBoxLayout;
    promptRow->addWidget(m_promptCount);
    promptRow->addWidget(promptButton, 1);
    promptLayout->addLayout(promptRow);
    promptLayout->addWidget(m_promptList);

    // Initiative.
    m_combatantName = new QLineEdit;
    m_combatantName->setPlaceholderText(tr("Combatant name"));
    // The range goes below zero so that a combatant with a negative initiative can be entered.
    m_combatantInit = spinBox(-20, 99, 0, tr("init "));
    m_combatantInit->setAccessibleName(tr("Initiative"));
    auto *addCombatantButton = new QPushButton(tr("Add"));
    m_initiativeList = new QListWidget;
    m_initiativeList->setAccessibleName(tr("Turn order"));
    auto *previousButton = new QPushButton(tr("◀ Prev"));
    auto *nextButton = new QPushButton(tr("Next ▶"));
    auto *removeCombatantButton = new QPushButton(tr("Remove"));
    auto *clearCombatantsButton = new QPushButton(tr("Clear"));
    auto *initiativeBox = new QGroupBox(tr("Initiative (Run Mode)"));
    auto *initiativeLayout = new QVBoxLayout(initiativeBox);
    auto *combatantRow = new QHBoxLayout;
    combatantRow->addWidget(m_combatantName, 1);
    combatantRow->addWidget(m_combatantInit);
    combatantRow->addWidget(addCombatantButton);
    initiativeLayout->addLayout(combatantRow);
    initiativeLayout->addWidget(m_initiativeList);
    auto *turnRow = new QHBoxLayout;
    turnRow->addWidget(previousButton);
    turnRow->addWidget(nextButton);
    turnRow->addWidget(removeCombatantButton);
    turnRow->addWidget(clearCombatantsButton);
    initiativeLayout->addLayout(turnRow);

    // Encounter Balance.
    m_partySize = spinBox(1, 12, 4, tr("party "));
    m_partySize->setAccessibleName(tr("Party size"));
    m_partyLevel = spinBox(1, 20, 1, tr("level "));
    m_partyLevel->setAccessibleName(tr("Party level"));
    m_foeName = new QLineEdit;
    m_foeName->setPlaceholderText(tr("Foe name"));
    m_foeXp = spinBox(0, 1000000, 0, tr("XP "));
    m_foeXp->setAccessibleName(tr("Experience of one foe"));
    m_foeCount = spinBox(1, 99, 1, tr("x"));
    m_foeCount->setAccessibleName(tr("Number of foes"));
    auto *addFoeButton = new QPushButton(tr("Add"));
    m_foeList = new QListWidget;
    m_foeList->setAccessibleName(tr("Foes"));
    auto *removeFoeButton = new QPushButton(tr("Remove"));
    auto *clearFoesButton = new QPushButton(tr("Clear"));
    m_encounterResult = new QLabel;
    m_encounterResult->setWordWrap(true);
    m_encounterResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *encounterBox = new QGroupBox(tr("Encounter Balance"));
    auto *encounterLayout = new QVBoxLayout(encounterBox);
    auto *partyRow = new QHBoxLayout;
    partyRow->addWidget(m_partySize);
    partyRow->addWidget(m_partyLevel);
    partyRow->addStretch();
    auto *foeRow = new QHBoxLayout;
    foeRow->addWidget(m_foeName, 1);
    foeRow->addWidget(m_foeXp);
    foeRow->addWidget(m_foeCount);
    foeRow->addWidget(addFoeButton);
    auto *foeButtons = new QHBoxLayout;
    foeButtons->addWidget(removeFoeButton);
    foeButtons->addWidget(clearFoesButton);
    foeButtons->addStretch();
    encounterLayout->addLayout(partyRow);
    encounterLayout->addLayout(foeRow);
    encounterLayout->addWidget(m_foeList);
    encounterLayout->addLayout(foeButtons);
    encounterLayout->addWidget(m_encounterResult);

    // The boxes with stretch 1 share the spare height for their lists, while the dice and
    // encounter boxes get no share of it.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(diceBox, 0);
    layout->addWidget(nameBox, 1);
    layout->addWidget(wordBox, 1);
    layout->addWidget(promptBox, 1);
    layout->addWidget(initiativeBox, 1);
    layout->addWidget(encounterBox, 0);

    connect(rollButton, &QPushButton::clicked, this, &GenreToolsPanel::roll);
    connect(m_diceInput, &QLineEdit::returnPressed, this, &GenreToolsPanel::roll);
    connect(nameButton, &QPushButton::clicked, this, &GenreToolsPanel::generateNames);
    connect(m_nameList, &QListWidget::customContextMenuRequested, this, &GenreToolsPanel::showNameMenu);
    connect(wordButton, &QPushButton::clicked, this, &GenreToolsPanel::generateWords);
    connect(promptButton, &QPushButton::clicked, this, &GenreToolsPanel::generatePrompts);
    connect(addCombatantButton, &QPushButton::clicked, this, &GenreToolsPanel::addCombatant);
    connect(m_combatantName, &QLineEdit::returnPressed, this, &GenreToolsPanel::addCombatant);
    // The turn buttons change m_initiative first and redraw afterwards, so the highlighted row
    // comes from the tracker and not from the list.
    connect(nextButton, &QPushButton::clicked, this, [this] {
        m_initiative.next();
        refreshInitiative();
    });
    connect(previousButton, &QPushButton::clicked, this, [this] {
        m_initiative.previous();
        refreshInitiative();
    });
    connect(removeCombatantButton, &QPushButton::clicked, this, [this] {
        // The list row serves as the tracker index, which holds because refreshInitiative() writes
        // the rows in entries() order. That method also selects the row whose turn it is, so
        // Remove takes that combatant unless the user has picked another.
        m_initiative.removeAt(m_initiativeList->currentRow());
        refreshInitiative();
    });
    connect(clearCombatantsButton, &QPushButton::clicked, this, [this] {
        m_initiative.clear();
        refreshInitiative();
    });
    connect(addFoeButton, &QPushButton::clicked, this, &GenreToolsPanel::addFoe);
    connect(m_foeName, &QLineEdit::returnPressed, this, &GenreToolsPanel::addFoe);
    connect(removeFoeButton, &QPushButton::clicked, this, [this] {
        const int row = m_foeList->currentRow();
        // Without a current row the index is -1, and erasing there would be undefined. This is the
        // usual state after a redraw, as updateEncounter() rebuilds the list without selecting a
        // row.
        if (row < 0 || row >= static_cast<int>(m_foes.size()))
            return;
        m_foes.erase(m_foes.begin() + row);
        updateEncounter();
    });
    connect(clearFoesButton, &QPushButton::clicked, this, [this] {
        m_foes.clear();
        updateEncounter();
    });
    // Connected after the boxes have their starting values, so setting those does not trigger a
    // rating. From here on, each change of party size or level rates the encounter again.
    connect(m_partySize, &QSpinBox::valueChanged, this, &GenreToolsPanel::updateEncounter);
    connect(m_partyLevel, &QSpinBox::valueChanged, this, &GenreToolsPanel::updateEncounter);
    // Fills the result label for the starting party with no foes, so that it is not blank before
    // the first change. It needs the foe list, both party boxes and the label to exist.
    updateEncounter();
}

GenreToolsPanel::~GenreToolsPanel() = default;

// Keeps the pointer without taking ownership. Null is accepted: saveNameAsEntity() then does
// nothing, and the other tools work without a workspace. No widget is touched, so this may be
// called before the panel is built.
void GenreToolsPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
}

void GenreToolsPanel::roll()
{
    rollWithSeed(freshSeed());
}

// Rolls the typed expression and shows the total in bold, followed by the dice and the modifier in
// brackets. An expression that rollDice() does not accept replaces the earlier result with a hint.
void GenreToolsPanel::rollWithSeed(quint64 seed)
{
    ensureBuilt();
    const app::ttrpg::DiceRoll result = app::ttrpg::rollDice(m_diceInput->text(), seed);
    if (!result.ok) {
        m_diceResult->setText(tr("Enter dice like 3d6+2, 1d20, or 4d6kh3 (keep highest 3)."));
        return;
    }
    QStringList dice;
    for (const int die : result.dice)
        dice.append(QString::number(die));
    QString detail = dice.join(QStringLiteral(", "));
    // A negative number brings its own minus sign, so only a positive one gets a sign added. Dice
    // 4, 1, 6 with modifier 2 give "4, 1, 6  +2", with -1 they give "4, 1, 6  -1", and a modifier
    // of 0 is left out.
    if (result.modifier != 0) {
        detail += tr("  %1%2").arg(
            result.modifier > 0 ? QStringLiteral("+") : QString(), QString::number(result.modifier));
    }
    // The label treats this text as HTML because of its tags, so the detail is escaped before it
    // goes in.
    m_diceResult->setText(tr("<b>%1</b>&nbsp;&nbsp;(%2)").arg(QString::number(result.total), detail.toHtmlEscaped()));
}

void GenreToolsPanel::generateNames()
{
    generateNamesWithSeed(freshSeed());
}

void GenreToolsPanel::generateNamesWithSeed(quint64 seed)
{
    ensureBuilt();
    fillList(m_nameList,
        app::ttrpg::generateNames(
            static_cast<app::ttrpg::NameStyle>(m_nameStyle->currentIndex()), m_nameCount->value(), seed));
}

void GenreToolsPanel::generateWords()
{
    generateWordsWithSeed(freshSeed());
}

void GenreToolsPanel::generateWordsWithSeed(quint64 seed)
{
    ensureBuilt();
    app::ttrpg::WordPatternSpec settings;
    settings.consonants = m_consonantsEdit->text();
    settings.vowels = m_vowelsEdit->text();
    settings.patterns = m_patternsEdit->text();
    // The form has no field for word length, so the bounds of one to three syllables are set here
    // for all words.
    settings.minSyllables = 1;
    settings.maxSyllables = 3;
    fillList(m_wordList, app::ttrpg::generatePatternWords(settings, m_wordCount->value(), seed));
}

void GenreToolsPanel::generatePrompts()
{
    generatePromptsWithSeed(freshSeed());
}

void GenreToolsPanel::generatePromptsWithSeed(quint64 seed)
{
    ensureBuilt();
    fillList(m_promptList, app::ttrpg::generateLorePrompts(m_promptCount->value(), seed));
}

// The menu acts on the list's current item, not on the point that was clicked, and does not open
// when there is none. The point only decides where the menu appears.
void GenreToolsPanel::showNameMenu(const QPoint &position)
{
    if (!m_nameList->currentItem())
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("Save as Codex Entity…")), &QAction::triggered, this, &GenreToolsPanel::saveNameAsEntity);
    // exec() returns only after the menu has closed, so the menu can live on the stack.
    menu.exec(m_nameList->mapToGlobal(position));
}

// Asks for a category and creates an entity there with the selected generated name, using the
// workspace's undo stack. It returns without a change if there is no workspace, no selected name
// or no category, or if the user cancels.
void GenreToolsPanel::saveNameAsEntity()
{
    ensureBuilt();
    if (!m_workspace || !m_nameList->currentItem())
        return;
    // Copied before the dialog opens. The dialog runs its own event loop, so the list item might
    // be gone by the time it returns.
    const QString name = m_nameList->currentItem()->text();
    const core::taxonomy::Taxonomy &taxonomy = m_workspace->project().taxonomy();
    const std::vector<core::foundation::CategoryId> ids = taxonomy.categoryIds();
    if (ids.empty()) {
        QMessageBox::information(this, tr("Save as Codex Entity"),
            tr("Create a category in the Codex first, then a generated name can be saved into it as an entity."));
        return;
    }
    QStringList names;
    for (const core::foundation::CategoryId id : ids) {
        const core::taxonomy::Category *category = taxonomy.category(id);
        // A category that cannot be found still adds an empty name. Skipping it would shift the
        // later names against ids, and the choice would land in the wrong category.
        names.append(category ? category->name() : QString());
    }
    // The dialog returns text, not a position, and indexOf() finds the first match. Two categories
    // with the same name could not be told apart without distinct labels. The labels must keep the
    // order of names, as their position is used to index ids.
    const QStringList items = app::content::disambiguateNames(names);
    bool accepted = false;
    const QString choice = QInputDialog::getItem(
        this, tr("Save as Codex Entity"), tr("Add \"%1\" to category:").arg(name), items, 0, false, &accepted);
    // The workspace is tested again because setWorkspace() may have run while the dialog was open.
    if (!accepted || !m_workspace)
        return;
    const qsizetype position = items.indexOf(choice);
    if (position < 0)
        return;
    app::entity::NewEntity entity;
    entity.name = name;
    entity.category = ids[static_cast<std::size_t>(position)];
    const auto created = app::entity::createEntity(m_workspace->undoStack(), m_workspace->project(), entity);
    if (!created) {
        QMessageBox::warning(this, tr("Save as Codex Entity"), created.message());
        return;
    }
    // Sent only after the entity has been created, so listeners do not refresh on a cancelled or
    // failed save.
    Q_EMIT codexChanged();
}

// Adds the typed combatant to the turn order; a blank name is ignored. The name field is cleared
// and takes the focus again for the next entry, while the initiative box keeps its value.
void GenreToolsPanel::addCombatant()
{
    ensureBuilt();
    const QString name = m_combatantName->text().trimmed();
    if (name.isEmpty())
        return;
    m_initiative.add(name, m_combatantInit->value());
    m_combatantName->clear();
    m_combatantName->setFocus();
    refreshInitiative();
}

// Rebuilds the turn list from m_initiative and selects the row whose turn it is. It does not call
// ensureBuilt(), so callers must make sure the list exists.
void GenreToolsPanel::refreshInitiative()
{
    m_initiativeList->clear();
    for (const app::ttrpg::InitiativeEntry &entry : m_initiative.entries())
        m_initiativeList->addItem(tr("%1  —  %2").arg(QString::number(entry.initiative), entry.name));
    // A negative current() means that no turn is active, and the fresh list then stays without a
    // selection.
    if (m_initiative.current() >= 0)
        m_initiativeList->setCurrentRow(m_initiative.current());
}

// Stores one foe row and rates the encounter again. Unlike a combatant, a foe may be left unnamed
// and is then called "Foe". Equal names are not merged, so adding the same foe twice gives two
// rows.
void GenreToolsPanel::addFoe()
{
    ensureBuilt();
    QString name = m_foeName->text().trimmed();
    if (name.isEmpty())
        name = tr("Foe");
    m_foes.push_back({ name, m_foeXp->value(), m_foeCount->value() });
    m_foeName->clear();
    updateEncounter();
    m_foeName->setFocus();
}

// Redraws the foe list from m_foes and rates the whole encounter anew from the party boxes and the
// foes, so nothing is carried over from the last rating. As with refreshInitiative(), the widgets
// must already exist.
void GenreToolsPanel::updateEncounter()
{
    m_foeList->clear();
    for (const app::ttrpg::EncounterMonster &foe : m_foes) {
        // All three values go into a single arg() call, which fills the places in one pass. With
        // chained calls, a foe named "%3" would have its own name replaced by the XP. Three foes
        // of 50 XP read "3x Foe — 50 XP each".
        m_foeList->addItem(
            tr("%1x %2 — %3 XP each").arg(QString::number(foe.count), foe.name, QString::number(foe.xp)));
    }
    const app::ttrpg::EncounterRating rating
        = app::ttrpg::rateEncounter(m_partySize->value(), m_partyLevel->value(), m_foes);
    // The same single pass fills all nine places. This form of arg() takes only strings, which is
    // why each number is converted first.
    m_encounterResult->setText(
        tr("Difficulty: %1  ·  adjusted XP %2 (raw %3 × %4%)\n"
           "Party budget — Easy %5 · Medium %6 · Hard %7 · Deadly %8\n"
           "Suggested treasure: %9 gp")
            .arg(app::ttrpg::difficultyName(rating.difficulty), QString::number(rating.adjustedXp),
                QString::number(rating.rawXp), QString::number(rating.multiplierPercent), QString::number(rating.easy),
                QString::number(rating.medium), QString::number(rating.hard), QString::number(rating.deadly),
                QString::number(rating.treasureGp)));
}

} // namespace iw::desktop::ttrpg
