/*
 * Shows one canvas of the project as a scene of cards and lines, and turns the user's edits into
 * operations on the project that take its undo stack. m_currentCanvasId names the canvas shown;
 * reloadChooser() brings it in line with the project and rebuildScene() then draws it, so where
 * both are needed they run in that order. Most edits end in a rebuild instead of patching single
 * items. Methods that open a dialog look the canvas or workspace up again afterwards, because
 * events still run while it is open. The widgets exist only after build(), hence the ensureBuilt()
 * calls.
 */
#include "desktop/canvas/canvaspanel.h"

#include "app/content/canvasoperations.h"
#include "app/content/displayname.h"
#include "app/content/objectdeletion.h"
#include "app/document/documentoperations.h"
#include "app/workspace/workspace.h"
#include "core/canvas/canvas.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/canvas/canvascarditem.h"
#include "desktop/theme/dialoglayout.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace iw::desktop::canvas {

using core::canvas::Canvas;
using core::document::Document;
using core::foundation::ContentId;

CanvasPanel::CanvasPanel(QWidget *parent) : LazyPanel(parent)
{ }

void CanvasPanel::build()
{
    m_chooser = new QComboBox;
    m_chooser->setToolTip(tr("Choose which research canvas is shown"));
    m_chooser->setAccessibleName(tr("Canvas"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_chooser, 1);
    const auto addButton = [this, row](unsigned icon, const QString &toolTip, void (CanvasPanel::*slot)()) {
        QToolButton *button = theme::iconToolButton(icon, toolTip);
        connect(button, &QToolButton::clicked, this, slot);
        row->addWidget(button);
    };
    addButton(theme::Add, tr("Create a new research canvas"), &CanvasPanel::newCanvas);
    addButton(theme::Edit, tr("Rename the current canvas"), &CanvasPanel::renameCanvas);
    addButton(theme::Delete, tr("Delete the current canvas"), &CanvasPanel::deleteCanvas);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);
    addButton(theme::Add, tr("Add a card: write a new note, or place an existing item"), &CanvasPanel::addCard);
    addButton(theme::Link, tr("Link the two selected cards"), &CanvasPanel::connectSelected);

    m_scene = new QGraphicsScene(this);
    // A fixed rectangle keeps the scroll range from following the items as they are dragged.
    m_scene->setSceneRect(0, 0, 2400, 1600);
    m_view = new QGraphicsView(m_scene);
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setToolTip(tr("Drag cards to arrange them; double-click a card to open it; right-click for actions"));
    m_view->setAccessibleName(tr("Canvas board"));
    auto *remove = new QShortcut(QKeySequence::Delete, m_view);
    // Delete acts only while the view itself has the focus, so it does not take the key from other
    // widgets of the window.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &CanvasPanel::removeSelection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_view, 1);

    connect(m_chooser, &QComboBox::currentIndexChanged, this, &CanvasPanel::onCanvasChosen);
    connect(m_view, &QGraphicsView::customContextMenuRequested, this, &CanvasPanel::showContextMenu);
    // setWorkspace() may have come before the widgets existed; it then only stored its values, and
    // the board is filled here.
    if (m_workspaceGiven) {
        reloadChooser();
        rebuildScene();
    }
}

CanvasPanel::~CanvasPanel()
{
    // The items go before the panel's members they call into.
    if (m_scene)
        m_scene->clear();
}

void CanvasPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_workspaceGiven = true;
    // The id belonged to the previous project. With a null id reloadChooser() falls back to the
    // first canvas of the new one.
    m_currentCanvasId = ContentId();
    if (!isBuilt())
        return;
    reloadChooser();
    rebuildScene();
}

void CanvasPanel::refresh()
{
    ensureBuilt();
    reloadChooser();
    rebuildScene();
}

