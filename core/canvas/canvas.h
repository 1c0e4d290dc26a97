#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::canvas {

using foundation::ContentId;

// One object of the project pinned to the board. No size is stored: the card
// shows the object.
struct CanvasCard
{
    ContentId objectId;
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const CanvasCard &, const CanvasCard &) = default;
};

// A line between the cards of two objects; it has no direction.
struct CanvasConnection
{
    ContentId a;
    ContentId b;

    friend bool operator==(const CanvasConnection &, const CanvasConnection &) = default;
};

// A free board of cards joined by lines. The operations keep these rules:
// at most one card per object (placing an object again moves its card), and a
// connection joins two different, non-null objects that both have a card, at
// most once per pair in either order. Removing a card leaves its connections
// alone; RemoveCanvasCardCommand removes them first. Whether a card's object
// exists in the project is not checked. Indices count from 0.
class Canvas : public content::ContentObject
{
public:
    Canvas(ContentId id, QString title);

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    const std::vector<CanvasCard> &cards() const { return m_cards; }
    const std::vector<CanvasConnection> &connections() const { return m_connections; }

    // Moves the object's card when it has one (its place in the list stays);
    // otherwise inserts a new card at the index, kept within 0..count.
    void insertCard(int index, ContentId object, double x, double y);
    // Moves the object's card, or appends one.
    void setCard(ContentId object, double x, double y);
    // Removes every card of the object; false when it had none.
    bool removeCard(ContentId object);
    bool hasCard(ContentId object) const;

    // False, and nothing changes, when the connection would break the rules
    // above; otherwise inserts {a, b} at the index, kept within 0..count.
    bool insertConnection(int index, ContentId a, ContentId b);
    bool addConnection(ContentId a, ContentId b);
    // Removes the first connection joining a and b in either order.
    bool removeConnection(ContentId a, ContentId b);

private:
    QString m_title;
    std::vector<CanvasCard> m_cards;
    std::vector<CanvasConnection> m_connections;
};

} // namespace iw::core::canvas
