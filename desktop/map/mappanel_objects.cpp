/*
 * Carries the user's edits of pins, regions and tokens from the map panel into the project. An
 * edit that asks something first looks up the current map and checks the index, runs its dialog or
 * question, then looks up and checks again before it calls an app::map operation with the project
 * and the undo stack. finishEdit() ends each edit by showing a refusal, if there is one, and
 * reloading the panel. The context menus lead back into these methods or emit objectActivated(),
 * and openRegionLink() changes which map is shown without editing anything.
 */
#include "desktop/map/mappanel.h"

#include "app/library/mountedlibraries.h"
#include "app/map/mapobjectoperations.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "desktop/map/mappindialog.h"
#include "desktop/map/mapregiondialog.h"
#include "desktop/map/mapview.h"

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

// The editing of a map's pins, regions and tokens: each change is one map
// operation, named by the item's index in its list.
namespace iw::desktop::map {

using core::foundation::ContentId;
using core::map::MapPoint;

namespace {

// The sign is tested before the cast, because -1 as a std::size_t would be a huge number. With
// three items, 0 to 2 pass while -1 and 3 fail; an empty list refuses every index.
bool within(int index, std::size_t size)
{
    return index >= 0 && std::size_t(index) < size;
}

// Anything but an explicit Yes counts as no, so closing the box with Escape leaves the item alone.
bool askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        == QMessageBox::Yes;
}

const char kTokenColourProperty[] = "tokenColor";

// The button itself holds the chosen colour: the property is the value editToken() reads back, and
// the style sheet only paints it. Both have to be set together, or the user would see one colour
// and store another.
void showColour(QPushButton *button, const QColor &colour)
{
    button->setProperty(kTokenColourProperty, colour);
    button->setStyleSheet(QStringLiteral("background-color:%1").arg(colour.name()));
}

// Reduces a result of whatever type to the text finishEdit() expects, where an empty string stands
// for success.
template <typename T> QString refusalOf(const core::foundation::Result<T> &result)
{
    return result ? QString() : result.message();
}

} // namespace

// The operation has already run when this is entered, since callers pass its outcome as the
// argument. The warning blocks until it is closed, and reload() follows after a refusal as well as
// after a success.
void MapPanel::finishEdit(const QString &title, const QString &refusal)
{
    if (!refusal.isEmpty())
        QMessageBox::warning(this, title, refusal);
    reload();
}

void MapPanel::addPinAt(const MapPoint &position)
{
    ensureBuilt();
    if (!currentMap())
        return;
    // The false leaves out the Delete button, as there is no pin to delete yet.
    MapPinDialog dialog(QString(), QString(), false, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read again: the map may have gone while the dialog was open.
    const core::map::Map *map = currentMap();
    if (!map)
        return;
    finishEdit(tr("Add Pin"),
        refusalOf(app::map::addMapPin(m_workspace->project(), m_workspace->undoStack(), map->id(),
            { position.x, position.y, dialog.label(), dialog.note() })));
}

// Deleting from within the dialog takes effect without a further question, unlike deletePin(),
// which asks first.
void MapPanel::editPin(int index)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    if (!map || !within(index, map->pins().size()))
        return;
    // A copy, not a reference: exec() runs an event loop in which the map and its pin list may
    // change, and the dialog must not depend on them.
    const core::map::MapPin pin = map->pins()[std::size_t(index)];
    MapPinDialog dialog(pin.label, pin.note, true, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The earlier pointer may be stale by now, and the list may have become shorter, so both the
    // map and the index are checked afresh before the index is handed to an operation.
    map = currentMap();
    if (!map || !within(index, map->pins().size()))
        return;
    // Tested before the edit, because Delete closes the dialog with the same Accepted result as
    // OK.
    if (dialog.deleteRequested()) {
        finishEdit(tr("Delete Pin"),
            refusalOf(app::map::deleteMapPin(
                m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index))));
        return;
    }
    finishEdit(tr("Edit Pin"),
        refusalOf(app::map::editMapPin(m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index),
            dialog.label(), dialog.note())));
}

