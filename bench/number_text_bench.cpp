// Number texts: the general format and the number parser, on the plain values of a run at
// pitch 0.5 and on awkward ones with many digits.

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "model/number_text.h"

namespace pelk {
namespace {

constexpr std::array<long double, 8> PlainValues = {0, 0.5L, 12.5L, 2048, -3, 1234.5L, 600, 32767.5L};
// Coordinates as pitches 0.1 and 0.3 give them (17 significant digits, rounded to 15),
// a third, exponent forms, and a tie at the 15th digit.
constexpr std::array<long double, 8> AwkwardValues = {
    -204.60000000000002, 0.30000000000000004, 614.40000000000009, 1.0 / 3,
    123456789.12345679,  0.00005,             1.5e20,             1.000000000000005L};

// Bytes are the texts' bytes, items are numbers.
void BenchFormatGeneral(benchmark::State& state, bool awkward) {
  const auto& values = awkward ? AwkwardValues : PlainValues;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (long double value : values) {
      std::string text = FormatGeneral(value);
      bytes += static_cast<std::int64_t>(text.size());
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK_CAPTURE(BenchFormatGeneral, plain, false);
BENCHMARK_CAPTURE(BenchFormatGeneral, awkward, true);

constexpr std::array<std::string_view, 8> PlainTexts = {"0", "0.5", "12.5", "2048", "-1", "1234.5", "600", "2"};
constexpr std::array<std::string_view, 8> AwkwardTexts = {
    "0.30000000000000004", "409.90000000000003", "-204.70000000000002", "1234.56789012345",
    "1.5E20",              " 5E-5 ",             "0.333333333333333",   "123456789.123457"};

// Bytes are the texts' bytes, items are numbers.
void BenchParseNumber(benchmark::State& state, bool awkward) {
  const auto& texts = awkward ? AwkwardTexts : PlainTexts;
  std::int64_t bytes = 0;
  for (std::string_view text : texts) bytes += static_cast<std::int64_t>(text.size());
  for (auto _ : state) {
    for (std::string_view text : texts) benchmark::DoNotOptimize(ParseNumber(text));
  }
  state.SetBytesProcessed(bytes * state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK_CAPTURE(BenchParseNumber, plain, false);
BENCHMARK_CAPTURE(BenchParseNumber, awkward, true);

}  // namespace
}  // namespace pelk
