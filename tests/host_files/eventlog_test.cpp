// The event lines of `talvor fly`: repeats folded into one line with a count,
// window fields printed with the text they end up with, CSV fields quoted.
#include <gtest/gtest.h>

#include "csv.h"
#include "eventlog.h"

namespace {

constexpr double kDt = 0.02;

// Feeds (time, kind, who, text) events frame by frame and returns what was printed.
struct Feed {
  double t;
  host::Event::Kind kind;
  std::string who, text;
};

std::string printed(const std::vector<Feed>& feed, double until) {
  testing::internal::CaptureStdout();
  talvor::EventLog log(kDt);
  size_t i = 0;
  for (long n = 0; n * kDt <= until + 1e-9; ++n) {
    const double t = n * kDt;
    for (; i < feed.size() && feed[i].t <= t + 1e-9; ++i)
      log.print(host::Event{feed[i].kind, t, feed[i].who, feed[i].text});
    log.endFrame(t);
  }
  log.flushAll();
  return testing::internal::GetCapturedStdout();
}

size_t count(const std::string& s, const std::string& part) {
  size_t n = 0;
  for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(FlyEventLines, RepeatsFoldIntoOneLineWithACount) {
  std::vector<Feed> feed;
  for (int i = 0; i < 50; ++i) feed.push_back({1 + i * kDt, host::Event::Log, "", "Reset PEG"});         // every frame
  for (int i = 0; i < 30; ++i) feed.push_back({5 + i * 0.1, host::Event::Debug, "", "ALARM"});          // every 0.1 s
  for (int i = 0; i < 2; ++i) feed.push_back({20 + i * kDt, host::Event::Sound, "L", "cue 3"});         // twice
  feed.push_back({30, host::Event::Log, "", "Reset PEG"});                                              // much later
  const std::string out = printed(feed, 40);
  EXPECT_EQ(count(out, "Reset PEG"), 3u) << out;
  EXPECT_NE(out.find("Reset PEG (again every frame, 49 more times)"), std::string::npos) << out;
  EXPECT_EQ(count(out, "ALARM"), 2u) << out;
  EXPECT_NE(out.find("ALARM (again 29 more times, until 7.90 s)"), std::string::npos) << out;
  EXPECT_NE(out.find("L: cue 3 (again every frame, 1 more time)\n"), std::string::npos) << out;
}

// A field cleared and set again in every frame (the countdown status during a
// hold) shows the text it is left with, not the first one of its 10 s slot;
// a field that keeps changing prints about once every 10 s.
TEST(FlyEventLines, WindowFieldsShowTheirLatestText) {
  std::vector<Feed> feed;
  for (int n = 0; n * kDt < 25; ++n) {
    feed.push_back({n * kDt, host::Event::Control, "\"Countdown\" 5", ""});
    feed.push_back({n * kDt, host::Event::Control, "\"Countdown\" 5", n * kDt < 3 ? "" : "HOLD: valve"});
    feed.push_back({n * kDt, host::Event::Control, "\"Countdown\" 6", "T- " + std::to_string(n)});
  }
  const std::string out = printed(feed, 25);
  EXPECT_NE(out.find("[    10.00] control  \"Countdown\" 5: HOLD: valve\n"), std::string::npos) << out;
  EXPECT_EQ(count(out, "\"Countdown\" 6: T- "), 4u) << out;  // at 0, 10, 20 and the last one
}

TEST(FlyEventLines, CsvFieldsWithCommasOrQuotesAreQuoted) {
  EXPECT_EQ(talvor::csv::quote("Talvor-C"), "Talvor-C");
  EXPECT_EQ(talvor::csv::quote("a,b"), "\"a,b\"");
  EXPECT_EQ(talvor::csv::quote("say \"hi\""), "\"say \"\"hi\"\"\"");
}
