// The preview jobs: a new job abandons the one before, only the newest is shown, and no
// thread outlives the jobs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/preview_threads.h"

namespace pelk {
namespace {

/// What the jobs' threads delivered, waited for by the test as the window's thread would.
class Delivered {
 public:
  void Add(std::uint64_t revision, ConversionPreview preview) {
    const std::lock_guard<std::mutex> lock(mutex_);
    previews_.emplace_back(revision, std::move(preview));
    arrived_.notify_all();
  }
  std::vector<std::pair<std::uint64_t, ConversionPreview>> WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return previews_.size() >= count; });
    return previews_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::pair<std::uint64_t, ConversionPreview>> previews_;
};

TEST(PreviewThreadsTest, ANewJobAbandonsTheOneBeforeAndOnlyTheNewestIsShown) {
  Delivered delivered;
  PreviewThreads threads([&](std::uint64_t revision, ConversionPreview preview) {
    delivered.Add(revision, std::move(preview));
  });
  std::atomic<bool> firstSawItAbandoned = false;
  // The first job waits until it is abandoned, as a long read stops at its next row.
  const std::uint64_t first = threads.Start(
      [&](std::uint32_t, std::uint32_t, const std::atomic<bool>& abandoned) {
        while (!abandoned) std::this_thread::yield();
        firstSawItAbandoned = true;
        return ConversionPreview{{1, 1, {0}}, {}, 0, 0, 1, ""};
      },
      10, 10);
  const std::uint64_t second = threads.Start(
      [](std::uint32_t width, std::uint32_t height, const std::atomic<bool>&) {
        return ConversionPreview{{width, height, std::vector<std::uint8_t>(width * height, 255)}, {}, 0, 0, 2, ""};
      },
      3, 2);
  EXPECT_GT(second, first);
  const auto previews = delivered.WaitFor(1);
  ASSERT_EQ(previews.size(), 1U);
  EXPECT_EQ(previews[0].first, second);
  EXPECT_EQ(previews[0].second.Fitted.Width, 3U);
  EXPECT_EQ(previews[0].second.Level, 2);
  EXPECT_FALSE(threads.Accept(first));
  EXPECT_TRUE(threads.Accept(second));
  threads.JoinAll();
  EXPECT_TRUE(firstSawItAbandoned);
  EXPECT_EQ(delivered.WaitFor(1).size(), 1U);  // the abandoned job delivered nothing
}

TEST(PreviewThreadsTest, NoJobAbandonsTheJobsUnderWayAndJoiningWaitsForThem) {
  Delivered delivered;
  std::atomic<bool> ended = false;
  {
    PreviewThreads threads([&](std::uint64_t revision, ConversionPreview preview) {
      delivered.Add(revision, std::move(preview));
    });
    const std::uint64_t running = threads.Start(
        [&](std::uint32_t, std::uint32_t, const std::atomic<bool>& abandoned) {
          while (!abandoned) std::this_thread::yield();
          ended = true;
          return ConversionPreview{};
        },
        10, 10);
    const std::uint64_t none = threads.Start({}, 10, 10);
    EXPECT_GT(none, running);
    EXPECT_FALSE(threads.Accept(running));
  }
  // The threads were joined when the jobs went.
  EXPECT_TRUE(ended);
  EXPECT_TRUE(delivered.WaitFor(0).empty());
}

}  // namespace
}  // namespace pelk
