/*
 * Edits one language at a time through a name field and a row of tabs. reload fills the widgets
 * from the stored language, and a change in them ends in commit, which gathers the widgets into
 * one LanguageData, compares it with the stored data and applies a difference through the undo
 * stack. m_loading keeps the filling from being taken for an edit, and m_baseline holds the data
 * that collecting starts from. Contributed pages sit between the editor's own tabs and are handed
 * the same workspace and language id.
 */
#include "desktop/conlang/languageeditor.h"

#include "app/conlang/languageoperations.h"
#include "app/conlang/phonologysync.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/frame/languagepage.h"
#include "desktop/theme/dialoglayout.h"

#include <QtCore/QEvent>
#include <QtCore/QLoggingCategory>
#include <QtCore/QUuid>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::conlang {

using core::conlang::Language;
using core::conlang::LanguageData;

namespace {

// Tells the host the language changed. A cell's commit runs inside its
// table's editor, and the host reloads every table on this signal: the rows,
// and the editor with them, would go from under that commit, and the view
// would be handed an editor it no longer knows. The host hears of it once
// the open editor has closed.
void announceChange(LanguageEditor &editor, const std::vector<QTableWidget *> &tables)
{
    // A cell's open editor is a direct child of the table's viewport. isHidden asks about the
    // child alone, so an editor counts even when its table is on a tab that isn't in front.
    for (const QTableWidget *table : tables) {
        for (const QWidget *child : table->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden()) {
                // Queued, the signal goes out when control is back in the event loop, and is
                // dropped if the editor is destroyed before that.
                QMetaObject::invokeMethod(&editor, &LanguageEditor::languageChanged, Qt::QueuedConnection);
                return;
            }
        }
    }
    Q_EMIT editor.languageChanged();
}

} // namespace

LanguageEditor::LanguageEditor(const std::vector<frame::LanguagePageContribution> &pages, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *nameForm = new QFormLayout;
    theme::applyFormLayoutStyle(nameForm);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(tr("e.g. Old Keshan"));
    nameForm->addRow(tr("Name:"), m_name);
    outer->addLayout(nameForm);
    m_tabs = new QTabWidget;
    outer->addWidget(m_tabs, 1);

    // The own tabs come first: the connections below need the widgets and the filled m_allTables,
    // and addContributedPages counts the tabs present to place its pages among them.
    buildPhonologyTab();
    buildPhonotacticsTab();
    buildLexiconTab();
    buildGrammarTab();
    buildPronounsTab();
    buildSoundChangesTab();
    buildOrthographyTab();
    buildConscriptTab();
    buildTranslateTab();
    buildReferenceTab();
    addContributedPages(pages);

    // A line edit commits on Return or when it loses focus, not at each letter, so typing a name
    // makes one edit. Spin boxes and combo boxes commit at each change of value, also when code
    // sets them, which is why commit checks m_loading.
    for (QLineEdit *field :
        { m_name, m_consonants, m_vowels, m_patterns, m_defaultScheme, m_scriptName, m_numberFormation })
        connect(field, &QLineEdit::editingFinished, this, &LanguageEditor::commit);
    for (QSpinBox *spin : { m_minSyllables, m_maxSyllables, m_countingBase })
        connect(spin, &QSpinBox::valueChanged, this, &LanguageEditor::commit);
    for (QComboBox *combo : { m_dropoff, m_typology, m_wordOrder, m_adjectivePosition, m_direction })
        connect(combo, &QComboBox::currentIndexChanged, this, &LanguageEditor::commit);
    for (QTableWidget *table : m_allTables)
        connect(table, &QTableWidget::itemChanged, this, &LanguageEditor::commit);
    // A plain text edit has no editingFinished signal, so the event filter commits the notes when
    // they lose the focus.
    m_notes->installEventFilter(this);

    // The reference grammar and the script preview are worked out when their tab comes to the
    // front. Connected after the tabs are in, so that inserting them doesn't set this off.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *page = m_tabs->widget(index);
        if (page == m_referencePage)
            refreshReferenceGrammar();
        else if (page == m_conscriptPage)
            updatePreview();
    });
    setSeedSource({});
    // Nothing can be edited until reload finds a language to show.
    setEnabled(false);
}

LanguageEditor::~LanguageEditor() = default;

