/*
 * Keeps Qt widgets and the program's own controls in step, in both directions. A Bind function
 * gives the control an OnShow callback that copies its state into the widget, and connects the
 * widget's signals so that a person's action runs as a command on the control. The control
 * decides: after typing or ticking, the widget is set again from what the control ended up with.
 * The callbacks hold widgets by QPointer, since a command may destroy them; controls are held by
 * plain reference and must outlive the binding. The custom widgets defined first paint panels,
 * pictures and status texts.
 */
#include "qt/binding.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "bitmap/bitmap_preview.h"
#include "qt/qt_text.h"

namespace pelk::qt {
namespace {

// A click of the panels and pictures: the left button pressed, and let go over the widget.
bool StartsClick(QMouseEvent* event) {
  // Accepts the press of other buttons too, which keeps it from going on to the parent widget.
  event->accept();
  return event->button() == Qt::LeftButton;
}

// The release of any button ends the pending press, so letting go of the right button first
// cancels the click; so does letting go outside the area.
bool EndsClick(QMouseEvent* event, bool& pressed, const QRect& area) {
  const bool click = pressed && event->button() == Qt::LeftButton && area.contains(event->position().toPoint());
  pressed = false;
  event->accept();
  return click;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// PanelFrame

PanelFrame::PanelFrame(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
}

void PanelFrame::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void PanelFrame::SetDecoration(Drawing drawing) {
  decoration_ = std::move(drawing);
  update();
}

void PanelFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!decoration_ && caption_.isEmpty()) return;
  QPainter painter(this);
  const QRect inside = contentsRect();
  painter.setClipRect(inside);
  if (decoration_) {
    // The saved state keeps the decoration's pen, font or clip changes from reaching the caption,
    // which is drawn last and so lies on top.
    painter.save();
    decoration_(painter, inside);
    painter.restore();
  }
  if (!caption_.isEmpty()) painter.drawText(inside, Qt::AlignCenter, caption_);
}

void PanelFrame::mousePressEvent(QMouseEvent* event) { pressed_ = StartsClick(event); }

void PanelFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (EndsClick(event, pressed_, rect())) emit clicked();
}

// ---------------------------------------------------------------------------------------
// ImageView

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

void ImageView::SetPicture(const QImage& picture, const std::filesystem::path& source) {
  SetPicture(PreviewPicture{picture.size(), picture, QImage()}, source);
}

void ImageView::SetPicture(PreviewPicture picture, const std::filesystem::path& source) {
  picture_ = std::move(picture);
  source_ = source;
  // The scaled copy is checked by size alone in paintEvent, so without this a new picture of the
  // same size would show the old one.
  scaled_ = QPixmap();
  update();
}

void ImageView::SetStretch(bool stretch) {
  if (stretch_ == stretch) return;
  stretch_ = stretch;
  update();
}

void ImageView::SetCenter(bool center) {
  if (center_ == center) return;
  center_ = center;
  update();
}

void ImageView::SetDrawing(Drawing drawing) {
  drawing_ = std::move(drawing);
  update();
}

void ImageView::SetNote(const QString& note) {
  if (note_ == note) return;
  note_ = note;
  update();
}

void ImageView::SetReservedBottom(int pixels) {
  // Uses the height at the time of the call and leaves at least one row: 150 pixels asked of a
  // height of 100 become 99.
  reservedBottom_ = std::clamp(pixels, 0, std::max(0, height() - 1));
  update();
}

QRect ImageView::PictureArea() const { return rect().adjusted(0, 0, 0, -reservedBottom_); }

