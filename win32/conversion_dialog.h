#pragma once
// The conversion window on the screen: the controls of a ConversionWindow on control
// windows, and its preview made on a thread of its own, so that the window answers while
// it is made. Shown modally by Run.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/conversion_window.h"
#include "platform/preview_threads.h"
#include "win32/binding.h"
#include "win32/main_window.h"

namespace pelk::win32 {

class ConversionDialog {
 public:
  /// Binds the window's controls; user input enters through `application`, the dialog's
  /// own command boundary.
  ConversionDialog(ConversionWindow& window, Application& application, HWND owner);
  ~ConversionDialog();
  ConversionDialog(const ConversionDialog&) = delete;
  ConversionDialog& operator=(const ConversionDialog&) = delete;

  /// Shows the window modally (its owner disabled meanwhile) until Ok or Cancel closes it:
  /// true for Ok. `whileShown` runs once inside, when the window is up.
  bool Run(const std::function<void(ConversionDialog&)>& whileShown = {});

  HWND Handle() const { return window_; }
  /// The control window bound to a control of the window, by the control's name, and the
  /// window's own: "ConversionOk", "ConversionCancel", "LevelSlider", "PreviewTabs", "PreviewArea".
  HWND WindowOf(const std::string& name) const;
  /// The preview shown now and whether a newer one is being made.
  const ConversionPicture& FittedPicture() const { return fitted_; }
  const ConversionPicture& ActualPicture() const { return actual_; }
  bool PreviewPending() const { return pending_; }
  /// Handles messages until a preview has arrived and is shown or `milliseconds` passed:
  /// true when one arrived.
  bool WaitForPreview(int milliseconds);

 private:
  static LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void PaintPreview(HDC dc);
  void Refresh();
  void StartPreview();
  void TakePreviews();
  void Finish(bool accepted);

  ConversionWindow& window_controls_;
  Application& application_;
  Binding binding_;
  Placement placement_;
  HWND owner_;
  HWND window_ = nullptr;
  HWND slider_ = nullptr;
  HWND ok_ = nullptr;
  HWND cancel_ = nullptr;
  HWND status_ = nullptr;
  HWND tabs_ = nullptr;
  HWND preview_ = nullptr;
  ConversionPicture fitted_;
  ConversionPicture actual_;
  bool showActual_ = false;
  bool done_ = false;
  bool accepted_ = false;
  std::uint64_t shownCount_ = 0;

  bool pending_ = false;
  HWND previewTarget_ = nullptr;  // the window, as the preview threads post to it
  std::mutex arrivedLock_;
  std::vector<std::pair<std::uint64_t, ConversionPreview>> arrived_;
  PreviewThreads previews_;  // after what its threads hand their previews to
};

}  // namespace pelk::win32
