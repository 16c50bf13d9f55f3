#include "web/bounded_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace html {
namespace {

TEST(BoundedQueueTest, ItemsComeOutInTheOrderTheyWentInAcrossThreads) {
  // Far more items than the queue holds: the producer waits for room many
  // times, and nothing is lost, doubled or reordered.
  BoundedQueue<int> queue(3);
  constexpr int kItems = 20000;
  std::vector<int> seen;
  std::thread consumer([&] {
    while (std::optional<int> item = queue.pop()) seen.push_back(*item);
  });
  for (int at = 0; at < kItems; ++at) ASSERT_TRUE(queue.push(at));
  queue.close();
  consumer.join();
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kItems));
  for (int at = 0; at < kItems; ++at) ASSERT_EQ(seen[static_cast<std::size_t>(at)], at);
}

TEST(BoundedQueueTest, ClosingRefusesNewItemsAndHandsOutWhatIsLeft) {
  BoundedQueue<int> queue(2);
  ASSERT_TRUE(queue.push(1));
  ASSERT_TRUE(queue.push(2));
  // A third item finds the queue full; whether its producer is waiting yet
  // or comes after the close, it is refused and nobody hangs.
  bool third = true;
  std::thread producer([&] { third = queue.push(3); });
  queue.close();
  producer.join();
  EXPECT_FALSE(third);
  EXPECT_FALSE(queue.push(4));
  EXPECT_EQ(queue.pop(), 1);
  EXPECT_EQ(queue.pop(), 2);
  EXPECT_EQ(queue.pop(), std::nullopt);
  EXPECT_EQ(queue.pop(), std::nullopt);
}

TEST(BoundedQueueTest, ClosingWakesAConsumerWaitingOnAnEmptyQueue) {
  BoundedQueue<int> queue(1);
  std::optional<int> got = 7;
  std::thread consumer([&] { got = queue.pop(); });
  queue.close();
  consumer.join();
  EXPECT_EQ(got, std::nullopt);
}

}  // namespace
}  // namespace html