QRect ImageView::PictureRect() const {
  if (picture_.Whole.isNull()) return {};
  const QRect area = PictureArea();
  if (stretch_) {
    // Enlarged as well as reduced; fitted as the picture's reduced preview was made, so
    // that the preview is drawn as it was read.
    const double scale = std::min(static_cast<double>(area.width()) / picture_.Size.width(),
                                  static_cast<double>(area.height()) / picture_.Size.height());
    // The smaller of the two factors keeps the whole picture in view: 400 x 200 in an area of 200
    // x 200 gives factors 0.5 and 1, so FitInto is asked to fit 200 x 100.
    std::int32_t width = 0, height = 0;
    FitInto(std::llround(picture_.Size.width() * scale), std::llround(picture_.Size.height() * scale),
            area.width(), area.height(), width, height);
    QRect placed(QPoint(0, 0), QSize(width, height));
    placed.moveCenter(area.center());
    return placed;
  }
  // Without stretching the picture keeps its full size, which can be larger than the widget; the
  // rectangle then starts at a negative position when centred.
  QRect placed(QPoint(0, 0), picture_.Size);
  // A picture that fits above the strip stays out of it; a larger one shows its middle.
  if (center_) placed.moveCenter(area.contains(QRect(area.topLeft(), picture_.Size)) ? area.center() : rect().center());
  return placed;
}

void ImageView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (picture_.Whole.isNull()) {
    if (!note_.isEmpty()) {
      painter.drawText(PictureArea().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, note_);
    } else if (drawing_) {
      drawing_(painter, rect());
    }
    return;
  }
  const QRect area = PictureRect();
  if (!stretch_ && !picture_.Middle.isNull()) {
    // The middle of a picture larger than the area, read at its own size.
    QRect middle(QPoint(0, 0), picture_.Middle.size());
    middle.moveCenter(area.center());
    painter.drawImage(middle.topLeft(), picture_.Middle);
    return;
  }
  if (area.size() == picture_.Whole.size()) {
    painter.drawImage(area.topLeft(), picture_.Whole);
    return;
  }
  // Rebuilt only when the target size changes, so that repaints at one size reuse the copy. The
  // aspect ratio can be ignored because PictureRect has already settled it.
  if (scaled_.size() != area.size()) {
    // Shrinking averages the dots into grey so that none is lost from sight; enlarging
    // keeps every pixel a sharp square.
    const QImage& whole = picture_.Whole;
    const bool shrinking = area.width() < whole.width() || area.height() < whole.height();
    scaled_ = QPixmap::fromImage(whole.scaled(area.size(), Qt::IgnoreAspectRatio,
                                              shrinking ? Qt::SmoothTransformation : Qt::FastTransformation));
  }
  painter.drawPixmap(area.topLeft(), scaled_);
}

void ImageView::mousePressEvent(QMouseEvent* event) { pressed_ = StartsClick(event); }

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
  if (EndsClick(event, pressed_, rect())) emit clicked();
}

// ---------------------------------------------------------------------------------------
// StatusBarView

namespace {
constexpr int StatusPanelGap = 2;   // between neighbouring panels
constexpr int StatusTextSlack = 2;  // the label's own inner space beside its text
constexpr int MinStatusPixels = 9;  // the smallest font a panel's text is fitted with
}

StatusBarView::StatusBarView(QWidget* parent) : QWidget(parent) {}

// Labels match panels by position. Texts and widths are compared first, so a call with unchanged
// panels alters no label; a changed count makes the width lists differ and so leads to Arrange.
void StatusBarView::ShowPanels(const std::vector<StatusPanel>& panels) {
  while (labels_.size() < panels.size()) {
    auto* label = new QLabel(this);
    // The number is the panel's position, as in Panel0; the bar's own object name must be set
    // before the first call, as Hook does.
    label->setObjectName(objectName() + QStringLiteral("Panel") + QString::number(labels_.size()));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A child added to a parent that is already visible stays hidden until it is shown.
    label->show();
    labels_.push_back(label);
  }
  while (labels_.size() > panels.size()) {
    delete labels_.back();
    labels_.pop_back();
  }
  std::vector<int> widths;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const QString text = ToQString(panels[i].Text);
    if (labels_[i]->text() != text) {
      labels_[i]->setText(text);
      labels_[i]->setAccessibleName(text);
      FitText(*labels_[i]);
    }
    widths.push_back(panels[i].Width);
  }
  if (widths != widths_) {
    widths_ = std::move(widths);
    Arrange();
  }
}

