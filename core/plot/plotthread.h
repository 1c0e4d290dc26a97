#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::plot {

// A story line or character arc that objects are tagged with (through their
// plotThreadIds). The model checks neither that ids are unique nor that a
// tagged id names a thread.
struct PlotThread
{
    QString id;
    QString name;
    QString color; // "#rrggbb"; empty when none was chosen
    QString description;
    foundation::ContentId characterId; // null: a plain plot thread; else the entity whose arc it follows

    friend bool operator==(const PlotThread &, const PlotThread &) = default;
};

// One beat of the applied template and the document assigned to it.
struct BeatAssignment
{
    QString beatName;
    foundation::ContentId documentId;

    friend bool operator==(const BeatAssignment &, const BeatAssignment &) = default;
};

struct BeatSheet
{
    QString templateId; // empty: no sheet applied
    std::vector<BeatAssignment> assignments;

    friend bool operator==(const BeatSheet &, const BeatSheet &) = default;
};

} // namespace iw::core::plot
