#include "win32/window_program.h"

#include <utility>

namespace pelk::win32 {

WindowProgram::WindowProgram(Win32Platform& platform)
    : Plat(platform), App(platform), Form(App, platform), Binder(App), Window(Form, Binder) {
  Plat.SetWindow(Window.Handle());
  Plat.SetProgressDisplay(Window.ProgressBar(), Window.CancelButton(), Window.ProgressStep());
  Plat.ShowPicture = [this](const Image& image, PreviewPicture picture, const std::filesystem::path& source) {
    Binder.ShowPicture(image, std::move(picture), source);
  };
  Plat.FitSizeOf = [this](const Image& image) { return Binder.FitSizeOf(image); };
  Plat.WindowSizeOf = [this](const Image& image) { return Binder.WindowSizeOf(image); };
  // The exit command closes the window once the default settings and the folder memory are
  // written. A close request (the close button, Alt+F4) runs the same command; the window
  // closes only when the command got that far.
  Form.OnCloseWindow = [this] {
    if (closeRequested_) {
      exited_ = true;
    } else {
      Window.CloseWithoutAsking();
    }
  };
  Window.OnCloseRequest = [this] {
    closeRequested_ = true;
    exited_ = false;
    App.RunCommand([this] { Form.FileExit(); });
    closeRequested_ = false;
    return exited_;
  };
}

void WindowProgram::Start() { App.RunCommand([this] { Form.FormCreate(); }); }

WindowProgram::~WindowProgram() {
  Window.OnCloseRequest = nullptr;
  Form.OnCloseWindow = nullptr;
  Plat.ShowPicture = nullptr;
  Plat.FitSizeOf = nullptr;
  Plat.WindowSizeOf = nullptr;
  Plat.SetProgressDisplay(nullptr, nullptr);
  Plat.SetWindow(nullptr);
}

}  // namespace pelk::win32
