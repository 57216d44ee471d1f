#include "generation/formatting_threads.h"

#include <algorithm>
#include <stdexcept>

#include "generation/move_writer.h"
#include "model/helper_threads.h"

namespace pelk {

namespace {

// The block a formatting thread's writer fills before it adds the text to its batch's.
constexpr std::size_t SmallBlock = std::size_t{1} << 16;

}  // namespace

int FormattingThreadsFor(int asked, std::uint64_t pictureBytes) {
  if (asked >= 0) return std::min(asked, 8);
  // A small picture is written sooner than the threads are started.
  if (pictureBytes <= (1u << 16)) return 0;
  const unsigned processors = UsableProcessors();
  if (processors < 4) return 0;
  // Two processors stay with the run and the threads that read the picture, tell the
  // listener and write the file. A fourth formatting thread gained nothing on the dense
  // job at 15 processors (one thread writes the file) and held 2 MiB more of texts.
  return static_cast<int>(std::min(processors - 2, 3u));
}

// A formatting thread: the batches it is given (batch k goes to thread k % threads, as
// its k / threads-th) and the texts it made of them, in the same order.
struct FormattingThreads::Producer {
  BoundedHandOver<Batch> Jobs{2};
  BoundedHandOver<Text> Texts{2};
  std::unique_ptr<MoveWriter> Writer;
  std::string* Out = nullptr;  // the text being made
  // A failure of the writing that reached this thread, kept so that the run's thread,
  // which has it too, is the one that lets it go.
  std::exception_ptr Parked;
};

FormattingThreads::FormattingThreads(const TemplateScope& scope, const FormattingOptions& options, int threads,
                                     bool dwellOn, std::int32_t width, const double* xValues, std::size_t xCount,
                                     SequenceCounter& sequence, std::function<void(std::string_view)> drain)
    : sequence_(sequence),
      batchBytes_(options.BatchBytes),
      xValues_(xValues),
      xCount_(xCount),
      drain_(std::move(drain)) {
  for (int i = 0; i < std::max(threads, 1); ++i) {
    auto producer = std::make_unique<Producer>();
    Producer& p = *producer;
    // Its text goes on in the batch's text in small blocks, which stay in the cache.
    p.Writer = std::make_unique<MoveWriter>(
        scope, dwellOn, width, [&p](std::string_view bytes) { p.Out->append(bytes); }, SmallBlock);
    p.Writer->LeaveVariables();
    producers_.push_back(std::move(producer));
  }
  // Each thread starts before the next one is asked for; one that cannot be had leaves
  // the batches to those that run.
  std::size_t running = 0;
  while (running < producers_.size()) {
    Producer& p = *producers_[running];
    if (p.Jobs.Start(1, [this, &p] { Produce(p); }) == 0) break;
    ++running;
  }
  producers_.resize(running);
  if (running > 0 && producers_[0]->Texts.Start(1, [this] { Write(); }) == 0) {
    // No writing thread: no formatting threads either, the run makes its text itself.
    for (auto& producer : producers_) producer->Jobs.Stop();
    producers_.clear();
  }
}

FormattingThreads::~FormattingThreads() {
  // The texts' waits end first, the writing thread's last of them (it waits on any), then
  // the formatting threads' waits for batches.
  for (std::size_t i = producers_.size(); i-- > 0;) producers_[i]->Texts.Stop();
  for (auto& producer : producers_) producer->Jobs.Stop();
}

bool FormattingThreads::Running() const { return !producers_.empty(); }

void FormattingThreads::Add(Job job, const std::uint16_t* stretches, std::size_t pairs, std::int64_t advances,
                            std::size_t bytes) {
  if (!current_) {
    try {
      current_ = producers_[batches_ % producers_.size()]->Jobs.Claim();  // throws a failure before, once
    } catch (...) {
      failed_ = true;
      throw;
    }
    if (!current_) throw std::runtime_error("the formatting threads stopped");
    Batch& batch = *current_.Item;
    batch.Jobs.clear();
    batch.Stretches.clear();
    batch.Unreachable = unreachable_;
    batch.Sequence = unreachable_ ? std::string() : sequence_.Digits();
    currentBytes_ = 0;
  }
  Batch& batch = *current_.Item;
  if (job.What != Job::Kind::Single) {
    job.Start = batch.Stretches.size() / 2;
    job.End = job.Start + pairs;
    batch.Stretches.insert(batch.Stretches.end(), stretches, stretches + 2 * pairs);
  }
  batch.Jobs.push_back(job);
  if (!unreachable_) {
    try {
      sequence_.AdvanceTimes(advances);
    } catch (...) {
      // A move of this batch fails at its number: the formatting thread finds that
      // failure, and no batch after it is written.
      unreachable_ = true;
    }
  }
  currentBytes_ += bytes;
  if (currentBytes_ >= batchBytes_) Publish();
}

void FormattingThreads::Publish() {
  if (!current_) return;
  producers_[batches_ % producers_.size()]->Jobs.Publish(current_);
  current_ = {};
  ++batches_;
}

void FormattingThreads::Finish() {
  // After a failure raised here the run has it already: nothing is waited for.
  if (finished_ || failed_) return;
  finished_ = true;
  Publish();
  const std::size_t count = producers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Producer i has every count-th batch from the i-th on.
    const std::uint64_t own = batches_ / count + (i < batches_ % count ? 1 : 0);
    producers_[i]->Jobs.EndAt(own);
    producers_[i]->Texts.EndAt(own);
  }
  try {
    for (auto& producer : producers_) producer->Jobs.WaitAllUsed();
    for (auto& producer : producers_) producer->Texts.WaitAllUsed();
  } catch (...) {
    failed_ = true;
    throw;
  }
}

