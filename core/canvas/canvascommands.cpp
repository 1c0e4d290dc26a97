/*
 * Undo steps for moving, removing, connecting and renaming on a canvas. The card and connection
 * commands record in redo what they are about to change, or whether the change took effect, and
 * undo relies on that record, so it must follow a redo. List positions are saved along with the
 * values because the order of cards and lines is restored too.
 */
#include "core/canvas/canvascommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::canvas {

SetCanvasCardCommand::SetCanvasCardCommand(Canvas *target, ContentId object, double x, double y)
    : m_canvas(target), m_object(object), m_x(x), m_y(y)
{ }

void SetCanvasCardCommand::redo()
{
    // Reset on each run, since a repeated redo may find the board in a different state.
    m_hadCard = false;
    for (const CanvasCard &card : m_canvas->cards()) {
        if (card.objectId == m_object) {
            m_hadCard = true;
            m_oldX = card.x;
            m_oldY = card.y;
            break;
        }
    }
    m_canvas->setCard(m_object, m_x, m_y);
}

void SetCanvasCardCommand::undo()
{
    if (m_hadCard)
        m_canvas->setCard(m_object, m_oldX, m_oldY);
    else
        m_canvas->removeCard(m_object);
}

QString SetCanvasCardCommand::text() const
{
    return QCoreApplication::translate("SetCanvasCardCommand", "Move card");
}

RemoveCanvasCardCommand::RemoveCanvasCardCommand(Canvas *target, ContentId object) : m_canvas(target), m_object(object)
{ }

void RemoveCanvasCardCommand::redo()
{
    m_removed = false;
    const std::vector<CanvasCard> &cards = m_canvas->cards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].objectId == m_object) {
            m_removed = true;
            m_cardIndex = static_cast<int>(i);
            m_x = cards[i].x;
            m_y = cards[i].y;
            break;
        }
    }
    if (!m_removed)
        return;
    // A repeated redo would otherwise add the same lines to the list a second time.
    m_connections.clear();
    const std::vector<CanvasConnection> &connections = m_canvas->connections();
    // All indices are taken before anything is removed, so they describe the untouched list. Lines
    // at 1 and 3 are saved as 1 and 3, although removing the first moves the second to 2.
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (connections[i].a == m_object || connections[i].b == m_object)
            m_connections.emplace_back(static_cast<int>(i), connections[i]);
    }
    for (const auto &[index, connection] : m_connections)
        m_canvas->removeConnection(connection.a, connection.b);
    m_canvas->removeCard(m_object);
}

void RemoveCanvasCardCommand::undo()
{
    if (!m_removed)
        return;
    // The card comes first because insertConnection refuses a line whose ends do not both have
    // cards.
    m_canvas->insertCard(m_cardIndex, m_object, m_x, m_y);
    // Ascending order: each line goes back before any later one, so every
    // saved index is its former place again.
    for (const auto &[index, connection] : m_connections)
        m_canvas->insertConnection(index, connection.a, connection.b);
}

QString RemoveCanvasCardCommand::text() const
{
    return QCoreApplication::translate("RemoveCanvasCardCommand", "Remove card");
}

AddCanvasConnectionCommand::AddCanvasConnectionCommand(Canvas *target, ContentId a, ContentId b)
    : m_canvas(target), m_a(a), m_b(b)
{ }

void AddCanvasConnectionCommand::redo()
{
    m_added = m_canvas->addConnection(m_a, m_b);
}

void AddCanvasConnectionCommand::undo()
{
    if (m_added)
        m_canvas->removeConnection(m_a, m_b);
}

QString AddCanvasConnectionCommand::text() const
{
    return QCoreApplication::translate("AddCanvasConnectionCommand", "Connect cards");
}

RemoveCanvasConnectionCommand::RemoveCanvasConnectionCommand(Canvas *target, ContentId a, ContentId b)
    : m_canvas(target), m_a(a), m_b(b)
{ }

void RemoveCanvasConnectionCommand::redo()
{
    m_removed = false;
    const std::vector<CanvasConnection> &connections = m_canvas->connections();
    for (std::size_t i = 0; i < connections.size(); ++i) {
        const CanvasConnection &line = connections[i];
        if ((line.a == m_a && line.b == m_b) || (line.a == m_b && line.b == m_a)) {
            m_index = static_cast<int>(i);
            // Copied before the removal, because line refers into the list that removeConnection
            // erases from; the loop must also stop there.
            m_stored = line;
            m_removed = m_canvas->removeConnection(m_a, m_b);
            break;
        }
    }
}

void RemoveCanvasConnectionCommand::undo()
{
    // Uses the stored ends rather than m_a and m_b, which may be the other way round.
    if (m_removed)
        m_canvas->insertConnection(m_index, m_stored.a, m_stored.b);
}

QString RemoveCanvasConnectionCommand::text() const
{
    return QCoreApplication::translate("RemoveCanvasConnectionCommand", "Disconnect cards");
}

SetCanvasTitleCommand::SetCanvasTitleCommand(Canvas *target, QString title)
    : PropertyCommand(
        target, std::move(title), [](const Canvas &o) { return o.title(); },
        [](Canvas &o, QString v) { o.setTitle(std::move(v)); },
        QCoreApplication::translate("SetCanvasTitleCommand", "Rename canvas"))
{ }

} // namespace iw::core::canvas
