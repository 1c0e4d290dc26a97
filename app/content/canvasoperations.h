#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of canvas boards the desktop's canvas makes: boards, the cards
// pinned to them and the lines between cards. Each finds the board by id,
// checks its inputs, and either refuses with a sentence for the writer,
// pushing nothing, or pushes exactly one undo step whose label names the
// action, the card and the board ("Move Card “Storm” on “Plot Board”"). A
// change that leaves the board as it is succeeds and pushes nothing. A
// board is deleted like any object (app::content::deleteObject) and a card's
// note renamed like any document. Main thread only; the stack is the
// project's own.
namespace iw::app::content {

// "Add Canvas “Title”". Refused: a blank title.
core::foundation::Result<core::foundation::ContentId> createCanvas(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &title);

// "Rename Canvas “Old”". Refused: a missing board, a blank title.
core::foundation::Result<void> renameCanvas(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId canvas, const QString &title);

// "Add Card “Name” to “Board”": pins an object of the project to the board.
// Refused: a missing board, an object the project does not hold or that is
// the board itself, an object already pinned there.
core::foundation::Result<void> addCard(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId canvas, core::foundation::ContentId object, double x, double y);

// "Add Card “Title” to “Board”": writes a note with the title (trimmed) and
// the body and pins it, in one step. Refused: a missing board, a blank title.
// Returns the note's id.
core::foundation::Result<core::foundation::ContentId> addNoteCard(core::undo::UndoStack &stack,
    core::project::Project &project, core::foundation::ContentId canvas, const QString &title, const QString &body,
    double x, double y);

struct CardPlace
{
    core::foundation::ContentId object;
    double x = 0.0;
    double y = 0.0;
};

// "Move Card “Name” on “Board”" (one card) or "Move N Cards on “Board”":
// the cards to their new places, as one drag. Cards already there are left
// out; nothing is pushed when none moves. Refused: a missing board, an
// object without a card there.
core::foundation::Result<void> moveCards(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId canvas, const std::vector<CardPlace> &places);

// "Connect “A” and “B” on “Board”". Refused: a missing board, an object
// without a card there, a card joined to itself, a pair already joined.
core::foundation::Result<void> connectCards(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId canvas, core::foundation::ContentId a, core::foundation::ContentId b);

struct CardLine
{
    core::foundation::ContentId a;
    core::foundation::ContentId b;
};

// Takes the cards (with every line that touches them) and the lines off the
// board: "Remove Card “Name” from “Board”", "Remove Line from “Board”", or
// "Remove N Items from “Board”". The objects stay in the project. Refused:
// a missing board, nothing given, a card or line the board does not hold.
core::foundation::Result<void> removeFromCanvas(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId canvas, const std::vector<core::foundation::ContentId> &cards,
    const std::vector<CardLine> &lines);

} // namespace iw::app::content
