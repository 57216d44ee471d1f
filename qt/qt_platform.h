#pragma once
// The platform for the real window: Qt's file dialogs and message boxes, the system beep,
// the preview loader and a progress display inside the window.

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/progress_share.h"
#include "qt/binding.h"

class QAbstractButton;
class QEvent;
class QDialog;
class QProgressBar;
class QWidget;

namespace pelk::qt {

class MainWindow;

/// The dialog filter "Description|*.ext|..." in Qt's form "Description (*.ext);;...". A
/// description that already ends with its pattern in parentheses is kept as it is; several
/// patterns "*.a;*.b" become "*.a *.b". An empty filter gives an empty string (all files).
QString QtFileFilter(std::string_view filter);

class QtPlatform : public Platform {
 public:
  QtPlatform() = default;
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  /// The window that owns the dialogs and boxes (none: they stand alone).
  void SetWindow(QWidget* window) { window_ = window; }
  /// The progress display of the window and its button that stops the command;
  /// ShowProgress shows nothing without them, but still handles events.
  void SetProgressDisplay(QProgressBar* bar, QAbstractButton* cancel);
  /// The main window as the owner of the dialogs, with its progress display; nullptr
  /// detaches it.
  void AttachWindow(MainWindow* window);
  /// Shows a picture that LoadPreview has read on the image's widget; set by the binding.
  std::function<void(const Image& image, PreviewPicture picture, const std::filesystem::path& source)> ShowPicture;
  /// The sizes LoadPreview reads a picture at for the image's widget: the box the whole
  /// picture is fitted into and the window on its middle. Without them, a picture is
  /// read for an area of 1024 x 1024 pixels.
  std::function<QSize(const Image& image)> FitSizeOf;
  std::function<QSize(const Image& image)> WindowSizeOf;

  /// Runs once the conversion window is shown, with the window's dialog: a seam for
  /// tests, which work its widgets and close it.
  std::function<void(class ConversionDialog& dialog)> WhileConversionShown;

  std::optional<std::filesystem::path> OpenFileDialog(const FileDialog& dialog) override;
  std::optional<std::filesystem::path> SaveFileDialog(const FileDialog& dialog) override;
  void MessageDlg(const std::string& text, MsgDlgType type) override;
  bool Ask(const std::string& text, Question kind) override;
  void ShowMessage(const std::string& text) override;
  void Beep() override;
  void HelpCommand(int command) override;
  std::optional<std::string> LoadPreview(Image& image, const std::filesystem::path& path) override;
  bool RunConversionWindow(ConversionWindow& window) override;
  void ShowException(const std::string& text) override;
  bool ShowProgress(std::int64_t done, std::int64_t total) override;
  void EndProgress() override;
  void ShowProgressStep(const std::string& name) override;

  /// Whether a command shows its progress now: the window takes no input but the cancel
  /// button's and the Escape key.
  bool ShowingProgress() const { return busy_; }

 private:
  /// While a command shows progress: swallows the input of every widget but the cancel
  /// button, and takes Escape as a click on it.
  class InputBlocker : public QObject {
   public:
    explicit InputBlocker(QtPlatform& platform) : platform_(platform) {}

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    QtPlatform& platform_;
  };

  /// While a box or dialog of the platform is shown during a command's progress: the
  /// blocker lets its input through (the box is modal, the window takes none of it).
  class BoxInput {
   public:
    explicit BoxInput(QtPlatform& platform);
    ~BoxInput();
    BoxInput(const BoxInput&) = delete;
    BoxInput& operator=(const BoxInput&) = delete;

   private:
    QtPlatform& platform_;
    bool paused_;
  };

  std::optional<std::filesystem::path> RunFileDialog(const FileDialog& dialog, bool save);
  void BeginProgress();
  void HandleEvents();

  QPointer<QWidget> window_;
  QPointer<QDialog> help_;  // made by the first help command, then shown again
  QPointer<QProgressBar> progress_;
  QPointer<QAbstractButton> cancel_;
  QMetaObject::Connection cancelClicked_;
  InputBlocker blocker_{*this};
  bool busy_ = false;
  bool cancelRequested_ = false;
  QString step_;  // the step the progress counts, shown on the bar
  ProgressShare share_;  // which reports change what the bar shows
  int shownPerMille_ = -1;
  qint64 paintCostNs_ = 0;   // what the last repaint of the bar took
  QElapsedTimer sincePaint_;
  qint64 eventsCostNs_ = 0;  // what handling the events took the last time
  QElapsedTimer sinceEvents_;
};

}  // namespace pelk::qt
