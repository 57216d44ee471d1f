// The Qt platform: dialog filters, the preview loader and the progress display.

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "model/language_texts.h"
#include "model/text_encoding.h"
#include "qt/binding.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/window_program.h"
#include "settings/language_file.h"
#include "testing/temp_folder.h"

namespace pelk::qt {
namespace {

/// Counts the paint events of one widget.
class PaintCounter : public QObject {
 public:
  // The filter is called before the widget handles an event and passes it on, so the widget still
  // paints as usual while it is counted.
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int Paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(watched, event);
  }
};

/// Counts the mouse presses and keys that reach one widget.
class InputCounter : public QObject {
 public:
  // Counts only what gets as far as this filter. Input that is swallowed earlier leaves the count
  // at 0, which is how a test tells blocked input from input the widget merely ignored.
  explicit InputCounter(QWidget& widget) { widget.installEventFilter(this); }
  int Presses = 0;

 protected:
  // A double click's second press has an event type of its own and is not counted. Releases are
  // not counted either, so a plain click counts once.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) ++Presses;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared here. A slot whose name ends in
// _data is not a test: it fills the table for the test of the same name, which then runs once per
// row. Each test builds its own platform, but the global Texts outlives a test, so one that
// changes it has to put it back.
class QtPlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void FilterTakesQtsForm_data();
  void FilterTakesQtsForm();
  void PreviewShowsThePictureOrKeepsTheOneBefore();
  void PreviewOfAnySizeKeepsItsProportionsAboveTheStretchBox();
  void ProgressShowsUntilTheCommandEnds();
  void QuestionsAnswerTrueOnlyForTheirFirstButton_data();
  void QuestionsAnswerTrueOnlyForTheirFirstButton();
  void ProgressRepaintsSeldom();
  void ARunningCommandTakesOnlyCancel();
  void QuestionsOneAfterAnotherAreAnsweredDuringARun();
  void HelpIsWrittenForUsersInTheLanguageOfTheTexts();
};

void QtPlatformTest::FilterTakesQtsForm_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("expected");
  // The description already ends with its own pattern, so the pattern must not be added a second
  // time.
  QTest::newRow("pattern already named") << QStringLiteral("1 Bites Bitmap (*.bmp)|*.bmp")
                                         << QStringLiteral("1 Bites Bitmap (*.bmp)");
  QTest::newRow("pattern added") << QStringLiteral("G-kód|*.nc") << QStringLiteral("G-kód (*.nc)");
  QTest::newRow("several entries") << QStringLiteral("Pelk posztprocesszor (*.pkp)|*.pkp|Minden|*.*")
                                   << QStringLiteral("Pelk posztprocesszor (*.pkp);;Minden (*.*)");
  // Both patterns go into one pair of parentheses, separated by a space, because ";;" in Qt's form
  // would start another entry.
  QTest::newRow("several patterns") << QStringLiteral("Képek|*.bmp;*.dib")
                                    << QStringLiteral("Képek (*.bmp *.dib)");
  // Without a description the pattern itself takes its place, so the entry still has a visible
  // name.
  QTest::newRow("no description") << QStringLiteral("|*.tap") << QStringLiteral("*.tap (*.tap)");
  // A description with no pattern after it matches every file, "(*)", where an empty filter, the
  // row below, stays an empty string.
  QTest::newRow("no pattern") << QStringLiteral("Minden") << QStringLiteral("Minden (*)");
  QTest::newRow("empty") << QString() << QString();
}

void QtPlatformTest::FilterTakesQtsForm() {
  QFETCH(QString, filter);
  QFETCH(QString, expected);
  // The filter is handed over as Windows-1250 bytes and the result compared as Unicode, so the
  // accented rows check the conversion as well as the form.
  QCOMPARE(QtFileFilter(FromQString(filter)), expected);
}

