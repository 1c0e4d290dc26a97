/*
 * Shows the project's plot threads as a tree with their scenes, and below it a checklist that puts
 * the current scene on threads or takes it off. The widgets are built late; until then the setters
 * only store their values and refresh returns at once. Edits go through the app::planning
 * functions with the workspace's undo stack, then the panel emits plotThreadsChanged and refills
 * itself from the project. Tree rows carry the thread id under UserRole, and scene rows also the
 * document id under UserRole + 1; the handlers tell the two kinds of row apart by this or by the
 * row's parent.
 */
#include "desktop/manuscript/plotthreadspanel.h"

#include "app/content/displayname.h"
#include "app/document/manuscriptqueries.h"
#include "app/planning/plotoperations.h"
#include "app/planning/plotthreads.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/theme/emptystatewidget.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace iw::desktop::manuscript {

using core::document::Document;
using core::foundation::ContentId;
using core::plot::PlotThread;

// Gives new threads distinct colours in turn and starts over after the last; any int is accepted.
QString defaultThreadColour(int index)
{
    static const char *const colours[]
        = { "#c0392b", "#2980b9", "#27ae60", "#8e44ad", "#d35400", "#16a085", "#f39c12", "#2c3e50" };
    const int count = static_cast<int>(std::size(colours));
    // In C++ the remainder takes the sign of the dividend, so the count is added and the remainder
    // taken again. Index 9 gives 1, "#2980b9"; index -1 gives -1, then 7, "#2c3e50".
    return QString::fromLatin1(colours[((index % count) + count) % count]);
}

QPixmap colourSwatch(const QString &colour)
{
    QColor fill = QColor::fromString(colour);
    // An empty or unreadable colour string gives a grey square instead of an invalid fill.
    if (!fill.isValid())
        fill = QColor::fromString(QStringLiteral("#888888"));
    QPixmap swatch(12, 12);
    swatch.fill(fill);
    return swatch;
}

PlotThreadsPanel::PlotThreadsPanel(QWidget *parent) : LazyPanel(parent)
{ }

// Creates the widgets and wires them. Code that may run earlier has to test isBuilt or call
// ensureBuilt first, as refresh and addThread do; deleteCurrentThread and showContextMenu use the
// tree directly, being connected to it here.
void PlotThreadsPanel::build()
{
    auto *addButton = new QToolButton;
    addButton->setText(tr("+"));
    addButton->setAutoRaise(true);
    addButton->setToolTip(tr("New Thread… — create a plot thread or character arc"));
    addButton->setAccessibleName(tr("New Thread"));
    m_countLabel = new QLabel;
    auto *row = new QHBoxLayout;
    row->addWidget(addButton);
    row->addStretch();
    row->addWidget(m_countLabel);

    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setAccessibleName(tr("Plot threads"));
    auto *empty = new theme::EmptyStateWidget(tr("No plot threads yet."), tr("New Thread…"));
    // The order matters: refresh selects the pages by number, 0 for the tree and 1 for the empty
    // state.
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_tree);
    m_stack->addWidget(empty);

    m_sceneLabel = new QLabel;
    m_sceneLabel->setWordWrap(true);
    m_list = new QListWidget;
    m_list->setToolTip(tr("Threads the selected scene belongs to"));
    m_list->setAccessibleName(tr("Threads of this scene"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_sceneLabel);
    layout->addWidget(m_list, 1);

    connect(addButton, &QToolButton::clicked, this, &PlotThreadsPanel::addThread);
    connect(empty, &theme::EmptyStateWidget::actionTriggered, this, &PlotThreadsPanel::addThread);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &PlotThreadsPanel::showContextMenu);
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_tree);
    // Limits the key to the moments when the tree itself has the focus, so Delete pressed in the
    // checklist or elsewhere in the window removes no thread.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &PlotThreadsPanel::deleteCurrentThread);
    // Thread rows store nothing under UserRole + 1; the null test leaves a double click on them to
    // the tree's own expanding and collapsing.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const ContentId id = ContentId::fromString(item->data(0, Qt::UserRole + 1).toString());
        if (!id.isNull())
            Q_EMIT objectActivated(id);
    });
    // itemChanged reports any change to an item, not only a click on its box, which is why refresh
    // silences the list while filling it.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        setSceneThread(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    });
    // While the panel was unbuilt the setters only stored the workspace and scene; this is what
    // brings them on screen.
    refresh();
}

PlotThreadsPanel::~PlotThreadsPanel() = default;

void PlotThreadsPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

void PlotThreadsPanel::setCurrentScene(ContentId id)
{
    m_currentScene = id;
    refresh();
}

