#include "app/content/canvasoperations.h"

#include "app/content/displayname.h"
#include "app/document/documentoperations.h"
#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>

namespace iw::app::content {

using core::canvas::Canvas;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

Result<Canvas *> findCanvas(core::project::Project &project, ContentId id)
{
    auto *canvas = project.objectAs<Canvas>(id);
    if (!canvas) {
        return Error(
            ErrorCode::notFound, QCoreApplication::translate("CanvasOperations", "The canvas no longer exists."));
    }
    return canvas;
}

Error blankCanvasTitle()
{
    return Error(ErrorCode::refused, QCoreApplication::translate("CanvasOperations", "A canvas needs a title."));
}

Error cardMissing()
{
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("CanvasOperations", "That card is no longer on the canvas."));
}

QString cardName(const core::project::Project &project, ContentId object)
{
    return displayName(project.object(object));
}

bool joined(const Canvas &canvas, ContentId a, ContentId b)
{
    return std::any_of(
        canvas.connections().begin(), canvas.connections().end(), [a, b](const core::canvas::CanvasConnection &line) {
            return (line.a == a && line.b == b) || (line.a == b && line.b == a);
        });
}

const core::canvas::CanvasCard *cardOf(const Canvas &canvas, ContentId object)
{
    const auto found = std::find_if(canvas.cards().begin(), canvas.cards().end(),
        [object](const core::canvas::CanvasCard &card) { return card.objectId == object; });
    return found == canvas.cards().end() ? nullptr : &*found;
}

} // namespace

Result<ContentId> createCanvas(core::undo::UndoStack &stack, core::project::Project &project, const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return blankCanvasTitle();
    auto canvas = std::make_unique<Canvas>(ContentId::create(), trimmed);
    const ContentId id = canvas->id();
    stack.beginMacro(QCoreApplication::translate("CanvasOperations", "Add Canvas “%1”").arg(trimmed));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(canvas)));
    stack.endMacro();
    return id;
}

Result<void> renameCanvas(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId canvas, const QString &title)
{
    const Result<Canvas *> found = findCanvas(project, canvas);
    if (!found)
        return found.error();
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return blankCanvasTitle();
    Canvas &target = **found;
    if (trimmed == target.title())
        return {};
    stack.beginMacro(QCoreApplication::translate("CanvasOperations", "Rename Canvas “%1”").arg(target.title()));
    stack.push(std::make_unique<core::canvas::SetCanvasTitleCommand>(&target, trimmed));
    stack.endMacro();
    return {};
}

Result<void> addCard(core::undo::UndoStack &stack, core::project::Project &project, ContentId canvas, ContentId object,
    double x, double y)
{
    const Result<Canvas *> found = findCanvas(project, canvas);
    if (!found)
        return found.error();
    Canvas &target = **found;
    if (object == canvas || !project.object(object)) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("CanvasOperations", "There is no such item in the project to pin."));
    }
    if (target.hasCard(object)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("CanvasOperations", "“%1” is already on the canvas.")
                .arg(cardName(project, object)));
    }
    stack.beginMacro(QCoreApplication::translate("CanvasOperations", "Add Card “%1” to “%2”")
                         .arg(cardName(project, object), target.title()));
    stack.push(std::make_unique<core::canvas::SetCanvasCardCommand>(&target, object, x, y));
    stack.endMacro();
    return {};
}

Result<ContentId> addNoteCard(core::undo::UndoStack &stack, core::project::Project &project, ContentId canvas,
    const QString &title, const QString &body, double x, double y)
{
    const Result<Canvas *> found = findCanvas(project, canvas);
    if (!found)
        return found.error();
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) {
        return Error(ErrorCode::refused, QCoreApplication::translate("CanvasOperations", "A card needs a title."));
    }
    Canvas &target = **found;
    stack.beginMacro(
        QCoreApplication::translate("CanvasOperations", "Add Card “%1” to “%2”").arg(trimmed, target.title()));
    document::NewDocument note;
    note.title = trimmed;
    note.kind = core::document::DocumentKind::note;
    note.body = body;
    const Result<ContentId> written = document::createDocument(stack, project, note);
    if (written)
        stack.push(std::make_unique<core::canvas::SetCanvasCardCommand>(&target, *written, x, y));
    stack.endMacro();
    return written;
}