void QtPlatformTest::PreviewShowsThePictureOrKeepsTheOneBefore() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  QImage dots(40, 30, QImage::Format_Mono);
  dots.fill(1);
  // The accented name makes the path, and not just the picture, part of what has to survive the
  // loading.
  const QString picturePath = folder.filePath(QStringLiteral("kép.bmp"));
  QVERIFY(dots.save(picturePath, "BMP"));
  const QString textPath = folder.filePath(QStringLiteral("not a picture.bmp"));
  QFile text(textPath);
  QVERIFY(text.open(QIODevice::WriteOnly));
  text.write("no picture here\r\n");
  // Closing writes the buffered bytes out, so that the loader finds the text in the file rather
  // than an empty file.
  text.close();

  QtPlatform platform;
  WindowProgram program(platform);
  auto* preview = program.Window.findChild<ImageView*>(QStringLiteral("Image5"));
  QVERIFY(preview != nullptr);

  // LoadPreview returns an error text or nothing, so the negation means that the picture was
  // loaded.
  QVERIFY(!platform.LoadPreview(program.Form.Image5, FromQPath(picturePath)));
  QCOMPARE(program.Form.Image5.Picture(), FromQPath(picturePath));
  QCOMPARE(preview->Picture().Size, QSize(40, 30));
  QCOMPARE(preview->PictureRect().center(), preview->PictureArea().center());  // centred at its own size

  // The file's name ends in .bmp but its content is no picture, so the refusal has to come from
  // reading it. The message must name the file.
  const std::optional<std::string> refused = platform.LoadPreview(program.Form.Image5, FromQPath(textPath));
  QVERIFY(refused);
  QVERIFY2(ToQString(*refused).contains(QStringLiteral("not a picture.bmp")), refused->c_str());
  // A refused file must change neither side: the form's image keeps the earlier path, and the
  // widget keeps the earlier 40 x 30 picture.
  QCOMPARE(program.Form.Image5.Picture(), FromQPath(picturePath));
  QCOMPARE(preview->Picture().Size, QSize(40, 30));
}

