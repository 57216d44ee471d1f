#pragma once
// The system's errors. Core code throws them with the text the user sees; only the
// command boundary (or the batch program's main) catches them.

#include <stdexcept>
#include <string>

namespace pelk {

/// A text that is no number, or no whole number.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A whole-number sum beyond the 64-bit range.
class OverflowError : public std::runtime_error {
 public:
  OverflowError() : std::runtime_error("Integer overflow") {}
};

/// A floating-point value that cannot be turned into a whole number.
class InvalidOpError : public std::runtime_error {
 public:
  InvalidOpError() : std::runtime_error("Invalid floating point operation") {}
};

/// A file that cannot be opened, read, created or written.
class InOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A file that can be read but whose content cannot be used soundly
/// (a picture in a form that is not read, a post-processor section that is too long).
class RefusedFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pelk
