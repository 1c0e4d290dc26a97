#pragma once

#include "core/document/document.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::document {

// A document's draft state: the stored drafts that are not live, the name of
// the live one (empty for the first, never-named draft) and the live text.
// Stored together in one undo step with SetDocumentVariantsCommand.
struct VariantState
{
    std::vector<core::document::DocumentVariant> variants;
    QString activeVariant;
    QString body;
    core::document::BodyFormat bodyFormat = core::document::BodyFormat::markdown;

    friend bool operator==(const VariantState &, const VariantState &) = default;
};

// Stores a copy of the live text as a new draft named name (fallbackName when
// name is empty), appended to the list; the live text and the active name stay
// as passed. Names are not checked for uniqueness: callers do that, with their
// own messages.
VariantState addVariant(const std::vector<core::document::DocumentVariant> &variants, const QString &name,
    const QString &body, core::document::BodyFormat bodyFormat, const QString &activeVariant,
    const QString &fallbackName);

// Makes the draft at index live and stores the draft that was live in its
// slot (under fallbackName when it had no name): a swap, so the list keeps
// its length and switching back with the same index restores the start. An
// index out of range returns the state unchanged.
VariantState switchToVariant(const std::vector<core::document::DocumentVariant> &variants, const QString &activeVariant,
    const QString &body, core::document::BodyFormat bodyFormat, int index, const QString &fallbackName);

} // namespace iw::app::document
