// The calendar time the modules read: the real time, unless the run fixes it.
#include <ctime>

#include "fixture.h"

TEST_F(HostFiles, CalendarTimeIsRealUnlessTheRunFixesIt) {
  host::SimOptions opt;
  SimWorld::start(opt);
  const std::time_t before = std::time(nullptr);
  const __time64_t now = _time64(nullptr);
  EXPECT_GE(now, before);
  EXPECT_LE(now, std::time(nullptr));

  opt.calendarTime = 1234567890;
  SimWorld::start(opt);
  __time64_t out = 0;
  EXPECT_EQ(_time64(&out), 1234567890);
  EXPECT_EQ(out, 1234567890);
}
