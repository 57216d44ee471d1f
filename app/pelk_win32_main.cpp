// The window program on Windows: the main window with the system's own controls.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/window_command_line.h"
#include "platform/application.h"
#include "win32/win32_platform.h"
#include "win32/win32_text.h"
#include "win32/window_program.h"

namespace {

/// Writes a text where the person who started the program reads it: into the output it
/// was given (a file, a pipe), else into the console it was started from, else in a box.
void Tell(const std::string& utf8, bool failure) {
  const std::wstring text = pelk::win32::WideFromUtf8(utf8);
  HANDLE output = GetStdHandle(failure ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) output = GetStdHandle(failure ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  }
  if (output != nullptr && output != INVALID_HANDLE_VALUE) {
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(output, &mode)) {
      // A console shows every character written wide, whatever its code page.
      if (WriteConsoleW(output, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr)) return;
    } else if (WriteFile(output, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr)) {
      return;
    }
  }
  MessageBoxW(nullptr, text.c_str(), pelk::win32::Wide(pelk::Application::Title).c_str(),
              MB_OK | (failure ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < count; ++i) {
    arguments.push_back(pelk::win32::Utf8FromWide(wide[i]));
    // A file dropped on pelk.exe, or opened with it, is opened as a dropped file is.
    if (wide[i][0] != L'-') files.push_back(std::filesystem::absolute(wide[i]));
  }
  LocalFree(wide);
  HRESULT com = E_FAIL;
  pelk::WindowStartHooks hooks;
  hooks.Tell = Tell;
  hooks.StartToolkit = [&com] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The shell's "open" of the help page may hand it to a shell extension, which wants COM
    // on the window's thread.
    com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  };
  hooks.ShowStartFailure = [](const std::string& message) {
    MessageBoxW(nullptr, pelk::win32::Wide(message).c_str(), pelk::win32::Wide(pelk::Application::Title).c_str(),
                MB_OK | MB_ICONERROR);
  };
  if (const std::optional<int> status = pelk::PrepareWindowStart(arguments, hooks)) return *status;

  pelk::win32::Win32Platform platform;
  pelk::win32::WindowProgram program(platform);
  program.Start();
  program.Window.Show(show);
  if (!files.empty()) program.Window.DropFiles(std::move(files));
  const int status = program.Window.RunMessageLoop();
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
