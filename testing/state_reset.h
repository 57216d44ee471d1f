#pragma once
// Puts every single instance the window and the process keep back to its value at start,
// so that each window test begins as the program does. A run keeps nothing of its own
// between runs: its state is made afresh from its job (PrepareJob).

namespace pelk {

struct ParameterTexts;

/// Resets the window's picture, its parameter texts, the language texts, the stored flags,
/// the directory memory, the selection state (with its post-processor), the settings
/// state, the start folder and the write faults of the tests.
void ResetSingleInstances();

/// Sets the parameter texts of the time model as the window's defaults give them:
/// accelerations and XY feed 200, Z feed 600, multipliers 1, safety level 2 and depth -1.
void UseDefaultTimeParameters(ParameterTexts& params);

}  // namespace pelk
