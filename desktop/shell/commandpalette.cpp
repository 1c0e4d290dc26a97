/*
 * Matches the typed words against an index of project objects and against the window's commands,
 * and lists both in one model, objects first. The index is either a copy of the prepared one,
 * taken at once or after its ready signal, or a pool build that the first search with text joins.
 * Each change of text or scope runs refreshResults, which ranks, then listResults, which matches
 * commands and resets the model. Rows are plain positions in the last ranking followed by
 * m_commandRows, so ranking, model and m_commandRows have to change together.
 */
#include "desktop/shell/commandpalette.h"

#include "app/content/objectsearch.h"
#include "app/content/searchoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/project/projectrecords.h"
#include "core/undo/undostack.h"
#include "desktop/shell/quickopenindex.h"
#include "desktop/shell/quickopenlist.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <memory>
#include <numeric>

namespace iw::desktop::shell {

using core::foundation::ContentId;

// The search's last ranking as list rows: a row's hit and text are made
// when the view asks for them, so only the rows on screen are ever formatted.
class QuickOpenResults : public QAbstractListModel
{
public:
    explicit QuickOpenResults(QObject *parent) : QAbstractListModel(parent) { }

    // The search has just ranked count hits; the commands follow them.
    void setCount(const app::content::ObjectSearch *search, std::size_t count,
        std::vector<const frame::ListedCommand *> commands = {})
    {
        // All three fields change inside the reset, so the view never pairs old rows with new
        // contents. Without a search the object count is forced to 0, which keeps data from
        // calling rankedHit on a null pointer.
        beginResetModel();
        m_search = search;
        m_count = search ? count : 0;
        m_commands = std::move(commands);
        endResetModel();
    }

    // The rows of objects, before the commands.
    int objectCount() const { return int(m_count); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_count + m_commands.size());
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags flags = QAbstractListModel::flags(index);
        const frame::ListedCommand *command = commandAt(index);
        // A disabled command stays listed but cannot be picked in the view; chooseCurrent checks
        // again for itself.
        return command && !command->enabled ? flags & ~Qt::ItemIsEnabled : flags;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount()
            || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        if (const frame::ListedCommand *command = commandAt(index)) {
            return command->shortcut.isEmpty()
                ? CommandPalette::tr("%1  —  command").arg(command->text)
                : CommandPalette::tr("%1  —  command, %2").arg(command->text, command->shortcut);
        }
        // The row is within rowCount and is no command, so it is below m_count and is a rank in
        // the search.
        const app::content::ObjectSearchHit hit = m_search->rankedHit(std::size_t(index.row()));
        return hit.snippet.isEmpty() ? hit.name : hit.name + QStringLiteral("  —  ") + hit.snippet;
    }

    const frame::ListedCommand *commandAt(const QModelIndex &index) const
    {
        // With 3 objects and 2 commands, rows 0 to 2 give null, row 3 gives command 0 and row 4
        // command 1; row 5 fails the size check and gives null as well.
        if (!index.isValid() || index.row() < int(m_count))
            return nullptr;
        const std::size_t row = std::size_t(index.row()) - m_count;
        return row < m_commands.size() ? m_commands[row] : nullptr;
    }

private:
    // Borrowed from the dialog. Rows are formatted late from its current ranking, so ranking again
    // without a new setCount would show hits that do not fit the count.
    const app::content::ObjectSearch *m_search = nullptr;
    std::size_t m_count = 0;
    // Points into the dialog's m_commands; once that vector is replaced, setCount has to run
    // before a row is read.
    std::vector<const frame::ListedCommand *> m_commands;
};

namespace {

// The commands whose text holds every word of the query, in the given order
// (indexes into commands, by text).
std::vector<std::size_t> matchingCommands(
    const std::vector<frame::ListedCommand> &commands, const std::vector<std::size_t> &byText, const QString &query)
{
    // Runs of white space become single spaces first, so "  save   as" gives "save" and "as". Each
    // word may stand anywhere in the text, even inside another word: "Autosave as copy" matches
    // too.
    const QStringList terms = query.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<std::size_t> rows;
    // all_of is true for an empty list of words, so a blank query would otherwise list every
    // command.
    if (terms.isEmpty())
        return rows;
    for (const std::size_t k : byText) {
        const bool all = std::all_of(terms.cbegin(), terms.cend(),
            [&](const QString &term) { return commands[k].text.contains(term, Qt::CaseInsensitive); });
        if (all)
            rows.push_back(k);
    }
    return rows;
}

} // namespace

