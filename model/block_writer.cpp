#include "model/block_writer.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pelk {
namespace {

// The further blocks lie in one piece of memory that the kernel may give in pages of
// 2 MiB: a run that fills them touches a few pages instead of a page every 4 KiB.
constexpr std::size_t LargePage = std::size_t{1} << 21;

}  // namespace

void BlockWriter::FreeMemory::operator()(char* memory) const { std::free(memory); }

std::unique_ptr<char[], BlockWriter::FreeMemory> BlockWriter::Allocate(std::size_t bytes) {
#if defined(__linux__)
  const std::size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
  if (bytes > LargePage / 2) {
    if (void* memory = std::aligned_alloc(LargePage, rounded)) {
      madvise(memory, rounded, MADV_HUGEPAGE);  // a hint: without it the pages are small
      return std::unique_ptr<char[], FreeMemory>(static_cast<char*>(memory));
    }
  }
#endif
  void* memory = std::malloc(bytes);
  if (!memory) throw std::bad_alloc();
  return std::unique_ptr<char[], FreeMemory>(static_cast<char*>(memory));
}

BlockWriter::BlockWriter(Drain drain, bool behind, std::size_t size, std::size_t slack, std::size_t blocks)
    : drain_(std::move(drain)), behind_(behind), size_(size), slack_(slack), blocks_(blocks < 2 ? 2 : blocks) {
  first_.reset(new char[size_ + slack_]);
  current_ = first_.get();
}

BlockWriter::~BlockWriter() { blocks_.Stop(); }

bool BlockWriter::Start() {
  // The thread and the further blocks only when a program needs more than one block.
  const std::size_t stride = size_ + slack_;
  further_ = Allocate((blocks_.Places() - 1) * stride);
  for (std::size_t place = 0; place < blocks_.Places(); ++place) {
    blocks_.ItemOfPlace(place).Data = place == 0 ? first_.get() : further_.get() + (place - 1) * stride;
  }
  started_ = true;
  if (blocks_.Start(1, [this] { Loop(); }) == 0) return false;  // drained at once, as without one
  filling_ = blocks_.Claim();  // the first place: the block being filled
  return true;
}

void BlockWriter::Ship(std::size_t used) {
  if (!behind_) {
    if (used > 0) drain_(std::string_view(current_, used));
    return;
  }
  if (used == 0) return;
  if (!started_ && !Start()) {
    behind_ = false;
    drain_(std::string_view(current_, used));
    return;
  }
  if (!filling_) {
    // The drain failed before: nothing more is written, the block is filled again.
    filling_ = blocks_.Claim();  // throws the failure, once
    if (filling_) current_ = filling_.Item->Data;
    return;
  }
  filling_.Item->Used = used;
  blocks_.Publish(filling_);
  filling_ = {};
  filling_ = blocks_.Claim();  // waits for a free block; throws what the drain threw, once
  if (filling_) current_ = filling_.Item->Data;
}

void BlockWriter::Finish(std::size_t used) {
  if (!behind_ || blocks_.Threads() == 0) {
    // Nothing was ever queued: the only block is drained here.
    if (used > 0) drain_(std::string_view(current_, used));
    return;
  }
  if (filling_ && used > 0) {
    filling_.Item->Used = used;
    blocks_.Publish(filling_);
    filling_ = {};
  }
  blocks_.WaitAllUsed();  // throws what the drain threw, once
  // The next block to fill, for a writer used again.
  if (!filling_) filling_ = blocks_.Claim();
  if (filling_) current_ = filling_.Item->Data;
}

void BlockWriter::Loop() {
  for (std::uint64_t index = 0;; ++index) {
    const Filled* const block = blocks_.Take(index);
    if (!block) return;  // stopped
    try {
      drain_(std::string_view(block->Data, block->Used));
    } catch (...) {
      blocks_.Fail(std::current_exception());  // the blocks still queued are dropped
      return;
    }
    blocks_.Release(index);
  }
}

}  // namespace pelk
