/*
 * Keeps which moves of a job are shown and through what view, and turns that into texts and a
 * drawing. An action first changes the state, then calls ShowTexts if the number of shown moves
 * may have changed, and ends in Changed, which runs OnShow so that the result can be fetched.
 * Fitting, zooming and dragging work on view_, and fitted_ decides whether a later job or size
 * fits the view again.
 */
#include "ui/toolpath_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/language_texts.h"
#include "moves/time_estimate.h"

namespace pelk {

std::string MillimetreText(double value) {
  if (!std::isfinite(value)) return "?";
  char text[64];
  // Adding 0.0 turns a negative zero into a plain one, so -0.0002 comes out as "0". With three
  // fixed decimals 12.5 is "12.500" and 100 is "100.000"; the point stops the loop below before it
  // eats the zeros of 100.
  const auto result = std::to_chars(text, text + sizeof text, std::round(value * 1000) / 1000 + 0.0,
                                    std::chars_format::fixed, 3);
  std::string out(text, result.ptr);
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

namespace {

std::string TimeText(long double seconds) { return FormatEstimate(seconds).value_or(Texts.CaptionUnknownTime); }

}  // namespace

void ToolpathView::Changed(bool redraw) {
  // The revision stays put when only the pointer's text changed, so such a change does not count
  // as a new drawing.
  if (redraw) ++revision_;
  RunHandler(OnShow);
}

void ToolpathView::SetJob(std::shared_ptr<const ToolpathMoves> moves, const JobFrame& frame) {
  moves_ = std::move(moves);
  frame_ = frame;
  note_.clear();
  shown_ = Total();
  playing_ = false;
  // A new job keeps the view the person chose; else it is fitted.
  if (fitted_) Fit();
  ShowTexts();
  Changed();
}

void ToolpathView::SetNote(std::string note) {
  moves_.reset();
  note_ = std::move(note);
  shown_ = 0;
  playing_ = false;
  ShowTexts();
  Changed();
}

void ToolpathView::Resize(int width, int height) {
  width = std::max(width, 1), height = std::max(height, 1);
  if (width == view_.Width && height == view_.Height) return;
  // The machine point at the centre stays at the centre.
  const double cx = view_.MachineX(view_.Width / 2.0), cy = view_.MachineY(view_.Height / 2.0);
  // The centre above is read with the old size, so the new size may be stored only after it.
  view_.Width = width, view_.Height = height;
  if (fitted_) {
    Fit();
    return;
  }
  view_.Left = cx - width / (2 * view_.PixelsPerMm);
  // Machine Y grows upwards, so the top edge lies above the centre: 600 pixels at 4 per mm put it
  // 75 mm higher.
  view_.Top = cy + height / (2 * view_.PixelsPerMm);
  Changed();
}

void ToolpathView::Zoom(double px, double py, double steps) {
  const double factor = std::pow(1.25, steps);
  // Between a thousandth of the fitted scale and a pixel of a hundred-thousandth of a mm.
  const double next = view_.PixelsPerMm * factor;
  // Written as a negation so that NaN is refused too; a refused step leaves the view as it is and
  // does not move it to the limit.
  if (!(next > 1e-6 && next < 1e5)) return;
  view_.ZoomAround(px, py, factor);
  fitted_ = false;
  pointerText_ = "X " + MillimetreText(view_.MachineX(px)) + " mm   Y " + MillimetreText(view_.MachineY(py)) + " mm";
  Changed();
}

void ToolpathView::Pan(double dx, double dy) {
  view_.Pan(dx, dy);
  fitted_ = false;
  Changed();
}

void ToolpathView::Fit() {
  double left = 0, bottom = 0, right = 1, top = 1;
  if (moves_) {
    JobExtent(*moves_, frame_, left, bottom, right, top);
  } else {
    // Without a job the frame is widened to hold 0 to 1 mm both ways, so the fitted extent is
    // never empty.
    left = std::min(frame_.Left, 0.0), right = std::max(frame_.Right, 1.0);
    bottom = std::min(frame_.Bottom, 0.0), top = std::max(frame_.Top, 1.0);
  }
  view_ = FitView(left, bottom, right, top, view_.Width, view_.Height);
  fitted_ = true;
  Changed();
}

void ToolpathView::PointerAt(double px, double py) {
  pointerText_ = "X " + MillimetreText(view_.MachineX(px)) + " mm   Y " + MillimetreText(view_.MachineY(py)) + " mm";
  Changed(false);
}

void ToolpathView::Leave() {
  pointerText_.clear();
  Changed(false);
}

void ToolpathView::Seek(std::size_t moves) {
  moves = std::min(moves, Total());
  if (moves == shown_) return;
  shown_ = moves;
  ShowTexts();
  Changed();
}

int ToolpathView::SliderSteps() const {
  return static_cast<int>(std::min<std::size_t>(Total(), std::numeric_limits<int>::max()));
}

int ToolpathView::SliderPosition() const {
  const std::size_t total = Total();
  if (total == 0) return 0;
  return static_cast<int>(static_cast<double>(shown_) / static_cast<double>(total) * SliderSteps());
}

void ToolpathView::SeekSlider(int position, int steps) {
  const double share = steps > 0 ? static_cast<double>(position) / steps : 0;
  // Half a move is added to round: 3 of 8 steps in a job of 100 moves is 37.5, so move 38.
  Seek(static_cast<std::size_t>(share * static_cast<double>(Total()) + 0.5));
}

void ToolpathView::TogglePlay() {
  if (!moves_ || Total() == 0) return;
  playing_ = !playing_;
  if (playing_) {
    if (shown_ >= Total()) shown_ = 0;
    playFrom_ = static_cast<double>(shown_);
  }
  ShowTexts();
  Changed();
}

void ToolpathView::PlayTick(double seconds) {
  if (!playing_) return;
  // With 10 moves a tick of 0.05 s adds 0.025 of a move; shown_ cannot hold that, so the fraction
  // gathers in playFrom_.
  playFrom_ += seconds * static_cast<double>(Total()) / PlaySeconds;
  if (playFrom_ >= static_cast<double>(Total())) {
    playFrom_ = static_cast<double>(Total());
    playing_ = false;
  }
  shown_ = static_cast<std::size_t>(playFrom_);
  ShowTexts();
  Changed();
}

void ToolpathView::ShowTexts() {
  // Cleared first, because below they are filled again only for a job that has such dots.
  dotsText_.clear();
  dotsWarning_.clear();
  if (!moves_) {
    momentText_.clear();
    totalsText_.clear();
    return;
  }
  const JobMoment at = moves_->At(shown_);
  momentText_ = FormatText(Texts.CaptionToolpathMoment,
                           {std::to_string(shown_), std::to_string(Total()), TimeText(at.Estimate), TimeText(at.WithTravel)});
  const JobMoment total = moves_->Total();
  totalsText_ = FormatText(Texts.CaptionToolpathTotals,
                           {MillimetreText(total.TravelLength), TimeText(total.Estimate), TimeText(total.WithTravel)});
  const DotSizes dots = moves_->SizesOfDots(frame_);
  if (dots.Any) {
    dotsText_ = FormatText(Texts.CaptionToolpathDots,
                           {MillimetreText(dots.Smallest), MillimetreText(dots.Largest),
                            MillimetreText(std::min(std::fabs(frame_.PitchX), std::fabs(frame_.PitchY)))});
    if (dots.Overlap) dotsWarning_ = Texts.CaptionToolpathDotsOverlap;
  }
}

void ToolpathView::Draw(RgbaImage& image) const {
  if (!moves_) {
    image.Resize(view_.Width, view_.Height);
    return;
  }
  DrawToolpath(*moves_, shown_, frame_, view_, image);
}

}  // namespace pelk