void MapPanel::deletePin(int index)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    if (!map || !within(index, map->pins().size()))
        return;
    // Copied for the question, so the text does not rely on the pin while the box is open.
    const QString label = map->pins()[std::size_t(index)].label;
    if (!askYesNo(
            this, tr("Delete Pin"), tr("Delete the pin \"%1\"?").arg(label.isEmpty() ? tr("(unlabelled)") : label)))
        return;
    map = currentMap();
    if (!map || !within(index, map->pins().size()))
        return;
    finishEdit(tr("Delete Pin"),
        refusalOf(
            app::map::deleteMapPin(m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index))));
}

// The actions carry the index by value, and editPin() and deletePin() check it themselves, so an
// index out of range needs no test here: its entries simply do nothing.
void MapPanel::showPinMenu(int index, const QPoint &globalPos)
{
    ensureBuilt();
    QMenu menu(this);
    connect(menu.addAction(tr("Edit Pin…")), &QAction::triggered, this, [this, index] { editPin(index); });
    connect(menu.addAction(tr("Delete Pin")), &QAction::triggered, this, [this, index] { deletePin(index); });
    menu.exec(globalPos);
}

// Takes a finished outline. Fewer than three points enclose no area, so two points end here
// without a dialog or a message.
void MapPanel::addRegion(const std::vector<MapPoint> &points)
{
    ensureBuilt();
    if (points.size() < 3 || !currentMap())
        return;
    // The dialog needs the current map's id to leave that map out of the sub-map choices and to
    // offer the layers its regions already use.
    MapRegionDialog dialog(m_workspace->project(), m_workspace->libraries(), m_currentMapId, this);
    dialog.setValues(QString(), ContentId(), ContentId(), QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const core::map::Map *map = currentMap();
    if (!map)
        return;
    core::map::MapRegion region;
    region.label = dialog.label();
    region.points = points;
    region.linkedEntityId = dialog.linkedEntityId();
    region.linkedMapId = dialog.linkedMapId();
    region.layer = dialog.layer();
    // The dialog has no field for this, so a new region starts out visible to players until
    // setRegionRevealed() changes it.
    region.revealed = true;
    finishEdit(tr("Add Region"),
        refusalOf(app::map::addMapRegion(m_workspace->project(), m_workspace->undoStack(), map->id(), region)));
}

void MapPanel::editSelectedRegion()
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    // Read once, before the dialog opens, so a selection that changes meanwhile does not redirect
    // the edit to another index.
    const int index = m_view->selectedRegion();
    if (!map || !within(index, map->regions().size()))
        return;
    const core::map::MapRegion region = map->regions()[std::size_t(index)];
    MapRegionDialog dialog(m_workspace->project(), m_workspace->libraries(), m_currentMapId, this);
    dialog.setValues(region.label, region.linkedEntityId, region.linkedMapId, region.layer);
    if (dialog.exec() != QDialog::Accepted)
        return;
    map = currentMap();
    if (!map || !within(index, map->regions().size()))
        return;
    // Holds just the four values the dialog edits. The outline and the revealed flag are not part
    // of it; the flag has its own path through setRegionRevealed().
    const app::map::MapRegionDetails details { dialog.label(), dialog.linkedEntityId(), dialog.linkedMapId(),
        dialog.layer() };
    finishEdit(tr("Edit Region"),
        refusalOf(app::map::editMapRegion(
            m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index), details)));
}

void MapPanel::deleteSelectedRegion()
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    const int index = m_view->selectedRegion();
    if (!map || !within(index, map->regions().size()))
        return;
    // Only the label is needed for the question, and an empty one is replaced so that the user
    // does not read a pair of bare quotes.
    const QString label = map->regions()[std::size_t(index)].label;
    if (!askYesNo(
            this, tr("Delete Region"), tr("Delete the region \"%1\"?").arg(label.isEmpty() ? tr("(unnamed)") : label)))
        return;
    map = currentMap();
    if (!map || !within(index, map->regions().size()))
        return;
    finishEdit(tr("Delete Region"),
        refusalOf(app::map::deleteMapRegion(
            m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index))));
}