void QtPlatformTest::PreviewOfAnySizeKeepsItsProportionsAboveTheStretchBox() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  // A one-bit picture of 20000 x 10000 pixels, light but for its top row: its header, and
  // rows written sparsely.
  const QString largePath = folder.filePath(QStringLiteral("large.bmp"));
  {
    // Rows are padded to whole 32-bit words: (20000 + 31) / 32 is 625 words, times 4 gives 2500
    // bytes. The offset of 62 is 14 bytes of file header, 40 of picture header and two palette
    // entries of 4 bytes.
    constexpr std::uint32_t Width = 20000, Height = 10000, Stride = (Width + 31) / 32 * 4, Offset = 62;
    QByteArray header(Offset, '\0');
    // Writes a number lowest byte first, as the format requires whatever the machine's own order:
    // 20000 is 0x4E20 and becomes 0x20, 0x4E, 0, 0.
    const auto put = [&header](int at, std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    // The whole file size, 62 + 2500 * 10000 = 25000062 bytes, must agree with the size the file
    // is given below.
    put(2, Offset + Stride * Height, 4);
    put(10, Offset, 4);
    put(14, 40, 4);
    put(18, Width, 4);
    // A positive height means that the rows are stored from the bottom up, which decides where the
    // dark row is written below.
    put(22, Height, 4);
    put(26, 1, 2);
    put(28, 1, 2);
    // Only the first palette entry is written. The second stays at the zeros the header was filled
    // with, which is black.
    put(54, 0xFFFFFF, 4);  // entry 0 white, entry 1 black
    // The file object lives only in this block, so the file is closed and complete before it is
    // loaded.
    QFile file(largePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header);
    // Growing the file fills it with zeros. A zero bit selects palette entry 0, so all the rows
    // are white without 25 million bytes being written.
    QVERIFY(file.resize(Offset + static_cast<qint64>(Stride) * Height));
    // With rows stored from the bottom up, the last row of the file is the top row of the picture.
    // Its bits are all set, which makes it black.
    QVERIFY(file.seek(Offset + static_cast<qint64>(Stride) * (Height - 1)));
    file.write(QByteArray(Stride, '\xFF'));
  }
  QImage round(40, 40, QImage::Format_Mono);
  round.fill(1);
  const QString roundPath = folder.filePath(QStringLiteral("round.bmp"));
  QVERIFY(round.save(roundPath, "BMP"));

  QtPlatform platform;
  WindowProgram program(platform);
  auto* preview = program.Window.findChild<ImageView*>(QStringLiteral("Image5"));
  auto* stretchBox = program.Window.findChild<QWidget*>(QStringLiteral("CheckBox19"));
  QVERIFY(preview != nullptr && stretchBox != nullptr);
  // The check box's geometry is in its parent's coordinates and the picture's rectangle in the
  // preview's, so the box is moved into the preview's before the two are compared. mapFrom needs
  // that parent to be an ancestor of the preview.
  const QRect box(preview->mapFrom(stretchBox->parentWidget(), stretchBox->geometry().topLeft()), stretchBox->size());
  program.Form.Image5.SetStretch(true);

  struct Case { QString Path; QSize Size; double Ratio; };
  for (const Case& c : {Case{largePath, QSize(20000, 10000), 2.0}, Case{roundPath, QSize(40, 40), 1.0}}) {
    QVERIFY(!platform.LoadPreview(program.Form.Image5, FromQPath(c.Path)));
    // The size reported is that of the file, even where the pixels were read at a smaller size.
    QCOMPARE(preview->Picture().Size, c.Size);
    const QRect shown = preview->PictureRect();
    // The tolerance allows for sides rounded to whole pixels: 301 x 150 gives 2.007 and passes for
    // 2.0, while 203 x 100 gives 2.03 and fails.
    QVERIFY2(std::abs(static_cast<double>(shown.width()) / shown.height() - c.Ratio) < 0.02,
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    QVERIFY(preview->rect().contains(shown));
    QVERIFY(!shown.intersects(box));
  }
  // The large picture was read reduced, its dark top row a grey line at the top.
  QVERIFY(!platform.LoadPreview(program.Form.Image5, FromQPath(largePath)));
  // The loop ended with the small picture, so the large one was loaded again just above. The
  // reference is taken after that load.
  const QImage& whole = preview->Picture().Whole;
  QCOMPARE(whole.size(), preview->PictureRect().size());  // drawn as it was read
  // Reducing blends the one black row with white rows below it, so the result is some grey under
  // 255. A reduction that just dropped rows could lose the line altogether.
  QVERIFY(qGray(whole.pixel(10, 0)) < 255);
  QCOMPARE(qGray(whole.pixel(10, whole.height() - 1)), 255);
}

// Each row names the expected buttons with the affirmative one first. The rows for Enter and
// Escape fix that declining is the default, so a hasty key press does not overwrite a file.
void QtPlatformTest::QuestionsAnswerTrueOnlyForTheirFirstButton_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("buttons");
  QTest::addColumn<int>("action");  // 0 the first button, 1 Enter, 2 Escape
  QTest::addColumn<bool>("answer");
  const int yesNo = static_cast<int>(Question::YesNo);
  const int continueCancel = static_cast<int>(Question::ContinueCancel);
  QTest::newRow("Yes") << yesNo << QStringLiteral("Yes|No") << 0 << true;
  QTest::newRow("Enter answers No") << yesNo << QStringLiteral("Yes|No") << 1 << false;
  QTest::newRow("Escape answers No") << yesNo << QStringLiteral("Yes|No") << 2 << false;
  QTest::newRow("Continue") << continueCancel << QString::fromUtf8("Folytatás|Mégse") << 0 << true;
  QTest::newRow("Enter cancels") << continueCancel << QString::fromUtf8("Folytatás|Mégse") << 1 << false;
}

