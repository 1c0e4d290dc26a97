#pragma once

#include "core/map/map.h"

#include <memory>

namespace iw::test {

// A map with a value in every field, so a command that touches the wrong
// field, or restores a default instead of the old value, shows.
inline std::unique_ptr<core::map::Map> richMap()
{
    using namespace core::map;
    using core::foundation::ContentId;
    auto m = std::make_unique<Map>(ContentId::create(), QStringLiteral("Westmarch"));
    m->setImageAssetPath(QStringLiteral("assets/westmarch.png"));
    m->setRegions({ MapRegion { QStringLiteral("Fen"), { { 0.1, 0.2 }, { 0.3, 0.4 }, { 0.2, 0.6 } },
                        ContentId::create(), ContentId::create(), QStringLiteral("Wilds"), false },
        MapRegion { QStringLiteral("Keep"), { { 0.5, 0.5 } }, {}, {}, {}, true } });
    m->setRoutes({ MapRoute { ContentId::create(), ContentId::create(), 42.5 } });
    m->setTravelSpeedPerHour(3.5);
    m->setDistanceUnit(QStringLiteral("leagues"));
    m->setWidthDistance(900.0);
    m->setPins({ MapPin { 0.25, 0.75, QStringLiteral("Well"), QStringLiteral("Dry since spring") } });
    m->setGridKind(2);
    m->setGridColumns(30);
    m->setTokens({ MapToken { 0.4, 0.45, QStringLiteral("Party"), QStringLiteral("#aa3300"), ContentId::create() } });
    return m;
}

} // namespace iw::test
