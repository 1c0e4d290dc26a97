#pragma once

#include "core/canvas/canvas.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <utility>
#include <vector>

namespace iw::core::canvas {

// Places or moves the object's card; undo moves it back, or removes the card
// the command added.
class SetCanvasCardCommand : public undo::Command
{
public:
    SetCanvasCardCommand(Canvas *target, ContentId object, double x, double y);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Canvas *m_canvas;
    ContentId m_object;
    double m_x;
    double m_y;
    bool m_hadCard = false;
    double m_oldX = 0.0;
    double m_oldY = 0.0;
};

// Removes the object's card with every line that touches it; undo puts the
// card and the lines back at their former places.
class RemoveCanvasCardCommand : public undo::Command
{
public:
    RemoveCanvasCardCommand(Canvas *target, ContentId object);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_removed; }

private:
    Canvas *m_canvas;
    ContentId m_object;
    bool m_removed = false;
    int m_cardIndex = 0;
    double m_x = 0.0;
    double m_y = 0.0;
    // The removed lines with their indices, ascending.
    std::vector<std::pair<int, CanvasConnection>> m_connections;
};

// A refused connection makes both directions no-ops.
class AddCanvasConnectionCommand : public undo::Command
{
public:
    AddCanvasConnectionCommand(Canvas *target, ContentId a, ContentId b);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_added; }

private:
    Canvas *m_canvas;
    ContentId m_a;
    ContentId m_b;
    bool m_added = false;
};

// Removes the line between two cards, whichever way round it is stored. Undo
// puts the line back at its former place with its ends as they were stored:
// the board does not care, but the list is part of the file.
class RemoveCanvasConnectionCommand : public undo::Command
{
public:
    RemoveCanvasConnectionCommand(Canvas *target, ContentId a, ContentId b);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_removed; }

private:
    Canvas *m_canvas;
    ContentId m_a;
    ContentId m_b;
    bool m_removed = false;
    int m_index = 0;
    CanvasConnection m_stored;
};

class SetCanvasTitleCommand : public undo::PropertyCommand<Canvas, QString>
{
public:
    SetCanvasTitleCommand(Canvas *target, QString title);
};

} // namespace iw::core::canvas
