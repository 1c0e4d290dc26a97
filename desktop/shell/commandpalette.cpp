#include "desktop/shell/commandpalette.h"

#include "app/content/objectsearch.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/project/projectrecords.h"
#include "core/undo/undostack.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace iw::desktop::shell {

using core::foundation::ContentId;

CommandPalette::CommandPalette(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent),
      m_workspace(workspace),
      m_search(std::make_unique<app::content::ObjectSearch>(&workspace->project(), &workspace->libraries()))
{
    setWindowTitle(tr("Quick Open"));
    resize(560, 420);

    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(tr("Search documents and entities…"));
    m_field->setAccessibleName(tr("Search"));
    m_field->installEventFilter(this);
    m_scope = new QComboBox(this);
    m_scope->addItems({ tr("All"), tr("Documents"), tr("Entities") });
    m_scope->setAccessibleName(tr("Search in"));
    m_saved = new QComboBox(this);
    m_saved->setAccessibleName(tr("Saved searches"));
    m_save = new QPushButton(tr("Save"), this);
    m_results = new QListWidget(this);
    m_results->setAccessibleName(tr("Results"));
    // Every row is one line: the view need not measure each.
    m_results->setUniformItemSizes(true);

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
    connect(m_saved, &QComboBox::activated, this, &CommandPalette::applySavedSearch);
    connect(m_save, &QPushButton::clicked, this, &CommandPalette::saveSearch);
    connect(m_results, &QListWidget::itemActivated, this, &CommandPalette::chooseCurrent);
    connect(m_results, &QListWidget::itemClicked, this, &CommandPalette::chooseCurrent);
    refreshResults();
}

CommandPalette::~CommandPalette() = default;

void CommandPalette::refreshResults()
{
    m_results->clear();
    m_ids.clear();
    const std::vector<app::content::ObjectSearchHit> hits
        = m_search->search(m_field->text(), static_cast<app::content::ObjectSearchScope>(m_scope->currentIndex()));
    QStringList rows;
    rows.reserve(qsizetype(hits.size()));
    m_ids.reserve(hits.size());
    for (const app::content::ObjectSearchHit &hit : hits) {
        m_ids.push_back(hit.id);
        rows << (hit.snippet.isEmpty() ? hit.name : hit.name + QStringLiteral("  —  ") + hit.snippet);
    }
    // One insertion for all rows: a short query can match thousands.
    m_results->addItems(rows);
    if (!rows.isEmpty())
        m_results->setCurrentRow(0);
}

void CommandPalette::chooseCurrent()
{
    const int row = m_results->currentRow();
    if (row < 0 || row >= int(m_ids.size()))
        return;
    Q_EMIT objectChosen(m_ids[std::size_t(row)]);
    accept();
}

void CommandPalette::moveSelection(int delta)
{
    const int count = m_results->count();
    if (count == 0)
        return;
    m_results->setCurrentRow(std::clamp(m_results->currentRow() + delta, 0, count - 1));
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chooseCurrent();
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
    m_saved->addItem(tr("Saved searches…"));
    for (const core::project::SavedSearch &search : m_workspace->project().savedSearches())
        m_saved->addItem(search.name);
}

void CommandPalette::applySavedSearch(int index)
{
    const std::vector<core::project::SavedSearch> &searches = m_workspace->project().savedSearches();
    if (index < 1 || std::size_t(index - 1) >= searches.size())
        return;
    m_field->setText(searches[std::size_t(index - 1)].query);
}

void CommandPalette::saveSearch()
{
    const QString query = m_field->text().trimmed();
    if (query.isEmpty())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Save Search"), tr("Name:"), QLineEdit::Normal, query, &ok);
    if (!ok || name.trimmed().isEmpty())
        return;
    std::vector<core::project::SavedSearch> searches = m_workspace->project().savedSearches();
    core::project::SavedSearch added;
    added.name = name;
    added.query = query;
    searches.push_back(std::move(added));
    m_workspace->undoStack().push(
        std::make_unique<core::project::SetSavedSearchesCommand>(&m_workspace->project(), std::move(searches)));
    fillSavedSearches();
}

} // namespace iw::desktop::shell
