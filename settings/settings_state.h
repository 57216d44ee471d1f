#pragma once
// Whether a settings record has been applied to the window since the program started.

namespace pelk {

struct SettingsState {
  /// Set whenever a settings file is applied (start-up, opening settings, the default
  /// settings beside a picture); never set back. While it is false, opening a picture
  /// picks up a Pelk.init beside it.
  bool SettingsLoaded = false;
};

extern SettingsState Settings;

}  // namespace pelk