// Follows the region's link, with the sub-map taking precedence over the entity. If the linked id
// no longer names a map in the project, the entity is tried instead; with neither link, nothing
// happens. Switching maps is navigation only, so the undo stack is not involved.
void MapPanel::openRegionLink(int index)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    if (!map || !within(index, map->regions().size()))
        return;
    const core::map::MapRegion &region = map->regions()[std::size_t(index)];
    // A region can lead to a more detailed map of the project itself.
    if (!region.linkedMapId.isNull() && m_workspace->project().objectAs<core::map::Map>(region.linkedMapId)) {
        // The id is taken before reload(), and the method returns right after it, because region
        // refers into the map shown until now and should not be used once the panel has moved on.
        m_currentMapId = region.linkedMapId;
        reload();
        return;
    }
    if (!region.linkedEntityId.isNull())
        Q_EMIT objectActivated(region.linkedEntityId);
}

// No dialog runs between the lookup and the operation, so a single check of map and index is
// enough here, as in moveToken().
void MapPanel::setRegionRevealed(int index, bool revealed)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    if (!map || !within(index, map->regions().size()))
        return;
    finishEdit(revealed ? tr("Reveal to Players") : tr("Hide from Players"),
        refusalOf(app::map::setMapRegionRevealed(
            m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index), revealed)));
}

// Edit and Delete act on the region selected in the view, the other entries on index. The caller
// therefore has to make index the selected region before opening this menu, or the entries would
// work on different regions.
void MapPanel::showRegionMenu(int index, const QPoint &globalPos)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    QMenu menu(this);
    connect(menu.addAction(tr("Edit Region…")), &QAction::triggered, this, &MapPanel::editSelectedRegion);
    connect(
        menu.addAction(tr("Open / Go to Link")), &QAction::triggered, this, [this, index] { openRegionLink(index); });
    if (map && within(index, map->regions().size())) {
        // The state is fixed when the menu is built, so the action does what its text says. For a
        // revealed region the entry reads "Hide from Players" and calls setRegionRevealed(index,
        // false).
        const bool revealed = map->regions()[std::size_t(index)].revealed;
        QAction *reveal = menu.addAction(revealed ? tr("Hide from Players") : tr("Reveal to Players"));
        connect(reveal, &QAction::triggered, this, [this, index, revealed] { setRegionRevealed(index, !revealed); });
    }
    menu.addSeparator();
    connect(menu.addAction(tr("Delete Region")), &QAction::triggered, this, &MapPanel::deleteSelectedRegion);
    menu.exec(globalPos);
}

void MapPanel::addTokenAt(const MapPoint &position)
{
    ensureBuilt();
    if (!currentMap())
        return;
    // The position is set first and survives the dialog, since editToken() writes only the label,
    // the colour and the linked entity.
    core::map::MapToken token;
    token.x = position.x;
    token.y = position.y;
    if (!editToken(token))
        return;
    const core::map::Map *map = currentMap();
    if (!map)
        return;
    finishEdit(tr("Add Token"),
        refusalOf(app::map::addMapToken(m_workspace->project(), m_workspace->undoStack(), map->id(), token)));
}

void MapPanel::editTokenAt(int index)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    if (!map || !within(index, map->tokens().size()))
        return;
    // A working copy for editToken() to fill in. The map itself changes only through the operation
    // below, which keeps the edit on the undo stack.
    core::map::MapToken token = map->tokens()[std::size_t(index)];
    if (!editToken(token))
        return;
    map = currentMap();
    if (!map || !within(index, map->tokens().size()))
        return;
    // The position is left out on purpose of this structure: it changes through moveToken() alone.
    const app::map::MapTokenDetails details { token.label, token.color, token.linkedEntityId };
    finishEdit(tr("Edit Token"),
        refusalOf(app::map::editMapToken(
            m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index), details)));
}

void MapPanel::moveToken(int index, const MapPoint &position)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    if (!map || !within(index, map->tokens().size()))
        return;
    finishEdit(tr("Move Token"),
        refusalOf(app::map::moveMapToken(
            m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index), position)));
}