void StatusBarView::resizeEvent(QResizeEvent* /*event*/) { Arrange(); }

void StatusBarView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The labels may carry fonts of their own from FitText, so a new bar font reaches them by
  // fitting again.
  if (event->type() == QEvent::FontChange) Arrange();
}

void StatusBarView::Arrange() {
  int x = 0;
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const bool last = i + 1 == labels_.size();
    // The last panel takes what is left, whatever its own width. Widths 100 and 50 in a bar of 300
    // give 98 pixels from 0 and 200 pixels from 100.
    const int width = last ? std::max(0, this->width() - x) : std::max(0, widths_[i] - StatusPanelGap);
    labels_[i]->setGeometry(x, StatusPanelGap, width, height() - StatusPanelGap);
    FitText(*labels_[i]);
    if (!last) x += widths_[i];
  }
}

void StatusBarView::FitText(QLabel& label) const {
  // The bar's font while the text fits; else smaller, down to a size still read easily.
  // A text too long even then is cut at the panel's end, and the panel's tooltip shows it
  // whole.
  const QString text = label.text();
  const int room = label.contentsRect().width() - 2 * label.margin() - StatusTextSlack;
  // Starts from the bar's font, not the label's, so that a text made smaller earlier can grow
  // back.
  QFont fitted = font();
  // pixelSize is -1 for a font set in points; the font's height then serves as the starting size.
  const int full = fitted.pixelSize() > 0 ? fitted.pixelSize() : QFontMetrics(fitted).height();
  // The first test measures the font unchanged. From a size of 12 the loop then sets 11, 10 and 9;
  // 9 is set without a test, which is why the width is measured once more for the tooltip.
  for (int pixels = full; pixels > MinStatusPixels; --pixels) {
    if (QFontMetrics(fitted).horizontalAdvance(text) <= room) break;
    fitted.setPixelSize(pixels - 1);
  }
  if (label.font() != fitted) label.setFont(fitted);
  const QString tip = QFontMetrics(fitted).horizontalAdvance(text) <= room ? QString() : text;
  if (label.toolTip() != tip) label.setToolTip(tip);
}

// ---------------------------------------------------------------------------------------
// FocusOutWatch

