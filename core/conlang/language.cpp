/*
 * Builds a language from its id and name, leaving the other data at its defaults.
 */
#include "core/conlang/language.h"

namespace iw::core::conlang {

Language::Language(ContentId id, QString name) : ContentObject(id, content::ObjectKind::language)
{
    m_data.name = std::move(name);
}

} // namespace iw::core::conlang