void QtPlatformTest::QuestionsAnswerTrueOnlyForTheirFirstButton() {
  QFETCH(int, kind);
  QFETCH(QString, buttons);
  QFETCH(int, action);
  QFETCH(bool, answer);
  QtPlatform platform;
  QString shown;
  QStringList seen;
  // Ask does not return until the box is closed, so the answer is queued beforehand. The timer
  // fires inside the box's own event loop, when the box is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown = box->text();
    QAbstractButton* first = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      // Buttons may be laid out in a different order on different systems. Sorting by role puts
      // the affirmative one first everywhere, so the list can be compared with the row's text.
      const QMessageBox::ButtonRole role = box->buttonRole(button);
      (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole ? seen.prepend(button->text())
                                                                       : seen.append(button->text()));
      if (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole) first = button;
    }
    if (action == 0) {
      first->click();
    } else {
      // The key goes to the box, not to a button, so the result depends on which buttons the
      // platform made the default and the escape button.
      QTest::keyClick(box, action == 1 ? Qt::Key_Return : Qt::Key_Escape);
    }
  });
  QCOMPARE(platform.Ask(Cp1250FromUtf8("part.nc már létezik. Felülírja?"), static_cast<Question>(kind)), answer);
  QCOMPARE(shown, QStringLiteral("part.nc már létezik. Felülírja?"));
  // The "&" that marks a button's shortcut letter is removed, since the row lists the captions
  // without it.
  QCOMPARE(seen.join(QLatin1Char('|')).remove(QLatin1Char('&')), buttons);
}

void QtPlatformTest::ProgressShowsUntilTheCommandEnds() {
  QtPlatform platform;
  WindowProgram program(platform);
  program.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&program.Window));
  QProgressBar* bar = program.Window.ProgressBar();
  QPushButton* cancel = program.Window.CancelButton();
  QVERIFY(!bar->isVisible() && !cancel->isVisible());

  // ShowProgress returns true as long as the command may go on. The bar counts in thousandths, so
  // 250 of 1000 is 250 and, further down, 30 of 100 is 300.
  QVERIFY(platform.ShowProgress(250, 1000));
  QVERIFY(bar->isVisible() && cancel->isVisible());
  QCOMPARE(bar->value(), 250);
  // Reaching the total does not hide the display, as a command can have further steps. Only
  // EndProgress does.
  QVERIFY(platform.ShowProgress(1000, 1000));
  QVERIFY(bar->isVisible());  // until the command has ended, however it ends

  // A step of the command is named on the bar, and counted from its start.
  platform.ShowProgressStep(Cp1250FromUtf8("A legrövidebb út keresése"));
  QVERIFY(platform.ShowProgress(30, 100));
  // The bar goes back from 1000 to 300 here: a new step must not be held at the highest value of
  // the one before.
  QCOMPARE(bar->value(), 300);
  QCOMPARE(bar->text(), QString::fromUtf8("A legrövidebb út keresése: 30%"));
  platform.EndProgress();
  QVERIFY(!bar->isVisible() && !cancel->isVisible());
  QVERIFY(platform.ShowProgress(1, 2));  // the next command's progress names no step
  // EndProgress must forget the step's name, or this bar would still carry the text of the earlier
  // command.
  QCOMPARE(bar->text(), QStringLiteral("50%"));
  platform.EndProgress();
}

