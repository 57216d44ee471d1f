#pragma once
// Conversion between the system's texts and paths and the wide strings of the Windows
// functions. The system's texts are Windows-1250 bytes; the window shows UTF-16.

#include <filesystem>
#include <string>
#include <string_view>

namespace pelk::win32 {

/// A Windows-1250 text for display.
std::wstring Wide(std::string_view text);
/// What a person typed or chose, as a Windows-1250 text ("?" for what it cannot hold).
std::string Narrow(std::wstring_view text);
/// UTF-8 and UTF-16, both ways (the core's paths are UTF-8 texts).
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace pelk::win32
