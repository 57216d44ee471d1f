#pragma once
// The sequence number n as the program shows it, and its counting: every line that shows
// [n] advances it by the step of the format settings. The straightforward expansion and
// the prepared writer both count and show it here, so both write the same digits.
//
// The text is the letter, then the digits as the job variable holds them. The common
// step of 1 from a number written as its digits is counted in place, one digit up, with
// the first 16 bytes kept as a block that a writer copies whole; any other step, and the
// first advance (which drops leading zeros), goes through the number's value.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "postprocessor/template_expansion.h"

namespace pelk {

class SequenceCounter {
 public:
  /// The letter (one character at most), the text of n and the text of the step, which
  /// stays the caller's (the format settings') for as long as the counter advances.
  SequenceCounter(std::string_view letter, std::string_view digits, std::string_view step);

  /// Adds the step (read at the first advance that needs it). Throws
  /// ConvertError when n or the step is no whole number and OverflowError when the sum
  /// leaves the signed 64-bit range; the counter is unchanged then.
  void Advance() {
    if (fastStep_ && value_ < INT64_MAX && CountUp()) {
      ++value_;
      return;
    }
    AdvanceByStep();
  }
  /// The same as `count` advances at once, with the same text after them and the same
  /// failures (nothing changes when one of them would fail).
  void AdvanceTimes(std::int64_t count);

  /// The first 16 bytes of the shown text (all 16 may be read), and how many of them the
  /// placeholder shows.
  const char* Shown() const { return reinterpret_cast<const char*>(shownBytes_); }
  std::size_t ShownLength() const { return shownLength_; }
  /// What the placeholder [n] shows.
  std::string ShownText() const { return std::string(Shown(), ShownLength()); }
  /// The digits, as the job variable n holds them.
  std::string Digits() const { return std::string(text_ + letterLength_, digits_); }

  class Local;

 private:
  bool CountUp();
  void AdvanceByStep();
  void Shape();

  char text_[72] = {};  // the letter, then the digits: room for the longest text n can hold
  alignas(16) unsigned char shownBytes_[PlaceholderLimit] = {};  // text_'s first 16 bytes
  std::size_t letterLength_ = 0;
  std::size_t digits_ = 0;      // digits after the letter
  std::size_t lastDigit_ = 0;   // index of the last digit in text_
  std::size_t shownLength_ = 0;
  bool valueRead_ = false;      // value_ holds n
  bool stepRead_ = false;
  bool normalized_ = false;     // the digits are the value's, without leading zeros
  bool fastStep_ = false;       // normalized, and a step of 1: counted in place
  std::int64_t value_ = 0;
  std::int64_t step_ = 0;
  std::string_view stepText_;
};

#if defined(__GNUC__)
namespace sequence_detail {
using Bytes = unsigned char __attribute__((vector_size(16)));
// Ones[i] holds a single 1 at byte i.
inline const std::array<Bytes, 16> Ones = [] {
  std::array<Bytes, 16> table{};
  for (int i = 0; i < 16; ++i) table[i][i] = 1;
  return table;
}();
}  // namespace sequence_detail
#endif

/// The counter's common step, counted in a copy that a writer keeps in its registers
/// across many moves: with a step of 1 and every digit among the shown bytes, an advance
/// adds one to the copy of the shown bytes, and a carry out of the last digit into the
/// one before (9 advances of 10) adds its change at once. Any other advance, and the
/// counter's own use, go through the counter: Store before, Load after. The counter is
/// brought up to date by Store, and by the destructor.
class SequenceCounter::Local {
 public:
  explicit Local(SequenceCounter& counter) : counter_(counter) { Load(); }
  ~Local() { Store(); }
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;

  void Advance() {
#if defined(__GNUC__)
    if (room_ > 0) {
      --room_;
      ++counted_;
      bytes_ += one_;
      return;
    }
    if (carries_ && bytes_[last_ - 1] != '9') {
      room_ = 9;
      ++counted_;
      bytes_ += carry_;
      return;
    }
#endif
    Store();
    counter_.Advance();  // may throw: the counter is up to date and unchanged then
    Load();
  }
  const char* Shown() const { return reinterpret_cast<const char*>(&bytes_); }
  std::size_t ShownLength() const { return length_; }

  /// The advances counted here into the counter.
  void Store() noexcept {
    if (counted_ == 0) return;
    // Every digit is among the first 16 bytes of the text, which the shown bytes are.
    std::memcpy(counter_.text_, &bytes_, sizeof bytes_);
    std::memcpy(counter_.shownBytes_, &bytes_, sizeof bytes_);
    counter_.value_ += counted_;
    counted_ = 0;
  }
  /// The counter as it is now, after its own use.
  void Load() noexcept {
    std::memcpy(&bytes_, counter_.shownBytes_, sizeof bytes_);
    length_ = counter_.shownLength_;
    room_ = 0;
    carries_ = false;
    counted_ = 0;
#if defined(__GNUC__)
    last_ = counter_.lastDigit_;
    // Far enough from the largest number that no pass of moves reaches it here.
    if (counter_.fastStep_ && last_ < PlaceholderLimit && counter_.value_ < INT64_MAX - (std::int64_t{1} << 40)) {
      const char digit = counter_.text_[last_];
      room_ = digit >= '0' && digit <= '9' ? '9' - digit : 0;
      one_ = sequence_detail::Ones[last_];
      carries_ = last_ > counter_.letterLength_;
      if (carries_) carry_ = sequence_detail::Ones[last_ - 1] - 9 * one_;  // ..d9 to ..(d+1)0
    }
#endif
  }

 private:
  SequenceCounter& counter_;
#if defined(__GNUC__)
  sequence_detail::Bytes bytes_;
  sequence_detail::Bytes one_{};
  sequence_detail::Bytes carry_{};
#else
  unsigned char bytes_[PlaceholderLimit];
#endif
  std::size_t length_ = 0;
  std::size_t last_ = 0;      // index of the last digit
  std::int64_t room_ = 0;     // advances before the last digit carries
  bool carries_ = false;      // a carry into the digit before is counted here
  std::int64_t counted_ = 0;  // advances not yet in the counter
};

// The digits counted one up in place, and the shown bytes with them. False, with nothing
// changed, when every digit is a 9 and the number needs one more.
inline bool SequenceCounter::CountUp() {
  const std::size_t last = lastDigit_;
  if (text_[last] != '9') {
    // The common step: the shown bytes are changed as one block of 16, so the next copy
    // of them need not wait for the change of a single byte to settle.
    ++text_[last];
    if (last < PlaceholderLimit) {
#if defined(__GNUC__)
      sequence_detail::Bytes bytes;
      std::memcpy(&bytes, shownBytes_, 16);
      bytes += sequence_detail::Ones[last];
      std::memcpy(shownBytes_, &bytes, 16);
#else
      std::memcpy(shownBytes_, text_, sizeof shownBytes_);
#endif
    }
    return true;
  }
  // A carry: the 9s at the end become 0s and the digit before them goes up.
  std::size_t carried = last;
  while (carried > letterLength_ && text_[carried] == '9') --carried;
  if (text_[carried] == '9') return false;
  ++text_[carried];
  std::memset(text_ + carried + 1, '0', last - carried);
  std::memcpy(shownBytes_, text_, sizeof shownBytes_);
  return true;
}

}  // namespace pelk
