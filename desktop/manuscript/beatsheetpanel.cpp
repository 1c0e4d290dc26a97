/*
 * Shows a story template as a table of beats and turns the writer's choices into undoable changes
 * of the project's beat sheet. The combo box and the context menu lead to applyTemplate,
 * assignCurrentScene and clearBeat, which pass the outcome to afterSheetChange; that reports a
 * failure, or announces the change and queues refresh. refresh reads the sheet back from the
 * project, so an edit never patches the table itself. The widgets exist only once build has run,
 * and m_populating keeps refresh's own combo box changes from being taken for a choice.
 */
#include "desktop/manuscript/beatsheetpanel.h"

#include "app/planning/beattemplates.h"
#include "app/planning/plotoperations.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace iw::desktop::manuscript {

using core::document::Document;
using core::foundation::ContentId;
using core::plot::BeatSheet;

BeatSheetPanel::BeatSheetPanel(QWidget *parent) : LazyPanel(parent)
{ }

void BeatSheetPanel::build()
{
    m_combo = new QComboBox;
    m_combo->setToolTip(tr("The story-structure template to plot against"));
    m_combo->setAccessibleName(tr("Structure"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Structure:")));
    row->addWidget(m_combo, 1);

    m_table = new QTreeWidget;
    m_table->setColumnCount(3);
    m_table->setHeaderLabels({ tr("Beat"), tr("Target"), tr("Scene") });
    m_table->setRootIsDecorated(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setAccessibleName(tr("Beats"));
    m_sceneLabel = new QLabel;
    m_sceneLabel->setWordWrap(true);
    m_summaryLabel = new QLabel;

    // The widgets above were made without a parent; the layout installed on the panel makes the
    // panel their owner.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_sceneLabel);
    layout->addWidget(m_summaryLabel);

    // The signal also comes for changes made in code, so without the flag the clear, addItem and
    // setCurrentIndex calls in refresh would reach applyTemplate and alter the project.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_populating)
            applyTemplate(m_combo->currentData(Qt::UserRole).toString());
    });
    // A row gets an id under Qt::UserRole + 1 only when its beat has a document, so the null check
    // leaves a double click on an unassigned row without effect.
    connect(m_table, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const ContentId id = ContentId::fromString(item->data(0, Qt::UserRole + 1).toString());
        if (!id.isNull())
            Q_EMIT objectActivated(id);
    });
    connect(m_table, &QTreeWidget::customContextMenuRequested, this, &BeatSheetPanel::showContextMenu);
    if (m_refreshWanted)
        refresh();
}

BeatSheetPanel::~BeatSheetPanel() = default;

void BeatSheetPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

void BeatSheetPanel::setCurrentObject(ContentId id)
{
    m_currentObject = id;
    refresh();
}

void BeatSheetPanel::refresh()
{
    // Building fills the panel from what is current then.
    if (!isBuilt()) {
        m_refreshWanted = true;
        return;
    }
    // Must be set before the first change to the combo box and cleared on both ways out, the
    // return without a workspace included; left set, the box would ignore the writer's choices.
    m_populating = true;
    m_combo->clear();
    m_combo->addItem(tr("(no structure)"), QString());
    for (const app::planning::BeatTemplate &beatTemplate : app::planning::beatTemplates())
        m_combo->addItem(app::planning::beatTemplateText(beatTemplate.name), beatTemplate.id);
    m_table->clear();
    if (!m_workspace) {
        m_populating = false;
        m_sceneLabel->clear();
        m_summaryLabel->clear();
        return;
    }
    const core::project::Project &project = m_workspace->project();
    const BeatSheet &sheet = project.beatSheet();
    // Entry 0, "(no structure)", stays selected when no entry from 1 on matches, so a sheet with
    // an unknown template id looks like one without a template.
    int selected = 0;
    for (int index = 1; index < m_combo->count(); ++index) {
        if (m_combo->itemData(index).toString() == sheet.templateId)
            selected = index;
    }
    m_combo->setCurrentIndex(selected);
    m_populating = false;

    if (const app::planning::BeatTemplate *beatTemplate = app::planning::findBeatTemplate(sheet.templateId)) {
        for (const app::planning::Beat &beat : beatTemplate->beats) {
            auto *item = new QTreeWidgetItem(m_table);
            item->setText(0, app::planning::beatTemplateText(beat.title));
            item->setToolTip(0, app::planning::beatTemplateText(beat.description));
            // Three significant digits without trailing zeros: 50 gives "50%", 12.5 gives "12.5%"
            // and 33.333 gives "33.3%".
            item->setText(1, tr("%1%").arg(QString::number(beat.position, 'g', 3)));
            // The title as the template holds it, not the text shown in the column, is the key
            // that beatDocument, assignBeat and clearBeat take; the context menu reads it back
            // from here.
            item->setData(0, Qt::UserRole, beat.title);
            if (const Document *document = app::planning::beatDocument(project, beat.title)) {
                item->setText(2, document->title().isEmpty() ? tr("(untitled)") : document->title());
                item->setData(0, Qt::UserRole + 1, document->id().toString());
            } else {
                item->setText(2, tr("— unassigned —"));
            }
        }
        m_table->resizeColumnToContents(0);
        const int total = static_cast<int>(beatTemplate->beats.size());
        // Counted from what is missing: with 15 beats of which 4 are unfilled, the label says 11
        // of 15.
        const int filled = total - static_cast<int>(app::planning::unfilledBeats(project, *beatTemplate).size());
        m_summaryLabel->setText(tr("%1 of %2 beats filled").arg(QString::number(filled), QString::number(total)));
    } else {
        m_summaryLabel->setText(tr("No structure template applied. Choose one above."));
    }

    if (const auto *document = project.objectAs<Document>(m_currentObject))
        m_sceneLabel->setText(
            tr("This scene: %1").arg(document->title().isEmpty() ? tr("(untitled)") : document->title()));
    else
        m_sceneLabel->setText(tr("Select a scene, then assign it to a beat."));
}