Result<void> moveCards(core::undo::UndoStack &stack, core::project::Project &project, ContentId canvas,
    const std::vector<CardPlace> &places)
{
    const Result<Canvas *> found = findCanvas(project, canvas);
    if (!found)
        return found.error();
    Canvas &target = **found;
    std::vector<CardPlace> moved;
    for (const CardPlace &place : places) {
        const core::canvas::CanvasCard *card = cardOf(target, place.object);
        if (!card)
            return cardMissing();
        if (card->x != place.x || card->y != place.y)
            moved.push_back(place);
    }
    if (moved.empty())
        return {};
    const QString label = moved.size() == 1
        ? QCoreApplication::translate("CanvasOperations", "Move Card “%1” on “%2”")
              .arg(cardName(project, moved.front().object), target.title())
        : QCoreApplication::translate("CanvasOperations", "Move %n Cards on “%1”", nullptr, int(moved.size()))
              .arg(target.title());
    stack.beginMacro(label);
    for (const CardPlace &place : moved)
        stack.push(std::make_unique<core::canvas::SetCanvasCardCommand>(&target, place.object, place.x, place.y));
    stack.endMacro();
    return {};
}

Result<void> connectCards(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId canvas, ContentId a, ContentId b)
{
    const Result<Canvas *> found = findCanvas(project, canvas);
    if (!found)
        return found.error();
    Canvas &target = **found;
    if (!target.hasCard(a) || !target.hasCard(b))
        return cardMissing();
    if (a == b) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("CanvasOperations", "A card cannot be joined to itself."));
    }
    if (joined(target, a, b)) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("CanvasOperations", "These cards are already joined."));
    }
    stack.beginMacro(QCoreApplication::translate("CanvasOperations", "Connect “%1” and “%2” on “%3”")
                         .arg(cardName(project, a), cardName(project, b), target.title()));
    stack.push(std::make_unique<core::canvas::AddCanvasConnectionCommand>(&target, a, b));
    stack.endMacro();
    return {};
}

Result<void> removeFromCanvas(core::undo::UndoStack &stack, core::project::Project &project, ContentId canvas,
    const std::vector<ContentId> &cards, const std::vector<CardLine> &lines)
{
    const Result<Canvas *> found = findCanvas(project, canvas);
    if (!found)
        return found.error();
    Canvas &target = **found;
    if (cards.empty() && lines.empty()) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("CanvasOperations", "Select a card or a line to remove."));
    }
    for (const ContentId &card : cards) {
        if (!target.hasCard(card))
            return cardMissing();
    }
    for (const CardLine &line : lines) {
        if (!joined(target, line.a, line.b)) {
            return Error(ErrorCode::notFound,
                QCoreApplication::translate("CanvasOperations", "That line is no longer on the canvas."));
        }
    }
    auto removedCard = [&cards](ContentId id) { return std::find(cards.begin(), cards.end(), id) != cards.end(); };
    QString label;
    if (cards.size() + lines.size() > 1) {
        label = QCoreApplication::translate(
            "CanvasOperations", "Remove %n Items from “%1”", nullptr, int(cards.size() + lines.size()))
                    .arg(target.title());
    } else if (!cards.empty()) {
        label = QCoreApplication::translate("CanvasOperations", "Remove Card “%1” from “%2”")
                    .arg(cardName(project, cards.front()), target.title());
    } else {
        label = QCoreApplication::translate("CanvasOperations", "Remove Line from “%1”").arg(target.title());
    }
    stack.beginMacro(label);
    // A card takes its lines with it, so a line to a removed card is gone
    // already when its turn would come.
    for (const CardLine &line : lines) {
        if (!removedCard(line.a) && !removedCard(line.b))
            stack.push(std::make_unique<core::canvas::RemoveCanvasConnectionCommand>(&target, line.a, line.b));
    }
    for (const ContentId &card : cards) {
        if (target.hasCard(card))
            stack.push(std::make_unique<core::canvas::RemoveCanvasCardCommand>(&target, card));
    }
    stack.endMacro();
    return {};
}

} // namespace iw::app::content
