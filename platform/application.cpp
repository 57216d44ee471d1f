#include "platform/application.h"

#include <exception>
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
  if (depth_ > 0) {
    command();
    return;
  }
  struct Depth {
    int& Value;
    explicit Depth(int& value) : Value(value) { ++Value; }
    ~Depth() { --Value; }
  };
  std::string error;
  try {
    Depth inside(depth_);
    command();
    return;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "Unknown error";
  }
  // Shown once the command has unwound, so the box belongs to no running command.
  platform_.ShowException(error);
}

}  // namespace pelk