void QtPlatformTest::ARunningCommandTakesOnlyCancel() {
  QtPlatform platform;
  WindowProgram program(platform);
  program.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&program.Window));
  auto* about = program.Window.findChild<QToolButton*>(QStringLiteral("SpeedButton7"));
  auto* field = program.Window.findChild<QLineEdit*>(QStringLiteral("Edit1"));
  auto* box = program.Window.findChild<QCheckBox*>(QStringLiteral("CheckBox21"));
  QVERIFY(about != nullptr && field != nullptr && box != nullptr);
  InputCounter aboutInput(*about), fieldInput(*field);
  field->setFocus();

  // What a person does while the run goes on, handled when the run lets events through.
  QTimer::singleShot(0, &program.Window, [&] {
    // Everything in this timer is sent during the run. The cancel click comes last, so the other
    // three are tried while nothing has asked the command to stop.
    QTest::mouseClick(about, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_7);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(program.Window.CancelButton(), Qt::LeftButton);
  });
  int rows = 0;
  // The loop has no exit of its own, so it ends early only if ReportProgress leaves it by an
  // exception, which RunCommand must not let out. Without the cancel it would take at least 100
  // seconds.
  program.App.RunCommand([&] {
    for (int row = 0; row < 100000; ++row) {
      program.App.ReportProgress(row, 100000);
      ++rows;
      QTest::qSleep(1);
    }
  });
  QVERIFY(rows < 100000);  // stopped by the cancel
  QCOMPARE(aboutInput.Presses, 0);
  QCOMPARE(fieldInput.Presses, 0);
  // The field still holds its starting "1", so the 7 typed during the run neither arrived nor was
  // kept for later.
  QCOMPARE(program.Form.Edit1.Text(), std::string("1"));
  QVERIFY(!program.Form.CheckBox21.Checked());
  QVERIFY(!program.Window.ProgressBar()->isVisible());
  // Both the bar and the busy state must be gone after a cancelled command, just as after one that
  // finishes. A state left behind would keep the window blocked.
  QVERIFY(!program.App.Busy());

  // Afterwards the window takes input again.
  QTest::mouseClick(box, Qt::LeftButton);
  QVERIFY(program.Form.CheckBox21.Checked());
}

void QtPlatformTest::QuestionsOneAfterAnotherAreAnsweredDuringARun() {
  QtPlatform platform;
  WindowProgram program(platform);
  program.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&program.Window));
  // As a screen reader walks the window: each question once the one before is answered.
  constexpr int Questions = 100;
  int answered = 0;
  QString cancelName;
  // The function refers to itself by reference so that it can queue its next call. Each question
  // is posted only from within the one before, so 100 of them cannot be handled as one batch that
  // was already waiting.
  std::function<void()> ask = [&] {
    if (QAccessibleInterface* cancel = QAccessible::queryAccessibleInterface(program.Window.CancelButton())) {
      cancelName = cancel->text(QAccessible::Name);
    }
    if (++answered < Questions) QTimer::singleShot(0, &program.Window, ask);
  };
  // The first question is queued before the run starts, and the window as context drops a waiting
  // timer if the window goes away.
  QTimer::singleShot(0, &program.Window, ask);
  constexpr int Reports = 2000;  // a run of at least two seconds
  int reports = 0;
  program.App.RunCommand([&] {
    // The run stops at the hundredth answer. To get there within 2000 reports, a question may wait
    // for no more than about 20 reports on average, so events handled too seldom make the test
    // fail.
    for (; reports < Reports && answered < Questions; ++reports) {
      program.App.ReportProgress(reports, Reports);
      QTest::qSleep(1);
    }
  });
  // All answered while the run went on, and the button that stops it could be found.
  QCOMPARE(answered, Questions);
  QVERIFY2(reports < Reports, qPrintable(QStringLiteral("%1 reports").arg(reports)));
  // The name was read while the run was going on, so the button was reachable then and not only
  // before or after.
  QCOMPARE(cancelName, QString::fromUtf8("Mégse"));
}

void QtPlatformTest::ProgressRepaintsSeldom() {
  QtPlatform platform;
  WindowProgram program(platform);
  program.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&program.Window));
  PaintCounter counter(*program.Window.ProgressBar());

  constexpr std::int64_t Total = 20'000'000;
  QElapsedTimer clock;
  clock.start();
  // Reports come with no pause, and 20000 of them fall on each thousandth of the bar. Nearly all
  // must therefore return without painting, or the loop would take far too long.
  for (std::int64_t done = 0; done < Total; ++done) platform.ShowProgress(done, Total);
  // The limit below grows with the time the loop took, so a slow machine is not failed for it:
  // 3000 ms allow 4 + 3000 / 150 = 24 paints. At least one is required, so a bar that never paints
  // fails too.
  const qint64 elapsedMs = clock.elapsed();
  // The first paint, and at most one more per 150 ms; the bar's showing and the events the
  // progress lets through may bring a paint or two of their own on a loaded machine.
  QVERIFY2(counter.Paints >= 1 && counter.Paints <= 4 + elapsedMs / 150,
           qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.Paints).arg(elapsedMs)));
  platform.EndProgress();
}

