// The binding on the real window: what a person does to the widgets reaches the controls
// and their handlers, and what the controls hold shows on the widgets without feeding back.

#include <QAccessible>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/language_texts.h"
#include "model/text_encoding.h"
#include "platform/application.h"
#include "platform/platform.h"
#include "qt/binding.h"
#include "qt/main_window.h"
#include "qt/qt_text.h"
#include "ui/main_form.h"

namespace pelk::qt {
namespace {

/// Records every box instead of showing it; dialogs are cancelled.
class RecordingPlatform : public Platform {
 public:
  std::optional<std::filesystem::path> OpenFileDialog(const FileDialog& dialog) override {
    Dialogs.push_back(dialog.Filter);
    return std::nullopt;
  }
  std::optional<std::filesystem::path> SaveFileDialog(const FileDialog& dialog) override {
    Dialogs.push_back(dialog.Filter);
    return std::nullopt;
  }
  void MessageDlg(const std::string& text, MsgDlgType type) override {
    Boxes.emplace_back(type, text);
    if (WhileBoxShown) WhileBoxShown();
  }
  bool Ask(const std::string&, Question) override { return false; }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void Beep() override { ++Beeps; }
  void HelpCommand(int command) override { HelpCommands.push_back(command); }
  std::optional<std::string> LoadPreview(Image& image, const std::filesystem::path& path) override {
    image.SetPicture(path);
    return std::nullopt;
  }
  bool RunConversionWindow(ConversionWindow&) override { return false; }
  void ShowException(const std::string& text) override { Exceptions.push_back(text); }
  bool ShowProgress(std::int64_t, std::int64_t) override { return true; }
  void EndProgress() override {}

  std::vector<std::pair<MsgDlgType, std::string>> Boxes;
  /// Runs while a box is "open", to look at what the person sees then.
  std::function<void()> WhileBoxShown;
  std::vector<std::string> Messages;
  std::vector<std::string> Exceptions;
  int Beeps = 0;
  std::vector<std::string> Dialogs;  // the filters of the dialogs asked for
  std::vector<int> HelpCommands;
};

/// Counts the runs of a handler and then runs what it ran before.
class Counted {
 public:
  explicit Counted(Handler& handler) : handler_(handler), original_(handler) {
    handler_ = [this] {
      ++Runs;
      RunHandler(original_);
    };
  }
  ~Counted() { handler_ = original_; }
  int Runs = 0;

 private:
  Handler& handler_;
  Handler original_;
};

std::string W(const char* utf8) { return Cp1250FromUtf8(utf8); }

}  // namespace

class BindingTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void TypingReachesTheEditAndItsHandler();
  void RefusedCharacterDisappearsWithItsReasonBesideTheField();
  void ChangesFromCodeShowWithoutFeedingBack();
  void ClickOnAnOptionBoxShowsTheGroupRule();
  void HintSwitchTurnsEveryTooltipOffAndOn();
  void WidgetsAreNamedForPeopleAndTests();
  void WindowIsFixedAndClosesOnlyWhenItsHookAgrees();
  void KeysAndDroppedFilesRunTheButtonsCommands();
  void TabsFollowTheLayout();
  void StatusTextsFitTheirPanels();
  void OrderBoxTakesFreeRoomOfTheToolBar();

 private:
  template <typename T>
  T* Widget(const char* name) {
    T* widget = window_->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no widget %s", name);
    return widget;
  }
  void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); }
  /// Sends a tooltip request to the widget, as resting the pointer on it does.
  bool TooltipShownFor(QWidget* widget);

  std::unique_ptr<RecordingPlatform> platform_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<Binding> binding_;
  std::unique_ptr<MainWindow> window_;
};

