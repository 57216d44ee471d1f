#include "qt/conversion_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "model/language_texts.h"
#include "qt/qt_text.h"

namespace pelk::qt {

FittedView::FittedView(QWidget* parent) : QWidget(parent) { setMinimumSize(200, 200); }

void FittedView::SetPicture(const QImage& picture) {
  picture_ = picture;
  reduced_ = {};
  update();
}

QSize FittedView::Area() const { return size() * devicePixelRatioF(); }

void FittedView::resizeEvent(QResizeEvent*) {
  reduced_ = {};
  emit areaChanged();
}

void FittedView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (picture_.isNull()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = picture_.size().scaled(Area(), Qt::KeepAspectRatio);
  const QSizeF size = QSizeF(pixels) / ratio;
  const QRectF area(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  if (picture_.width() > pixels.width() || picture_.height() > pixels.height()) {
    // Qt's smooth reduction averages the pixels each one covers.
    if (reduced_.size() != pixels) reduced_ = picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(area, reduced_);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, picture_);
  }
}

QImage ImageOfPreview(const pelk::ConversionPicture& picture) {
  if (picture.Width == 0 || picture.Height == 0) return {};
  QImage image(static_cast<int>(picture.Width), static_cast<int>(picture.Height), QImage::Format_Grayscale8);
  for (std::uint32_t y = 0; y < picture.Height; ++y) {
    std::memcpy(image.scanLine(static_cast<int>(y)), picture.Levels.data() + static_cast<std::size_t>(y) * picture.Width,
                picture.Width);
  }
  return image;
}

ConversionDialog::ConversionDialog(ConversionWindow& window, Application& application, QWidget* parent)
    : QDialog(parent), window_(window), application_(application), binding_(application) {
  setObjectName("ConversionWindow");
  setWindowTitle(ToQString(window.Caption));
  setSizeGripEnabled(true);

  auto* controls = new QWidget(this);
  auto* form = new QFormLayout(controls);
  auto* methods = new QVBoxLayout;
  for (CheckBox* box : {&window.MethodThreshold, &window.MethodOrdered, &window.MethodFloydSteinberg,
                        &window.MethodAtkinson, &window.MethodClustered}) {
    auto* widget = new QCheckBox(controls);
    binding_.Bind(*box, *widget);
    methods->addWidget(widget);
  }
  auto* methodLabel = new QLabel(controls);
  binding_.Bind(window.MethodLabel, *methodLabel);
  form->addRow(methodLabel, methods);
  // The clustered screen's cell and angle.
  auto* screen = new QHBoxLayout;
  auto* cell = new QLineEdit(controls);
  cell->setMaximumWidth(50);
  binding_.Bind(window.Cell, *cell, {{&window.CellLabel}, {}});
  auto* turned = new QCheckBox(controls);
  binding_.Bind(window.ScreenTurned, *turned);
  screen->addWidget(cell);
  screen->addWidget(turned);
  auto* cellLabel = new QLabel(controls);
  binding_.Bind(window.CellLabel, *cellLabel);
  form->addRow(cellLabel, screen);
  // Depth from the grey, and the V tool's angle beside it.
  auto* greyDepth = new QCheckBox(controls);
  binding_.Bind(window.GreyDepth, *greyDepth);
  form->addRow(QString(), greyDepth);
  auto* toolAngle = new QLineEdit(controls);
  toolAngle->setMaximumWidth(50);
  binding_.Bind(window.ToolAngle, *toolAngle, {{&window.ToolAngleLabel}, {}});
  auto* toolAngleLabel = new QLabel(controls);
  binding_.Bind(window.ToolAngleLabel, *toolAngleLabel);
  form->addRow(toolAngleLabel, toolAngle);

  auto* level = new QHBoxLayout;
  slider_ = new QSlider(Qt::Horizontal, controls);
  slider_->setObjectName("LevelSlider");
  slider_->setRange(0, 255);
  auto* levelValue = new QLineEdit(controls);
  levelValue->setMaximumWidth(50);
  binding_.Bind(window.Level, *levelValue, {{&window.LevelLabel}, {}});
  level->addWidget(slider_);
  level->addWidget(levelValue);
  auto* levelLabel = new QLabel(controls);
  binding_.Bind(window.LevelLabel, *levelLabel);
  form->addRow(levelLabel, level);
  connect(slider_, &QSlider::valueChanged, this, [&window, &application](int value) {
    application.RunCommand([&window, value] { window.Level.SetText(std::to_string(value)); });
  });
  auto* autoLevel = new QCheckBox(controls);
  binding_.Bind(window.AutoLevel, *autoLevel);
  form->addRow(QString(), autoLevel);

  for (auto [edit, label] : {std::pair{&window.WidthMm, &window.WidthLabel}, {&window.HeightMm, &window.HeightLabel}}) {
    auto* field = new QLineEdit(controls);
    binding_.Bind(*edit, *field, {{label}, {}});
    auto* caption = new QLabel(controls);
    binding_.Bind(*label, *caption);
    form->addRow(caption, field);
  }
  auto* keepAspect = new QCheckBox(controls);
  binding_.Bind(window.KeepAspect, *keepAspect);
  form->addRow(QString(), keepAspect);
  auto* rasterSize = new QLabel(controls);
  // A long reason wraps instead of widening the controls.
  rasterSize->setWordWrap(true);
  binding_.Bind(window.RasterSize, *rasterSize);
  form->addRow(rasterSize);
  status_ = new QLabel(controls);
  status_->setObjectName("PreviewStatus");
  status_->setWordWrap(true);
  form->addRow(status_);

  auto* tabs = new QTabWidget(this);
  fitted_ = new FittedView(tabs);
  fitted_->setObjectName("FittedPreview");
  tabs->addTab(fitted_, ToQString(window.FittedCaption));
  auto* scroll = new QScrollArea(tabs);
  actual_ = new QLabel(scroll);
  actual_->setObjectName("ActualPreview");
  scroll->setWidget(actual_);
  scroll->setAlignment(Qt::AlignCenter);
  tabs->addTab(scroll, ToQString(window.ActualCaption));

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(ToQString(window.OkCaption), QDialogButtonBox::AcceptRole);
  ok_->setObjectName(QString::fromStdString(window.Ok.Name));
  buttons->addButton(ToQString(window.CancelCaption), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(controls);
  top->addWidget(tabs, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  resize(900, 560);

  // A preview for the new area once the size has stopped changing.
  resized_ = new QTimer(this);
  resized_->setSingleShot(true);
  resized_->setInterval(150);
  connect(resized_, &QTimer::timeout, this, &ConversionDialog::AreaChanged);
  connect(fitted_, &FittedView::areaChanged, resized_, qOverload<>(&QTimer::start));

  window_.OnPreviewChanged = [this] {
    Refresh();
    StartPreview();
  };
  Refresh();
  // The first preview is made once the window is shown, for the area it gives it.
  pending_ = static_cast<bool>(window_.Preview);
}

void ConversionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!previewArea_.isValid()) StartPreview();
}

void ConversionDialog::AreaChanged() {
  if (fitted_->Area() != previewArea_ && window_.Preview) StartPreview();
}

ConversionDialog::~ConversionDialog() {
  window_.OnPreviewChanged = nullptr;
  for (Job& job : jobs_) *job.Abandoned = true;
  for (Job& job : jobs_) job.Thread.join();
}

const QImage& ConversionDialog::FittedPicture() const { return fitted_->Picture(); }
const QImage& ConversionDialog::ActualPicture() const { return actualPicture_; }

void ConversionDialog::Refresh() {
  ok_->setEnabled(window_.Ok.Enabled());
  bool known = false;
  int level = 0;
  for (char c : window_.Level.Text()) level = level * 10 + (c - '0'), known = true;
  if (known && slider_->value() != level) {
    const QSignalBlocker quiet(slider_);
    slider_->setValue(level);
  }
  slider_->setEnabled(window_.Level.Enabled());
}

void ConversionDialog::StartPreview() {
  // The job before is abandoned, and threads that have ended are joined.
  for (Job& job : jobs_) *job.Abandoned = true;
  const std::uint64_t revision = ++revision_;
  if (!window_.Preview) {
    pending_ = false;
    status_->clear();
    return;
  }
  pending_ = true;
  status_->setText(ToQString(Texts.ConversionPreviewBusy));
  previewArea_ = fitted_->Area();
  const auto fitWidth = static_cast<std::uint32_t>(std::max(previewArea_.width(), 1));
  const auto fitHeight = static_cast<std::uint32_t>(std::max(previewArea_.height(), 1));
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  QPointer<ConversionDialog> self(this);
  jobs_.push_back(Job{abandoned, std::thread([this, self, job = window_.Preview, abandoned, revision, fitWidth, fitHeight] {
                        ConversionPreview preview = job(fitWidth, fitHeight, *abandoned);
                        if (*abandoned) return;
                        QMetaObject::invokeMethod(
                            this, [this, revision, preview = std::move(preview)] { ShowPreview(revision, preview); },
                            Qt::QueuedConnection);
                      })});
}

void ConversionDialog::ShowPreview(std::uint64_t revision, const ConversionPreview& preview) {
  if (revision != revision_) return;
  pending_ = false;
  status_->setText(ToQString(preview.Failure));
  fitted_->SetPicture(ImageOfPreview(preview.Fitted));
  actualPicture_ = ImageOfPreview(preview.Actual);
  actual_->setPixmap(QPixmap::fromImage(actualPicture_));
  actual_->adjustSize();
  if (window_.OnPreviewShown) {
    application_.RunCommand([this, &preview] { window_.OnPreviewShown(preview); });
    Refresh();
  }
  // Threads of jobs before this one have ended or will end at once.
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    if (*job->Abandoned && job + 1 != jobs_.end()) {
      job->Thread.join();
      job = jobs_.erase(job);
    } else {
      ++job;
    }
  }
  emit previewShown();
}

}  // namespace pelk::qt