void CanvasPanel::selectCanvas(ContentId id)
{
    ensureBuilt();
    const int index = m_chooser->findData(id.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The index change signals onCanvasChosen(), which draws the board. If the canvas is already
    // the current one, no signal comes and the scene is left as it is.
    if (index >= 0)
        m_chooser->setCurrentIndex(index);
}

// Looks the canvas up by id on each call instead of keeping a pointer between events. Null means
// no workspace, no chosen canvas or no such canvas in the project, and callers have to test for
// it.
Canvas *CanvasPanel::currentCanvas() const
{
    if (!m_workspace || m_currentCanvasId.isNull())
        return nullptr;
    return m_workspace->project().objectAs<Canvas>(m_currentCanvasId);
}

void CanvasPanel::reloadChooser()
{
    // Without the blocker, clear() and the first addItem() would each reach onCanvasChosen(),
    // which would overwrite m_currentCanvasId before it is looked up below. As the last
    // setCurrentIndex() is silent too, callers must call rebuildScene() themselves when the canvas
    // may have changed.
    const QSignalBlocker blocker(m_chooser);
    m_chooser->clear();
    if (!m_workspace) {
        m_currentCanvasId = ContentId();
        return;
    }
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : project.objectIds()) {
        if (const auto *canvas = project.objectAs<Canvas>(id))
            m_chooser->addItem(QIcon(), canvas->title(), id.toString());
    }
    int index = m_currentCanvasId.isNull()
        ? -1
        : m_chooser->findData(m_currentCanvasId.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The current canvas stays chosen if it is still in the list. If it is gone, the first one
    // takes over, and with an empty list the index is -1 and the id null.
    if (index < 0)
        index = m_chooser->count() > 0 ? 0 : -1;
    m_chooser->setCurrentIndex(index);
    m_currentCanvasId = index < 0 ? ContentId() : ContentId::fromString(m_chooser->itemData(index).toString());
}

void CanvasPanel::onCanvasChosen()
{
    m_currentCanvasId = ContentId::fromString(m_chooser->currentData().toString());
    rebuildScene();
}

QString CanvasPanel::cardSummary(const core::content::ContentObject *object)
{
    // The cast also gives null for a null object, so a card whose object is missing gets an empty
    // summary, like one whose object is not a document.
    const auto *document = dynamic_cast<const Document *>(object);
    if (!document)
        return QString();
    const QString body = document->body().trimmed();
    if (body.isEmpty())
        return QString();
    // A body that starts with a tag is reduced to its text. simplified() then turns line breaks
    // and runs of spaces into single spaces, so the 160 characters are not spent on blanks.
    const QString plain = body.startsWith(u'<') ? QTextDocumentFragment::fromHtml(body).toPlainText() : body;
    return plain.simplified().left(160);
}

QString CanvasPanel::cardTitle(const core::content::ContentObject *object) const
{
    const QString title = app::content::displayName(object);
    return title.isEmpty() ? tr("(missing object)") : title;
}

// Changes the titles in place, so selection, scrolling and a drag in progress survive, which a
// rebuild would not allow for the selection. Ids without a card on this board are skipped, and
// before build() there are no cards to find.
void CanvasPanel::relabel(const std::vector<ContentId> &renamed)
{
    if (!m_workspace)
        return;
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : renamed) {
        if (const auto card = m_cardItems.find(id); card != m_cardItems.end())
            card->second->setTitle(cardTitle(project.object(id)));
    }
}

