#pragma once
// The conversion window on the screen: the controls of a ConversionWindow on widgets, and
// its preview made on a thread of its own, so that the window answers while it is made.

#include <QDialog>
#include <QImage>
#include <cstdint>

#include "platform/application.h"
#include "platform/conversion_window.h"
#include "platform/preview_threads.h"
#include "qt/binding.h"

class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;

namespace pelk::qt {

/// Shows a preview picture as large as fits its area, keeping its aspect: a picture made
/// for the area's size 1:1, a smaller one with each pixel a sharp square, and a larger
/// one (made for an area before it was made smaller) reduced by averaging.
class FittedView : public QWidget {
  Q_OBJECT

 public:
  explicit FittedView(QWidget* parent = nullptr);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  /// The area in the screen's pixels.
  QSize Area() const;

 signals:
  void areaChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage picture_;
  QImage reduced_;  // picture_ reduced to the area, when it is larger
};

/// The grey levels of a preview picture as an image (null when it has no pixels).
QImage ImageOfPreview(const pelk::ConversionPicture& picture);

class ConversionDialog : public QDialog {
  Q_OBJECT

 public:
  /// Binds the window's controls; user input enters through `application`, the dialog's
  /// own command boundary.
  ConversionDialog(ConversionWindow& window, Application& application, QWidget* parent = nullptr);
  ~ConversionDialog() override;

  /// The preview shown now and whether a newer one is being made.
  const QImage& FittedPicture() const;
  const QImage& ActualPicture() const;
  bool PreviewPending() const { return pending_; }

 signals:
  /// A preview arrived and is shown.
  void previewShown();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refresh();
  void StartPreview();
  void ShowPreview(std::uint64_t revision, const ConversionPreview& preview);
  void AreaChanged();

  ConversionWindow& window_;
  Application& application_;
  Binding binding_;
  QSlider* slider_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLabel* status_ = nullptr;
  FittedView* fitted_ = nullptr;
  QLabel* actual_ = nullptr;
  QImage actualPicture_;
  QSize previewArea_;  // the area the last preview job fits
  QTimer* resized_ = nullptr;

  bool pending_ = false;
  PreviewThreads previews_;
};

}  // namespace pelk::qt
