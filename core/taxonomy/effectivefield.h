#pragma once

#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::taxonomy {

// One property an entity has, with where it is defined: exactly one of the
// two origins is non-null (a category's field, or an entity's own field).
struct EffectiveField
{
    Field field;
    foundation::CategoryId categoryId;
    foundation::ContentId entityId;

    friend bool operator==(const EffectiveField &, const EffectiveField &) = default;
};

// Erases every entry whose key is one of `keys`, keeping the order of the
// rest.
void removeFieldsByKey(std::vector<EffectiveField> &fields, const std::vector<QString> &keys);

// Appends the entry when its key is new; otherwise overwrites the first entry
// with the key in place, origins included, unless that entry is fixed, which
// nothing further down may replace.
void mergeEffectiveField(std::vector<EffectiveField> &fields, EffectiveField field);

} // namespace iw::core::taxonomy