void BeatSheetPanel::applyTemplate(const QString &templateId)
{
    ensureBuilt();
    if (!m_workspace)
        return;
    // The assignments of the beats the new template shares are kept.
    afterSheetChange(app::planning::applyBeatTemplate(m_workspace->undoStack(), m_workspace->project(), templateId));
}

// Does nothing, without a message, when the current object is not a Document; the menu entry tests
// only for a null id, so this check has to stay.
void BeatSheetPanel::assignCurrentScene(const QString &beatName)
{
    ensureBuilt();
    if (!m_workspace || beatName.isEmpty() || !m_workspace->project().objectAs<Document>(m_currentObject))
        return;
    afterSheetChange(
        app::planning::assignBeat(m_workspace->undoStack(), m_workspace->project(), beatName, m_currentObject));
}

void BeatSheetPanel::clearBeat(const QString &beatName)
{
    ensureBuilt();
    if (!m_workspace || beatName.isEmpty())
        return;
    afterSheetChange(app::planning::clearBeat(m_workspace->undoStack(), m_workspace->project(), beatName));
}

// A failure leaves the table as it is and sends no signal. After a success, slots connected
// directly to beatSheetChanged run before the table is rebuilt, so they should read the project
// rather than the rows.
void BeatSheetPanel::afterSheetChange(const core::foundation::Result<void> &done)
{
    if (!done) {
        QMessageBox::information(this, tr("Beat Sheet"), done.message());
        return;
    }
    Q_EMIT beatSheetChanged();
    // The combo box's own signal may have brought us here: its refill waits
    // until control is back in the event loop.
    QMetaObject::invokeMethod(this, &BeatSheetPanel::refresh, Qt::QueuedConnection);
}

void BeatSheetPanel::showContextMenu(const QPoint &position)
{
    const QTreeWidgetItem *item = m_table->itemAt(position);
    if (!item)
        return;
    // Copied out of the row before the menu opens: exec runs an event loop in which a queued
    // refresh can delete the item, so the actions must not hold on to it.
    const QString beatName = item->data(0, Qt::UserRole).toString();
    const ContentId document = ContentId::fromString(item->data(0, Qt::UserRole + 1).toString());
    QMenu menu(this);
    QAction *assign = menu.addAction(tr("Assign Current Scene"));
    assign->setEnabled(!m_currentObject.isNull());
    connect(assign, &QAction::triggered, this, [this, beatName] { assignCurrentScene(beatName); });
    if (!document.isNull()) {
        connect(menu.addAction(tr("Open Scene")), &QAction::triggered, this,
            [this, document] { Q_EMIT objectActivated(document); });
        connect(menu.addAction(tr("Clear")), &QAction::triggered, this, [this, beatName] { clearBeat(beatName); });
    }
    menu.exec(m_table->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::manuscript
