#include "qt/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPoint>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "qt/binding.h"
#include "qt/pictures.h"
#include "qt/qt_text.h"
#include "qt/toolpath_window.h"

namespace pelk::qt {

namespace {

QRect ToQRect(const PixelRect& rect) { return QRect(rect.X, rect.Y, rect.Width, rect.Height); }

/// Draws the layout's pictures on a panel or a picture area.
Drawing DrawingOf(const std::vector<const WindowDrawing*>& drawings) {
  std::vector<std::pair<PanelPicture, QRect>> pictures;
  for (const WindowDrawing* drawing : drawings) pictures.emplace_back(drawing->Picture, ToQRect(drawing->Rect));
  return [pictures](QPainter& painter, const QRect&) {
    for (const auto& [picture, area] : pictures) DrawPanelPicture(painter, picture, area);
  };
}

}  // namespace

/// Makes the widget of every place of the layout and binds it to its control.
void MainWindow::Build(const MainWindowLayout& layout) {
  std::map<const Control*, QWidget*> widgets;
  for (const WindowPlace& place : layout.Places) {
    QWidget* parent = this;
    QRect geometry = ToQRect(place.Rect);
    bool onStatusBar = false;
    if (place.Parent != nullptr) {
      parent = widgets.at(place.Parent);
      // What covers a status bar's panel lies on the window, over the bar.
      if (qobject_cast<StatusBarView*>(parent) != nullptr) {
        geometry.translate(parent->pos());
        parent = this;
        onStatusBar = true;
      }
    }
    const bool ownFont = place.FontPixels != BaseFontPixels || place.Bold;
    const Binding::Naming naming{place.NamedBy, place.FallbackName};
    const std::vector<const WindowDrawing*> drawings = layout.DrawingsOn(place.Base());
    // Placed before it is bound, so that what the binding shows first fits its place.
    auto placed = [&](auto* widget) {
      widget->setGeometry(geometry);
      if (ownFont) widget->setFont(PixelFont(place.FontPixels, place.Bold));
      return widget;
    };
    QWidget* made = std::visit(
        [&](auto* control) -> QWidget* {
          using Kind = std::remove_pointer_t<decltype(control)>;
          if constexpr (std::is_same_v<Kind, Panel>) {
            auto* frame = placed(new PanelFrame(parent));
            if (!drawings.empty()) frame->SetDecoration(DrawingOf(drawings));
            binding_.Bind(*control, *frame);
            return frame;
          } else if constexpr (std::is_same_v<Kind, Label>) {
            auto* view = placed(new QLabel(parent));
            view->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            binding_.Bind(*control, *view);
            return view;
          } else if constexpr (std::is_same_v<Kind, Edit>) {
            auto* view = placed(new QLineEdit(parent));
            binding_.Bind(*control, *view, naming);
            return view;
          } else if constexpr (std::is_same_v<Kind, CheckBox>) {
            auto* view = placed(new QCheckBox(parent));
            binding_.Bind(*control, *view, naming);
            return view;
          } else if constexpr (std::is_same_v<Kind, SpeedButton>) {
            auto* view = placed(new QToolButton(parent));
            view->setIcon(ToolIcon(place.Icon, ToolIconSide));
            view->setIconSize(QSize(ToolIconSide, ToolIconSide));
            view->setFocusPolicy(Qt::NoFocus);  // tool bar buttons take no focus
            binding_.Bind(*control, *view);
            return view;
          } else if constexpr (std::is_same_v<Kind, Image>) {
            auto* view = placed(new ImageView(parent));
            if (!drawings.empty()) view->SetDrawing(DrawingOf(drawings));
            view->SetReservedBottom(place.ReservedBottom);
            binding_.Bind(*control, *view, naming);
            return view;
          } else {
            static_assert(std::is_same_v<Kind, StatusBar>);
            auto* view = placed(new StatusBarView(parent));
            binding_.Bind(*control, *view);
            return view;
          }
        },
        place.Control);
    if (onStatusBar) made->raise();
    widgets[&place.Base()] = made;
  }
  // A field's label takes the focus to it.
  for (const WindowPlace& place : layout.Places) {
    if (std::holds_alternative<Edit*>(place.Control) && place.NamedBy.size() == 1) {
      static_cast<QLabel*>(widgets.at(place.NamedBy.front()))->setBuddy(widgets.at(&place.Base()));
    }
  }
  // Tab goes through the fields and boxes in the order of the layout.
  QWidget* previous = nullptr;
  for (const WindowPlace* place : layout.InLayoutOrder()) {
    if (!place->TakesFocus()) continue;
    QWidget* widget = widgets.at(&place->Base());
    if (previous != nullptr) setTabOrder(previous, widget);
    previous = widget;
  }

  // Progress of a long command, over the lower bar's second panel, and the button that
  // stops it at the bar's right end.
  const QPoint bar = widgets.at(layout.ProgressBar)->pos();
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setGeometry(ToQRect(layout.Progress).translated(bar));
  progress_->setRange(0, 1000);
  progress_->hide();
  cancel_ = new QPushButton(this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  cancel_->setGeometry(ToQRect(layout.Cancel).translated(bar));
  cancel_->setFocusPolicy(Qt::NoFocus);  // a click stops the run; keys go to no one meanwhile
  cancel_->hide();
}

MainWindow::MainWindow(TMainForm& form, Binding& binding, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      form_(form),
      binding_(binding) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(ToQString(WindowCaption));
  setFont(PixelFont(BaseFontPixels, false));
  setFixedSize(ClientWidth, ClientHeight);
  move(MainWindowLayout::Left, MainWindowLayout::Top);

  Build(LayoutOf(form));
  toolpath_ = new ToolpathWindow(form, this);  // a window of its own, outside the tab order
  for (TMainForm::KeyCommand& key : form.KeyCommands()) binding.BindKey(*this, key.Keys, std::move(key.Run));
  setAcceptDrops(true);
}

namespace {

// The local files of a drag, in its order.
std::vector<std::filesystem::path> DroppedFiles(const QMimeData* data) {
  std::vector<std::filesystem::path> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files.push_back(FromQPath(url.toLocalFile()));
  }
  return files;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::filesystem::path> files = DroppedFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  // Opened once the drop is over, so that the program it came from is not kept waiting by
  // a box the command shows; one command each, so that a file refused does not keep the
  // next from opening.
  QTimer::singleShot(0, this, [this, files] {
    for (const std::filesystem::path& file : files) binding_.RunUserAction([this, &file] { form_.FileDropped(file); });
  });
}

void MainWindow::CloseWithoutAsking() {
  closingWithoutAsking_ = true;
  close();
  closingWithoutAsking_ = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closingWithoutAsking_ || (OnCloseRequest && OnCloseRequest())) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace pelk::qt
