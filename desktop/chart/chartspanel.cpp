/*
 * Lists the project's charts by title and draws the current one beside the list. A change of row
 * leads to showCurrentChart, which throws the old view away and builds a new one from the model.
 * Creating, editing and deleting go through app operations on the undo stack, after which refresh
 * rebuilds the list and the view. List items carry only the chart's id as text, and the chart is
 * looked up from it when needed. Dialogs run an event loop, so the workspace and the chart are
 * checked again after each one.
 */
#include "desktop/chart/chartspanel.h"

#include "app/content/objectdeletion.h"
#include "app/spreadsheet/chartoperations.h"
#include "app/workspace/workspace.h"
#include "core/chart/chart.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/chart/chartbuilder.h"
#include "desktop/chart/charteditordialog.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/themedicons.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::chart {

using core::chart::Chart;
using core::foundation::ContentId;

ChartsPanel::ChartsPanel(QWidget *parent) : LazyPanel(parent)
{ }

// Creates the widgets and connects the list before the first refresh. Both stacks keep their
// content on page 0 and their notice on page 1, and refresh and showCurrentChart switch them by
// these numbers.
void ChartsPanel::build()
{
    m_list = new QListWidget;
    m_list->setToolTip(tr("Your charts. Select one to view it, or double-click to edit it."));
    m_list->setAccessibleName(tr("Charts"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *empty = new theme::EmptyStateWidget(tr("No charts yet."), tr("New Chart…"));
    connect(empty, &theme::EmptyStateWidget::actionTriggered, this, &ChartsPanel::newChart);
    m_leftPages = new QStackedWidget;
    m_leftPages->addWidget(m_list);
    m_leftPages->addWidget(empty);

    auto *buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](unsigned icon, const QString &toolTip, void (ChartsPanel::*slot)()) {
        QToolButton *button = theme::iconToolButton(icon, toolTip);
        connect(button, &QToolButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    addButton(theme::Add, tr("New Chart…"), &ChartsPanel::newChart);
    addButton(theme::Edit, tr("Edit Chart…"), &ChartsPanel::editChart);
    addButton(theme::Delete, tr("Delete Chart"), &ChartsPanel::deleteChart);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(m_leftPages, 1);
    left->addLayout(buttons);

    m_host = new QWidget;
    m_hostLayout = new QVBoxLayout(m_host);
    m_hostLayout->setContentsMargins(0, 0, 0, 0);
    auto *placeholder = new QLabel(tr("Select or create a chart."));
    placeholder->setAlignment(Qt::AlignCenter);
    m_rightPages = new QStackedWidget;
    m_rightPages->addWidget(m_host);
    m_rightPages->addWidget(placeholder);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(m_rightPages, 2);

    connect(m_list, &QListWidget::currentRowChanged, this, &ChartsPanel::showCurrentChart);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ChartsPanel::editChart);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &ChartsPanel::showContextMenu);

    m_leftPages->setCurrentIndex(1);
    m_rightPages->setCurrentIndex(1);
    // A workspace set before the build was only stored, so its charts are loaded now. The flag
    // tells "set to null" from "not set yet".
    if (m_workspaceGiven)
        refresh();
}

ChartsPanel::~ChartsPanel() = default;

// Before the build only the pointer and the flag are kept, so that handing over a workspace does
// not force the widgets into being.
void ChartsPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_workspaceGiven = true;
    if (isBuilt())
        refresh();
}

// Gives null without a workspace or an item, and callers also take null to mean that the chart is
// gone, so the result must be tested before use.
Chart *ChartsPanel::chartForItem(const QListWidgetItem *item) const
{
    if (!m_workspace || !item)
        return nullptr;
    return m_workspace->project().objectAs<Chart>(ContentId::fromString(item->data(Qt::UserRole).toString()));
}

void ChartsPanel::refresh()
{
    ensureBuilt();
    {
        // Clearing and refilling would otherwise emit currentRowChanged and redraw the chart for
        // passing states. With the list silent, the view is rebuilt once, by the call after this
        // block.
        const QSignalBlocker blocker(m_list);
        // Taken as text before clear(), which deletes the items.
        const QString remembered
            = m_list->currentItem() ? m_list->currentItem()->data(Qt::UserRole).toString() : QString();
        m_list->clear();
        int target = -1;
        if (m_workspace) {
            std::vector<const Chart *> charts;
            const core::project::Project &project = m_workspace->project();
            for (const ContentId &id : project.objectIds()) {
                if (const auto *chart = project.objectAs<Chart>(id))
                    charts.push_back(chart);
            }
            // Titles are compared by the rules of the user's locale. Charts with equal titles may
            // come in any order, as std::sort is not stable.
            std::sort(charts.begin(), charts.end(),
                [](const Chart *a, const Chart *b) { return QString::localeAwareCompare(a->title(), b->title()) < 0; });
            for (const Chart *chart : charts) {
                auto *item = new QListWidgetItem(chart->title(), m_list);
                item->setData(Qt::UserRole, chart->id().toString());
                if (!remembered.isEmpty() && chart->id().toString() == remembered)
                    target = m_list->count() - 1;
            }
        }
        // When the remembered chart is gone, the first row takes over: with "Costs" and "Sales"
        // listed and "Sales" deleted, "Costs" becomes current. An empty list keeps -1, no current
        // row.
        if (target < 0 && m_list->count() > 0)
            target = 0;
        m_list->setCurrentRow(target);
        m_leftPages->setCurrentIndex(m_list->count() == 0 ? 1 : 0);
    }
    showCurrentChart();
}

