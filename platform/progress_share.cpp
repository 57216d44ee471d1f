#include "platform/progress_share.h"

#include <algorithm>
#include <cmath>

namespace pelk {

int ProgressShare::Take(std::int64_t done, std::int64_t total) {
  const double share = total <= 0 ? 1.0 : std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
  const int perMyriad = static_cast<int>(share * 10000.0);
  total_ = total;
  start_ = done;
  end_ = total <= 0 ? done + 1
                    : std::min(total, static_cast<std::int64_t>(std::ceil((perMyriad + 1) * static_cast<double>(total) / 10000.0)));
  if (end_ <= done) end_ = done + 1;
  return perMyriad / 10;
}

}  // namespace pelk
