#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <map>

namespace iw::core::entity {

// A reusable preset of category and property values for new entities.
struct EntityTemplate
{
    QString name;
    foundation::CategoryId categoryId; // null: the template names no category
    std::map<QString, QString> fieldValues;

    friend bool operator==(const EntityTemplate &, const EntityTemplate &) = default;
};

} // namespace iw::core::entity
