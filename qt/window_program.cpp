#include "qt/window_program.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <utility>

#include "model/language_texts.h"

namespace pelk::qt {

void WindowProgram::Start() {
  WindowProgramOf::Start();
  // A language file read at the start names the widgets in its language too.
  Binder.RefreshAllNames();
  // Qt's own translations (Debian's qt6-translations-l10n); without them Qt's texts stay
  // English, as they were.
  if (TextsAreHungarian(Texts) && !qtTexts_) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qt_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get())) {
      qtTexts_ = std::move(translator);
    }
  }
}

WindowProgram::~WindowProgram() {
  if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
}

}  // namespace pelk::qt
