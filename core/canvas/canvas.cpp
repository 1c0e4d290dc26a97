/*
 * Keeps the board's two lists, cards and connections, consistent as they are edited. Appending and
 * inserting share one path, so the duplicate and endpoint checks live only in the insert methods.
 * Connections are compared without regard to direction, but stored in the direction given.
 */
#include "core/canvas/canvas.h"

#include <algorithm>

namespace iw::core::canvas {

namespace {

bool joins(const CanvasConnection &connection, ContentId a, ContentId b)
{
    return (connection.a == a && connection.b == b) || (connection.a == b && connection.b == a);
}

// Negative indices would otherwise reach the vector as huge offsets.
template <typename T> typename std::vector<T>::iterator clampedPosition(std::vector<T> &list, int index)
{
    // With three entries, index -2 becomes 0 and index 9 becomes 3, which appends.
    const auto offset = std::clamp<qsizetype>(index, 0, static_cast<qsizetype>(list.size()));
    return list.begin() + offset;
}

} // namespace

Canvas::Canvas(ContentId id, QString title) : ContentObject(id, content::ObjectKind::canvas), m_title(std::move(title))
{ }

void Canvas::insertCard(int index, ContentId object, double x, double y)
{
    touch();
    for (CanvasCard &card : m_cards) {
        if (card.objectId == object) {
            card.x = x;
            card.y = y;
            return;
        }
    }
    m_cards.insert(clampedPosition(m_cards, index), CanvasCard { object, x, y });
}

void Canvas::setCard(ContentId object, double x, double y)
{
    touch();
    // The size as index means append; it is ignored when the object already has a card.
    insertCard(static_cast<int>(m_cards.size()), object, x, y);
}

bool Canvas::removeCard(ContentId object)
{
    touch();
    return std::erase_if(m_cards, [&](const CanvasCard &card) { return card.objectId == object; }) > 0;
}

bool Canvas::hasCard(ContentId object) const
{
    return std::any_of(m_cards.begin(), m_cards.end(), [&](const CanvasCard &card) { return card.objectId == object; });
}

bool Canvas::insertConnection(int index, ContentId a, ContentId b)
{
    touch();
    // Both cards must already be on the board, so code that restores a card with its lines has to
    // insert the card first.
    if (a == b || a.isNull() || b.isNull() || !hasCard(a) || !hasCard(b))
        return false;
    if (std::any_of(m_connections.begin(), m_connections.end(),
            [&](const CanvasConnection &connection) { return joins(connection, a, b); }))
        return false;
    m_connections.insert(clampedPosition(m_connections, index), CanvasConnection { a, b });
    return true;
}

bool Canvas::addConnection(ContentId a, ContentId b)
{
    touch();
    return insertConnection(static_cast<int>(m_connections.size()), a, b);
}

bool Canvas::removeConnection(ContentId a, ContentId b)
{
    touch();
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
        [&](const CanvasConnection &connection) { return joins(connection, a, b); });
    if (it == m_connections.end())
        return false;
    // Later connections move down one place, so indices taken before this call no longer fit them.
    m_connections.erase(it);
    return true;
}

} // namespace iw::core::canvas