// The result points into the project's own vector, so it must not be used after threads were added
// or removed. The edits below therefore pass on the id, not the pointer.
const PlotThread *PlotThreadsPanel::findThread(const QString &threadId) const
{
    if (!m_workspace || threadId.isEmpty())
        return nullptr;
    for (const PlotThread &thread : m_workspace->project().plotThreads()) {
        if (thread.id == threadId)
            return &thread;
    }
    return nullptr;
}

// A thread "Revenge" of the character "Mara" reads "Revenge  (arc: Mara)"; without a character it
// is just "Revenge". If the character's id no longer leads to an entity, a question mark takes the
// name's place.
QString PlotThreadsPanel::threadLabel(const core::project::Project &project, const PlotThread &thread)
{
    const QString label = thread.name.isEmpty() ? tr("(unnamed thread)") : thread.name;
    if (thread.characterId.isNull())
        return label;
    const auto *character = project.objectAs<core::entity::Entity>(thread.characterId);
    // Both values go into one arg call, which fills the places in a single pass; with chained
    // calls, a "%2" typed into a thread's name would be taken for a place to fill.
    return tr("%1  (arc: %2)").arg(label, character ? character->name() : QStringLiteral("?"));
}

// Rewrites the labels of threads whose character is among the ids, keeping the tree's selection
// and folding, which a refresh would lose. The ids must be sorted for the binary search. The
// checklist shows thread names without characters and needs no change here.
void PlotThreadsPanel::relabel(const std::vector<ContentId> &ids)
{
    if (!isBuilt() || !m_workspace)
        return;
    const core::project::Project &project = m_workspace->project();
    // The tree holds a row per thread, in the project's order.
    const std::vector<PlotThread> &threads = project.plotThreads();
    // Rows are matched to threads by position alone. If the numbers differ, the tree is out of
    // date and positions mean nothing, so everything is rebuilt.
    if (m_tree->topLevelItemCount() != static_cast<int>(threads.size())) {
        refresh();
        return;
    }
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        const PlotThread &thread = threads[static_cast<std::size_t>(row)];
        if (std::binary_search(ids.begin(), ids.end(), thread.characterId))
            m_tree->topLevelItem(row)->setText(0, threadLabel(project, thread));
    }
}

// Clears and refills the tree, the count and the checklist from the project. All items are deleted
// on the way, so it must not run directly inside a signal of one of them; setSceneThread queues it
// for that reason.
void PlotThreadsPanel::refresh()
{
    // Building fills the panel from what is current then.
    if (!isBuilt())
        return;
    m_tree->clear();
    // Filling the list sets data and check states on items already in it, and each would emit
    // itemChanged and end in setSceneThread as if the writer had clicked. The blocker lasts until
    // the function returns, early returns included.
    const QSignalBlocker blockList(m_list);
    m_list->clear();
    if (!m_workspace) {
        m_sceneLabel->clear();
        m_countLabel->clear();
        m_stack->setCurrentIndex(1);
        return;
    }
    const core::project::Project &project = m_workspace->project();
    const std::vector<PlotThread> &threads = project.plotThreads();
    for (const PlotThread &thread : threads) {
        auto *threadItem = new QTreeWidgetItem(m_tree, { threadLabel(project, thread) });
        threadItem->setIcon(0, QIcon(colourSwatch(thread.color)));
        threadItem->setData(0, Qt::UserRole, thread.id);
        // A scene on two threads gets a row under each of them.
        for (const Document *document : app::document::documentsInPlotThread(project, thread.id)) {
            auto *sceneItem = new QTreeWidgetItem(
                threadItem, { document->title().isEmpty() ? tr("(untitled)") : document->title() });
            // A scene row carries the thread's id too, so an id under UserRole does not prove that
            // a row is a thread.
            sceneItem->setData(0, Qt::UserRole, thread.id);
            sceneItem->setData(0, Qt::UserRole + 1, document->id().toString());
        }
    }
    m_tree->expandAll();
    m_stack->setCurrentIndex(threads.empty() ? 1 : 0);

    const int untagged = static_cast<int>(app::document::untaggedScenes(project).size());
    m_countLabel->setText(
        untagged > 0 ? tr("%n untagged scene(s)", nullptr, untagged) : tr("All scenes are on a thread"));

    // Null when nothing is current or the current object is not a document, such as an entity. The
    // list, already emptied, is then disabled as well.
    const auto *scene = project.objectAs<Document>(m_currentScene);
    if (!scene) {
        m_sceneLabel->setText(tr("Select a scene to set its threads."));
        m_list->setEnabled(false);
        return;
    }
    m_sceneLabel->setText(tr("This scene: %1").arg(scene->title().isEmpty() ? tr("(untitled)") : scene->title()));
    m_list->setEnabled(true);
    const std::vector<QString> &tags = scene->plotThreadIds();
    // Goes through the project's threads, not the scene's tags, so unticked threads are offered
    // too and the order matches the tree.
    for (const PlotThread &thread : threads) {
        auto *item = new QListWidgetItem(
            QIcon(colourSwatch(thread.color)), thread.name.isEmpty() ? tr("(unnamed thread)") : thread.name, m_list);
        item->setData(Qt::UserRole, thread.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(std::find(tags.begin(), tags.end(), thread.id) != tags.end() ? Qt::Checked : Qt::Unchecked);
    }
}

// Shared ending of adding, editing and deleting. A failure shows its message and leaves the panel
// alone; success tells listeners and rebuilds at once, which works because these callers are not
// inside a signal of the checklist's items.
void PlotThreadsPanel::afterThreadChange(const core::foundation::Result<void> &done, const QString &title)
{
    if (!done) {
        QMessageBox::information(this, title, done.message());
        return;
    }
    Q_EMIT plotThreadsChanged();
    refresh();
}

void PlotThreadsPanel::addThread()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    bool ok = false;
    const QString name
        = QInputDialog::getText(this, tr("New Plot Thread"), tr("Thread name:"), QLineEdit::Normal, QString(), &ok)
              .trimmed();
    if (!ok || name.isEmpty())
        return;
    app::planning::PlotThreadChanges changes;
    // The number of existing threads serves as the index: with two threads the new one gets index
    // 2, "#27ae60", and the ninth starts again with the first colour.
    changes.color = defaultThreadColour(static_cast<int>(m_workspace->project().plotThreads().size()));
    const core::foundation::Result<QString> created
        = app::planning::createPlotThread(m_workspace->undoStack(), m_workspace->project(), name, changes);
    // afterThreadChange needs only success or the error, so the new thread's id is dropped here.
    afterThreadChange(created ? core::foundation::Result<void>() : created.error(), tr("New Plot Thread"));
}

