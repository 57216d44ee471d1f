#pragma once
// The preview jobs of a conversion window, each on a thread of its own so that the window
// answers while a large picture is read: a new job abandons the jobs before it, and only
// the newest job's preview is shown.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/conversion_window.h"

namespace pelk {

class PreviewThreads {
 public:
  /// Runs on a job's thread once its preview is made, unless the job was abandoned: it
  /// hands the preview, with the revision Start gave, to the window's thread.
  using Deliver = std::function<void(std::uint64_t revision, ConversionPreview preview)>;

  explicit PreviewThreads(Deliver deliver) : deliver_(std::move(deliver)) {}
  /// Abandons every job and waits for their threads.
  ~PreviewThreads() { JoinAll(); }
  PreviewThreads(const PreviewThreads&) = delete;
  PreviewThreads& operator=(const PreviewThreads&) = delete;

  /// Abandons the jobs under way and starts `job` (none: no preview is wanted now) for an
  /// area of fitWidth x fitHeight pixels; the revision its preview will carry.
  std::uint64_t Start(const PreviewJob& job, std::uint32_t fitWidth, std::uint32_t fitHeight);
  /// On the window's thread, with a delivered preview: true when it is the newest job's,
  /// to be shown. The threads of the jobs before it are joined then; they have ended or
  /// end at once.
  bool Accept(std::uint64_t revision);
  /// Abandons every job and waits for their threads; no preview is delivered after it.
  void JoinAll();

 private:
  struct Job {
    std::shared_ptr<std::atomic<bool>> Abandoned;
    std::thread Thread;
  };
  Deliver deliver_;
  std::vector<Job> jobs_;
  std::uint64_t revision_ = 0;
};

}  // namespace pelk
