#pragma once

#include <functional>

#include "platform/controls.h"

#include <cstdint>
#include <exception>

namespace pelk {

class Platform;

/// A command stopped at the person's request. It ends the command as a failure does, so
/// that what the command was writing is removed, but no box is shown for it.
class CommandCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "Cancelled"; }
};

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
  /// the platform's default error box (a cancelled command shows none); calls nested inside
  /// it (a command started from another) let errors travel on, so an error ends the whole
  /// user action. What ran before the error stays done. While a command is busy, no other
  /// action runs.
  void RunCommand(const std::function<void()>& command);
  /// Whether a command is running now.
  bool InCommand() const { return depth_ > 0; }

  /// Reports the running command's progress through the platform. From then on until the
  /// command ends, the window is busy: a user action that reaches RunCommand meanwhile (the
  /// platform handles events while it shows progress) is not run. Throws CommandCancelled
  /// once the person has asked to stop the command.
  void ReportProgress(std::int64_t done, std::int64_t total);
  /// Whether the running command has reported progress.
  bool Busy() const { return busy_; }
  /// Ends the running command's progress display before the command shows how it ended:
  /// the window takes input again, so that the box it shows next can be answered. Progress
  /// reported afterwards shows the display anew. RunCommand ends it too.
  void EndProgress();

 private:
  Platform& platform_;
  bool showHint_ = true;
  int depth_ = 0;
  bool busy_ = false;
};

}  // namespace pelk
