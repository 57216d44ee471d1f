#include "qt/window_program.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPushButton>
#include <utility>

#include "model/language_texts.h"

namespace pelk::qt {

WindowProgram::WindowProgram(QtPlatform& platform)
    : Plat(platform), App(platform), Form(App, platform), Binder(App), Window(Form, Binder) {
  Plat.SetWindow(&Window);
  Plat.SetProgressDisplay(Window.ProgressBar(), Window.CancelButton());
  Plat.ShowPicture = [this](const Image& image, PreviewPicture picture, const std::filesystem::path& source) {
    Binder.ShowPicture(image, std::move(picture), source);
  };
  Plat.FitSizeOf = [this](const Image& image) { return Binder.FitSizeOf(image); };
  Plat.WindowSizeOf = [this](const Image& image) { return Binder.WindowSizeOf(image); };
  // The exit command closes the window once the default settings and the folder memory are
  // written. A close request of the window manager runs the same command; the window closes
  // only when the command got that far (inside the request it only says so, since Qt closes
  // the window when the request is granted).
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

void WindowProgram::Start() {
  App.RunCommand([this] { Form.FormCreate(); });
  // A language file read at the start names the widgets in its language too.
  Binder.RefreshAllNames();
  // Qt's own translations (Debian's qt6-translations-l10n); without them Qt's texts stay
  // English, as they were.
  if (TextsAreHungarian(Texts) && !qtTexts_) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qt_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get())) {
      qtTexts_ = std::move(translator);
    }
  }
}

WindowProgram::~WindowProgram() {
  if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
  Window.OnCloseRequest = nullptr;
  Form.OnCloseWindow = nullptr;
  Plat.ShowPicture = nullptr;
  Plat.FitSizeOf = nullptr;
  Plat.WindowSizeOf = nullptr;
  Plat.SetProgressDisplay(nullptr, nullptr);
  Plat.SetWindow(nullptr);
}

}  // namespace pelk::qt