namespace {

// The platform gives no access to its help dialog, so it is looked up by its object name among the
// top-level windows. A hidden one is found as well. The result is null if there is none.
QDialog* HelpWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QStringLiteral("HelpWindow")) return qobject_cast<QDialog*>(widget);
  }
  return nullptr;
}

}  // namespace

void QtPlatformTest::HelpIsWrittenForUsersInTheLanguageOfTheTexts() {
  QtPlatform platform;
  // No window is attached, so the help must also work standing alone. All three commands are
  // expected to lead to the same help text.
  for (int command : {HelpCommandContents, HelpCommandPartialKey, HelpCommandHelpOnHelp}) {
    platform.HelpCommand(command);
    QDialog* help = HelpWindow();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), ToQString(Texts.CaptionHelp));
    auto* text = help->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    QVERIFY(text != nullptr);
    const QString shown = text->toPlainText();
    QVERIFY2(shown.startsWith(QStringLiteral("Pelk súgó")), qPrintable(shown.left(80)));
    for (const char* part : {"Billentyűk", "Kép átalakítása raszterré", "A szerszámpálya ablak", "Ctrl+G"}) {
      QVERIFY2(shown.contains(QString::fromUtf8(part)), part);
    }
    // No text for developers (build folders, scripts).
    QVERIFY(!shown.contains(QStringLiteral("build/")));
    QVERIFY(!shown.contains(QStringLiteral("scripts/")));
  }
  QDialog* help = HelpWindow();
  // Waits until the window is laid out, since the picture widths and scroll bars checked below
  // depend on its real size.
  QTest::qWaitForWindowExposed(help);
  auto* text = help->findChild<QTextBrowser*>(QStringLiteral("HelpText"));

  // Every link within the help has its target; every picture is there and fits the width.
  QStringList anchors;
  QStringList links;
  int pictures = 0;
  for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextCharFormat format = fragment.fragment().charFormat();
      anchors += format.anchorNames();
      // Only links within the help are collected, without their "#": "#keys" is looked up as
      // "keys". Links that lead elsewhere are not checked.
      if (format.isAnchor() && format.anchorHref().startsWith(QLatin1Char('#'))) links += format.anchorHref().mid(1);
      if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        ++pictures;
        QVERIFY2(!text->document()->resource(QTextDocument::ImageResource, QUrl(image.name())).isNull(),
                 qPrintable(image.name()));
        QVERIFY2(image.width() > 0 && image.width() <= text->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 wide in %3").arg(image.name()).arg(image.width()).arg(text->viewport()->width())));
      }
    }
  }
  QCOMPARE(pictures, 4);
  QVERIFY(links.size() >= 10);
  // Checked only after the whole document has been walked, because the contents link forward to
  // sections whose anchors come later.
  for (const QString& link : links) QVERIFY2(anchors.contains(link), qPrintable(link));
  // A maximum of 0 means there is nothing to scroll sideways, so no table or long line is wider
  // than the view either.
  QCOMPARE(text->horizontalScrollBar()->maximum(), 0);

  // A click on a link of the contents moves to its section.
  QTextCursor found = text->document()->find(QStringLiteral("Billentyűk"));
  // The search starts at the top, so it finds the word in the contents, where it is a link, before
  // the section's own heading.
  QVERIFY(!found.isNull());
  QCOMPARE(text->verticalScrollBar()->value(), 0);
  // Puts the cursor at the start with nothing selected, so the view stays at the top and the
  // rectangle below is where the link is seen.
  text->setTextCursor(QTextCursor(text->document()));
  const QRect at = text->cursorRect(QTextCursor(found.block()));
  // The rectangle is that of a text cursor at the start of the line, in the viewport's
  // coordinates. Ten pixels to its right is on the link's text.
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, at.center() + QPoint(10, 0));
  // Tries again for a while, so that a view that scrolls only after later events still passes.
  QTRY_VERIFY(text->verticalScrollBar()->value() > 0);

  // The help names the windows' controls and messages as the texts in use give them: the
  // pictures' names, and every caption of the conversion window's choices, the time with
  // the travel and the toolpath window's warning about the dots.
  const auto namesOfPictures = [&] {
    QStringList names;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
      for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextCharFormat format = fragment.fragment().charFormat();
        if (format.isImageFormat()) names += format.toImageFormat().name();
      }
    }
    return names;
  };
  const auto namesTheCaptions = [&](const QString& shown) {
    // A failed check here leaves only this function: by default the failure is recorded and the
    // test itself runs on.
    for (const std::string* caption :
         {&Texts.ConversionThreshold, &Texts.ConversionOrdered, &Texts.ConversionFloydSteinberg, &Texts.ConversionAtkinson,
          &Texts.ConversionClustered, &Texts.ConversionCell, &Texts.ConversionScreenTurned, &Texts.ConversionGreyDepth,
          &Texts.ConversionToolAngle, &Texts.ConversionAutoLevel, &Texts.ConversionKeepAspect, &Texts.ConversionFitted,
          &Texts.ConversionActual, &Texts.CaptionTravelTime, &Texts.CaptionToolpathDotsOverlap}) {
      QString name = ToQString(*caption);
      // A caption that labels a field ends with a colon, which running text does not repeat, so
      // "Angle:" is looked for as "Angle". Case is ignored because a name may stand inside a
      // sentence.
      if (name.endsWith(QLatin1Char(':'))) name.chop(1);
      QVERIFY2(shown.contains(name, Qt::CaseInsensitive), qPrintable(name));
    }
  };
  namesTheCaptions(text->toPlainText());
  QCOMPARE(namesOfPictures(), (QStringList{QStringLiteral("window.png"), QStringLiteral("conversion.png"),
                                           QStringLiteral("toolpath.png"), QStringLiteral("toolpath-depth.png")}));

  // English texts: the English help, with the pictures of the English windows.
  const LanguageTexts hungarian = Texts;
  // The help is written from the global Texts, so replacing them and asking for the help again
  // must change the language of the open window.
  Texts = DecodeLanguageFile(ReadBinaryFile(std::filesystem::path(PELK_SOURCE_DIR) / "examples/LangFile.txt")).Texts;
  platform.HelpCommand(HelpCommandContents);
  const QString english = text->toPlainText();
  // This reads the captions from Texts, so it has to run before the Hungarian ones are put back.
  namesTheCaptions(english);
  const QStringList englishPictures = namesOfPictures();
  // Restored before the checks that follow, because a failed check returns from the test at once
  // and would leave English texts to whatever runs next.
  Texts = hungarian;
  QVERIFY2(english.startsWith(QStringLiteral("Pelk help")), qPrintable(english.left(80)));
  QVERIFY(english.contains(QStringLiteral("The toolpath window")));
  QCOMPARE(englishPictures, (QStringList{QStringLiteral("window-english.png"), QStringLiteral("conversion-english.png"),
                                         QStringLiteral("toolpath-english.png"),
                                         QStringLiteral("toolpath-depth-english.png")}));
  for (const QString& name : englishPictures) {
    QVERIFY2(!text->document()->resource(QTextDocument::ImageResource, QUrl(name)).isNull(), qPrintable(name));
  }
  // The pointers to the dialog and its text browser, taken before the language changed, are still
  // used above. That holds only because the window is reused and not made anew.
  QCOMPARE(HelpWindow(), help);  // one help window, shown again
}

}  // namespace pelk::qt

// Creates the application object that widgets need and runs the test class. The .moc file has to
// be included after it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(pelk::qt::QtPlatformTest)
#include "qt_platform_test.moc"
