/*
 * Removes and merges entries of a property list, comparing keys only; later merges replace earlier
 * entries, so the order of the calls decides which definition stands.
 */
#include "core/taxonomy/effectivefield.h"

#include <algorithm>

namespace iw::core::taxonomy {

void removeFieldsByKey(std::vector<EffectiveField> &fields, const std::vector<QString> &keys)
{
    if (keys.empty())
        return;
    std::erase_if(fields, [&keys](const EffectiveField &entry) {
        return std::find(keys.begin(), keys.end(), entry.field.key()) != keys.end();
    });
}

void mergeEffectiveField(std::vector<EffectiveField> &fields, EffectiveField field)
{
    auto it = std::find_if(fields.begin(), fields.end(),
        [&field](const EffectiveField &entry) { return entry.field.key() == field.field.key(); });
    if (it == fields.end()) {
        fields.push_back(std::move(field));
        return;
    }
    // The incoming entry is dropped whole; nothing of it is merged in.
    if (it->field.isFixed())
        return;
    *it = std::move(field);
}

} // namespace iw::core::taxonomy
