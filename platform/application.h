#pragma once

#include <functional>

#include "platform/controls.h"

namespace pelk {

class Platform;

/// The application object: its title, the hint display switch, and the one boundary
/// through which every user action (and the window's creation handler) enters.
class Application {
 public:
  static constexpr const char* Title = "Pelk V0631";

  explicit Application(Platform& platform);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Whether controls show their hints; on at start.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool showHint);
  /// Runs after every change of ShowHint, for the binding.
  Handler OnShow;

  /// Runs one user action. The outermost call catches every error and shows its text in
  /// the platform's default error box; calls nested inside it (a command started from
  /// another) let errors travel on, so an error ends the whole user action. What ran
  /// before the error stays done.
  void RunCommand(const std::function<void()>& command);
  /// Whether a command is running now.
  bool InCommand() const { return depth_ > 0; }

 private:
  Platform& platform_;
  bool showHint_ = true;
  int depth_ = 0;
};

}  // namespace pelk
