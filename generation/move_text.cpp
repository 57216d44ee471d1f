#include "generation/move_text.h"

#include <algorithm>

#include "model/job_model.h"
#include "postprocessor/template_expansion.h"

namespace pelk {

MovePlans::MovePlans(const TemplateScope& scope, const std::vector<std::string>& section, bool dwellOn)
    : scope_(scope) {
  // Every line's pieces, with the line end and the advance of the sequence number.
  std::vector<std::vector<Piece>> lines(section.size());
  std::vector<std::size_t> lineBytes(section.size());
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    bool usesSequence = false;
    for (const TemplatePart& part : SplitTemplateLine(section[i])) {
      if (!part.Placeholder) {
        lines[i].push_back({PieceKind::Text, static_cast<std::uint32_t>(texts_.size()),
                            static_cast<std::uint32_t>(part.Text.size())});
        texts_.append(part.Text);
        lineBytes[i] += part.Text.size();
        continue;
      }
      lineBytes[i] += PlaceholderLimit;
      switch (SlotOfName(part.Text)) {
        case Slot::N:
          lines[i].push_back({PieceKind::Sequence, 0, 0});
          usesSequence = true;
          break;
        case Slot::Xa: lines[i].push_back({PieceKind::StartX, 0, 0}); break;
        case Slot::Ya: lines[i].push_back({PieceKind::Y, 0, 0}); break;
        case Slot::Sl: lines[i].push_back({PieceKind::LineEndX, 0, 0}); break;
        default:
          // Nothing else changes during the scan: its text is made once, at its first use.
          lines[i].push_back({PieceKind::Constant, static_cast<std::uint32_t>(constants_.size()), 0});
          constants_.push_back({std::string(part.Text), std::nullopt});
      }
    }
    lines[i].push_back({PieceKind::LineEnd, 0, 0});
    lineBytes[i] += 2;
    if (usesSequence) lines[i].push_back({PieceKind::Advance, 0, 0});
  }
  for (const bool sameY : {false, true}) {
    for (const bool stroke : {false, true}) {
      const std::size_t plan = Index(PlanOf(sameY, stroke));
      for (std::size_t line : WrittenLines(section, sameY, stroke, dwellOn)) {
        pieces_[plan].insert(pieces_[plan].end(), lines[line].begin(), lines[line].end());
        bytes_[plan] += lineBytes[line];
      }
      for (const Piece& piece : pieces_[plan]) advances_[plan] += piece.Kind == PieceKind::Advance ? 1 : 0;
      steps_[plan] = StepsOf(pieces_[plan]);
      largest_ = std::max(largest_, bytes_[plan]);
    }
  }
  texts_.append(Slack, '\0');
}

const std::string& MovePlans::ConstantText(std::uint32_t index) {
  Constant& constant = constants_[index];
  if (!constant.Text) {
    bool sequenceUsed = false;
    constant.Text = LookupVariable(scope_, constant.Name, sequenceUsed);
    constant.Text->reserve(Slack);  // room for a whole copy of Slack bytes
  }
  return *constant.Text;
}

void MovePlans::Prepare(MovePlan which) {
  const std::size_t plan = Index(which);
  std::vector<Piece> merged;
  std::string pending;
  const auto flushText = [&] {
    if (pending.empty()) return;
    merged.push_back({PieceKind::Text, static_cast<std::uint32_t>(texts_.size()),
                      static_cast<std::uint32_t>(pending.size())});
    texts_.append(pending);
    texts_.append(Slack, '\0');
    pending.clear();
  };
  for (const Piece& piece : pieces_[plan]) {
    switch (piece.Kind) {
      case PieceKind::Text: pending.append(texts_, piece.Index, piece.Length); break;
      case PieceKind::Constant: pending.append(*constants_[piece.Index].Text); break;
      case PieceKind::LineEnd: pending.append("\r\n"); break;
      case PieceKind::Sequence:
        // A line that shows the number right after the line before advanced it.
        if (pending.empty() && !merged.empty() && merged.back().Kind == PieceKind::Advance) {
          merged.back().Kind = PieceKind::AdvanceAndShow;
          break;
        }
        [[fallthrough]];
      default:
        flushText();
        merged.push_back(piece);
    }
  }
  flushText();
  pieces_[plan] = std::move(merged);
  steps_[plan] = StepsOf(pieces_[plan]);
  prepared_[plan] = true;
  // The same steps as WritePrepared takes them, and which coordinates the plan shows.
  Coordinates& shows = shows_[plan];
  std::vector<PreparedStep>& prepared = preparedSteps_[plan];
  prepared.clear();
  for (const Step& step : steps_[plan]) {
    std::uint32_t index = step.TextIndex, length = step.TextLength;
    for (; length > Slack; index += Slack, length -= Slack) {
      prepared.push_back({index, static_cast<std::uint8_t>(Slack), PieceKind::Text});
    }
    prepared.push_back({index, static_cast<std::uint8_t>(length), step.Kind});
    if (step.Kind == PieceKind::StartX) shows.StartX = true;
    if (step.Kind == PieceKind::Y) shows.Y = true;
    if (step.Kind == PieceKind::LineEndX) shows.LineEndX = true;
  }
  // What the plan writes at most, now that its constants are text.
  std::size_t bytes = 0;
  for (const Piece& piece : pieces_[plan]) {
    switch (piece.Kind) {
      case PieceKind::Text: bytes += piece.Length; break;
      case PieceKind::LineEnd: bytes += 2; break;
      case PieceKind::Advance: break;
      default: bytes += PlaceholderLimit;
    }
  }
  bytes_[plan] = bytes;
}

std::vector<MovePlans::Step> MovePlans::StepsOf(const std::vector<Piece>& pieces) {
  // A text piece and the piece after it make one step. texts_ always holds at least Slack
  // bytes, so the empty text of a step without one is copied like any other.
  std::vector<Step> steps;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Step step{0, 0, PieceKind::Text, 0};
    if (pieces[i].Kind == PieceKind::Text) {
      step.TextIndex = pieces[i].Index;
      step.TextLength = pieces[i].Length;
      if (i + 1 == pieces.size() || pieces[i + 1].Kind == PieceKind::Text) {
        steps.push_back(step);
        continue;
      }
      ++i;
    }
    step.Kind = pieces[i].Kind;
    step.Index = pieces[i].Index;
    steps.push_back(step);
  }
  return steps;
}

}  // namespace pelk