void CanvasPanel::rebuildScene()
{
    // clear() deletes the items, and both containers hold plain pointers to them, so they are
    // emptied at once, before anything can look an item up. The selection is lost with the items.
    m_scene->clear();
    m_cardItems.clear();
    m_connectionLines.clear();
    const Canvas *canvas = currentCanvas();
    if (!canvas)
        return;
    const core::project::Project &project = m_workspace->project();
    for (const core::canvas::CanvasCard &card : canvas->cards()) {
        // m_cardItems has one entry per object; a second card for the same object would have no
        // entry of its own, so it is not drawn.
        if (m_cardItems.count(card.objectId))
            continue;
        const core::content::ContentObject *object = project.object(card.objectId);
        auto *item = new CanvasCardItem(card.objectId, cardTitle(object), cardSummary(object));
        // Placed before the signals are connected, so setting up the board does not run
        // updateConnectionLines() for each card. One call after the loops sets all the lines.
        item->setPos(card.x, card.y);
        connect(item, &CanvasCardItem::positionChanged, this, &CanvasPanel::updateConnectionLines);
        connect(item, &CanvasCardItem::moved, this, &CanvasPanel::storeDraggedCards);
        connect(item, &CanvasCardItem::activated, this, &CanvasPanel::objectActivated);
        m_scene->addItem(item);
        m_cardItems.emplace(card.objectId, item);
    }
    QPen pen(palette().color(QPalette::Mid), 2.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (const core::canvas::CanvasConnection &connection : canvas->connections()) {
        // A line needs both of its cards; a connection with an end that is not on the board is
        // left out.
        if (!m_cardItems.count(connection.a) || !m_cardItems.count(connection.b))
            continue;
        auto *line = new QGraphicsLineItem;
        line->setPen(pen);
        // Below the cards, which have the default value 0, so a line running from centre to centre
        // is covered by the cards it joins.
        line->setZValue(-1);
        line->setFlag(QGraphicsItem::ItemIsSelectable);
        // Keys 0 and 1 hold the ids of the two ends. updateConnectionLines() and removeSelection()
        // read them back, so the three places must agree.
        line->setData(0, connection.a.toString());
        line->setData(1, connection.b.toString());
        m_scene->addItem(line);
        m_connectionLines.push_back(line);
    }
    updateConnectionLines();
    // A board just chosen opens on its cards, which usually sit near the
    // scene's top-left corner; later rebuilds keep the writer's scrolling.
    if (m_shownCanvasId != m_currentCanvasId) {
        m_shownCanvasId = m_currentCanvasId;
        // An empty board has nothing to scroll to. Otherwise the request stays pending until
        // revealCards() finds the view visible, now or after a later showEvent().
        m_revealCards = !m_cardItems.empty();
        revealCards();
    }
}

void CanvasPanel::revealCards()
{
    // A hidden view has no scroll ranges yet and would centre the scene when
    // first shown, far from the cards: wait until it is on screen.
    if (!m_revealCards || !m_view || !m_view->isVisible())
        return;
    m_revealCards = false;
    m_view->ensureVisible(m_scene->itemsBoundingRect(), 16, 16);
}

void CanvasPanel::showEvent(QShowEvent *event)
{
    theme::LazyPanel::showEvent(event);
    // The view takes its size as the layout settles, after this event.
    QTimer::singleShot(0, this, &CanvasPanel::revealCards);
}

// Runs on each position change of a card and sets every line anew from its ends. Cards at (0, 0)
// and (200, 100) are joined from (86, 46) to (286, 146), half a card's size in from each corner.
void CanvasPanel::updateConnectionLines()
{
    for (QGraphicsLineItem *line : m_connectionLines) {
        const auto a = m_cardItems.find(ContentId::fromString(line->data(0).toString()));
        const auto b = m_cardItems.find(ContentId::fromString(line->data(1).toString()));
        if (a != m_cardItems.end() && b != m_cardItems.end())
            line->setLine(QLineF(a->second->sceneCenter(), b->second->sceneCenter()));
    }
}

void CanvasPanel::addCard()
{
    ensureBuilt();
    const Canvas *canvas = currentCanvas();
    if (!canvas) {
        QMessageBox::information(this, tr("Add Card"), tr("Create or select a canvas first."));
        return;
    }
    // Kept by value, since the canvas pointer may no longer hold once the dialog has run its own
    // event loop.
    const ContentId canvasId = canvas->id();
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Add Card"));
    dialog.resize(420, 460);
    auto *layout = new QVBoxLayout(&dialog);
    theme::applyDialogMargins(layout);
    auto *tabs = new QTabWidget;

    auto *notePage = new QWidget;
    auto *form = new QFormLayout(notePage);
    theme::applyFormLayoutStyle(form);
    auto *titleEdit = new QLineEdit;
    titleEdit->setPlaceholderText(tr("Card title"));
    auto *summaryEdit = new QPlainTextEdit;
    summaryEdit->setPlaceholderText(tr("A short summary (optional)"));
    form->addRow(tr("Title"), titleEdit);
    form->addRow(tr("Summary"), summaryEdit);
    tabs->addTab(notePage, tr("Write a Note"));

    auto *existingPage = new QWidget;
    auto *existingLayout = new QVBoxLayout(existingPage);
    auto *filter = new QLineEdit;
    filter->setClearButtonEnabled(true);
    filter->setPlaceholderText(tr("Filter by name…"));
    auto *list = new QListWidget;
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : project.objectIds()) {
        // A canvas is not offered as a card on itself, nor is an object that already has a card
        // here.
        if (id == canvasId || canvas->hasCard(id))
            continue;
        auto *item = new QListWidgetItem(app::content::displayName(project.object(id)), list);
        item->setData(Qt::UserRole, id.toString());
    }
    if (list->count() == 0) {
        auto *placeholder
            = new QListWidgetItem(tr("Nothing else in the project to add yet — write a note on the other tab."), list);
        // Without flags the line can be neither selected nor made current by a click, so it reads
        // as a hint and not as an item to add.
        placeholder->setFlags(Qt::NoItemFlags);
        filter->setEnabled(false);
    }
    connect(filter, &QLineEdit::textChanged, list, [list](const QString &text) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
        }
    });
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    existingLayout->addWidget(filter);
    existingLayout->addWidget(list, 1);
    tabs->addTab(existingPage, tr("Add Existing Item"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // If another canvas became current while the dialog was open, or none is left, the card is
    // dropped instead of landing on the wrong board.
    Canvas *target = currentCanvas();
    if (!target || target->id() != canvasId)
        return;
    const int n = int(target->cards().size());
    // New cards step down and to the right so that they do not hide each other: the first goes to
    // 32, the fourth to 32 + 22 * 3 = 98, the eighth to 186, and the ninth starts again at 32.
    const double position = 32 + 22 * (n % 8);
    core::foundation::Result<void> added;
    if (tabs->currentWidget() == existingPage) {
        const QListWidgetItem *item = list->currentItem();
        const ContentId id = item ? ContentId::fromString(item->data(Qt::UserRole).toString()) : ContentId();
        if (id.isNull())
            return;
        added
            = app::content::addCard(m_workspace->undoStack(), m_workspace->project(), canvasId, id, position, position);
    } else {
        const QString title = titleEdit->text().trimmed();
        if (title.isEmpty())
            return;
        const core::foundation::Result<ContentId> written = app::content::addNoteCard(m_workspace->undoStack(),
            m_workspace->project(), canvasId, title, summaryEdit->toPlainText(), position, position);
        // The two result types differ, so only the error is carried over; after a success added
        // keeps its default value and no warning is shown.
        if (!written)
            added = written.error();
    }
    if (!added)
        QMessageBox::warning(this, tr("Add Card"), added.message());
    rebuildScene();
}

void CanvasPanel::storeDraggedCards()
{
    const Canvas *canvas = currentCanvas();
    if (!canvas || !m_workspace)
        return;
    // A drag moves every selected card with the one under the mouse, which
    // alone hears the release: the whole drag is stored as one step.
    std::vector<app::content::CardPlace> places;
    // Takes the places of all cards on the board, not only the selected ones; a card that did not
    // move hands in the position it already had.
    for (const core::canvas::CanvasCard &card : canvas->cards()) {
        const auto item = m_cardItems.find(card.objectId);
        if (item != m_cardItems.end())
            places.push_back({ card.objectId, item->second->pos().x(), item->second->pos().y() });
    }
    const core::foundation::Result<void> moved
        = app::content::moveCards(m_workspace->undoStack(), m_workspace->project(), canvas->id(), places);
    // After a success the items already stand where the project has them. After a failure the
    // rebuild puts them back at their stored places.
    if (!moved)
        rebuildScene();
}

// Selected lines are passed over, so callers count cards alone. Qt returns the selection in no
// particular order, so neither id can be taken as the one selected first.
std::vector<ContentId> CanvasPanel::selectedCardIds() const
{
    std::vector<ContentId> ids;
    for (QGraphicsItem *item : m_scene->selectedItems()) {
        if (const auto *card = dynamic_cast<const CanvasCardItem *>(item))
            ids.push_back(card->objectId());
    }
    return ids;
}

void CanvasPanel::connectSelected()
{
    ensureBuilt();
    Canvas *canvas = currentCanvas();
    if (!canvas)
        return;
    const std::vector<ContentId> ids = selectedCardIds();
    if (ids.size() != 2) {
        QMessageBox::information(this, tr("Connect"), tr("Select exactly two cards to connect."));
        return;
    }
    // Which card becomes the first end depends on the order of the selection; the line drawn is
    // the same either way.
    const core::foundation::Result<void> joined
        = app::content::connectCards(m_workspace->undoStack(), m_workspace->project(), canvas->id(), ids[0], ids[1]);
    if (!joined)
        QMessageBox::information(this, tr("Connect"), joined.message());
    rebuildScene();
}

void CanvasPanel::removeSelection()
{
    ensureBuilt();
    Canvas *canvas = currentCanvas();
    if (!canvas)
        return;
    // Read first: the items stay in the scene until the rebuild.
    std::vector<ContentId> cards;
    std::vector<app::content::CardLine> lines;
    // Cards are named by their object and lines by their pair of ends, so nothing handed to the
    // operation points into the scene. Cards and lines go in one call.
    for (QGraphicsItem *item : m_scene->selectedItems()) {
        if (const auto *card = dynamic_cast<const CanvasCardItem *>(item)) {
            cards.push_back(card->objectId());
        } else if (const auto *line = dynamic_cast<const QGraphicsLineItem *>(item)) {
            const ContentId a = ContentId::fromString(line->data(0).toString());
            const ContentId b = ContentId::fromString(line->data(1).toString());
            if (!a.isNull() && !b.isNull())
                lines.push_back({ a, b });
        }
    }
    if (cards.empty() && lines.empty())
        return;
    const core::foundation::Result<void> removed
        = app::content::removeFromCanvas(m_workspace->undoStack(), m_workspace->project(), canvas->id(), cards, lines);
    if (!removed)
        QMessageBox::warning(this, tr("Remove"), removed.message());
    rebuildScene();
}

// A card has no title of its own: this renames the document behind it, so the new name is not
// limited to this board. Objects of other kinds are ignored.
void CanvasPanel::renameCard(ContentId id)
{
    ensureBuilt();
    if (!m_workspace)
        return;
    const auto *document = m_workspace->project().objectAs<Document>(id);
    if (!document)
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(this, tr("Rename Card"), tr("New title:"), QLineEdit::Normal, document->title(), &ok);
    // The workspace may have been closed while the dialog was open. The document pointer is not
    // used again either; the rename goes by id.
    if (!ok || title.isEmpty() || !m_workspace)
        return;
    const core::foundation::Result<void> renamed
        = app::document::renameDocument(m_workspace->undoStack(), m_workspace->project(), id, title);
    if (!renamed) {
        QMessageBox::warning(this, tr("Rename Card"), renamed.message());
        return;
    }
    rebuildScene();
}

void CanvasPanel::newCanvas()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(this, tr("New Canvas"), tr("Canvas title:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || title.isEmpty() || !m_workspace)
        return;
    const core::foundation::Result<ContentId> created
        = app::content::createCanvas(m_workspace->undoStack(), m_workspace->project(), title);
    if (!created) {
        QMessageBox::warning(this, tr("New Canvas"), created.message());
        return;
    }
    // Set before reloadChooser(), which keeps the current id if it finds it in the project; the
    // other way round the previous canvas would stay chosen.
    m_currentCanvasId = *created;
    reloadChooser();
    rebuildScene();
}

void CanvasPanel::renameCanvas()
{
    ensureBuilt();
    const Canvas *canvas = currentCanvas();
    if (!canvas) {
        QMessageBox::information(this, tr("Rename Canvas"), tr("Create or select a canvas first."));
        return;
    }
    bool ok = false;
    const QString title = QInputDialog::getText(
        this, tr("Rename Canvas"), tr("Canvas title:"), QLineEdit::Normal, canvas->title(), &ok);
    const Canvas *target = currentCanvas();
    if (!ok || title.isEmpty() || !target)
        return;
    const core::foundation::Result<void> renamed
        = app::content::renameCanvas(m_workspace->undoStack(), m_workspace->project(), target->id(), title);
    if (!renamed) {
        QMessageBox::warning(this, tr("Rename Canvas"), renamed.message());
        return;
    }
    // The scene does not draw the canvas's own title, so refilling the chooser is enough and the
    // cards keep their selection.
    reloadChooser();
}

void CanvasPanel::deleteCanvas()
{
    ensureBuilt();
    const Canvas *canvas = currentCanvas();
    if (!canvas) {
        QMessageBox::information(this, tr("Delete Canvas"), tr("Create or select a canvas first."));
        return;
    }
    // The question runs an event loop as well, so the id is taken before it and the deletion does
    // not use the canvas pointer.
    const ContentId id = canvas->id();
    if (QMessageBox::question(this, tr("Delete Canvas"), tr("Delete the canvas \"%1\"?").arg(canvas->title()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;
    if (!currentCanvas())
        return;
    const auto deleted = app::content::deleteObject(m_workspace->undoStack(), m_workspace->project(), id);
    if (!deleted) {
        QMessageBox::warning(this, tr("Delete Canvas"), deleted.message());
        return;
    }
    // With no current id reloadChooser() moves on to the first canvas left, or to none, and the
    // rebuild then shows that board or an empty scene.
    m_currentCanvasId = ContentId();
    reloadChooser();
    rebuildScene();
}

void CanvasPanel::showContextMenu(const QPoint &position)
{
    ensureBuilt();
    QMenu menu(this);
    if (!currentCanvas()) {
        menu.addAction(tr("New Canvas…"), this, &CanvasPanel::newCanvas);
        menu.exec(m_view->viewport()->mapToGlobal(position));
        return;
    }
    CanvasCardItem *card = nullptr;
    // items() lists the topmost item first, so of overlapping cards the one in front is taken. If
    // there is no card under the point, the last cast leaves the pointer null.
    for (QGraphicsItem *item : m_view->items(position)) {
        if ((card = dynamic_cast<CanvasCardItem *>(item)))
            break;
    }
    // A right click on an unselected card selects it alone. On a selected card the selection
    // stays, so two chosen cards can still be connected from the menu.
    if (card && !card->isSelected()) {
        m_scene->clearSelection();
        card->setSelected(true);
    }
    if (card) {
        // The actions capture the id and not the item, which a rebuild could delete while the menu
        // is open.
        const ContentId id = card->objectId();
        menu.addAction(tr("Open"), this, [this, id] { Q_EMIT objectActivated(id); });
        if (m_workspace->project().objectAs<Document>(id))
            menu.addAction(tr("Rename Card…"), this, [this, id] { renameCard(id); });
    }
    // Enabled under the same condition that connectSelected() checks, so the menu does not lead to
    // its message about selecting two cards.
    menu.addAction(tr("Connect Selected Cards"), this, &CanvasPanel::connectSelected)
        ->setEnabled(selectedCardIds().size() == 2);
    menu.addAction(tr("Remove Selection"), this, &CanvasPanel::removeSelection)
        ->setEnabled(!m_scene->selectedItems().isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Add Card…"), this, &CanvasPanel::addCard);
    menu.addAction(tr("New Canvas…"), this, &CanvasPanel::newCanvas);
    menu.exec(m_view->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::canvas
