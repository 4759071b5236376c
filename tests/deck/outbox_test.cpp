// The deck's stream: every numbered message reaches each page once and in
// order, whatever the pace of the writer, and a page resumes where it was.
#include <gtest/gtest.h>

#include <thread>

#include "outbox.h"
#include "sse.h"

using namespace std::chrono_literals;

TEST(Outbox, EveryPageGetsEveryMessageOnceInOrderAndTheLatestState) {
  deck::Outbox box;
  constexpr int kMessages = 20000;
  std::thread writer([&] {
    for (int i = 1; i <= kMessages; ++i) {
      box.post(i % 3 ? "event" : "sample", "{\"n\":" + std::to_string(i) + "}");
      if (i % 1000 == 0) box.setState("{\"upTo\":" + std::to_string(i) + "}");
    }
  });
  auto read = [&](uint64_t from, std::vector<sse::Frame>* got) {
    deck::Outbox::Cursor c;
    c.next = from;
    // Small chunks, so the reader runs behind the writer and catches up.
    uint64_t last = 0;
    while (last < kMessages)
      for (auto& f : sse::parse(box.take(c, 100ms, 4096))) {
        last = std::max(last, f.id);
        got->push_back(f);
      }
  };
  std::vector<sse::Frame> a, b;
  std::thread ta([&] { read(1, &a); }), tb([&] { read(15001, &b); });
  writer.join();
  ta.join();
  tb.join();

  uint64_t expect = 1;
  for (const auto& f : a) {
    if (f.event == "state") {
      // A state never runs ahead of the messages before it.
      EXPECT_LE(std::stoi(f.data.substr(8)), (int)expect - 1);
      continue;
    }
    ASSERT_EQ(f.id, expect);
    EXPECT_EQ(f.data, "{\"n\":" + std::to_string(expect) + "}");
    EXPECT_EQ(f.event, expect % 3 ? "event" : "sample");
    ++expect;
  }
  EXPECT_EQ(expect, kMessages + 1u);
  ASSERT_FALSE(b.empty());
  uint64_t first = 0;
  for (const auto& f : b)
    if (f.event != "state" && !first) first = f.id;
  EXPECT_EQ(first, 15001u);  // resumed after the last message the page saw
}

TEST(Outbox, ClosingWakesWaitingPages) {
  deck::Outbox box;
  deck::Outbox::Cursor c;
  std::thread closer([&] {
    std::this_thread::sleep_for(50ms);
    box.close();
  });
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(box.take(c, 10s), "");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  closer.join();
}

TEST(Outbox, LastEventIdIsANumberOrNothing) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"", 0}, {"17", 17}, {"-3", 0}, {"12abc", 0}, {"99999999999999999999999", 0}, {" 5", 0}};
  for (const auto& [text, id] : cases) EXPECT_EQ(deck::parseLastEventId(text), id) << "\"" << text << "\"";
}

// A description's changes ride on its latest version: a page that comes later
// gets the latest whole description and only the changes posted after it.
TEST(Outbox, ChangesAreKeptUntilTheNextWholeDescription) {
  deck::Outbox box;
  using Keep = deck::Outbox::Keep;
  for (int whole = 1; whole <= 3; ++whole) {
    box.post("look", "{\"whole\":" + std::to_string(whole) + "}", Keep::Latest, "L");
    for (int d = 1; d <= 4; ++d)
      box.post("look", "{\"delta\":" + std::to_string(whole * 10 + d) + "}", Keep::Follows, "L");
  }
  box.post("look", "{\"delta\":99}", Keep::Follows, "M");  // another vessel's chain is its own
  deck::Outbox::Cursor c;
  std::vector<std::string> got;
  for (std::string chunk; !(chunk = box.take(c, 0ms)).empty();)
    for (auto& f : sse::parse(chunk))
      if (f.id) got.push_back(f.data);
  EXPECT_EQ(got, (std::vector<std::string>{"{\"whole\":3}", "{\"delta\":31}", "{\"delta\":32}", "{\"delta\":33}",
                                           "{\"delta\":34}", "{\"delta\":99}"}));
  EXPECT_EQ(box.keptMessages(), 6u);
}

// What later pages are handed stays bounded: events all kept, samples thinned
// per series with the recent ones whole, a description kept in its latest
// version, nothing from before a reset; a page reading it all gets every
// event in order and is told which numbers it passes over.
TEST(Outbox, KeepsEveryEventButOnlyABudgetOfSamplesPerSeries) {
  deck::Outbox box(100, 40);
  using Keep = deck::Outbox::Keep;
  box.post("event", "{\"old\":1}");
  box.post("reset", "{}");
  int events = 0;
  for (int i = 1; i <= 5000; ++i) {
    box.post("sample", "{\"a\":" + std::to_string(i) + "}", Keep::Thinned, "A");
    if (i % 2) box.post("sample", "{\"b\":" + std::to_string(i) + "}", Keep::Thinned, "B");
    if (i % 97 == 0) box.post("event", "{\"e\":" + std::to_string(++events) + "}");
    if (i % 1000 == 0) box.post("vessel", "{\"v\":" + std::to_string(i) + "}", Keep::Latest, "L");
  }
  EXPECT_LE(box.keptMessages(), 2 * 100 + events + 1 + 1u);

  deck::Outbox::Cursor c;
  std::vector<sse::Frame> got;
  uint64_t announcedTo = 0, left = 0;
  for (std::string chunk; !(chunk = box.take(c, 0ms, 4096)).empty();)
    for (auto& f : sse::parse(chunk)) {
      if (f.event == "skipped") {
        announcedTo = std::stoull(f.data.substr(f.data.find("\"to\":") + 5));
        left += std::stoull(f.data.substr(f.data.find("\"left\":") + 7));
      } else if (f.id) {
        if (!got.empty() && f.id != got.back().id + 1) {
          EXPECT_LE(f.id, announcedTo + 1) << "numbers passed over without a word";
        }
        got.push_back(f);
      }
    }
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front().event, "reset") << "what came before the reset is gone";
  EXPECT_EQ(got.size() + left, c.next - 1) << "every number is either delivered or announced as left out";
  std::vector<int> e, a;
  std::vector<std::string> v;
  for (const auto& f : got) {
    if (f.event == "event") e.push_back(std::stoi(f.data.substr(5)));
    if (f.event == "vessel") v.push_back(f.data);
    if (f.event == "sample" && f.data[2] == 'a') a.push_back(std::stoi(f.data.substr(5)));
  }
  ASSERT_EQ(e.size(), static_cast<size_t>(events));
  for (int i = 0; i < events; ++i) EXPECT_EQ(e[i], i + 1);
  EXPECT_EQ(v, std::vector<std::string>{"{\"v\":5000}"});
  // Series A: within its budget, the first and the last 40 whole, and the
  // older a stretch, the wider its spacing.
  ASSERT_LE(a.size(), 100u);
  EXPECT_EQ(a.front(), 1);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(a[a.size() - 40 + i], 5000 - 39 + i);
  EXPECT_GT(a[1] - a[0], a[a.size() - 40] - a[a.size() - 41]);
}