void LanguageEditor::addContributedPages(const std::vector<frame::LanguagePageContribution> &pages)
{
    // The editor's own pages hold the orders 10, 20, ... in tab order
    // (frame::LanguagePageContribution).
    constexpr int ownPageOrderStep = 10;
    // Taken before the first insertion, so it counts the editor's own tabs only.
    const int ownPages = m_tabs->count();
    std::vector<const frame::LanguagePageContribution *> ordered;
    for (const frame::LanguagePageContribution &page : pages)
        ordered.push_back(&page);
    // Stable, so pages of equal order keep the order in which they were contributed.
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const auto *left, const auto *right) { return left->order < right->order; });
    // Counts the own tabs that go before the page. For order 25 the steps 10 and 20 fit and 30
    // doesn't, so it stops at 2 and the first contributed page lands at index 2; a second one of
    // order 27 lands at 3, as one page is already in. An order equal to an own tab's, such as 20,
    // goes after that tab. The count never needs to go back, because the orders rise.
    int ownBefore = 0;
    for (const frame::LanguagePageContribution *contribution : ordered) {
        while (ownBefore < ownPages && (ownBefore + 1) * ownPageOrderStep <= contribution->order)
            ++ownBefore;
        frame::LanguagePage *page = contribution->create();
        const int index = ownBefore + static_cast<int>(m_contributedPages.size());
        m_tabs->insertTab(index, page, contribution->title);
        // A contributed page stores its own edits, so its signal is passed on without going
        // through commit.
        connect(page, &frame::LanguagePage::languageEdited, this, &LanguageEditor::languageChanged);
        m_contributedPages.emplace_back(contribution->id, page);
    }
}

// Null when no contributed page has the id.
frame::LanguagePage *LanguageEditor::page(const QString &id) const
{
    for (const auto &[pageId, page] : m_contributedPages) {
        if (pageId == id)
            return page;
    }
    return nullptr;
}

std::vector<frame::LanguagePage *> LanguageEditor::contributedPages() const
{
    std::vector<frame::LanguagePage *> pages;
    for (const auto &entry : m_contributedPages)
        pages.push_back(entry.second);
    return pages;
}

// The page must already have a box layout, as the cast isn't checked. The table joins m_allTables,
// which the constructor connects to commit and announceChange searches for open editors; a table
// made in any other way would miss both.
QTableWidget *LanguageEditor::addTable(QWidget *page, const QString &label, const QStringList &headers)
{
    auto *layout = static_cast<QBoxLayout *>(page->layout());
    if (!label.isEmpty()) {
        auto *caption = new QLabel(label);
        caption->setWordWrap(true);
        layout->addWidget(caption);
    }
    auto *table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table, 1);
    m_allTables.push_back(table);
    return table;
}

void LanguageEditor::addTableButtons(QWidget *page, QTableWidget *table, const QString &addText,
    const QString &removeText, const QString &prefillText, int prefillColumn)
{
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(addText);
    auto *remove = new QPushButton(removeText);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    static_cast<QBoxLayout *>(page->layout())->addLayout(row);
    // A negative prefillColumn leaves the new row empty; otherwise the text goes into that column
    // of the last row, the one just appended.
    connect(add, &QPushButton::clicked, this, [table, prefillText, prefillColumn] {
        appendEmptyRow(table);
        if (prefillColumn >= 0)
            setCell(table, table->rowCount() - 1, prefillColumn, prefillText);
    });
    connect(remove, &QPushButton::clicked, this, [this, table] { removeCurrentRow(table); });
}

void LanguageEditor::removeCurrentRow(QTableWidget *table)
{
    const int row = table->currentRow();
    if (row < 0)
        return;
    table->removeRow(row);
    // A removal changes no cell, so it would reach the language only with the
    // next unrelated edit, or never when another language is shown first.
    commit();
}

// The pages get the workspace before reload asks them to load from it. The id is cleared because
// it named a language of the former project, so the editor ends up empty and disabled until
// setLanguage is called.
void LanguageEditor::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    for (const auto &entry : m_contributedPages)
        entry.second->setWorkspace(workspace);
    m_currentLanguageId = {};
    reload();
}

void LanguageEditor::setLanguage(core::foundation::ContentId id)
{
    m_currentLanguageId = id;
    reload();
}

