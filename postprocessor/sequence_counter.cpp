#include "postprocessor/sequence_counter.h"

#include <algorithm>
#include <charconv>

#include "model/errors.h"
#include "model/number_text.h"

namespace pelk {

SequenceCounter::SequenceCounter(std::string_view letter, std::string_view digits, std::string_view step)
    : stepText_(step) {
  // The format section keeps one character of the letter; a longer one is cut to what
  // leaves the digits their room.
  letterLength_ = std::min<std::size_t>(letter.size(), 8);
  std::memcpy(text_, letter.data(), letterLength_);
  // The text of n may be longer than a placeholder shows; a longer one is no whole number.
  digits_ = std::min(digits.size(), sizeof text_ - letterLength_);
  std::memcpy(text_ + letterLength_, digits.data(), digits_);
  Shape();
}

void SequenceCounter::Shape() {
  std::memcpy(shownBytes_, text_, sizeof shownBytes_);
  lastDigit_ = letterLength_ + digits_ - 1;
  shownLength_ = std::min(letterLength_ + digits_, PlaceholderLimit);
  fastStep_ = normalized_ && step_ == 1;
}

void SequenceCounter::AdvanceTimes(std::int64_t count) {
  if (count <= 0) return;
  const std::int64_t value = valueRead_ ? value_ : ParseInteger(std::string_view(text_ + letterLength_, digits_));
  const std::int64_t step = stepRead_ ? step_ : ParseInteger(stepText_);
  // The sum moves one way, so it leaves the range only if the last advance's does.
  const __int128 sum = static_cast<__int128>(value) + static_cast<__int128>(step) * count;
  if (sum > INT64_MAX || sum < INT64_MIN) throw OverflowError();
  value_ = static_cast<std::int64_t>(sum);
  step_ = step;
  valueRead_ = stepRead_ = true;
  // After an advance the digits are always the value's own.
  char* const digits = text_ + letterLength_;
  digits_ = static_cast<std::size_t>(std::to_chars(digits, text_ + sizeof text_, value_).ptr - digits);
  normalized_ = value_ >= 0;
  Shape();
}

void SequenceCounter::AdvanceByStep() {
  if (!valueRead_) {
    value_ = ParseInteger(std::string_view(text_ + letterLength_, digits_));
    valueRead_ = true;
  }
  if (!stepRead_) {
    step_ = ParseInteger(stepText_);
    stepRead_ = true;
  }
  if ((step_ > 0 && value_ > INT64_MAX - step_) || (step_ < 0 && value_ < INT64_MIN - step_)) {
    throw OverflowError();
  }
  value_ += step_;
  char* const digits = text_ + letterLength_;
  bool written = false;
  if (normalized_ && step_ >= 0) {
    // Add the step to the decimal text in place; only a carry into a new first digit
    // needs the text written anew.
    std::int64_t rest = step_;
    int carry = 0;
    std::size_t i = digits_;
    while ((rest > 0 || carry > 0) && i > 0) {
      --i;
      const int sum = (digits[i] - '0') + static_cast<int>(rest % 10) + carry;
      rest /= 10;
      digits[i] = static_cast<char>('0' + sum % 10);
      carry = sum / 10;
    }
    written = rest == 0 && carry == 0;
  }
  if (!written) {
    // The first advance drops leading zeros; later ones only when a digit is added.
    const auto end = std::to_chars(digits, text_ + sizeof text_, value_).ptr;
    digits_ = static_cast<std::size_t>(end - digits);
    normalized_ = value_ >= 0;
  }
  Shape();
}

}  // namespace pelk
