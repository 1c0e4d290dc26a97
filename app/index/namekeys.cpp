/*
 * Picks, by the static type of the object, the stored text that stands for its name, and defines
 * the one form in which names are compared. The accessors hand back that text unnormalised and by
 * reference, so both sides of a comparison still have to go through normalisedName.
 */
#include "app/index/namekeys.h"

#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/document/document.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

namespace iw::app::index {

const QString &nameKey(const core::document::Document &object)
{
    return object.title();
}
const QString &nameKey(const core::conlang::Language &object)
{
    return object.name();
}
const QString &nameKey(const core::ttrpg::RandomTable &object)
{
    return object.title();
}
const QString &nameKey(const core::ttrpg::StatBlock &object)
{
    return object.title();
}
const QString &nameKey(const core::task::Task &object)
{
    return object.title();
}
const QString &nameKey(const core::timeline::TimelineEvent &object)
{
    return object.title();
}
// A caller matching sources by title has to pass sourceTitleKey instead, as this overload reads
// the citation key.
const QString &nameKey(const core::research::Source &object)
{
    return object.citationKey();
}
const QString &nameKey(const core::chart::Chart &object)
{
    return object.title();
}
const QString &nameKey(const core::map::Map &object)
{
    return object.title();
}
const QString &nameKey(const core::spreadsheet::Spreadsheet &object)
{
    return object.title();
}
const QString &nameKey(const core::timeline::Timeline &object)
{
    return object.title();
}
const QString &nameKey(const core::media::Media &object)
{
    return object.caption();
}

// Has its own name because a second nameKey taking a Source could not be overloaded; the signature
// still fits NameKeyAccessor<Source>.
const QString &sourceTitleKey(const core::research::Source &source)
{
    return source.title();
}

// "  Old Harbour " becomes "old harbour", while "Old  Harbour" with two inner spaces stays a
// different name. A blank name becomes empty.
QString normalisedName(const QString &name)
{
    return name.trimmed().toLower();
}

} // namespace iw::app::index