// Changing the row emits currentRowChanged, which draws the chart. An id that is not in the list
// leaves the selection as it is.
void ChartsPanel::selectChart(ContentId id)
{
    ensureBuilt();
    const QString text = id.toString();
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toString() == text) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

void ChartsPanel::showCurrentChart()
{
    // The pointer must be cleared along with the view, since the early return below would
    // otherwise leave chartView() handing out a deleted object.
    delete m_chartView;
    m_chartView = nullptr;
    const Chart *chart = chartForItem(m_list->currentItem());
    if (!chart) {
        m_rightPages->setCurrentIndex(1);
        return;
    }
    QChart *drawn = buildChart(*chart);
    m_chartView = new QChartView(drawn);
    // buildChart gives the chart to its caller; as a child of the view it goes when the next call
    // deletes the view.
    drawn->setParent(m_chartView);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_hostLayout->addWidget(m_chartView);
    m_rightPages->setCurrentIndex(0);
}

// Asks for a name, opens the editor on a chart that is not yet in the project, then adds it in one
// operation. Cancelling the name prompt ends the command, whereas cancelling the editor still adds
// the chart under that name.
void ChartsPanel::newChart()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(this, tr("New Chart"), tr("Chart name:"), QLineEdit::Normal, QString(), &ok).trimmed();
    // The workspace is tested again because setWorkspace may have run while the prompt was open. A
    // name of nothing but spaces is empty after trimming and counts as cancelling.
    if (!ok || title.isEmpty() || !m_workspace)
        return;
    // The editor opens on the chart before it is added, so that its name and
    // its data come in as one step; cancelled, the chart comes in empty.
    auto chart = std::make_unique<Chart>(ContentId::create(), title);
    ChartEditorDialog dialog(*chart, this);
    if (dialog.exec() == QDialog::Accepted) {
        // An emptied title field keeps the name from the first prompt.
        if (!dialog.title().isEmpty())
            chart->setTitle(dialog.title());
        chart->setKind(dialog.kind());
        chart->setCategories(dialog.categories());
        chart->setSeries(dialog.series());
        chart->setValueAxisTitle(dialog.valueAxisTitle());
        chart->setCategoryAxisTitle(dialog.categoryAxisTitle());
    }
    // The editor was a second event loop, so the earlier test no longer holds.
    if (!m_workspace)
        return;
    // Ownership of the chart passes to the operation; from here on it is known only by the
    // returned id.
    const core::foundation::Result<ContentId> created
        = app::spreadsheet::createChart(m_workspace->undoStack(), m_workspace->project(), std::move(chart));
    if (!created) {
        QMessageBox::warning(this, tr("New Chart"), created.message());
        return;
    }
    // The list must be rebuilt first, as selectChart can find only ids that already have a row.
    refresh();
    selectChart(*created);
}

void ChartsPanel::editChart()
{
    ensureBuilt();
    const Chart *chart = chartForItem(m_list->currentItem());
    if (!chart)
        return;
    // The id is copied before the dialog opens, because the chart pointer may not outlive its
    // event loop.
    const ContentId id = chart->id();
    ChartEditorDialog dialog(*chart, this);
    if (dialog.exec() != QDialog::Accepted || !m_workspace)
        return;
    // The dialog ran an event loop: the chart is looked up again.
    Chart *target = m_workspace->project().objectAs<Chart>(id);
    if (!target)
        return;
    // The dialog's values travel together, so the edit is one undo step. An empty title field
    // stands for the title the chart has now, not the one it had when the dialog opened.
    const app::spreadsheet::ChartValues values { dialog.title().isEmpty() ? target->title() : dialog.title(),
        dialog.kind(), dialog.categories(), dialog.series(), dialog.valueAxisTitle(), dialog.categoryAxisTitle() };
    const core::foundation::Result<void> edited
        = app::spreadsheet::editChart(m_workspace->undoStack(), m_workspace->project(), id, values);
    if (!edited) {
        QMessageBox::warning(this, tr("Edit Chart"), edited.message());
        return;
    }
    // Also needed for the list, since a new title can move the chart to another row; its id keeps
    // it current.
    refresh();
}

void ChartsPanel::deleteChart()
{
    ensureBuilt();
    const Chart *chart = chartForItem(m_list->currentItem());
    if (!chart)
        return;
    // Kept for the lookup after the question, when the pointer may be stale.
    const ContentId id = chart->id();
    // Anything but an explicit Yes, closing the box included, leaves the chart in place.
    if (QMessageBox::question(this, tr("Delete Chart"), tr("Delete the chart \"%1\"?").arg(chart->title()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;
    // The chart may have gone, or the workspace changed, while the question was open; then there
    // is nothing left to delete.
    if (!m_workspace || !m_workspace->project().objectAs<Chart>(id))
        return;
    const auto deleted = app::content::deleteObject(m_workspace->undoStack(), m_workspace->project(), id);
    if (!deleted) {
        QMessageBox::warning(this, tr("Delete Chart"), deleted.message());
        return;
    }
    // The deleted chart's id no longer matches a row, so the first remaining chart becomes
    // current, or the notice pages show if none is left.
    refresh();
}

void ChartsPanel::showContextMenu(const QPoint &position)
{
    // No menu over empty space, where there is no chart to act on.
    if (!m_list->itemAt(position))
        return;
    QMenu menu(this);
    menu.addAction(tr("Edit…"), this, &ChartsPanel::editChart);
    menu.addAction(tr("Delete"), this, &ChartsPanel::deleteChart);
    // The position is in the viewport's coordinates, so the viewport, not the list or the panel,
    // has to map it to the screen.
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::chart
