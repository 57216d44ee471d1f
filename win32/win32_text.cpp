#include "win32/win32_text.h"

#include <windows.h>

#include "model/text_encoding.h"

namespace pelk::win32 {

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// Through the project's own table, so that the window shows the five bytes Windows-1250
// leaves unassigned as the run reads them, and a text survives the round trip.
std::wstring Wide(std::string_view text) { return WideFromUtf8(Utf8FromCp1250(text)); }

std::string Narrow(std::wstring_view text) { return Cp1250FromUtf8(Utf8FromWide(text)); }

}  // namespace pelk::win32