void BindingTest::init() {
  Texts = DefaultLanguageTexts();
  platform_ = std::make_unique<RecordingPlatform>();
  app_ = std::make_unique<Application>(*platform_);
  form_ = std::make_unique<TMainForm>(*app_, *platform_);
  binding_ = std::make_unique<Binding>(*app_);
  window_ = std::make_unique<MainWindow>(*form_, *binding_);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void BindingTest::cleanup() {
  QToolTip::hideText();
  window_.reset();
  binding_.reset();
  form_.reset();
  app_.reset();
  platform_.reset();
}

bool BindingTest::TooltipShownFor(QWidget* widget) {
  QToolTip::hideText();
  const QPoint local = widget->rect().center();
  QHelpEvent request(QEvent::ToolTip, local, widget->mapToGlobal(local));
  QApplication::sendEvent(widget, &request);
  return QToolTip::isVisible() && QToolTip::text() == widget->toolTip();
}

void BindingTest::TypingReachesTheEditAndItsHandler() {
  auto* tool = Widget<QLineEdit>("Edit1");
  Counted change(form_->Edit1.OnChange);
  tool->setFocus();
  tool->end(false);
  QTest::keyClicks(tool, "25");
  QCOMPARE(form_->Edit1.Text(), std::string("125"));
  QCOMPARE(change.Runs, 2);  // one change per typed character
  QCOMPARE(tool->text(), QStringLiteral("125"));
  QVERIFY(!app_->InCommand());

  // Characters beyond ASCII arrive as the system's 8-bit text.
  auto* free = Widget<QLineEdit>("Edit17");
  free->setFocus();
  for (const QChar letter : QStringLiteral("Fő")) {
    QTest::sendKeyEvent(QTest::Click, free, Qt::Key_unknown, QString(letter), Qt::NoModifier);
  }
  QCOMPARE(form_->Edit17.Text(), W("Fő"));
  QCOMPARE(free->text(), QStringLiteral("Fő"));
  QVERIFY(platform_->Boxes.empty());
  QVERIFY(platform_->Exceptions.empty());
}

void BindingTest::RefusedCharacterDisappearsWithItsReasonBesideTheField() {
  auto* tool = Widget<QLineEdit>("Edit1");
  tool->setFocus();
  tool->end(false);
  QTest::keyClicks(tool, "2a");
  QCOMPARE(tool->text(), QStringLiteral("12"));
  QCOMPARE(form_->Edit1.Text(), std::string("12"));
  QCOMPARE(tool->cursorPosition(), 2);
  QVERIFY(platform_->Boxes.empty());  // no box to close before typing on
  QCOMPARE(platform_->Beeps, 1);
  auto* reason = Widget<QLabel>("Edit1Reason");
  QVERIFY(reason->isVisible());
  QCOMPARE(reason->text(), QStringLiteral("Csak számjegy megengedett!"));
  // Just under the field, whole inside the window.
  const QRect field(tool->mapTo(window_.get(), QPoint(0, 0)), tool->size());
  QCOMPARE(reason->geometry().top(), field.bottom() + 1);
  QCOMPARE(reason->geometry().left(), field.left());
  QVERIFY(window_->rect().contains(reason->geometry()));

  // Typing goes on where it stopped, and the reason goes.
  QTest::keyClicks(tool, "7");
  QCOMPARE(tool->text(), QStringLiteral("127"));
  QVERIFY(!reason->isVisible());
  // So it does when the field is left.
  QTest::keyClicks(tool, "b");
  QVERIFY(reason->isVisible());
  Widget<QLineEdit>("Edit3")->setFocus();
  QVERIFY(!reason->isVisible());
  QVERIFY(platform_->Boxes.empty());

  // A decimal comma is the point.
  auto* feed = Widget<QLineEdit>("Edit4");
  feed->setFocus();
  feed->selectAll();
  QTest::keyClicks(feed, "1,5");
  QCOMPARE(feed->text(), QStringLiteral("1.5"));
  QCOMPARE(feed->cursorPosition(), 3);

  // An emptied pitch field gets "0" at once, selected, so the next key replaces it; the X
  // pitch is copied into the Y pitch.
  auto* pitchX = Widget<QLineEdit>("Edit9");
  pitchX->setFocus();
  pitchX->selectAll();
  QTest::keyClick(pitchX, Qt::Key_Backspace);
  QCOMPARE(pitchX->text(), QStringLiteral("0"));
  QCOMPARE(pitchX->selectedText(), QStringLiteral("0"));
  QCOMPARE(Widget<QLineEdit>("Edit10")->text(), QStringLiteral("0"));
  QTest::keyClicks(pitchX, "0.7");
  QCOMPARE(pitchX->text(), QStringLiteral("0.7"));
  QCOMPARE(form_->Edit10.Text(), std::string("0.7"));
}

void BindingTest::ChangesFromCodeShowWithoutFeedingBack() {
  auto* free = Widget<QLineEdit>("Edit17");
  Counted change(form_->Edit17.OnChange);
  form_->Edit17.SetText(W("Hűtés ki"));
  QCOMPARE(free->text(), QStringLiteral("Hűtés ki"));
  QCOMPARE(change.Runs, 1);  // the change from code, and nothing from the widget
  SetTextSilently(form_->Edit17, "G90");
  QCOMPARE(free->text(), QStringLiteral("G90"));
  QCOMPARE(change.Runs, 1);

  auto* repeat = Widget<QCheckBox>("CheckBox21");
  Counted click(form_->CheckBox21.OnClick);
  SetCheckedSilently(form_->CheckBox21, true);
  QVERIFY(repeat->isChecked());
  QCOMPARE(click.Runs, 0);
  form_->CheckBox21.SetChecked(false);
  QVERIFY(!repeat->isChecked());
  QCOMPARE(click.Runs, 1);

  form_->Label31.SetCaption(" 0:01:02:05");
  QCOMPARE(Widget<QLabel>("Label31")->text(), QStringLiteral(" 0:01:02:05"));
  form_->StatusBar2.SetPanelText(1, W(" Kép: minta.bmp"));
  QCOMPARE(Widget<QLabel>("StatusBar2Panel1")->text(), QStringLiteral(" Kép: minta.bmp"));
  form_->SpeedButton8.SetHint("Open picture");
  QCOMPARE(Widget<QToolButton>("SpeedButton8")->toolTip(), QStringLiteral("Open picture"));
  QCOMPARE(Widget<QToolButton>("SpeedButton8")->accessibleName(), QStringLiteral("Open picture"));
  form_->Edit17.SetVisible(false);
  QVERIFY(free->isHidden());
  form_->Edit17.SetVisible(true);
  QVERIFY(free->isVisible());
}

void BindingTest::ClickOnAnOptionBoxShowsTheGroupRule() {
  const char* zeroPoint[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"};
  auto shownChoice = [&] {
    QStringList checked;
    for (const char* name : zeroPoint) {
      if (Widget<QCheckBox>(name)->isChecked()) checked.push_back(QString::fromLatin1(name));
    }
    return checked;
  };
  QCOMPARE(shownChoice(), QStringList{QStringLiteral("CheckBox1")});

  Counted click(form_->CheckBox3.OnClick);
  Click(Widget<QCheckBox>("CheckBox3"));
  QCOMPARE(click.Runs, 1);
  QCOMPARE(shownChoice(), QStringList{QStringLiteral("CheckBox3")});
  QVERIFY(form_->CheckBox3.Checked() && !form_->CheckBox1.Checked());

  // Qt unchecks the checked box it is clicked on; the rule checks it again.
  Click(Widget<QCheckBox>("CheckBox3"));
  QCOMPARE(shownChoice(), QStringList{QStringLiteral("CheckBox3")});
  QVERIFY(form_->CheckBox3.Checked());

  // A screen reader's toggle action and the space key reach the control as a click does.
  QAccessibleInterface* box4 = QAccessible::queryAccessibleInterface(Widget<QCheckBox>("CheckBox4"));
  QVERIFY(box4 != nullptr && box4->actionInterface() != nullptr);
  box4->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QCOMPARE(shownChoice(), QStringList{QStringLiteral("CheckBox4")});
  QVERIFY(form_->CheckBox4.Checked() && !form_->CheckBox3.Checked());
  Widget<QCheckBox>("CheckBox5")->setFocus();
  QTest::keyClick(Widget<QCheckBox>("CheckBox5"), Qt::Key_Space);
  QCOMPARE(shownChoice(), QStringList{QStringLiteral("CheckBox5")});
  QVERIFY(form_->CheckBox5.Checked() && !form_->CheckBox4.Checked());
  QVERIFY(platform_->Exceptions.empty());
}

void BindingTest::HintSwitchTurnsEveryTooltipOffAndOn() {
  auto* open = Widget<QToolButton>("SpeedButton8");
  auto* pitch = Widget<QLineEdit>("Edit7");
  auto* hints = Widget<QCheckBox>("CheckBox23");
  QVERIFY(TooltipShownFor(open));
  QCOMPARE(QToolTip::text(), QStringLiteral("BMP megnyitás"));

  QToolTip::showText(open->mapToGlobal(QPoint(2, 2)), open->toolTip(), open);
  Click(hints);
  QVERIFY(!app_->ShowHint());
  QVERIFY(!hints->isChecked());
  QVERIFY(!QToolTip::isVisible());  // the tooltip on display goes too
  QVERIFY(!TooltipShownFor(open));
  QVERIFY(!TooltipShownFor(pitch));

  Click(hints);
  QVERIFY(app_->ShowHint());
  QVERIFY(TooltipShownFor(open));
  QVERIFY(TooltipShownFor(pitch));
}

void BindingTest::WidgetsAreNamedForPeopleAndTests() {
  struct Case {
    const char* Name;
    const char* Accessible;
  };
  const Case cases[] = {
      {"Edit9", "X  raszter:"},         {"Edit2", "Gyorsmenet: X:"},   {"Label30", "Becsült megmunkálási idő:"},
      {"SpeedButton5", "Kilépés"},      {"CheckBox13", "M03"},         {"CheckBox23", "Segédszöveg"},
      {"CheckBox19", "Nyújtás"},        {"CheckBox24", "Z időzítés:"}, {"Image6", "Aktuális nyelvi szövegek mentése (Labels.txt)"},
  };
  for (const Case& c : cases) {
    auto* widget = Widget<QWidget>(c.Name);
    QCOMPARE(widget->accessibleName(), QString::fromUtf8(c.Accessible));
  }
  // A caption that a language file replaces renames its field as well.
  form_->Label8.SetCaption("X pitch:");
  QCOMPARE(Widget<QLineEdit>("Edit9")->accessibleName(), QStringLiteral("X pitch:"));
  QCOMPARE(Widget<QLineEdit>("Edit7")->accessibleDescription(),
           QStringLiteral("Minden BMP sort ismétel az adott eltolással"));
  // The boxes without a caption are named by texts of the language file too.
  QCOMPARE(Widget<QCheckBox>("CheckBox5")->accessibleName(), QStringLiteral("Nullpont: a kép közepe"));
  Texts.NameZeroCentre = "Zero point: centre";
  binding_->RefreshAllNames();
  QCOMPARE(Widget<QCheckBox>("CheckBox5")->accessibleName(), QStringLiteral("Zero point: centre"));
}

void BindingTest::WindowIsFixedAndClosesOnlyWhenItsHookAgrees() {
  QCOMPARE(window_->size(), QSize(800, 558));
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  QCOMPARE(window_->windowTitle(), QStringLiteral("Pelk V0.631"));
  QVERIFY(!(window_->windowFlags() & Qt::WindowCloseButtonHint));
  QVERIFY(window_->windowFlags() & Qt::WindowMinimizeButtonHint);

  QVERIFY(!window_->close());
  QVERIFY(window_->isVisible());
  int asked = 0;
  window_->OnCloseRequest = [&] { return ++asked > 1; };
  QVERIFY(!window_->close());
  QVERIFY(window_->close());
  QCOMPARE(asked, 2);
  QVERIFY(!window_->isVisible());

  // The exit command closes the window without being asked again.
  window_->show();
  window_->CloseWithoutAsking();
  QCOMPARE(asked, 2);
  QVERIFY(!window_->isVisible());
}

void BindingTest::KeysAndDroppedFilesRunTheButtonsCommands() {
  window_->activateWindow();
  QTest::keyClick(window_.get(), Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
  QTest::keyClick(window_.get(), Qt::Key_F1);
  QCOMPARE(platform_->Dialogs, (std::vector<std::string>{Texts.FilterAllPictures + "|" + Texts.FilterPicture + "|" +
                                                              Texts.FilterAllFiles,
                                                          Texts.FilterPostProcessor}));
  QCOMPARE(platform_->HelpCommands, std::vector<int>{HelpCommandContents});
  QVERIFY(!app_->InCommand());

  // A picture dropped on the window opens without a dialog, once the drop is over.
  const QString picture = QStringLiteral(PELK_SOURCE_DIR "/examples/dots.bmp");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(picture)});
  const QPoint place = window_->rect().center();
  QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(place), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);
  QVERIFY(drop.isAccepted());
  QTRY_COMPARE(form_->StatusBar2.PanelText(1), Texts.PrefixPicture + "dots.bmp");
  QCOMPARE(platform_->Dialogs.size(), std::size_t{2});
  QVERIFY(platform_->Exceptions.empty());
}

