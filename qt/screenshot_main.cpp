// pelk-screenshot [--depth-from-grey] PICTURE OUTPUT.png [POST-PROCESSOR.pkp]: shows the main
// window, opens the picture through the window's own picture-opening command, with the open
// dialog answered by the given path, and saves an image of the window's client area; for a
// picture that is not one-bit, an image of the conversion window once its preview is shown
// (then OK converts it). With a post-processor, the image is of the job's toolpath window;
// with --depth-from-grey the picture is converted with depth from the grey (it cannot be a
// one-bit BMP then), so the toolpath window shows the dots' diameters. Message boxes are
// written to the error stream instead of waiting for a person.

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/application.h"
#include "qt/conversion_dialog.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/toolpath_window.h"
#include "qt/window_program.h"

namespace {

class ScriptedPlatform : public pelk::qt::QtPlatform {
 public:
  explicit ScriptedPlatform(std::filesystem::path picture) : picture_(std::move(picture)) {}

  std::optional<std::filesystem::path> OpenFileDialog(const pelk::FileDialog& /*dialog*/) override {
    return std::exchange(picture_, std::nullopt);
  }
  std::optional<std::filesystem::path> SaveFileDialog(const pelk::FileDialog& /*dialog*/) override {
    return std::nullopt;
  }
  void MessageDlg(const std::string& text, pelk::MsgDlgType /*type*/) override { Report(text); }
  void ShowMessage(const std::string& text) override { Report(text); }
  void ShowException(const std::string& text) override {
    Report(text);
    Failed = true;
  }

  bool Failed = false;

 private:
  static void Report(const std::string& text) {
    std::fprintf(stderr, "pelk-screenshot: %s\n", pelk::qt::ToDisplayLines(text).toLocal8Bit().constData());
  }

  std::optional<std::filesystem::path> picture_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(pelk::qt::ToQString(pelk::Application::Title));
  QStringList arguments = QApplication::arguments();
  const bool depthFromGrey = arguments.size() > 1 && arguments[1] == QStringLiteral("--depth-from-grey");
  if (depthFromGrey) arguments.removeAt(1);
  // With a post-processor, the image is of the toolpath window of the job instead.
  if (arguments.size() != 3 && arguments.size() != 4) {
    std::fprintf(stderr, "usage: pelk-screenshot [--depth-from-grey] PICTURE OUTPUT.png [POST-PROCESSOR.pkp]\n");
    return 2;
  }
  const std::optional<std::filesystem::path> postProcessor =
      arguments.size() == 4 ? std::optional(std::filesystem::absolute(pelk::qt::FromQPath(arguments[3])))
                            : std::nullopt;
  const std::filesystem::path picture = std::filesystem::absolute(pelk::qt::FromQPath(arguments[1]));
  const QString output = arguments[2];

  ScriptedPlatform platform(picture);
  std::optional<bool> conversionSaved;
  bool converted = false;
  platform.WhileConversionShown = [&](pelk::qt::ConversionDialog& dialog) {
    // Shown with Floyd-Steinberg, which shows more of the window than a threshold, or with
    // depth from the grey; the preview arrives from its thread.
    const char* choice = depthFromGrey ? "GreyDepth" : "MethodFloydSteinberg";
    if (auto* box = dialog.findChild<QCheckBox*>(choice); box && !box->isChecked()) box->click();
    QEventLoop wait;
    QObject::connect(&dialog, &pelk::qt::ConversionDialog::previewShown, &wait, &QEventLoop::quit);
    if (dialog.PreviewPending()) wait.exec();
    QCoreApplication::processEvents();
    converted = !dialog.FittedPicture().isNull();
    // Converted for the toolpath window, the conversion window itself is not saved.
    if (!postProcessor) conversionSaved = dialog.grab().save(output, "PNG") && converted;
    dialog.accept();
  };
  pelk::qt::WindowProgram program(platform);
  // As the window program starts: a language file in the folder changes every text.
  program.Start();
  program.Window.show();

  int result = 1;
  // The window is shown and painted before the picture opens, and once more after.
  QTimer::singleShot(500, &program.Window, [&] {
    program.App.RunCommand([&] { program.Form.SpeedButton8Click(); });
    if (conversionSaved) {
      if (!*conversionSaved) std::fprintf(stderr, "pelk-screenshot: the conversion window was not saved\n");
      result = *conversionSaved && !platform.Failed ? 0 : 1;
      QApplication::exit(result);
      return;
    }
    if (depthFromGrey && !converted) {
      std::fprintf(stderr, "pelk-screenshot: --depth-from-grey needs a picture that is not one-bit\n");
      QApplication::exit(1);
      return;
    }
    // The dots of a 90-degree tool at this depth are at most 0.48 mm wide, so the darkest
    // just fit the window's first pitch of 0.5 mm instead of running into each other.
    if (depthFromGrey) program.App.RunCommand([&] { program.Form.Edit13.SetText("-0.24"); });
    if (postProcessor) {
      program.App.RunCommand([&] { program.Form.ChoosePostProcessorFile(*postProcessor); });
      program.App.RunCommand([&] { program.Form.SpeedButton10Click(); });
    }
    QTimer::singleShot(500, &program.Window, [&] {
      QWidget* window = &program.Window;
      if (postProcessor) window = program.Window.Toolpath();
      const QPixmap shot = window->grab();
      if (!shot.save(output, "PNG")) {
        std::fprintf(stderr, "pelk-screenshot: cannot write %s\n", output.toLocal8Bit().constData());
      } else if (program.Form.Image5.Picture().empty() || platform.Failed) {
        std::fprintf(stderr, "pelk-screenshot: the picture was not shown\n");
      } else {
        result = 0;
      }
      QApplication::exit(result);
    });
  });
  QApplication::exec();
  return result;
}
