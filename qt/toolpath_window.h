#pragma once
// The toolpath window: a resizable window of its own that draws TMainForm::Toolpath and
// passes the wheel, dragging, the pointer, the slider and the buttons to it. While it is
// open it follows the job: now and then it asks the form whether the picture, the
// post-processor or a field changed, between commands.

#include <QImage>
#include <QWidget>
#include <cstddef>

#include "toolpath/toolpath_raster.h"
#include "ui/main_form.h"

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace pelk::qt {

/// The drawing: the view's pixels, redrawn when the view changed.
class ToolpathCanvas : public QWidget {
  Q_OBJECT

 public:
  ToolpathCanvas(ToolpathView& view, QWidget* parent);
  /// The pixels last drawn, as shown.
  const QImage& Drawn() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  ToolpathView& view_;
  RgbaImage pixels_;
  QImage shown_;
  std::size_t drawn_ = static_cast<std::size_t>(-1);  // the view's revision drawn
  bool dragging_ = false;
  QPointF last_;
};

class ToolpathWindow : public QWidget {
  Q_OBJECT

 public:
  ToolpathWindow(TMainForm& form, QWidget* parent);
  ~ToolpathWindow() override;
  ToolpathCanvas* Canvas() const { return canvas_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Show();
  void Follow();

  TMainForm& form_;
  ToolpathView& view_;
  ToolpathCanvas* canvas_;
  QSlider* slider_;
  QPushButton* play_;
  QPushButton* fit_;
  QLabel* pointer_;
  QLabel* moment_;
  QLabel* totals_;
  QLabel* dots_;
  QLabel* note_;
  QTimer* follow_;
  QTimer* player_;
  bool showing_ = false;
};

}  // namespace pelk::qt