CommandPalette::CommandPalette(app::workspace::Workspace *workspace, QWidget *parent, QuickOpenIndex *prepared)
    : QDialog(parent), m_workspace(workspace), m_prepared(prepared)
{
    if (m_prepared) {
        // The window's index of the project as it is now, when it has one;
        // otherwise it is built meanwhile and the list fills in once it is
        // ready, the field taking keys all along.
        m_search = m_prepared->copyFor(workspace);
        if (!m_search) {
            connect(m_prepared, &QuickOpenIndex::ready, this, &CommandPalette::takePreparedIndex);
            m_prepared->prepare(workspace);
        }
    } else {
        // The index is built on a worker from what the project holds now,
        // while the dialog opens and the writer starts typing; the first
        // search takes it over, waiting only for what is left of it.
        m_built = std::make_shared<std::unique_ptr<app::content::ObjectSearch>>();
        // gather runs here, on the calling thread, before the job starts; the worker gets only the
        // gathered sources. The result slot is shared, so the job holds its own reference to the
        // place it writes to.
        m_building = frame::startOnPool([built = m_built,
                                            sources = app::content::ObjectSearch::gather(
                                                &workspace->project(), &workspace->libraries())]() mutable {
            *built = std::make_unique<app::content::ObjectSearch>(std::move(sources));
        });
    }

    setWindowTitle(tr("Quick Open"));
    resize(560, 420);

    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(tr("Search documents and entities…"));
    m_field->setAccessibleName(tr("Search"));
    m_field->installEventFilter(this);
    m_scope = new QComboBox(this);
    // The order of these entries has to agree with the values of ObjectSearchScope, because the
    // current index is cast straight to it.
    m_scope->addItems({ tr("All"), tr("Documents"), tr("Entities") });
    m_scope->setAccessibleName(tr("Search in"));
    m_saved = new QComboBox(this);
    m_saved->setAccessibleName(tr("Saved searches"));
    m_save = new QPushButton(tr("Save"), this);
    m_results = new QuickOpenList(this);
    m_model = new QuickOpenResults(m_results);
    m_results->setModel(m_model);
    m_results->setAccessibleName(tr("Results"));

    auto *layout = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_field, 1);
    searchRow->addWidget(m_scope);
    layout->addLayout(searchRow);
    auto *savedRow = new QHBoxLayout;
    savedRow->addWidget(m_saved, 1);
    savedRow->addWidget(m_save);
    layout->addLayout(savedRow);
    layout->addWidget(m_results, 1);

    fillSavedSearches();
    connect(m_field, &QLineEdit::textChanged, this, &CommandPalette::refreshResults);
    connect(m_scope, &QComboBox::currentIndexChanged, this, &CommandPalette::refreshResults);
    // activated comes only from a choice by the user, so refilling the box does not overwrite the
    // query.
    connect(m_saved, &QComboBox::activated, this, &CommandPalette::applySavedSearch);
    connect(m_save, &QPushButton::clicked, this, &CommandPalette::saveSearch);
    connect(m_results, &QListView::activated, this, &CommandPalette::chooseCurrent);
    connect(m_results, &QListView::clicked, this, &CommandPalette::chooseCurrent);
    // The field is still blank here: with no index yet, this lists nothing and does not wait for
    // the build.
    refreshResults();
}

// Defined here because the header only declares ObjectSearch, and unique_ptr needs the complete
// type to delete it.
CommandPalette::~CommandPalette() = default;

// Gathers the ids on the first call after a listing and reuses them until the next one clears
// m_idsListed. While there is no search the object count is 0, so the loop does not touch
// m_search.
const std::vector<ContentId> &CommandPalette::resultIds() const
{
    if (!m_idsListed) {
        const std::size_t count = std::size_t(m_model->objectCount());
        m_ids.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            m_ids[k] = m_search->rankedId(k);
        m_idsListed = true;
    }
    return m_ids;
}

void CommandPalette::refreshResults()
{
    const QString query = m_field->text();
    if (!m_search) {
        // Nothing to look for yet: the index need not be waited for.
        if (query.trimmed().isEmpty()) {
            m_idsListed = false;
            m_commandRows.clear();
            m_model->setCount(nullptr, 0);
            return;
        }
        if (m_prepared) {
            // Objects are listed once the window's index is ready; the
            // commands need no index.
            listResults(nullptr, 0, query);
            return;
        }
        // A build the pool has not started yet runs here instead.
        m_building.join();
        // The join makes the worker's write complete and visible here. From now on m_search is
        // set, so this takeover happens once.
        m_search = std::move(*m_built);
    }
    const auto scope = static_cast<app::content::ObjectSearchScope>(m_scope->currentIndex());
    // The ranking stays inside m_search, where the rows, resultIds and chooseCurrent read it by
    // position; listResults has to follow every rank.
    const std::size_t count = m_search->rank(query, scope);
    listResults(m_search.get(), count, query);
}

void CommandPalette::listResults(const app::content::ObjectSearch *search, std::size_t count, const QString &query)
{
    const auto scope = static_cast<app::content::ObjectSearchScope>(m_scope->currentIndex());
    m_commandRows = scope == app::content::ObjectSearchScope::All
        ? matchingCommands(m_commands, m_commandsByText, query)
        : std::vector<std::size_t>();
    std::vector<const frame::ListedCommand *> commands;
    commands.reserve(m_commandRows.size());
    for (const std::size_t row : m_commandRows)
        commands.push_back(&m_commands[row]);
    // The ids gathered so far belong to the previous ranking.
    m_idsListed = false;
    m_model->setCount(search, count, std::move(commands));
    // The first row becomes current, so Enter works without an arrow key.
    if (m_model->rowCount() > 0)
        m_results->setCurrentIndex(m_model->index(0));
}