void MapPanel::deleteToken(int index)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    if (!map || !within(index, map->tokens().size()))
        return;
    if (!askYesNo(this, tr("Delete Token"), tr("Delete this token?")))
        return;
    map = currentMap();
    if (!map || !within(index, map->tokens().size()))
        return;
    finishEdit(tr("Delete Token"),
        refusalOf(
            app::map::deleteMapToken(m_workspace->project(), m_workspace->undoStack(), map->id(), std::size_t(index))));
}

void MapPanel::showTokenMenu(int index, const QPoint &globalPos)
{
    ensureBuilt();
    const core::map::Map *map = currentMap();
    QMenu menu(this);
    connect(menu.addAction(tr("Edit Token…")), &QAction::triggered, this, [this, index] { editTokenAt(index); });
    if (map && within(index, map->tokens().size())) {
        // Captured by value in the action below, so opening the entity does not depend on the
        // token still being at this index. Without a link the entry is not offered at all.
        const ContentId linked = map->tokens()[std::size_t(index)].linkedEntityId;
        if (!linked.isNull()) {
            connect(menu.addAction(tr("Open Linked Entity")), &QAction::triggered, this,
                [this, linked] { Q_EMIT objectActivated(linked); });
        }
    }
    menu.addSeparator();
    connect(menu.addAction(tr("Delete Token")), &QAction::triggered, this, [this, index] { deleteToken(index); });
    menu.exec(globalPos);
}

// Runs a modal form on the given token and returns true only if the user accepted. The token is
// written after acceptance, so a cancelled dialog leaves the caller's values as they were. Both
// addTokenAt() and editTokenAt() use it and do the actual storing themselves.
bool MapPanel::editToken(core::map::MapToken &token)
{
    ensureBuilt();
    if (!m_workspace)
        return false;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Token"));
    auto *form = new QFormLayout(&dialog);
    // The fields are created without a parent; the form's addRow() calls below hand them to the
    // dialog, which deletes them when it goes out of scope.
    auto *label = new QLineEdit(token.label);
    label->setAccessibleName(tr("Label"));
    auto *colour = new QPushButton(tr("Colour…"));
    colour->setAccessibleName(tr("Colour"));
    // A colour text that does not parse shows, and is kept, as the default
    // colour the map draws it in.
    const QColor stored(token.color);
    showColour(colour, token.color.isEmpty() || !stored.isValid() ? QColor(58, 122, 208) : stored);
    connect(colour, &QPushButton::clicked, &dialog, [colour, &dialog] {
        const QColor chosen = QColorDialog::getColor(
            colour->property(kTokenColourProperty).value<QColor>(), &dialog, tr("Token Colour"));
        // A cancelled colour dialog returns an invalid colour, in which case the button keeps the
        // one it had.
        if (chosen.isValid())
            showColour(colour, chosen);
    });
    auto *entity = new QComboBox;
    entity->setAccessibleName(tr("Entity"));
    entity->addItem(tr("None"), QString());
    const core::project::Project &project = m_workspace->project();
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    for (const ContentId &id : libraries.allObjects(project)) {
        // The cast skips objects that are not entities, as well as an id for which no object is
        // found.
        if (const auto *found = dynamic_cast<const core::entity::Entity *>(libraries.findObject(project, id)))
            entity->addItem(found->name(), id.toString());
    }
    const int current = token.linkedEntityId.isNull()
        ? 0
        : entity->findData(token.linkedEntityId.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findData() gives -1 for a link that is not among the choices. Row 0, "None", is selected
    // then, and accepting the dialog stores that choice.
    entity->setCurrentIndex(current < 0 ? 0 : current);
    form->addRow(tr("Label:"), label);
    form->addRow(tr("Colour:"), colour);
    form->addRow(tr("Entity:"), entity);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    token.label = label->text();
    // Stored in the #rrggbb form whatever the old text looked like: accepting the default colour
    // (58, 122, 208) writes "#3a7ad0".
    token.color = colour->property(kTokenColourProperty).value<QColor>().name();
    token.linkedEntityId = ContentId::fromString(entity->currentData().toString());
    return true;
}

} // namespace iw::desktop::map
