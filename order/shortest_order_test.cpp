/*
 * Checks FindShortOrder by what it returns and by the shares it tells its progress callback. The
 * jobs are either small ones whose shortest order can be worked out by hand, or random grid points
 * for which only general rules are checked, such as no item lost or doubled. Budgets are written
 * as {work steps, seconds}; 0 seconds leaves the time bound off, so that those results do not hang
 * on the speed of the machine.
 */
#include "order/shortest_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace pelk {
namespace {

const AxisLimits Axis{50, 500};

// Places on a grid of 0.5, X from 0 to 99.5 and Y from 0 to 49.5; they may repeat. The seed fixes
// the points for one standard library, but another may map the random numbers differently, so
// tests should not rest on single coordinates.
std::vector<OrderItem> RandomPoints(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> column(0, 199), row(0, 99);
  std::vector<OrderItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = 0.5 * column(random), y = 0.5 * row(random);
    items.push_back({x, y, x});
  }
  return items;
}

// Sorted, the item numbers must read 0, 1, 2 and so on: steps for items 0, 2, 2 fail at place 1.
// The size is asserted first so that the loop stays inside `seen`. A failed ASSERT leaves only
// this helper; the calling test goes on.
void ExpectEveryItemOnce(const OrderResult& result, std::size_t count) {
  std::vector<std::uint32_t> seen;
  for (const OrderStep& step : result.Steps) seen.push_back(step.Item);
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), count);
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i], i);
}

TEST(ShortestOrderTest, PointsOnALineAreMachinedFromOneEndToTheOther) {
  std::vector<OrderItem> items;
  for (const double x : {7.0, 1.0, 4.0, 9.0, 2.0, 8.0, 3.0, 6.0, 5.0}) items.push_back({x, 0, x});
  const OrderResult result = FindShortOrder(items, Axis, Axis, 0, 0, {WorkStepsForSeconds(1), 0});
  ExpectEveryItemOnce(result, items.size());
  EXPECT_DOUBLE_EQ(result.TravelSeconds, OrderTravelSeconds(items, result.Steps, Axis, Axis, 0, 0));
  std::vector<double> xs;
  for (const OrderStep& step : result.Steps) xs.push_back(items[step.Item].StartX);
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

TEST(ShortestOrderTest, StrokesAreMachinedFromTheNearerEnd) {
  // Three strokes of rows 0, 1, 2 from X 0 to X 10: the shortest way goes back and forth.
  const std::vector<OrderItem> items = {{0, 0, 10}, {0, 1, 10}, {0, 2, 10}};
  const OrderResult result = FindShortOrder(items, Axis, Axis, 0, 0, {WorkStepsForSeconds(1), 0});
  const std::vector<OrderStep> expected = {{0, false}, {1, true}, {2, false}};
  EXPECT_EQ(result.Steps, expected);
  // Stroke 0 ends at X 10, where stroke 1 is entered, and that one ends at X 0, where stroke 2
  // begins. Two travels of 1 along Y remain; machining the strokes is not counted.
  EXPECT_DOUBLE_EQ(result.TravelSeconds, 2 * AxisTravelTime(1, Axis));
}

TEST(ShortestOrderTest, ImprovementNeverLengthensTheNearestNeighbourTour) {
  const std::vector<OrderItem> items = RandomPoints(2000, 7);
  const OrderResult tour = FindShortOrder(items, Axis, Axis, 0, 0, {0, 0});
  const OrderResult improved = FindShortOrder(items, Axis, Axis, 0, 0, {WorkStepsForSeconds(1), 0});
  ExpectEveryItemOnce(tour, items.size());
  ExpectEveryItemOnce(improved, items.size());
  EXPECT_LT(improved.TravelSeconds, tour.TravelSeconds);
  EXPECT_EQ(tour.WorkStepsUsed, 0u);
  EXPECT_GT(improved.WorkStepsUsed, 0u);
}

TEST(ShortestOrderTest, TheSameJobAndBudgetGiveTheSameOrder) {
  const std::vector<OrderItem> items = RandomPoints(3000, 11);
  const OrderBudget budget{200'000, 0};  // cut short on purpose: the cut must not move
  const OrderResult a = FindShortOrder(items, Axis, Axis, 3, 4, budget);
  const OrderResult b = FindShortOrder(items, Axis, Axis, 3, 4, budget);
  EXPECT_EQ(a.Steps, b.Steps);
  // Using up the whole budget shows that the search was still going when it was cut.
  EXPECT_EQ(a.WorkStepsUsed, budget.WorkSteps);
  EXPECT_FALSE(a.CutByTime);
}

TEST(ShortestOrderTest, TheBoundInSecondsTakesInTheFirstTour) {
  // A bound that is spent at once: the first tour is cut short too, and finished in the
  // items' own order.
  const std::vector<OrderItem> items = RandomPoints(20'000, 3);
  std::vector<double> shares;
  const OrderResult cut = FindShortOrder(items, Axis, Axis, 0, 0, {1'000'000'000, 1e-9},
                                         [&](double share) { shares.push_back(share); });
  ExpectEveryItemOnce(cut, items.size());
  EXPECT_TRUE(cut.CutByTime);
  EXPECT_EQ(cut.WorkStepsUsed, 0u);
  EXPECT_EQ(cut.Steps.back().Item, items.size() - 1);
  EXPECT_NEAR(cut.TravelSeconds, OrderTravelSeconds(items, cut.Steps, Axis, Axis, 0, 0), 1e-9);
  ASSERT_FALSE(shares.empty());
  EXPECT_EQ(shares.back(), 1.0);

  // Told often, the shares never go back, and an exception from the progress ends the search.
  shares.clear();
  const OrderResult whole = FindShortOrder(items, Axis, Axis, 0, 0, {1'000'000, 0},
                                           [&](double share) { shares.push_back(share); });
  EXPECT_FALSE(whole.CutByTime);
  EXPECT_GT(shares.size(), 20u);
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  struct Stop {};
  int told = 0;
  EXPECT_THROW(FindShortOrder(items, Axis, Axis, 0, 0, {1'000'000, 0},
                              [&](double) {
                                if (++told == 3) throw Stop{};
                              }),
               Stop);
}

TEST(ShortestOrderTest, SmallJobs) {
  EXPECT_TRUE(FindShortOrder({}, Axis, Axis, 0, 0, {1000, 0}).Steps.empty());
  const std::vector<OrderItem> one = {{5, 5, 5}};
  const OrderResult single = FindShortOrder(one, Axis, Axis, 0, 0, {1000, 0});
  ASSERT_EQ(single.Steps.size(), 1u);
  // X and Y move together, so going from (0, 0) to (5, 5) takes the time of 5 along one axis, not
  // of 10.
  EXPECT_DOUBLE_EQ(single.TravelSeconds, AxisTravelTime(5, Axis));
  // Every item at one place, and a column of points.
  const std::vector<OrderItem> same(50, OrderItem{1, 1, 1});
  ExpectEveryItemOnce(FindShortOrder(same, Axis, Axis, 0, 0, {10'000, 0}), same.size());
  std::vector<OrderItem> column;
  // Listed from Y 20 down to 0 while the tool starts at the last of them, so keeping the items'
  // own order would cost an extra travel of 20.
  for (int j = 40; j >= 0; --j) column.push_back({2, 0.5 * j, 2});
  const OrderResult down = FindShortOrder(column, Axis, Axis, 2, 0, {10'000, 0});
  EXPECT_DOUBLE_EQ(down.TravelSeconds, 40 * AxisTravelTime(0.5, Axis));  // up the column, stopping at each
}

}  // namespace
}  // namespace pelk
