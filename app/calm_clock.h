// A calendar time at which every launcher, seeding its random draws with it at
// scenario load, draws no countdown hold and no engine failure from the shipped
// failure files (all chances 0, which still leaves one draw in a thousand each).
// Runs that must fly the nominal launch every time fix the host's clock to it.
#pragma once

#include <cstdint>

namespace calm {

constexpr int64_t kClock = 1700000000;  // 2023-11-14 22:13:20 UTC

}  // namespace calm