void BindingTest::TabsFollowTheLayout() {
  // From the zero point on, panel by panel and row by row; the preview's box and the time
  // multipliers on the right; the hint switch last.
  const QStringList expected = {
      "CheckBox4",  "CheckBox3",  "CheckBox5",  "CheckBox1",  "CheckBox2",  "CheckBox6",  "CheckBox7",
      "CheckBox8",  "CheckBox9",  "CheckBox10", "CheckBox11", "CheckBox12", "CheckBox21", "Edit7",
      "CheckBox22", "Edit8",      "Edit9",      "Edit10",     "Edit11",     "Edit13",     "CheckBox24",
      "Edit20",     "Edit1",      "Edit3",      "Edit4",      "Edit6",      "Edit21",     "Edit22",
      "Edit23",     "Edit2",      "Edit5",      "Edit12",     "CheckBox13", "CheckBox14", "CheckBox15",
      "CheckBox16", "CheckBox17", "CheckBox18", "Edit17",     "Edit18",     "Edit19",     "Edit14",
      "Edit15",     "Edit16",     "CheckBox19", "Edit24",     "Edit25",     "CheckBox23", "ShortestOrderBox"};
  QStringList order;
  QWidget* widget = Widget<QCheckBox>("CheckBox4");
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget->objectName());
    widget = widget->nextInFocusChain();
  } while (widget != Widget<QCheckBox>("CheckBox4") && order.size() <= expected.size());
  QCOMPARE(order, expected);
}

