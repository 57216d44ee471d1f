#pragma once
// The window program put together, the same on every binding: the application object, the
// form with its controls, the binding and the window, the platform's hooks into the
// binding, the start and the exit. A binding names its platform, binding and window types;
// what only one toolkit does at the start (its own translations) its program adds.

#include <filesystem>
#include <utility>

#include "platform/application.h"
#include "platform/controls.h"
#include "ui/main_form.h"

namespace pelk {

/// `PlatformType` has AttachWindow(WindowType*) and the hooks ShowPicture, FitSizeOf and
/// WindowSizeOf; `BindingType` is made from the application and answers them;
/// `WindowType` is made from the form and the binding and has OnCloseRequest and
/// CloseWithoutAsking.
template <class PlatformType, class BindingType, class WindowType>
class WindowProgramOf {
 public:
  /// The platform must outlive the program.
  explicit WindowProgramOf(PlatformType& platform)
      : Plat(platform), App(platform), Form(App, platform), Binder(App), Window(Form, Binder) {
    Plat.AttachWindow(&Window);
    Plat.ShowPicture = [this](const Image& image, auto picture, const std::filesystem::path& source) {
      Binder.ShowPicture(image, std::move(picture), source);
    };
    Plat.FitSizeOf = [this](const Image& image) { return Binder.FitSizeOf(image); };
    Plat.WindowSizeOf = [this](const Image& image) { return Binder.WindowSizeOf(image); };
    // The exit command closes the window once the default settings and the folder memory
    // are written. A close request of the window manager (the close button, Alt+F4) runs
    // the same command; the window closes only when the command got that far (inside the
    // request it only says so, since the window closes when the request is granted).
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
  ~WindowProgramOf() {
    Window.OnCloseRequest = nullptr;
    Form.OnCloseWindow = nullptr;
    Plat.ShowPicture = nullptr;
    Plat.FitSizeOf = nullptr;
    Plat.WindowSizeOf = nullptr;
    Plat.AttachWindow(nullptr);
  }
  WindowProgramOf(const WindowProgramOf&) = delete;
  WindowProgramOf& operator=(const WindowProgramOf&) = delete;

  /// Runs the window's creation handler (language file, default settings, folder memory,
  /// last post-processor); its failures are shown and the window opens all the same.
  void Start() { App.RunCommand([this] { Form.FormCreate(); }); }

  PlatformType& Plat;
  Application App;
  TMainForm Form;
  BindingType Binder;
  WindowType Window;

 private:
  bool closeRequested_ = false;  // the window manager asked to close; the exit command runs
  bool exited_ = false;          // the exit command has saved everything and may close
};

}  // namespace pelk
