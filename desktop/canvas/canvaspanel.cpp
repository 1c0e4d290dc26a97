#include "desktop/canvas/canvaspanel.h"

#include "app/content/displayname.h"
#include "app/workspace/workspace.h"
#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/compositecommand.h"
#include "core/undo/undostack.h"
#include "desktop/canvas/canvascarditem.h"
#include "desktop/theme/dialoglayout.h"
#include "desktop/theme/themedicons.h"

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
    m_scene->setSceneRect(0, 0, 2400, 1600);
    m_view = new QGraphicsView(m_scene);
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setToolTip(tr("Drag cards to arrange them; double-click a card to open it; right-click for actions"));
    m_view->setAccessibleName(tr("Canvas board"));
    auto *remove = new QShortcut(QKeySequence::Delete, m_view);
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &CanvasPanel::removeSelection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_view, 1);

    connect(m_chooser, &QComboBox::currentIndexChanged, this, &CanvasPanel::onCanvasChosen);
    connect(m_view, &QGraphicsView::customContextMenuRequested, this, &CanvasPanel::showContextMenu);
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
    if (index >= 0)
        m_chooser->setCurrentIndex(index);
}

Canvas *CanvasPanel::currentCanvas() const
{
    if (!m_workspace || m_currentCanvasId.isNull())
        return nullptr;
    return m_workspace->project().objectAs<Canvas>(m_currentCanvasId);
}

void CanvasPanel::reloadChooser()
{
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
    const auto *document = dynamic_cast<const Document *>(object);
    if (!document)
        return QString();
    const QString body = document->body().trimmed();
    if (body.isEmpty())
        return QString();
    const QString plain = body.startsWith(u'<') ? QTextDocumentFragment::fromHtml(body).toPlainText() : body;
    return plain.simplified().left(160);
}

void CanvasPanel::rebuildScene()
{
    m_scene->clear();
    m_cardItems.clear();
    m_connectionLines.clear();
    const Canvas *canvas = currentCanvas();
    if (!canvas)
        return;
    const core::project::Project &project = m_workspace->project();
    for (const core::canvas::CanvasCard &card : canvas->cards()) {
        if (m_cardItems.count(card.objectId))
            continue;
        const core::content::ContentObject *object = project.object(card.objectId);
        QString title = app::content::displayName(object);
        if (title.isEmpty())
            title = tr("(missing object)");
        auto *item = new CanvasCardItem(card.objectId, title, cardSummary(object));
        item->setPos(card.x, card.y);
        connect(item, &CanvasCardItem::positionChanged, this, &CanvasPanel::updateConnectionLines);
        connect(item, &CanvasCardItem::moved, this, [this](ContentId id, QPointF position) {
            if (Canvas *target = currentCanvas()) {
                m_workspace->undoStack().push(
                    std::make_unique<core::canvas::SetCanvasCardCommand>(target, id, position.x(), position.y()));
            }
        });
        connect(item, &CanvasCardItem::activated, this, &CanvasPanel::objectActivated);
        m_scene->addItem(item);
        m_cardItems.emplace(card.objectId, item);
    }
    QPen pen(palette().color(QPalette::Mid), 2.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (const core::canvas::CanvasConnection &connection : canvas->connections()) {
        if (!m_cardItems.count(connection.a) || !m_cardItems.count(connection.b))
            continue;
        auto *line = new QGraphicsLineItem;
        line->setPen(pen);
        line->setZValue(-1);
        line->setFlag(QGraphicsItem::ItemIsSelectable);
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
        if (!m_cardItems.empty())
            m_view->ensureVisible(m_scene->itemsBoundingRect(), 16, 16);
    }
}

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
        if (id == canvasId || canvas->hasCard(id))
            continue;
        auto *item = new QListWidgetItem(app::content::displayName(project.object(id)), list);
        item->setData(Qt::UserRole, id.toString());
    }
    if (list->count() == 0) {
        auto *placeholder
            = new QListWidgetItem(tr("Nothing else in the project to add yet — write a note on the other tab."), list);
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
    Canvas *target = currentCanvas();
    if (!target || target->id() != canvasId)
        return;
    const int n = int(target->cards().size());
    const double position = 32 + 22 * (n % 8);
    if (tabs->currentWidget() == existingPage) {
        const QListWidgetItem *item = list->currentItem();
        const ContentId id = item ? ContentId::fromString(item->data(Qt::UserRole).toString()) : ContentId();
        if (id.isNull())
            return;
        m_workspace->undoStack().push(
            std::make_unique<core::canvas::SetCanvasCardCommand>(target, id, position, position));
    } else {
        const QString title = titleEdit->text().trimmed();
        if (title.isEmpty())
            return;
        auto note = std::make_unique<Document>(ContentId::create(), core::document::DocumentKind::note, title);
        note->setBody(summaryEdit->toPlainText());
        const ContentId noteId = note->id();
        auto composite = std::make_unique<core::undo::CompositeCommand>(tr("Add Card"));
        composite->addChild(
            std::make_unique<core::content::AddObjectCommand>(&m_workspace->project(), std::move(note)));
        composite->addChild(std::make_unique<core::canvas::SetCanvasCardCommand>(target, noteId, position, position));
        m_workspace->undoStack().push(std::move(composite));
    }
    rebuildScene();
}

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
    m_workspace->undoStack().push(std::make_unique<core::canvas::AddCanvasConnectionCommand>(canvas, ids[0], ids[1]));
    rebuildScene();
}

