#pragma once
// What the fuzz targets share: a fresh state of the single instances, a scratch folder for
// targets that write files, the errors that count as a defined outcome, and the report of
// a broken property (which stops the fuzzer like a crash does).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "testing/compare_runs.h"

namespace pelk::fuzz {

/// Puts every single instance back to its value at start (ResetSingleInstances).
void ResetState();

/// A folder of its own for this fuzzing process, made on first use and removed at exit.
const std::string& ScratchFolder();

/// True for the errors that the system throws with a text for the user (conversion,
/// overflow, invalid operation, input/output, refused file): a defined outcome for any
/// input. Everything else escaping a target is a fault, and the fuzzer reports it.
bool IsSystemError(const std::exception& e);

/// Prints what went wrong and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void PropertyFailed(const std::string& what);

/// A text for a report: printable bytes as they are, others as \xNN.
inline std::string Printable(std::string_view bytes) { return pelk::Printable(bytes); }

}  // namespace pelk::fuzz
