/*
 * Computes new draft states from copies of the caller's values and changes nothing it is given, so
 * storing the result is left to the caller.
 */
#include "app/document/draftvariants.h"

namespace iw::app::document {

VariantState addVariant(const std::vector<core::document::DocumentVariant> &variants, const QString &name,
    const QString &body, core::document::BodyFormat bodyFormat, const QString &activeVariant,
    const QString &fallbackName)
{
    VariantState state { variants, activeVariant, body, bodyFormat };
    state.variants.push_back({ name.isEmpty() ? fallbackName : name, body, bodyFormat });
    return state;
}

VariantState switchToVariant(const std::vector<core::document::DocumentVariant> &variants, const QString &activeVariant,
    const QString &body, core::document::BodyFormat bodyFormat, int index, const QString &fallbackName)
{
    VariantState state { variants, activeVariant, body, bodyFormat };
    if (index < 0 || static_cast<size_t>(index) >= variants.size())
        return state;
    // Refers to the caller's list, not to the copy in state, so overwriting the slot in state
    // below leaves the chosen draft readable.
    const core::document::DocumentVariant &chosen = variants[static_cast<size_t>(index)];
    state.activeVariant = chosen.name;
    state.body = chosen.body;
    state.bodyFormat = chosen.bodyFormat;
    // With "B" live and "A" at index 0, slot 0 now holds "B".
    state.variants[static_cast<size_t>(index)]
        = { activeVariant.isEmpty() ? fallbackName : activeVariant, body, bodyFormat };
    return state;
}

} // namespace iw::app::document