bool FocusOutWatch::eventFilter(QObject* watched, QEvent* event) {
  // Only listens: the event goes on to the widget, which handles it after OnFocusOut has run.
  if (event->type() == QEvent::FocusOut && OnFocusOut) OnFocusOut();
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// HintFilter

HintFilter::HintFilter(const Application& application, QObject* parent)
    : QObject(parent), application_(application) {}

bool HintFilter::eventFilter(QObject* watched, QEvent* event) {
  // Installed on the application object, so it sees tooltip events from the whole program;
  // returning true ends the event before a hint appears.
  if (event->type() == QEvent::ToolTip && !application_.ShowHint()) {
    QToolTip::hideText();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Binding

Binding::Binding(Application& application) : application_(application), hints_(application) {
  if (qApp != nullptr) qApp->installEventFilter(&hints_);
  application_.OnShow = [this] {
    if (!application_.ShowHint()) QToolTip::hideText();
  };
}

Binding::~Binding() {
  // These callbacks capture this, so they are cleared before the binding goes; the hooked controls
  // must still exist here.
  application_.OnShow = nullptr;
  for (Control* control : hooked_) control->OnShow = nullptr;
  if (qApp != nullptr) qApp->removeEventFilter(&hints_);
}

void Binding::ShowCommon(const Control& control, QWidget& widget) {
  const QString hint = ToQString(control.Hint());
  if (widget.toolTip() != hint) widget.setToolTip(hint);
  if (widget.accessibleDescription() != hint) widget.setAccessibleDescription(hint);
  widget.setVisible(control.Visible());
  widget.setEnabled(control.Enabled());
}

// Hook overwrites the control's OnShow, so a control serves one bound widget. Call it after
// AddNamed: it runs the callback at once, and the names refreshed there include the widget's own
// only if that is already listed.
void Binding::Hook(Control& control, QWidget& widget, std::function<void()> show) {
  widget.setObjectName(ToQString(control.Name));
  control.OnShow = [this, &control, show] {
    show();
    // A label's caption can name other widgets, so showing a label also renames those.
    RefreshNames(control);
  };
  hooked_.push_back(&control);
  RunHandler(control.OnShow);
}

void Binding::AddNamed(const Control& control, QWidget& widget, std::function<std::string()> ownCaption,
                       Naming naming) {
  named_.push_back(Named{QPointer<QWidget>(&widget), &control, std::move(ownCaption), std::move(naming)});
}

void Binding::ShowName(const Named& named) const {
  if (named.Widget == nullptr) return;
  QStringList parts;
  // Names are tried in order: the captions of the labels, the widget's own caption, the hint, the
  // fallback. Labels "Width" and "mm" give "Width mm"; blank captions leave no extra space.
  for (const Label* label : named.Naming.Labels) {
    const QString caption = ToQString(label->Caption()).trimmed();
    if (!caption.isEmpty()) parts.push_back(caption);
  }
  QString name = parts.join(QLatin1Char(' '));
  if (name.isEmpty() && named.OwnCaption) name = ToQString(named.OwnCaption()).trimmed();
  if (name.isEmpty()) name = ToQString(named.Own->Hint()).trimmed();
  if (name.isEmpty() && named.Naming.Fallback != nullptr) name = ToQString(*named.Naming.Fallback).trimmed();
  if (named.Widget->accessibleName() != name) named.Widget->setAccessibleName(name);
}

// Reaches changes that no control reports, such as a new text behind a Fallback pointer.
void Binding::RefreshAllNames() const {
  for (const Named& named : named_) ShowName(named);
}

void Binding::RefreshNames(const Control& control) const {
  for (const Named& named : named_) {
    const auto& labels = named.Naming.Labels;
    if (named.Own == &control || std::find(labels.begin(), labels.end(), &control) != labels.end()) {
      ShowName(named);
    }
  }
}

void Binding::Bind(Edit& edit, QLineEdit& widget, Naming naming) {
  QPointer<QLineEdit> view(&widget);
  // One label for every copy of `show`, made when the field first has a reason.
  auto reason = std::make_shared<QPointer<QLabel>>();
  auto show = [&edit, view, reason] {
    if (view == nullptr) return;
    const QString text = ToQString(edit.Text());
    // setText moves the cursor to the end and clears selection and undo history, so an equal text
    // is left alone.
    if (view->text() != text) {
      const QSignalBlocker quiet(view.data());
      view->setText(text);
    }
    ShowCommon(edit, *view);
    ShowReason(edit, *view, *reason);
  };
  widget.setMaxLength(std::numeric_limits<int>::max());  // fields have no length limit
  AddNamed(edit, widget, nullptr, std::move(naming));
  Hook(edit, widget, show);
  QObject::connect(&widget, &QLineEdit::textEdited, &widget, [this, &edit, view, show](const QString& typed) {
    const int cursor = view->cursorPosition();
    const std::string text = FromQString(typed);
    // What was selected has been typed over: the control's selection goes too, also when
    // the text came out the same.
    application_.RunCommand([&edit, &text, cursor] {
      edit.SetSelection(static_cast<std::size_t>(std::max(cursor, 0)), 0);
      edit.SetText(text);
    });
    // The command may have closed the window and destroyed the field.
    if (view == nullptr) return;
    // The field shows what the control holds, also when the handler put back the old
    // text or the typed text held characters that the system's texts cannot.
    show();
    const QString shown = view->text();
    if (edit.SelLength() > 0) {
      view->setSelection(static_cast<int>(edit.SelStart()), static_cast<int>(edit.SelLength()));
    } else if (shown != typed) {
      // Characters taken away before the cursor move it back by as many.
      const qsizetype moved = cursor - (typed.size() - shown.size());
      view->setCursorPosition(static_cast<int>(std::clamp<qsizetype>(moved, 0, shown.size())));
    }
  });
  // Leaving the field is a person's action too: the reason beside it goes.
  auto* leaving = new FocusOutWatch(&widget);
  leaving->OnFocusOut = [this, &edit] { application_.RunCommand([&edit] { edit.Exit(); }); };
  widget.installEventFilter(leaving);
}

// The label belongs to the window rather than the field, so it can reach past the field's edges.
// It is made once and afterwards hidden, not deleted, when the reason is empty.
void Binding::ShowReason(const Edit& edit, QLineEdit& field, QPointer<QLabel>& reason) {
  if (edit.Reason().empty()) {
    if (reason != nullptr) reason->hide();
    return;
  }
  QWidget* window = field.window();
  if (reason == nullptr) {
    // Drawn like a tooltip, over what lies under the field, until the control says no more.
    reason = new QLabel(window);
    reason->setObjectName(field.objectName() + QStringLiteral("Reason"));
    reason->setTextFormat(Qt::PlainText);
    reason->setFrameStyle(QFrame::Box | QFrame::Plain);
    reason->setMargin(2);
    reason->setForegroundRole(QPalette::ToolTipText);
    reason->setBackgroundRole(QPalette::ToolTipBase);
    reason->setAutoFillBackground(true);
    // Clicks pass through to the widgets the label covers.
    reason->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QString text = ToQString(edit.Reason());
  reason->setText(text);
  reason->setAccessibleName(text);
  // The size has to be settled before placing, which uses the label's width and height.
  reason->adjustSize();
  QPoint place = field.mapTo(window, QPoint(0, field.height()));
  // In a window 400 wide, a label of 150 under a field at 300 moves left to 250. Without room
  // below it goes above the field: a height of 18 and a field top of 270 give 252.
  place.setX(std::clamp(place.x(), 0, std::max(0, window->width() - reason->width())));
  if (place.y() + reason->height() > window->height()) place.setY(field.mapTo(window, QPoint(0, 0)).y() - reason->height());
  reason->move(place);
  reason->show();
  reason->raise();
}

void Binding::Bind(CheckBox& box, QCheckBox& widget, Naming naming) {
  QPointer<QCheckBox> view(&widget);
  auto show = [&box, view] {
    if (view == nullptr) return;
    const QString caption = ToQString(box.Caption());
    if (view->text() != caption) view->setText(caption);
    if (view->isChecked() != box.Checked()) {
      // setChecked emits toggled; unblocked, it would run Click and toggle the control back.
      const QSignalBlocker quiet(view.data());
      view->setChecked(box.Checked());
    }
    ShowCommon(box, *view);
  };
  AddNamed(box, widget, [&box] { return box.Caption(); }, std::move(naming));
  Hook(box, widget, show);
  // Every toggle of the widget but the binding's own: a click, the space key, or a screen
  // reader's toggle action (which toggles without a click).
  QObject::connect(&widget, &QCheckBox::toggled, &widget, [this, &box, show] {
    // Qt has toggled the widget already; the control toggles itself and runs its handler,
    // and the widget then shows the state the control ends in.
    application_.RunCommand([&box] { box.Click(); });
    show();
  });
}

void Binding::Bind(Label& label, QLabel& widget) {
  QPointer<QLabel> view(&widget);
  widget.setTextFormat(Qt::PlainText);
  auto show = [&label, view] {
    if (view == nullptr) return;
    const QString caption = ToQString(label.Caption());
    if (view->text() != caption) view->setText(caption);
    ShowCommon(label, *view);
  };
  AddNamed(label, widget, [&label] { return label.Caption(); }, {});
  Hook(label, widget, show);
}

void Binding::Bind(Panel& panel, PanelFrame& widget) {
  QPointer<PanelFrame> view(&widget);
  auto show = [&panel, view] {
    if (view == nullptr) return;
    view->SetCaption(ToQString(panel.Caption()));
    ShowCommon(panel, *view);
  };
  AddNamed(panel, widget, [&panel] { return panel.Caption(); }, {});
  Hook(panel, widget, show);
  QObject::connect(&widget, &PanelFrame::clicked, &widget,
                   [this, &panel] { application_.RunCommand([&panel] { panel.Click(); }); });
}

void Binding::Bind(SpeedButton& button, QToolButton& widget) {
  QPointer<QToolButton> view(&widget);
  auto show = [&button, view] {
    if (view != nullptr) ShowCommon(button, *view);
  };
  // With no caption and no naming labels, the accessible name comes from the button's hint.
  AddNamed(button, widget, nullptr, {});
  Hook(button, widget, show);
  QObject::connect(&widget, &QToolButton::clicked, &widget,
                   [this, &button] { application_.RunCommand([&button] { button.Click(); }); });
}

void Binding::Bind(StatusBar& bar, StatusBarView& widget) {
  QPointer<StatusBarView> view(&widget);
  auto show = [&bar, view] {
    if (view == nullptr) return;
    view->ShowPanels(bar.Panels());
    ShowCommon(bar, *view);
  };
  // Not listed with AddNamed, so the control's name stays the accessible name.
  widget.setAccessibleName(ToQString(bar.Name));
  Hook(bar, widget, show);
}

void Binding::Bind(Image& image, ImageView& widget, Naming naming) {
  QPointer<ImageView> view(&widget);
  auto show = [&image, view] {
    if (view == nullptr) return;
    view->SetStretch(image.Stretch());
    view->SetCenter(image.Center());
    // ShowPicture stores the source path with its picture. While the control names the same path
    // nothing is loaded here; a different path replaces that picture with one read from the file,
    // and an empty one clears it.
    if (image.Picture() != view->Source()) {
      // A picture named from code rather than read by the platform's loader.
      view->SetPicture(image.Picture().empty() ? QImage() : QImage(ToQPath(image.Picture())), image.Picture());
    }
    view->SetNote(ToQString(image.Note()));
    ShowCommon(image, *view);
  };
  images_[&image] = view;
  AddNamed(image, widget, nullptr, std::move(naming));
  Hook(image, widget, show);
  QObject::connect(&widget, &ImageView::clicked, &widget,
                   [this, &image] { application_.RunCommand([&image] { image.Click(); }); });
}

// The shortcut is a child of the window and works while that window is active; its command runs
// through RunCommand as clicks do.
void Binding::BindKey(QWidget& window, const char* keys, Handler command) {
  auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), &window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, &window,
                   [this, command = std::move(command)] { application_.RunCommand(command); });
}

void Binding::ShowPicture(const Image& image, PreviewPicture picture, const std::filesystem::path& source) {
  const auto found = images_.find(&image);
  if (found != images_.end() && found->second != nullptr) found->second->SetPicture(std::move(picture), source);
}

// Gives the area above the reserved strip, where WindowSizeOf gives the whole widget. Without a
// view the size is invalid, with -1 for both sides.
QSize Binding::FitSizeOf(const Image& image) const {
  const auto found = images_.find(&image);
  return found != images_.end() && found->second != nullptr ? found->second->PictureArea().size() : QSize();
}

QSize Binding::WindowSizeOf(const Image& image) const {
  const auto found = images_.find(&image);
  return found != images_.end() && found->second != nullptr ? found->second->size() : QSize();
}

}  // namespace pelk::qt