void FormattingThreads::Produce(Producer& producer) {
  bool copied = false;
  for (std::uint64_t k = 0;; ++k) {
    Batch* const batch = producer.Jobs.Take(k);
    if (!batch) return;  // stopped, failed, or no batch is left
    BoundedHandOver<Text>::Claimed claimed;
    try {
      claimed = producer.Texts.Claim();
    } catch (...) {
      producer.Parked = std::current_exception();  // the run has that failure from its batches
      return;
    }
    if (!claimed) return;
    Text& text = *claimed.Item;
    text.Bytes.clear();
    // Room for the batch's text at once, which no batch writes more than.
    text.Bytes.reserve(batchBytes_ + 2 * SmallBlock);
    text.Error = nullptr;
    try {
      if (batch->Unreachable) throw std::logic_error("a batch after a failed one");
      MoveWriter& writer = *producer.Writer;
      if (!copied) {
        // The run's X table is filled before its first batch, and not changed after it.
        for (std::size_t entry = 0; entry < xCount_; ++entry) writer.SetX(entry, xValues_[entry]);
        copied = true;
      }
      producer.Out = &text.Bytes;
      writer.RestartSequence(batch->Sequence);
      const std::uint16_t* const stretches = batch->Stretches.data();
      for (const Job& job : batch->Jobs) {
        switch (job.What) {
          case Job::Kind::Single:
            writer.Write(job.Start, job.End, job.Y, job.Plan == MovePlan::SameY || job.Plan == MovePlan::StrokeAtSameY,
                         job.Plan == MovePlan::StrokeAtNewY || job.Plan == MovePlan::StrokeAtSameY);
            break;
          case Job::Kind::Points:
            writer.WriteStretches(stretches + 2 * job.Start, job.End - job.Start, job.LeftToRight, job.Y);
            break;
          case Job::Kind::Strokes:
            writer.WriteStrokes(stretches + 2 * job.Start, job.End - job.Start, job.LeftToRight, job.Y,
                                job.FirstSameY, job.Shifted);
            break;
        }
      }
      writer.Flush();
    } catch (...) {
      text.Error = std::current_exception();
    }
    producer.Jobs.Release(k);
    producer.Texts.Publish(claimed);
  }
}

void FormattingThreads::Write() {
  const std::size_t count = producers_.size();
  for (std::uint64_t k = 0;; ++k) {
    BoundedHandOver<Text>& texts = producers_[k % count]->Texts;
    const std::uint64_t own = k / count;
    Text* const text = texts.Take(own);
    if (!text) return;  // stopped, or every batch is written
    try {
      if (text->Error) std::rethrow_exception(text->Error);
      if (!text->Bytes.empty()) drain_(text->Bytes);
    } catch (...) {
      FailAll(std::current_exception());
      return;
    }
    texts.Release(own);
  }
}

void FormattingThreads::FailAll(std::exception_ptr failure) {
  // The run meets it at its next hand-over of a batch, or when it waits for the end.
  for (auto& producer : producers_) {
    producer->Jobs.Fail(failure);
    producer->Texts.Fail(failure);
  }
}

}  // namespace pelk
