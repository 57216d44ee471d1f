#pragma once
// The share of a run that a progress display shows, counted in ten-thousandths of the run:
// a report that falls into the same ten-thousandth as the report before changes nothing
// and costs two comparisons, so that a run may report every move it makes.

#include <cstdint>

namespace pelk {

class ProgressShare {
 public:
  /// Whether `done` of `total` falls into the ten-thousandth of the report before.
  bool Unchanged(std::int64_t done, std::int64_t total) const {
    return total == total_ && done >= start_ && done < end_;
  }
  /// Takes a report: the share done, in thousandths (0 to 1000; all of it for a total
  /// that is not above zero).
  int Take(std::int64_t done, std::int64_t total);
  /// The next report starts a count of its own (a new step, or the end of the run).
  void Restart() {
    total_ = -1;
    start_ = end_ = 0;
  }

 private:
  // The reports whose done lies in [start_, end_) of total_ fall into the same part.
  std::int64_t total_ = -1;
  std::int64_t start_ = 0;
  std::int64_t end_ = 0;
};

}  // namespace pelk
