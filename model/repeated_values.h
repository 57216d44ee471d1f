#pragma once
// The values of a costly function of one length that a run asks for again and again: the
// moves of a row have a few lengths and gaps that come back at every row. Each value is
// worked out once and kept by the bits of its argument, so what comes back is the very
// value the function gives, and sums of such values come out the same to the last bit.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace pelk {

/// A direct-mapped table of 2^SlotsLog2 values of one function; a length whose slot holds
/// another length replaces it.
template <unsigned SlotsLog2>
class RepeatedValues {
 public:
  /// work(d), worked out when d is not the length its slot holds. The value is returned
  /// where the table keeps it, so that a caller's sums stay in registers.
  template <typename Work>
  const long double& Of(double d, Work&& work) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    Slot& slot = slots_[(bits * 0x9E3779B97F4A7C15u) >> (64 - SlotsLog2)];
    if (slot.Held && slot.Bits == bits) [[likely]] {
      return slot.Value;
    }
    return Fill(slot, d, work);
  }

 private:
  struct Slot {
    long double Value = 0;
    std::uint64_t Bits = 0;
    bool Held = false;
  };
  template <typename Work>
  static const long double& Fill(Slot& slot, double d, Work& work) {
    slot.Value = work(d);
    slot.Bits = std::bit_cast<std::uint64_t>(d);
    slot.Held = true;
    return slot.Value;
  }

  std::array<Slot, std::size_t{1} << SlotsLog2> slots_{};
};

}  // namespace pelk
