#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace iw::app::settings {

// The user's preferences as text values under keys "group/name". Booleans are
// stored as "true"/"false" and numbers as decimal text; each reader converts
// and clamps its own keys. Implementations decide where the values live.
class Settings
{
public:
    virtual ~Settings() = default;

    // The stored text, or no value when the key does not exist.
    virtual std::optional<QString> value(QStringView key) const = 0;
    // Stores the text under the key, creating or replacing it.
    virtual void setValue(QStringView key, const QString &value) = 0;
    // Whether the key exists.
    virtual bool contains(QStringView key) const = 0;
    // Deletes the key; nothing happens when it is absent.
    virtual void remove(QStringView key) = 0;
};

} // namespace iw::app::settings
