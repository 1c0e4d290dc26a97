/*
 * Constructs a stat block from id and title; other fields start empty.
 */
#include "core/ttrpg/statblock.h"

namespace iw::core::ttrpg {

StatBlock::StatBlock(ContentId id, QString title)
    : ContentObject(id, content::ObjectKind::stat_block), m_title(std::move(title))
{ }

} // namespace iw::core::ttrpg
