#pragma once

#include "core/conlang/language.h"
#include "core/foundation/id.h"
#include "desktop/frame/windowmodule.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextBrowser;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::conlang {

class LexiconRowIndex;

// Edits one constructed language of the open project in place: every
// finished edit of a field, combo, spin box or cell is collected into a whole
// LanguageData and, when it differs from the stored one, stored as one step
// by app::conlang::editLanguage, named for what changed; a refused edit (a
// blank name) puts the stored values back. The host reloads the editor after
// each commit (languageChanged), once an open cell editor has closed; lexicon
// rows find their entries by position in the data last loaded, so a commit on
// stale data would write old values back.
// The pages other features contribute (frame::LanguagePage) sit among the
// editor's own; each is bound to the editor's workspace and loads the
// language whenever the editor does, and its changes reload the editor like
// the editor's own.
// The tools (word generation, coining, translation, reference grammar,
// preview) work on a scratch copy of what the widgets show and never change
// the project. GUI thread only; the workspace is not owned.
class LanguageEditor : public QWidget
{
    Q_OBJECT

public:
    // Builds the contributed pages among its own, by their order.
    explicit LanguageEditor(const std::vector<frame::LanguagePageContribution> &pages = {}, QWidget *parent = nullptr);
    ~LanguageEditor() override;

    // Null allowed; clears the shown language and reloads.
    void setWorkspace(app::workspace::Workspace *workspace);
    void setLanguage(core::foundation::ContentId id);
    void reload();
    core::foundation::ContentId currentLanguageId() const { return m_currentLanguageId; }

    // For the languages dock's self-test: types the text into the grammar
    // notes and lets the ordinary commit run. False (with a warning) when no
    // language is shown.
    bool selftestTypeGrammarNotes(const QString &text);

    // The page widgets, for tests and the dock's captures.
    QTabWidget *tabs() const { return m_tabs; }
    // The contributed page of that id, or null.
    frame::LanguagePage *page(const QString &id) const;
    // The contributed pages, in tab order.
    std::vector<frame::LanguagePage *> contributedPages() const;

    // Where the generators take a fresh seed for each click; by default the
    // process-wide generator. Tests give a fixed one to compare with the
    // engine.
    void setSeedSource(std::function<quint64()> source);

Q_SIGNALS:
    void languageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPhonologyTab();
    void buildPhonotacticsTab();
    void buildLexiconTab();
    void buildGrammarTab();
    void buildPronounsTab();
    void buildSoundChangesTab();
    void buildOrthographyTab();
    void buildConscriptTab();
    void buildTranslateTab();
    void buildReferenceTab();
    void addContributedPages(const std::vector<frame::LanguagePageContribution> &pages);
    QTableWidget *addTable(QWidget *page, const QString &label, const QStringList &headers);
    void addTableButtons(QWidget *page, QTableWidget *table, const QString &addText, const QString &removeText,
        const QString &prefillText = {}, int prefillColumn = -1);

    void commit();
    core::conlang::LanguageData collectData() const;
    core::conlang::Language *currentLanguage() const;
    void populate(const core::conlang::LanguageData &language);
    std::unique_ptr<core::conlang::Language> scratchLanguage() const;

    static QString cellText(const QTableWidget *table, int row, int column);
    static void appendEmptyRow(QTableWidget *table);
    static void setCell(QTableWidget *table, int row, int column, const QString &text);

    // Collection and loading of the table tabs.
    void collectLexicon(core::conlang::LanguageData &language) const;
    void collectPhonotactics(core::conlang::LanguageData &language) const;
    void collectGrammar(core::conlang::LanguageData &language) const;
    std::vector<core::conlang::SoundChangeSet> soundChangesFromTable() const;
    core::conlang::Orthography orthographyFromTable() const;
    core::conlang::WritingSystem writingSystemFromTables() const;

    // Tools.
    void addGeneratedWords();
    void addWord();
    void removeCurrentRow(QTableWidget *table);
    void filterLexicon();
    void addGeneratedVocabulary();
    void appendLexiconRow(const core::conlang::LexiconEntry &entry);
    void updatePreview();
    void translate();
    void refreshReferenceGrammar();
    void exportReferenceGrammar();

    app::workspace::Workspace *m_workspace = nullptr;
    core::foundation::ContentId m_currentLanguageId;
    core::conlang::LanguageData m_baseline;
    bool m_loading = false;
    std::function<quint64()> m_seedSource;
    // The search the lexicon rows were last filtered with, valid only while
    // m_filterCurrent holds: no row was added, filled or edited since.
    QString m_lastNeedle;
    bool m_filterCurrent = false;

    QLineEdit *m_name = nullptr;
    QTabWidget *m_tabs = nullptr;
    // Phonology and phonotactics.
    QLineEdit *m_consonants = nullptr;
    QLineEdit *m_vowels = nullptr;
    QLineEdit *m_patterns = nullptr;
    QSpinBox *m_minSyllables = nullptr;
    QSpinBox *m_maxSyllables = nullptr;
    QSpinBox *m_generateCount = nullptr;
    QTableWidget *m_categories = nullptr;
    QTableWidget *m_templates = nullptr;
    QComboBox *m_dropoff = nullptr;
    // Lexicon.
    QLineEdit *m_search = nullptr;
    QTableWidget *m_lexicon = nullptr;
    LexiconRowIndex *m_lexiconIndex = nullptr; // owned by m_lexicon
    QLineEdit *m_semanticField = nullptr;
    QLineEdit *m_meanings = nullptr;
    // Grammar, pronouns and numbers.
    QComboBox *m_typology = nullptr;
    QComboBox *m_wordOrder = nullptr;
    QComboBox *m_adjectivePosition = nullptr;
    QTableWidget *m_paradigms = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QTableWidget *m_pronouns = nullptr;
    QSpinBox *m_countingBase = nullptr;
    QLineEdit *m_numberFormation = nullptr;
    QTableWidget *m_numerals = nullptr;
    // Sound changes and orthography.
    QTableWidget *m_soundChanges = nullptr;
    QTableWidget *m_romanization = nullptr;
    QLineEdit *m_defaultScheme = nullptr;
    // Conscript.
    QLineEdit *m_scriptName = nullptr;
    QComboBox *m_direction = nullptr;
    QTableWidget *m_glyphs = nullptr;
    QTableWidget *m_ligatures = nullptr;
    QLineEdit *m_previewText = nullptr;
    QLabel *m_preview = nullptr;
    // Translate and reference grammar.
    QComboBox *m_translateMode = nullptr;
    QPlainTextEdit *m_translateInput = nullptr;
    QPlainTextEdit *m_translateOutput = nullptr;
    QTextBrowser *m_reference = nullptr;

    // The contributed pages by id, in tab order.
    std::vector<std::pair<QString, frame::LanguagePage *>> m_contributedPages;
    QWidget *m_referencePage = nullptr;
    QWidget *m_conscriptPage = nullptr;
    std::vector<QTableWidget *> m_allTables;
};

} // namespace iw::desktop::conlang
