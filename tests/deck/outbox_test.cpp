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
