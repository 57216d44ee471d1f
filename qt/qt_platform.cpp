#include "qt/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "model/language_texts.h"
#include "platform/application.h"
#include "platform/progress_share.h"
#include "qt/conversion_dialog.h"
#include "qt/main_window.h"
#include "bitmap/bitmap_preview.h"
#include "model/language_texts.h"
#include "platform/controls.h"
#include "qt/qt_text.h"

namespace pelk::qt {

namespace {

// The progress bar is repainted at most this often, and never more often than its own
// repaint cost allows: each repaint buys at least 200 times its cost of uninterrupted work,
// so showing progress takes less than half a percent of a run.
constexpr qint64 MinPaintGapNs = 150'000'000;
constexpr qint64 PaintCostFactor = 200;
// Events are handled while a command shows progress at most this often, and so that
// handling them takes at most a sixth of the run (a repaint of the whole window, a screen
// reader walking the window): a screen reader's question is answered within milliseconds,
// a walk of the whole window in about a second, and a run that no one disturbs loses
// nothing measurable (handling no events costs microseconds).
constexpr qint64 MinEventGapNs = 1'000'000;
constexpr qint64 EventCostFactor = 5;

// Pictures with more pixels than this are not read for the dialog's preview.
constexpr qint64 MaxPreviewPixels = 64LL * 1024 * 1024;
constexpr int UnknownAreaSide = 1024;
constexpr int PreviewSide = 180;

constexpr int HelpWidth = 640;
constexpr int HelpHeight = 560;

void ShowPreviewOf(const QString& file, QLabel& picture, QLabel& size) {
  picture.clear();
  size.clear();
  QImageReader reader(file);
  reader.setDecideFormatFromContent(true);
  const QSize full = reader.size();
  if (!reader.canRead() || !full.isValid()) return;
  size.setText(QStringLiteral("%1 × %2").arg(full.width()).arg(full.height()));
  if (static_cast<qint64>(full.width()) * full.height() > MaxPreviewPixels) return;
  const QSize box = picture.contentsRect().size();
  if (full.width() > box.width() || full.height() > box.height()) {
    reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
  }
  const QImage image = reader.read();
  if (!image.isNull()) picture.setPixmap(QPixmap::fromImage(image));
}

/// A picture of the file under the selection beside the dialog's list, with its size.
void AddPicturePreview(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr) return;
  auto* column = new QWidget(&dialog);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* picture = new QLabel(column);
  picture->setObjectName(QStringLiteral("PicturePreview"));
  picture->setFixedSize(PreviewSide, PreviewSide);
  picture->setAlignment(Qt::AlignCenter);
  picture->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* size = new QLabel(column);
  size->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture);
  layout->addWidget(size);
  layout->addStretch();
  grid->addWidget(column, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, picture,
                   [picture, size](const QString& file) { ShowPreviewOf(file, *picture, *size); });
}

