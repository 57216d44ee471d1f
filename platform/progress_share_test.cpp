// The share a progress display shows: which reports change it and what it is.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/progress_share.h"

namespace pelk {
namespace {

TEST(ProgressShareTest, AReportChangesTheShareOnlyInAnotherTenThousandth) {
  struct Report {
    std::int64_t Done;
    std::int64_t Total;
    bool Unchanged;  // before it is taken
    int PerMille;    // once taken
  };
  // A run of a million moves: a ten-thousandth is a hundred moves.
  const std::vector<Report> reports = {
      {0, 1000000, false, 0},       {1, 1000000, true, 0},       {99, 1000000, true, 0},
      {100, 1000000, false, 0},     {555555, 1000000, false, 555}, {555599, 1000000, true, 555},
      {1000000, 1000000, false, 1000}, {2000000, 1000000, false, 1000},
      // Another total starts its own count; a run of fewer moves than ten thousand parts
      // changes with every move.
      {3, 7, false, 428},           {3, 7, true, 428},           {4, 7, false, 571},
      // Nothing to count: all of it, and every report is new.
      {0, 0, false, 1000},          {0, 0, true, 1000},          {5, 0, false, 1000},
      // A count that goes back is taken anew.
      {2, 7, false, 285}};
  ProgressShare share;
  for (const Report& report : reports) {
    SCOPED_TRACE(testing::Message() << report.Done << " of " << report.Total);
    EXPECT_EQ(share.Unchanged(report.Done, report.Total), report.Unchanged);
    EXPECT_EQ(share.Take(report.Done, report.Total), report.PerMille);
  }
}

TEST(ProgressShareTest, ARestartTakesTheNextReportAnew) {
  ProgressShare share;
  share.Take(10, 1000000);
  ASSERT_TRUE(share.Unchanged(11, 1000000));
  share.Restart();
  EXPECT_FALSE(share.Unchanged(11, 1000000));
}

}  // namespace
}  // namespace pelk