void PlotThreadsPanel::renameThread(const QString &threadId)
{
    ensureBuilt();
    const PlotThread *thread = findThread(threadId);
    if (!thread)
        return;
    bool ok = false;
    const QString name
        = QInputDialog::getText(this, tr("Rename Thread"), tr("Thread name:"), QLineEdit::Normal, thread->name, &ok)
              .trimmed();
    // Cancelling, a blank name and an unchanged name all end here, so none of them leaves an undo
    // step.
    if (!ok || name.isEmpty() || name == thread->name)
        return;
    app::planning::PlotThreadChanges changes;
    changes.name = name;
    afterThreadChange(
        app::planning::editPlotThread(m_workspace->undoStack(), m_workspace->project(), threadId, changes),
        tr("Rename Thread"));
}

void PlotThreadsPanel::setThreadColour(const QString &threadId)
{
    ensureBuilt();
    const PlotThread *thread = findThread(threadId);
    if (!thread)
        return;
    const QColor chosen = QColorDialog::getColor(QColor::fromString(thread->color), this, tr("Thread Colour"));
    // A cancelled colour dialog returns an invalid colour. The comparison uses the same "#rrggbb"
    // form that is stored below, so picking the present colour again changes nothing.
    if (!chosen.isValid() || chosen.name(QColor::HexRgb) == thread->color)
        return;
    app::planning::PlotThreadChanges changes;
    changes.color = chosen.name(QColor::HexRgb);
    afterThreadChange(
        app::planning::editPlotThread(m_workspace->undoStack(), m_workspace->project(), threadId, changes),
        tr("Thread Colour"));
}

// Offers every entity of the project plus an entry for none. The names shown and the ids are two
// parallel lists, and the choice is traced back from its text to a position and from there to an
// id.
void PlotThreadsPanel::setThreadCharacter(const QString &threadId)
{
    ensureBuilt();
    const PlotThread *thread = findThread(threadId);
    if (!thread)
        return;
    const core::project::Project &project = m_workspace->project();
    QStringList names;
    std::vector<ContentId> ids;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get())) {
            names.append(entity->name().isEmpty() ? tr("(unnamed)") : entity->name());
            ids.push_back(id);
        }
    }
    // The dialog returns text only, so equal names have to be made distinct: with two entities
    // called "Anna", the lookup below would otherwise find the first one whichever was picked.
    // Number and order must stay as they were, or names and ids drift apart.
    QStringList choices = app::content::disambiguateNames(names);
    choices.prepend(tr("(none — plain plot line)"));
    // Puts a null id in front to match the entry for none, so that position 0 means no character
    // in both lists.
    ids.insert(ids.begin(), ContentId());
    // Stays 0, the entry for none, also when the thread's character is no longer among the
    // project's entities.
    int current = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == thread->characterId)
            current = static_cast<int>(i);
    }
    bool ok = false;
    const QString picked
        = QInputDialog::getItem(this, tr("Character Arc"), tr("Belongs to character:"), choices, current, false, &ok);
    if (!ok)
        return;
    const qsizetype index = choices.indexOf(picked);
    const ContentId character = index >= 0 ? ids[static_cast<std::size_t>(index)] : ContentId();
    if (character == thread->characterId)
        return;
    app::planning::PlotThreadChanges changes;
    changes.character = character;
    afterThreadChange(
        app::planning::editPlotThread(m_workspace->undoStack(), m_workspace->project(), threadId, changes),
        tr("Character Arc"));
}

