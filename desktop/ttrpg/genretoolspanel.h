/*
 * Declares a panel that creates its widgets on demand and keeps its working data apart from them.
 * Each widget accessor runs ensureBuilt() before it returns, so asking for a widget is enough to
 * have the panel built. The initiative tracker and the foe list are plain value members that exist
 * from construction, while the widget pointers start out null. Each generator is declared twice,
 * once drawing its own seed and once taking it from the caller.
 */
#pragma once

#include "app/ttrpg/encounter.h"
#include "app/ttrpg/initiativetracker.h"
#include "desktop/theme/deferredwidgets.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::ttrpg {

// The "Genre Tools" dock: six scratch tools for a game master (dice, names,
// invented words, lore prompts, initiative and encounter balance) over the
// tabletop services. Their state lives only in the panel; the one change to
// the project is saving a generated name as a codex entity (one undo step,
// then codexChanged). The workspace is not owned. GUI thread only.
class GenreToolsPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit GenreToolsPanel(QWidget *parent = nullptr);
    ~GenreToolsPanel() override;

    // Takes a borrowed pointer, so the workspace has to outlive its use here or be replaced by
    // another call first.
    void setWorkspace(app::workspace::Workspace *workspace);

    // Each takes a fresh seed from the process-wide generator; the *WithSeed
    // forms take the given one.
    void roll();
    void rollWithSeed(quint64 seed);
    void generateNames();
    void generateNamesWithSeed(quint64 seed);
    void generateWords();
    void generateWordsWithSeed(quint64 seed);
    void generatePrompts();
    void generatePromptsWithSeed(quint64 seed);
    void saveNameAsEntity();
    void addCombatant();
    void addFoe();

    // Const, yet the first call may create the whole panel: the pointer is null until then, so
    // ensureBuilt() has to come before the return. The accessors below follow the same pattern,
    // and a new one must too.
    QLineEdit *diceInput() const
    {
        ensureBuilt();
        return m_diceInput;
    }
    QLabel *diceResult() const
    {
        ensureBuilt();
        return m_diceResult;
    }
    QComboBox *nameStyle() const
    {
        ensureBuilt();
        return m_nameStyle;
    }
    QSpinBox *nameCount() const
    {
        ensureBuilt();
        return m_nameCount;
    }
    QListWidget *nameList() const
    {
        ensureBuilt();
        return m_nameList;
    }
    QLineEdit *consonantsEdit() const
    {
        ensureBuilt();
        return m_consonantsEdit;
    }
    QLineEdit *vowelsEdit() const
    {
        ensureBuilt();
        return m_vowelsEdit;
    }
    QLineEdit *patternsEdit() const
    {
        ensureBuilt();
        return m_patternsEdit;
    }
    QSpinBox *wordCount() const
    {
        ensureBuilt();
        return m_wordCount;
    }
    QListWidget *wordList() const
    {
        ensureBuilt();
        return m_wordList;
    }
    QSpinBox *promptCount() const
    {
        ensureBuilt();
        return m_promptCount;
    }
    QListWidget *promptList() const
    {
        ensureBuilt();
        return m_promptList;
    }
    QLineEdit *combatantName() const
    {
        ensureBuilt();
        return m_combatantName;
    }
    QSpinBox *combatantInit() const
    {
        ensureBuilt();
        return m_combatantInit;
    }
    QListWidget *initiativeList() const
    {
        ensureBuilt();
        return m_initiativeList;
    }
    QSpinBox *partySize() const
    {
        ensureBuilt();
        return m_partySize;
    }
    QSpinBox *partyLevel() const
    {
        ensureBuilt();
        return m_partyLevel;
    }
    QLineEdit *foeName() const
    {
        ensureBuilt();
        return m_foeName;
    }
    QSpinBox *foeXp() const
    {
        ensureBuilt();
        return m_foeXp;
    }
    QSpinBox *foeCount() const
    {
        ensureBuilt();
        return m_foeCount;
    }
    QListWidget *foeList() const
    {
        ensureBuilt();
        return m_foeList;
    }
    QLabel *encounterResult() const
    {
        ensureBuilt();
        return m_encounterResult;
    }

Q_SIGNALS:
    void codexChanged();

private:
    // Overrides the hook of the lazy base class. Work that needs widgets belongs here and not in
    // the constructor, which runs before they are wanted.
    void build() override;
    void showNameMenu(const QPoint &position);
    void refreshInitiative();
    void updateEncounter();

    // The widget pointers are null until the panel is built. Member code that can run earlier must
    // call ensureBuilt() before it touches one.
    QLineEdit *m_diceInput = nullptr;
    QLabel *m_diceResult = nullptr;
    QComboBox *m_nameStyle = nullptr;
    QSpinBox *m_nameCount = nullptr;
    QListWidget *m_nameList = nullptr;
    QLineEdit *m_consonantsEdit = nullptr;
    QLineEdit *m_vowelsEdit = nullptr;
    QLineEdit *m_patternsEdit = nullptr;
    QSpinBox *m_wordCount = nullptr;
    QListWidget *m_wordList = nullptr;
    QSpinBox *m_promptCount = nullptr;
    QListWidget *m_promptList = nullptr;
    QLineEdit *m_combatantName = nullptr;
    QSpinBox *m_combatantInit = nullptr;
    QListWidget *m_initiativeList = nullptr;
    // Held by value, which needs the complete type and so the full header above, where the widgets
    // get by with forward declarations.
    app::ttrpg::InitiativeTracker m_initiative;
    QSpinBox *m_partySize = nullptr;
    QSpinBox *m_partyLevel = nullptr;
    QLineEdit *m_foeName = nullptr;
    QSpinBox *m_foeXp = nullptr;
    QSpinBox *m_foeCount = nullptr;
    QListWidget *m_foeList = nullptr;
    QLabel *m_encounterResult = nullptr;
    // Also held by value: the foes go away with the panel and are no part of the project.
    std::vector<app::ttrpg::EncounterMonster> m_foes;
    // Null until a workspace is set, so code that reaches the project has to check it.
    app::workspace::Workspace *m_workspace = nullptr;
};

} // namespace iw::desktop::ttrpg
