#include "model/bounded_hand_over.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "testing/thrown_message.h"

namespace pelk {
namespace {

TEST(BoundedHandOverTest, ItemsFilledByThreadsAreUsedInOrderFromPlacesUsedAgain) {
  // Three filling threads, and the using side filling an item itself when no thread has
  // taken it; every item says which index it was filled for.
  struct Item {
    std::uint64_t Index = 0;
    int Fills = 0;  // of this place
  };
  constexpr std::uint64_t Count = 5000;
  BoundedHandOver<Item> items(4, 2);
  items.EndAt(Count);
  const auto fill = [](const BoundedHandOver<Item>::Claimed& claimed) {
    claimed.Item->Index = claimed.Index;
    ++claimed.Item->Fills;
  };
  ASSERT_EQ(items.Start(3,
                        [&] {
                          while (const auto claimed = items.Claim()) {
                            fill(claimed);
                            items.Publish(claimed);
                          }
                        }),
            3u);
  int fills = 0;
  for (std::uint64_t index = 0; index < Count; ++index) {
    if (index % 7 == 0) {
      if (const auto claimed = items.ClaimIfNext(index)) {
        fill(claimed);
        items.Publish(claimed);
      }
    }
    const Item* const item = items.Take(index);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->Index, index);
    fills = std::max(fills, item->Fills);
    items.Release(index);
  }
  EXPECT_EQ(items.Take(Count), nullptr);  // ended
  EXPECT_GE(fills, static_cast<int>(Count / 4));  // four places, filled again and again
  items.WaitAllUsed();
}

TEST(BoundedHandOverTest, AFailureOfTheUsingThreadIsRaisedOnceOnTheFillingSide) {
  BoundedHandOver<int> items(3);
  std::atomic<int> used = 0;
  items.Start(1, [&] {
    for (std::uint64_t index = 0;; ++index) {
      const int* const item = items.Take(index);
      if (!item) return;
      if (*item == 10) {
        items.Fail(std::make_exception_ptr(std::runtime_error("disk full")));
        return;
      }
      ++used;
      items.Release(index);
    }
  });
  const auto fillAll = [&] {
    for (int value = 0; value < 100; ++value) {
      const auto claimed = items.Claim();
      if (!claimed) return;
      *claimed.Item = value;
      items.Publish(claimed);
    }
    items.WaitAllUsed();
  };
  EXPECT_EQ(ThrownMessage<std::runtime_error>(fillAll), "disk full");
  EXPECT_EQ(used, 10);
  // Raised once: the filling side then gets no place, and nothing to wait for.
  EXPECT_FALSE(items.Claim());
  items.WaitAllUsed();
}

}  // namespace
}  // namespace pelk