void PlotThreadsPanel::deleteThread(const QString &threadId)
{
    ensureBuilt();
    if (!m_workspace || threadId.isEmpty())
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Delete Thread"),
        tr("Delete this plot thread? It is removed from every scene tagged with it. This cannot be redone across a "
           "reload."),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The thread goes with every tag of it, on scenes and on any other
    // object, as one step.
    const core::foundation::Result<int> deleted
        = app::planning::deletePlotThread(m_workspace->undoStack(), m_workspace->project(), threadId);
    afterThreadChange(deleted ? core::foundation::Result<void>() : deleted.error(), tr("Delete Thread"));
}

// Scene rows are refused by their parent. They carry their thread's id as well, so without that
// test pressing Delete on a scene would offer to delete the whole thread.
void PlotThreadsPanel::deleteCurrentThread()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || item->parent())
        return;
    deleteThread(item->data(0, Qt::UserRole).toString());
}

// Called from the checklist while the item is still emitting its signal, so both outcomes queue
// their refresh. It reports failures itself instead of using afterThreadChange, which would
// rebuild at once.
void PlotThreadsPanel::setSceneThread(const QString &threadId, bool checked)
{
    ensureBuilt();
    if (!m_workspace || threadId.isEmpty())
        return;
    if (!m_workspace->project().objectAs<Document>(m_currentScene))
        return;
    const core::foundation::Result<void> done = app::planning::setPlotThreadTag(
        m_workspace->undoStack(), m_workspace->project(), m_currentScene, threadId, checked);
    if (!done) {
        QMessageBox::information(this, tr("Plot Threads"), done.message());
        // By now the box already shows the refused state; the rebuild sets it back to what the
        // project holds.
        QMetaObject::invokeMethod(this, &PlotThreadsPanel::refresh, Qt::QueuedConnection);
        return;
    }
    Q_EMIT plotThreadsChanged();
    // The rebuild deletes the item whose signal brought us here: it waits
    // until control is back in the event loop.
    QMetaObject::invokeMethod(this, &PlotThreadsPanel::refresh, Qt::QueuedConnection);
}

void PlotThreadsPanel::showContextMenu(const QPoint &position)
{
    QMenu menu(this);
    connect(menu.addAction(tr("New Thread…")), &QAction::triggered, this, &PlotThreadsPanel::addThread);
    const QTreeWidgetItem *item = m_tree->itemAt(position);
    if (item) {
        // The ids are copied out of the row before the menu opens, because a chosen action can
        // rebuild the tree and delete the item. The callables capture these copies.
        const ContentId document = ContentId::fromString(item->data(0, Qt::UserRole + 1).toString());
        const QString threadId = item->data(0, Qt::UserRole).toString();
        // The document id is tested first, since scene rows hold a thread id too and would
        // otherwise get the menu of a thread. On empty space the menu offers only a new thread.
        if (!document.isNull()) {
            connect(menu.addAction(tr("Open Scene")), &QAction::triggered, this,
                [this, document] { Q_EMIT objectActivated(document); });
        } else if (!threadId.isEmpty()) {
            connect(
                menu.addAction(tr("Rename…")), &QAction::triggered, this, [this, threadId] { renameThread(threadId); });
            connect(menu.addAction(tr("Set Colour…")), &QAction::triggered, this,
                [this, threadId] { setThreadColour(threadId); });
            connect(menu.addAction(tr("Character Arc…")), &QAction::triggered, this,
                [this, threadId] { setThreadCharacter(threadId); });
            menu.addSeparator();
            connect(
                menu.addAction(tr("Delete")), &QAction::triggered, this, [this, threadId] { deleteThread(threadId); });
        }
    }
    // For a scroll area the requested position is relative to the viewport, not the tree's frame,
    // so it is mapped from there. exec returns only after the menu has closed, which keeps the
    // local menu alive while it is in use.
    menu.exec(m_tree->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::manuscript