void BindingTest::StatusTextsFitTheirPanels() {
  form_->StatusBar1.SetPanelText(2, Texts.PrefixPixelSize + "65535x65535");
  form_->StatusBar1.SetPanelText(3, Texts.PrefixWorkArea + "3.7E24x2.3E24");
  form_->StatusBar2.SetPanelText(1, Texts.PrefixPicture + "a.bmp");
  for (const char* name : {"StatusBar1Panel2", "StatusBar1Panel3"}) {
    auto* panel = Widget<QLabel>(name);
    QVERIFY2(QFontMetrics(panel->font()).horizontalAdvance(panel->text()) <= panel->contentsRect().width(), name);
    QVERIFY(panel->font().pixelSize() >= 9);
  }
  // A short text keeps the bar's font.
  auto* picture = Widget<QLabel>("StatusBar2Panel1");
  QCOMPARE(picture->font().pixelSize(), Widget<QWidget>("StatusBar2")->font().pixelSize());
  QVERIFY(picture->toolTip().isEmpty());
}

void BindingTest::OrderBoxTakesFreeRoomOfTheToolBar() {
  auto* box = Widget<QCheckBox>("ShortestOrderBox");
  QCOMPARE(box->parentWidget(), Widget<QWidget>("SpeedBar"));
  QVERIFY(box->parentWidget()->rect().contains(box->geometry()));
  for (QToolButton* button : box->parentWidget()->findChildren<QToolButton*>()) {
    QVERIFY2(!button->geometry().intersects(box->geometry()), qPrintable(button->objectName()));
  }
  // Its caption in use, whole, in either language the program comes with.
  for (const char* caption : {"Legrövidebb út", "Shortest path"}) {
    form_->ShortestOrderBox.SetCaption(Cp1250FromUtf8(caption));
    QCOMPARE(box->text(), QString::fromUtf8(caption));
    QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(QString::number(box->sizeHint().width())));
  }
  Click(box);
  QVERIFY(form_->ShortestOrderBox.Checked());
  QVERIFY(box->isChecked());

  // The time with the travel, in the free room right of G CODE: over no other control,
  // its caption whole in either language.
  auto* caption = Widget<QLabel>("TravelTimeLabel");
  auto* time = Widget<QLabel>("TravelTime");
  for (QLabel* label : {caption, time}) {
    QCOMPARE(label->parentWidget(), box->parentWidget());
    QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
    QVERIFY(!label->geometry().intersects(box->geometry()));
    for (QToolButton* button : box->parentWidget()->findChildren<QToolButton*>()) {
      QVERIFY2(!button->geometry().intersects(label->geometry()), qPrintable(button->objectName()));
    }
  }
  for (const char* text : {"Gyorsmenetekkel:", "With the travel:"}) {
    form_->TravelTimeLabel.SetCaption(text);
    QVERIFY2(caption->sizeHint().width() <= caption->width(), qPrintable(QString::number(caption->sizeHint().width())));
  }
  form_->TravelTime.SetCaption("123:23:59:59");
  QVERIFY(time->sizeHint().width() <= time->width());
  QCOMPARE(time->toolTip(), Widget<QLabel>("Label31")->toolTip());
}

}  // namespace pelk::qt

QTEST_MAIN(pelk::qt::BindingTest)
#include "binding_test.moc"
