#include "generation/move_batches.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

namespace pelk {
namespace {

// Fills the current batch with its number: the format writes it as text.
void FillNumbered(MoveBatches& batches, int number) {
  MoveBatch& batch = batches.Current();
  batch.Jobs.push_back({});
  batch.Jobs.back().Begin = static_cast<std::uint32_t>(number);
  if (batch.Capacity < 16) {
    batch.Out = std::make_unique<char[]>(16);
    batch.Capacity = 16;
  }
}

void FormatNumbered(MoveBatch& batch) {
  // Unequal times, so that batches are made out of order.
  std::this_thread::sleep_for(std::chrono::microseconds(batch.Jobs.front().Begin % 7 * 20));
  const std::string text = std::to_string(batch.Jobs.front().Begin) + ",";
  std::memcpy(batch.Out.get(), text.data(), text.size());
  batch.Used = text.size();
}

TEST(MoveBatchesTest, DrainsTheBatchesInTheOrderQueued) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::string drained;
    MoveBatches batches(FormatNumbered, [&](std::string_view bytes) { drained.append(bytes); }, threads);
    ASSERT_EQ(batches.Threads(), static_cast<std::size_t>(threads));
    std::string expected;
    for (int n = 0; n < 300; ++n) {
      FillNumbered(batches, n);
      batches.Queue();
      expected += std::to_string(n) + ",";
      // Now and then everything queued so far is drained before the next.
      if (n % 97 == 0) {
        batches.Finish();
        EXPECT_EQ(drained, expected);
      }
    }
    // The last batch is queued by Finish itself; an empty current batch is not.
    FillNumbered(batches, 300);
    expected += "300,";
    batches.Finish();
    EXPECT_EQ(drained, expected);
    batches.Current();
    batches.Finish();
    EXPECT_EQ(drained, expected);
  }
}

TEST(MoveBatchesTest, AFailureReachesTheCallerAndNothingAfterItIsDrained) {
  struct Case {
    const char* Name;
    bool InFormat;
  };
  for (const Case c : {Case{"drain", false}, Case{"format", true}}) {
    SCOPED_TRACE(c.Name);
    std::string drained;
    const auto format = [&](MoveBatch& batch) {
      if (c.InFormat && batch.Jobs.front().Begin == 5) throw std::runtime_error("no text");
      FormatNumbered(batch);
    };
    const auto drain = [&](std::string_view bytes) {
      if (!c.InFormat && bytes == "5,") throw std::runtime_error("disk full");
      drained.append(bytes);
    };
    MoveBatches batches(format, drain, 3);
    std::string message;
    try {
      for (int n = 0; n < 50; ++n) {
        FillNumbered(batches, n);
        batches.Queue();
      }
      batches.Finish();
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.InFormat ? "no text" : "disk full");
    // Batches before the failed one may still be drained, in order; none after it.
    if (c.InFormat) {
      EXPECT_TRUE(std::string("0,1,2,3,4,").starts_with(drained)) << drained;
    } else {
      EXPECT_EQ(drained, "0,1,2,3,4,");
    }
  }
}

TEST(MoveBatchesTest, GoingAwayWithBatchesQueuedStopsTheThreads) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    MoveBatches batches(FormatNumbered, [](std::string_view) {}, 1 + static_cast<int>(random() % 4));
    const int queued = static_cast<int>(random() % 6);
    for (int n = 0; n < queued; ++n) {
      FillNumbered(batches, n);
      batches.Queue();
    }
  }
}

}  // namespace
}  // namespace pelk
