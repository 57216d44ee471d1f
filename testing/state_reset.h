#pragma once
// Puts every single instance of the run back to its value at start, so that each test of
// the core begins as the program does.

namespace pelk {

/// Resets the job model, the picture, run and time state, the section store, the format
/// settings, the language texts and the seams for tests (the reading of the rows ahead and
/// the write faults). What a window keeps is its own (ui/window_state.h): a new window
/// starts without it.
void ResetSingleInstances();

/// The parameter texts of the time model as the window's defaults give them: accelerations
/// and XY feed 200, Z feed 600, multipliers 1, safety level 2 and depth -1.
void UseDefaultTimeParameters();

}  // namespace pelk
