/*
 * Puts a ConversionWindow on Qt widgets and shows its preview. The constructor turns the layout's
 * rows into bound widgets, and input reaches the window's controls as application commands. When
 * the window calls OnPreviewChanged, Refresh updates Ok and the slider, and StartPreview starts a
 * job sized to the fitted view. Its result comes back as a queued call to ShowPreview, which drops
 * outdated revisions and fills both tabs.
 */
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
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "model/language_texts.h"
#include "qt/qt_text.h"
#include "ui/conversion_window_layout.h"

namespace pelk::qt {

FittedView::FittedView(QWidget* parent) : QWidget(parent) { setMinimumSize(200, 200); }

void FittedView::SetPicture(const QImage& picture) {
  picture_ = picture;
  // paintEvent compares the cached reduction by size alone, so a new picture of the same size
  // would otherwise be drawn with the old pixels.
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
  // Worked out in screen pixels, then divided by the ratio for the painter. At ratio 1, a 600 x
  // 450 picture in a 400 x 400 view becomes 400 x 300, drawn at (0, 50).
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
  // Copied row by row because QImage pads each scan line to a multiple of four bytes, while Levels
  // is packed. At width 63, row 2 starts at byte 126 in Levels but at 128 in the image.
  for (std::uint32_t y = 0; y < picture.Height; ++y) {
    std::memcpy(image.scanLine(static_cast<int>(y)), picture.Levels.data() + static_cast<std::size_t>(y) * picture.Width,
                picture.Width);
  }
  return image;
}

ConversionDialog::ConversionDialog(ConversionWindow& window, Application& application, QWidget* parent)
    : QDialog(parent),
      window_(window),
      application_(application),
      binding_(application),
      previews_([this](std::uint64_t revision, ConversionPreview preview) {
        // Widgets may only be touched on their own thread, so the result is queued to the dialog
        // instead of shown from the job's thread.
        QMetaObject::invokeMethod(
            this, [this, revision, preview = std::move(preview)] { ShowPreview(revision, preview); },
            Qt::QueuedConnection);
      }) {
  setObjectName("ConversionWindow");
  setWindowTitle(ToQString(window.Caption));
  setSizeGripEnabled(true);

  auto* controls = new QWidget(this);
  auto* form = new QFormLayout(controls);
  const ConversionLayout layout = LayoutOf(window);
  for (const ConversionRow& row : layout.Rows) {
    std::vector<QWidget*> items;
    for (const ConversionItem& item : row.Items) {
      QWidget* made = std::visit(
          [&](auto control) -> QWidget* {
            using Kind = decltype(control);
            if constexpr (std::is_same_v<Kind, CheckBox*>) {
              auto* widget = new QCheckBox(controls);
              binding_.Bind(*control, *widget);
              return widget;
            } else if constexpr (std::is_same_v<Kind, Edit*>) {
              auto* widget = new QLineEdit(controls);
              binding_.Bind(*control, *widget, {{row.Caption}, {}});
              return widget;
            } else if constexpr (std::is_same_v<Kind, Label*>) {
              auto* widget = new QLabel(controls);
              binding_.Bind(*control, *widget);
              return widget;
            } else if (control == ConversionPart::LevelSlider) {
              slider_ = new QSlider(Qt::Horizontal, controls);
              slider_->setObjectName("LevelSlider");
              slider_->setRange(0, 255);
              // Refresh carries the level the other way, from the field to the slider.
              connect(slider_, &QSlider::valueChanged, this, [&window, &application](int value) {
                application.RunCommand([&window, value] { window.Level.SetText(std::to_string(value)); });
              });
              return slider_;
            } else {
              status_ = new QLabel(controls);
              status_->setObjectName("PreviewStatus");
              return status_;
            }
          },
          item.Control);
      if (item.MaxWidth > 0) made->setMaximumWidth(item.MaxWidth);
      items.push_back(made);
    }
    // The first item must be a label, since the cast is unchecked. It spans both columns, and the
    // row's caption is not used.
    if (row.Wraps) {
      // A long text wraps instead of widening the controls.
      static_cast<QLabel*>(items.front())->setWordWrap(true);
      form->addRow(items.front());
      continue;
    }
    QLabel* caption = nullptr;
    if (row.Caption != nullptr) {
      caption = new QLabel(controls);
      binding_.Bind(*row.Caption, *caption);
    }
    if (items.size() == 1) {
      if (caption != nullptr) {
        form->addRow(caption, items.front());
      } else {
        // The empty caption keeps the item in the field column; a widget added alone would span
        // both.
        form->addRow(QString(), items.front());
      }
      continue;
    }
    QBoxLayout* group = row.Stacked ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    for (QWidget* item : items) group->addWidget(item);
    if (caption != nullptr) {
      form->addRow(caption, group);
    } else {
      form->addRow(QString(), group);
    }
  }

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
  // Ok is not bound through binding_, so Refresh has to set its enabled state.
  ok_->setObjectName(QString::fromStdString(window.Ok.Name));
  buttons->addButton(ToQString(window.CancelCaption), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(controls);
  top->addWidget(tabs, 1);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(top, 1);
  whole->addWidget(buttons);
  resize(ConversionLayout::Width, ConversionLayout::Height);

  // A preview for the new area once the size has stopped changing.
  resized_ = new QTimer(this);
  resized_->setSingleShot(true);
  resized_->setInterval(150);
  connect(resized_, &QTimer::timeout, this, &ConversionDialog::AreaChanged);
  // Starting a running timer restarts it: resizes at 0, 100 and 200 ms give one timeout, at about
  // 350 ms.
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
  // previewArea_ stays invalid until StartPreview records an area for a job, so showing the dialog
  // again does not repeat the preview.
  if (!previewArea_.isValid()) StartPreview();
}

void ConversionDialog::AreaChanged() {
  // A size changed and then restored within the interval needs no new job.
  if (fitted_->Area() != previewArea_ && window_.Preview) StartPreview();
}

ConversionDialog::~ConversionDialog() {
  // The window's callback and the preview threads both use this dialog, so the callback is removed
  // and the threads joined before any member is destroyed.
  window_.OnPreviewChanged = nullptr;
  previews_.JoinAll();
}

const QImage& ConversionDialog::FittedPicture() const { return fitted_->Picture(); }
const QImage& ConversionDialog::ActualPicture() const { return actualPicture_; }

void ConversionDialog::Refresh() {
  ok_->setEnabled(window_.Ok.Enabled());
  bool known = false;
  int level = 0;
  // Reads decimal digits: "128" gives 1, 12, then 128. An empty field leaves known false and the
  // slider where it is.
  for (char c : window_.Level.Text()) level = level * 10 + (c - '0'), known = true;
  if (known && slider_->value() != level) {
    // Without the blocker, setValue would emit valueChanged and write the level back as if the
    // user had moved the slider.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(level);
  }
  slider_->setEnabled(window_.Level.Enabled());
}

void ConversionDialog::StartPreview() {
  // The job before is abandoned; threads that have ended are joined when a preview arrives.
  const QSize area = fitted_->Area();
  // Called even when Preview is empty, so that the earlier job is given up in that case too. The
  // size is at least 1 x 1, even for a view without extent.
  previews_.Start(window_.Preview, static_cast<std::uint32_t>(std::max(area.width(), 1)),
                  static_cast<std::uint32_t>(std::max(area.height(), 1)));
  if (!window_.Preview) {
    pending_ = false;
    status_->clear();
    return;
  }
  pending_ = true;
  status_->setText(ToQString(Texts.ConversionPreviewBusy));
  previewArea_ = area;
}

void ConversionDialog::ShowPreview(std::uint64_t revision, const ConversionPreview& preview) {
  // A refused revision leaves pending_ set, because the newer job has yet to report.
  if (!previews_.Accept(revision)) return;
  pending_ = false;
  status_->setText(ToQString(preview.Failure));
  fitted_->SetPicture(ImageOfPreview(preview.Fitted));
  actualPicture_ = ImageOfPreview(preview.Actual);
  actual_->setPixmap(QPixmap::fromImage(actualPicture_));
  actual_->adjustSize();
  if (window_.OnPreviewShown) {
    // The handler may change the window's controls, such as the level an automatic choice used, so
    // it runs as a command and Refresh then updates the slider and Ok.
    application_.RunCommand([this, &preview] { window_.OnPreviewShown(preview); });
    Refresh();
  }
  // Emitted last, so that listeners find the pictures, the pending flag and the controls already
  // up to date.
  emit previewShown();
}

}  // namespace pelk::qt
