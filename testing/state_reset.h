#pragma once
// Puts back what the process keeps besides a run and a window: a run's state is made
// afresh from its job (PrepareJob), and a window's is its own (ui/window_state.h).

namespace pelk {

struct ParameterTexts;

/// Resets the language texts and the write faults of the tests.
void ResetSingleInstances();

/// Sets the parameter texts of the time model as the window's defaults give them:
/// accelerations and XY feed 200, Z feed 600, multipliers 1, safety level 2 and depth -1.
void UseDefaultTimeParameters(ParameterTexts& params);

}  // namespace pelk
