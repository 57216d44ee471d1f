#include "qt/window_program.h"

namespace pelk::qt {

WindowProgram::WindowProgram(QtPlatform& platform)
    : Plat(platform), App(platform), Form(App, platform), Binder(App), Window(Form, Binder) {
  Plat.SetWindow(&Window);
  Plat.SetProgressBar(Window.ProgressBar());
  Plat.ShowPicture = [this](const Image& image, const QImage& picture, const std::filesystem::path& source) {
    Binder.ShowPicture(image, picture, source);
  };
}

WindowProgram::~WindowProgram() {
  Plat.ShowPicture = nullptr;
  Plat.SetProgressBar(nullptr);
  Plat.SetWindow(nullptr);
}

}  // namespace pelk::qt
