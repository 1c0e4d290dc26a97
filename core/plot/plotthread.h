#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::plot {

// A story line or character arc that objects are tagged with.
struct PlotThread
{
    QString id;
    QString name;
    QString color;
    QString description;
    foundation::ContentId characterId;
};

struct BeatAssignment
{
    QString beatName;
    foundation::ContentId documentId;
};

struct BeatSheet
{
    QString templateId;
    std::vector<BeatAssignment> assignments;
};

} // namespace iw::core::plot
