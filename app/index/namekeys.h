#pragma once

#include <QtCore/QString>

namespace iw::core::chart {
class Chart;
}
namespace iw::core::conlang {
class Language;
}
namespace iw::core::document {
class Document;
}
namespace iw::core::map {
class Map;
}
namespace iw::core::media {
class Media;
}
namespace iw::core::research {
class Source;
}
namespace iw::core::spreadsheet {
class Spreadsheet;
}
namespace iw::core::task {
class Task;
}
namespace iw::core::timeline {
class Timeline;
class TimelineEvent;
} // namespace iw::core::timeline
namespace iw::core::ttrpg {
class RandomTable;
class StatBlock;
} // namespace iw::core::ttrpg

// The texts objects are addressed by when a writer or a tool names them, and
// the form names are compared in.
namespace iw::app::index {

// The stored text a name is compared with: a document's, random table's,
// stat block's, task's, event's, chart's, map's, spreadsheet's or timeline's
// title, a language's name, a media item's caption. For sources the key is
// the citation key; sourceTitleKey is the second accessor.
const QString &nameKey(const core::document::Document &object);
const QString &nameKey(const core::conlang::Language &object);
const QString &nameKey(const core::ttrpg::RandomTable &object);
const QString &nameKey(const core::ttrpg::StatBlock &object);
const QString &nameKey(const core::task::Task &object);
const QString &nameKey(const core::timeline::TimelineEvent &object);
const QString &nameKey(const core::research::Source &object);
const QString &nameKey(const core::chart::Chart &object);
const QString &nameKey(const core::map::Map &object);
const QString &nameKey(const core::spreadsheet::Spreadsheet &object);
const QString &nameKey(const core::timeline::Timeline &object);
const QString &nameKey(const core::media::Media &object);
const QString &sourceTitleKey(const core::research::Source &source);
template <typename T> using NameKeyAccessor = const QString &(*)(const T &);

// The normalised form names are matched in: trimmed and lower-cased
// (QString::toLower, not case folding); inner white space counts.
QString normalisedName(const QString &name);

} // namespace iw::app::index
