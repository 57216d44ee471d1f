#include "generation/listener_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "testing/thrown_message.h"

namespace pelk {
namespace {

// Every move heard, as (x, y, x end, stroke); points as moves, and the threads heard from.
struct Heard : MoveListener {
  std::vector<std::vector<double>> Moves;
  std::vector<std::thread::id> Threads;
  std::size_t FailAt = SIZE_MAX;
  void Move(const MachineMove& m) override {
    if (Moves.size() == FailAt) throw std::runtime_error("the list is full");
    Moves.push_back({m.StartX, m.Y, m.EndX, m.Stroke ? 1.0 : 0.0, static_cast<double>(m.Time)});
    if (Threads.empty() || Threads.back() != std::this_thread::get_id()) Threads.push_back(std::this_thread::get_id());
  }
};

// The X of the columns, which stays while the moves are told.
const std::vector<double> ColumnX = [] {
  std::vector<double> x(200);
  for (std::size_t c = 0; c < x.size(); ++c) x[c] = 0.5 * static_cast<double>(c);
  return x;
}();

// Moves one by one, moves together and points at one Y, mixed, many batches' worth.
void TellJob(MoveListener& listener) {
  const std::uint16_t stretches[] = {3, 7, 20, 20, 50, 120};
  std::vector<MachineMove> strokes;
  for (int row = 0; row < 2000; ++row) {
    const double y = row * 0.5;
    listener.Move({1, y, 1, false, 0.25});
    strokes.clear();
    for (int k = 0; k < 10; ++k) strokes.push_back({k * 2.0, y, k * 2.0 + 1, true, k * 0.125});
    listener.Moves(strokes.data(), strokes.size());
    listener.Points({stretches, 3, row % 2 == 0, y, ColumnX.data(), 0.5, nullptr});
  }
}

TEST(ListenerThreadTest, TellsEveryMoveInProgramOrderFromOneThreadOfItsOwn) {
  Heard direct;
  TellJob(direct);
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside" : "in the caller's thread");
    Heard heard;
    {
      ListenerThread thread(heard, beside);
      EXPECT_EQ(thread.Beside(), beside);
      TellJob(thread);
      thread.Finish();
      // Finish returns once everything is heard.
      EXPECT_EQ(heard.Moves.size(), direct.Moves.size());
    }
    EXPECT_EQ(heard.Moves, direct.Moves);
    ASSERT_EQ(heard.Threads.size(), 1u);
    EXPECT_EQ(heard.Threads[0] != std::this_thread::get_id(), beside);
  }
}

TEST(ListenerThreadTest, ABatchKeepsTheXValuesItPointsTo) {
  // The X values of a pass go away with their writer, before the listener has heard them:
  // the batches keep a share of the owned ones and a copy of the others.
  const std::uint16_t stretches[] = {0, 2, 5, 9};
  Heard heard;
  ListenerThread thread(heard, true);
  const TimeModel timing;  // the strokes' times, which this test does not look at
  for (const bool owned : {true, false}) {
    std::shared_ptr<double[]> values(new double[10]);
    std::shared_ptr<const double[]> owner = values;
    std::vector<double> unowned(10);
    double* const x = owned ? values.get() : unowned.data();
    for (int c = 0; c < 10; ++c) x[c] = c + (owned ? 0.25 : 0.5);
    thread.Points({stretches, 2, true, 1, x, 0.5, owned ? &owner : nullptr});
    thread.Strokes({stretches, 2, false, 2, 1, x, 0, owned ? &owner : nullptr, &timing});
    // The writer's values go (AddressSanitizer sees a batch that reads them after that);
    // the values of no owner are overwritten where they were.
    values.reset();
    owner.reset();
    std::fill(unowned.begin(), unowned.end(), -1.0);
  }
  thread.Finish();
  const std::vector<std::vector<double>> expected = {
      {1.25, 1, 1.25, 0, 0.5}, {2.25, 1, 2.25, 0, 0.5}, {5.25, 1, 5.25, 0, 0.5}, {6.25, 1, 6.25, 0, 0.5},
      {7.25, 1, 7.25, 0, 0.5}, {8.25, 1, 8.25, 0, 0.5}, {9.25, 1, 9.25, 0, 0.5}};
  ASSERT_GE(heard.Moves.size(), expected.size());
  EXPECT_EQ(std::vector(heard.Moves.begin(), heard.Moves.begin() + 7), expected);
  // The strokes, right to left: 9 to 5, then 2 to 0.
  ASSERT_EQ(heard.Moves.size(), 7u + 2u + 7u + 2u);
  EXPECT_EQ(heard.Moves[7][0], 9.25);
  EXPECT_EQ(heard.Moves[7][2], 5.25);
  EXPECT_EQ(heard.Moves[9][0], 1.5);  // the points of the copy: their first column is left out
  EXPECT_EQ(heard.Moves[17][0], 2.5);
  EXPECT_EQ(heard.Moves[17][2], 0.5);
}

TEST(ListenerThreadTest, AFailureOfTheListenerIsRaisedInTheCallersThreadAndEndsTheTelling) {
  Heard heard;
  heard.FailAt = 50000;
  std::size_t heardWhenRaised = 0;
  {
    ListenerThread thread(heard, true);
    ASSERT_TRUE(thread.Beside());
    EXPECT_EQ(ThrownMessage<std::runtime_error>([&] {
                TellJob(thread);
                thread.Finish();
              }),
              "the list is full");
    heardWhenRaised = heard.Moves.size();
    // Raised once: what is told after it is dropped, and Finish has nothing to raise.
    TellJob(thread);
    thread.Finish();
  }
  EXPECT_EQ(heardWhenRaised, 50000u);
  EXPECT_EQ(heard.Moves.size(), 50000u);
}

}  // namespace
}  // namespace pelk
