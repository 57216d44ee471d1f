#include "testing/fake_platform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "platform/controls.h"

namespace pelk {

namespace {

const char* TypeName(MsgDlgType type) {
  return type == MsgDlgType::Warning ? "Warning" : "Error";
}

const char* QuestionName(Question kind) { return kind == Question::YesNo ? "YesNo" : "ContinueCancel"; }

const char* KindName(DialogKind kind) {
  return kind == DialogKind::Open ? "OpenFileDialog" : "SaveFileDialog";
}

}  // namespace

void PrintTo(MsgDlgType type, std::ostream* out) { *out << TypeName(type); }

void PrintTo(const ShownBox& box, std::ostream* out) {
  *out << TypeName(box.Type) << " \"" << box.Text << "\"";
}

void PrintTo(const AskedQuestion& question, std::ostream* out) {
  *out << QuestionName(question.Kind) << " \"" << question.Text << "\"";
}

void PrintTo(DialogKind kind, std::ostream* out) { *out << KindName(kind); }

void PrintTo(const DialogRequest& request, std::ostream* out) {
  *out << KindName(request.Kind) << " {InitialDir \"" << request.Dialog.InitialDir.string()
       << "\", Filter \"" << request.Dialog.Filter << "\", FileName \""
       << request.Dialog.FileName << "\"" << (request.Dialog.PicturePreview ? ", preview" : "")
       << "}";
}

FakePlatform::~FakePlatform() {
  if (!OpenAnswers.empty() || !SaveAnswers.empty() || !QuestionAnswers.empty() || !ConversionAnswers.empty()) {
    ADD_FAILURE() << "Dialog answers were queued but never asked for: " << OpenAnswers.size()
                  << " open, " << SaveAnswers.size() << " save, " << QuestionAnswers.size()
                  << " questions, " << ConversionAnswers.size() << " conversion";
  }
}

FakePlatform::Answer FakePlatform::RunDialog(DialogKind kind, const FileDialog& dialog,
                                             std::deque<Answer>& answers) {
  DialogRequest request{kind, dialog};
  Dialogs.push_back(request);
  Log.push_back(std::string(KindName(kind)) + ": " + dialog.Filter);
  if (answers.empty()) {
    ADD_FAILURE() << "Unexpected file dialog, no answer queued (cancelled): "
                  << testing::PrintToString(request);
    return std::nullopt;
  }
  Answer answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

std::optional<std::filesystem::path> FakePlatform::OpenFileDialog(const FileDialog& dialog) {
  return RunDialog(DialogKind::Open, dialog, OpenAnswers);
}

std::optional<std::filesystem::path> FakePlatform::SaveFileDialog(const FileDialog& dialog) {
  return RunDialog(DialogKind::Save, dialog, SaveAnswers);
}

void FakePlatform::MessageDlg(const std::string& text, MsgDlgType type) {
  Boxes.push_back(ShownBox{type, text});
  Log.push_back(std::string("MessageDlg ") + TypeName(type) + ": " + text);
  if (WhileBoxShown) {
    auto whileShown = WhileBoxShown;
    whileShown(Boxes.back());
  }
}

bool FakePlatform::Ask(const std::string& text, Question kind) {
  Questions.push_back(AskedQuestion{kind, text});
  Log.push_back(std::string("Ask ") + QuestionName(kind) + ": " + text);
  if (QuestionAnswers.empty()) {
    ADD_FAILURE() << "Unexpected question, no answer queued (the default, No): " << text;
    return false;
  }
  const bool answer = QuestionAnswers.front();
  QuestionAnswers.pop_front();
  return answer;
}

void FakePlatform::ShowMessage(const std::string& text) {
  Messages.push_back(text);
  Log.push_back("ShowMessage: " + text);
}

void FakePlatform::Beep() {
  ++Beeps;
  Log.push_back("Beep");
}

void FakePlatform::HelpCommand(int command) {
  HelpCommands.push_back(command);
  Log.push_back("HelpCommand " + std::to_string(command));
}

std::optional<std::string> FakePlatform::LoadPreview(Image& image, const std::filesystem::path& path) {
  PreviewLoads.push_back(path);
  Log.push_back("LoadPreview: " + path.string());
  if (PreviewError) return PreviewError;
  image.SetPicture(path);
  return std::nullopt;
}

bool FakePlatform::RunConversionWindow(ConversionWindow& window) {
  Log.push_back("ConversionWindow: " + window.Caption);
  if (ConversionAnswers.empty()) {
    ADD_FAILURE() << "a conversion window was shown that no answer was queued for";
    return false;
  }
  ConversionPreviews.clear();
  const std::atomic<bool> going{false};
  const auto makePreview = [&] {
    if (!window.Preview) return;
    ConversionPreviews.push_back(
        window.Preview(PreviewAreaWidth, PreviewAreaHeight, going));
    if (window.OnPreviewShown) window.OnPreviewShown(ConversionPreviews.back());
  };
  makePreview();
  Handler before = window.OnPreviewChanged;
  window.OnPreviewChanged = [&, before] {
    RunHandler(before);
    makePreview();
  };
  const ConversionAnswer answer = std::move(ConversionAnswers.front());
  ConversionAnswers.pop_front();
  const bool ok = answer(window);
  window.OnPreviewChanged = before;
  Log.push_back(ok ? "ConversionWindow: Ok" : "ConversionWindow: Cancel");
  return ok;
}

void FakePlatform::ShowException(const std::string& text) {
  Exceptions.push_back(text);
  Log.push_back("ShowException: " + text);
}

bool FakePlatform::ShowProgress(std::int64_t done, std::int64_t total) {
  Progress.push_back(ProgressCall{done, total});
  if (!WhileProgress) return true;
  auto whileShown = WhileProgress;
  return whileShown(Progress.back());
}

void FakePlatform::EndProgress() { ++ProgressEnds; }

}  // namespace pelk
