#pragma once

namespace iw::core::calendar {

// The project calendar.
class Calendar
{ };

// An alternate count of years.
struct Reckoning
{ };

} // namespace iw::core::calendar
