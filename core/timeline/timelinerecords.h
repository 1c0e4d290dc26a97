#pragma once

namespace iw::core::timeline {

struct TimelineEra
{ };
struct TimelineMarker
{ };
struct TimelineBookmark
{ };
struct TimelineViewSettings
{ };
struct TimelineViewPreset
{ };
struct ContinuityRule
{ };

} // namespace iw::core::timeline
