#pragma once
// Conversion between the system's 8-bit Windows-1250 texts and UTF-8, used only at the
// edges: built-in texts, file names that become texts, and the window's display.

#include <string>
#include <string_view>

namespace pelk {

/// UTF-8 to Windows-1250; a character that Windows-1250 cannot hold, or a byte that is
/// no valid UTF-8, becomes "?".
std::string Cp1250FromUtf8(std::string_view utf8);

/// The text with A to Z made small; every other byte as it is (names, keywords and file
/// endings are compared without regard to ASCII case).
std::string AsciiLowerCase(std::string_view text);

/// Windows-1250 to UTF-8. The five unassigned bytes map to the control characters of the
/// same value, so that every text survives the round trip.
std::string Utf8FromCp1250(std::string_view text);

}  // namespace pelk
