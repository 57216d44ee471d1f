#include "platform/preview_threads.h"

#include <utility>

namespace pelk {

std::uint64_t PreviewThreads::Start(const PreviewJob& job, std::uint32_t fitWidth, std::uint32_t fitHeight) {
  for (Job& running : jobs_) *running.Abandoned = true;
  const std::uint64_t revision = ++revision_;
  if (!job) return revision;
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  jobs_.push_back(Job{abandoned, std::thread([this, job, abandoned, revision, fitWidth, fitHeight] {
                        ConversionPreview preview = job(fitWidth, fitHeight, *abandoned);
                        if (!*abandoned) deliver_(revision, std::move(preview));
                      })});
  return revision;
}

bool PreviewThreads::Accept(std::uint64_t revision) {
  if (revision != revision_) return false;
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    if (*job->Abandoned && job + 1 != jobs_.end()) {
      job->Thread.join();
      job = jobs_.erase(job);
    } else {
      ++job;
    }
  }
  return true;
}

void PreviewThreads::JoinAll() {
  for (Job& job : jobs_) *job.Abandoned = true;
  for (Job& job : jobs_) job.Thread.join();
  jobs_.clear();
}

}  // namespace pelk
