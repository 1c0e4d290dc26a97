#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QUuid>

#include <compare>
#include <functional>

namespace iw::core::foundation {

// A typed identifier: one UUID, kept apart from identifiers of other families
// by its tag so a category id can never be passed where a content id is meant.
// The all-zero UUID is the null identifier and stands for "none" wherever an
// identifier is optional.
template <typename Tag> class Id
{
public:
    Id() = default;
    explicit Id(const QUuid &uuid) : m_uuid(uuid) { }

    static Id create() { return Id(QUuid::createUuid()); }

    // Accepts the 36-character form with or without braces; anything else
    // yields the null identifier.
    static Id fromString(QStringView text) { return Id(QUuid::fromString(text)); }

    bool isNull() const { return m_uuid.isNull(); }
    const QUuid &uuid() const { return m_uuid; }

    // Lower-case, without braces: the form used in file names, JSON and links.
    QString toString() const { return m_uuid.toString(QUuid::WithoutBraces); }

    friend bool operator==(const Id &a, const Id &b) { return a.m_uuid == b.m_uuid; }
    friend bool operator!=(const Id &a, const Id &b) { return a.m_uuid != b.m_uuid; }
    friend bool operator<(const Id &a, const Id &b) { return a.m_uuid < b.m_uuid; }
    friend bool operator>(const Id &a, const Id &b) { return b < a; }
    friend bool operator<=(const Id &a, const Id &b) { return !(b < a); }
    friend bool operator>=(const Id &a, const Id &b) { return !(a < b); }

    friend size_t qHash(const Id &id, size_t seed = 0) { return qHash(id.m_uuid, seed); }

private:
    QUuid m_uuid;
};

struct ContentIdTag;
struct CategoryIdTag;

using ContentId = Id<ContentIdTag>;
using CategoryId = Id<CategoryIdTag>;

} // namespace iw::core::foundation

template <typename Tag> struct std::hash<iw::core::foundation::Id<Tag>>
{
    size_t operator()(const iw::core::foundation::Id<Tag> &id) const noexcept { return qHash(id); }
};
