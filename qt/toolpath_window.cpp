#include "qt/toolpath_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <vector>

#include "model/language_texts.h"
#include "qt/qt_text.h"
#include "ui/toolpath_window_layout.h"

namespace pelk::qt {

namespace {

constexpr int FollowMilliseconds = 700;  // how often an open window looks for a changed job
constexpr int PlayMilliseconds = 40;

}  // namespace

ToolpathCanvas::ToolpathCanvas(ToolpathView& view, QWidget* parent) : QWidget(parent), view_(view) {
  setObjectName(QStringLiteral("ToolpathCanvas"));
  setMouseTracking(true);
  setMinimumSize(200, 150);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ToolpathCanvas::paintEvent(QPaintEvent*) {
  if (drawn_ != view_.Revision() || pixels_.Width != width() || pixels_.Height != height()) {
    view_.Draw(pixels_);
    shown_ = QImage(reinterpret_cast<const uchar*>(pixels_.Pixels.data()), pixels_.Width, pixels_.Height,
                    pixels_.Width * 4, QImage::Format_RGBA8888);
    drawn_ = view_.Revision();
  }
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.drawImage(0, 0, shown_);
}

void ToolpathCanvas::resizeEvent(QResizeEvent*) { view_.Resize(width(), height()); }

void ToolpathCanvas::wheelEvent(QWheelEvent* event) {
  view_.Zoom(event->position().x(), event->position().y(), event->angleDelta().y() / 120.0);
  event->accept();
}

void ToolpathCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  last_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void ToolpathCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    const QPointF step = event->position() - last_;
    last_ = event->position();
    view_.Pan(step.x(), step.y());
  }
  view_.PointerAt(event->position().x(), event->position().y());
}

void ToolpathCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  unsetCursor();
}

void ToolpathCanvas::mouseDoubleClickEvent(QMouseEvent*) { view_.Fit(); }

void ToolpathCanvas::leaveEvent(QEvent*) { view_.Leave(); }

ToolpathWindow::ToolpathWindow(TMainForm& form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form), view_(form.Toolpath) {
  setObjectName(QStringLiteral("ToolpathWindow"));
  resize(ToolpathLayout::Width, ToolpathLayout::Height);
  canvas_ = new ToolpathCanvas(view_, this);
  note_ = new QLabel(canvas_);
  note_->setObjectName(QStringLiteral("ToolpathNote"));
  note_->setAlignment(Qt::AlignCenter);
  note_->setWordWrap(true);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("ToolpathSlider"));
  play_ = new QPushButton(this);
  play_->setObjectName(QStringLiteral("ToolpathPlay"));
  fit_ = new QPushButton(this);
  fit_->setObjectName(QStringLiteral("ToolpathFit"));
  pointer_ = new QLabel(this);
  pointer_->setObjectName(QStringLiteral("ToolpathPointer"));
  pointer_->setMinimumWidth(220);
  moment_ = new QLabel(this);
  moment_->setObjectName(QStringLiteral("ToolpathMoment"));
  totals_ = new QLabel(this);
  totals_->setObjectName(QStringLiteral("ToolpathTotals"));
  dots_ = new QLabel(this);
  dots_->setObjectName(QStringLiteral("ToolpathDots"));

  const std::array<QWidget*, ToolpathPartCount> parts = {play_, slider_, fit_, moment_, pointer_, totals_, dots_};
  auto widgetOf = [&parts](ToolpathPart part) { return ControlOf(part, parts); };
  // The drawing takes what the rows under it leave.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(canvas_, 1);
  for (const std::vector<ToolpathCell>& row : ToolpathLayout::Rows()) {
    if (row.size() == 1) {
      layout->addWidget(widgetOf(row.front().Part));
      continue;
    }
    auto* line = new QHBoxLayout;
    for (const ToolpathCell& cell : row) line->addWidget(widgetOf(cell.Part), cell.Stretches ? 1 : 0);
    layout->addLayout(line);
  }

  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (!showing_) view_.SeekSlider(value, slider_->maximum());
  });
  connect(play_, &QPushButton::clicked, this, [this] { view_.TogglePlay(); });
  connect(fit_, &QPushButton::clicked, this, [this] { view_.Fit(); });
  follow_ = new QTimer(this);
  connect(follow_, &QTimer::timeout, this, [this] { Follow(); });
  player_ = new QTimer(this);
  player_->setInterval(PlayMilliseconds);
  connect(player_, &QTimer::timeout, this, [this] { view_.PlayTick(PlayMilliseconds / 1000.0); });

  view_.OnShow = [this] { Show(); };
  Show();
}

ToolpathWindow::~ToolpathWindow() { view_.OnShow = nullptr; }

void ToolpathWindow::Follow() {
  // Between commands only: a generation that shows its progress lets timers run.
  if (form_.App.InCommand() || form_.App.Busy()) return;
  form_.App.RunCommand([this] { form_.UpdateToolpath(); });
}

void ToolpathWindow::Show() {
  showing_ = true;
  setWindowTitle(ToQString(Texts.CaptionToolpathWindow));
  play_->setText(ToQString(view_.Playing() ? Texts.CaptionToolpathPause : Texts.CaptionToolpathPlay));
  fit_->setText(ToQString(Texts.CaptionToolpathFit));
  const std::size_t total = view_.Total();
  const int steps = view_.SliderSteps();
  slider_->setRange(0, steps);
  // A click in the groove (and Page Up, Page Down) moves a twentieth of the job; the
  // arrows one step.
  slider_->setPageStep(std::max(1, steps / 20));
  slider_->setValue(view_.SliderPosition());
  slider_->setEnabled(total > 0);
  play_->setEnabled(total > 0);
  pointer_->setText(ToQString(view_.PointerText()));
  moment_->setText(ToQString(view_.MomentText()));
  totals_->setText(ToQString(view_.TotalsText()));
  // The dots' sizes of a job of depth from the grey, with the warning in red.
  const std::string& warning = view_.DotsWarning();
  dots_->setText(ToQString(view_.DotsText() + (warning.empty() ? "" : "   " + warning)));
  dots_->setStyleSheet(warning.empty() ? QString() : QStringLiteral("color: #c62828;"));
  dots_->setVisible(!view_.DotsText().empty());
  note_->setText(ToQString(view_.Note()));
  note_->setGeometry(canvas_->rect());
  note_->setVisible(!view_.Note().empty());
  if (view_.Playing() && !player_->isActive()) player_->start();
  if (!view_.Playing()) player_->stop();
  if (view_.Visible() && !isVisible()) {
    show();
    follow_->start(FollowMilliseconds);
  } else if (!view_.Visible() && isVisible()) {
    follow_->stop();
    hide();
  }
  canvas_->update();
  showing_ = false;
}

void ToolpathWindow::closeEvent(QCloseEvent* event) {
  follow_->stop();
  player_->stop();
  view_.SetVisible(false);
  event->accept();
}

}  // namespace pelk::qt