// Looked up by id at each call, with no pointer kept between calls. Null without a workspace or an
// id, and also when the id belongs to an object that isn't a language.
Language *LanguageEditor::currentLanguage() const
{
    if (!m_workspace || m_currentLanguageId.isNull())
        return nullptr;
    return dynamic_cast<Language *>(m_workspace->project().object(m_currentLanguageId));
}

void LanguageEditor::reload()
{
    const Language *language = currentLanguage();
    // Filling the widgets sends the same signals as a user's edit; while this is set, commit
    // returns at once and half-filled fields are never stored.
    m_loading = true;
    // Without a language the fields are filled from default data, which clears what the previous
    // one left.
    populate(language ? language->data() : LanguageData {});
    m_loading = false;
    setEnabled(language != nullptr);
    for (const auto &entry : m_contributedPages)
        entry.second->loadLanguage(m_currentLanguageId);
}

void LanguageEditor::commit()
{
    if (m_loading || !m_workspace)
        return;
    Language *language = currentLanguage();
    if (!language)
        return;
    LanguageData collected = collectData();
    // The articulations are edited on the writing system's page only, which stores
    // them without reloading this editor: the stored ones are current.
    collected.articulations = language->articulations();
    // Signals also arrive when nothing differs, for instance when a field loses focus untouched.
    // Stopping here keeps such a visit from making an edit or a change signal.
    if (collected == language->data())
        return;
    const core::foundation::Result<void> edited
        = app::conlang::editLanguage(m_workspace->undoStack(), m_workspace->project(), m_currentLanguageId, collected);
    if (!edited) {
        // The fields go back to what is stored, so what they show is never
        // mistaken for an edit that was kept.
        reload();
        QMessageBox::warning(this, tr("Edit Language"), edited.message());
        return;
    }
    // Set before the announcement, since a host that hears it at once may reload this editor. The
    // next collectData starts from these values.
    m_baseline = std::move(collected);
    announceChange(*this, m_allTables);
}

// Starts from the baseline, so whatever has no widget here keeps its value instead of being reset.
// Reads the widgets and changes nothing in the project.
LanguageData LanguageEditor::collectData() const
{
    LanguageData collected = m_baseline;
    collected.name = m_name->text().trimmed();
    collected.consonants = m_consonants->text();
    collected.vowels = m_vowels->text();
    collected.patterns = m_patterns->text();
    collected.minSyllables = m_minSyllables->value();
    collected.maxSyllables = m_maxSyllables->value();
    collected.grammarNotes = m_notes->toPlainText();
    collectLexicon(collected);
    collectPhonotactics(collected);
    collectGrammar(collected);
    collected.soundChanges = soundChangesFromTable();
    collected.orthography = orthographyFromTable();
    collected.writingSystem = writingSystemFromTables();
    // Comes last, because it compares the baseline with the fully collected data.
    app::conlang::syncPhonology(m_baseline, collected);
    return collected;
}

// A copy of what the fields show now, stored or not, under a fresh id. It isn't added to the
// project and belongs to the caller.
std::unique_ptr<Language> LanguageEditor::scratchLanguage() const
{
    auto language = std::make_unique<Language>(core::foundation::ContentId(QUuid::createUuid()), m_name->text());
    language->setData(collectData());
    return language;
}

// A cell that was never given an item reads as empty text.
QString LanguageEditor::cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

void LanguageEditor::appendEmptyRow(QTableWidget *table)
{
    const int row = table->rowCount();
    table->insertRow(row);
    // insertRow makes the row without items, so each cell is given one here.
    for (int column = 0; column < table->columnCount(); ++column)
        table->setItem(row, column, new QTableWidgetItem);
}

void LanguageEditor::setCell(QTableWidget *table, int row, int column, const QString &text)
{
    table->setItem(row, column, new QTableWidgetItem(text));
}

bool LanguageEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_notes && event->type() == QEvent::FocusOut)
        commit();
    // The event is passed on, so the notes still handle the loss of focus themselves.
    return QWidget::eventFilter(watched, event);
}

bool LanguageEditor::selftestTypeGrammarNotes(const QString &text)
{
    if (!currentLanguage()) {
        qWarning().noquote() << "selftest: the language editor is showing nothing, so typing proves nothing";
        return false;
    }
    m_notes->setPlainText(text);
    // Setting the text alone commits nothing. sendEvent delivers the focus loss at once through
    // the event filter, so commit has run by the time this returns.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(m_notes, &focusOut);
    return true;
}

} // namespace iw::desktop::conlang
