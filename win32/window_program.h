#pragma once
// The window program on the Windows platform (ui/window_program.h). The program's main and
// the tests build the same window from it.

#include "ui/window_program.h"
#include "win32/binding.h"
#include "win32/main_window.h"
#include "win32/win32_platform.h"

namespace pelk::win32 {

using WindowProgram = WindowProgramOf<Win32Platform, Binding, MainWindow>;

}  // namespace pelk::win32
