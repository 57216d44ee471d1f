#pragma once
// Hands blocks of output to a drain while the next block is being filled. With writing
// behind, a thread of its own drains the filled blocks, so that making the text and
// writing it to the file take place at the same time; otherwise every block is drained at
// once in the caller's thread. A failure of the drain is raised again in the caller's
// thread at its next hand-over.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "model/bounded_hand_over.h"

namespace pelk {

class BlockWriter {
 public:
  using Drain = std::function<void(std::string_view)>;

  /// Blocks of `size` bytes, each followed by `slack` bytes that may be written past its
  /// end but are never drained. `behind` drains them from a thread, with at most
  /// `blocks` of them in use at a time.
  BlockWriter(Drain drain, bool behind, std::size_t size, std::size_t slack, std::size_t blocks = 4);
  /// Stops the thread; blocks not yet drained are dropped (a run that ends early throws
  /// its program away).
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  /// The block being filled.
  char* Block() const { return current_; }

  /// Hands over the first `used` bytes of the block being filled; Block() is then a block
  /// free to fill. Throws what an earlier drain threw.
  void Ship(std::size_t used);
  /// Ships the first `used` bytes and returns when everything shipped was drained. Throws
  /// what a drain threw.
  void Finish(std::size_t used);

 private:
  struct Filled {
    char* Data = nullptr;
    std::size_t Used = 0;
  };
  struct FreeMemory {
    void operator()(char* memory) const;
  };
  static std::unique_ptr<char[], FreeMemory> Allocate(std::size_t bytes);
  bool Start();
  void Loop();

  Drain drain_;
  bool behind_;
  bool started_ = false;
  const std::size_t size_, slack_;
  std::unique_ptr<char[]> first_;  // the only block until a second one is needed
  std::unique_ptr<char[], FreeMemory> further_;  // the others, side by side
  char* current_ = nullptr;
  BoundedHandOver<Filled>::Claimed filling_;  // the block being filled, once the thread runs
  BoundedHandOver<Filled> blocks_;            // last: the thread stops before the rest goes
};

}  // namespace pelk
