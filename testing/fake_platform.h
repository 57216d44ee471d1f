#pragma once

// A scripted platform for tests without a display: file dialogs answer from queues prepared
// in advance, and everything shown is recorded.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/conversion_window.h"
#include "platform/platform.h"

namespace pelk {

enum class DialogKind { Open, Save };

/// One run of a file dialog as the code asked for it.
struct DialogRequest {
  DialogKind Kind = DialogKind::Open;
  FileDialog Dialog;
  bool operator==(const DialogRequest&) const = default;
};

/// One MessageDlg box.
struct ShownBox {
  MsgDlgType Type = MsgDlgType::Warning;
  std::string Text;
  bool operator==(const ShownBox&) const = default;
};

/// One Ask box.
struct AskedQuestion {
  Question Kind = Question::YesNo;
  std::string Text;
  bool operator==(const AskedQuestion&) const = default;
};

struct ProgressCall {
  std::int64_t Done = 0;
  std::int64_t Total = 0;
  bool operator==(const ProgressCall&) const = default;
};

void PrintTo(MsgDlgType type, std::ostream* out);
void PrintTo(const ShownBox& box, std::ostream* out);
void PrintTo(const AskedQuestion& question, std::ostream* out);
void PrintTo(DialogKind kind, std::ostream* out);
void PrintTo(const DialogRequest& request, std::ostream* out);

class FakePlatform : public Platform {
 public:
  using Answer = std::optional<std::filesystem::path>;

  /// Fails the test when queued dialog or question answers were never asked for.
  ~FakePlatform() override;

  // The answers of the coming dialogs, in order; an empty path is an answer too.
  void AnswerOpen(std::filesystem::path path) { OpenAnswers.push_back(std::move(path)); }
  void CancelOpen() { OpenAnswers.push_back(std::nullopt); }
  void AnswerSave(std::filesystem::path path) { SaveAnswers.push_back(std::move(path)); }
  void CancelSave() { SaveAnswers.push_back(std::nullopt); }
  std::deque<Answer> OpenAnswers;
  std::deque<Answer> SaveAnswers;
  /// The answers of the coming Ask boxes: true for Yes or Continue.
  void AnswerQuestion(bool answer) { QuestionAnswers.push_back(answer); }
  std::deque<bool> QuestionAnswers;

  /// What the user does in the coming conversion windows, in order: each works the
  /// window's controls and answers Ok (true) or Cancel (false). The fake makes the
  /// window's preview at once, whenever it changes, into ConversionPreviews.
  using ConversionAnswer = std::function<bool(ConversionWindow& window)>;
  void AnswerConversion(ConversionAnswer answer) { ConversionAnswers.push_back(std::move(answer)); }
  std::deque<ConversionAnswer> ConversionAnswers;
  std::vector<ConversionPreview> ConversionPreviews;  // of the window shown last
  std::uint32_t PreviewAreaWidth = 480, PreviewAreaHeight = 480;  // the area previews fit

  /// While set, LoadPreview records the attempt and answers with it as the loader's message.
  std::optional<std::string> PreviewError;
  /// Runs while a MessageDlg box is "open", to look at the state the user sees then.
  std::function<void(const ShownBox&)> WhileBoxShown;
  /// Runs at every ShowProgress, as the events that the platform handles then; its answer
  /// is ShowProgress's (false: the person asked to stop). Without it the command goes on.
  std::function<bool(const ProgressCall&)> WhileProgress;

  // What happened, each in its order.
  std::vector<DialogRequest> Dialogs;
  std::vector<ShownBox> Boxes;                        // MessageDlg
  std::vector<AskedQuestion> Questions;               // Ask
  std::vector<std::string> Messages;                  // ShowMessage
  std::vector<std::string> Exceptions;                // ShowException
  std::vector<int> HelpCommands;
  std::vector<std::filesystem::path> PreviewLoads;    // failed ones included
  std::vector<ProgressCall> Progress;
  int ProgressEnds = 0;                               // EndProgress
  std::vector<std::string> ProgressSteps;             // ShowProgressStep
  int Beeps = 0;
  /// Everything above except progress, in one line each ("Beep", "ShowMessage: text",
  /// "MessageDlg Warning: text", "Ask YesNo: text", "OpenFileDialog: filter", ...), to
  /// check the order.
  std::vector<std::string> Log;

  std::optional<std::filesystem::path> OpenFileDialog(const FileDialog& dialog) override;
  std::optional<std::filesystem::path> SaveFileDialog(const FileDialog& dialog) override;
  void MessageDlg(const std::string& text, MsgDlgType type) override;
  bool Ask(const std::string& text, Question kind) override;
  void ShowMessage(const std::string& text) override;
  void Beep() override;
  void HelpCommand(int command) override;
  std::optional<std::string> LoadPreview(Image& image, const std::filesystem::path& path) override;
  bool RunConversionWindow(ConversionWindow& window) override;
  void ShowException(const std::string& text) override;
  bool ShowProgress(std::int64_t done, std::int64_t total) override;
  void EndProgress() override;
  void ShowProgressStep(const std::string& name) override { ProgressSteps.push_back(name); }

 private:
  Answer RunDialog(DialogKind kind, const FileDialog& dialog, std::deque<Answer>& answers);
};

}  // namespace pelk
