/*
 * Turns UTF-8 written to a stream into wide text and, on Windows, routes std::cout and std::cerr
 * through that conversion when they are a console. Bytes collect in the buffer of WideTextBuffer
 * until it fills or is flushed; Hand then converts the whole characters, passes them to the
 * callback and keeps a cut character for the next round. Program arguments take the opposite way,
 * from wide text to UTF-8.
 */
#include "app/console_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>

#include <filesystem>

#include "model/files.h"
#endif

namespace pelk {
namespace {

// The length of the UTF-8 sequence a byte begins: 0 for a continuation byte or a byte
// that begins none.
int SequenceLength(unsigned char lead) {
  // C0 and C1 could begin only overlong forms, and F5 upwards only codes past U+10FFFF, so they
  // count as beginning nothing.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// How many bytes from the start hold whole characters: a character cut at the end waits.
std::size_t WholeCharacters(const char* bytes, std::size_t size) {
  // Three bytes back are enough, as a cut character lacks at least one of at most four. With E2 82
  // at the end, 82 is passed over, then E2 promises 3 bytes where 2 are present, so size - 2 is
  // returned.
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const int length = SequenceLength(byte);
    return length > static_cast<int>(back) ? size - back : size;
  }
  return size;
}

}  // namespace

std::wstring WideOfUtf8(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = SequenceLength(lead);
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool whole = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) whole = false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are no characters.
    if (whole && ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
                  (length == 4 && (code < 0x10000 || code > 0x10FFFF)))) {
      whole = false;
    }
    // Only one byte is skipped, so a good character right after a bad byte is still read.
    if (!whole) {
      wide.push_back(L'\xFFFD');
      ++i;
      continue;
    }
    // U+1F600 leaves F600 after the subtraction; its upper bits give D83D and its lower ten DE00.
    if (code >= 0x10000 && sizeof(wchar_t) == 2) {
      code -= 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(code));
    }
    i += static_cast<std::size_t>(length);
  }
  return wide;
}

WideTextBuffer::WideTextBuffer(std::function<bool(std::wstring_view)> show) : show_(std::move(show)) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

bool WideTextBuffer::Hand() {
  const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  const std::size_t whole = WholeCharacters(buffer_, size);
  const bool shown = whole == 0 || show_(WideOfUtf8(std::string_view(buffer_, whole)));
  // The bytes of a cut character, at most three, move to the front. setp puts the write position
  // back at the start, so pbump must step over them again. This happens even when show_ failed:
  // the text handed over is not kept for another try.
  std::memmove(buffer_, buffer_ + whole, size - whole);
  setp(buffer_, buffer_ + sizeof buffer_);
  pbump(static_cast<int>(size - whole));
  return shown;
}

WideTextBuffer::int_type WideTextBuffer::overflow(int_type c) {
  // After Hand at least 4093 bytes are free, so c always fits.
  if (!Hand()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  // Success must not look like eof, even when c was eof and there was nothing to store.
  return traits_type::not_eof(c);
}

int WideTextBuffer::sync() { return Hand() ? 0 : -1; }

void ShowStandardStreamsOnConsole() {
#if defined(_WIN32)
  const auto onConsole = [](DWORD which, std::ostream& stream) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, which leaves that stream with its own buffer.
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return;
    // Kept to the end of the program: the streams are flushed after every static object
    // is gone.
    auto* buffer = new WideTextBuffer([handle](std::wstring_view text) {
      while (!text.empty()) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
        // A call may write less than asked, so the loop goes on from what was written; a count of
        // zero ends it, as it would otherwise never finish.
        if (!WriteConsoleW(handle, text.data(), part, &written, nullptr) || written == 0) return false;
        text.remove_prefix(written);
      }
      return true;
    });
    stream.rdbuf(buffer);
  };
  // What C output still holds goes out before the first text takes the new way, which keeps the
  // order.
  std::fflush(stdout);
  std::fflush(stderr);
  onConsole(STD_OUTPUT_HANDLE, std::cout);
  onConsole(STD_ERROR_HANDLE, std::cerr);
#endif
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#if defined(_WIN32)
  (void)argc;
  (void)argv;
  std::vector<std::string> arguments;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8Of(std::filesystem::path(wide[i])));
    // The argument array is one block owned by the caller, freed only after the texts are copied.
    LocalFree(wide);
  }
  return arguments;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace pelk