void CanvasPanel::removeSelection()
{
    ensureBuilt();
    Canvas *canvas = currentCanvas();
    if (!canvas)
        return;
    // Read first: the items stay in the scene until the rebuild.
    std::vector<std::unique_ptr<core::undo::Command>> removals;
    for (QGraphicsItem *item : m_scene->selectedItems()) {
        if (const auto *card = dynamic_cast<const CanvasCardItem *>(item)) {
            removals.push_back(std::make_unique<core::canvas::RemoveCanvasCardCommand>(canvas, card->objectId()));
        } else if (const auto *line = dynamic_cast<const QGraphicsLineItem *>(item)) {
            const ContentId a = ContentId::fromString(line->data(0).toString());
            const ContentId b = ContentId::fromString(line->data(1).toString());
            if (!a.isNull() && !b.isNull())
                removals.push_back(std::make_unique<core::canvas::RemoveCanvasConnectionCommand>(canvas, a, b));
        }
    }
    if (removals.empty())
        return;
    for (std::unique_ptr<core::undo::Command> &removal : removals)
        m_workspace->undoStack().push(std::move(removal));
    rebuildScene();
}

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
    if (!ok || title.isEmpty() || !m_workspace)
        return;
    auto *target = m_workspace->project().objectAs<Document>(id);
    if (!target || title == target->title())
        return;
    m_workspace->undoStack().push(std::make_unique<core::document::SetDocumentTitleCommand>(target, title));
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
    auto canvas = std::make_unique<Canvas>(ContentId::create(), title);
    const ContentId id = canvas->id();
    m_workspace->undoStack().push(
        std::make_unique<core::content::AddObjectCommand>(&m_workspace->project(), std::move(canvas)));
    m_currentCanvasId = id;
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
    Canvas *target = currentCanvas();
    if (!ok || title.isEmpty() || !target || title == target->title())
        return;
    m_workspace->undoStack().push(std::make_unique<core::canvas::SetCanvasTitleCommand>(target, title));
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
    const ContentId id = canvas->id();
    if (QMessageBox::question(this, tr("Delete Canvas"), tr("Delete the canvas \"%1\"?").arg(canvas->title()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;
    if (!currentCanvas())
        return;
    m_workspace->undoStack().push(std::make_unique<core::content::RemoveObjectCommand>(&m_workspace->project(), id));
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
    for (QGraphicsItem *item : m_view->items(position)) {
        if ((card = dynamic_cast<CanvasCardItem *>(item)))
            break;
    }
    if (card && !card->isSelected()) {
        m_scene->clearSelection();
        card->setSelected(true);
    }
    if (card) {
        const ContentId id = card->objectId();
        menu.addAction(tr("Open"), this, [this, id] { Q_EMIT objectActivated(id); });
        if (m_workspace->project().objectAs<Document>(id))
            menu.addAction(tr("Rename Card…"), this, [this, id] { renameCard(id); });
    }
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