void CommandPalette::takePreparedIndex()
{
    // A further ready must not replace the search that the listed rows read from.
    if (m_search)
        return;
    m_search = m_prepared->copyFor(m_workspace);
    if (!m_search) {
        // The project changed while the index was built.
        m_prepared->prepare(m_workspace);
        // The connection is kept, so the next ready comes back here for another try.
        return;
    }
    disconnect(m_prepared, &QuickOpenIndex::ready, this, &CommandPalette::takePreparedIndex);
    refreshResults();
}

void CommandPalette::setCommands(std::vector<frame::ListedCommand> commands)
{
    m_commands = std::move(commands);
    // Sorted once: comparing by the locale's collation for every keystroke
    // cost more than the rest of listing the commands.
    m_commandsByText.resize(m_commands.size());
    // Positions are sorted instead of the commands, which keep the window's order: the texts B, C,
    // A give 2, 0, 1. The stable sort leaves equal texts in the order given.
    std::iota(m_commandsByText.begin(), m_commandsByText.end(), std::size_t(0));
    std::stable_sort(m_commandsByText.begin(), m_commandsByText.end(), [this](std::size_t a, std::size_t b) {
        return QString::localeAwareCompare(m_commands[a].text, m_commands[b].text) < 0;
    });
    // Until this refresh the model still points at the replaced commands.
    refreshResults();
}

std::vector<QString> CommandPalette::resultCommandIds() const
{
    std::vector<QString> ids;
    ids.reserve(m_commandRows.size());
    for (const std::size_t row : m_commandRows)
        ids.push_back(m_commands[row].id);
    return ids;
}

void CommandPalette::chooseCurrent()
{
    // With nothing current the row is -1, so Enter on an empty list does nothing and the dialog
    // stays open.
    const int row = m_results->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (row >= m_model->objectCount()) {
        // Two steps of indexing: with 5 objects listed, row 7 is m_commandRows[2], which in turn
        // is a position in m_commands.
        const frame::ListedCommand &command = m_commands[m_commandRows[std::size_t(row - m_model->objectCount())]];
        if (!command.enabled)
            return;
        Q_EMIT commandChosen(command.id);
        accept();
        return;
    }
    Q_EMIT objectChosen(m_search->rankedId(std::size_t(row)));
    accept();
}

void CommandPalette::moveSelection(int delta)
{
    // An empty list has to leave early, as clamp needs an upper bound that is not below 0.
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    // Stops at either end instead of wrapping. With 4 rows, Down on row 3 stays at 3; with nothing
    // current, at -1, both keys lead to row 0.
    m_results->setCurrentIndex(m_model->index(std::clamp(m_results->currentIndex().row() + delta, 0, count - 1)));
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chooseCurrent();
            // The key ends here. Passed on, Enter would reach QDialog, which clicks its default
            // button, and a push button in a dialog can become that by itself.
            return true;
        case Qt::Key_Up:
            moveSelection(-1);
            return true;
        case Qt::Key_Down:
            moveSelection(1);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CommandPalette::fillSavedSearches()
{
    m_saved->clear();
    // Row 0 is a heading, not a search, so saved search k stands at row k + 1.
    m_saved->addItem(tr("Saved searches…"));
    for (const core::project::SavedSearch &search : m_workspace->project().savedSearches())
        m_saved->addItem(search.name);
}

void CommandPalette::applySavedSearch(int index)
{
    const std::vector<core::project::SavedSearch> &searches = m_workspace->project().savedSearches();
    // Row 3 means searches[2]; the heading and a row past the end of the project's list are
    // ignored.
    if (index < 1 || std::size_t(index - 1) >= searches.size())
        return;
    // A changed text emits textChanged, which refreshes the results, so no call is needed here.
    m_field->setText(searches[std::size_t(index - 1)].query);
}

void CommandPalette::saveSearch()
{
    const QString query = m_field->text().trimmed();
    if (query.isEmpty())
        return;
    bool ok = false;
    // The query itself is offered as the name. Cancelling or leaving only blanks stores nothing.
    const QString name = QInputDialog::getText(this, tr("Save Search"), tr("Name:"), QLineEdit::Normal, query, &ok);
    if (!ok || name.trimmed().isEmpty())
        return;
    // A refusal is shown with the result's own message, and the box keeps its entries.
    if (const core::foundation::Result<void> saved
        = app::content::saveSearch(m_workspace->undoStack(), m_workspace->project(), name, query);
        !saved) {
        QMessageBox::information(this, tr("Save Search"), saved.message());
        return;
    }
    // Reads the list back from the project, which also returns the box to its heading.
    fillSavedSearches();
}

} // namespace iw::desktop::shell