void RunBox(QWidget* parent, QMessageBox::Icon icon, const std::string& caption, const std::string& text,
            QMessageBox::StandardButton button) {
  QMessageBox box(icon, ToQString(caption), ToDisplayLines(text), button, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

QString QtFileFilter(std::string_view filter) {
  if (filter.empty()) return {};
  QStringList entries;
  for (const FilterEntry& entry : FilterEntries(filter)) {
    QString description = ToQString(entry.Description).trimmed();
    QString patterns = ToQString(entry.Patterns).trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    patterns = patterns.simplified();
    if (patterns.isEmpty()) patterns = QStringLiteral("*");
    if (description.isEmpty()) description = patterns;
    const QString inParentheses = QLatin1Char('(') + patterns + QLatin1Char(')');
    QString spaced = description;
    spaced.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries.push_back(spaced.endsWith(inParentheses) ? description
                                                     : description + QLatin1Char(' ') + inParentheses);
  }
  return entries.join(QStringLiteral(";;"));
}

QtPlatform::~QtPlatform() {
  // A help window without a window to own it would outlive the platform.
  if (help_ != nullptr && help_->parent() == nullptr) delete help_;
}

void QtPlatform::AttachWindow(MainWindow* window) {
  SetWindow(window);
  SetProgressDisplay(window != nullptr ? window->ProgressBar() : nullptr,
                     window != nullptr ? window->CancelButton() : nullptr);
}

void QtPlatform::SetProgressDisplay(QProgressBar* bar, QAbstractButton* cancel) {
  if (busy_) EndProgress();
  QObject::disconnect(cancelClicked_);
  progress_ = bar;
  cancel_ = cancel;
  if (bar != nullptr) {
    bar->setRange(0, 1000);
    bar->hide();
  }
  if (cancel != nullptr) {
    // Named from the start, so that a screen reader finds it before the first run too.
    cancel->setText(ToQString(Texts.CaptionCancel));
    cancel->hide();
    cancelClicked_ = QObject::connect(cancel, &QAbstractButton::clicked, cancel, [this] { cancelRequested_ = true; });
  }
}

QtPlatform::BoxInput::BoxInput(QtPlatform& platform) : platform_(platform), paused_(platform.busy_) {
  if (paused_) qApp->removeEventFilter(&platform_.blocker_);
}

QtPlatform::BoxInput::~BoxInput() {
  if (paused_ && platform_.busy_) qApp->installEventFilter(&platform_.blocker_);
}

std::optional<std::filesystem::path> QtPlatform::RunFileDialog(const FileDialog& settings, bool save) {
  const BoxInput input(*this);
  QFileDialog dialog(window_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The caller decides about existing files; the file name is taken as typed.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QString filter = QtFileFilter(settings.Filter);
  if (!filter.isEmpty()) dialog.setNameFilters(filter.split(QStringLiteral(";;")));
  dialog.setDirectory(settings.InitialDir.empty() ? QDir::currentPath() : ToQPath(settings.InitialDir));
  if (!settings.FileName.empty()) dialog.selectFile(ToQString(settings.FileName));
  if (settings.PicturePreview && !save) AddPicturePreview(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
  return FromQPath(files.first());
}

std::optional<std::filesystem::path> QtPlatform::OpenFileDialog(const FileDialog& dialog) {
  return RunFileDialog(dialog, false);
}

std::optional<std::filesystem::path> QtPlatform::SaveFileDialog(const FileDialog& dialog) {
  return RunFileDialog(dialog, true);
}

void QtPlatform::MessageDlg(const std::string& text, MsgDlgType type) {
  const BoxInput input(*this);
  if (type == MsgDlgType::Warning) {
    RunBox(window_, QMessageBox::Warning, Texts.CaptionWarning, text, QMessageBox::Ok);
  } else {
    RunBox(window_, QMessageBox::Critical, Texts.CaptionError, text, QMessageBox::Abort);
  }
}

bool QtPlatform::Ask(const std::string& text, Question kind) {
  const BoxInput input(*this);
  const bool question = kind == Question::YesNo;
  QMessageBox box(question ? QMessageBox::Question : QMessageBox::Warning,
                  ToQString(question ? Texts.CaptionQuestion : Texts.CaptionWarning), ToDisplayLines(text),
                  QMessageBox::NoButton, window_);
  box.setTextFormat(Qt::PlainText);
  // Yes and No are the platform's, like the OK and Abort of the other boxes.
  QAbstractButton* yes = question ? box.addButton(QMessageBox::Yes)
                                  : box.addButton(ToQString(Texts.CaptionContinue), QMessageBox::AcceptRole);
  QPushButton* no = question ? box.addButton(QMessageBox::No)
                             : box.addButton(ToQString(Texts.CaptionCancel), QMessageBox::RejectRole);
  // No: what a stray Enter or the window's close button answers.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void QtPlatform::ShowMessage(const std::string& text) {
  const BoxInput input(*this);
  RunBox(window_, QMessageBox::NoIcon, Application::Title, text, QMessageBox::Ok);
}

void QtPlatform::Beep() { QApplication::beep(); }

void QtPlatform::HelpCommand(int /*command*/) {
  // Every help command opens the one help there is, built into the program: in Hungarian
  // for Hungarian texts, else in English, the one translation of it.
  if (help_ == nullptr) {
    help_ = new QDialog(window_);
    help_->setObjectName(QStringLiteral("HelpWindow"));
    help_->resize(HelpWidth, HelpHeight);
    auto* layout = new QVBoxLayout(help_);
    auto* text = new QTextBrowser(help_);
    text->setObjectName(QStringLiteral("HelpText"));
    // Links within the help move to their section; others open in the web browser.
    text->setOpenExternalLinks(true);
    layout->addWidget(text);
  }
  auto* text = help_->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
  const QUrl page(TextsAreHungarian(Texts) ? QStringLiteral("qrc:/help/hu.html") : QStringLiteral("qrc:/help/en.html"));
  if (text->source().adjusted(QUrl::RemoveFragment) != page) text->setSource(page, QTextDocument::HtmlResource);
  help_->setWindowTitle(ToQString(Texts.CaptionHelp));
  help_->show();
  help_->raise();
  help_->activateWindow();
}

namespace {

QImage ImageOf(const GreyImage& grey) {
  QImage image(grey.Width, grey.Height, QImage::Format_Grayscale8);
  for (std::int32_t y = 0; y < grey.Height; ++y) {
    std::memcpy(image.scanLine(y), grey.Grey.data() + static_cast<std::size_t>(y) * grey.Width,
                static_cast<std::size_t>(grey.Width));
  }
  return image;
}

}  // namespace

std::optional<std::string> QtPlatform::LoadPreview(Image& image, const std::filesystem::path& path) {
  const QString file = ToQPath(path);
  const auto failure = [&](const QString& reason) {
    return FormatText(Texts.MsgCannotShowPicture, {FromQString(QDir::toNativeSeparators(file)), FromQString(reason)});
  };
  // An image whose area is not known gets a picture of at most a screenful.
  const auto sizeOf = [&image](const std::function<QSize(const Image&)>& of) {
    const QSize size = of ? of(image) : QSize();
    return size.isEmpty() ? QSize(UnknownAreaSide, UnknownAreaSide) : size;
  };
  const QSize fit = sizeOf(FitSizeOf);
  const QSize window = sizeOf(WindowSizeOf);
  PreviewPicture picture;
  bool oneBit = false;
  try {
    // A one-bit picture is read by rows, reduced to the area: any size the run takes.
    const auto preview =
        ReadBitmapPreview(path.string(), PreviewBoxes{fit.width(), fit.height(), window.width(), window.height()});
    if (preview) {
      picture.Size = QSize(preview->Width, preview->Height);
      picture.Whole = ImageOf(preview->Whole);
      if (!preview->Middle.Grey.empty()) picture.Middle = ImageOf(preview->Middle);
      oneBit = true;
    }
  } catch (const std::exception& error) {
    // A damaged one-bit picture is not shown in part: the run refuses it too.
    return failure(ToQString(error.what()));
  }
  if (!oneBit) {
    // Any other picture the platform can show is shown, whatever its bits per pixel.
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    picture.Whole = reader.read();
    if (picture.Whole.isNull()) return failure(reader.errorString());
    picture.Size = picture.Whole.size();
  }
  if (ShowPicture) ShowPicture(image, std::move(picture), path);
  image.SetPicture(path);
  return std::nullopt;
}

bool QtPlatform::RunConversionWindow(ConversionWindow& window) {
  // The dialog's own command boundary: an error of one of its controls is shown there and
  // does not end the command that opened it.
  const BoxInput input(*this);
  Application dialogCommands(*this);
  ConversionDialog dialog(window, dialogCommands, window_);
  if (WhileConversionShown) {
    QTimer::singleShot(0, &dialog, [this, &dialog] { WhileConversionShown(dialog); });
  }
  return dialog.exec() == QDialog::Accepted;
}

void QtPlatform::ShowException(const std::string& text) {
  const BoxInput input(*this);
  RunBox(window_, QMessageBox::Critical, Application::Title, text, QMessageBox::Ok);
}

bool QtPlatform::ShowProgress(std::int64_t done, std::int64_t total) {
  if (share_.Unchanged(done, total)) return !cancelRequested_;
  if (!busy_) BeginProgress();
  const int perMille = share_.Take(done, total);
  if (progress_ != nullptr && perMille != shownPerMille_ &&
      (shownPerMille_ < 0 || sincePaint_.nsecsElapsed() >= std::max(MinPaintGapNs, PaintCostFactor * paintCostNs_))) {
    QElapsedTimer paint;
    paint.start();
    progress_->setValue(perMille);  // repaints the bar at once where the change shows
    shownPerMille_ = perMille;
    paintCostNs_ = paint.nsecsElapsed();
    sincePaint_.start();
  }
  if (sinceEvents_.nsecsElapsed() >= std::max(MinEventGapNs, EventCostFactor * eventsCostNs_)) HandleEvents();
  return !cancelRequested_;
}

void QtPlatform::ShowProgressStep(const std::string& name) {
  step_ = ToQString(name);
  share_.Restart();  // the next report starts the step's count
  if (progress_ == nullptr) return;
  // The step's name on the bar, before its share; a screen reader reads it as the bar's.
  progress_->setFormat(step_.isEmpty() ? QStringLiteral("%p%") : step_ + QStringLiteral(": %p%"));
  progress_->setAccessibleDescription(step_);
  if (busy_) {
    // A step starts from nothing, and its first report shows at once.
    progress_->setValue(0);
    shownPerMille_ = -1;
  }
}

void QtPlatform::BeginProgress() {
  busy_ = true;
  cancelRequested_ = false;
  shownPerMille_ = -1;
  if (cancel_ != nullptr) {
    cancel_->setText(ToQString(Texts.CaptionCancel));
    cancel_->show();
    cancel_->raise();
  }
  if (progress_ != nullptr) {
    progress_->setValue(0);
    progress_->show();
    progress_->raise();
  }
  qApp->installEventFilter(&blocker_);
  HandleEvents();
}

void QtPlatform::HandleEvents() {
  QElapsedTimer handling;
  handling.start();
  // Repaints what needs it (the window moved, uncovered) and takes a click on Cancel;
  // the blocker keeps every other input from the window.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  eventsCostNs_ = handling.nsecsElapsed();
  sinceEvents_.start();
}

void QtPlatform::EndProgress() {
  if (!busy_) return;
  qApp->removeEventFilter(&blocker_);
  busy_ = false;
  cancelRequested_ = false;
  share_.Restart();
  if (progress_ != nullptr) progress_->hide();
  if (cancel_ != nullptr) cancel_->hide();
  if (!step_.isEmpty()) ShowProgressStep({});
}

bool QtPlatform::InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      break;
    default:
      return false;
  }
  // Events reach a window before its widgets: only the widgets are judged.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr && event->type() != QEvent::Shortcut) return false;
  QAbstractButton* cancel = platform_.cancel_;
  if (cancel != nullptr && widget != nullptr && (widget == cancel || cancel->isAncestorOf(widget))) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    platform_.cancelRequested_ = true;
  }
  event->ignore();
  return true;
}

}  // namespace pelk::qt
