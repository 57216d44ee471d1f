#include "platform/application.h"

#include <exception>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace pelk {

Application::Application(Platform& platform) : platform_(platform) {}

void Application::SetShowHint(bool showHint) {
  if (showHint_ == showHint) return;
  showHint_ = showHint;
  RunHandler(OnShow);
}

void Application::RunCommand(const std::function<void()>& command) {
  // One command at a time: a long command lets the platform handle events while it shows
  // its progress, and what a person does meanwhile is not taken.
  if (busy_) return;
  if (depth_ > 0) {
    command();
    return;
  }
  struct Depth {
    int& Value;
    explicit Depth(int& value) : Value(value) { ++Value; }
    ~Depth() { --Value; }
  };
  std::optional<std::string> error;
  try {
    Depth inside(depth_);
    command();
  } catch (const CommandCancelled&) {
    // Asked for: the command is over, and nothing needs saying.
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "Unknown error";
  }
  EndProgress();
  // Shown once the command has unwound, so the box belongs to no running command.
  if (error) platform_.ShowException(*error);
}

void Application::EndProgress() {
  if (!busy_) return;
  busy_ = false;
  platform_.EndProgress();
}

void Application::ReportProgress(std::int64_t done, std::int64_t total) {
  busy_ = true;
  if (!platform_.ShowProgress(done, total)) throw CommandCancelled();
}

}  // namespace pelk
